#include "editor/ValueBubbleText.h"

#include "model/ParameterTable.h"

juce::String ValueBubbleText::forControl (const juce::String& controlId, double value)
{
    const auto index = parameterIndexForId (controlId);

    // A switch or a list shows its own state; the ceiling's says what the state does, since
    // "On" alone does not tell a player that loud notes are turned down.
    if (index == (int) ParameterIndex::outputCeiling)
        return value >= 0.5 ? "Limits peaks to -0.3 dBFS" : "No limit: peaks may pass full scale";

    if (index < 0 || ! controlId.startsWith ("sld"))
        return {};

    return valueToText (index, (float) value);
}
