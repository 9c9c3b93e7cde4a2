#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <functional>
#include <vector>

/** Offline renders of any processor, the plug-in's own class or a host's instance of a built
    binary, cut into blocks the way a host cuts them. Framework only, so that the host-side tests
    share it without linking the plug-in's code. */
namespace BlockRender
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

    /** Renders `totalSamples` of `events` through `processor`, prepared here for the largest of
        `blockSizes`, in blocks whose sizes cycle through `blockSizes`. `beforeBlock` runs on the
        rendering thread before the block that starts at the sample it is given. */
    inline Render render (juce::AudioProcessor& processor, const std::vector<TimedEvent>& events, int totalSamples,
                          const std::vector<int>& blockSizes, double sampleRate,
                          const std::function<void (int sample)>& beforeBlock = {})
    {
        int largest = 1;
        for (auto size : blockSizes)
            largest = juce::jmax (largest, size);

        processor.prepareToPlay (sampleRate, largest);

        // A host's instance may have more channels than the two it is listened to on.
        const auto channels = juce::jmax (2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());

        Render out;
        out.left.reserve ((size_t) totalSamples);
        out.right.reserve ((size_t) totalSamples);
        juce::AudioBuffer<float> buffer (channels, largest);
        juce::MidiBuffer midi;
        size_t nextEvent = 0;

        for (int start = 0, block = 0; start < totalSamples; ++block)
        {
            const auto size = juce::jmin (blockSizes[(size_t) block % blockSizes.size()], totalSamples - start);

            if (beforeBlock)
                beforeBlock (start);

            midi.clear();
            for (; nextEvent < events.size() && events[nextEvent].sample < start + size; ++nextEvent)
                midi.addEvent (events[nextEvent].message, events[nextEvent].sample - start);

            buffer.setSize (channels, size, false, false, true);
            buffer.clear();
            processor.processBlock (buffer, midi);

            out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + size);
            out.right.insert (out.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + size);
            start += size;
        }

        return out;
    }

    /** The first sample where either channel of the two renders differs, or -1 when they are
        the same over the shorter one. */
    inline int firstDifference (const Render& a, const Render& b)
    {
        for (int i = 0; i < juce::jmin (a.size(), b.size()); ++i)
            if (a.left[(size_t) i] != b.left[(size_t) i] || a.right[(size_t) i] != b.right[(size_t) i])
                return i;
        return -1;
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

    /** Notes, a legato pair, wheel and controller moves, none on a block boundary: what must
        sound the same whichever blocks a host cuts it into. */
    inline std::vector<TimedEvent> phraseAcrossBlockBoundaries()
    {
        using juce::MidiMessage;

        return {
            { 1001,  MidiMessage::noteOn (1, 60, (juce::uint8) 90) },
            { 7777,  MidiMessage::controllerEvent (1, 11, 100) },
            { 11111, MidiMessage::pitchWheel (1, 10000) },
            { 15003, MidiMessage::noteOn (1, 64, (juce::uint8) 100) },
            { 15501, MidiMessage::noteOff (1, 60) },
            { 19000, MidiMessage::pitchWheel (1, 8192) },
            { 23457, MidiMessage::controllerEvent (1, 1, 80) },
            { 30001, MidiMessage::noteOff (1, 64) },
            { 33333, MidiMessage::noteOn (1, 55, (juce::uint8) 70) },
            { 40009, MidiMessage::controllerEvent (1, 7, 90) },
            { 41234, MidiMessage::channelPressureChange (1, 100) },
            { 47777, MidiMessage::noteOff (1, 55) },
            { 50001, MidiMessage::noteOn (1, 67, (juce::uint8) 120) },
            { 52345, MidiMessage::noteOn (1, 72, (juce::uint8) 127) },
            { 52400, MidiMessage::noteOff (1, 67) },
            { 60007, MidiMessage::noteOff (1, 72) },
        };
    }

    /** One note at `position` and its note-off `lengthInSamples` later. */
    inline std::vector<TimedEvent> noteAt (int position, int lengthInSamples)
    {
        return { { position, juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) },
                 { position + lengthInSamples, juce::MidiMessage::noteOff (1, 62) } };
    }

    /** The first sample where a render departs from the same render without the note that
        begins there: the note's onset. */
    inline int onset (const Render& withNote, const Render& withoutNote)
    {
        const auto first = firstDifference (withNote, withoutNote);
        return first < 0 ? withNote.size() : first;
    }
}
