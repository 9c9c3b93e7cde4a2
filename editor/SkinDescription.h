#pragma once

#include "editor/SkinParameter.h"

#include <memory>
#include <optional>
#include <vector>

/** A skin description read into its element and attribute model: the product, its panels in
    display order and each panel's Parameters in creation order, with every attribute's default
    applied. Nothing is filtered here: the builder asks SkinRules which panels and Parameters to
    create on the running platform.

    Owns the parsed document that its Parameters point into, so it can be moved but not copied.
    Built on the message thread when an editor opens. */
class SkinDescription
{
public:
    /** One page of the editor. */
    struct Panel
    {
        juce::String id;
        juce::String name;
        juce::Colour colour;
        juce::String background;
        juce::String specialFunction;
        std::optional<juce::Colour> contentColour;
        bool withCloseButton = false;
        std::vector<SkinParameter> parameters;
    };

    /** Reads skin text. A text that does not parse, or whose root is not `Product`, gives an
        invalid description with no size and no panels. */
    explicit SkinDescription (const juce::String& skinText);

    SkinDescription (SkinDescription&&) noexcept = default;
    SkinDescription& operator= (SkinDescription&&) noexcept = default;

    bool isValid() const noexcept { return document != nullptr; }

    juce::String productName;
    juce::String productCode;
    int width = 0;
    int height = 0;

    /** The panels of the first `MainWindow`; none when it is absent. */
    std::vector<Panel> panels;

    /** The first panel with exactly this Name, or nullptr. */
    const Panel* findPanel (const juce::String& name) const;

    /** The first Parameter with exactly this ID, in panel order, or nullptr. */
    const SkinParameter* findParameter (const juce::String& id) const;

private:
    std::unique_ptr<juce::XmlElement> document;

    JUCE_DECLARE_NON_COPYABLE (SkinDescription)
};
