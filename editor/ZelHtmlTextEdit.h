#pragma once

#include "editor/HtmlTextReader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** The help viewer: shows an embedded page of the help HTML subset as styled text with its
    pictures, and follows its links. Web links open in the system's browser; any other link is
    handed to onLinkClicked, which normally loads another embedded page with
    showEmbeddedDocument. In mobile style the page scrolls by dragging. Message thread. */
class ZelHtmlTextEdit : public juce::Component,
                        private HtmlTextReader::Target
{
public:
    ZelHtmlTextEdit();
    ~ZelHtmlTextEdit() override;

    void setBackgroundColour (juce::Colour colour);
    void setScrollBarsShown (bool shouldBeShown);

    /** Mobile style scrolls the whole page by dragging and shows no hover box for web links. */
    void setMobileStyle (bool shouldUseMobileStyle);

    /** Empties the text, links and pictures; with resetStyle the style starts over in white
        "Verdana" 18 on black. */
    void clear (bool resetStyle);

    /** Renders a document, appending it to what is shown. */
    void setHtml (const juce::String& html);

    /** The help link handler: shows the embedded document `target` from its start, keeping the
        current style. A missing or empty document changes nothing and returns false. */
    bool showEmbeddedDocument (const juce::String& target);

    /** Keeps `target` to be shown by showDeferredDocument: laying out the whole manual takes a
        tenth of a second, and most openings of the editor never show the page that holds it. */
    void deferEmbeddedDocument (const juce::String& target)     { deferredDocument = target; }

    /** Shows the kept document, once; later calls keep what is shown (and any page a link
        opened since). */
    void showDeferredDocument();

    /** Caret and scroll position back to the start of the text. */
    void returnToStart();

    /** Hover over a point of the viewer: the link cursor, and the target of a web link in a box. */
    void hoverAt (juce::Point<int> position);

    /** A click released at a point of the viewer, following the link there, if any. */
    void clickAt (juce::Point<int> position);

    /** Raised with the target of a link that is not a web link. */
    std::function<void (const juce::String& target)> onLinkClicked;

    /** Opens web links; the system's browser unless replaced. */
    std::function<void (const juce::URL& address)> openWebLink;

    const std::vector<HtmlTextReader::Link>& getLinks() const noexcept { return reader.getLinks(); }
    const juce::TextEditor& getTextView() const noexcept { return textView; }
    const std::vector<std::unique_ptr<juce::ImageComponent>>& getPictures() const noexcept { return pictures; }
    bool isMobileStyle() const noexcept { return scrollView != nullptr; }
    int getTextHeight() const noexcept { return textHeight; }

    /** Where the hover box is painted; empty while none is shown. */
    juce::Rectangle<int> getHoverBoxBounds() const;
    const juce::String& getHoverText() const noexcept { return hoverText; }

    /** The scrolling view of mobile style, for the builder; null otherwise. */
    juce::Viewport* getScrollView() const noexcept { return scrollView.get(); }

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    class LinkMouseListener;

    juce::String deferredDocument;

    void insertText (const juce::String& text, const HtmlTextReader::Style& style) override;
    int placePicture (const juce::String& source, int width) override;
    void flushPendingText();

    juce::Component& pictureHolder();
    juce::Component& mouseSurface();
    const HtmlTextReader::Link* findLinkAt (juce::Point<int> position) const;
    void followLink (juce::String target);

    juce::TextEditor textView;
    HtmlTextReader reader;
    juce::String pendingText;
    HtmlTextReader::Style pendingStyle;
    std::vector<std::unique_ptr<juce::ImageComponent>> pictures;
    std::unique_ptr<juce::Component> touchLayer;
    std::unique_ptr<juce::Viewport> scrollView;
    std::unique_ptr<LinkMouseListener> mouseListener;

    bool hoverBoxEnabled = true;
    juce::String hoverText;
    juce::Point<int> hoverPosition;
    int hoverBoxWidth = 100;
    juce::Font hoverFont;

    int textHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelHtmlTextEdit)
};
