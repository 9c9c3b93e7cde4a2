/*
 * Checks a slide-in menu laid over a 400 × 300 panel. Closed, it must be transparent and let
 * clicks reach the panel. Shown, its 200-wide item panel sits at the left, with a cover over the
 * rest. The fixture adds three items, one of them a "-" entry with id 0, and sets the animation
 * time to 0 so a short dispatch loop finishes the opening. It also records the ids passed to
 * onItemClicked. Items are found by their text among the MenuLabel children of the menu's panel.
 */
#include "widgets/ZelSlideMenu.h"

#include "ImageWidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace ImageWidgetTestSupport;

namespace
{
    struct SlideMenuFixture : public ::testing::Test
    {
        SlideMenuFixture()
        {
            panel.setSize (400, 300);
            panel.setVisible (true);
            panel.addAndMakeVisible (menu);
            menu.setBounds (panel.getLocalBounds());
            menu.setItemHeight (30);
            menu.setItemSpacing (4);
            menu.setMenuSize (200, 300);
            menu.setAnimationTime (0);
            menu.addItem ("Store", 1, "ctrl + S");
            menu.addItem ("-", 0, {});
            menu.addItem ("Delete", 2, {});
            menu.onItemClicked = [this] (int itemId) { clickedItems.push_back (itemId); };
        }

        juce::Label* findItem (const juce::String& text)
        {
            for (auto* child : menu.getPanel().getChildren())
                if (auto* label = dynamic_cast<ZelSlideMenu::MenuLabel*> (child); label != nullptr && label->getText() == text)
                    return label;

            return nullptr;
        }

        void settle()
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        }

        juce::Component panel;
        ZelSlideMenu menu { 400, 300, "Menu" };
        std::vector<int> clickedItems;
    };
}

TEST_F (SlideMenuFixture, ClosedItLetsClicksThroughAndDrawsNothing)
{
    EXPECT_FALSE (menu.isMenuShowing());
    // While the menu is hidden, hit-testing at (50, 50) must return the panel itself, not the
    // menu.
    EXPECT_EQ (panel.getComponentAt (50, 50), &panel);
    EXPECT_TRUE (paintToImage (menu).getPixelAt (50, 50).isTransparent());
}

TEST_F (SlideMenuFixture, OpensWithThePanelOverTheCover)
{
    menu.showMenu();
    settle();

    EXPECT_TRUE (menu.isMenuShowing());
    EXPECT_EQ (menu.getPanel().getBounds(), juce::Rectangle<int> (0, 0, 200, 300));
    EXPECT_EQ (panel.getComponentAt (300, 50), &menu.getCover());
    EXPECT_EQ (menu.getPanel().title.getText(), "Menu");
}

TEST_F (SlideMenuFixture, ItemsSitBelowTheTitleAtTheirHeightAndSpacing)
{
    auto* deleteItem = findItem ("Delete");
    ASSERT_NE (deleteItem, nullptr);

    // Each row takes the 30-pixel item height plus 4 spacing: Store starts at 34 below the title,
    // the separator at 68 and Delete at 102.
    EXPECT_EQ (findItem ("Store")->getBounds(), juce::Rectangle<int> (0, 34, 200, 30));
    EXPECT_EQ (deleteItem->getBounds(), juce::Rectangle<int> (0, 102, 200, 30));
}

TEST_F (SlideMenuFixture, AClickOnAnItemReportsItsIdAndCloses)
{
    menu.showMenu();
    settle();

    click (*findItem ("Delete"), { 5.0f, 5.0f });

    EXPECT_EQ (clickedItems, std::vector<int> { 2 });
    EXPECT_FALSE (menu.isMenuShowing());
}

TEST_F (SlideMenuFixture, AClickOnTheCoverClosesWithoutReporting)
{
    menu.showMenu();
    settle();

    click (menu.getCover(), { 300.0f, 50.0f });

    EXPECT_TRUE (clickedItems.empty());
    EXPECT_FALSE (menu.isMenuShowing());
}

TEST_F (SlideMenuFixture, ShortcutsTriggerTheirItemsWhetherOpenOrClosed)
{
    juce::Component someControl;
    panel.addAndMakeVisible (someControl);

    // Ctrl+S matches Store's "ctrl + S" shortcut whether the menu is open or closed, and when it
    // is handled it closes an open menu. A plain S and an unassigned Ctrl+D go unhandled and leave
    // an open menu showing.
    const struct { bool open; juce::KeyPress key; bool handled; std::vector<int> items; } cases[] = {
        { false, juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 's'), true, { 1 } },
        { true, juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 's'), true, { 1 } },
        { false, juce::KeyPress ('s', {}, 's'), false, {} },
        { true, juce::KeyPress ('d', juce::ModifierKeys::ctrlModifier, 'd'), false, {} },
    };

    for (const auto& c : cases)
    {
        clickedItems.clear();

        if (c.open)
        {
            menu.showMenu();
            settle();
        }

        // The key arrives as if it came from another component on the panel.
        EXPECT_EQ (menu.keyPressed (c.key, &someControl), c.handled) << c.key.getTextDescription();
        EXPECT_EQ (clickedItems, c.items) << c.key.getTextDescription();
        EXPECT_EQ (menu.isMenuShowing(), c.open && ! c.handled) << c.key.getTextDescription();
        // Hiding the menu after each case makes the next case start closed.
        menu.hideMenu();
    }
}

TEST_F (SlideMenuFixture, EscapeClosesAnOpenMenu)
{
    menu.showMenu();
    settle();

    EXPECT_TRUE (menu.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &menu));
    EXPECT_FALSE (menu.isMenuShowing());
    EXPECT_TRUE (clickedItems.empty());
}
