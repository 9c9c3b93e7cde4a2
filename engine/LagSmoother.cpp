#include "engine/LagSmoother.h"

#include <cmath>

void LagSmoother::setTime (float milliseconds) noexcept
{
    coefficient = milliseconds > 0.0f ? std::exp (std::log (0.01f) / (milliseconds * sampleRate * 0.001f))
                                      : 0.0f;
}
