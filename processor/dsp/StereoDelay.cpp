/*
 * Echoes a mono input through two cross-fed delay lines whose read times glide toward the target;
 * the right time is the left's times spread, and the level-scaled echoes join the dry input.
 */
#include "processor/dsp/StereoDelay.h"

#include "processor/dsp/Smoothing.h"

#include <algorithm>

namespace
{
    int bufferLength (float sampleRate, float seconds)
    {
        return std::max (1, (int) (sampleRate * seconds));
    }
}

StereoDelay::StereoDelay (float sampleRate)
    : left (bufferLength (sampleRate, bufferSeconds)),
      right (bufferLength (sampleRate, bufferSeconds)),
      timeCoefficient (smoothing::poleForTime (timeSmoothingMilliseconds, sampleRate))
{
}

void StereoDelay::setLevel (float x) noexcept       { levelTarget = x * x; }
void StereoDelay::setTime (float x) noexcept        { timeTarget = x; }
void StereoDelay::setFeedback (float x) noexcept    { feedback = x * maximumFeedback; }

void StereoDelay::setSpread (float x) noexcept
{
    // Spread 0 would read position m, the oldest sample, which is a full line's delay rather than
    // none.
    spread = x <= 0.0f ? smallestSpread : x;
}

void StereoDelay::process (float x, float& outL, float& outR) noexcept
{
    // The line is fed the sum of two identical channels, halved: the mono input itself.
    const auto in = (x + x) * 0.5f;

    smoothedTime = (smoothedTime - timeTarget) * timeCoefficient + timeTarget;

    // outRight still holds the previous sample's right echo, which feeds the left line.
    const auto n = (float) left.getLength();
    outLeft = left.read (n - n * smoothedTime);
    left.write (outRight * feedback + in);

    const auto m = (float) right.getLength();
    outRight = right.read (m - (smoothedTime * spread) * m);
    // Only the left line takes the input, and its echo then passes on to the right line.
    right.write (outLeft);

    level = smoothing::smoothGain (level, levelTarget);

    outL = x + level * outLeft;
    outR = x + level * outRight;
}

void StereoDelay::reset() noexcept
{
    // Snaps the time so the first sample after a reset does not glide.
    smoothedTime = timeTarget;
    left.clear();
    right.clear();
}
