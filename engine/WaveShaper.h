#pragma once

#include <array>
#include <cstddef>

/** The static nonlinear curve that turns the lip excitation into a brassy tone, read from
    a table with linear interpolation so that the audio thread calls no transcendental
    function.
*/
class WaveShaper
{
public:
    static constexpr int tableSize = 4096;

    WaveShaper() noexcept;

    /** Maps x in -1 .. 1 onto the curve; inputs beyond either end read the end entries. */
    float process (float x) const noexcept
    {
        auto position = (x + 1.0f) * 2048.0f;
        position = position > 0.0f ? position : 0.0f;
        position = position < 4095.0f ? position : 4095.0f;

        const auto index = (int) position;
        return table[(std::size_t) index] + (table[(std::size_t) index + 1] - table[(std::size_t) index]) * (position - (float) index);
    }

    /** The rational soft clipper of the shrill timbre; it follows tanh closely for |z| up to about 3. */
    static float softClip (float y) noexcept
    {
        const auto z = 1.25f * y;
        return z * (27.0f + z * z) / (27.0f + 9.0f * z * z);
    }

    float getTableEntry (int index) const    { return table[(std::size_t) index]; }

private:
    // The guard entry repeats the last one: the clamp reads it with fraction 0.
    std::array<float, tableSize + 1> table;
};
