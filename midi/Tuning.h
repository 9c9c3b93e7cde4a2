#pragma once

#include "midi/KeyboardMapping.h"
#include "midi/ScalaScale.h"

#include <array>

/** The frequency of every MIDI key, and which keys play nothing: twelve-tone equal temperament
    by default, or a Scala scale laid on the keys by a keyboard map.

    Built on the message thread; afterwards it is a fixed table that the audio thread may read
    (and a copy of it may be handed over whole), since nothing in it allocates.
*/
class Tuning
{
public:
    static constexpr int numKeys = 128;

    /** Twelve-tone equal temperament with A4 (key 69) at the reference frequency (the global
        tuning option). */
    explicit Tuning (float referenceHz);

    /** The scale laid on the keys by the map, or without a map (nullptr) with degree 0 on
        middle C (60) and A4 at the reference frequency. Keys outside the map's range keep
        equal temperament at the reference frequency. */
    Tuning (const ScalaScale& scale, const KeyboardMapping* map, float referenceHz);

    float getFrequency (int key) const noexcept  { return frequencies[(std::size_t) key]; }
    bool isMapped (int key) const noexcept       { return mapped[(std::size_t) key]; }

private:
    using Table = std::array<double, numKeys>;

    static Table equalTemperament (float referenceHz) noexcept;

    std::array<float, numKeys> frequencies {};
    std::array<bool, numKeys> mapped {};
};
