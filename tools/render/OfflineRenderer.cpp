/*
 * Runs the plug-in block by block on the calling thread. The constructor prepares it in
 * non-realtime mode, and the destructor releases it. settle and render both go through
 * processBlock, which fills one preallocated scratch buffer; outputView then exposes only the
 * output channels and the block's length to the consumer. render ends blocks at event times, so
 * each MIDI event is handed over at offset 0 of its own block.
 */
#include "tools/render/OfflineRenderer.h"

#include <cmath>

OfflineRenderer::OfflineRenderer (juce::AudioPluginInstance& pluginToDrive, double rate, int blockSize)
    : plugin (pluginToDrive),
      sampleRate (rate),
      maximumBlockSize (blockSize),
      buffer (juce::jmax (1, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), blockSize)
{
    plugin.setNonRealtime (true);
    plugin.prepareToPlay (sampleRate, maximumBlockSize);
}

OfflineRenderer::~OfflineRenderer()
{
    plugin.releaseResources();
}

int OfflineRenderer::getNumOutputChannels() const noexcept
{
    return plugin.getTotalNumOutputChannels();
}

void OfflineRenderer::settle (double seconds)
{
    juce::MidiBuffer noEvents;

    // Converts the time to samples and runs blocks of at most maximumBlockSize until it is used
    // up. Example: 0.05 s at 48000 Hz is 2400 samples, which with blocks of 512 gives four blocks
    // of 512 and one of 352.
    for (auto remaining = (juce::int64) std::llround (seconds * sampleRate); remaining > 0;)
    {
        const auto numSamples = (int) juce::jmin ((juce::int64) maximumBlockSize, remaining);
        processBlock (numSamples, noEvents);
        remaining -= numSamples;
    }
}

void OfflineRenderer::render (const MidiScore& score, juce::int64 totalSamples,
                              const BlockConsumer& consume, const ProgressCallback& progress)
{
    const auto& events = score.getEvents();
    const auto numEvents = events.getNumEvents();
    juce::MidiBuffer midi;
    int nextEvent = 0;

    for (juce::int64 position = 0; position < totalSamples;)
    {
        midi.clear();

        // Hands over every event due at or before position at offset 0 of this block; meta events
        // such as tempo and track names are skipped because they are not meant for the plug-in.
        for (; nextEvent < numEvents && sampleOf (events.getEventPointer (nextEvent)->message) <= position; ++nextEvent)
            if (const auto& message = events.getEventPointer (nextEvent)->message; ! message.isMetaEvent())
                midi.addEvent (message, 0);

        auto blockEnd = juce::jmin (position + maximumBlockSize, totalSamples);

        // Ends the block at the next event's sample, so that event opens the following block. The
        // loop above leaves only events later than position, so the block is never empty. Example:
        // position 0, block size 512, next event at 300 gives a block of 300 samples.
        if (nextEvent < numEvents)
            blockEnd = juce::jmin (blockEnd, sampleOf (events.getEventPointer (nextEvent)->message));

        const auto numSamples = (int) (blockEnd - position);
        processBlock (numSamples, midi);
        consume (outputView);
        position = blockEnd;
        progress (position);
    }
}

juce::int64 OfflineRenderer::sampleOf (const juce::MidiMessage& message) const
{
    // Clamps to 0, so an event with a negative time stamp plays at the very start.
    return juce::jmax ((juce::int64) 0, (juce::int64) std::llround (message.getTimeStamp() * sampleRate));
}

void OfflineRenderer::processBlock (int numSamples, juce::MidiBuffer& midi)
{
    // Cleared first, so the plug-in's input channels carry silence and no output of the previous
    // block is left in them.
    buffer.clear();
    // Refers to the first numSamples samples of the preallocated buffer, so nothing is allocated
    // per block.
    juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);
    plugin.processBlock (block, midi);
    // Covers only the output channels, because the buffer may have more channels when the plug-in
    // has more inputs than outputs.
    outputView.setDataToReferTo (buffer.getArrayOfWritePointers(), getNumOutputChannels(), numSamples);
}
