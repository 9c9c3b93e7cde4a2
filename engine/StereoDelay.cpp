#include "engine/StereoDelay.h"

#include "engine/Smoothing.h"

#include <algorithm>
#include <cmath>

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
    spread = x <= 0.0f ? smallestSpread : x;
}

void StereoDelay::process (float x, float& outL, float& outR) noexcept
{
    outL = x;
    processBlock (&outL, &outR, 1);
}

void StereoDelay::processBlock (float* leftChannel, float* rightChannel, int numSamples) noexcept
{
    // A smoothed delay time that one more step leaves where it is stays there for good (it may
    // come to rest a rounding step from its target), so nearly always both read positions hold
    // still for the whole chunk and are split only once.
    if (smoothTime (smoothedTime, timeTarget, timeCoefficient) == smoothedTime)
        run<false> (leftChannel, rightChannel, numSamples);
    else
        run<true> (leftChannel, rightChannel, numSamples);
}

template <bool timeGliding>
void StereoDelay::run (float* leftChannel, float* rightChannel, int numSamples) noexcept
{
    DelayBuffer::Cursor leftLine (left), rightLine (right);
    const auto n = (float) left.getLength();
    const auto m = (float) right.getLength();

    // Setters run between chunks on this same thread, never inside one, so the targets can live in
    // registers for its length.
    const auto time = timeTarget, coefficient = timeCoefficient, gain = feedback, rightScale = spread, levelGoal = levelTarget;
    auto smoothed = smoothedTime, echoLevel = level, echoLeft = outLeft, echoRight = outRight;
    const auto leftPosition = [&] { return DelayBuffer::Cursor::split (n - n * smoothed); };
    const auto rightPosition = [&] { return DelayBuffer::Cursor::split (m - (smoothed * rightScale) * m); };
    auto leftAt = leftPosition(), rightAt = rightPosition();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = leftChannel[i];

        // The line is fed the sum of two identical channels, halved: the mono input itself.
        const auto in = (x + x) * 0.5f;

        if constexpr (timeGliding)
        {
            smoothed = smoothTime (smoothed, time, coefficient);
            leftAt = leftPosition();
            rightAt = rightPosition();
        }

        // echoRight still holds the previous sample's right echo, which feeds the left line.
        echoLeft = leftLine.read (leftAt);
        leftLine.write (echoRight * gain + in);

        echoRight = rightLine.read (rightAt);
        rightLine.write (echoLeft);

        echoLevel = smoothing::smoothGain (echoLevel, levelGoal);

        leftChannel[i] = x + echoLevel * echoLeft;
        rightChannel[i] = x + echoLevel * echoRight;
    }

    smoothedTime = smoothed;
    level = echoLevel;
    outLeft = echoLeft;
    outRight = echoRight;
}

void StereoDelay::reset() noexcept
{
    smoothedTime = timeTarget;
    left.clear();
    right.clear();
}

void StereoDelay::silence() noexcept
{
    left.clear();
    right.clear();
    outLeft = 0.0f;
    outRight = 0.0f;
}

float StereoDelay::tailSeconds (float levelAmount, float time, float feedbackAmount, float spreadAmount,
                                float attenuation) noexcept
{
    if (levelAmount <= 0.0f)
        return 0.0f;

    // A time of 0 reads the whole line. One echo passes the left line, then the right one; only
    // the way back into the left line is scaled by the feedback.
    const auto leftSeconds = (time > 0.0f ? time : 1.0f) * bufferSeconds;
    const auto rightSeconds = leftSeconds * std::max (spreadAmount, smallestSpread);
    const auto gain = feedbackAmount * maximumFeedback;
    const auto roundTrips = gain > 0.0f ? std::ceil (std::log (attenuation) / std::log (gain)) : 0.0f;
    return (roundTrips + 1.0f) * (leftSeconds + rightSeconds);
}

bool StereoDelay::holdsNothingAbove (float magnitude) const noexcept
{
    return std::abs (outLeft) <= magnitude && std::abs (outRight) <= magnitude
        && left.holdsNothingAbove (magnitude) && right.holdsNothingAbove (magnitude);
}
