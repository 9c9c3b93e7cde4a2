/*
 * Checks a horizontally paged image selector over a four-frame film strip whose pages are 100 ×
 * 50. The fixture sizes it to one page and records every page passed to onPageChange. Tests move
 * the view with setViewPosition or setPage, run the message loop until the timed pause and slide
 * finish, then compare the view position, getPage and the recorded reports. frameOf turns a
 * painted pixel back into the frame that is showing.
 */
#include "widgets/ZelImageSlideSelector.h"

#include "ImageWidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace ImageWidgetTestSupport;

namespace
{
    constexpr int pageWidth = 100;
    constexpr int pageHeight = 50;
    constexpr int numPages = 4;

    /** Long enough for the 200 ms pause and the 200 ms slide, with room for a slow machine. */
    void waitForTheSelectorToSettle()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
    }

    struct SelectorFixture : public ::testing::Test
    {
        SelectorFixture()
        {
            selector.setSize (pageWidth, pageHeight);
            selector.onPageChange = [this] (int page) { reportedPages.push_back (page); };
        }

        ZelImageSlideSelector selector { makeFilmStrip (numPages, pageWidth, pageHeight), numPages };
        std::vector<int> reportedPages;
    };
}

TEST_F (SelectorFixture, LaysThePagesOutSideBySide)
{
    EXPECT_EQ (selector.getViewedComponent()->getWidth(), pageWidth * numPages);
    EXPECT_EQ (frameOf (paintToImage (selector).getPixelAt (50, 25)), 0);

    selector.setViewPosition (2 * pageWidth, 0);
    EXPECT_EQ (frameOf (paintToImage (selector).getPixelAt (50, 25)), 2);
}

TEST_F (SelectorFixture, AScrollSettlesOnTheNearestPageAndReportsIt)
{
    // Cases run in order, each from where the last one settled: 130 is 30 past page 1 and settles
    // at 100, 260 is nearer 300 than 200, 240 is nearer 200, and 20 returns to page 0.
    const struct { int scrolledTo; int page; } cases[] = { { 130, 1 }, { 260, 3 }, { 240, 2 }, { 20, 0 } };

    for (const auto& c : cases)
    {
        reportedPages.clear();
        const auto previousPage = selector.getPage();
        selector.setViewPosition (c.scrolledTo, 0);
        waitForTheSelectorToSettle();

        EXPECT_EQ (selector.getViewPositionX(), c.page * pageWidth) << "scrolled to " << c.scrolledTo;
        EXPECT_EQ (selector.getPage(), c.page);

        if (c.page != previousPage)
            EXPECT_EQ (reportedPages, std::vector<int> { c.page }) << "scrolled to " << c.scrolledTo;
        else
            EXPECT_TRUE (reportedPages.empty()) << "scrolled to " << c.scrolledTo;
    }
}

TEST_F (SelectorFixture, SetPageSlidesThereWithoutReporting)
{
    selector.setPage (3);
    waitForTheSelectorToSettle();

    EXPECT_EQ (selector.getViewPositionX(), 3 * pageWidth);
    EXPECT_EQ (selector.getPage(), 3);
    EXPECT_TRUE (reportedPages.empty());
}

TEST_F (SelectorFixture, ArrowsPointToTheSidesWithFurtherPages)
{
    selector.setShowArrows (true);
    selector.setArrowColour (juce::Colours::white);

    const struct { int page; bool right, left; } cases[] = { { 0, true, false }, { 1, true, true }, { 3, false, true } };

    for (const auto& c : cases)
    {
        selector.setViewPosition (c.page * pageWidth, 0);
        const auto image = paintToImage (selector);

        // Pixels 5 in from each edge at mid height are where the white arrows fall, so page 0
        // shows only the right one and page 3, the last page, only the left.
        EXPECT_EQ (image.getPixelAt (pageWidth - 5, pageHeight / 2) == juce::Colours::white, c.right) << "page " << c.page;
        EXPECT_EQ (image.getPixelAt (5, pageHeight / 2) == juce::Colours::white, c.left) << "page " << c.page;
    }
}
