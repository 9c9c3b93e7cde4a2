#include <gtest/gtest.h>

#include "engine/OutputStage.h"

namespace
{
    constexpr float rate = 44100.0f;

    /** Runs a constant (left, right) through the stage and returns the last left output. */
    float run (OutputStage& stage, int numSamples, float left = 1.0f, float right = 1.0f)
    {
        float l = 0.0f;
        for (int i = 0; i < numSamples; ++i)
        {
            l = left;
            float r = right;
            stage.processSample (l, r);
        }
        return l;
    }
}

TEST (OutputStage, NewStageFadesInFromSilence)
{
    OutputStage stage (rate);
    EXPECT_NEAR (run (stage, 1), 0.01f, 1.0e-5f);

    // 1 % of the step remains after about 460 samples.
    OutputStage settled (rate);
    EXPECT_NEAR (run (settled, 459), 0.99f, 1.0e-3f);
}

TEST (OutputStage, VolumeZeroSettlesJustAboveSilence)
{
    OutputStage stage (rate);
    run (stage, 2000);
    stage.setVolume (0.0f);

    const auto out = run (stage, 5000);
    EXPECT_GT (out, 0.0f);
    EXPECT_NEAR (out, 9.9e-5f, 1.0e-6f);
}

TEST (OutputStage, OutputLevelFollowsTheMonoSumAfterVolume)
{
    OutputStage stage (rate);
    stage.setVolume (0.5f);
    run (stage, 5000, 0.0f, 0.0f);

    run (stage, 1, 0.8f, 0.4f);
    EXPECT_NEAR (stage.getOutputLevel(), 0.5f * 0.6f, 1.0e-4f);

    // Opposite channels cancel in the mono sum, so the level only releases.
    const auto before = stage.getOutputLevel();
    run (stage, 1, 1.0f, -1.0f);
    EXPECT_LT (stage.getOutputLevel(), before);
}

TEST (OutputStage, PeakReleasesToOnePercentInFiveSeconds)
{
    OutputStage stage (rate);
    run (stage, 5000, 0.0f, 0.0f);
    run (stage, 1);
    const auto peak = stage.getOutputLevel();
    ASSERT_NEAR (peak, 1.0f, 1.0e-3f);

    run (stage, 5 * 44100, 0.0f, 0.0f);
    EXPECT_NEAR (stage.getOutputLevel(), 0.01f * peak, 1.0e-4f);
}
