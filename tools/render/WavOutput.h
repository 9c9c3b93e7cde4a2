#pragma once

#include "tools/render/PendingFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

/** The rendered sound as a stereo WAV file, appended block by block while the render runs.
    Keeps the peak so the tool can tell the user how loud the result is and whether an integer
    format clipped it. */
class WavOutput
{
public:
    /** Throws RenderError (outputFailed) when the file cannot be opened for writing. */
    WavOutput (const juce::File& target, double sampleRate, int bitsPerSample);

    /** Writes the first two channels of the block; a mono block goes to both sides. */
    void write (const juce::AudioBuffer<float>& block);

    /** Finishes the header and moves the file into place. */
    void commit();

    float getPeak() const noexcept    { return peak; }

private:
    PendingFile file;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    float peak = 0.0f;
};
