#include "editor/ValueBubbleText.h"

#include "model/ParameterTable.h"

juce::String ValueBubbleText::forControl (const juce::String& controlId, double value)
{
    // Sliders only: a switch or a list shows its own state.
    const auto index = parameterIndexForId (controlId);

    if (index < 0 || ! controlId.startsWith ("sld"))
        return {};

    return valueToText (index, (float) value);
}
