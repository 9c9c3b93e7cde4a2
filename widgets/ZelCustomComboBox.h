#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The skin's drop-down selector: a flat face showing the selected item's text, and a list
    that slides open from the face inside the face's parent, scrolls by dragging, marks the
    selected item with a dot and closes by animation.

    In menu mode the face draws nothing and picking an item always raises onChange, so an
    invisible box over an icon works as a command menu. Message thread only.
*/
class ZelCustomComboBox : public juce::Component,
                          public juce::FocusChangeListener
{
public:
    /** One item of the list; "-" makes a separator that cannot be picked. */
    class ClickableLabel : public juce::Label
    {
    public:
        ClickableLabel (const juce::String& text, int id);

        void mouseUp (const juce::MouseEvent& event) override;
        void paint (juce::Graphics& g) override;

        int itemId = 0;
        bool isSelected = false;
        bool isSeparator = false;
        std::function<void (int)> onClick;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
    };

    /** The tall component holding the items; paints the list background and the selection dot. */
    class ListContainerComponent : public juce::Component
    {
    public:
        ListContainerComponent() = default;

        void paint (juce::Graphics& g) override;

        /** Top of the selection dot; below 1 means no dot. */
        int markerY = 0;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListContainerComponent)
    };

    /** The visible window onto the list; paints the outline and the scroll arrows over it. */
    class ViewportWithOverlay : public juce::Viewport
    {
    public:
        ViewportWithOverlay() = default;

        void paintOverChildren (juce::Graphics& g) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewportWithOverlay)
    };

    ZelCustomComboBox (int animationTimeMs, bool shouldDrawArrow, bool isMenuMode);
    ~ZelCustomComboBox() override;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override;
    void globalFocusChanged (juce::Component* focusedComponent) override;

    /** Appends an item; colour is ARGB, 0 takes the box's text colour. */
    void addItem (const juce::String& itemText, int itemId, juce::uint32 colour);

    /** Marks the item with this ID and shows its text, raising nothing; an unknown ID keeps the text. */
    void setSelectedId (int itemId);
    int getSelectedId() const noexcept { return selectedId; }

    /** Shows a text of its own (such as a placeholder) without touching the selection. */
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    /** Closes the list and deletes every item; the selection and the face text stay. */
    void clear();

    void setItemHeight (int height);
    void setItemWidth (int width);
    void setForceOpenBelow (bool shouldForceOpenBelow);
    void setFont (const juce::Font& newFont);

    /** Slides the list open inside the face's parent: downwards when there is room or when
        forced, else upwards; the box listens to the parent's clicks once it is open. */
    void showPopup();

    /** Slides the list shut towards the face and stops listening to the parent afterwards;
        nothing happens while the box is not on screen. */
    void hidePopup();

    /** True once the opening animation has ended and until the closing one ends. */
    bool isPopupOpen() const noexcept { return isOpen; }

    std::function<void()> onChange;

private:
    void itemClicked (int itemId);
    void animateList (juce::Rectangle<int> finalBounds);
    bool isPartOfList (const juce::Component* component) const;
    int firstSelectedPosition() const;

    bool isOpen = false;
    bool openedAbove = false;
    bool forceOpenBelow = false;
    ListContainerComponent listContainer;
    ViewportWithOverlay listViewport;
    int selectedId = 0;
    juce::OwnedArray<ClickableLabel> items;
    juce::Font font;
    int animationTime = 150;
    bool drawArrow = true;
    bool menuMode = false;
    int itemHeight = 0;
    int itemWidth = 0;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelCustomComboBox)
};
