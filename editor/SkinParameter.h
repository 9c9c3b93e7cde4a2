#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

/** One `Parameter` of a skin panel: a control (or group box) with its common attributes read
    once, and typed access to the attributes of its type element.

    It points into the XML document owned by the `SkinDescription` it came from, so it lives no
    longer than that description. Message thread only, like everything the skin builds. */
class SkinParameter
{
public:
    /** One entry of a combo box, custom combo box or slide menu. */
    struct Item
    {
        int id = 0;
        juce::String text;
        juce::String shortcut;
    };

    /** One column of a table list. */
    struct Column
    {
        juce::String title;
        int width = 0;
        bool sortable = false;
        juce::String toolTip;
    };

    /** Reads the common attributes of a `Parameter` element, which must outlive this object. */
    explicit SkinParameter (const juce::XmlElement& parameterElement);

    juce::String id;
    juce::String label;
    juce::Colour labelColour;
    double labelSize = 0.0;
    juce::String type;
    juce::Rectangle<int> bounds;

    /** Value range, step and initial value; all 0 for a "Group", which has no value. */
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 0.0;
    double defaultValue = 0.0;

    /** The `Restriction` child, or nullptr when the Parameter is created everywhere. */
    const juce::XmlElement* restriction = nullptr;

    /** The first child whose tag equals the Type, or nullptr when there is none. */
    const juce::XmlElement* typeElement = nullptr;

    /** Character content of the whole Parameter, trimmed and without tabs (a "Label"'s text). */
    juce::String text;

    /** The `Item` children of the type element, in document order. */
    std::vector<Item> items;

    /** The `Column` children of the type element, in document order. */
    std::vector<Column> columns;

    //==============================================================================
    // Type-element attributes in the skin's value syntax. An absent type element or attribute
    // gives the default.

    juce::String getText (const juce::String& name, const juce::String& defaultText = {}) const;
    int getInteger (const juce::String& name, int defaultIfAbsent = 0) const;
    double getNumber (const juce::String& name, double defaultIfAbsent = 0.0) const;
    bool getBoolean (const juce::String& name, bool defaultIfAbsent = false) const;

    /** An absent attribute gives the default; an empty one gives transparent black. */
    juce::Colour getColour (const juce::String& name, juce::Colour defaultColour = {}) const;

    /** For colours whose absence or emptiness leaves the widget's own colour in place. */
    std::optional<juce::Colour> getOptionalColour (const juce::String& name) const;

    bool hasAttribute (const juce::String& name) const;
};
