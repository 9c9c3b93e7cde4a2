/*
 * Writes the render as a stereo WAV file into a PendingFile. The constructor hands the file's
 * stream to a WAV writer, write appends each block and tracks the peak magnitude, and commit must
 * come last: it closes the writer and only then moves the file into place.
 */
#include "tools/render/WavOutput.h"

#include "tools/render/RenderError.h"

namespace
{
    constexpr int numChannels = 2;
}

WavOutput::WavOutput (const juce::File& target, double sampleRate, int bitsPerSample)
    : file (target)
{
    auto stream = file.takeStream();
    juce::WavAudioFormat format;
    writer.reset (format.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, bitsPerSample, {}, 0));

    if (writer == nullptr)
        throw RenderError (ExitCode::outputFailed, ("cannot write a " + juce::String (bitsPerSample) + "-bit WAV file to "
                                                    + target.getFullPathName()).toStdString());

    // Ownership is given up only once the writer exists; if creation fails, the stream is still
    // owned here and is freed when the exception leaves.
    stream.release(); // the writer owns it now
}

void WavOutput::write (const juce::AudioBuffer<float>& block)
{
    const float* channels[numChannels];

    for (int channel = 0; channel < numChannels; ++channel)
    {
        // A block with fewer channels reuses its last one, so mono goes to both sides; the peak
        // covers exactly the channels written.
        const auto source = juce::jmin (channel, block.getNumChannels() - 1);
        channels[channel] = block.getReadPointer (source);
        peak = juce::jmax (peak, block.getMagnitude (source, 0, block.getNumSamples()));
    }

    if (! writer->writeFromFloatArrays (channels, numChannels, block.getNumSamples()))
        throw RenderError (ExitCode::outputFailed, ("writing " + file.getTarget().getFullPathName() + " failed").toStdString());
}

void WavOutput::commit()
{
    writer.reset(); // writes the final header sizes and closes the stream
    // Only after the writer is gone is the file complete, so it is committed second.
    file.commit();
}
