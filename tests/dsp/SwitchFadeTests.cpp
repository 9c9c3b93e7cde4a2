#include <gtest/gtest.h>

#include "engine/SwitchFade.h"

#include <vector>

namespace
{
    constexpr float rate = 48000.0f;
    constexpr int fadeSamples = (int) (rate * SwitchFade::fadeMilliseconds * 0.001f);

    /** Runs chunks of ones through the fade as the processor does, running the change at silence;
        returns the gains and where the change ran. */
    std::pair<std::vector<float>, int> run (SwitchFade& fade, int numSamples, int chunk)
    {
        std::vector<float> left ((size_t) numSamples, 1.0f), right ((size_t) numSamples, 1.0f);
        int changedAt = -1;

        for (int start = 0; start < numSamples;)
        {
            if (fade.isAtSilence())
            {
                changedAt = start;
                fade.changed();
            }

            const auto count = fade.beginChunk (std::min (chunk, numSamples - start));
            fade.processChunk (left.data() + start, right.data() + start, count);
            start += count;
        }

        return { left, changedAt };
    }
}

TEST (SwitchFade, FadesOutToSilenceRunsTheChangeThereAndFadesIn)
{
    SwitchFade sampleBySample (rate);
    sampleBySample.request (false);
    const auto reference = run (sampleBySample, 4 * fadeSamples, 1);

    for (const auto chunk : { 1, 7, 64, 4096 })
    {
        SwitchFade fade (rate);
        fade.request (false);
        const auto [gains, changedAt] = run (fade, 4 * fadeSamples, chunk);

        // The change runs right after the sample where the fade reached zero (a rounding step
        // may take one sample more), and the same whatever the chunks.
        EXPECT_EQ (gains, reference.first) << chunk;
        ASSERT_EQ (changedAt, reference.second) << chunk;
        ASSERT_GE (changedAt, fadeSamples) << chunk;
        ASSERT_LE (changedAt, fadeSamples + 1) << chunk;
        EXPECT_EQ (gains[(size_t) changedAt - 1], 0.0f) << chunk;
        EXPECT_GT (gains[(size_t) changedAt + 1], 0.0f) << chunk;
        EXPECT_EQ (gains.back(), 1.0f) << chunk;

        for (size_t i = 1; i < gains.size(); ++i)
            EXPECT_LE (std::abs (gains[i] - gains[i - 1]), 1.01f / (float) fadeSamples) << chunk << " at " << i;
    }
}

TEST (SwitchFade, AChangeInSilenceRunsAtOnceAndLeavesTheOutputOpen)
{
    SwitchFade fade (rate);
    fade.request (true);
    const auto [gains, changedAt] = run (fade, fadeSamples, 64);

    EXPECT_EQ (changedAt, 0);
    EXPECT_EQ (gains.front(), 1.0f);
    EXPECT_FALSE (fade.isPending());
}
