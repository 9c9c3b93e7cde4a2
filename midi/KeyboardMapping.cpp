/*
 * Parses a ".kbm" text line by line through ScalaLineReader: five range-checked header integers,
 * the reference frequency, the formal octave degree, then up to `size` pattern entries. Any bad or
 * missing line ends the parse with one message from the reader's fault, which names the line.
 * degreeOfKey then folds a key into the pattern by floor division. Negative keys below the middle
 * still land on a valid entry, one formal octave lower per repetition.
 */
#include "midi/KeyboardMapping.h"

#include "midi/FloorDivide.h"
#include "midi/ScalaLineReader.h"

namespace
{
    constexpr int lastMidiKey = 127;

    // Far beyond any real map, and small enough that a key's degree (pattern entry plus up to
    // 128 formal octaves) stays within an int.
    constexpr int largestDegree = 1 << 20;
    constexpr int largestMapSize = 4096;


    // One header integer: where it is stored, its name for messages, and its inclusive range.
    struct Field
    {
        int* target;
        const char* name;
        int lowest, highest;
    };
}

ParseResult<KeyboardMapping> KeyboardMapping::read (std::string_view text)
{
    using Result = ParseResult<KeyboardMapping>;
    ScalaLineReader reader (text);
    KeyboardMapping map;

    // Takes the first word of the next line the reader yields and range-checks it. It returns an
    // error message, or nothing once the value is stored in the target.
    const auto readInteger = [&reader] (const Field& field) -> std::optional<std::string>
    {
        if (! reader.next())
            return reader.fault (std::string ("the file ends before the ") + field.name);

        const auto value = ScalaLineReader::readInteger (reader.firstWord());

        if (! value || *value < field.lowest || *value > field.highest)
            return reader.fault (std::string ("the ") + field.name + " must be a whole number from "
                                 + std::to_string (field.lowest) + " to " + std::to_string (field.highest));

        *field.target = (int) *value;
        return std::nullopt;
    };

    // The header fields, in the order the file gives them; the loop below reads them one per line.
    const Field header[] {
        { &map.size, "map size", 0, largestMapSize },
        { &map.firstKey, "first note", 0, lastMidiKey },
        { &map.lastKey, "last note", 0, lastMidiKey },
        { &map.middleKey, "middle note", 0, lastMidiKey },
        { &map.referenceKey, "reference note", 0, lastMidiKey },
    };

    for (const auto& field : header)
        if (const auto error = readInteger (field))
            return Result::failure (*error);

    // This is the line of the reference note, kept so the unmapped-reference check below can name
    // it.
    const auto referenceLine = reader.lineNumber();

    if (! reader.next())
        return Result::failure (reader.fault ("the file ends before the reference frequency"));

    const auto frequency = ScalaLineReader::readDecimal (reader.firstWord());

    if (! frequency || *frequency <= 0.0)
        return Result::failure (reader.fault ("the reference frequency must be a number above 0"));

    map.referenceFrequency = *frequency;

    if (const auto error = readInteger ({ &map.formalOctaveDegree, "formal octave degree", 0, largestDegree }))
        return Result::failure (*error);

    // Stops after `size` entries or at the end of the text. A short pattern is not an error: the
    // resize below pads it.
    while ((int) map.pattern.size() < map.size && reader.next())
    {
        const auto word = reader.firstWord();
        const auto degree = ScalaLineReader::readInteger (word);

        // "x" is tested first, so it never reaches the number check.
        if (word == "x" || word == "X")
            map.pattern.push_back (unmapped);
        else if (degree && *degree >= 0 && *degree <= largestDegree)
            map.pattern.push_back ((int) *degree);
        else
            return Result::failure (reader.fault ("a key's entry must be a degree from 0 to "
                                                  + std::to_string (largestDegree) + " or x"));
    }

    // Pads missing entries as unmapped; after this the pattern has exactly `size` entries, which
    // degreeOfKey relies on when indexing.
    map.pattern.resize ((std::size_t) map.size, unmapped);

    // The scale is placed by the reference key's degree: a map that leaves that key unmapped
    // says nowhere where the scale sits.
    if (! map.degreeOfKey (map.referenceKey))
        return Result::failure ("line " + std::to_string (referenceLine) + ": the reference note "
                                + std::to_string (map.referenceKey) + " is an unmapped key");

    return Result::success (std::move (map));
}

KeyboardMapping KeyboardMapping::standard (double frequency)
{
    // Every other field keeps its default: size 0 (linear), keys 0 ... 127, middle 60, reference
    // 69.
    KeyboardMapping map;
    map.referenceFrequency = frequency;
    return map;
}

std::optional<int> KeyboardMapping::degreeOfKey (int key) const noexcept
{
    const int fromMiddle = key - middleKey;

    // Size 0 is the linear map, and its pattern is empty, so this return must come before the
    // indexing below.
    if (size == 0)
        return fromMiddle;

    // For example, with size 12 and middle 60, key 57 gives fromMiddle -3 and repeats -1. The
    // entry index is -3 + 12 = 9, and the degree is pattern[9] minus one formal octave degree.
    const int repeats = floorDivide (fromMiddle, size);
    const int entry = pattern[(std::size_t) (fromMiddle - repeats * size)];

    if (entry == unmapped)
        return std::nullopt;

    return entry + repeats * formalOctaveDegree;
}
