#pragma once

#include "widgets/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A page selector, the skin's "ImgSlideSelector": the frames of a film strip side by side as
    pages that the user swipes through; shortly after scrolling stops it settles on the nearest
    page. Message thread only.
*/
class ZelImageSlideSelector : public juce::Viewport,
                              private juce::Timer
{
public:
    ZelImageSlideSelector (const juce::Image& filmStrip, int frames);
    ~ZelImageSlideSelector() override;

    /** Raised with the page index when the user has brought another page into view. */
    std::function<void (int)> onPageChange;

    /** Slides to a page without raising anything. */
    void setPage (int page);
    int getPage() const noexcept                      { return currentPage; }
    int getNumPages() const noexcept                  { return strip.getNumFrames(); }

    void setShowArrows (bool shouldShowArrows);
    void setArrowColour (juce::Colour newColour);

    /** The page nearest to the current scroll position. */
    int getNearestPage() const;

    void resized() override;
    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    /** The pages side by side, each frame stretched over one page. */
    class Pages : public juce::Component
    {
    public:
        explicit Pages (const FilmStrip& stripToShow);
        void paint (juce::Graphics& g) override;

    private:
        const FilmStrip& strip;
    };

    void timerCallback() override;
    void slideToPage (int page);

    FilmStrip strip;
    Pages pages;
    int currentPage = 0;
    bool showArrows = false;
    juce::Colour arrowColour { juce::Colours::white };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelImageSlideSelector)
};
