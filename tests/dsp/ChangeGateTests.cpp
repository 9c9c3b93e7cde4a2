/*
 * Tests the change gate's sequence: a queued change waits, the gain fades to silence, the change
 * runs at zero gain, and the gain fades back in. Each Recorder is the context of the changes it
 * makes, and when one runs it logs the value, its own sample counter and the gate's gain. run
 * feeds constant ones and returns the left outputs, which are the gains. Other cases cover bursts,
 * changes queued from inside a change, chunked processing that must match sample-by-sample bits,
 * and how a small ring coalesces or refuses changes when full.
 */
#include <gtest/gtest.h>

#include "engine/ChangeGate.h"

#include <algorithm>
#include <vector>

namespace
{
    constexpr float rate = 44100.0f;
    constexpr int holdSamples = 2205;   // 50 ms at 44100 Hz

    /** Records, for every change that runs, its value, the sample it ran in and the gate's
        gain at that moment. */
    struct Recorder
    {
        // The pointer lets apply read the gate's gain at the moment the change runs.
        explicit Recorder (ChangeGate& g) : gate (&g) {}

        ChangeGate* gate;
        // Advanced by run and set directly by the chunk test; only the Recorder reads it, as a
        // label for when a change ran.
        int sample = 0;
        std::vector<float> values;
        std::vector<int> samples;
        std::vector<float> gains;

        // The gate hands back the context pointer with the value, so the cast recovers the
        // Recorder that made the change.
        static void apply (void* context, float value)
        {
            auto& self = *static_cast<Recorder*> (context);
            self.values.push_back (value);
            self.samples.push_back (self.sample);
            self.gains.push_back (self.gate->getGain());
        }

        // Changes from one Recorder share a function and context; the full-queue tests treat each
        // Recorder as one kind.
        ChangeGate::Change change (float value)     { return { &Recorder::apply, this, value }; }
    };

    /** Runs the gate for numSamples samples of a constant 1 and returns the output gains. */
    std::vector<float> run (ChangeGate& gate, Recorder& recorder, int numSamples)
    {
        std::vector<float> gains;
        for (int i = 0; i < numSamples; ++i, ++recorder.sample)
        {
            float l = 1.0f, r = 1.0f;
            gate.processSample (l, r);
            // With both inputs at 1, the left output equals the gain applied to this sample.
            gains.push_back (l);
        }
        return gains;
    }
}

TEST (ChangeGate, WaitsFiftyMillisecondsThenFadesOutAppliesAtSilenceAndFadesIn)
{
    ChangeGate gate (rate);
    Recorder recorder (gate);
    gate.enqueue (recorder.change (1.0f));

    // Three holds cover the wait, the fade-out and the fade-in, with 10 samples to spare.
    const auto gains = run (gate, recorder, 3 * holdSamples + 10);

    // The countdown reaches 1 after 2204 samples; the fade-out starts with the next one.
    EXPECT_EQ (gains[holdSamples - 2], 1.0f);
    EXPECT_LT (gains[holdSamples - 1], 1.0f);

    ASSERT_EQ (recorder.values.size(), 1u);
    EXPECT_EQ (recorder.gains[0], 0.0f);
    // A 2205-sample wait and a fade-out about as long put the change near sample 4409, allowed one
    // sample either way.
    EXPECT_GE (recorder.samples[0], 2 * holdSamples - 1);
    EXPECT_LE (recorder.samples[0], 2 * holdSamples + 1);

    const auto ranAt = (std::size_t) recorder.samples[0];
    EXPECT_EQ (gains[ranAt], 0.0f);
    // The fade-in lasts about one hold: still below 1 ten samples short of it, within 0.0001 of 1
    // just past it.
    EXPECT_LT (gains[ranAt + holdSamples - 10], 1.0f);
    EXPECT_GE (gains[ranAt + holdSamples + 1], 0.9999f);
}

TEST (ChangeGate, WithoutChangesTheGateStaysOpen)
{
    ChangeGate gate (rate);
    Recorder recorder (gate);

    for (const auto gain : run (gate, recorder, 3 * holdSamples))
        ASSERT_EQ (gain, 1.0f);
}

TEST (ChangeGate, BurstOfChangesIsAppliedOnceTogetherInOrder)
{
    ChangeGate gate (rate);
    Recorder recorder (gate);
    std::vector<float> gains;

    // Each change comes 1000 samples after the last, inside the 2205-sample wait, and the test
    // expects the wait to restart each time.
    for (int i = 0; i < 5; ++i)
    {
        gate.enqueue (recorder.change ((float) i));
        const auto some = run (gate, recorder, 1000);
        gains.insert (gains.end(), some.begin(), some.end());
    }

    const auto rest = run (gate, recorder, 3 * holdSamples);
    gains.insert (gains.end(), rest.begin(), rest.end());

    EXPECT_EQ (recorder.values, (std::vector<float> { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f }));
    EXPECT_EQ (recorder.samples, std::vector<int> (5, recorder.samples[0]));
    // The last change is queued at sample 4000, so all five run only after that plus a full hold.
    EXPECT_GT (recorder.samples[0], 4000 + holdSamples);

    // Counts drops from full gain; exactly one means a single fade-out served the whole burst.
    int fadeOuts = 0;
    for (std::size_t i = 1; i < gains.size(); ++i)
        fadeOuts += gains[i - 1] == 1.0f && gains[i] < 1.0f ? 1 : 0;
    EXPECT_EQ (fadeOuts, 1);
}

TEST (ChangeGate, ChangesEnqueuedWhileRunningAlsoRun)
{
    struct Chain
    {
        ChangeGate* gate;
        std::vector<float> values;

        static void apply (void* context, float value)
        {
            auto& self = *static_cast<Chain*> (context);
            self.values.push_back (value);
            // Each run queues the next value up to 3, so one enqueue leads to four runs.
            if (value < 3.0f)
                self.gate->enqueue ({ &Chain::apply, &self, value + 1.0f });
        }
    };

    ChangeGate gate (rate);
    Chain chain { &gate, {} };
    gate.enqueue ({ &Chain::apply, &chain, 0.0f });

    Recorder idle (gate);
    // 2 holds + 2 samples is just enough for the first run, so the changes queued from inside it
    // must run in the same silence, not after another wait.
    run (gate, idle, 2 * holdSamples + 2);

    EXPECT_EQ (chain.values, (std::vector<float> { 0.0f, 1.0f, 2.0f, 3.0f }));
}

TEST (ChangeGate, ChunksEndOnTheSampleWhereChangesRunAndMatchSampleBySample)
{
    // Reference: the same change, sample by sample.
    ChangeGate single (rate);
    Recorder singleRecorder (single);
    single.enqueue (singleRecorder.change (1.0f));
    const auto expected = run (single, singleRecorder, 3 * holdSamples);
    ASSERT_EQ (singleRecorder.samples.size(), 1u);

    for (const int chunkLimit : { 1, 64, 1000, holdSamples, 3 * holdSamples })
    {
        ChangeGate gate (rate);
        Recorder recorder (gate);
        gate.enqueue (recorder.change (1.0f));

        std::vector<float> left ((std::size_t) (3 * holdSamples), 1.0f), right = left;
        std::vector<int> chunkEnds;

        for (int start = 0; start < 3 * holdSamples;)
        {
            // The gate may grant fewer samples than asked, so that a chunk ends on the sample
            // where a change runs.
            const auto count = gate.beginChunk (std::min (chunkLimit, 3 * holdSamples - start));
            ASSERT_GE (count, 1);

            // The recorder notes the chunk's last sample: a change may only run there.
            recorder.sample = start + count - 1;
            gate.processChunk (left.data() + start, right.data() + start, count);
            start += count;
            chunkEnds.push_back (start - 1);
        }

        EXPECT_EQ (left, expected) << "chunks of up to " << chunkLimit;
        EXPECT_EQ (right, expected) << "chunks of up to " << chunkLimit;
        EXPECT_EQ (recorder.samples, singleRecorder.samples) << "chunks of up to " << chunkLimit;
    }
}

TEST (ChangeGate, FullQueueCoalescesButKeepsTheFinalValueOfEachKind)
{
    ChangeGate gate (rate, 4);
    Recorder a (gate);
    Recorder b (gate);

    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE (gate.enqueue (a.change ((float) i)));
    EXPECT_TRUE (gate.enqueue (b.change (7.0f)));
    EXPECT_TRUE (gate.enqueue (a.change (10.0f)));

    run (gate, a, 3 * holdSamples);

    // The ring kept 0 ... 3; the rest of a coalesced into its newest value.
    EXPECT_EQ (a.values, (std::vector<float> { 0.0f, 1.0f, 2.0f, 3.0f, 10.0f }));
    EXPECT_EQ (b.values, std::vector<float> { 7.0f });

    // Afterwards the ring takes changes again, in order.
    gate.enqueue (a.change (11.0f));
    gate.enqueue (a.change (12.0f));
    run (gate, a, 3 * holdSamples);
    EXPECT_EQ (a.values.back(), 12.0f);
    // Five values from before, then 11 and 12, make seven.
    EXPECT_EQ (a.values.size(), 7u);
}

TEST (ChangeGate, RefusesAChangeOnlyWhenRingAndOverflowKindsAreFull)
{
    ChangeGate gate (rate, 2);
    // Two go into the ring and maxOverflowKinds into overflow slots, which leaves the last
    // Recorder as one kind too many.
    std::vector<Recorder> kinds (ChangeQueue::maxOverflowKinds + 3, Recorder (gate));

    EXPECT_TRUE (gate.enqueue (kinds[0].change (0.0f)));
    EXPECT_TRUE (gate.enqueue (kinds[1].change (0.0f)));

    for (int i = 2; i < ChangeQueue::maxOverflowKinds + 2; ++i)
        EXPECT_TRUE (gate.enqueue (kinds[(std::size_t) i].change (0.0f)));

    EXPECT_FALSE (gate.enqueue (kinds.back().change (0.0f)));
    // A kind that already holds an overflow slot coalesces into it, so its new value is still
    // accepted.
    EXPECT_TRUE (gate.enqueue (kinds[2].change (1.0f)));
}
