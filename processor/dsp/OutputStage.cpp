/*
 * Applies a smoothed volume to both channels and meters the mono level.
 */
#include "processor/dsp/OutputStage.h"

#include "processor/dsp/Smoothing.h"

#include <cmath>

OutputStage::OutputStage (float sampleRate)
    : release (smoothing::poleForTime (peakReleaseMilliseconds, sampleRate))
{
}

void OutputStage::processSample (float& left, float& right) noexcept
{
    gain = smoothing::smoothGain (gain, volume);
    left *= gain;
    right *= gain;

    const auto m = std::abs ((right + left) * 0.5f);
    // Rises at once; otherwise decays toward the level by the release pole.
    peak = m > peak ? m : (peak - m) * release + m;
    outputLevel.store (peak, std::memory_order_relaxed);
}
