/*
 * Runs the processor under an audio-thread watchdog whose Scope counts allocations, file calls,
 * blocking waits and contended locks for code run inside it. The first test makes sure each
 * counter moves when its fault happens. The rest play blocks on a WatchedAudioThread paced like a
 * real device. Meanwhile the other threads automate parameters, store and switch programs, open
 * and close the editor, and feed keyboard MIDI. Every test compares watchdog counts taken before
 * and after. They also check for dropped blocks, lost notes, and output steps larger than a render
 * without the traffic.
 */
#include <gtest/gtest.h>

#include "processor/CorvaneAudioProcessor.h"
#include "support/BankLockedElsewhere.h"
#include "support/WatchdogExpectations.h"
#include "support/EveryKindOfMidi.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cmath>
#include <random>
#include <thread>

/* What the audio thread may do, checked on the thread that calls processBlock while other
   threads do what hosts and users do: automate, open the editor, store and switch programs. */

#if CORVANE_AUDIO_THREAD_WATCHDOG
namespace
{
    constexpr double sampleRate = 48000.0;
    // 64 samples at 48 kHz is about 1.33 ms a block.
    constexpr int blockSize = 64;

    /** Runs the blocks on a thread of its own, at the pace of a real device, counting only inside
        processBlock. */
    class WatchedAudioThread
    {
    public:
        // thread is declared last, so every other member exists before run() starts; moving that
        // field up would let run() use unconstructed members.
        WatchedAudioThread (CorvaneAudioProcessor& p, std::vector<juce::MidiBuffer> blocksToPlay)
            : processor (p), blocks (std::move (blocksToPlay)), thread ([this] { run(); })
        {
        }

        // Joining here means a WatchedAudioThread's scope ends only after every block has played.
        ~WatchedAudioThread()           { thread.join(); }

        bool isDone() const             { return done.load(); }
        int getAllZeroBlocks() const    { return allZeroBlocks.load(); }
        float getLargestStep() const    { return largestStep.load(); }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            float previous = 0.0f;
            const auto blockDuration = std::chrono::duration<double> (blockSize / sampleRate);
            // The deadline advances from a fixed start rather than from each wake-up, so a late
            // block does not push back the ones after it. If the thread is behind, sleep_until
            // returns at once and it catches up.
            auto deadline = std::chrono::steady_clock::now();

            for (size_t index = 0; index < blocks.size(); ++index)
            {
                deadline += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
                std::this_thread::sleep_until (deadline);

                {
                    // Only processBlock is inside the Scope; the measuring below it is not
                    // counted.
                    const AudioThreadWatchdog::Scope watching;
                    processor.processBlock (buffer, blocks[index]);
                }

                // The first blocks fade in: from then on a block of zeros is a dropped one.
                if (index > 100 && buffer.getMagnitude (0, blockSize) == 0.0f)
                    ++allZeroBlocks;

                // The largest sample-to-sample jump on channel 0. previous carries over from the
                // last block, so a jump across a block boundary counts too.
                float step = 0.0f;
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto sample = buffer.getSample (0, i);
                    step = juce::jmax (step, std::abs (sample - previous));
                    previous = sample;
                }

                // Skips about the first 135 ms (101 blocks of 64 at 48 kHz), as for the zero
                // blocks.
                if (index > 100)
                    largestStep = juce::jmax (largestStep.load(), step);
            }

            // Set after the last block, ending pumpMessagesUntilDone's loop.
            done = true;
        }

        CorvaneAudioProcessor& processor;
        std::vector<juce::MidiBuffer> blocks;
        std::atomic<bool> done { false };
        std::atomic<int> allZeroBlocks { 0 };
        std::atomic<float> largestStep { 0.0f };
        std::thread thread;
    };

    /** Pumps the message thread until the audio thread is done, doing `each` every round. */
    template <typename Each>
    void pumpMessagesUntilDone (const WatchedAudioThread& audio, Each&& each)
    {
        for (int round = 0; ! audio.isDone(); ++round)
        {
            each (round);
            // Each round lasts about 5 ms, so a round count is a rough clock for the callbacks
            // below.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
    }

    // A single note-on for key 60 in the first block and no note-off, so the note sounds for every
    // block.
    std::vector<juce::MidiBuffer> aHeldNote (int numBlocks)
    {
        std::vector<juce::MidiBuffer> blocks ((size_t) numBlocks);
        blocks.front().addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        return blocks;
    }

    bool isContinuous (int index)
    {
        return ! isDiscrete (parameterTable[(size_t) index]);
    }
}

TEST (AudioThreadRules, TheWatchdogSeesEachKindOfFault)
{
    // The zero counts below mean something only if each kind of fault is seen.
    std::mutex held;
    // The main thread holds held, so other blocks on it; the 20 ms sleep gives it time to reach
    // the lock. other has no Scope.
    std::unique_lock<std::mutex> holding (held);
    std::condition_variable never;
    std::mutex waitMutex;
    std::thread other ([&] { std::lock_guard<std::mutex> contended (held); });
    std::this_thread::sleep_for (std::chrono::milliseconds (20));

    const auto before = AudioThreadWatchdog::counts();
    {
        const AudioThreadWatchdog::Scope watching;
        // new[] and delete[] are the two allocations that the check for at least 2 expects.
        auto* memory = new int[16];
        delete[] memory;

        if (auto* file = std::fopen ("/proc/self/stat", "r"))
            std::fclose (file);

        std::unique_lock<std::mutex> waiting (waitMutex);
        // Nothing notifies never, so this wait lasts the full 1 ms timeout.
        never.wait_for (waiting, std::chrono::milliseconds (1));
    }
    holding.unlock();
    other.join();

    {
        // The other thread now tries the mutex this one holds.
        std::unique_lock<std::mutex> again (held);
        // contender opens its Scope before locking, so its wait on the held mutex is counted as
        // contended.
        std::thread contender ([&] { const AudioThreadWatchdog::Scope watching; std::lock_guard<std::mutex> wait (held); });
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        again.unlock();
        contender.join();
    }

    const auto after = AudioThreadWatchdog::counts();
    EXPECT_GE (after.allocations - before.allocations, 2u);
    EXPECT_GE (after.fileCalls - before.fileCalls, 1u);
    EXPECT_GE (after.blockingWaits - before.blockingWaits, 1u);
    EXPECT_GE (after.contendedLocks - before.contendedLocks, 1u);
}

TEST (AudioThreadRules, EveryKindOfMidiWithEditorAutomationAndProgramStoresCostsTheAudioThreadNothing)
{
    CorvaneAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

    const auto before = AudioThreadWatchdog::counts();
    std::atomic<bool> stop { false };

    std::thread automation ([&]
    {
        std::mt19937 random (3);
        // Random parameters are set to random values in 1000 even steps from 0 to 1, from a fixed
        // seed.
        while (! stop.load())
            processor.getParameters()[(int) (random() % numParameters)]->setValueNotifyingHost ((float) (random() % 1000) / 999.0f);
    });

    std::thread programStores ([&]
    {
        // Programs of its own, stored again and again: the factory programs that later tests
        // start from stay as they are.
        auto& bank = processor.getProgramBank();
        juce::Array<Program> stored;

        // Three new programs are written and read back, and only these are overwritten afterwards.
        for (int i = 0; i < 3; ++i)
            stored.add (bank.getProgram (bank.writeProgram ("Stress " + juce::String (i))));

        for (int i = 0; ! stop.load(); ++i)
        {
            bank.overwriteProgram (stored[i % 3]);
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
    });

    {
        // 4000 blocks, about 5.3 s. The inner braces make the destructor join the audio thread
        // before stop is set.
        WatchedAudioThread audio (processor, everyKindOfMidi (4000, blockSize, 11));

        // The host's own program changes and state saves come from the message thread.
        pumpMessagesUntilDone (audio, [&] (int round)
        {
            if (round % 10 == 0)
                processor.setCurrentProgram (round / 10 % juce::jmax (1, processor.getNumPrograms()));

            if (round % 25 == 0)
            {
                juce::MemoryBlock state;
                processor.getStateInformation (state);
                // A full state save and restore, about every 25 rounds.
                processor.setStateInformation (state.getData(), (int) state.getSize());
            }
        });
    }

    stop = true;
    automation.join();
    programStores.join();
    editor.reset();

    expectNothingCountedSince (before);
}

TEST (AudioThreadRules, NoBlockIsDroppedWhileOtherThreadsMoveEveryValueAndOpenTheEditor)
{
    // Ten seconds of one held note; the largest step is compared with the same render without
    // the traffic, whose values move by a few per cent around where they are.
    constexpr int numBlocks = (int) (10.0 * sampleRate) / blockSize;

    const auto renderWith = [] (bool traffic)
    {
        CorvaneAudioProcessor processor;
        processor.prepareToPlay (sampleRate, blockSize);
        std::atomic<bool> stop { false };
        std::thread automation;

        if (traffic)
        {
            automation = std::thread ([&]
            {
                // Each continuous parameter sways by up to 0.03 around its table value, clamped to
                // [0, 1]. Discrete ones are left alone.
                for (double phase = 0.0; ! stop.load(); phase += 0.01)
                    for (int index = 0; index < numParameters; ++index)
                        if (isContinuous (index))
                            processor.getParameters()[index]->setValueNotifyingHost (
                                juce::jlimit (0.0f, 1.0f, parameterTable[(size_t) index].value + 0.03f * (float) std::sin (phase + index)));
            });
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor;
        WatchedAudioThread audio (processor, aHeldNote (numBlocks));

        pumpMessagesUntilDone (audio, [&] (int round)
        {
            if (traffic && round % 4 == 0)
                editor.reset (editor == nullptr ? processor.createEditorIfNeeded() : nullptr);
        });

        stop = true;
        if (automation.joinable())
            automation.join();

        editor.reset();
        return std::make_pair (audio.getAllZeroBlocks(), audio.getLargestStep());
    };

    const auto [quietZeroBlocks, quietStep] = renderWith (false);
    const auto [busyZeroBlocks, busyStep] = renderWith (true);

    // ASSERT, because the busy render's counts mean nothing if the quiet one already drops blocks.
    ASSERT_EQ (quietZeroBlocks, 0);
    EXPECT_EQ (busyZeroBlocks, 0);
    // The traffic may raise the largest step by at most a quarter.
    EXPECT_LE (busyStep, 1.25f * quietStep) << "without the traffic: " << quietStep;
}

TEST (AudioThreadRules, TenThousandKeyboardNotesFromTheMessageThreadAllArriveAndCostTheAudioThreadNothing)
{
    CorvaneAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    // On-off pairs over two octaves, then four notes left held: a lost note-off, or one that
    // overtook its note-on, would leave another key held.
    const std::vector<int> lastHeld { 48, 52, 55, 60 };
    std::vector<juce::MidiMessage> notes;

    // Pairs stop at 9996 messages (4998 pairs) over keys 48 to 72, leaving room for the four held
    // notes.
    for (int pair = 0; notes.size() < 10000 - lastHeld.size(); ++pair)
    {
        notes.push_back (juce::MidiMessage::noteOn (1, 48 + pair % 25, (juce::uint8) 90));
        notes.push_back (juce::MidiMessage::noteOff (1, 48 + pair % 25));
    }

    for (const auto note : lastHeld)
        notes.push_back (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90));

    ASSERT_EQ (notes.size(), 10000u);
    const auto before = AudioThreadWatchdog::counts();
    size_t sent = 0;
    {
        // 1500 empty blocks, 2 s; the notes come only through addKeyboardMidi.
        WatchedAudioThread audio (processor, std::vector<juce::MidiBuffer> ((size_t) (2.0 * sampleRate) / blockSize));

        pumpMessagesUntilDone (audio, [&] (int)
        {
            // 100 notes a round, so all 10000 take about 100 rounds, well inside the 2 s.
            for (int i = 0; i < 100 && sent < notes.size(); ++i)
                processor.addKeyboardMidi (notes[sent++]);
        });
    }

    expectNothingCountedSince (before);
    // If the blocks ran out first, the held-notes check below would be meaningless.
    ASSERT_EQ (sent, notes.size()) << "the audio thread finished before every note was played";

    std::vector<int> held;
    const auto sounding = processor.getSoundingNotes();

    // Scanning in ascending order gives held the same order as lastHeld.
    for (int note = 0; note < 128; ++note)
        if (sounding[(size_t) note])
            held.push_back (note);

    EXPECT_EQ (held, lastHeld);
}

TEST (AudioThreadRules, AProgramChangeIsServedWhileTheBankFileIsLockedAndTheEditorStores)
{
    CorvaneAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer none;
    // One empty block before the program change.
    processor.processBlock (buffer, none);

    auto locked = std::make_unique<BankLockedElsewhere> (processor.getProgramBank(),
                                                         ProgramBank::bankFileFor (processor.getSettingsFolder(), "Corvane"),
                                                         "Waiting store");

    const auto program = 4;
    juce::MidiBuffer change;
    // Program 4 on channel 1, at sample 10 of the next block.
    change.addEvent (juce::MidiMessage::programChange (1, program), 10);

    const auto before = AudioThreadWatchdog::counts();
    std::thread audio ([&]
    {
        const AudioThreadWatchdog::Scope watching;
        // The program change must be served on the watched thread with nothing counted, even while
        // the bank file is locked.
        processor.processBlock (buffer, change);
    });
    audio.join();
    expectNothingCountedSince (before);

    // The values are in force from that block on, while the store still waits.
    std::array<float, numParameters> inForce {};
    for (int i = 0; i < numParameters; ++i)
        inForce[(size_t) i] = processor.getParameters()[i]->getValue();

    // Destroying the lock releases the bank file.
    locked.reset();

    CorvaneAudioProcessor viaHost;
    // A fresh processor switched by the host call gives the values the program itself holds; each
    // parameter is compared by its id.
    viaHost.setCurrentProgram (program);

    for (int i = 0; i < numParameters; ++i)
        EXPECT_FLOAT_EQ (inForce[(size_t) i], viaHost.getParameters()[i]->getValue()) << parameterTable[(size_t) i].id;
}
#endif
