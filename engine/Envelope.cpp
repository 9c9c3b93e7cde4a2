/*
 * Stores the times and turns them into per-sample steps only at trigger or release, so changed
 * times wait for the next such event.
 */
#include "engine/Envelope.h"

void Envelope::setTimes (float attackSeconds, float decaySeconds, float sustainValue, float releaseSeconds) noexcept
{
    attackTime = attackSeconds;
    decayTime = decaySeconds;
    sustainLevel = sustainValue;
    releaseTime = releaseSeconds;
}

void Envelope::trigger (float peakValue) noexcept
{
    state = attack;
    peak = peakValue;
    decayDecrement = peakValue / (sampleRate * decayTime);
    attackIncrement = peakValue / (sampleRate * attackTime);
}

void Envelope::startRelease() noexcept
{
    state = release;
    // The step is scaled by the present value, so the envelope reaches zero after releaseTime from
    // whatever level the release began at.
    releaseDecrement = value / (releaseTime * sampleRate);
}
