/*
 * Draws a progress bar on stderr while a render runs. update redraws only when the whole-number
 * percentage changes, draw overwrites the line after a carriage return, and finish ends it with a
 * newline only if something was drawn.
 */
#include "tools/render/ConsoleProgress.h"

#include <iostream>
#include <unistd.h>

namespace
{
    constexpr double shortestRenderWithProgress = 1.0;
    constexpr int barWidth = 40;
}

ConsoleProgress::ConsoleProgress (juce::int64 total, double rate)
    : totalSamples (total),
      sampleRate (rate),
      enabled ((double) total / rate > shortestRenderWithProgress && isatty (STDERR_FILENO) != 0)
{
}

void ConsoleProgress::update (juce::int64 samplesDone)
{
    if (! enabled)
        return;

    // The divisor is at least 1, so an empty render does not divide by zero.
    const auto percent = (int) (100 * samplesDone / juce::jmax ((juce::int64) 1, totalSamples));

    if (percent != lastDrawnPercent)
        draw (samplesDone);

    lastDrawnPercent = percent;
}

void ConsoleProgress::finish()
{
    if (enabled && lastDrawnPercent >= 0)
        std::cerr << '\n';
}

void ConsoleProgress::draw (juce::int64 samplesDone)
{
    const auto fraction = (double) samplesDone / (double) juce::jmax ((juce::int64) 1, totalSamples);
    // Halfway through gives 20 of the 40 cells.
    const auto filled = (int) (fraction * barWidth);

    std::cerr << "\rrendering [" << juce::String::repeatedString ("#", filled) << juce::String::repeatedString (".", barWidth - filled)
              << "] " << juce::String ((double) samplesDone / sampleRate, 1) << " / " << juce::String ((double) totalSamples / sampleRate, 1)
              << " s" << std::flush;
}
