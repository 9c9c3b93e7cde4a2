/*
 * Reads one skin Parameter element into plain fields once, and answers later questions about its
 * type element's attributes, giving defaults when the element or attribute is absent. The type
 * element is the child whose tag repeats the Type attribute. Its Item and Column children become
 * items and columns, and the getters read its attributes by name.
 */
#include "editor/SkinParameter.h"

#include "editor/SkinRules.h"

namespace
{
    // Parsed by colourFromText as ARGB hex, so an absent LabelColor gives opaque white labels.
    constexpr auto defaultLabelColour = "0xFFFFFFFF";
    constexpr double defaultLabelSize = 15.0;
}

SkinParameter::SkinParameter (const juce::XmlElement& parameterElement)
    : id (parameterElement.getStringAttribute ("ID")),
      label (parameterElement.getStringAttribute ("Label")),
      labelColour (SkinRules::colourFromText (parameterElement.getStringAttribute ("LabelColor", defaultLabelColour))),
      labelSize (parameterElement.getDoubleAttribute ("LabelSize", defaultLabelSize)),
      type (parameterElement.getStringAttribute ("Type")),
      bounds (parameterElement.getIntAttribute ("PosX"),
              parameterElement.getIntAttribute ("PosY"),
              parameterElement.getIntAttribute ("Width"),
              parameterElement.getIntAttribute ("Height")),
      restriction (parameterElement.getChildByName ("Restriction")),
      typeElement (type.isNotEmpty() ? parameterElement.getChildByName (type) : nullptr),
      text (SkinRules::labelText (parameterElement))
{
    // A Group has no value, so its range, step and default stay 0 even when the element gives
    // them.
    if (type != "Group")
    {
        minimum = parameterElement.getDoubleAttribute ("Min");
        maximum = parameterElement.getDoubleAttribute ("Max");
        step = parameterElement.getDoubleAttribute ("Step");
        defaultValue = parameterElement.getDoubleAttribute ("Default");
    }

    // Without a type element there are no items or columns to read.
    if (typeElement == nullptr)
        return;

    // Item and Column children are read for every type; a type that has none gets empty lists.
    for (const auto* item : typeElement->getChildWithTagNameIterator ("Item"))
        items.push_back ({ item->getIntAttribute ("ID"),
                           item->getStringAttribute ("Text"),
                           item->getStringAttribute ("Shortcut") });

    for (const auto* column : typeElement->getChildWithTagNameIterator ("Column"))
        columns.push_back ({ column->getStringAttribute ("Title"),
                             column->getIntAttribute ("Width"),
                             column->getBoolAttribute ("Sortable"),
                             column->getStringAttribute ("ToolTip") });
}

bool SkinParameter::hasAttribute (const juce::String& name) const
{
    return typeElement != nullptr && typeElement->hasAttribute (name);
}

juce::String SkinParameter::getText (const juce::String& name, const juce::String& defaultText) const
{
    return typeElement != nullptr ? typeElement->getStringAttribute (name, defaultText) : defaultText;
}

int SkinParameter::getInteger (const juce::String& name, int defaultIfAbsent) const
{
    return typeElement != nullptr ? typeElement->getIntAttribute (name, defaultIfAbsent) : defaultIfAbsent;
}

double SkinParameter::getNumber (const juce::String& name, double defaultIfAbsent) const
{
    return typeElement != nullptr ? typeElement->getDoubleAttribute (name, defaultIfAbsent) : defaultIfAbsent;
}

bool SkinParameter::getBoolean (const juce::String& name, bool defaultIfAbsent) const
{
    return typeElement != nullptr ? typeElement->getBoolAttribute (name, defaultIfAbsent) : defaultIfAbsent;
}

juce::Colour SkinParameter::getColour (const juce::String& name, juce::Colour defaultColour) const
{
    // hasAttribute is used instead of a non-empty test: a present but empty attribute parses to 0,
    // which is transparent black, while an absent one gives the default.
    return hasAttribute (name) ? SkinRules::colourFromText (typeElement->getStringAttribute (name)) : defaultColour;
}

std::optional<juce::Colour> SkinParameter::getOptionalColour (const juce::String& name) const
{
    // getText gives an empty string both when the attribute is absent and when it is empty, so
    // either case leaves the result unset.
    const auto colourText = getText (name);

    if (colourText.isEmpty())
        return std::nullopt;

    return SkinRules::colourFromText (colourText);
}
