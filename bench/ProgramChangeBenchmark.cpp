#include "processor/CorvaneAudioProcessor.h"
#include "tests/support/BankLockedElsewhere.h"
#include "ThreadClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>
#include <vector>

/* What a MIDI program change costs the audio thread: 1000 program changes, each sent while a
   note sounds, and every block from the one that carries it to the one where the new program is
   in force is timed (the switch fades the note out first). Side by side, the same number of
   plain blocks of the same held note, taken in the same groups. Run once uncontended, and once
   while another holder keeps the bank file's lock and a store waits for it. The audio thread's
   own CPU time per block: waiting for a lock or a file would show as wall-clock time instead, so
   the wall-clock worst case is printed too. A block during which the scheduler took the core away
   (an involuntary context switch) measures the machine, not the code: such groups are counted
   and left out of the worst case, and the worst including them is printed beside it.

   The machine still slows the odd block down from where the process cannot see it (a virtual
   machine's host, a neighbour's use of the cache), and it does so to plain blocks as much as to
   program changes. So the whole sequence of changes is played several times over: noise rarely
   strikes the same change in every round, and the worst of each change's cheapest round is the
   cost the code itself has at its worst. */

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 64;
    constexpr int numChanges = 1000;
    constexpr int warmUpChanges = 20;
    constexpr int rounds = 5;
    using Clock = std::chrono::steady_clock;

    /** The slowest block of a group, and whether the scheduler interrupted any of its blocks. */
    struct GroupCost
    {
        double microseconds = 0.0;
        bool preempted = false;
    };

    struct Timing
    {
        double meanMicroseconds = 0.0, worstMicroseconds = 0.0, worstPreemptedMicroseconds = 0.0;
        double worstOfCheapestRounds = 0.0;
        int preemptedGroups = 0;
    };

    /** rounds[r][i]: the group of change i in round r. */
    Timing summarise (const std::vector<std::vector<GroupCost>>& everyRound)
    {
        Timing t;
        const auto total = (double) (everyRound.size() * everyRound.front().size());

        for (const auto& groups : everyRound)
        {
            for (const auto& group : groups)
            {
                t.meanMicroseconds += group.microseconds / total;
                auto& worst = group.preempted ? t.worstPreemptedMicroseconds : t.worstMicroseconds;
                worst = std::max (worst, group.microseconds);
                t.preemptedGroups += group.preempted ? 1 : 0;
            }
        }

        for (size_t i = 0; i < everyRound.front().size(); ++i)
        {
            auto cheapest = everyRound.front()[i].microseconds;
            for (const auto& groups : everyRound)
                cheapest = std::min (cheapest, groups[i].microseconds);
            t.worstOfCheapestRounds = std::max (t.worstOfCheapestRounds, cheapest);
        }

        t.worstPreemptedMicroseconds = std::max (t.worstPreemptedMicroseconds, t.worstMicroseconds);
        return t;
    }

    long involuntarySwitches()
    {
        rusage usage {};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_nivcsw;
    }

    double worstWallClockMicroseconds = 0.0;

    GroupCost timeBlock (CorvaneAudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        const auto switchesBefore = involuntarySwitches();
        const auto wallStart = Clock::now();
        const auto start = ThreadClock::microseconds();
        processor.processBlock (buffer, midi);
        const auto cpu = ThreadClock::microseconds() - start;
        worstWallClockMicroseconds = std::max (worstWallClockMicroseconds,
                                               std::chrono::duration<double, std::micro> (Clock::now() - wallStart).count());
        return { cpu, involuntarySwitches() != switchesBefore };
    }

    /** The slowest of the next `count` blocks. */
    GroupCost slowestOf (int count, CorvaneAudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& first)
    {
        juce::MidiBuffer none;
        auto slowest = timeBlock (processor, buffer, first);

        for (int b = 1; b < count; ++b)
        {
            const auto block = timeBlock (processor, buffer, none);
            slowest = { std::max (slowest.microseconds, block.microseconds), slowest.preempted || block.preempted };
        }

        return slowest;
    }

    using Groups = std::vector<GroupCost>;

    /** Per program change: the slowest block from the change until its values are in force, and
        the slowest of as many plain blocks before it. */
    std::pair<Groups, Groups> playChanges (CorvaneAudioProcessor& processor)
    {
        constexpr int blocksPerGroup = 9;   // the change, its 5 ms fade-out, the switch, the fade-in
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer none, note, change;
        note.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        Groups changeBlocks, plainBlocks;
        const auto numPrograms = processor.getNumPrograms();

        // A few unmeasured rounds first, so that first touches of memory are not counted.
        for (int i = -warmUpChanges; i < numChanges; ++i)
        {
            processor.processBlock (buffer, note);
            const auto plain = slowestOf (blocksPerGroup, processor, buffer, none);

            change.clear();
            change.addEvent (juce::MidiMessage::programChange (1, (i + warmUpChanges) % numPrograms), blockSize / 2);
            const auto changed = slowestOf (blocksPerGroup, processor, buffer, change);

            if (i >= 0)
            {
                plainBlocks.push_back (plain);
                changeBlocks.push_back (changed);
            }
        }

        return { changeBlocks, plainBlocks };
    }

    std::pair<Timing, Timing> measure (CorvaneAudioProcessor& processor)
    {
        std::vector<Groups> changes, plain;

        for (int round = 0; round < rounds; ++round)
        {
            auto [changeGroups, plainGroups] = playChanges (processor);
            changes.push_back (std::move (changeGroups));
            plain.push_back (std::move (plainGroups));
        }

        return { summarise (changes), summarise (plain) };
    }

    void report (const char* title, const std::pair<Timing, Timing>& result)
    {
        const auto& [change, plain] = result;
        std::printf ("%s\n", title);
        const auto line = [] (const char* what, const Timing& t, const char* target)
        {
            std::printf ("  %-34s mean %7.2f us   worst of each change's cheapest round %7.2f us%s\n"
                         "  %-34s worst of any round %7.2f us; %d of %d groups preempted, worst with them %7.2f us\n",
                         what, t.meanMicroseconds, t.worstOfCheapestRounds, target,
                         "", t.worstMicroseconds, t.preemptedGroups, numChanges * rounds, t.worstPreemptedMicroseconds);
        };
        line ("slowest block of a program change", change, "   (target: worst < 20 us)");
        line ("slowest of as many plain blocks", plain, "");
        std::printf ("  ratio of the means                  %7.2f\n", change.meanMicroseconds / plain.meanMicroseconds);
        std::printf ("  worst wall-clock block (any)        %7.2f us\n\n", worstWallClockMicroseconds);
        worstWallClockMicroseconds = 0.0;
    }
}

int main()
{
    const juce::ScopedJuceInitialiser_GUI framework;
    CorvaneAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    std::printf ("MIDI program changes at %.0f Hz in %d-sample blocks, %d changes, %d rounds:\n\n", sampleRate, blockSize, numChanges, rounds);
    report ("Uncontended:", measure (processor));

    {
        const BankLockedElsewhere locked (processor.getProgramBank(),
                                          ProgramBank::bankFileFor (processor.getSettingsFolder(), "Corvane"),
                                          "Benchmark store");
        report ("While the bank file is locked and a store waits:", measure (processor));
    }

    // The store above added a program to the user's bank; take it out again.
    auto& bank = processor.getProgramBank();
    for (int position = bank.getNumPrograms(); --position >= 0;)
        if (bank.getProgramName (position) == "Benchmark store")
            bank.deleteProgram (position);

    return 0;
}
