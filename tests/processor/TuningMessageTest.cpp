#include <gtest/gtest.h>

#include "processor/ProcessorHarness.h"

#include <cmath>
#include <vector>

namespace
{
    using Bytes = std::vector<juce::uint8>;

    /** A real-time single-note tuning change: the key to xx + 0.5 semitones. */
    juce::MidiMessage noteChange (int key, int semitone)
    {
        const Bytes body { 0x7F, 0x7F, 0x08, 0x02, 0, 1, (juce::uint8) key, (juce::uint8) semitone, 0x40, 0 };
        return juce::MidiMessage::createSysExMessage (body.data(), (int) body.size());
    }

    /** A one-byte scale/octave tuning for channel 1 moving pitch class A by cents. */
    juce::MidiMessage scaleOctaveA (int cents)
    {
        Bytes body { 0x7E, 0x7F, 0x08, 0x08, 0, 0, 1 };
        for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
            body.push_back ((juce::uint8) (0x40 + (pitchClass == 9 ? cents : 0)));
        return juce::MidiMessage::createSysExMessage (body.data(), (int) body.size());
    }

    float hzOf (double semitones, double referenceHz = 440.0) { return (float) (referenceHz * std::exp2 ((semitones - 69.0) / 12.0)); }
}

TEST (TuningMessage, EachFormRetunesTheVoicesKeys)
{
    // Single-note changes are absolute (MIDI's key 69 is 440 Hz); scale/octave tunings count from
    // equal temperament at the instance's reference A, not from the last tuning.
    ProcessorHarness harness;
    const double reference = harness.processor.getGlobalTuning();
    harness.runBlock ({ noteChange (60, 61) });
    EXPECT_FLOAT_EQ (harness.engine().getKeyFrequency (60), hzOf (61.5));
    EXPECT_FLOAT_EQ (harness.engine().getKeyFrequency (61), hzOf (61.0, reference));

    harness.runBlock ({ scaleOctaveA (10) });
    EXPECT_FLOAT_EQ (harness.engine().getKeyFrequency (69), hzOf (69.1, reference));
    EXPECT_FLOAT_EQ (harness.engine().getKeyFrequency (57), hzOf (57.1, reference));
    EXPECT_FLOAT_EQ (harness.engine().getKeyFrequency (60), hzOf (60.0, reference));
}

TEST (TuningMessage, MovesAHeldNoteAndWaitsOutAProgramSwitch)
{
    ProcessorHarness harness;
    harness.runBlock ({ juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100) });
    harness.runBlocks (10);
    const auto before = harness.engine().getTargetFrequency();
    const auto keyBefore = harness.engine().getKeyFrequency (69);

    juce::MidiBuffer midi;
    midi.addEvent (noteChange (69, 70), 300);
    harness.processor.processBlock (harness.buffer, midi);
    EXPECT_NEAR (harness.engine().getTargetFrequency() / before, hzOf (70.5) / keyBefore, 1e-5);

    // Behind a program change that fades the sound out first, near the end of a block, the
    // message waits into the next blocks with the other events and then acts whole.
    const auto unchanged = harness.engine().getKeyFrequency (62);
    juce::MidiBuffer switchThenRetune;
    switchThenRetune.addEvent (juce::MidiMessage::programChange (1, 1), ProcessorHarness::blockSize - 8);
    switchThenRetune.addEvent (noteChange (62, 50), ProcessorHarness::blockSize - 4);
    harness.processor.processBlock (harness.buffer, switchThenRetune);
    EXPECT_EQ (harness.engine().getKeyFrequency (62), unchanged);

    harness.runThroughGate();
    EXPECT_FLOAT_EQ (harness.engine().getKeyFrequency (62), hzOf (50.5));
}
