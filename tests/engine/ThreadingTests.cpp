/*
 * Tests AudioThreadGuard, which lets a rendering thread skip its work when the guard is busy while
 * other threads wait for it. The first test races rendering under TryScope against engine rewrites
 * under Scope. The other two test the guard alone: a TryScope fails while a Scope holds it, and a
 * Scope blocks until a tryEnter is released with exit.
 */
#include "EngineTestSupport.h"

#include "processor/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace EngineTestSupport;

/* Rendering runs on one thread under tryEnter, the buffer-rewriting calls on another under
   enter, as the processor will do. Built with the thread sanitizer this proves the guard;
   in an ordinary build it still shows that neither side starves or breaks the voice. */
TEST (Threading, GuardKeepsBufferRewritesAwayFromRendering)
{
    constexpr int blockSize = 64;
    constexpr int rewrites = 300;

    TrumpetEngine engine (defaultRate, 440.0f);
    AudioThreadGuard guard;
    std::atomic<bool> rewritesDone { false };
    int renderedBlocks = 0, silentBlocks = 0;
    bool finite = true;

    std::thread audioThread ([&]
    {
        // Rendering stops once the rewrites are done and at least 200 blocks have rendered, or
        // after 200000 attempts. The block number also counts skipped attempts.
        for (int block = 0; block < 200000 && (! rewritesDone.load() || renderedBlocks < 200); ++block)
        {
            const AudioThreadGuard::TryScope scope (guard);

            // A busy guard costs this block entirely: nothing is rendered and the engine is not
            // touched.
            if (! scope.isLocked())
            {
                ++silentBlocks;
                continue;
            }

            // Each noteOn on a block that is a multiple of 8 is released five blocks later by the
            // same key, since (block - 5) % 37 repeats the earlier key.
            if (block % 8 == 0)
                engine.noteOn (48 + block % 37, 100);
            else if (block % 8 == 5)
                engine.noteOff (48 + (block - 5) % 37);

            // The wheel steps through -0.5 to +0.5 in tenths, cycling every 11 blocks.
            engine.setPitchBend ((float) (block % 11) / 10.0f - 0.5f);
            engine.setPedal (block % 16 < 8);

            for (int n = 0; n < blockSize; ++n)
                finite = finite && std::isfinite (engine.renderSample());

            ++renderedBlocks;
        }
    });

    std::thread parameterThread ([&]
    {
        for (int i = 0; i < rewrites; ++i)
        {
            {
                // Scope blocks until the rendering thread leaves its TryScope. So reset, retuning
                // and type changes never run during a block.
                const AudioThreadGuard::Scope scope (guard);

                switch (i % 4)
                {
                    case 0:  engine.setInstrumentType (i % 6); break;
                    case 1:  engine.setTuning (430.0f + (float) (i % 21)); break;
                    case 2:  engine.reset(); break;
                    default: engine.setPedalBendEnabled (i % 3 != 0); break;
                }

                engine.setNoteDuration ((float) (i % 10) / 10.0f);
                engine.setBendUpRange (i % 13);
            }

            // Yielding between rewrites gives the rendering thread a chance to take the guard.
            std::this_thread::yield();
        }

        rewritesDone = true;
    });

    parameterThread.join();
    audioThread.join();

    EXPECT_TRUE (finite);
    // At least 200 blocks must have rendered, which shows the rewrites did not starve rendering.
    EXPECT_GE (renderedBlocks, 200);
    SUCCEED() << silentBlocks << " blocks were skipped while a rewrite held the guard";
}

TEST (Threading, TryScopeFailsWhileAnotherScopeHoldsTheGuard)
{
    AudioThreadGuard guard;

    {
        const AudioThreadGuard::Scope held (guard);
        const AudioThreadGuard::TryScope attempt (guard);
        EXPECT_FALSE (attempt.isLocked());
    }

    const AudioThreadGuard::TryScope attempt (guard);
    EXPECT_TRUE (attempt.isLocked());
}

TEST (Threading, EnterWaitsUntilTheAudioThreadLetsGo)
{
    AudioThreadGuard guard;
    // The main thread holds the guard through tryEnter, as the rendering thread would.
    ASSERT_TRUE (guard.tryEnter());

    std::atomic<bool> entered { false };
    std::thread waiter ([&]
    {
        const AudioThreadGuard::Scope scope (guard);
        entered = true;
    });

    // After 20 ms the waiter must still be blocked inside Scope's construction.
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    EXPECT_FALSE (entered.load());

    guard.exit();
    waiter.join();
    EXPECT_TRUE (entered.load());
    // A successful tryEnter afterwards shows that the waiter's Scope released the guard when it
    // went out of scope.
    EXPECT_TRUE (guard.tryEnter());
}
