/*
 * Turns a millisecond time into the per-sample pole that step uses; a time of zero or less makes
 * it jump at once.
 */
#include "engine/LagSmoother.h"

#include "engine/Smoothing.h"

void LagSmoother::setTime (float milliseconds) noexcept
{
    coefficient = milliseconds > 0.0f ? smoothing::poleForTime (milliseconds, sampleRate) : 0.0f;
}
