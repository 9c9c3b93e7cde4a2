#include "midi/Tuning.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr int referenceKey = 69;    // A4
    constexpr double centsPerSemitone = 100.0;
    constexpr double centsPerOctave = 1200.0;
    constexpr double semitonesPerOctave = 12.0;

    // Checked before the conversion to float, which has no value for what lies beyond its range.
    bool isPlayable (double frequency) noexcept
    {
        return frequency >= (double) std::numeric_limits<float>::min() && frequency <= (double) std::numeric_limits<float>::max();
    }
}

Tuning::Tuning (float referenceHz)
{
    const auto table = equalTemperament (referenceHz);

    for (std::size_t key = 0; key < table.size(); ++key)
    {
        frequencies[key] = (float) table[key];
        mapped[key] = true;
    }
}

// The voice has always built its keys this way (six octaves and three semitones below A4, then
// one rounded semitone step at a time): equal temperament keeps exactly those bits, so a default
// instance and a twelve-tone scale file both sound as before.
Tuning::Table Tuning::equalTemperament (float referenceHz) noexcept
{
    constexpr double semitone = 1.059463094359;
    constexpr double sixOctavesDown = 0.015625;

    Table table {};
    double frequency = (double) referenceHz * sixOctavesDown * semitone * semitone * semitone;
    table[0] = frequency;

    for (std::size_t key = 1; key < table.size(); ++key)
    {
        frequency *= semitone;
        table[key] = frequency;
    }

    return table;
}

// Each key's pitch is its equal-tempered one moved by the scale's difference from it: when that
// difference is exactly zero (a twelve-tone scale written in cents) the result is the
// equal-tempered table to the bit.
Tuning::Tuning (const ScalaScale& scale, const KeyboardMapping* map, float referenceHz)
    : Tuning (referenceHz)
{
    const auto standard = KeyboardMapping::standard (referenceHz);
    const auto& keys = map != nullptr ? *map : standard;
    const int reference = keys.getReferenceKey();
    const auto referenceCents = scale.centsOfDegree (*keys.degreeOfKey (reference));
    const auto equal = equalTemperament (referenceHz);
    const auto shift = keys.getReferenceFrequency()
                       / ((double) referenceHz * std::exp2 ((reference - referenceKey) / semitonesPerOctave));

    for (int key = 0; key < numKeys; ++key)
    {
        if (! keys.retunes (key))
            continue;

        const auto degree = keys.degreeOfKey (key);
        const auto fromEqual = degree ? scale.centsOfDegree (*degree) - referenceCents - centsPerSemitone * (key - reference)
                                      : 0.0;
        const auto frequency = equal[(std::size_t) key] * shift * std::exp2 (fromEqual / centsPerOctave);
        const auto index = (std::size_t) key;

        mapped[index] = degree.has_value() && isPlayable (frequency);
        frequencies[index] = mapped[index] ? (float) frequency : 0.0f;
    }
}
