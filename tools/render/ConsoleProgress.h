#pragma once

#include <juce_core/juce_core.h>

/** A one-line progress bar on stderr for renders longer than a second. Drawn only when stderr
    is a terminal, so logs and the messages scripts read stay free of carriage returns. */
class ConsoleProgress
{
public:
    ConsoleProgress (juce::int64 totalSamples, double sampleRate);

    void update (juce::int64 samplesDone);

    /** Completes the line so later output starts on a fresh one. */
    void finish();

private:
    void draw (juce::int64 samplesDone);

    juce::int64 totalSamples;
    double sampleRate;
    bool enabled;
    int lastDrawnPercent = -1;
};
