// Skin descriptions: the skin is embedded, but it is data, and its reader must turn any text into
// a model (or an invalid one) without crashing, as must the rules the builder applies to it.
// Any well-formed UTF-8 is tried, with whatever follows a zero byte kept in the string as the
// framework keeps it: the reader's own checks (see WellFormedText) must keep out what the
// framework's XML reader cannot take.

#include "fuzz/FuzzEnvironment.h"

#include "editor/SkinDescription.h"
#include "editor/SkinRules.h"
#include "model/WellFormedText.h"

namespace
{
    void askTheBuildersQuestions (const SkinParameter& parameter, const juce::String& platformWords)
    {
        SkinRules::isKnownType (parameter.type);
        SkinRules::isBuildable (parameter);
        SkinRules::labelPlacement (parameter);
        SkinRules::passesRestriction (parameter.restriction, platformWords);
        SkinRules::dragDistance (parameter.bounds.getWidth(), parameter.bounds.getHeight());
        SkinRules::imageSliderDragDistance (parameter.bounds.getWidth(), parameter.bounds.getHeight());
        SkinRules::labelFontStyle (parameter.getText ("Style"));

        SkinRules::findEmbeddedFile (parameter.getText ("ButtonImage"));
        parameter.getInteger ("ItemHeight");
        parameter.getNumber ("Opacity");
        parameter.getBoolean ("DrawArrow");
        parameter.getColour ("BackgroundColor");
        parameter.getOptionalColour ("TextColor");
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzEnvironment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (! WellFormedText::isUtf8 (data, size))
        return -1;

    const SkinDescription skin (juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size));
    const auto platformWords = SkinRules::currentPlatformWords (false);

    for (const auto& panel : skin.panels)
    {
        SkinRules::isPanelCreated (panel.specialFunction, false);
        SkinRules::findEmbeddedFile (panel.background);
        skin.findPanel (panel.name);

        for (const auto& parameter : panel.parameters)
        {
            askTheBuildersQuestions (parameter, platformWords);
            skin.findParameter (parameter.id);
        }
    }

    return 0;
}
