/*
 * Tests how the processor dispatches MIDI, driven through ProcessorHarness one block at a time. It
 * covers channel filtering, note-off and velocity zero, and pitch wheel, channel pressure and
 * pedal reaching the engine. It also covers controllers moving parameters and queueing messages,
 * events acting at their sample offset, and that only stereo buffers are written. Learned
 * controllers are stored in the global settings and take precedence over hard-wired ones. Each
 * case uses a fresh harness, but global settings carry over to later instances, so tests that
 * change them set them back.
 */
#include <gtest/gtest.h>

#include "processor/ProcessorHarness.h"

using juce::MidiMessage;

namespace
{
    MidiMessage raw (int status, int data1, int data2)
    {
        return MidiMessage (status, data1, data2);
    }

    constexpr int middleC = 60;

    bool isReleasingOrDone (const Envelope& envelope)
    {
        return envelope.getState() == Envelope::release || envelope.isIdle();
    }

    // Removing the engine's offset turns the current note back into the incoming note number.
    int soundingNote (ProcessorHarness& harness)
    {
        return harness.engine().getCurrentNote() - harness.engine().getNoteOffset();
    }
}

TEST (MidiDispatch, ChannelFilter)
{
    struct Case { const char* receiveChannel; int status; bool sounds; };
    // Status 0x92 is a note-on on channel 3, and 0x90 one on channel 1.
    const Case cases[] = {
        { "3",  0x92, true },    // channel 3 on channel 3
        { "3",  0x90, false },   // channel 1 while listening to 3
        { "17", 0x90, true },    // OMNI hears channel 1 ...
        { "17", 0x92, true },    // ... and channel 3
        { "0",  0x90, false },   // a channel text without digits hears no channel message
    };

    for (const auto& c : cases)
    {
        ProcessorHarness harness;
        harness.processor.setGlobalSetting ("MidiChannel", c.receiveChannel);
        const auto before = harness.engine().getCurrentNote();

        harness.runBlock ({ raw (c.status, middleC, 100) });

        // A note counts only if the engine's note changed and that change is middle C.
        const bool started = harness.engine().getCurrentNote() != before && soundingNote (harness) == middleC;
        EXPECT_EQ (started, c.sounds) << "channel " << c.receiveChannel << ", status " << c.status;

        // The option lives in the settings file that every later instance reads.
        harness.processor.setGlobalSetting ("MidiChannel", "17");
    }
}

TEST (MidiDispatch, VelocityZeroEndsTheNoteLikeANoteOff)
{
    // Both a note-on with velocity 0 and a real note-off must end the note.
    for (const auto& ending : { raw (0x90, middleC, 0), raw (0x80, middleC, 64) })
    {
        ProcessorHarness harness;
        harness.runBlock ({ raw (0x90, middleC, 100) });
        // The note has to be sounding first, or the check below would pass for nothing.
        ASSERT_FALSE (isReleasingOrDone (harness.engine().getBreathEnvelope()));

        harness.runBlock ({ ending });
        EXPECT_TRUE (isReleasingOrDone (harness.engine().getBreathEnvelope())) << ending.getDescription();
    }
}

TEST (MidiDispatch, WheelPressureAndPedalReachTheEngine)
{
    ProcessorHarness harness;
    harness.setParameter ("sld_BendUpRange", 1.0f);    // 12 semitones
    harness.setParameter ("sld_BendDnRange", 1.0f);
    harness.setParameter ("sld_AftertouchSens", 1.0f);
    harness.setParameter ("btn_PedalBend", 1.0f);
    harness.runThroughGate();

    harness.runBlock ({ MidiMessage::pitchWheel (1, 16383) });
    EXPECT_FLOAT_EQ (harness.engine().getBendFactor(), 2.0f);    // +0.5 of 12 semitones up

    harness.runBlock ({ MidiMessage::pitchWheel (1, 0) });
    EXPECT_FLOAT_EQ (harness.engine().getBendFactor(), 0.5f);    // -0.5 of 12 semitones down

    harness.runBlock ({ MidiMessage::channelPressureChange (1, 127) });
    EXPECT_FLOAT_EQ (harness.engine().getAftertouch(), 1.0f);

    // Pedal values from 64 up hold the pedal envelope, and 63 lets it go.
    harness.runBlock ({ MidiMessage::controllerEvent (1, 64, 64) });
    EXPECT_FALSE (isReleasingOrDone (harness.engine().getPedalEnvelope()));

    harness.runBlock ({ MidiMessage::controllerEvent (1, 64, 63) });
    EXPECT_TRUE (isReleasingOrDone (harness.engine().getPedalEnvelope()));
}

TEST (MidiDispatch, ControllersMoveTheirParameters)
{
    struct Case { int controller; int value; const char* id; float expected; const char* message; };
    const Case cases[] = {
        { 11,  127, "sld_Expression",  1.0f, "UpdateParameter=0" },    // the default expression controller
        { 7,   0,   "sld_Volume",      0.0f, "UpdateParameter=23" },
        { 93,  127, "sld_DelayLevel",  1.0f, "UpdateParameter=15" },
        { 25,  0,   "sld_ReverbSize",  0.0f, "UpdateParameter=22" },
        { 12,  127, "btn_Timbre",      1.0f, "UpdateParameter=2" },
    };

    for (const auto& c : cases)
    {
        ProcessorHarness harness;
        harness.runBlock ({ MidiMessage::controllerEvent (1, c.controller, c.value) });

        EXPECT_FLOAT_EQ (harness.parameterValue (c.id), c.expected) << "controller " << c.controller;
        // Each mapped controller moves its parameter and queues exactly one UpdateParameter
        // message naming it.
        EXPECT_EQ (harness.takeMessages(), juce::StringArray (c.message)) << "controller " << c.controller;
    }
}

TEST (MidiDispatch, UnmappedControllersDoNothing)
{
    ProcessorHarness harness;
    juce::Array<float> before;
    for (auto* parameter : harness.processor.getParameters())
        before.add (parameter->getValue());

    // None of these controllers is mapped here. Every parameter must keep its exact value and no
    // message may be queued.
    harness.runBlock ({ MidiMessage::controllerEvent (1, 123, 0), MidiMessage::controllerEvent (1, 120, 0),
                        MidiMessage::controllerEvent (1, 0, 5), MidiMessage::controllerEvent (1, 32, 5) });

    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ (harness.processor.getParameters()[i]->getValue(), before[i]) << i;

    EXPECT_TRUE (harness.takeMessages().isEmpty());
}

TEST (MidiDispatch, VolumeControllerFadesTheOutputToItsFloor)
{
    ProcessorHarness harness;
    harness.runBlock ({ raw (0x90, middleC, 127) });
    harness.runBlock ({ MidiMessage::controllerEvent (1, 7, 0) });
    harness.runBlocks (20);

    // The smoothed gain never reaches zero: 1e-6 per sample keeps it near 1e-4 of full scale.
    harness.runBlock ({});
    // The bound of 1e-3 sits well above that floor of about 1e-4.
    EXPECT_LT (harness.peakOf (0), 1.0e-3f);
}

TEST (MidiDispatch, AnEventActsAtItsSample)
{
    constexpr int notePosition = 300;
    ProcessorHarness quiet, playing;
    quiet.runBlock ({});
    // The note is placed at sample 300 of the block.
    playing.runBlock ({ raw (0x90, middleC, 100) }, notePosition);

    // Every sample before the event must match the silent run exactly.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < notePosition; ++i)
            ASSERT_EQ (playing.buffer.getSample (channel, i), quiet.buffer.getSample (channel, i)) << i;

    EXPECT_GT (playing.buffer.getMagnitude (0, notePosition, ProcessorHarness::blockSize - notePosition), 0.0f);
}

TEST (MidiDispatch, OnlyAStereoBufferIsWritten)
{
    ProcessorHarness harness;
    juce::AudioBuffer<float> mono (1, ProcessorHarness::blockSize);
    mono.clear();
    juce::MidiBuffer midi;
    midi.addEvent (raw (0x90, middleC, 100), 0);

    harness.processor.processBlock (mono, midi);
    // The mono buffer is left all zeros even though a note arrived.
    EXPECT_EQ (mono.getMagnitude (0, 0, ProcessorHarness::blockSize), 0.0f);
}

TEST (MidiDispatch, ALearnedControllerIsStoredMovesItsParameterAndCanBeForgotten)
{
    const auto delayLevel = parameterIndexForId ("sld_DelayLevel");

    {
        ProcessorHarness harness;
        harness.processor.learnMidiController (delayLevel);
        harness.runBlock ({ MidiMessage::controllerEvent (1, 30, 0) });
        // The message timer stores the binding, so the setting is only read after the messages are
        // taken.
        harness.takeMessages();     // the timer stores the binding

        EXPECT_EQ (harness.processor.getSetting ("MidiLearn", {}), "30=sld_DelayLevel");
        // Learning ends once a controller is bound, so the parameter index is back to -1.
        EXPECT_EQ (harness.processor.getLearningParameter(), -1);
    }

    // A later instance reads the binding, and it goes before the controller's hard-wired use.
    ProcessorHarness harness;
    // The entries "x=sld_Volume" and "5=nothing" have no usable controller or parameter.
    // Controller 7 is bound to the delay level, which must take precedence over its hard-wired use
    // as volume.
    harness.processor.setGlobalSetting ("MidiLearn", "30=sld_DelayLevel;7=sld_DelayLevel;x=sld_Volume;5=nothing");
    const auto volume = harness.parameterValue ("sld_Volume");
    harness.runBlock ({ MidiMessage::controllerEvent (1, 7, 127) });
    EXPECT_FLOAT_EQ (harness.parameterValue ("sld_DelayLevel"), 1.0f);
    EXPECT_FLOAT_EQ (harness.parameterValue ("sld_Volume"), volume);

    // Forgetting removes both of the delay level's bindings and leaves the setting empty. After
    // that, controller 30 does nothing and controller 7 moves volume to 0 again.
    harness.processor.forgetMidiController (delayLevel);
    EXPECT_EQ (harness.processor.getSetting ("MidiLearn", {}), "");
    harness.runBlock ({ MidiMessage::controllerEvent (1, 30, 0), MidiMessage::controllerEvent (1, 7, 0) });
    EXPECT_FLOAT_EQ (harness.parameterValue ("sld_DelayLevel"), 1.0f);
    EXPECT_FLOAT_EQ (harness.parameterValue ("sld_Volume"), 0.0f);
}
