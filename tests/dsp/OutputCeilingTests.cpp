#include <gtest/gtest.h>

#include "engine/OutputCeiling.h"

#include <cmath>
#include <vector>

namespace
{
    std::vector<float> sine (float amplitude, int numSamples)
    {
        std::vector<float> samples ((std::size_t) numSamples);

        for (int i = 0; i < numSamples; ++i)
            samples[(std::size_t) i] = amplitude * std::sin (0.0627f * (float) i);

        return samples;
    }
}

TEST (OutputCeiling, ASineBelowTheKneePassesBitForBit)
{
    OutputCeiling ceiling;
    auto left = sine (OutputCeiling::knee, 4410), right = sine (-0.5f, 4410);
    const auto leftIn = left, rightIn = right;

    ceiling.processBlock (left.data(), right.data(), (int) left.size());

    EXPECT_EQ (left, leftIn);
    EXPECT_EQ (right, rightIn);
}

TEST (OutputCeiling, LouderSamplesBendSmoothlyAndNeverPassTheCeiling)
{
    struct Case { float input, lowest, highest; };

    // Just past the knee the curve still follows the input; far past it, it nears the ceiling.
    for (const auto& c : { Case { 0.9f, 0.8999f, 0.9f },
                           Case { 1.0f, 0.95f, OutputCeiling::ceiling },
                           Case { 6.3f, 0.966f, OutputCeiling::ceiling },
                           Case { 1.0e6f, 0.966f, OutputCeiling::ceiling },
                           Case { INFINITY, 0.966f, OutputCeiling::ceiling } })
    {
        SCOPED_TRACE (c.input);
        const auto positive = OutputCeiling::limit (c.input);
        EXPECT_GE (positive, c.lowest);
        EXPECT_LE (positive, c.highest);
        EXPECT_EQ (OutputCeiling::limit (-c.input), -positive);
    }

    // Rising, and nowhere steeper than the input: no corner at the knee, no overshoot past it.
    for (int step = 0; step < 10000; ++step)
    {
        const auto x = 0.85f + 0.0001f * (float) step, next = x + 0.0001f;
        const auto rise = OutputCeiling::limit (next) - OutputCeiling::limit (x);
        ASSERT_GE (rise, 0.0f) << x;
        ASSERT_LE (rise, (next - x) * 1.0001f) << x;
    }
}

TEST (OutputCeiling, SwitchedOffItPassesEverything)
{
    OutputCeiling ceiling;
    ceiling.setEnabled (false);
    auto left = sine (16.0f, 441), right = sine (-3.0f, 441);
    const auto leftIn = left, rightIn = right;

    ceiling.processBlock (left.data(), right.data(), (int) left.size());

    EXPECT_EQ (left, leftIn);
    EXPECT_EQ (right, rightIn);
}
