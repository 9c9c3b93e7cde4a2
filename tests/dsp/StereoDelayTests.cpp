#include <gtest/gtest.h>

#include "engine/StereoDelay.h"

#include <cmath>
#include <vector>

namespace
{
    constexpr float rate = 44100.0f;

    /** The echoes (output minus dry) of one unit impulse, after the level has settled. */
    struct EchoResponse
    {
        std::vector<float> left, right;
    };

    EchoResponse impulseEchoes (StereoDelay& delay, int numSamples)
    {
        float l = 0.0f, r = 0.0f;
        for (int i = 0; i < 5000; ++i)
            delay.process (0.0f, l, r);

        EchoResponse echoes;
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = i == 0 ? 1.0f : 0.0f;
            delay.process (x, l, r);
            echoes.left.push_back (l - x);
            echoes.right.push_back (r - x);
        }
        return echoes;
    }

    int loudest (const std::vector<float>& samples)
    {
        int best = 0;
        for (int i = 1; i < (int) samples.size(); ++i)
            if (std::abs (samples[(std::size_t) i]) > std::abs (samples[(std::size_t) best]))
                best = i;
        return best;
    }

    StereoDelay settledDelay (float time, float spread, float feedback, float level = 1.0f)
    {
        StereoDelay delay (rate);
        delay.setLevel (level);
        delay.setTime (time);
        delay.setSpread (spread);
        delay.setFeedback (feedback);
        delay.reset();   // skip the 250 ms glide to the time
        return delay;
    }
}

TEST (StereoDelay, PingPongEchoesLeftFirstThenRightAtTwiceTheTime)
{
    auto delay = settledDelay (0.6f, 1.0f, 0.0f);
    const auto echoes = impulseEchoes (delay, 30000);

    // 0.6 of the 22050-sample line: the left line delays the input, the right one the left echo.
    EXPECT_EQ (loudest (echoes.left), 13230);
    EXPECT_EQ (loudest (echoes.right), 26460);
    EXPECT_NEAR (echoes.left[13230], 1.0f, 0.005f);
    EXPECT_NEAR (echoes.right[26460], 1.0f, 0.005f);
}

TEST (StereoDelay, FullFeedbackIsCappedSoRepeatsDecay)
{
    auto delay = settledDelay (0.6f, 1.0f, 1.0f);
    const auto echoes = impulseEchoes (delay, 40000);

    // The right echo at 2D feeds the left line one sample later and returns there at 3D + 1.
    const std::vector<float> lateLeft (echoes.left.begin() + 2 * 13230, echoes.left.end());
    EXPECT_EQ (loudest (lateLeft), 13230 + 1);
    EXPECT_NEAR (lateLeft[13230 + 1], 0.95f, 0.005f);
}

TEST (StereoDelay, SpreadZeroIsStoredAsATinyLagForAMonoEcho)
{
    auto delay = settledDelay (0.6f, 0.0f, 0.0f);
    const auto echoes = impulseEchoes (delay, 30000);

    // 0.001 x 13230 = 13.23 samples after the left echo, not the oldest sample of the line.
    EXPECT_EQ (loudest (echoes.left), 13230);
    EXPECT_EQ (loudest (echoes.right), 13230 + 13);
    EXPECT_NEAR (echoes.right[13230 + 13], 0.77f, 0.01f);
    EXPECT_NEAR (echoes.right[13230 + 14], 0.23f, 0.01f);
}

TEST (StereoDelay, TimeZeroReadsTheWholeBuffer)
{
    auto delay = settledDelay (0.0f, 1.0f, 0.0f);
    const auto echoes = impulseEchoes (delay, 23000);

    EXPECT_EQ (loudest (echoes.left), 22050);
    EXPECT_NEAR (echoes.left[22050], 1.0f, 0.001f);
}

TEST (StereoDelay, LevelZeroDecaysTowardTheFloorNotToSilence)
{
    auto delay = settledDelay (0.1f, 1.0f, 0.0f);
    delay.setLevel (0.0f);
    const auto echoes = impulseEchoes (delay, 3000);

    // (level + 1e-6) x 0.99 settles at 0.99e-6 / 0.01.
    const auto echo = echoes.left[(std::size_t) loudest (echoes.left)];
    EXPECT_GT (echo, 0.0f);
    EXPECT_NEAR (echo, 9.9e-5f, 1.0e-6f);
}

TEST (StereoDelay, ResetSilencesTheEchoesButKeepsTheLevel)
{
    auto delay = settledDelay (0.3f, 1.0f, 0.5f);
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < 20000; ++i)
        delay.process (i % 100 == 0 ? 1.0f : 0.0f, l, r);

    delay.reset();

    for (int i = 0; i < 2 * 22050; ++i)
    {
        delay.process (0.0f, l, r);
        ASSERT_EQ (l, 0.0f) << "sample " << i;
        ASSERT_EQ (r, 0.0f) << "sample " << i;
    }

    const auto echoes = impulseEchoes (delay, 7000);
    EXPECT_NEAR (echoes.left[6615], 1.0f, 0.001f);
}
