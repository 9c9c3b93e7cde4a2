/*
 * A drop-down built from plain components: the box paints only its face, while the list lives in a
 * viewport that showPopup adds to the box's parent and animates open from the face's edge. Each
 * item is a ClickableLabel owned by the box; a pick calls back into itemClicked, which updates the
 * selection, closes the list and raises onChange. While the list is open, the box listens to every
 * mouse event in the parent, so a click anywhere outside the list closes it. isOpen changes only
 * in delayed callbacks after an animation finishes, and colourChanged copies the box's colours
 * onto the list parts.
 */
#include "widgets/ZelCustomComboBox.h"

#include "widgets/WidgetColours.h"

namespace
{
    constexpr int itemIndent = 20;
    constexpr int itemFontMargin = 10;
    constexpr int faceFontMargin = 8;
    constexpr float smallestFaceFontHeight = 8.0f;
    constexpr int markerX = 6;
    constexpr int markerSize = 11;
    constexpr juce::uint8 scrollArrowAlpha = 0x80;
    constexpr float scrollArrowThickness = 2.0f;
    constexpr float scrollArrowHeadSize = 10.0f;
    constexpr int scrollArrowInset = 10;
    constexpr int scrollArrowFar = 30;
    constexpr int scrollArrowNear = 4;
    constexpr float separatorThickness = 2.0f;
    constexpr int separatorRightGap = 5;
}

//==============================================================================
ZelCustomComboBox::ClickableLabel::ClickableLabel (const juce::String& labelText, int id)
    : juce::Label (labelText, labelText),
      itemId (id)
{
    // A transparent background lets the list container's fill and the selection dot show through
    // each row.
    setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
}

// Separators never get an onClick from addItem, and this check also ignores a release on one.
void ZelCustomComboBox::ClickableLabel::mouseUp (const juce::MouseEvent& event)
{
    // A press that moved was a drag that scrolled the list, not a choice.
    if (event.mouseWasDraggedSinceMouseDown() || isSeparator)
        return;

    if (onClick != nullptr)
        onClick (itemId);
}

// A separator shows no text: it is a line at mid-height in the dimmed text colour, stopping 5 px
// short of the right edge.
void ZelCustomComboBox::ClickableLabel::paint (juce::Graphics& g)
{
    if (! isSeparator)
    {
        juce::Label::paint (g);
        return;
    }

    const auto middle = (float) (getHeight() / 2);
    g.setColour (WidgetColours::dimmed (findColour (juce::Label::textColourId)));
    g.drawLine (0.0f, middle, (float) (getWidth() - separatorRightGap), middle, separatorThickness);
}

//==============================================================================
void ZelCustomComboBox::ListContainerComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ComboBox::backgroundColourId));

    // showPopup sets markerY to the dot's top edge; a value below 1 comes out when no item is
    // selected, so no dot is drawn then.
    if (markerY >= 1)
    {
        g.setColour (findColour (juce::ComboBox::textColourId));
        // The dot sits at x 6, inside the 20 px indent that every item leaves on its left.
        g.fillEllipse ((float) markerX, (float) markerY, (float) markerSize, (float) markerSize);
    }
}

//==============================================================================
void ZelCustomComboBox::ViewportWithOverlay::paintOverChildren (juce::Graphics& g)
{
    const auto outline = findColour (juce::ComboBox::outlineColourId);

    // A fully transparent, all-zero outline colour means no border at all.
    if (outline.getARGB() != 0)
    {
        g.setColour (outline);
        g.drawRect (getLocalBounds(), 1);
    }

    // Arrows drawn mid-animation would smear across the moving edge.
    if (juce::Desktop::getInstance().getAnimator().isAnimating())
        return;

    const auto* content = getViewedComponent();
    const auto contentHeight = content != nullptr ? content->getHeight() : 0;
    const auto width = getWidth();
    const auto height = getHeight();
    const auto viewY = getViewPositionY();
    const auto arrowX = (float) (width - scrollArrowInset);

    g.setColour (findColour (juce::ComboBox::textColourId).withAlpha (scrollArrowAlpha));

    // The lower arrow appears while there is content below the window: with content 200 high, a
    // window 100 high and a view at 50, 50 < 100 holds, and the upper arrow shows too because 50
    // >= 1.
    if (viewY < contentHeight - height)
        g.drawArrow ({ arrowX, (float) (height - scrollArrowFar), arrowX, (float) (height - scrollArrowNear) },
                     scrollArrowThickness, scrollArrowHeadSize, scrollArrowHeadSize);

    if (viewY >= 1)
        g.drawArrow ({ arrowX, (float) scrollArrowFar, arrowX, (float) scrollArrowNear },
                     scrollArrowThickness, scrollArrowHeadSize, scrollArrowHeadSize);
}

//==============================================================================
ZelCustomComboBox::ZelCustomComboBox (int animationTimeMs, bool shouldDrawArrow, bool isMenuMode)
    : animationTime (animationTimeMs),
      drawArrow (shouldDrawArrow),
      menuMode (isMenuMode)
{
    // The scroll bars are hidden and dragging anywhere scrolls, so on touch the list scrolls with
    // the finger, and ClickableLabel ignores the release of a drag.
    listViewport.setScrollBarsShown (false, false, true, false);
    listViewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);

    // Desktop focus changes let the open list close when focus moves to any unrelated component.
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

ZelCustomComboBox::~ZelCustomComboBox()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);

    // The parent would otherwise keep calling a deleted listener after the box went away open.
    if (auto* parent = getParentComponent())
        parent->removeMouseListener (this);

    // Deletes every item label; a label still inside the list container leaves it when it is
    // destroyed.
    items.clear();
}

// A colour of 0 takes the box's text colour as it stands at this call; a later colourChanged does
// not recolour items already added.
void ZelCustomComboBox::addItem (const juce::String& itemText, int itemId, juce::uint32 colour)
{
    auto* item = items.add (new ClickableLabel (itemText, itemId));
    item->setColour (juce::Label::textColourId,
                     colour != 0 ? juce::Colour (colour) : findColour (juce::ComboBox::textColourId));
    // Only the exact text "-" becomes a separator, and it gets no click handler, so it can never
    // be picked.
    item->isSeparator = itemText == "-";

    if (! item->isSeparator)
        item->onClick = [this] (int id) { itemClicked (id); };
}

void ZelCustomComboBox::setSelectedId (int itemId)
{
    selectedId = itemId;

    for (auto* item : items)
    {
        // Every item is visited, so an ID that matches none leaves all items unselected while the
        // face keeps its old text; a duplicate ID selects each match, and the last one's text
        // wins.
        item->isSelected = item->itemId == itemId;

        if (item->isSelected)
            text = item->getText();
    }

    repaint();
}

void ZelCustomComboBox::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void ZelCustomComboBox::clear()
{
    // Closing first keeps an open list from pointing at labels about to be deleted; hidePopup does
    // nothing unless the box is showing.
    hidePopup();
    items.clear();
}

void ZelCustomComboBox::setItemHeight (int height)
{
    // Zero or negative values are ignored; the default of 0 makes showPopup use the face's own
    // height and width.
    if (height > 0)
        itemHeight = height;
}

void ZelCustomComboBox::setItemWidth (int width)
{
    if (width > 0)
        itemWidth = width;
}

void ZelCustomComboBox::setForceOpenBelow (bool shouldForceOpenBelow)
{
    forceOpenBelow = shouldForceOpenBelow;
}

void ZelCustomComboBox::setFont (const juce::Font& newFont)
{
    // Items take the font here, but showPopup later gives every item a font sized from the item
    // height.
    font = newFont;

    for (auto* item : items)
        item->setFont (font);

    repaint();
}

// This is the row index of the first selected item, or -1 when none is selected; showPopup uses it
// for the selection dot and the starting scroll position.
int ZelCustomComboBox::firstSelectedPosition() const
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isSelected)
            return i;

    return -1;
}

void ZelCustomComboBox::showPopup()
{
    auto* parent = getParentComponent();

    // The list is placed inside the parent's coordinate space, so a box without a parent cannot
    // open.
    if (parent == nullptr)
        return;

    const auto ih = itemHeight > 0 ? itemHeight : getHeight();
    const auto iw = itemWidth > 0 ? itemWidth : getWidth();
    const auto count = items.size();
    const auto selectedPosition = firstSelectedPosition();

    for (int i = 0; i < count; ++i)
    {
        auto* item = items[i];
        listContainer.addAndMakeVisible (item);
        item->setBounds (itemIndent, i * ih, iw - itemIndent, ih);
        // The item font is 10 px shorter than the row, so a 20 px row gets a 10 px font.
        item->setFont (juce::Font ((float) (ih - itemFontMargin)));

        if (! menuMode && selectedId > 0)
            listContainer.markerY = ih * (selectedPosition + 1) - ih / 2 - markerSize / 2;
    }

    const auto listHeight = ih * count;
    listContainer.setSize (iw, listHeight);

    const auto x = getX();
    const auto y = getY();
    const auto faceWidth = getWidth();
    const auto parentHeight = parent->getHeight();
    // This is the room left in the parent below the face's first row: with a parent 400 high, y
    // 300 and ih 20 it is 80.
    const auto spaceBelow = parentHeight - y - ih;

    juce::Rectangle<int> startBounds, finalBounds;

    // The list opens downward when the face is nearer the top than the free space below, when the
    // whole list fits below, or when forced. Otherwise it opens upward: with 80 px below and a 100
    // px list at y 300, it ends at top 200 with height 100.
    if (y < spaceBelow || listHeight < spaceBelow || forceOpenBelow)
    {
        openedAbove = false;
        startBounds = { x, y + ih, faceWidth, 0 };
        // The height is cut at the parent's bottom edge, and the viewport scrolls through the
        // rest.
        finalBounds = { x, y + ih, iw, juce::jmin (parentHeight, y + ih + listHeight) - y - ih };
    }
    else
    {
        openedAbove = true;
        // An upward list is clamped at the parent's top, so it can be shorter than the content.
        const auto top = juce::jmax (y - listHeight, 0);
        startBounds = { x, y, faceWidth, 0 };
        finalBounds = { x, top, iw, y - top };
    }

    listViewport.setViewedComponent (&listContainer, false);
    listViewport.setBounds (startBounds);
    // The selected row scrolls to the top of the window; with no selection, -1 is raised to 0, the
    // first row.
    listViewport.setViewPosition (0, ih * juce::jmax (selectedPosition, 0));

    parent->addAndMakeVisible (listViewport);
    listViewport.toFront (false);
    animateList (finalBounds);

    // The parent's clicks are only listened to after the opening animation, so the release that
    // opened the list cannot close it at once. The SafePointer covers a box deleted during the
    // delay.
    juce::Timer::callAfterDelay (animationTime, [safeThis = juce::Component::SafePointer<ZelCustomComboBox> (this)]
    {
        if (safeThis == nullptr)
            return;

        if (auto* currentParent = safeThis->getParentComponent())
            currentParent->addMouseListener (safeThis.getComponent(), true);

        safeThis->isOpen = true;
    });
}

void ZelCustomComboBox::animateList (juce::Rectangle<int> finalBounds)
{
    // The animation changes only the bounds, keeps full opacity, and uses no easing at either end.
    juce::Desktop::getInstance().getAnimator().animateComponent (&listViewport, finalBounds, 1.0f, animationTime,
                                                                 false, 0.0, 0.0);
}

void ZelCustomComboBox::hidePopup()
{
    if (! isShowing())
        return;

    // The list shrinks back to the face's top edge if it opened upward, otherwise to its bottom
    // edge.
    const auto closedY = openedAbove ? getY() : getBottom();
    animateList ({ getX(), closedY, getWidth(), 0 });

    juce::Timer::callAfterDelay (animationTime, [safeThis = juce::Component::SafePointer<ZelCustomComboBox> (this)]
    {
        // A box taken off screen during the delay keeps its viewport and listener, and isOpen
        // stays true.
        if (safeThis == nullptr || ! safeThis->isShowing())
            return;

        if (auto* parent = safeThis->getParentComponent())
        {
            parent->removeChildComponent (&safeThis->listViewport);
            parent->removeMouseListener (safeThis.getComponent());
        }

        safeThis->isOpen = false;
    });
}

bool ZelCustomComboBox::isPartOfList (const juce::Component* component) const
{
    // This covers the viewport, the container and every item label, so clicks and focus inside the
    // list never close it.
    return component == &listViewport || listViewport.isParentOf (component);
}

void ZelCustomComboBox::mouseUp (const juce::MouseEvent& event)
{
    // A click on the face opens a closed list. With the list open, the box also receives the
    // parent's events, so a click on the face or anywhere else outside the list closes it; clicks
    // on items reach itemClicked through the labels instead.
    if (! isOpen && event.eventComponent == this)
        showPopup();
    else if (! isPartOfList (event.eventComponent))
        hidePopup();
}

void ZelCustomComboBox::itemClicked (int itemId)
{
    // setSelectedId raises nothing, so onChange here fires on every pick, even a pick of the item
    // already selected; menu mode relies on that.
    setSelectedId (itemId);
    hidePopup();
    repaint();

    if (onChange != nullptr)
        onChange();
}

void ZelCustomComboBox::globalFocusChanged (juce::Component* focusedComponent)
{
    if (focusedComponent == this || isPartOfList (focusedComponent))
        return;

    // The list is not closed mid-animation, and not before isOpen turns true.
    if (isShowing() && isOpen && ! juce::Desktop::getInstance().getAnimator().isAnimating())
        hidePopup();
}

void ZelCustomComboBox::colourChanged()
{
    const auto background = findColour (juce::ComboBox::backgroundColourId);
    const auto textColour = findColour (juce::ComboBox::textColourId);
    const auto outline = findColour (juce::ComboBox::outlineColourId);

    // The list parts are children of the parent, not of the box, so findColour in them would not
    // reach the box's colours; copying them here lets them paint in the box's scheme.
    listContainer.setColour (juce::ComboBox::backgroundColourId, background);
    listContainer.setColour (juce::ComboBox::textColourId, textColour);
    listViewport.setColour (juce::ComboBox::textColourId, textColour);
    listViewport.setColour (juce::ComboBox::outlineColourId, outline);
}

void ZelCustomComboBox::paint (juce::Graphics& g)
{
    // In menu mode the face is invisible, so only the list ever shows.
    if (menuMode)
        return;

    const auto width = getWidth();
    const auto height = getHeight();
    const auto textColour = findColour (juce::ComboBox::textColourId);

    g.fillAll (findColour (juce::Label::backgroundColourId));
    g.setColour (findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    g.setColour (textColour);

    if (drawArrow)
    {
        const auto middle = (float) (height / 2);
        juce::Path chevron;
        // The chevron is a 14 px wide V centred 20 px from the right edge, with its point 3 px
        // below mid-height.
        chevron.startNewSubPath ((float) (width - 27), middle - 2.0f);
        chevron.lineTo ((float) (width - 20), middle + 3.0f);
        chevron.lineTo ((float) (width - 13), middle - 2.0f);
        g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    auto faceFont = font;
    // The face font is 8 px shorter than the face but never below 8 px, and the text is fitted on
    // one line inside a 2 px margin.
    faceFont.setHeight (juce::jmax ((float) (height - faceFontMargin), smallestFaceFontHeight));
    g.setFont (faceFont);
    g.drawFittedText (text, 2, 2, width - 4, height - 4, juce::Justification::centredLeft, 1);
}
