/*
 * Rules the skin builder applies to what SkinDescription read: parsing colour text, finding
 * embedded files, deciding which panels and Parameters exist on the running platform, and working
 * out label placement, drag distance, label text and font style. Platform checks use a string of
 * space-separated words, such as "Standalone Mac ", and Restriction words are matched against it
 * as substrings.
 */
#include "editor/SkinRules.h"

#include "model/EmbeddedResources.h"

namespace SkinRules
{
    namespace
    {
        constexpr auto topPositionWord = "Top";
        constexpr int shortestDragDistance = 128;

        LabelPlacement placementForWord (const juce::String& positionWord)
        {
            // Only the exact word "Top" puts the label above; any other word, or none, puts it to
            // the left.
            return positionWord == topPositionWord ? LabelPlacement::aboveControl
                                                   : LabelPlacement::leftOfControl;
        }
    }

    juce::Colour colourFromText (const juce::String& text)
    {
        // getHexValue32 skips characters that are not hex digits, so "0xFF00FF00" reads as ARGB
        // opaque green, and empty text gives 0, which is transparent black.
        return juce::Colour ((juce::uint32) text.getHexValue32());
    }

    juce::String resourceName (const juce::String& fileName)
    {
        return embeddedResourceName (fileName);
    }

    EmbeddedFile findEmbeddedFile (const juce::String& fileName)
    {
        // An unknown file name gives an empty EmbeddedFile.
        if (const auto resource = findEmbeddedResource (fileName))
            return { resource->data, resource->size };

        return {};
    }

    juce::String platformWords (bool isStandalone, juce::SystemStats::OperatingSystemType system)
    {
        using System = juce::SystemStats;

        // The system type is a bit set, so a family matches when any of its bits is set.
        const auto runsOn = [system] (System::OperatingSystemType family) { return (system & family) != 0; };

        juce::String words;

        if (isStandalone)
            words << "Standalone ";

        // At most one family word is added, the first match in this order, and each word ends with
        // a space so words never run together; a standalone build on Windows gives "Standalone
        // Windows ".
        if (runsOn (System::Android))
            words << "Android ";
        else if (runsOn (System::iOS))
            words << "iOS ";
        else if (runsOn (System::MacOSX))
            words << "Mac ";
        else if (runsOn (System::Windows))
            words << "Windows ";
        else if (runsOn (System::Linux))
            words << "Linux ";

        return words;
    }

    juce::String currentPlatformWords (bool isStandalone)
    {
        return platformWords (isStandalone, juce::SystemStats::getOperatingSystemType());
    }

    juce::StringArray restrictionWords (const juce::String& wordList)
    {
        juce::StringArray tokens;
        // Double quotes keep a quoted phrase as one token, and unquoted strips them afterwards.
        tokens.addTokens (wordList, " \t\r\n", "\"");

        juce::StringArray words;

        // Runs of blanks leave empty tokens behind; an empty word would be found in any platform
        // text and so would show (or hide) the Parameter everywhere.
        for (const auto& token : tokens)
        {
            const auto word = token.trim().unquoted();

            if (word.isNotEmpty())
                words.add (word);
        }

        return words;
    }

    bool passesRestriction (const juce::XmlElement* restriction, const juce::String& platformWords)
    {
        if (restriction == nullptr)
            return true;

        // A Restriction starts hidden: a matching ShowIf word shows it, then a matching HideIf
        // word hides it again, so HideIf wins. With platform words "Standalone Mac ", ShowIf "Mac
        // iOS" and HideIf "Standalone", the Parameter is hidden; when no ShowIf word matches, it
        // stays hidden.
        bool hidden = true;

        for (const auto& word : restrictionWords (restriction->getStringAttribute ("ShowIf")))
            if (platformWords.contains (word))
                hidden = false;

        for (const auto& word : restrictionWords (restriction->getStringAttribute ("HideIf")))
            if (platformWords.contains (word))
                hidden = true;

        return ! hidden;
    }

    bool isPanelCreated (const juce::String& specialFunction, bool isStandalone)
    {
        // The AudioMidiSettings panel is created only in the standalone build; every other panel
        // is always created.
        return isStandalone || specialFunction != "AudioMidiSettings";
    }

    bool isKnownType (const juce::String& type)
    {
        static const juce::StringArray knownTypes {
            "ImgKnob", "ImgButton", "SingleImgButton", "ImgSlider", "Slider", "CustomSlider",
            "ComboBox", "CustomComboBox", "ToggleButton", "TextButton", "Label", "PadXY",
            "NeedleVuMeter", "Keyboard", "HtmlView", "TableList", "ImgSlideSelector", "TextField",
            "TextEditor", "vuMeter", "ImgAnimation", "SlideMenu", "RockerSwitch", "Group"
        };

        return knownTypes.contains (type);
    }

    bool isBuildable (const SkinParameter& parameter)
    {
        if (! isKnownType (parameter.type))
            return false;

        // ToggleButton and Group are built without a type element; every other known type needs
        // one.
        const bool readsTypeElement = parameter.type != "ToggleButton" && parameter.type != "Group";
        return parameter.typeElement != nullptr || ! readsTypeElement;
    }

    LabelPlacement labelPlacement (const SkinParameter& parameter)
    {
        const auto& type = parameter.type;

        if (type == "Slider")
        {
            // A vertical Slider always has its label above, whatever ShowLabel says.
            if (parameter.getText ("Orientation") == "Vertical")
                return LabelPlacement::aboveControl;

            return placementForWord (parameter.getText ("ShowLabel"));
        }

        // These types default to "Top" when LabelPosition is absent, while a labelled
        // CustomComboBox defaults to the left.
        if (type == "CustomSlider" || type == "ComboBox")
            return placementForWord (parameter.getText ("LabelPosition", topPositionWord));

        if (type == "CustomComboBox" && parameter.label.isNotEmpty())
            return placementForWord (parameter.getText ("LabelPosition"));

        if (type == "RockerSwitch" && parameter.label.isNotEmpty())
            return placementForWord (parameter.getText ("LabelPosition", topPositionWord));

        // Unlisted types, and a CustomComboBox or RockerSwitch without a label, get no label.
        return LabelPlacement::none;
    }

    int dragDistance (int width, int height)
    {
        // At least 128 and never less than the larger side: 60 by 200 gives 200, and 40 by 50
        // gives 128.
        return juce::jmax (shortestDragDistance, width, height);
    }

    int imageSliderDragDistance (int width, int height)
    {
        // The larger side capped at 128: 40 by 50 gives 50, and 60 by 200 gives 128.
        return juce::jmin (shortestDragDistance, juce::jmax (width, height));
    }

    int labelFontStyle (const juce::String& style)
    {
        int flags = juce::Font::plain;

        // Case-insensitive substring checks, so "BoldItalic" gives bold and italic, and unknown
        // text gives plain.
        if (style.containsIgnoreCase ("Bold"))
            flags |= juce::Font::bold;

        if (style.containsIgnoreCase ("Italic"))
            flags |= juce::Font::italic;

        return flags;
    }

    juce::String labelText (const juce::XmlElement& parameterElement)
    {
        // getAllSubText also gathers the text of nested elements; the ends are trimmed, then tabs
        // anywhere in the text are removed.
        return parameterElement.getAllSubText().trim().removeCharacters ("\t");
    }
}
