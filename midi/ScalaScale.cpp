/*
 * Parses the text of a .scl file. The first non-comment line is the description and the next
 * line's first word is the note count. Each following line is a pitch, read as cents when its
 * first word has a point and otherwise as a ratio converted to cents. Reading stops after count
 * pitches, so later lines are never looked at. Every failure returns at once with the reader's
 * line-numbered message.
 */
#include "midi/ScalaScale.h"

#include "midi/FloorDivide.h"
#include "midi/ScalaLineReader.h"

#include <cmath>

namespace
{
    using PitchResult = ParseResult<double>;

    constexpr double centsPerOctave = 1200.0;

    PitchResult readRatio (const ScalaLineReader& reader, std::string_view word)
    {
        const auto slash = word.find ('/');
        const auto numerator = ScalaLineReader::readInteger (word.substr (0, slash));
        // With no slash the whole word is the numerator over 1, so "2" is 1200 cents; "3/2" gives
        // 1200 × log2 1.5 ≈ 701.955.
        const auto denominator = slash == std::string_view::npos ? std::optional<long long> (1)
                                                                 : ScalaLineReader::readInteger (word.substr (slash + 1));

        if (! numerator || ! denominator)
            return PitchResult::failure (reader.fault ("\"" + std::string (word) + "\" is neither cents nor a ratio"));

        // log2 has no finite value for a zero or negative quotient, so such ratios are refused
        // before it.
        if (*numerator <= 0 || *denominator <= 0)
            return PitchResult::failure (reader.fault ("ratio " + std::string (word) + " is not a positive number"));

        return PitchResult::success (centsPerOctave * std::log2 ((double) *numerator / (double) *denominator));
    }

    PitchResult readPitch (const ScalaLineReader& reader)
    {
        const auto word = reader.firstWord();

        if (word.empty())
            return PitchResult::failure (reader.fault ("a pitch is missing"));

        if (word.find ('.') == std::string_view::npos)
            return readRatio (reader, word);

        if (const auto cents = ScalaLineReader::readDecimal (word))
            return PitchResult::success (*cents);

        return PitchResult::failure (reader.fault ("\"" + std::string (word) + "\" is not a number of cents"));
    }
}

ScalaScale::ScalaScale (std::string text, std::vector<double> pitches)
    : description (std::move (text)), pitchesInCents (std::move (pitches))
{
}

ParseResult<ScalaScale> ScalaScale::read (std::string_view text)
{
    using Result = ParseResult<ScalaScale>;
    ScalaLineReader reader (text);

    if (! reader.next())
        return Result::failure (reader.fault ("the file ends before its description"));

    std::string description (reader.line());

    if (! reader.next())
        return Result::failure (reader.fault ("the file ends before the number of notes"));

    const auto count = ScalaLineReader::readInteger (reader.firstWord());

    // At least one pitch is required: the last pitch is the period, and centsOfDegree divides by
    // the count.
    if (! count || *count < 1)
        return Result::failure (reader.fault ("the number of notes must be a whole number above 0"));

    std::vector<double> pitches;

    while ((long long) pitches.size() < *count)
    {
        if (! reader.next())
            return Result::failure (reader.fault ("the file ends after " + std::to_string (pitches.size())
                                                  + " of " + std::to_string (*count) + " pitches"));

        const auto pitch = readPitch (reader);

        // The message already carries its line number, so it is passed on unchanged.
        if (! pitch.isValid())
            return Result::failure (pitch.getError());

        pitches.push_back (pitch.get());
    }

    return Result::success (ScalaScale (std::move (description), std::move (pitches)));
}

double ScalaScale::centsOfDegree (int degree) const noexcept
{
    const int numNotes = getNumNotes();
    // Step 0 is the 1/1 of a period at 0 cents and step k is the k-th pitch. With 12 notes and a
    // 1200-cent period, degree 13 splits into 1 period and step 1, giving 1200 + pitches[0].
    const int periods = floorDivide (degree, numNotes);
    const int step = degree - periods * numNotes;

    return periods * getPeriodInCents() + (step == 0 ? 0.0 : pitchesInCents[(std::size_t) step - 1]);
}
