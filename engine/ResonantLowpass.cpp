#include "engine/ResonantLowpass.h"

#include <algorithm>

void ResonantLowpass::configure (float cutoff, float resonance, float rateRatio) noexcept
{
    f = std::clamp (rateRatio * cutoff, 0.0001f, 0.9999f);
    fb = resonance / (1.0f - f) + resonance;
}
