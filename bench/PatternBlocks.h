/*
 * Turns the shared note pattern into the per-block MIDI a host would pass: makeBlocks converts
 * each event with toMidi and files it in the block holding its sample, offset within that block.
 */
#pragma once

#include "NotePattern.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The shared note pattern as a host hands it to processBlock: MIDI cut into blocks, each event
    at its position in its block. */
namespace PatternBlocks
{
    inline juce::MidiMessage toMidi (const NotePattern::Event& e)
    {
        using NotePattern::Event;

        switch (e.type)
        {
            case Event::noteOn:     return juce::MidiMessage::noteOn (1, e.note, (juce::uint8) e.velocity);
            case Event::noteOff:    return juce::MidiMessage::noteOff (1, e.note);
            /* Maps value to the 14-bit wheel around centre, so -0.25 gives (int) (0.25 * 16383) =
               4095; jlimit keeps the result within 0 to 16383. */
            case Event::pitchWheel: return juce::MidiMessage::pitchWheel (1, juce::jlimit (0, 16383, (int) ((e.value + 0.5f) * 16383.0f)));
            /* Vibrato goes out as controller 1, so 0.6 becomes (int) 76.2 = 76. */
            case Event::vibrato:    return juce::MidiMessage::controllerEvent (1, 1, (int) (e.value * 127.0f));
        }

        return {};
    }

    inline std::vector<juce::MidiBuffer> makeBlocks (double sampleRate, int blockSize)
    {
        using namespace NotePattern;
        /* Only whole blocks are made: 384000 samples at 48 kHz in 64-sample blocks gives 6000. */
        std::vector<juce::MidiBuffer> blocks ((size_t) (patternSamples (sampleRate) / blockSize));

        for (const auto& e : pattern())
        {
            const auto sample = samplesAt (e.seconds, sampleRate);
            const auto block = (size_t) (sample / blockSize);

            /* An event past the last whole block is dropped. */
            if (block < blocks.size())
                blocks[block].addEvent (toMidi (e), sample % blockSize);
        }

        return blocks;
    }
}
