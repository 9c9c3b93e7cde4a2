#include "engine/TankReverb.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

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

TankReverb::TankReverb (float rate)
    : resizeInterval (std::max (1, (int) (rate * resizeIntervalMilliseconds * 0.001f))),
      samplesSinceResize (resizeInterval),
      rateScale (rate / referenceRate)
{
    // The only allocation: room for the largest size, so setSize never has to allocate.
    for (const auto& row : bufferRows)
        this->*row.buffer = DelayBuffer (lengthFor (row.referenceLength, largestSize));

    setSize (1.0f);
}

int TankReverb::lengthFor (float referenceLength, float sizeFactor) const noexcept
{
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
    dampPoleA = x;
    dampGainA = 1.0f - x;
    dampPoleB = x;
    dampGainB = 1.0f - x;
}

void TankReverb::setSize (float sizeFactor) noexcept
{
    // Beyond the largest factor there is no room: act as the largest.
    const auto s = std::min (sizeFactor, largestSize);
    size = s;
    sizeRequested = false;
    resizing.exchange (true);

    for (const auto& row : bufferRows)
        (this->*row.buffer).setLength (lengthFor (row.referenceLength, s));

    resizing.exchange (false);
}

void TankReverb::requestSize (float sizeFactor) noexcept
{
    requestedSize = std::min (sizeFactor, largestSize);
    sizeRequested = requestedSize != size;
}

void TankReverb::resizeKeepingTail (float sizeFactor) noexcept
{
    size = sizeFactor;
    resizing.exchange (true);

    for (const auto& row : bufferRows)
        (this->*row.buffer).setLengthKeepingStream (lengthFor (row.referenceLength, sizeFactor));

    resizing.exchange (false);
}

float TankReverb::tailSeconds (float sampleRate, float x, float sizeFactor, float attenuation) noexcept
{
    // One trip round the tank passes both branches and both long delays and is scaled by the
    // decay twice; before it, the input diffusers ring on their own (gain 0.5 a pass).
    const auto scale = sampleRate / referenceRate * std::min (sizeFactor, largestSize);
    float loopSamples = 0.0f, diffuserSamples = 0.0f;

    for (int index = 0; index < numBuffers; ++index)
        (index < firstTankBuffer ? diffuserSamples : loopSamples) += bufferRows[index].referenceLength * scale;

    const auto loopGain = x * maximumDecay * x * maximumDecay;
    const auto loops = loopGain > 0.0f ? std::ceil (std::log (attenuation) / std::log (loopGain)) : 1.0f;
    const auto diffuserPasses = std::ceil (std::log (attenuation) / std::log (allpassGain));
    return (loops * loopSamples + diffuserPasses * diffuserSamples) / sampleRate;
}

void TankReverb::process (float& left, float& right) noexcept
{
    processBlock (&left, &right, 1);
}

void TankReverb::processBlock (float* left, float* right, int numSamples) noexcept
{
    if (resizing.load())
    {
        std::fill (left, left + numSamples, 0.0f);
        std::fill (right, right + numSamples, 0.0f);
        return;
    }

    // In runs where no buffer wraps, every buffer is walked with one shared index. A requested
    // size waits for the sample where the resize interval has passed since the last one, so
    // automation that moves the size every block costs one resize per interval, at the same
    // samples whatever the blocks.
    for (int done = 0; done < numSamples;)
    {
        auto run = std::min (numSamples - done, samplesBeforeAnyWrap());

        if (sizeRequested)
        {
            if (samplesSinceResize >= resizeInterval)
            {
                sizeRequested = false;
                samplesSinceResize = 0;
                resizeKeepingTail (requestedSize);
                continue;
            }

            run = std::min (run, resizeInterval - samplesSinceResize);
        }

        processRun (left + done, right + done, run);
        samplesSinceResize = std::min (resizeInterval, samplesSinceResize + run);
        done += run;
    }
}

int TankReverb::samplesBeforeAnyWrap() noexcept
{
    auto samples = tankA.getSamplesBeforeNextWraps();

    for (const auto& row : bufferRows)
        samples = std::min (samples, (this->*row.buffer).getSamplesBeforeWrap());

    return samples;
}

void TankReverb::processRun (float* left, float* right, int numSamples) noexcept
{
    auto* const d1 = diffuser1.getWritePointer();
    auto* const d2 = diffuser2.getWritePointer();
    auto* const d3 = diffuser3.getWritePointer();
    auto* const d4 = diffuser4.getWritePointer();
    auto* const a1 = branchA1.getWritePointer();
    auto* const a2 = branchA2.getWritePointer();
    auto* const b1 = branchB1.getWritePointer();
    auto* const b2 = branchB2.getWritePointer();
    auto* const delayA = tankA.getWritePointer();
    auto* const delayB = tankB.getWritePointer();
    auto* const oldestA = tankA.getNextPointer();

    // Setters run between chunks on this same thread, never inside one, so the coefficients can live
    // in registers for its length.
    const auto feedback = decay, wetGain = wet;
    const auto poleA = dampPoleA, gainA = dampGainA, poleB = dampPoleB, gainB = dampGainB;
    auto stateA = dampStateA, stateB = dampStateB;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = (left[i] + right[i]) * 0.5f;
        const auto d = allpass (d4, i, allpass (d3, i, allpass (d2, i, allpass (d1, i, x))));

        // Each branch is fed the other's oldest tank sample, so both tanks delay by their full
        // length: tankB before it is written, tankA after (the entry past its write position).
        const auto u = delayB[i] * feedback + d;
        const auto v = allpass (a2, i, allpass (a1, i, u));
        stateA = poleA * stateA + v * gainA;
        delayA[i] = stateA;

        const auto w = oldestA[i] * feedback + d;
        const auto z = allpass (b2, i, allpass (b1, i, w));
        stateB = z * gainB + poleB * stateB;
        delayB[i] = stateB;

        left[i] += stateA * wetGain;
        right[i] += stateB * wetGain;
    }

    dampStateA = stateA;
    dampStateB = stateB;

    for (const auto& row : bufferRows)
        (this->*row.buffer).advance (numSamples);
}

void TankReverb::clear() noexcept
{
    for (const auto& row : bufferRows)
        (this->*row.buffer).clear();
}

bool TankReverb::holdsNothingAbove (float magnitude) const noexcept
{
    if (! (std::abs (dampStateA) <= magnitude && std::abs (dampStateB) <= magnitude))
        return false;

    return std::all_of (std::begin (bufferRows), std::end (bufferRows),
                        [&] (const BufferRow& row) { return (this->*row.buffer).holdsNothingAbove (magnitude); });
}

void TankReverb::silence() noexcept
{
    if (std::exchange (sizeRequested, false))
        setSize (requestedSize);

    clear();
    dampStateA = 0.0f;
    dampStateB = 0.0f;
}
