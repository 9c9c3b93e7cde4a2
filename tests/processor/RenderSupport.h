#pragma once

#include "processor/CorvaneAudioProcessor.h"

#include <cmath>
#include <functional>
#include <vector>

/** Offline renders of the processor, cut into blocks the way a host cuts them. */
namespace RenderSupport
{
    struct TimedEvent
    {
        int sample;
        juce::MidiMessage message;
    };

    /** Both output channels of a render, sample by sample. */
    struct Render
    {
        std::vector<float> left, right;

        int size() const    { return (int) left.size(); }
    };

    /** Called before the block that starts at `sample`, on the rendering thread. */
    using BeforeBlock = std::function<void (CorvaneAudioProcessor&, int sample)>;

    /** Renders `totalSamples` of `events` through `processor` (prepared here), in blocks whose
        sizes cycle through `blockSizes`. */
    inline Render render (CorvaneAudioProcessor& processor, const std::vector<TimedEvent>& events, int totalSamples,
                          const std::vector<int>& blockSizes, double sampleRate = 44100.0,
                          const BeforeBlock& beforeBlock = {})
    {
        int largest = 1;
        for (auto size : blockSizes)
            largest = juce::jmax (largest, size);

        processor.prepareToPlay (sampleRate, largest);

        Render out;
        out.left.reserve ((size_t) totalSamples);
        out.right.reserve ((size_t) totalSamples);
        juce::AudioBuffer<float> buffer (2, largest);
        juce::MidiBuffer midi;
        size_t nextEvent = 0;

        for (int start = 0, block = 0; start < totalSamples; ++block)
        {
            const auto size = juce::jmin (blockSizes[(size_t) block % blockSizes.size()], totalSamples - start);

            if (beforeBlock)
                beforeBlock (processor, start);

            midi.clear();
            for (; nextEvent < events.size() && events[nextEvent].sample < start + size; ++nextEvent)
                midi.addEvent (events[nextEvent].message, events[nextEvent].sample - start);

            buffer.setSize (2, size, false, false, true);
            buffer.clear();
            processor.processBlock (buffer, midi);

            out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + size);
            out.right.insert (out.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + size);
            start += size;
        }

        return out;
    }

    inline Render render (const std::vector<TimedEvent>& events, int totalSamples, const std::vector<int>& blockSizes,
                          double sampleRate = 44100.0, const BeforeBlock& beforeBlock = {})
    {
        CorvaneAudioProcessor processor;
        return render (processor, events, totalSamples, blockSizes, sampleRate, beforeBlock);
    }

    /** RMS of the left channel over [from, to). */
    inline double rms (const Render& r, int from, int to)
    {
        double sum = 0.0;
        for (int i = from; i < to; ++i)
            sum += (double) r.left[(size_t) i] * r.left[(size_t) i];
        return std::sqrt (sum / juce::jmax (1, to - from));
    }

    /** The largest step from one sample to the next over [from, to), either channel. */
    inline float largestStep (const Render& r, int from, int to)
    {
        float largest = 0.0f;
        for (int i = juce::jmax (1, from); i < to; ++i)
            largest = juce::jmax (largest, std::abs (r.left[(size_t) i] - r.left[(size_t) i - 1]),
                                  std::abs (r.right[(size_t) i] - r.right[(size_t) i - 1]));
        return largest;
    }

    /** The first sample at or after `from` whose magnitude exceeds `level`, or -1. */
    inline int firstAbove (const Render& r, int from, float level)
    {
        for (int i = from; i < r.size(); ++i)
            if (std::abs (r.left[(size_t) i]) > level || std::abs (r.right[(size_t) i]) > level)
                return i;
        return -1;
    }

    /** The largest magnitude over [from, to). */
    inline float peak (const Render& r, int from, int to)
    {
        float largest = 0.0f;
        for (int i = from; i < juce::jmin (to, r.size()); ++i)
            largest = juce::jmax (largest, std::abs (r.left[(size_t) i]), std::abs (r.right[(size_t) i]));
        return largest;
    }
}
