/*
 * Parses skin text into a description: the Product root's name, code and size, then each Panel of
 * the first MainWindow together with its Parameters. readPanel turns one Panel element into a
 * Panel value and lets SkinParameter read each Parameter child.
 */
#include "editor/SkinDescription.h"

#include "editor/SkinRules.h"
#include "model/WellFormedText.h"

namespace
{
    SkinDescription::Panel readPanel (const juce::XmlElement& panelElement)
    {
        SkinDescription::Panel panel;
        panel.id = panelElement.getStringAttribute ("ID");
        panel.name = panelElement.getStringAttribute ("Name");
        // Color goes through colourFromText, so an absent one gives transparent black;
        // ContentColor instead stays unset unless it has text.
        panel.colour = SkinRules::colourFromText (panelElement.getStringAttribute ("Color"));
        panel.background = panelElement.getStringAttribute ("Background");
        panel.specialFunction = panelElement.getStringAttribute ("SpecialFunction");
        panel.withCloseButton = panelElement.getBoolAttribute ("WithCloseButton", false);

        const auto contentColourText = panelElement.getStringAttribute ("ContentColor");

        if (contentColourText.isNotEmpty())
            panel.contentColour = SkinRules::colourFromText (contentColourText);

        // Each SkinParameter keeps pointers into this element, which stays alive inside the owned
        // document.
        for (const auto* parameterElement : panelElement.getChildWithTagNameIterator ("Parameter"))
            panel.parameters.emplace_back (*parameterElement);

        return panel;
    }
}

SkinDescription::SkinDescription (const juce::String& skinText)
{
    auto root = WellFormedText::parseXml (skinText).root;

    // Either failure returns before document is set, so isValid is false and the size and panels
    // stay empty.
    if (root == nullptr || ! root->hasTagName ("Product"))
        return;

    // The document moves in before the panels are read; its elements live on the heap, so the
    // Parameters' pointers survive this move and any later move of the description.
    document = std::move (root);
    productName = document->getStringAttribute ("Name");
    productCode = document->getStringAttribute ("Code");
    width = document->getIntAttribute ("Width");
    height = document->getIntAttribute ("Height");

    if (const auto* mainWindow = document->getChildByName ("MainWindow"))
        for (const auto* panelElement : mainWindow->getChildWithTagNameIterator ("Panel"))
            panels.push_back (readPanel (*panelElement));
}

const SkinDescription::Panel* SkinDescription::findPanel (const juce::String& name) const
{
    for (const auto& panel : panels)
        if (panel.name == name)
            return &panel;

    return nullptr;
}

// Parameters of earlier panels shadow any later Parameter with the same ID.
const SkinParameter* SkinDescription::findParameter (const juce::String& id) const
{
    for (const auto& panel : panels)
        for (const auto& parameter : panel.parameters)
            if (parameter.id == id)
                return &parameter;

    return nullptr;
}
