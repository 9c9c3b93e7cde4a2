#pragma once

#include "editor/SkinParameter.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

/** The rules by which the skin builder reads a skin description: value syntax, embedded
    resource names, platform restrictions and where attached labels go. Pure functions, so the
    builder's decisions can be checked without building a single widget. Message thread. */
namespace SkinRules
{
    //==============================================================================
    /** Colour text such as "0xFF202020": every hexadecimal digit in order, the last eight form
        the ARGB value, anything else is skipped; so empty text is transparent black. */
    juce::Colour colourFromText (const juce::String& text);

    //==============================================================================
    /** The embedded resource name of a file: "." becomes "_" and "-" is dropped
        ("arrow_left_w128.png" is "arrow_left_w128_png"). */
    juce::String resourceName (const juce::String& fileName);

    /** The bytes of a file compiled into the plug-in; empty when there is no such file. */
    struct EmbeddedFile
    {
        const char* data = nullptr;
        int size = 0;

        bool exists() const noexcept { return data != nullptr; }
    };

    /** Looks a file of the skin (a picture, the skin itself, the help page) up among the
        embedded resources by its resource name. There is no search path and no file access. */
    EmbeddedFile findEmbeddedFile (const juce::String& fileName);

    //==============================================================================
    /** The words a Restriction is matched against, each followed by one blank: "Standalone"
        in the standalone application, then "Android" or "iOS", or else "Mac", "Windows" or
        "Linux" for the system the code runs on. */
    juce::String platformWords (bool isStandalone, juce::SystemStats::OperatingSystemType system);

    /** platformWords for the system this code runs on. */
    juce::String currentPlatformWords (bool isStandalone);

    /** The words of a ShowIf or HideIf list: separated by blanks, tabs or line breaks, a word in
        double quotes may contain blanks; the quotes are not part of the word. */
    juce::StringArray restrictionWords (const juce::String& wordList);

    /** Whether a Parameter with this `Restriction` element is created on a platform: without a
        restriction always; otherwise only when a ShowIf word and no HideIf word occurs in the
        platform words (case-sensitive substring match). */
    bool passesRestriction (const juce::XmlElement* restriction, const juce::String& platformWords);

    /** The audio/MIDI device panel exists only in the standalone application. */
    bool isPanelCreated (const juce::String& specialFunction, bool isStandalone);

    //==============================================================================
    /** One of the 24 control kinds the builder knows. */
    bool isKnownType (const juce::String& type);

    /** Whether the builder can create this Parameter at all: a known Type, and the type element
        that every kind except "ToggleButton" and "Group" reads its settings from. */
    bool isBuildable (const SkinParameter& parameter);

    //==============================================================================
    enum class LabelPlacement
    {
        none,
        leftOfControl,
        aboveControl
    };

    /** Where the framework's attached label goes for a Parameter, if it gets one. Framework
        sliders and combo boxes and custom sliders always get one (even with an empty Label, so
        its place stays taken); custom combo boxes and rocker switches only with a Label.
        "Top" puts it above, any other position word to the left; the default word is "Top"
        except for custom combo boxes, whose default is empty (left). */
    LabelPlacement labelPlacement (const SkinParameter& parameter);

    //==============================================================================
    /** Mouse-drag distance for a slider's full range: never shorter than 128 pixels, and longer
        for controls longer than that. */
    int dragDistance (int width, int height);

    /** The image slider's drag distance: its length, but at most 128 pixels. */
    int imageSliderDragDistance (int width, int height);

    //==============================================================================
    /** Font style of a "Label" from its Style text: bold and italic when the text contains
        "Bold" and "Italic", ignoring case. */
    int labelFontStyle (const juce::String& style);

    /** A "Label"'s text: all character content of the Parameter, trimmed, tabs removed. */
    juce::String labelText (const juce::XmlElement& parameterElement);
}
