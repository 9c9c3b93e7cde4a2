/*
 * Drives ZelCustomComboBox inside a real desktop window, so that its pop-up list can be opened,
 * scrolled, clicked and closed through the framework's mouse dispatch. The box adds this list to
 * its own parent. Each test builds a box through the fixture and opens the list with showPopup or
 * a click. It then waits in settle for the list animation and the box's delayed state change
 * before reading bounds, pixels or state. list finds the open list among the window's children and
 * item reaches its rows, so positions are checked in window coordinates. One test runs headless
 * and checks only how the face paints.
 */
#include "widgets/ZelCustomComboBox.h"

#include "WidgetTestSupport.h"

using namespace WidgetTestSupport;

namespace
{
    // Kept short so that settle, which waits twice this on each side of the animator check,
    // finishes quickly.
    constexpr int animationMs = 20;

    const juce::Colour listBackground { 0xFF000000 };
    const juce::Colour listText { 0xFFFFFFFF };

    /** A 1024 x 384 window (the editor's panel size) holding a 240 x 32 box at x 100 and
        another control that a click may land on. */
    struct ComboFixture : public ::testing::Test
    {
        ComboFixture()
        {
            // The other control spans x 600 to 700 and y 300 to 350, outside every list position
            // used below. It counts the releases that reach it, so a test can tell whether a click
            // that closes the list still lands on it.
            other.setBounds (600, 300, 100, 50);
            other.addMouseListener (&otherClicks, false);
            host.addAndMakeVisible (other);
        }

        ~ComboFixture() override
        {
            other.removeMouseListener (&otherClicks);
        }

        ZelCustomComboBox& makeBox (int y, int itemCount, bool menuMode = false)
        {
            // Replaces any earlier box, so a loop can call this once per case; deleting the old
            // component also takes it out of the window. White text over a black background with a
            // transparent outline means pixel tests see only list colours.
            box = std::make_unique<ZelCustomComboBox> (animationMs, true, menuMode);
            box->setColour (juce::ComboBox::backgroundColourId, listBackground);
            box->setColour (juce::ComboBox::textColourId, listText);
            box->setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
            box->setBounds (100, y, 240, 32);
            // Items are 30 high against a 32-high face, so the list heights below are multiples of
            // 30.
            box->setItemHeight (30);
            host.addAndMakeVisible (*box);

            // Items are numbered from 1, each with ID i and text "Item i". A count of 0 leaves the
            // box empty for tests that add their own items.
            for (int i = 1; i <= itemCount; ++i)
                box->addItem ("Item " + juce::String (i), i, 0);

            // Counts change notifications; each test expects a known count.
            box->onChange = [this] { ++changes; };
            return *box;
        }

        /** The list as it stands once its animation is over. */
        ZelCustomComboBox::ViewportWithOverlay* openList()
        {
            box->showPopup();
            settle();
            return list();
        }

        /** Waits for the end of the list's animation and of the box's delayed state change. */
        void settle()
        {
            // The first wait lets the animation start. Waiting for the animator to stop and then
            // once more covers the state change that follows it.
            runMessageLoop (animationMs * 2);
            EXPECT_TRUE (runMessageLoopUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
            runMessageLoop (animationMs * 2);
        }

        ZelCustomComboBox::ViewportWithOverlay* list()
        {
            // The list is a child of the window, the box's parent, not of the box; nullptr means
            // no list is open.
            for (auto* child : host.getChildren())
                if (auto* viewport = dynamic_cast<ZelCustomComboBox::ViewportWithOverlay*> (child))
                    return viewport;

            return nullptr;
        }

        ZelCustomComboBox::ClickableLabel* item (int position)
        {
            // Items are the viewed component's children in list order, so position 0 is the first
            // item, not ID 0.
            return dynamic_cast<ZelCustomComboBox::ClickableLabel*> (list()->getViewedComponent()->getChildComponent (position));
        }

        /** The centre of the item at the position, in window coordinates. */
        juce::Point<float> itemCentre (int position)
        {
            // Maps the item's bounds from the viewed component, through the scrolled viewport,
            // into host coordinates, so the result can be passed to host.click.
            return host.getLocalArea (item (position), item (position)->getLocalBounds()).getCentre().toFloat();
        }

        struct ClickCounter : public juce::MouseListener
        {
            void mouseUp (const juce::MouseEvent&) override { ++releases; }
            int releases = 0;
        };

        DesktopHost host { 1024, 384 };
        juce::Component other;
        ClickCounter otherClicks;
        std::unique_ptr<ZelCustomComboBox> box;
        int changes = 0;
    };

    bool isArrowPixel (juce::Colour pixel)
    {
        // Text colour at alpha 0x80 over the black list.
        return nearlyEqual (pixel, juce::Colour (0xFF808080), 2);
    }
}

TEST_F (ComboFixture, ListOpensWhereThereIsRoom)
{
    struct Case { const char* name; int y, count; bool forceBelow; int itemWidth; juce::Rectangle<int> expected; };
    // Traced with the 384-high window and 30-pixel items. A box at y 50 opens at 50 + 30 = 80, and
    // 10 items need 300. Twelve items need 360, so the list stops at 384 and is 304 high. At y 330
    // the list ends at the face's top, 330 - 300 = 30. At y 300 twelve items would start at -60,
    // so the top is 0 and 300 remain. Forced below from y 330 leaves 384 - 360 = 24.
    const Case cases[] = {
        { "down from one item below the face's top", 50, 10, false, 0, { 100, 80, 240, 300 } },
        { "down, cut at the parent's bottom", 50, 12, false, 0, { 100, 80, 240, 304 } },
        { "up when the space above is larger", 330, 10, false, 0, { 100, 30, 240, 300 } },
        { "up, top clamped at 0", 300, 12, false, 0, { 100, 0, 240, 300 } },
        { "forced below", 330, 10, true, 0, { 100, 360, 240, 24 } },
        { "item width wider than the face", 50, 10, false, 300, { 100, 80, 300, 300 } },
    };

    for (const auto& c : cases)
    {
        makeBox (c.y, c.count);
        box->setForceOpenBelow (c.forceBelow);
        box->setItemWidth (c.itemWidth);

        auto* viewport = openList();
        ASSERT_NE (viewport, nullptr) << c.name;
        EXPECT_EQ (viewport->getBounds(), c.expected) << c.name;
        EXPECT_TRUE (box->isPopupOpen()) << c.name;
        // As the last child, the list paints over every sibling and receives mouse events first
        // where they overlap.
        EXPECT_EQ (host.getIndexOfChildComponent (viewport), host.getNumChildComponents() - 1) << "on top: " << c.name;

        box->hidePopup();
        settle();
        EXPECT_EQ (list(), nullptr) << "closed: " << c.name;
        EXPECT_FALSE (box->isPopupOpen()) << c.name;
    }
}

TEST_F (ComboFixture, ScrollArrowsShowWhereMoreItemsAre)
{
    struct Case { int count, selectedId; bool arrowBelow, arrowAbove; };
    // Ten items need 300 pixels and fit in 304; twelve are cut at the bottom. Selecting ID 2
    // scrolls the view down one item, so one item is hidden above as well.
    const Case cases[] = {
        { 10, 0, false, false },   // everything fits
        { 12, 0, true, false },    // cut at the bottom
        { 12, 2, true, true },     // scrolled to item 2, more on both sides
    };

    for (const auto& c : cases)
    {
        makeBox (50, c.count);
        box->setSelectedId (c.selectedId);

        auto* viewport = openList();
        const auto image = paintToImage (*viewport);
        // Arrows are sampled 10 pixels from the right edge, 20 pixels in from the bottom and from
        // the top.
        const auto x = viewport->getWidth() - 10;
        const auto height = viewport->getHeight();

        EXPECT_EQ (isArrowPixel (image.getPixelAt (x, height - 20)), c.arrowBelow) << c.count << " items, id " << c.selectedId;
        EXPECT_EQ (isArrowPixel (image.getPixelAt (x, 20)), c.arrowAbove) << c.count << " items, id " << c.selectedId;
        box->hidePopup();
        settle();
    }
}

TEST_F (ComboFixture, OpenListStartsAtTheSelectedItemAndMarksIt)
{
    struct Case { int selectedId; juce::String expectedText; int viewY; bool dotAtTop; };
    // Selecting ID 2 scrolls the view one 30-pixel item down. An unknown ID 99 is still reported
    // by getSelectedId, but the text stays that of the earlier ID 5.
    const Case cases[] = {
        { 2, "Item 2", 30, true },
        { 99, "Item 5", 0, false },   // no such item: text kept, nothing marked, list at its top
    };

    for (const auto& c : cases)
    {
        makeBox (50, 12);
        box->setSelectedId (5);
        box->setSelectedId (c.selectedId);

        EXPECT_EQ (box->getSelectedId(), c.selectedId);
        EXPECT_EQ (box->getText(), c.expectedText);

        auto* viewport = openList();
        EXPECT_EQ (viewport->getViewPositionY(), c.viewY) << c.selectedId;

        // isSelected must hold only on the item whose itemId matches, so ID 99 marks no item.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ (item (i)->isSelected, item (i)->itemId == c.selectedId);

        // The dot sits left of the item, which starts at x = 20.
        const auto image = paintToImage (*viewport);
        // (11, 15) is beside the first visible row, which is ID 2 after the scroll; (11, 45) is
        // beside the row below it.
        EXPECT_EQ (image.getPixelAt (11, 15) == listText, c.dotAtTop) << c.selectedId;
        EXPECT_NE (image.getPixelAt (11, 45), listText) << "one dot only";

        box->hidePopup();
        settle();
    }
}

TEST_F (ComboFixture, ReleasingOnAnItemPicksItAndCloses)
{
    makeBox (50, 10);
    // A click on the face opens the list, as showPopup does.
    host.click (box->getBounds().getCentre().toFloat());
    settle();
    ASSERT_TRUE (box->isPopupOpen());

    // Position 2 holds ID 3, hence the expected selection and text.
    host.click (itemCentre (2));
    settle();

    EXPECT_EQ (box->getSelectedId(), 3);
    EXPECT_EQ (box->getText(), "Item 3");
    EXPECT_EQ (changes, 1);
    EXPECT_FALSE (box->isPopupOpen());
    EXPECT_EQ (list(), nullptr);
}

TEST_F (ComboFixture, DraggingTheListScrollsItAndPicksNothing)
{
    makeBox (50, 12);
    box->setSelectedId (1);
    openList();

    // The pointer moves up 50 pixels in steps of 5 from the centre of the fourth item, so the view
    // scrolls down. The release then lands over an item, which must not be picked.
    const auto start = itemCentre (3);
    host.press (start);

    for (float dy = 5.0f; dy <= 50.0f; dy += 5.0f)
        host.dragTo (start - juce::Point<float> (0.0f, dy));

    host.release (start - juce::Point<float> (0.0f, 50.0f));
    settle();

    EXPECT_GT (list()->getViewPositionY(), 0);
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (box->getSelectedId(), 1);
    EXPECT_TRUE (box->isPopupOpen());
}

TEST_F (ComboFixture, ReleaseElsewhereClosesTheOpenList)
{
    struct Case { const char* name; bool onFace; int otherReleases; };
    const Case cases[] = {
        { "another control, which still gets its click", false, 1 },
        { "the face", true, 0 },
    };

    for (const auto& c : cases)
    {
        makeBox (50, 10);
        otherClicks.releases = 0;
        openList();

        // A click on the other control closes the list and still reaches that control. A click on
        // the face closes the list without opening it again.
        host.click (c.onFace ? box->getBounds().getCentre().toFloat() : other.getBounds().getCentre().toFloat());
        settle();

        EXPECT_FALSE (box->isPopupOpen()) << c.name;
        EXPECT_EQ (list(), nullptr) << c.name;
        EXPECT_EQ (otherClicks.releases, c.otherReleases) << c.name;
        EXPECT_EQ (changes, 0) << c.name;
    }
}

TEST_F (ComboFixture, FocusMovingAwayClosesTheList)
{
    makeBox (50, 10);
    auto* viewport = openList();

    // globalFocusChanged is called directly with the component said to have focus, instead of
    // moving real keyboard focus.
    box->globalFocusChanged (viewport);
    settle();
    EXPECT_TRUE (box->isPopupOpen()) << "focus inside the list keeps it open";

    box->globalFocusChanged (&other);
    settle();
    EXPECT_FALSE (box->isPopupOpen());
}

TEST_F (ComboFixture, MenuModeIsAnInvisibleCommandMenu)
{
    // Menu mode starts empty here. A "-" item with ID 0 is a separator, so position 1 is the
    // separator and position 0 is Store.
    makeBox (50, 0, true);
    box->addItem ("Store", 1, 0);
    box->addItem ("-", 0, 0);
    box->addItem ("Delete", 2, 0);

    const auto face = paintToImage (*box);
    for (int y = 0; y < face.getHeight(); ++y)
        for (int x = 0; x < face.getWidth(); ++x)
            ASSERT_EQ (face.getPixelAt (x, y).getAlpha(), 0) << "the face draws nothing";

    for (int pick = 1; pick <= 2; ++pick)
    {
        // The same item is picked twice, and menu mode raises onChange even when that ID is
        // already selected.
        host.click (box->getBounds().getCentre().toFloat());
        settle();
        ASSERT_TRUE (box->isPopupOpen());

        host.click (itemCentre (1));
        settle();
        EXPECT_TRUE (box->isPopupOpen()) << "a separator cannot be picked";

        host.click (itemCentre (0));
        settle();
        EXPECT_EQ (changes, pick) << "picking the same item again still raises onChange";
        EXPECT_FALSE (box->isPopupOpen());
    }
}

TEST_F (ComboFixture, ItemsTakeTheirOwnColourOrTheBoxTextColour)
{
    // An item colour of 0 leaves the item with the box's text colour.
    makeBox (50, 0);
    box->addItem ("Favourite", 1, 0xFFFDFB30);
    box->addItem ("Plain", 2, 0);
    openList();

    EXPECT_EQ (item (0)->findColour (juce::Label::textColourId), juce::Colour (0xFFFDFB30));
    EXPECT_EQ (item (1)->findColour (juce::Label::textColourId), listText);
}

TEST_F (ComboFixture, SeparatorIsADimmedLine)
{
    makeBox (50, 0);
    box->addItem ("Store", 1, 0);
    box->addItem ("-", 0, 0);

    // The separator is the second item, 30 high; its line runs through its middle.
    const auto image = paintToImage (*openList());
    // The line is the colour WidgetColours::dimmed gives for the white list text. y 40 lies inside
    // the separator but off the line, so it shows the background.
    EXPECT_EQ (image.getPixelAt (100, 45), juce::Colour (0xFFB6B6B6));
    EXPECT_EQ (image.getPixelAt (100, 40), listBackground);
}

TEST_F (ComboFixture, ItemHeightOfZeroKeepsThePreviousHeight)
{
    makeBox (50, 10);
    box->setItemHeight (0);
    // The 0 is ignored and the 30 set in makeBox stays: 10 x 30 = 300.
    EXPECT_EQ (openList()->getHeight(), 300) << "30-pixel items, not the face's 32";
}

TEST_F (ComboFixture, ClearClosesAndEmptiesButKeepsTheFace)
{
    makeBox (50, 10);
    box->setSelectedId (4);
    openList();

    // clear empties and closes the list but keeps the face text and ID, so opening it again shows
    // a list with no items.
    box->clear();
    settle();
    EXPECT_FALSE (box->isPopupOpen());
    EXPECT_EQ (box->getText(), "Item 4");
    EXPECT_EQ (box->getSelectedId(), 4);

    EXPECT_EQ (openList()->getViewedComponent()->getNumChildComponents(), 0);
}

TEST (ZelCustomComboBox, FaceShowsTextOutlineAndOptionalArrow)
{
    for (const auto drawArrow : { true, false })
    {
        // 150 is the animation time; only the arrow flag varies.
        ZelCustomComboBox box (150, drawArrow, false);
        box.setSize (240, 32);
        box.setColour (juce::Label::backgroundColourId, juce::Colour (0xFF202020));
        box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xFFFF0000));
        box.setColour (juce::ComboBox::textColourId, juce::Colours::white);
        box.setText ("Empty Program");

        const auto image = paintToImage (box);
        // The outline shows at x 0, and (235, 5) lies inside the face right of the chevron. The
        // chevron's lowest point is (220, 19) for 240 x 32, and the sample one row above lies on
        // its stroke.
        EXPECT_EQ (image.getPixelAt (0, 16), juce::Colour (0xFFFF0000)) << "outline";
        EXPECT_EQ (image.getPixelAt (235, 5), juce::Colour (0xFF202020)) << "face";

        // The chevron's lowest point is (w - 20, h / 2 + 3).
        EXPECT_EQ (image.getPixelAt (220, 18).getBrightness() > 0.8f, drawArrow);

        auto textPixels = 0;
        // Text pixels are counted in the left half within a two-pixel margin, by a brightness
        // above 0.8 against the dark face.
        for (int x = 2; x < 120; ++x)
            for (int y = 2; y < 30; ++y)
                textPixels += image.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;

        EXPECT_GT (textPixels, 20) << "the text is drawn at the left";
    }
}

TEST_F (ComboFixture, ABoxDeletedWhileOpenLeavesNoListenerInItsParent)
{
    makeBox (50, 10);
    openList();
    ASSERT_TRUE (box->isPopupOpen());

    // Deleting the open box must also take its list out of the window.
    box.reset();
    EXPECT_EQ (list(), nullptr);

    // A deleted listener would be called here (AddressSanitizer reports it as a use after free).
    host.click (other.getBounds().getCentre().toFloat());
    EXPECT_EQ (otherClicks.releases, 1);
}
