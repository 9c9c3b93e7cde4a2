#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "support/OutputChecks.h"

#include <atomic>
#include <functional>
#include <thread>

/** The host's audio thread: renders blocks of the size the host set for the instance, with a
    note every few blocks, until stopped, and remembers whether any sample was not finite or
    out of bounds. `beforeBlock` runs on that thread before each block, as hosts do with
    program changes and automation. */
class HostAudioThread
{
public:
    template <typename BeforeBlock>
    HostAudioThread (juce::AudioProcessor& instanceToDrive, BeforeBlock beforeBlockToRun)
        : instance (instanceToDrive), beforeBlock (std::move (beforeBlockToRun)),
          thread ([this] { run(); })
    {
        while (blocksRendered.load() == 0)
            std::this_thread::yield();
    }

    explicit HostAudioThread (juce::AudioProcessor& instanceToDrive)
        : HostAudioThread (instanceToDrive, [] (int) {})
    {
    }

    ~HostAudioThread()
    {
        stop();
    }

    void stop()
    {
        keepRunning = false;

        if (thread.joinable())
            thread.join();
    }

    int getBlocksRendered() const   { return blocksRendered.load(); }
    bool wasOutputSane() const      { return outputSane.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()),
                                         juce::jmax (1, instance.getBlockSize()));
        juce::MidiBuffer midi;

        for (int block = 0; keepRunning.load(); ++block)
        {
            beforeBlock (block);

            midi.clear();
            if (block % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block / 8 % 24, (juce::uint8) 100), 0);
            if (block % 8 == 6)
                midi.addEvent (juce::MidiMessage::noteOff (1, 48 + block / 8 % 24), 0);

            buffer.clear();
            instance.processBlock (buffer, midi);

            if (! isOutputSane (buffer))
                outputSane = false;

            ++blocksRendered;
        }
    }

    juce::AudioProcessor& instance;
    std::function<void (int)> beforeBlock;
    std::atomic<bool> keepRunning { true };
    std::atomic<int> blocksRendered { 0 };
    std::atomic<bool> outputSane { true };
    std::thread thread;
};

