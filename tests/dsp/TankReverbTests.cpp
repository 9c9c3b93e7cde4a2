#include <gtest/gtest.h>

#include "engine/TankReverb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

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

TEST (TankReverb, ASizeChangeUnderSoundKeepsTheTailAndAddsNoStep)
{
    // In the tail of a sound, through the change (until 100 ms after it, when the new size's own
    // decay has taken over): the tail goes on without a hole or a swell, and no step is larger
    // than 1.5 times those of the old or the new size alone.
    constexpr float rate = 44100.0f;
    const int changeAt = 32768, length = 44100, window = 882;   // changeAt starts a block of every size below

    struct Render { std::vector<float> left, right; };

    const auto renderTail = [&] (float initialSize, float changedSize, int blockSize)
    {
        TankReverb reverb (rate);
        reverb.setLevel (1.0f);
        reverb.setDecay (0.8f);
        reverb.setSize (initialSize);
        Render out { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };

        for (int i = 0; i < 20000; ++i)
            out.left[(size_t) i] = out.right[(size_t) i] = 0.3f * std::sin ((float) i * 0.05f);

        for (int start = 0; start < length; start += blockSize)
        {
            if (start == changeAt)
                reverb.requestSize (changedSize);

            reverb.processBlock (out.left.data() + start, out.right.data() + start, std::min (blockSize, length - start));
        }

        return out;
    };

    const auto rmsOf = [] (const Render& r, int from, int to)
    {
        double sum = 0.0;
        for (int i = from; i < to; ++i)
            sum += (double) r.left[(size_t) i] * r.left[(size_t) i] + (double) r.right[(size_t) i] * r.right[(size_t) i];
        return std::sqrt (sum / (2 * (to - from)));
    };

    const auto largestStep = [] (const Render& r, int from, int to)
    {
        float largest = 0.0f;
        for (int i = from; i < to; ++i)
            largest = std::max ({ largest, std::abs (r.left[(size_t) i] - r.left[(size_t) i - 1]),
                                  std::abs (r.right[(size_t) i] - r.right[(size_t) i - 1]) });
        return largest;
    };

    for (const auto& sizes : { std::make_pair (0.7f, 1.4f), std::make_pair (1.4f, 0.7f), std::make_pair (0.5f, 1.5f), std::make_pair (1.5f, 0.5f) })
    {
        SCOPED_TRACE (testing::Message() << sizes.first << " to " << sizes.second);
        const auto oldSize = renderTail (sizes.first, sizes.first, 64);
        const auto newSize = renderTail (sizes.second, sizes.second, 64);
        const auto changed = renderTail (sizes.first, sizes.second, 64);
        // The tail before the change is the level to keep: after it, no 20 ms is more than 3 dB
        // below both steady sounds or above that level, and none moves from the 20 ms before by
        // more than 3 dB beyond what the steady sounds' own tails move.
        const auto before = rmsOf (changed, changeAt - window, changeAt);
        auto deepest = 0.0, highest = 0.0, jump = 0.0, ownJump = 0.0;

        for (int from = changeAt; from < changeAt + 5 * window; from += window)
        {
            const auto level = rmsOf (changed, from, from + window);
            const auto previous = rmsOf (changed, from - window, from);
            deepest = std::min (deepest, 20.0 * std::log10 (level / std::min (rmsOf (oldSize, from, from + window), rmsOf (newSize, from, from + window))));
            highest = std::max (highest, 20.0 * std::log10 (level / before));
            jump = std::max (jump, std::abs (20.0 * std::log10 (level / previous)));
            for (const auto* steadySound : { &oldSize, &newSize })
                ownJump = std::max (ownJump, std::abs (20.0 * std::log10 (rmsOf (*steadySound, from, from + window) / rmsOf (*steadySound, from - window, from))));
        }

        const auto steady = std::max (largestStep (oldSize, changeAt - 64, length), largestStep (newSize, changeAt - 64, length));
        const auto across = largestStep (changed, changeAt - 64, length);
        std::printf ("size %.1f to %.1f in the tail: %+.1f dB below the steady sounds, %+.1f dB against the tail before, "
                     "%.1f dB from one 20 ms to the next (theirs %.1f), largest step %.2f x theirs\n",
                     sizes.first, sizes.second, deepest, highest, jump, ownJump, across / steady);

        EXPECT_GE (deepest, -3.0);
        EXPECT_LE (highest, 3.0);
        EXPECT_LE (jump, ownJump + 3.0);
        EXPECT_LE (across, 1.5f * steady);

        for (const auto blockSize : { 1, 8, 4096 })
            EXPECT_EQ (renderTail (sizes.first, sizes.second, blockSize).left, changed.left) << blockSize;
    }
}

TEST (TankReverb, SizeAutomationUnderSoundIsFollowedEvery20MillisecondsAtAnyBlockSize)
{
    // A size moved every 64 samples (as a host's automation does) over a ringing tail: the
    // buffers follow at most every 20 ms, at the same samples and with the same output whatever
    // the blocks.
    constexpr float rate = 44100.0f;
    const int length = 22016;   // whole blocks of every size below

    const auto sweep = [&] (int blockSize, std::vector<int>* resizes)
    {
        TankReverb reverb (rate);
        reverb.setLevel (1.0f);
        std::vector<float> left ((size_t) length), right ((size_t) length);

        for (int i = 0; i < 4000; ++i)
            left[(size_t) i] = right[(size_t) i] = 0.3f * std::sin ((float) i * 0.05f);

        for (int start = 0; start < length; start += blockSize)
        {
            if (start % 64 == 0)
                reverb.requestSize (0.5f + (float) start / (float) length);

            const auto before = reverb.getBufferLength (9);
            reverb.processBlock (left.data() + start, right.data() + start, blockSize);

            if (resizes != nullptr && reverb.getBufferLength (9) != before)
                resizes->push_back (start);
        }

        return left;
    };

    std::vector<int> resizes;
    const auto reference = sweep (1, &resizes);
    ASSERT_GT (resizes.size(), 10u);

    for (size_t i = 1; i < resizes.size(); ++i)
        EXPECT_GE (resizes[i] - resizes[i - 1], (int) (0.02f * rate)) << i;

    for (const auto blockSize : { 8, 64 })
        EXPECT_EQ (sweep (blockSize, nullptr), reference) << blockSize;
}
