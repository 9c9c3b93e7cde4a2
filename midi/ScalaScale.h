#pragma once

#include "midi/ParseResult.h"

#include <string>
#include <string_view>
#include <vector>

/** A scale read from a Scala ".scl" file: a description and its pitches above degree 0 (1/1),
    each in cents, the last being the period (usually the octave, 1200 cents) after which the
    scale repeats. Cents lines hold a period ("701.955", may be negative); ratio lines hold one
    slash ("3/2") or a whole number ("2" meaning 2/1), and a ratio must be above zero.

    Thread: message thread (it allocates); a Tuning built from it is what the audio thread reads.
*/
class ScalaScale
{
public:
    /** Reads the text of a ".scl" file; a file that is not valid gives one line naming the
        line number and what is wrong. */
    static ParseResult<ScalaScale> read (std::string_view text);

    const std::string& getDescription() const noexcept      { return description; }
    int getNumNotes() const noexcept                        { return (int) pitchesInCents.size(); }
    const std::vector<double>& getPitchesInCents() const    { return pitchesInCents; }
    double getPeriodInCents() const noexcept                { return pitchesInCents.back(); }

    /** Cents above degree 0 of any degree, also below 0 or beyond one period. */
    double centsOfDegree (int degree) const noexcept;

private:
    ScalaScale (std::string description, std::vector<double> pitchesInCents);

    std::string description;
    std::vector<double> pitchesInCents;
};
