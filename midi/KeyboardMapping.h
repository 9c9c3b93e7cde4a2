#pragma once

#include "midi/ParseResult.h"

#include <optional>
#include <string_view>
#include <vector>

/** Which scale degree each MIDI key plays, read from a Scala ".kbm" file: the keys retuned
    (first ... last), the middle key where degree 0 sits, the reference key and its frequency,
    the degree that is the mapping's formal octave, and a pattern of `size` entries repeating
    from the middle key, each a degree or "x" for a key that plays nothing. Size 0 is the linear
    map (key n plays degree n - middle); a pattern with fewer entries than its size leaves the
    rest unmapped.

    Thread: message thread (it allocates); a Tuning built from it is what the audio thread reads.
*/
class KeyboardMapping
{
public:
    /** Reads the text of a ".kbm" file; a file that is not valid gives one line naming the line
        number and what is wrong. A valid map always maps its reference key. */
    static ParseResult<KeyboardMapping> read (std::string_view text);

    /** The map used without a file: linear, degree 0 on middle C (60), the reference A4 (69) at
        the given frequency. */
    static KeyboardMapping standard (double referenceFrequency);

    /** True when the key lies in the range the map retunes. */
    bool retunes (int key) const noexcept   { return key >= firstKey && key <= lastKey; }

    /** The degree the key plays (counted from the middle key, in the scale's own degrees), or
        nothing for an unmapped key. */
    std::optional<int> degreeOfKey (int key) const noexcept;

    int getReferenceKey() const noexcept              { return referenceKey; }
    double getReferenceFrequency() const noexcept     { return referenceFrequency; }

private:
    KeyboardMapping() = default;

    static constexpr int unmapped = -1;

    int firstKey = 0, lastKey = 127, middleKey = 60, referenceKey = 69;
    double referenceFrequency = 440.0;
    int formalOctaveDegree = 0;
    int size = 0;
    std::vector<int> pattern;   // degrees, or `unmapped`; as long as `size` once read
};
