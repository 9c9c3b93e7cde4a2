#pragma once

#include "tools/render/MidiScore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** Drives a hosted plug-in through a score faster than real time, on the calling thread.
    The plug-in acts on all MIDI events of a block at the block's first sample, so blocks are
    cut at every event: each event then sounds at its own sample, whatever the block size. */
class OfflineRenderer
{
public:
    /** Called with each rendered block, in order: the plug-in's output channels, numSamples long. */
    using BlockConsumer = std::function<void (const juce::AudioBuffer<float>& block)>;
    /** Called after each block with the samples rendered so far. */
    using ProgressCallback = std::function<void (juce::int64 samplesDone)>;

    OfflineRenderer (juce::AudioPluginInstance& pluginToDrive, double sampleRate, int maximumBlockSize);
    ~OfflineRenderer();

    /** Processes silence and throws the output away: lets program and parameter changes the
        plug-in applies at its next block, or defers by a few tens of milliseconds, settle
        before the first note. */
    void settle (double seconds);

    /** Plays the score's events and renders totalSamples samples from its start. */
    void render (const MidiScore& score, juce::int64 totalSamples, const BlockConsumer& consume, const ProgressCallback& progress);

    int getNumOutputChannels() const noexcept;

private:
    juce::int64 sampleOf (const juce::MidiMessage& message) const;
    void processBlock (int numSamples, juce::MidiBuffer& midi);

    juce::AudioPluginInstance& plugin;
    double sampleRate;
    int maximumBlockSize;
    juce::AudioBuffer<float> buffer;
    juce::AudioBuffer<float> outputView;
};
