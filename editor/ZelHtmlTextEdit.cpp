/*
 * Shows one help page in a read-only TextEditor and serves as the HtmlTextReader's target. During
 * read, the reader calls insertText with runs of styled text, which are gathered per style and
 * flushed into the editor at the caret, and placePicture, which puts an ImageComponent below the
 * caret line inside the editor's scrolling content. A mouse listener on the text view and all its
 * nested children sends moves and clicks to hoverAt and clickAt; these map a point to a link by
 * its text range and its drawn bounds. Mobile style moves the text view into a drag-scrolling
 * Viewport and covers it with an empty layer that takes the presses. clear, then setHtml, builds a
 * page; setHtml must flush at the end, or the last run of text is lost.
 */
#include "editor/ZelHtmlTextEdit.h"

#include <utility>

#include "editor/SkinRules.h"

#include <cstring>

namespace
{
    constexpr float lineSpacing = 1.1f;
    // Indents are left 0 and top 20; pictures take the same left indent.
    constexpr int topIndent = 20;
    constexpr int hoverBoxHeight = 25;
    constexpr int hoverBoxOffset = 15;
    constexpr int hoverBoxPadding = 10;
    constexpr float hoverBoxCorner = 5.0f;
    constexpr auto hoverFace = "Arial";
    constexpr float hoverFontHeight = 14.0f;
    constexpr juce::uint32 hoverBoxColour = 0xFFF5F5DC;
    // The selection colour is derived from the background, so it stays visible on any background.
    constexpr float selectionContrast = 0.5f;

    const juce::Colour initialTextColour { 0xFFFFFFFF };
    const juce::Colour initialBackgroundColour { 0xFF000000 };

    /** A face this system lacks (pages name "Verdana", which Linux rarely has) would fall back
        to one regular face and lose bold and italic; the default sans-serif keeps them. */
    juce::String installedFace (const juce::String& face)
    {
        // The typeface list is built once, on the first call, and reused afterwards.
        static const auto installedFaces = juce::Font::findAllTypefaceNames();
        // Names beginning with '<' are the library's placeholder faces, such as the default
        // sans-serif, and are kept as they are.
        const auto isPlaceholderName = face.startsWithChar ('<');

        // The face check ignores case.
        return isPlaceholderName || installedFaces.contains (face, true) ? face
                                                                         : juce::Font::getDefaultSansSerifFontName();
    }

    /** Many sans-serif families name their italic "Oblique"; asked for "Italic" they would
        answer with their upright face. */
    juce::String slantedStyle (const juce::Font& font)
    {
        const auto wanted = font.getTypefaceStyle();
        const auto oblique = wanted.replace ("Italic", "Oblique");
        const auto styles = juce::Font::findAllTypefaceStyles (font.getTypefacePtr()->getName());

        // "Bold Italic" becomes "Bold Oblique" only when the family lists the oblique style and
        // lacks the italic one; otherwise the requested style is kept.
        return styles.contains (wanted) || ! styles.contains (oblique) ? wanted : oblique;
    }

    juce::Font fontFor (const HtmlTextReader::Style& style)
    {
        juce::Font font (installedFace (style.face), (float) style.size, style.flags);

        if (font.isItalic())
            font.setTypefaceStyle (slantedStyle (font));

        return font;
    }
}

/** Passes mouse movements and clicks over the text (or over mobile style's layer on top of it)
    to the viewer. A release that ends a drag was scrolling or selecting, not clicking a link. */
class ZelHtmlTextEdit::LinkMouseListener : public juce::MouseListener
{
public:
    explicit LinkMouseListener (ZelHtmlTextEdit& viewerToNotify) : viewer (viewerToNotify) {}

    void mouseMove (const juce::MouseEvent& e) override  { viewer.hoverAt (positionIn (e)); }
    void mouseExit (const juce::MouseEvent& e) override  { viewer.hoverAt (positionIn (e)); }

    void mouseUp (const juce::MouseEvent& e) override
    {
        // A release after a drag was scrolling or selecting, so it is not taken as a click.
        if (! e.mouseWasDraggedSinceMouseDown())
            viewer.clickAt (positionIn (e));
    }

private:
    juce::Point<int> positionIn (const juce::MouseEvent& e) const
    {
        // Events come from the text view or any of its children, so positions are converted to the
        // viewer's own coordinates.
        return e.getEventRelativeTo (&viewer).getPosition();
    }

    ZelHtmlTextEdit& viewer;
};

//==============================================================================
ZelHtmlTextEdit::ZelHtmlTextEdit()
    : mouseListener (std::make_unique<LinkMouseListener> (*this))
{
    openWebLink = [] (const juce::URL& address) { address.launchInDefaultBrowser(); };
    hoverFont = juce::Font (installedFace (hoverFace), hoverFontHeight, juce::Font::plain);

    textView.setMultiLine (true, true);
    textView.setReadOnly (true);
    textView.setPopupMenuEnabled (false);
    textView.setLineSpacing (lineSpacing);
    textView.setIndents (0, topIndent);
    textView.setScrollbarsShown (false);
    textView.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    textView.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    // With nested events on, the listener also hears the touch layer and the pictures; pictures
    // ignore clicks, so the text or layer under them receives them.
    textView.addMouseListener (mouseListener.get(), true);
    addAndMakeVisible (textView);

    // clear(true) sets the initial white text on a black background.
    clear (true);
}

ZelHtmlTextEdit::~ZelHtmlTextEdit()
{
    // The listener is a member declared after textView, so it is destroyed first; detaching it
    // here keeps textView from holding a dangling listener during destruction.
    textView.removeMouseListener (mouseListener.get());
}

void ZelHtmlTextEdit::setBackgroundColour (juce::Colour colour)
{
    textView.setColour (juce::TextEditor::backgroundColourId, colour);
    textView.setColour (juce::TextEditor::highlightColourId, colour.contrasting (selectionContrast));
}

void ZelHtmlTextEdit::setScrollBarsShown (bool shouldBeShown)
{
    textView.setScrollbarsShown (shouldBeShown);
}

void ZelHtmlTextEdit::setMobileStyle (bool shouldUseMobileStyle)
{
    // The hover-box flag is set before the early return, so it always follows the argument.
    hoverBoxEnabled = ! shouldUseMobileStyle;

    if (shouldUseMobileStyle == isMobileStyle())
        return;

    if (shouldUseMobileStyle)
    {
        // The layer keeps presses away from the text, so a drag scrolls instead of selecting.
        touchLayer = std::make_unique<juce::Component>();
        // As a child of the text view, resized to its full size, the layer lies over the text and
        // takes every press.
        textView.addAndMakeVisible (*touchLayer);

        scrollView = std::make_unique<juce::Viewport>();
        scrollView->setScrollBarsShown (false, false, true, false);
        scrollView->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
        // The viewport shows textView without owning it; the viewer keeps ownership.
        scrollView->setViewedComponent (&textView, false);
        addAndMakeVisible (*scrollView);
    }
    else
    {
        // The scroll view is removed before the text view is added back as this component's own
        // child.
        scrollView.reset();
        touchLayer.reset();
        addAndMakeVisible (textView);
    }

    // Lays the children out for the new arrangement.
    resized();
}

void ZelHtmlTextEdit::clear (bool resetStyle)
{
    // Resets the reader, which clears the links that getLinks returns.
    reader.reset (resetStyle);
    pictures.clear();
    textView.clear();
    // Caret at 0, so the next page is inserted from the top.
    textView.setCaretPosition (0);
    textHeight = 0;
    hoverText.clear();

    if (resetStyle)
    {
        textView.setColour (juce::TextEditor::textColourId, initialTextColour);
        setBackgroundColour (initialBackgroundColour);
    }
}

void ZelHtmlTextEdit::setHtml (const juce::String& html)
{
    // Keeping the caret in view would lay the text out once more for every insertion.
    textView.setScrollToShowCursor (false);
    // The reader calls insertText and placePicture back synchronously; anything still gathered is
    // flushed right after.
    reader.read (html, *this);
    flushPendingText();
    textView.setScrollToShowCursor (true);
    textHeight = textView.getTextHeight();

    // In mobile style the text view's height must follow the new text for the viewport to scroll
    // over all of it.
    if (isMobileStyle())
        resized();
}

bool ZelHtmlTextEdit::showEmbeddedDocument (const juce::String& target)
{
    const auto file = SkinRules::findEmbeddedFile (target);

    if (! file.exists())
        return false;

    // The text stops at the first NUL or at the file's size, whichever comes first: a 100-byte
    // file with a NUL at byte 60 yields 60 bytes.
    const auto document = juce::String::fromUTF8 (file.data, (int) ::strnlen (file.data, (size_t) file.size));

    if (document.isEmpty())
        return false;

    // The current style is kept.
    clear (false);
    setHtml (document);
    returnToStart();
    return true;
}

void ZelHtmlTextEdit::showDeferredDocument()
{
    if (deferredDocument.isNotEmpty())
        showEmbeddedDocument (std::exchange (deferredDocument, {}));
}

void ZelHtmlTextEdit::returnToStart()
{
    textView.setCaretPosition (0);

    // In mobile style the viewport scrolls by itself, apart from the caret.
    if (scrollView != nullptr)
        scrollView->setViewPosition (0, 0);
}

//==============================================================================
/** Every insertion lays the whole text out again, so runs of one style are gathered first. */
void ZelHtmlTextEdit::insertText (const juce::String& text, const HtmlTextReader::Style& style)
{
    // Plain "a", then plain "b", then bold "c": "ab" waits until "c" arrives, is inserted once in
    // plain, and then "c" waits in turn.
    if (style != pendingStyle)
        flushPendingText();

    pendingStyle = style;
    pendingText += text;
}

void ZelHtmlTextEdit::flushPendingText()
{
    if (pendingText.isEmpty())
        return;

    // The font and colour set here apply to the text inserted at the caret next.
    textView.setFont (fontFor (pendingStyle));
    textView.setColour (juce::TextEditor::textColourId, pendingStyle.colour);
    textView.insertTextAtCaret (pendingText);
    pendingText.clear();
}

int ZelHtmlTextEdit::placePicture (const juce::String& source, int width)
{
    const auto file = SkinRules::findEmbeddedFile (source);

    // A missing or undecodable picture takes up 0 lines and places nothing.
    if (! file.exists())
        return 0;

    const auto image = juce::ImageCache::getFromMemory (file.data, file.size);

    if (! image.isValid())
        return 0;

    // Text gathered before the picture is inserted first, so the caret sits where the picture
    // belongs.
    flushPendingText();
    auto size = image.getBounds();

    // A set width scales the height to match: a 200×100 image at width 100 becomes 100×50.
    if (width > 0)
        size = { width, juce::roundToInt ((double) image.getHeight() * width / image.getWidth()) };

    auto& holder = pictureHolder();
    const auto caretLine = textView.getCaretRectangle();
    // The top is just below the caret's line, in the holder's coordinates, so it matches the
    // scrolled text.
    const auto top = holder.getLocalPoint (&textView, caretLine.getBottomLeft()).y;

    auto picture = std::make_unique<juce::ImageComponent> (source);
    picture->setImage (image, juce::RectanglePlacement::stretchToFit);
    picture->setInterceptsMouseClicks (false, false);
    picture->setBounds (textView.getLeftIndent(), top, size.getWidth(), size.getHeight());
    holder.addAndMakeVisible (*picture);
    pictures.push_back (std::move (picture));

    // Returns how many text lines the picture covers: 64 pixels over a 20-pixel line gives 3. jmax
    // stops a division by zero.
    return juce::roundToInt ((double) size.getHeight() / juce::jmax (1, caretLine.getHeight()));
}

/** Pictures go into the text view's scrolling content, so they scroll with the text. */
juce::Component& ZelHtmlTextEdit::pictureHolder()
{
    // Searches the text view's children for its internal viewport and returns that viewport's
    // content; if none is found, falls back to the text view.
    for (auto* child : textView.getChildren())
        if (auto* textViewport = dynamic_cast<juce::Viewport*> (child))
            if (auto* content = textViewport->getViewedComponent())
                return *content;

    return textView;
}

juce::Component& ZelHtmlTextEdit::mouseSurface()
{
    // In mobile style the layer lies on top, so the cursor must be set on the layer to show.
    return touchLayer != nullptr ? *touchLayer : static_cast<juce::Component&> (textView);
}

//==============================================================================
const HtmlTextReader::Link* ZelHtmlTextEdit::findLinkAt (juce::Point<int> position) const
{
    const auto inText = textView.getLocalPoint (this, position);
    const auto index = textView.getTextIndexAt (inText);

    // getTextIndexAt returns the nearest index even beyond the end of a line, so the drawn bounds
    // of the link's range must also contain the point.
    for (const auto& link : reader.getLinks())
        if (index >= link.start && index <= link.end
            && textView.getTextBounds ({ link.start, link.end }).containsPoint (inText))
            return &link;

    return nullptr;
}

void ZelHtmlTextEdit::hoverAt (juce::Point<int> position)
{
    const auto* link = findLinkAt (position);
    mouseSurface().setMouseCursor (link != nullptr ? juce::MouseCursor::PointingHandCursor
                                                   : juce::MouseCursor::NormalCursor);

    // The box shows only web links, and only outside mobile style.
    const auto shownTarget = link != nullptr && hoverBoxEnabled && HtmlTextReader::isWebLink (link->target)
                                 ? link->target
                                 : juce::String();

    // Nothing shown and nothing to show, so the repaint is skipped.
    if (shownTarget.isEmpty() && hoverText.isEmpty())
        return;

    hoverText = shownTarget;
    // The box sits 15 pixels right of and below the pointer; its width is the text's width plus 10
    // pixels.
    hoverPosition = position + juce::Point<int> (hoverBoxOffset, hoverBoxOffset);
    hoverBoxWidth = juce::roundToInt (hoverFont.getStringWidthFloat (hoverText)) + hoverBoxPadding;
    repaint();
}

void ZelHtmlTextEdit::clickAt (juce::Point<int> position)
{
    if (const auto* link = findLinkAt (position))
        followLink (link->target);
}

/** Takes the target by value: loading another page deletes the link it came from. */
void ZelHtmlTextEdit::followLink (juce::String target)
{
    // Web links go to openWebLink and every other link to onLinkClicked; if the handler is null,
    // the click does nothing.
    if (HtmlTextReader::isWebLink (target))
    {
        if (openWebLink != nullptr)
            openWebLink (juce::URL (target));
    }
    else if (onLinkClicked != nullptr)
    {
        onLinkClicked (target);
    }
}

juce::Rectangle<int> ZelHtmlTextEdit::getHoverBoxBounds() const
{
    if (hoverText.isEmpty())
        return {};

    // The width is capped at the viewer's, and the box is then moved inside it. In a 400-pixel
    // viewer, a 150-pixel box at x 380 moves to x 250.
    return juce::Rectangle<int> (hoverPosition.x, hoverPosition.y, juce::jmin (hoverBoxWidth, getWidth()), hoverBoxHeight)
        .constrainedWithin (getLocalBounds());
}

//==============================================================================
void ZelHtmlTextEdit::resized()
{
    if (scrollView == nullptr)
    {
        textView.setBounds (getLocalBounds());
        return;
    }

    scrollView->setBounds (getLocalBounds());
    // The width is set first, so the text wraps to it, and only then is the height measured.
    textView.setSize (getWidth(), textView.getHeight());
    textHeight = textView.getTextHeight();
    // Never shorter than the viewer, so the touch layer covers the whole visible area even on a
    // short page.
    textView.setSize (getWidth(), juce::jmax (textHeight, getHeight()));
    touchLayer->setBounds (textView.getLocalBounds());
}

void ZelHtmlTextEdit::paintOverChildren (juce::Graphics& g)
{
    const auto box = getHoverBoxBounds();

    // No hover text means an empty box, so nothing is drawn.
    if (box.isEmpty())
        return;

    g.setColour (juce::Colour (hoverBoxColour));
    g.fillRoundedRectangle (box.toFloat(), hoverBoxCorner);
    g.setColour (juce::Colours::black);
    g.setFont (hoverFont);
    g.drawText (hoverText, box, juce::Justification::centred, true);
}
