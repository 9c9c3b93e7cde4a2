// Help pages: the manual is embedded, but the viewer is a parser of its own, and any page text
// must render, lay out and answer the pointer without crashing. Only well-formed UTF-8 is tried,
// as for the skin.

#include "fuzz/FuzzEnvironment.h"

#include "editor/SkinRules.h"
#include "editor/ZelHtmlTextEdit.h"
#include "model/WellFormedText.h"

namespace
{
    ZelHtmlTextEdit& viewer()
    {
        static ZelHtmlTextEdit instance;
        return instance;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzEnvironment::get();
    auto& v = viewer();
    v.setBounds (0, 0, 600, 400);
    v.openWebLink = [] (const juce::URL&) {};
    // An embedded page (the whole manual, for one) is our own fixed text, which the help tests lay
    // out; laying it out at every click would spend each input's time on it. Any other name the
    // input links to goes through the viewer's lookup, as the editor's link handler sends it.
    v.onLinkClicked = [] (const juce::String& target)
    {
        if (! SkinRules::findEmbeddedFile (target).exists())
            viewer().showEmbeddedDocument (target);
    };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (! WellFormedText::isUtf8 (data, size))
        return -1;

    auto& v = viewer();
    v.clear (true);
    v.setMobileStyle (size % 2 == 1);
    v.setHtml (juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size));

    for (int y = 5; y < 400; y += 40)
    {
        v.hoverAt ({ 40, y });
        v.clickAt ({ 40, y });
    }

    v.returnToStart();
    return 0;
}
