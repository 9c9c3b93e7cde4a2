/*
 * Checks that the engine does no heap allocation once it has been constructed. The first test
 * shows that the counter sees a plain new. The second drives a TrumpetEngine through instrument,
 * note, pedal, bend, tuning and timing changes at two sample rates while the counter is live.
 */
#include "EngineTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#if CORVANE_COUNT_ALLOCATIONS
using namespace EngineTestSupport;

TEST (Allocation, CounterSeesAnAllocation)
{
    std::size_t counted = 0;

    {
        AllocationCounter counter;
        // The volatile pointer keeps the compiler from removing the new/delete pair, which would
        // leave nothing to count.
        auto* volatile probe = new int (3);
        delete probe;
        counted = counter.count();
    }

    EXPECT_EQ (counted, 1u);
}

TEST (Allocation, NothingAllocatesAfterConstruction)
{
    for (const float rate : { 44100.0f, 96000.0f })
    {
        SCOPED_TRACE (rate);
        TrumpetEngine engine (rate, 440.0f);
        // The table is filled before the counter exists, so building it is not counted. Entry k is
        // 8 x 2^(k/11); for example, key 11 gives 16 and key 22 gives 32.
        TrumpetEngine::KeyTable stretched {};
        for (int key = 0; key < 128; ++key)
            stretched[(std::size_t) key] = 8.0f * (float) std::exp2 (key / 11.0);
        std::size_t counted = 0;

        {
            AllocationCounter counter;

            // Walk every instrument in both directions so each buffer shrinks and grows.
            for (const int type : { 4, 0, 1, 2, 3, 7, 4, 1 })
            {
                engine.setInstrumentType (type);
                engine.noteOn (60, 100);
                engine.noteOn (72, 90);
                engine.setPitchBend (-0.3f);
                engine.setPedal (true);
                engine.setKeyFrequencies (stretched);
                engine.retuneKey (72, 530.0f);

                for (int n = 0; n < 2000; ++n)
                    engine.renderSample();

                engine.setPedal (false);
                engine.noteOff (72);
                engine.noteOff (60);
                engine.setTuning (430.0f + (float) type);
                engine.reset();
                engine.setPedalBendEnabled (type % 2 == 0);
                engine.setAftertouchLag (0.5f);
                engine.setAutoBendTime (150.0f);
                engine.setNoteDuration (0.7f);

                for (int n = 0; n < 2000; ++n)
                    engine.renderSample();
            }

            // Read while the counter is still in scope, so only the calls made inside the loop
            // above are judged.
            counted = counter.count();
        }

        // Each sample rate must show zero allocations, including the buffer resizes that come with
        // each instrument change.
        EXPECT_EQ (counted, 0u);
    }
}
#endif
