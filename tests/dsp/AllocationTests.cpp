/*
 * Checks, in builds that count allocations, that the counter notices a heap allocation and that
 * the delay, reverb, output stage, ceiling and change gate allocate nothing after construction:
 * not while parameters change, not while the reverb is resized, not while changes are queued and
 * run, and not while processing each sample, reset or clear.
 */
#include <gtest/gtest.h>

#include "engine/ChangeGate.h"
#include "engine/OutputStage.h"
#include "engine/StereoDelay.h"
#include "engine/OutputCeiling.h"
#include "engine/TankReverb.h"
#include "support/AllocationCounter.h"

#if CORVANE_COUNT_ALLOCATIONS
namespace
{
    // A change with no effect, since the test counts allocations rather than what the change does.
    void doNothing (void*, float) {}
}

TEST (Allocation, TheCounterSeesAllocations)
{
    AllocationCounter counter;
    // A direct call, which unlike a new-expression the compiler may not elide.
    ::operator delete (::operator new (16));
    EXPECT_EQ (counter.count(), 1u);
}

TEST (Allocation, NothingAllocatesAfterConstruction)
{
    constexpr float rate = 48000.0f;
    StereoDelay delay (rate);
    TankReverb reverb (rate);
    OutputStage output (rate);
    OutputCeiling ceiling (rate);
    ChangeGate gate (rate, 4);
    int context = 0;

    // Started after every processor is built, so only the calls that follow are counted.
    AllocationCounter counter;

    delay.setLevel (0.5f);
    delay.setTime (0.3f);
    delay.setFeedback (0.5f);
    delay.setSpread (0.0f);
    reverb.setLevel (0.5f);
    reverb.setDecay (0.5f);
    reverb.setDamping (0.5f);
    output.setVolume (0.8f);

    // 20000 samples at 48 kHz give twenty enqueues, three setSize calls and several requestSize
    // calls.
    for (int i = 0; i < 20000; ++i)
    {
        if (i % 1000 == 0)
            gate.enqueue ({ &doNothing, &context, (float) i });   // overflows the ring of 4 too

        if (i % 7000 == 0)
            reverb.setSize (0.5f + (float) i / 20000.0f);

        if (i % 3000 == 1500)
            reverb.requestSize (1.5f - (float) i / 20000.0f);   // resized under sound, keeping the tail

        float l = 0.0f, r = 0.0f;
        delay.process (i % 500 == 0 ? 1.0f : 0.0f, l, r);
        reverb.process (l, r);
        output.processSample (l, r);
        gate.processSample (l, r);
        ceiling.processBlock (&l, &r, 1);
    }

    delay.reset();
    reverb.clear();
    (void) output.getOutputLevel();

    EXPECT_EQ (counter.count(), 0u);
}
#endif
