#include <gtest/gtest.h>

#include "engine/TankReverb.h"

#include <array>
#include <cmath>

/** Holds a reverb in the middle of a resize, as another thread would see it. */
struct TankReverbProbe
{
    static void setResizing (TankReverb& reverb, bool isResizing)    { reverb.resizing = isResizing; }
};

namespace
{
    struct LengthRow
    {
        float sampleRate;
        float sizeParameter;
        // diffuser1 ... 4, branchA1, branchA2, tankA, branchB1, branchB2, tankB
        std::array<int, TankReverb::numBuffers> lengths;
    };

    const LengthRow lengthRows[] = {
        { 44100.0f, 0.0f, { 82, 164, 487, 777, 1329, 1530, 2101, 1450, 1248, 1981 } },
        { 44100.0f, 0.5f, { 165, 329, 975, 1555, 2658, 3060, 4203, 2901, 2497, 3963 } },
        { 44100.0f, 1.0f, { 248, 494, 1463, 2333, 3987, 4590, 6304, 4352, 3746, 5945 } },
        { 48000.0f, 0.0f, { 90, 179, 531, 846, 1446, 1665, 2287, 1579, 1359, 2156 } },
        { 48000.0f, 0.5f, { 180, 358, 1062, 1693, 2893, 3331, 4574, 3158, 2718, 4313 } },
        { 48000.0f, 1.0f, { 270, 538, 1593, 2540, 4339, 4996, 6862, 4737, 4078, 6470 } },
    };

    /** Sum of squares of both outputs over [start, start + count) samples of silence, after a
        unit impulse at sample 0. */
    float tailEnergy (TankReverb& reverb, int start, int count)
    {
        float energy = 0.0f;
        for (int i = 0; i < start + count; ++i)
        {
            float l = i == 0 ? 1.0f : 0.0f, r = l;
            reverb.process (l, r);
            if (i >= start)
                energy += l * l + r * r;
        }
        return energy;
    }

    void excite (TankReverb& reverb)
    {
        for (int i = 0; i < 20000; ++i)
        {
            float l = std::sin ((float) i * 0.05f), r = l;
            reverb.process (l, r);
        }
    }
}

TEST (TankReverb, BufferLengthsFollowRateAndSize)
{
    for (const auto& row : lengthRows)
    {
        TankReverb reverb (row.sampleRate);
        reverb.setSize (row.sizeParameter + 0.5f);

        for (int i = 0; i < TankReverb::numBuffers; ++i)
            EXPECT_EQ (reverb.getBufferLength (i), row.lengths[(std::size_t) i])
                << row.sampleRate << " Hz, Size " << row.sizeParameter << ", buffer " << i;
    }
}

TEST (TankReverb, StartsAtSizeFactorOne)
{
    TankReverb reverb (48000.0f);
    EXPECT_EQ (reverb.getBufferLength (0), 180);
    EXPECT_EQ (reverb.getBufferLength (TankReverb::numBuffers - 1), 4313);
}

TEST (TankReverb, SizeBeyondTheAllocatedRoomActsAsTheLargest)
{
    TankReverb reverb (44100.0f);
    reverb.setSize (3.0f);
    EXPECT_EQ (reverb.getBufferLength (6), 6304);
}

TEST (TankReverb, DampingScalesTheDirectPathThroughSixAllpasses)
{
    // An impulse meets -0.5 at each allpass at once: (-0.5)^6 = 1/64 on both sides, times the
    // damping input gain 1 - x.
    const struct { float damping; float expectedWet; } cases[] = {
        { 0.0f, 1.0f / 64.0f },
        { 0.5f, 1.0f / 128.0f },
        { 1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        TankReverb reverb (44100.0f);
        reverb.setLevel (1.0f);
        reverb.setDamping (c.damping);

        float l = 1.0f, r = 1.0f;
        reverb.process (l, r);
        EXPECT_FLOAT_EQ (l - 1.0f, c.expectedWet) << "damping " << c.damping;
        EXPECT_FLOAT_EQ (r - 1.0f, c.expectedWet) << "damping " << c.damping;
    }
}

TEST (TankReverb, FullDampingFreezesTheLowPassStates)
{
    TankReverb reverb (44100.0f);
    reverb.setLevel (1.0f);
    excite (reverb);
    reverb.setDamping (1.0f);

    float firstL = 0.0f, firstR = 0.0f;
    reverb.process (firstL, firstR);
    ASSERT_NE (firstL, 0.0f);

    for (int i = 0; i < 44100; ++i)
    {
        float l = 0.0f, r = 0.0f;
        reverb.process (l, r);
        ASSERT_EQ (l, firstL);
        ASSERT_EQ (r, firstR);
    }
}

TEST (TankReverb, TailDecaysEvenAtFullDecay)
{
    TankReverb longTail (44100.0f);
    longTail.setDecay (1.0f);
    TankReverb shortTail (44100.0f);
    shortTail.setDecay (0.0f);

    const auto early = tailEnergy (longTail, 44100, 4410);
    longTail.clear();
    const auto late = tailEnergy (longTail, 3 * 44100, 4410);

    EXPECT_GT (early, 0.0f);
    EXPECT_LT (late, early * 0.1f);
    EXPECT_GT (early, tailEnergy (shortTail, 44100, 4410) * 1000.0f);
}

TEST (TankReverb, LevelZeroRemovesTheReverbButTheTankKeepsRunning)
{
    TankReverb reverb (44100.0f);
    reverb.setLevel (0.0f);

    float l = 1.0f, r = 1.0f;
    reverb.process (l, r);
    EXPECT_EQ (l, 1.0f);

    for (int i = 0; i < 2000; ++i)
    {
        l = r = 0.0f;
        reverb.process (l, r);
        ASSERT_EQ (l, 0.0f);
    }

    reverb.setLevel (1.0f);
    l = r = 0.0f;
    reverb.process (l, r);
    EXPECT_NE (l, 0.0f);
}

TEST (TankReverb, OutputsSilenceWhileResizing)
{
    TankReverb reverb (44100.0f);
    excite (reverb);

    TankReverbProbe::setResizing (reverb, true);
    float l = 0.7f, r = -0.3f;
    reverb.process (l, r);
    EXPECT_EQ (l, 0.0f);
    EXPECT_EQ (r, 0.0f);
    TankReverbProbe::setResizing (reverb, false);
}

TEST (TankReverb, EveryResizeAndClearEmptiesTheTank)
{
    // With damping 0 the low-pass keeps no state, so an empty tank gives exact silence.
    for (const bool resize : { true, false })
    {
        TankReverb reverb (44100.0f);
        reverb.setDamping (0.0f);
        reverb.setDecay (1.0f);
        excite (reverb);

        if (resize)
            reverb.setSize (1.0f);
        else
            reverb.clear();

        for (int i = 0; i < 44100; ++i)
        {
            float l = 0.0f, r = 0.0f;
            reverb.process (l, r);
            ASSERT_EQ (l, 0.0f) << (resize ? "resize" : "clear") << ", sample " << i;
            ASSERT_EQ (r, 0.0f) << (resize ? "resize" : "clear") << ", sample " << i;
        }
    }
}
