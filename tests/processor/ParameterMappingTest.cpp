/*
 * Checks that the values the parameters hold turn into what the sound objects use: discrete
 * parameters play the step they store, also after a state round trip; scaled values reach the
 * engine, delay, output and reverb; out-of-range and non-finite values are clamped; and pedal
 * bending waits for the gate while timbre switches at once. Each test drives a ProcessorHarness,
 * setting parameters, running blocks with MIDI and reading the engine, delay, output and reverb it
 * exposes. Checks that rely on values the gate releases are made after runThroughGate.
 */
#include <gtest/gtest.h>

#include "processor/ProcessorHarness.h"

#include <cmath>
#include <limits>

TEST (ParameterMapping, DiscreteValuesPlayTheStepTheParameterHolds)
{
    // What the host shows and saves is what the engine plays, also after a state round trip.
    ProcessorHarness harness;
    // The type's plain value is four times the normalised one, so 0.7 gives 2.8, which rounds to
    // step 3 and is stored as 3/4 = 0.75.
    harness.setParameter ("cmb_Type", 0.7f);
    // Controller 12 drives the timbre switch, and a value of 30 lies below the switch's midpoint.
    harness.runBlock ({ juce::MidiMessage::controllerEvent (1, 12, 30) });

    EXPECT_FLOAT_EQ (harness.parameterValue ("cmb_Type"), 0.75f);   // step 3: Trombone
    EXPECT_EQ (harness.parameterValue ("btn_Timbre"), 0.0f);        // 30/127 rounds to off

    const auto expectTromboneWithoutShrillTimbre = [] (ProcessorHarness& h)
    {
        // A standalone engine set to type 3 at the harness rate gives the delay lengths and
        // highest note that the processor's engine must match.
        TrumpetEngine trombone ((float) ProcessorHarness::sampleRate, 440.0f);
        trombone.setInstrumentType (3);
        EXPECT_EQ (h.engine().getExcitationDelay().getLength(), trombone.getExcitationDelay().getLength());
        EXPECT_EQ (h.engine().getResonator().getDelay().getLength(), trombone.getResonator().getDelay().getLength());
        EXPECT_EQ (h.engine().getHighestNote(), trombone.getHighestNote());
        EXPECT_FALSE (h.engine().isShrillTimbre());
    };

    harness.runThroughGate();
    expectTromboneWithoutShrillTimbre (harness);

    // The restored harness gets the saved state before running through its gate, so it must end in
    // the same sound as the original.
    juce::MemoryBlock state;
    harness.processor.getStateInformation (state);
    ProcessorHarness restored;
    restored.processor.setStateInformation (state.getData(), (int) state.getSize());
    restored.runThroughGate();
    expectTromboneWithoutShrillTimbre (restored);
}

TEST (ParameterMapping, ScaledValuesReachTheSoundObjects)
{
    struct Case
    {
        const char* id;
        float value;
        std::function<float (ProcessorHarness&)> read;
        float expected;
    };

    // The up range's plain value is twelve times the normalised one, then rounded: 0.99 gives
    // 11.88 and plays 12, and 0.95 gives 11.4 and plays 11.
    const Case cases[] = {
        // The engine keeps a bend range as the exponent that a full wheel of 0.5 scales: semitones / 6.
        { "sld_BendUpRange",   1.0f,  [] (auto& h) { return h.engine().getBendUpRange(); },   12.0f / 6.0f },
        { "sld_BendUpRange",   0.99f, [] (auto& h) { return h.engine().getBendUpRange(); },   12.0f / 6.0f },
        { "sld_BendUpRange",   0.95f, [] (auto& h) { return h.engine().getBendUpRange(); },   11.0f / 6.0f },
        { "sld_BendDnRange",   0.5f,  [] (auto& h) { return h.engine().getBendDownRange(); }, 6.0f / 6.0f },
        { "sld_DelaySpread",   0.0f,  [] (auto& h) { return h.delay().getSpread(); },         0.001f },
        { "sld_DelaySpread",   0.4f,  [] (auto& h) { return h.delay().getSpread(); },         0.4f },
        { "sld_DelayFeedback", 1.0f,  [] (auto& h) { return h.delay().getFeedback(); },       0.95f },
        { "sld_Volume",        0.25f, [] (auto& h) { return h.output().getVolume(); },        0.25f },
        { "sld_Expression",    1.0f,  [] (auto& h) { return h.engine().getExpression(); },    0.35f + 0.75f },
    };

    for (const auto& c : cases)
    {
        // A fresh harness per case keeps one case's value from affecting the next.
        ProcessorHarness harness;
        harness.setParameter (c.id, c.value);
        EXPECT_FLOAT_EQ (c.read (harness), c.expected) << c.id << " = " << c.value;
    }
}

TEST (ParameterMapping, ValuesOutsideTheRangeAreClampedBeforeUse)
{
    struct Case { float given; float applied; };
    const Case cases[] = {
        { 50.0f,                                     1.0f },
        { 1.0e30f,                                   1.0f },
        { -3.0f,                                     0.0f },
        { std::numeric_limits<float>::quiet_NaN(),   0.0f },
        { std::numeric_limits<float>::infinity(),    1.0f },
    };

    for (const auto& c : cases)
    {
        ProcessorHarness harness;
        // A damaged preset or host state reaches the listener exactly like this.
        auto* volume = harness.processor.getParameterForId ("sld_Volume");
        // The raw value goes to the listeners without passing through the parameter's own range,
        // so the processor must clamp it itself: NaN plays as 0 and infinity as 1.
        volume->sendValueChangedMessageToListeners (c.given);
        harness.runBlock ({});

        EXPECT_EQ (harness.output().getVolume(), c.applied) << c.given;

        // A full-velocity note afterwards shows the clamped volume keeps the output within 2.0.
        harness.runBlock ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127) });
        harness.runBlocks (10);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_LE (harness.peakOf (channel), 2.0f) << c.given;
    }
}

TEST (ParameterMapping, ValuesTheParametersHoldAreClampedWhenTheSoundIsRebuilt)
{
    // A host may store anything in a parameter; prepareToPlay sets the new sound objects from them.
    for (const auto given : { std::numeric_limits<float>::quiet_NaN(), 50.0f, -3.0f })
    {
        ProcessorHarness harness;
        // setValue stores the value in every parameter without notifying the host, so only
        // prepareToPlay carries it into the sound objects.
        for (auto* parameter : harness.processor.getParameters())
            parameter->setValue (given);

        harness.processor.prepareToPlay (ProcessorHarness::sampleRate, ProcessorHarness::blockSize);
        harness.runBlock ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127) });
        harness.runBlocks (10);

        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_TRUE (std::isfinite (harness.peakOf (channel))) << given;
            // The bound allows up to 4.0, since every parameter, not just volume, holds the
            // extreme value.
            EXPECT_LE (harness.peakOf (channel), 4.0f) << given;
        }
    }
}

TEST (ParameterMapping, PedalBendingWaitsForTheGateAndTimbreCrossfadesAtOnce)
{
    ProcessorHarness harness;

    // Controller 12 at 127 turns timbre on, and the engine reports it before any pass through the
    // gate.
    harness.runBlock ({ juce::MidiMessage::controllerEvent (1, 12, 127) });
    EXPECT_EQ (harness.parameterValue ("btn_Timbre"), 1.0f);
    EXPECT_TRUE (harness.engine().isShrillTimbre());

    harness.setParameter ("btn_PedalBend", 1.0f);
    // Pedal bending stays off until the gate is passed.
    EXPECT_FALSE (harness.engine().isPedalBendEnabled());

    harness.runThroughGate();
    EXPECT_TRUE (harness.engine().isShrillTimbre());
    EXPECT_TRUE (harness.engine().isPedalBendEnabled());
}

TEST (ParameterMapping, ReverbSizeRebuildsTheTankForItsFactor)
{
    ProcessorHarness harness;
    harness.setParameter ("sld_ReverbSize", 0.9f);

    // A separate tank built with size 1.4, the factor this test pairs with 0.9, gives the buffer
    // lengths the rebuilt reverb must have.
    TankReverb expected ((float) ProcessorHarness::sampleRate);
    expected.setSize (1.4f);

    for (int i = 0; i < TankReverb::numBuffers; ++i)
        EXPECT_EQ (harness.reverb().getBufferLength (i), expected.getBufferLength (i)) << i;
}
