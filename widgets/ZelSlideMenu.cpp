/*
 * Builds a left-edge sliding menu out of a full-size host component, a dimming cover and a panel
 * that holds a title and the items. showMenu brings the host to the front, starts taking clicks,
 * fades the cover in and slides the panel from its closed bounds, one menu width left of the edge,
 * to its open bounds. hideMenu reverses this. isMenuShowing reads the cover's visibility, so the
 * open state follows what the fade animations do to the cover. Item clicks and shortcut keys both
 * go through triggerItem, which closes the menu before raising onItemClicked.
 */
#include "widgets/ZelSlideMenu.h"

#include "widgets/WidgetAnimations.h"

namespace
{
    const juce::Colour coverColour { 0x80000000 };
    constexpr float separatorThickness = 1.0f;
    constexpr int textInset = 10;
}

ZelSlideMenu::BackgroundCover::BackgroundCover (ZelSlideMenu& ownerToUse)
    : owner (ownerToUse)
{
}

void ZelSlideMenu::BackgroundCover::paint (juce::Graphics& g)
{
    g.fillAll (coverColour);
}

void ZelSlideMenu::BackgroundCover::mouseUp (const juce::MouseEvent&)
{
    owner.hideMenu();
}

ZelSlideMenu::MenuLabel::MenuLabel (ZelSlideMenu& ownerToUse, const juce::String& text, int itemIdToUse,
                                    const juce::String& shortcut)
    : juce::Label (text, text),
      owner (ownerToUse),
      itemId (itemIdToUse),
      shortcutKey (juce::KeyPress::createFromDescription (shortcut))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Insets the text 10 pixels on each side, the same inset the separator line uses.
    setBorderSize ({ 0, textInset, 0, textInset });
}

void ZelSlideMenu::MenuLabel::mouseUp (const juce::MouseEvent& e)
{
    // A drag that started on the item, such as a scroll, does not trigger it.
    if (! e.mouseWasDraggedSinceMouseDown())
        owner.triggerItem (itemId);
}

void ZelSlideMenu::MenuSeparator::paint (juce::Graphics& g)
{
    const auto middle = (float) getHeight() * 0.5f;
    g.setColour (findColour (juce::Label::textColourId));
    // The line uses the text colour that addItem and setMenuColour set on each item, so it
    // contrasts with the panel.
    g.drawLine ((float) textInset, middle, (float) (getWidth() - textInset), middle, separatorThickness);
}

ZelSlideMenu::MenuPanel::MenuPanel (ZelSlideMenu& ownerToUse)
    : owner (ownerToUse)
{
    title.setJustificationType (juce::Justification::centred);
    // The title ignores clicks, so clicks on it land on the panel and not on any item.
    title.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (title);
}

void ZelSlideMenu::MenuPanel::paint (juce::Graphics& g)
{
    g.fillAll (owner.menuColour);
}

void ZelSlideMenu::MenuPanel::resized()
{
    const auto rowHeight = owner.itemHeight;
    // Rows are item height plus spacing apart, below the title row. With height 30 and spacing 5,
    // the title fills 0 … 30 and the items start at 35, 70, 105.
    const auto step = rowHeight + owner.itemSpacing;
    title.setBounds (0, 0, getWidth(), rowHeight);

    auto y = step;

    for (auto& item : owner.items)
    {
        item->setBounds (0, y, getWidth(), rowHeight);
        y += step;
    }
}

ZelSlideMenu::ZelSlideMenu (int width, int height, const juce::String& titleText)
    : cover (*this),
      panel (*this),
      menuWidth (width),
      menuHeight (height)
{
    // Closed, the menu must not stand between the user and the controls it covers.
    setInterceptsMouseClicks (false, true);
    // The menu also listens to its own keys, so shortcuts and Escape work while it has focus. The
    // parent's keys are added in parentHierarchyChanged.
    setWantsKeyboardFocus (true);
    addKeyListener (this);

    panel.title.setText (titleText, juce::dontSendNotification);
    // addChildComponent leaves the cover and panel hidden, so the menu starts closed.
    addChildComponent (cover);
    addChildComponent (panel);
    panel.setBounds (getClosedBounds());
    setSize (width, height);
    // Applying the default colour again gives the host and the title their contrasting text
    // colour.
    setMenuColour (menuColour);
}

ZelSlideMenu::~ZelSlideMenu()
{
    // Both registrations are removed. keySource is a SafePointer, so it reads as null if the
    // parent has already been deleted.
    removeKeyListener (this);

    if (keySource != nullptr)
        keySource->removeKeyListener (this);
}

void ZelSlideMenu::setMenuColour (juce::Colour newColour)
{
    menuColour = newColour;
    setColour (juce::Label::textColourId, menuColour.contrasting());
    panel.title.setColour (juce::Label::textColourId, menuColour.contrasting());

    for (auto& item : items)
        item->setColour (juce::Label::textColourId, menuColour.contrasting());

    repaint();
}

void ZelSlideMenu::setItemHeight (int height)
{
    // Fonts scale with the row height: 30 pixels gives an 18-pixel bold title and 15-pixel items.
    // Separators keep no font.
    itemHeight = juce::jmax (1, height);
    panel.title.setFont (juce::Font ((float) itemHeight * 0.6f, juce::Font::bold));

    for (auto& item : items)
        if (auto* label = dynamic_cast<MenuLabel*> (item.get()))
            label->setFont (juce::Font ((float) itemHeight * 0.5f));

    // Lays the rows out again at the new height straight away.
    panel.resized();
}

void ZelSlideMenu::setItemSpacing (int spacing)
{
    itemSpacing = juce::jmax (0, spacing);
    panel.resized();
}

void ZelSlideMenu::setAnimationTime (int milliseconds)
{
    animationTime = juce::jmax (0, milliseconds);
}

void ZelSlideMenu::setMenuSize (int width, int height)
{
    menuWidth = width;
    menuHeight = height;
    // The panel stays open or closed as it was, at the new size.
    panel.setBounds (isMenuShowing() ? getOpenBounds() : getClosedBounds());
}

void ZelSlideMenu::addItem (const juce::String& text, int itemId, const juce::String& shortcut)
{
    std::unique_ptr<juce::Component> item;

    // A separator takes no ID or shortcut, so it can never trigger anything.
    if (text == "-")
        item = std::make_unique<MenuSeparator>();
    else
        item = std::make_unique<MenuLabel> (*this, text, itemId, shortcut);

    item->setColour (juce::Label::textColourId, menuColour.contrasting());
    panel.addAndMakeVisible (*item);
    items.push_back (std::move (item));
    // Applying the height again gives the new label its font and lays out the panel with the extra
    // row.
    setItemHeight (itemHeight);
}

void ZelSlideMenu::showMenu()
{
    // The host comes to the front without taking focus and starts catching clicks, so the cover
    // can close the menu.
    toFront (false);
    setInterceptsMouseClicks (true, true);
    cover.setBounds (getLocalBounds());
    WidgetAnimations::fadeIn (cover, animationTime);

    // Every opening starts from the closed bounds, so the slide always begins off to the left.
    panel.setBounds (getClosedBounds());
    panel.setVisible (true);
    panel.toFront (false);
    WidgetAnimations::slideTo (panel, getOpenBounds(), animationTime);

    // Focus is taken only once the menu is on screen, so that Escape reaches keyPressed.
    if (isShowing())
        grabKeyboardFocus();
}

void ZelSlideMenu::hideMenu()
{
    // Repeated closes, such as a click on the cover followed by Escape, do not start the
    // animations again.
    if (! isMenuShowing())
        return;

    // Clicks pass through to the controls below as soon as closing begins, not when the animation
    // ends.
    setInterceptsMouseClicks (false, true);
    WidgetAnimations::fadeOut (cover, animationTime);
    WidgetAnimations::slideTo (panel, getClosedBounds(), animationTime);
}

void ZelSlideMenu::triggerItem (int itemId)
{
    // Closes the menu before raising the callback. With no callback set, a trigger only closes the
    // menu.
    hideMenu();

    if (onItemClicked != nullptr)
        onItemClicked (itemId);
}

bool ZelSlideMenu::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Escape is used only while the menu is open. Otherwise it falls through to the shortcut
    // search below.
    if (key == juce::KeyPress::escapeKey && isMenuShowing())
    {
        hideMenu();
        return true;
    }

    // The first item whose shortcut matches wins. Separators, and shortcuts that did not parse
    // into a valid key, are skipped.
    for (auto& item : items)
    {
        if (auto* label = dynamic_cast<MenuLabel*> (item.get()))
        {
            if (label->getShortcut().isValid() && label->getShortcut() == key)
            {
                triggerItem (label->getItemId());
                return true;
            }
        }
    }

    // Returning false leaves unmatched keys to the other key listeners.
    return false;
}

void ZelSlideMenu::resized()
{
    // Only the cover follows the host's size. The panel keeps the size set by the constructor or
    // setMenuSize.
    cover.setBounds (getLocalBounds());
}

void ZelSlideMenu::parentHierarchyChanged()
{
    // Keys typed anywhere in the enclosing panel reach the shortcuts.
    auto* parent = getParentComponent();

    // When the parent is unchanged nothing is done, so the listener is never added twice to the
    // same component.
    if (parent == keySource.getComponent())
        return;

    // The listener moves from the old parent to the new one. With no parent, the menu hears only
    // its own keys.
    if (keySource != nullptr)
        keySource->removeKeyListener (this);

    keySource = parent;

    if (parent != nullptr)
        parent->addKeyListener (this);
}
