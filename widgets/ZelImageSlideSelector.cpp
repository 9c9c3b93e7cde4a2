/*
 * A viewport that shows the frames of a film strip side by side, one page per viewport width, and
 * lets the user swipe between them. Each scroll restarts a short timer; once the finger has
 * lifted, the timer snaps the view to the nearest page and reports a new page through
 * onPageChange. setPage slides without reporting, and optional arrows show which directions have
 * more pages.
 */
#include "widgets/ZelImageSlideSelector.h"

#include "widgets/WidgetAnimations.h"

namespace
{
    constexpr int settleDelayMs = 200;
    constexpr int settleAnimationMs = 200;
    constexpr float arrowHeadWidthRatio = 0.25f;
    constexpr float arrowLength = 10.0f;
    constexpr float arrowInset = 2.0f;
}

ZelImageSlideSelector::Pages::Pages (const FilmStrip& stripToShow)
    : strip (stripToShow)
{
}

void ZelImageSlideSelector::Pages::paint (juce::Graphics& g)
{
    // Each frame fills an equal slot; jmax keeps the division valid for a strip with no frames.
    const auto pageWidth = getWidth() / juce::jmax (1, strip.getNumFrames());

    for (int page = 0; page < strip.getNumFrames(); ++page)
        strip.drawFrameStretched (g, page, { page * pageWidth, 0, pageWidth, getHeight() });
}

ZelImageSlideSelector::ZelImageSlideSelector (const juce::Image& filmStrip, int frames)
    : strip (filmStrip, frames),
      pages (strip)
{
    setScrollBarsShown (false, false, false, true);
    setScrollOnDragMode (ScrollOnDragMode::all);
    setViewedComponent (&pages, false);
}

ZelImageSlideSelector::~ZelImageSlideSelector()
{
    setViewedComponent (nullptr, false);
}

void ZelImageSlideSelector::resized()
{
    // The content is one viewport width per page, and the view is moved back to the current page
    // after a resize.
    pages.setSize (getWidth() * getNumPages(), getHeight());
    juce::Viewport::resized();
    setViewPosition (currentPage * getWidth(), 0);
}

int ZelImageSlideSelector::getNearestPage() const
{
    if (getWidth() <= 0)
        return currentPage;

    // The page is the nearest whole number of view widths: at width 100, a view at 160 gives 1.6,
    // which rounds to page 2 and is then clamped to the pages that exist.
    return juce::jlimit (0, getNumPages() - 1, juce::roundToInt ((double) getViewPositionX() / getWidth()));
}

void ZelImageSlideSelector::setPage (int page)
{
    // currentPage is set before the slide, so when the settle timer runs after the movement it
    // finds no change and raises no onPageChange.
    currentPage = juce::jlimit (0, getNumPages() - 1, page);
    slideToPage (currentPage);
}

void ZelImageSlideSelector::slideToPage (int page)
{
    // The viewport follows its content component, so moving that moves the view.
    WidgetAnimations::slideTo (pages, pages.getBounds().withX (-page * getWidth()), settleAnimationMs);
}

void ZelImageSlideSelector::visibleAreaChanged (const juce::Rectangle<int>&)
{
    // Every movement restarts the 200 ms wait, so settling begins only after scrolling stops.
    startTimer (settleDelayMs);
    repaint();
}

void ZelImageSlideSelector::timerCallback()
{
    // Still under the finger: wait for the release.
    if (isMouseButtonDown (true))
        return;

    stopTimer();

    const auto page = getNearestPage();

    // A view already exactly on a page is not animated again.
    if (getViewPositionX() != page * getWidth())
        slideToPage (page);

    if (page != currentPage)
    {
        currentPage = page;

        if (onPageChange != nullptr)
            onPageChange (page);
    }
}

void ZelImageSlideSelector::setShowArrows (bool shouldShowArrows)
{
    showArrows = shouldShowArrows;
    repaint();
}

void ZelImageSlideSelector::setArrowColour (juce::Colour newColour)
{
    arrowColour = newColour;
    repaint();
}

void ZelImageSlideSelector::paintOverChildren (juce::Graphics& g)
{
    if (! showArrows)
        return;

    const auto width = (float) getWidth();
    const auto middle = (float) getHeight() * 0.5f;
    const auto headWidth = (float) getHeight() * arrowHeadWidthRatio;

    g.setColour (arrowColour);

    // The right arrow shows while pages remain to the right and the left arrow while the view is
    // past the first page; a thickness of 0 leaves only the arrowheads.
    if (getViewPositionX() < pages.getWidth() - getWidth())
        g.drawArrow ({ width - arrowInset - arrowLength, middle, width - arrowInset, middle }, 0.0f, headWidth, arrowLength);

    if (getViewPositionX() > 0)
        g.drawArrow ({ arrowInset + arrowLength, middle, arrowInset, middle }, 0.0f, headWidth, arrowLength);
}
