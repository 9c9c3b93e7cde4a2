#pragma once

#include <array>
#include <cstddef>

/** Table-lookup sine oscillator of peak amplitude 0.5, used for the lip and the vibrato LFO.

    Called on the audio thread once per sample; the phase increment is set by the engine
    (every sample for the lip, once per note for the vibrato).
*/
class SineOscillator
{
public:
    static constexpr int tableSize = 512;
    static constexpr float twoPi = 6.2831855f;
    static constexpr float indexScale = 81.48733f;

    explicit SineOscillator (float sampleRate);

    void setPhaseIncrement (float radiansPerSample) noexcept    { phaseIncrement = radiansPerSample; }
    float getPhaseIncrement() const noexcept                    { return phaseIncrement; }
    float getInverseSampleRate() const noexcept                 { return inverseSampleRate; }
    float getPhase() const noexcept                             { return phase; }
    float getTableEntry (int index) const                       { return table[(std::size_t) index]; }

    /** Advances the phase and returns the interpolated table value. */
    float step() noexcept
    {
        phase += phaseIncrement;

        if (phase > twoPi)
            phase -= twoPi;

        // A hand-edited tuning can give a negative increment or one above 2 pi; a single
        // subtraction then leaves the phase outside the table.
        if (! (phase >= 0.0f && phase <= twoPi))
            phase = wrapIntoCycle (phase);

        const auto position = phase * indexScale;
        const auto index = (int) position;
        return table[(std::size_t) index] + (table[(std::size_t) index + 1] - table[(std::size_t) index]) * (position - (float) index);
    }

    /** Brings any phase into [0, 2 pi); a value that is not finite restarts the cycle. */
    static float wrapIntoCycle (float phase) noexcept;

private:
    float inverseSampleRate;
    float phase = 0.0f;
    float phaseIncrement = 0.0f;

    // Two guard entries: interpolation reads entry 512 near the end of the cycle, and
    // entry 513 (with fraction 0) when the phase equals 2 pi exactly.
    std::array<float, tableSize + 2> table;
};
