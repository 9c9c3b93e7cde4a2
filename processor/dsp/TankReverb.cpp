/*
 * Reverberates the mono average of a stereo pair: four allpass diffusers in series, then two
 * branches, each made of two allpasses, a one-pole lowpass and a tank delay, where each branch
 * also takes the other tank's oldest sample scaled by decay. Buffer lengths come from a table of
 * reference lengths scaled by the sample rate and the size; both lowpass outputs, scaled by the
 * squared level, are added to the dry channels.
 */
#include "processor/dsp/TankReverb.h"

#include <algorithm>

const TankReverb::BufferRow TankReverb::bufferRows[numBuffers] = {
    { &TankReverb::diffuser1, 123.0f },
    { &TankReverb::diffuser2, 245.0f },
    { &TankReverb::diffuser3, 725.0f },
    { &TankReverb::diffuser4, 1156.0f },
    { &TankReverb::branchA1, 1975.0f },
    { &TankReverb::branchA2, 2274.0f },
    { &TankReverb::tankA, 3123.0f },
    { &TankReverb::branchB1, 2156.0f },
    { &TankReverb::branchB2, 1856.0f },
    { &TankReverb::tankB, 2945.0f },
};

TankReverb::TankReverb (float sampleRate)
    : rateScale (sampleRate / referenceRate)
{
    // The only allocation: room for the largest size, so setSize never has to allocate.
    for (const auto& row : bufferRows)
        this->*row.buffer = DelayBuffer (lengthFor (row.referenceLength, largestSize));

    setSize (1.0f);
}

int TankReverb::lengthFor (float referenceLength, float sizeFactor) const noexcept
{
    // At rate scale 1 and size 0.5, 1975 gives 987 samples; the length is never below 1.
    return std::max (1, (int) (rateScale * referenceLength * sizeFactor));
}

int TankReverb::getBufferLength (int index) const noexcept
{
    return (this->*bufferRows[index].buffer).getLength();
}

void TankReverb::setLevel (float x) noexcept     { wet = x * x; }
void TankReverb::setDecay (float x) noexcept     { decay = x * maximumDecay; }

void TankReverb::setDamping (float x) noexcept
{
    // Pole x with gain 1 - x keeps the lowpass at unity for steady input; 0 passes the signal
    // unchanged, and values near 1 darken it.
    dampPoleA = x;
    dampGainA = 1.0f - x;
    dampPoleB = x;
    dampGainB = 1.0f - x;
}

void TankReverb::setSize (float sizeFactor) noexcept
{
    // Beyond the largest factor there is no room: act as the largest.
    const auto s = std::min (sizeFactor, largestSize);
    // While this is set, process silences both channels, dry included; each setLength also clears
    // its buffer, so a resize drops the tail.
    resizing.exchange (true);

    for (const auto& row : bufferRows)
        (this->*row.buffer).setLength (lengthFor (row.referenceLength, s));

    resizing.exchange (false);
}

// Allpass over the buffer's full length: y is the oldest sample minus gain times x, and gain times
// y plus x is stored.
float TankReverb::allpass (DelayBuffer& buffer, float x) noexcept
{
    const auto y = buffer.readOldest() - allpassGain * x;
    buffer.write (allpassGain * y + x);
    return y;
}

void TankReverb::process (float& left, float& right) noexcept
{
    if (resizing.load())
    {
        left = 0.0f;
        right = 0.0f;
        return;
    }

    const auto x = (left + right) * 0.5f;
    const auto d = allpass (diffuser4, allpass (diffuser3, allpass (diffuser2, allpass (diffuser1, x))));

    // Each branch is fed the other's oldest tank sample, so both tanks delay by their full length.
    const auto u = tankB.readOldest() * decay + d;
    const auto v = allpass (branchA2, allpass (branchA1, u));
    dampStateA = dampPoleA * dampStateA + v * dampGainA;
    tankA.write (dampStateA);

    const auto w = tankA.readOldest() * decay + d;
    const auto z = allpass (branchB2, allpass (branchB1, w));
    dampStateB = z * dampGainB + dampPoleB * dampStateB;
    tankB.write (dampStateB);

    left += dampStateA * wet;
    right += dampStateB * wet;
}

void TankReverb::clear() noexcept
{
    for (const auto& row : bufferRows)
        (this->*row.buffer).clear();
}
