#include <gtest/gtest.h>

#include "engine/OutputStage.h"
#include "engine/StereoDelay.h"
#include "engine/TankReverb.h"

#include <algorithm>
#include <cmath>
#include <vector>

/* The processor runs the effects a block at a time; tests and tools may run them a sample at a
   time. Both must give the same bits, whatever the block size and wherever the buffers wrap. */

namespace
{
    constexpr float rate = 44100.0f;
    constexpr int numSamples = 20000;

    struct Chain
    {
        StereoDelay delay { rate };
        TankReverb reverb { rate };
        OutputStage output { rate };

        Chain()
        {
            delay.setLevel (0.7f);
            delay.setTime (0.03f);    // short enough that the echoes come back within the render
            delay.setFeedback (0.6f);
            delay.setSpread (0.7f);
            reverb.setLevel (0.6f);
            reverb.setDecay (0.8f);
            reverb.setDamping (0.3f);
            reverb.setSize (0.5f);    // the shortest buffers wrap most often
        }
    };

    float input (int n)
    {
        return std::sin ((float) n * 0.05f) * (n % 3000 < 1500 ? 0.5f : 0.0f);
    }
}

TEST (BlockProcessing, EffectsGiveTheSameBitsInBlocksAsSampleBySample)
{
    Chain single;
    std::vector<float> expectedLeft (numSamples), expectedRight (numSamples);

    for (int n = 0; n < numSamples; ++n)
    {
        float l = 0.0f, r = 0.0f;
        single.delay.process (input (n), l, r);
        single.reverb.process (l, r);
        single.output.processSample (l, r);
        expectedLeft[(std::size_t) n] = l;
        expectedRight[(std::size_t) n] = r;
    }

    for (const int blockSize : { 1, 7, 64, 512, 4096 })
    {
        Chain blocks;
        std::vector<float> left (numSamples), right (numSamples);

        for (int n = 0; n < numSamples; ++n)
            left[(std::size_t) n] = input (n);

        for (int start = 0; start < numSamples; start += blockSize)
        {
            const auto count = std::min (blockSize, numSamples - start);
            blocks.delay.processBlock (left.data() + start, right.data() + start, count);
            blocks.reverb.processBlock (left.data() + start, right.data() + start, count);
            blocks.output.processBlock (left.data() + start, right.data() + start, count);
        }

        EXPECT_EQ (left, expectedLeft) << "blocks of " << blockSize;
        EXPECT_EQ (right, expectedRight) << "blocks of " << blockSize;
        EXPECT_EQ (blocks.output.getOutputLevel(), single.output.getOutputLevel()) << "blocks of " << blockSize;
    }
}
