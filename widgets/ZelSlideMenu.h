#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** A menu that slides in from the left edge over a dimmed cover, the skin's "SlideMenu".

    While closed it draws nothing and lets every click through to the controls below. Item
    shortcuts work whether the menu is open or not: the menu listens to the keys of the
    component it lies in. A click on the cover, or Escape, closes it. Message thread only.
*/
class ZelSlideMenu : public juce::Component,
                     public juce::KeyListener
{
public:
    /** The cover that dims everything outside the menu; a click on it closes the menu. */
    class BackgroundCover : public juce::Component
    {
    public:
        explicit BackgroundCover (ZelSlideMenu& ownerToUse);
        void paint (juce::Graphics& g) override;
        void mouseUp (const juce::MouseEvent& e) override;

    private:
        ZelSlideMenu& owner;
    };

    /** One clickable item. */
    class MenuLabel : public juce::Label
    {
    public:
        MenuLabel (ZelSlideMenu& ownerToUse, const juce::String& text, int itemIdToUse, const juce::String& shortcut);

        int getItemId() const noexcept                { return itemId; }
        const juce::KeyPress& getShortcut() const noexcept { return shortcutKey; }
        void mouseUp (const juce::MouseEvent& e) override;

    private:
        ZelSlideMenu& owner;
        int itemId = 0;
        juce::KeyPress shortcutKey;
    };

    /** A thin line between groups of items. */
    class MenuSeparator : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override;
    };

    /** The sliding panel: the title above the items. */
    class MenuPanel : public juce::Component
    {
    public:
        explicit MenuPanel (ZelSlideMenu& ownerToUse);
        void paint (juce::Graphics& g) override;
        void resized() override;

        juce::Label title;

    private:
        ZelSlideMenu& owner;
    };

    ZelSlideMenu (int width, int height, const juce::String& title);
    ~ZelSlideMenu() override;

    /** Raised with the item ID when an item is clicked or its shortcut pressed. */
    std::function<void (int)> onItemClicked;

    void setMenuColour (juce::Colour newColour);
    void setItemHeight (int height);
    void setItemSpacing (int spacing);
    void setAnimationTime (int milliseconds);
    void setMenuSize (int width, int height);

    /** Adds an item below the others; the text "-" adds a separator instead. */
    void addItem (const juce::String& text, int itemId, const juce::String& shortcut);

    void showMenu();
    void hideMenu();
    bool isMenuShowing() const noexcept               { return cover.isVisible(); }

    /** Raises the item's callable and closes the menu. */
    void triggerItem (int itemId);

    MenuPanel& getPanel() noexcept                    { return panel; }
    BackgroundCover& getCover() noexcept              { return cover; }

    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void resized() override;
    void parentHierarchyChanged() override;

private:
    juce::Rectangle<int> getOpenBounds() const        { return { 0, 0, menuWidth, menuHeight }; }
    juce::Rectangle<int> getClosedBounds() const      { return getOpenBounds().withX (-menuWidth); }

    BackgroundCover cover;
    MenuPanel panel;
    std::vector<std::unique_ptr<juce::Component>> items;
    juce::Component::SafePointer<juce::Component> keySource;
    juce::Colour menuColour { 0xFF202020 };
    int itemHeight = 30;
    int itemSpacing = 0;
    int animationTime = 250;
    int menuWidth = 0, menuHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelSlideMenu)
};
