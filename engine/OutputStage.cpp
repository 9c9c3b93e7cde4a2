#include "engine/OutputStage.h"

#include "engine/Smoothing.h"

#include <cmath>

OutputStage::OutputStage (float sampleRate)
    : release (smoothing::poleForTime (peakReleaseMilliseconds, sampleRate))
{
}

void OutputStage::processSample (float& left, float& right) noexcept
{
    processBlock (&left, &right, 1);
}

void OutputStage::passSilence (int numSamples) noexcept
{
    // A resting instance passes silence block after block, nearly always of the host's block
    // size: the fall over that many samples is worked out once.
    if (numSamples != silenceLength)
    {
        silenceLength = numSamples;
        silenceFall = std::pow (release, (float) numSamples);
    }

    peak *= silenceFall;
    outputLevel.store (peak, std::memory_order_relaxed);
}

void OutputStage::processBlock (float* left, float* right, int numSamples) noexcept
{
    const auto target = volume;
    auto smoothedGain = gain, level = peak;

    for (int i = 0; i < numSamples; ++i)
    {
        smoothedGain = smoothing::smoothGain (smoothedGain, target);
        const auto l = left[i] * smoothedGain;
        const auto r = right[i] * smoothedGain;
        left[i] = l;
        right[i] = r;

        const auto m = std::abs ((r + l) * 0.5f);
        level = m > level ? m : (level - m) * release + m;
    }

    gain = smoothedGain;
    peak = level;
    outputLevel.store (level, std::memory_order_relaxed);
}
