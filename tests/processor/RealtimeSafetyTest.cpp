/*
 * Checks the processor against other threads: when built with CORVANE_COUNT_ALLOCATIONS, that
 * processBlock makes no heap allocation over two thousand blocks of notes, wheel, pressure, pedal
 * and single-note tuning messages; and, in every build, that output stays finite while one thread
 * moves parameters, another reads the output level and the test's own thread re-prepares, switches
 * programs, changes global settings and learns or forgets MIDI controllers. Both tests start
 * prepared at 48 kHz in blocks of 256 samples.
 */
#include <gtest/gtest.h>

#include "processor/CorvaneAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/EveryKindOfMidi.h"

#include <atomic>
#include <random>
#include <thread>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
}

#if CORVANE_COUNT_ALLOCATIONS
namespace
{
    /** A single-note tuning change moving the key by a random fraction of a semitone. */
    juce::MidiMessage retune (int key, std::mt19937& random)
    {
        // The key goes in twice and the last two bytes are random values from 0 to 127, staying
        // within MIDI's 7-bit data range.
        const juce::uint8 body[] { 0x7F, 0x7F, 0x08, 0x02, 0, 1, (juce::uint8) key, (juce::uint8) key,
                                   (juce::uint8) (random() % 128), (juce::uint8) (random() % 128) };
        return juce::MidiMessage::createSysExMessage (body, (int) sizeof (body));
    }

    /** A phrase of notes, wheel, pressure, pedal and tuning messages spread over many blocks,
        built in advance so that building it is not counted. */
    std::vector<juce::MidiBuffer> makePlayingBlocks (int numBlocks, unsigned seed)
    {
        std::mt19937 random (seed);
        std::vector<juce::MidiBuffer> blocks ((size_t) numBlocks);
        int lastNote = 60;

        for (auto& block : blocks)
        {
            // One event per block, at a random sample from 0 to 255.
            const auto position = (int) (random() % blockSize);

            switch (random() % 6)
            {
                case 0:  block.addEvent (juce::MidiMessage::noteOff (1, lastNote), position);
                         // The new note lies between 48 and 77; its velocity runs from 1 to 127,
                         // never 0, which MIDI reads as a note-off.
                         lastNote = 48 + (int) (random() % 30);
                         block.addEvent (juce::MidiMessage::noteOn (1, lastNote, (juce::uint8) (1 + random() % 127)), position); break;
                // Added without a note-off, so notes pile up and later note-offs release one key
                // while others stay held.
                case 1:  block.addEvent (juce::MidiMessage::noteOn (1, 48 + (int) (random() % 30), (juce::uint8) 90), position); break;
                case 2:  block.addEvent (juce::MidiMessage::pitchWheel (1, (int) (random() % 16384)), position); break;
                case 3:  block.addEvent (juce::MidiMessage::channelPressureChange (1, (int) (random() % 128)), position); break;
                case 4:  block.addEvent (juce::MidiMessage::controllerEvent (1, 64, (int) (random() % 128)), position); break;
                // Retunes the key most recently started by case 0, which may still be sounding.
                case 5:  block.addEvent (retune (lastNote, random), position); break;
                default: break;
            }
        }

        return blocks;
    }
}

TEST (RealtimeSafety, ProcessBlockAllocatesNothingWhileNotesWheelPressurePedalAndTuningMessagesPlay)
{
    CorvaneAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    // Pedal bend and the delay are switched on so their code paths run inside the counted blocks.
    processor.getParameterForId ("btn_PedalBend")->setValueNotifyingHost (1.0f);
    processor.getParameterForId ("sld_DelayLevel")->setValueNotifyingHost (0.5f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    auto blocks = makePlayingBlocks (2000, 1);
    juce::MidiBuffer empty;

    // Let the deferred pedal-bend change run first: the gate applies it at silence.
    for (int i = 0; i < 100; ++i)
        processor.processBlock (buffer, empty);

    // Counts from here, after the phrase and buffer are built and the deferred change has settled.
    const AllocationCounter counter;

    for (auto& block : blocks)
        processor.processBlock (buffer, block);

    EXPECT_EQ (counter.count(), 0u);
}
#endif

// Runs without allocation counting: it only asks that nothing non-finite comes out and that the
// audio thread keeps making progress while everything changes under it.
TEST (ProcessorConcurrency, AutomationPreparationAndEditorReadsAgainstTheAudioThread)
{
    CorvaneAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    std::atomic<bool> running { true };
    std::atomic<int> blocksRendered { 0 };
    const auto blocks = everyKindOfMidi (500, blockSize, 2);

    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        // A copy, since blocks is const and processBlock takes the MIDI buffer by non-const
        // reference.
        auto midi = blocks;

        for (size_t i = 0; running; ++i)
        {
            // Cycles through the prepared blocks for as long as the test runs.
            processor.processBlock (buffer, midi[i % midi.size()]);
            ++blocksRendered;

            for (int channel = 0; channel < 2; ++channel)
                for (int s = 0; s < blockSize; ++s)
                    if (! std::isfinite (buffer.getSample (channel, s)))
                        ADD_FAILURE() << "non-finite output";
        }
    });

    std::thread automationThread ([&]
    {
        std::mt19937 random (3);
        const auto& parameters = processor.getParameters();

        while (running)
        {
            auto* parameter = parameters[(int) (random() % (unsigned) parameters.size())];
            // Values from 0 to 1 in steps of 0.001, both ends included.
            parameter->setValueNotifyingHost ((float) (random() % 1001) / 1000.0f);
        }
    });

    std::thread editorThread ([&]
    {
        float sum = 0.0f;
        while (running)
            sum += processor.getOutputLevel();
        // A single non-finite level read leaves the sum non-finite.
        EXPECT_TRUE (std::isfinite (sum));
    });

    // The host's thread: preparation and program changes while everything else runs, and the
    // settings page's traffic: each way of playing, breath start, the reference A and MIDI learn,
    // decoded here and handed to the audio thread's MIDI input while the breath controller plays.
    const auto deadline = juce::Time::getMillisecondCounter() + 3000;
    // At most 40 rounds, and fewer if three seconds run out first.
    for (int round = 0; juce::Time::getMillisecondCounter() < deadline && round < 40; ++round)
    {
        processor.prepareToPlay (round % 2 == 0 ? 44100.0 : sampleRate, blockSize);
        // jmax keeps the modulus at least 1 should the processor report no programs.
        processor.setCurrentProgram (round % juce::jmax (1, processor.getNumPrograms()));
        processor.setGlobalSetting ("Playing", juce::String (round % 3));
        processor.setGlobalSetting ("BreathStart", round % 4 < 2 ? "1" : "0");
        // Reference A settings from 1 to 21 in turn.
        processor.setGlobalSetting ("GlobalTuning", juce::String (1 + round % 21));

        // Learns on rounds 0, 3, 6 and so on, and the same index is forgotten two rounds later:
        // round 3 learns parameter 3 and round 5 forgets it.
        if (round % 3 == 0)
            processor.learnMidiController (round % processor.getParameters().size());
        else if (round % 3 == 2)
            processor.forgetMidiController ((round - 2) % processor.getParameters().size());

        // Runs the message loop for 20 ms each round so what the host side queued is dispatched
        // while the other threads keep going.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    // Every worker loop tests this flag, so all three end and can be joined.
    running = false;
    audioThread.join();
    automationThread.join();
    editorThread.join();

    // Shows the audio thread was not held up behind the others the whole time.
    EXPECT_GT (blocksRendered.load(), 0);
}
