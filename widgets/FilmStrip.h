#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One picture holding equal frames stacked vertically, as the image-based widgets use it.

    Frame k occupies the rows k × (height ÷ frames) up to the next frame; the frame is as wide
    as the picture. A count below 1 is read as one frame (the whole picture), and every frame
    index is clamped to the strip, so a skin with a wrong count draws a wrong frame rather than
    dividing by zero or reading outside the picture. Message thread only.
*/
class FilmStrip
{
public:
    FilmStrip() = default;
    FilmStrip (const juce::Image& picture, int frames);

    int getNumFrames() const noexcept                 { return numFrames; }
    int getFrameWidth() const noexcept                { return image.getWidth(); }
    int getFrameHeight() const noexcept               { return frameHeight; }
    bool isValid() const noexcept                     { return image.isValid(); }
    const juce::Image& getImage() const noexcept      { return image; }

    /** The frame a value at this proportion (0 … 1) of its range shows: (frames − 1) × proportion,
        truncated and clamped to the strip; anything not above 0 (NaN included) gives frame 0. */
    int frameForProportion (double proportion) const noexcept;

    /** The source rectangle of a frame within the picture. */
    juce::Rectangle<int> getFrameArea (int frame) const noexcept;

    /** Draws a frame at its own size with its top-left corner at (x, y). */
    void drawFrame (juce::Graphics& g, int frame, int x, int y) const;

    /** Draws a frame stretched into the given area. */
    void drawFrameStretched (juce::Graphics& g, int frame, juce::Rectangle<int> area) const;

private:
    int clampFrame (int frame) const noexcept         { return juce::jlimit (0, numFrames - 1, frame); }

    juce::Image image;
    int numFrames = 1;
    int frameHeight = 0;
};
