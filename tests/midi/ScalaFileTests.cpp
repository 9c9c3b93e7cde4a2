/*
 * Checks that ScalaScale::read and KeyboardMapping::read accept the loose parts of the Scala scale
 * and keyboard-map text formats, and that they refuse broken files with a message naming the line.
 * The first test reads one file of each kind and checks every value derived from it. The second
 * runs a table of bad inputs through errorOf and compares the whole message text.
 */
#include <gtest/gtest.h>

#include "midi/KeyboardMapping.h"
#include "midi/ScalaScale.h"

#include <string>

namespace
{
    // Reads the text as a scale or as a map according to the flag and returns only the error text,
    // so one table can hold both kinds.
    std::string errorOf (bool isScale, const std::string& text)
    {
        if (isScale)
            return ScalaScale::read (text).getError();

        return KeyboardMapping::read (text).getError();
    }

    constexpr bool scale = true, map = false;
}

TEST (ScalaFiles, ReadsWhatTheFormatAllows)
{
    // An empty description, comments between any lines, CRLF, tabs and leading spaces, words
    // after a value, a whole number as a ratio.
    const auto result = ScalaScale::read ("! just.scl\r\n\r\n!\r\n 4 notes\r\n"
                                          "\t-25.5 below\r\n! between\r\n3/2 fifth\r\n  .5\r\n2\r\n"
                                          "trailing text is not a pitch\r\n");
    // ASSERT stops the test before get is reached on a failed read, and prints the reader's own
    // error.
    ASSERT_TRUE (result.isValid()) << result.getError();

    const auto& s = result.get();
    EXPECT_EQ (s.getDescription(), "");
    ASSERT_EQ (s.getNumNotes(), 4);
    // The pitches in file order: -25.5 cents; 3/2 as 1200·log2(1.5) ≈ 701.955 cents; ".5" as
    // cents, since it has a point; and the closing "2" as the period. The line after the four
    // pitches is ignored.
    EXPECT_EQ (s.getPitchesInCents()[0], -25.5);
    EXPECT_NEAR (s.getPitchesInCents()[1], 701.955, 0.001);
    EXPECT_EQ (s.getPitchesInCents()[2], 0.5);
    EXPECT_EQ (s.getPeriodInCents(), 1200.0);
    // Degree -1 wraps below degree 0 to the last degree before the period, 0.5 cents, less one
    // period. Degree 9 is two periods of four degrees plus degree 1, giving 2400 - 25.5.
    EXPECT_EQ (s.centsOfDegree (-1), 0.5 - 1200.0);
    EXPECT_EQ (s.centsOfDegree (9), 2400.0 - 25.5);

    // A map whose pattern is shorter than its size: the rest is unmapped.
    const auto keys = KeyboardMapping::read ("! short.kbm\n 5\n0\n127\n\t60\n63\r\n440.0 Hz\n7\n0\n! skip\nx\nX\n2\n");
    ASSERT_TRUE (keys.isValid()) << keys.getError();

    const auto& k = keys.get();
    EXPECT_EQ (k.getReferenceKey(), 63);
    EXPECT_EQ (k.getReferenceFrequency(), 440.0);
    // The pattern starts at middle note 60 and has four entries for a size of five: 61 and 62 are
    // x, 63 is degree 2, and 64 falls past the pattern.
    EXPECT_EQ (k.degreeOfKey (60), 0);
    EXPECT_EQ (k.degreeOfKey (61), std::nullopt);
    EXPECT_EQ (k.degreeOfKey (62), std::nullopt);
    EXPECT_EQ (k.degreeOfKey (63), 2);
    EXPECT_EQ (k.degreeOfKey (64), std::nullopt);
    // Key 65 is pattern slot 0 one repetition up, so 0 + 7 from the formal octave degree. Key 58
    // is slot 3 one repetition down, so 2 - 7.
    EXPECT_EQ (k.degreeOfKey (65), 7);
    EXPECT_EQ (k.degreeOfKey (58), -5);
}

TEST (ScalaFiles, RefusesAnInvalidFileNamingItsLine)
{
    struct Case { bool isScale; const char* text; const char* error; };
    const Case cases[] = {
        { scale, "", "line 1: the file ends before its description" },
        { scale, "!only a comment\n", "line 2: the file ends before its description" },
        { scale, "name\n", "line 2: the file ends before the number of notes" },
        { scale, "name\ntwelve\n", "line 2: the number of notes must be a whole number above 0" },
        { scale, "name\n0\n", "line 2: the number of notes must be a whole number above 0" },
        { scale, "! c\nname\n3\n100.0\n! c\n3/0\n2/1\n", "line 6: ratio 3/0 is not a positive number" },
        { scale, "name\n2\n-3/2\n2/1\n", "line 3: ratio -3/2 is not a positive number" },
        { scale, "name\n2\n0\n2/1\n", "line 3: ratio 0 is not a positive number" },
        { scale, "name\n2\n3/2/1\n2/1\n", "line 3: \"3/2/1\" is neither cents nor a ratio" },
        { scale, "name\n2\nfifth\n2/1\n", "line 3: \"fifth\" is neither cents nor a ratio" },
        { scale, "name\n2\n701,955.0\n2/1\n", "line 3: \"701,955.0\" is not a number of cents" },
        { scale, "name\n2\n1.2.3\n2/1\n", "line 3: \"1.2.3\" is not a number of cents" },
        { scale, "name\n2\n\n2/1\n", "line 3: a pitch is missing" },
        { scale, "name\n3\n100.0\n2/1\n", "line 5: the file ends after 2 of 3 pitches" },
        { map, "", "line 1: the file ends before the map size" },
        { map, "12\n0\n128\n", "line 3: the last note must be a whole number from 0 to 127" },
        { map, "12\n0\n127\n-1\n", "line 4: the middle note must be a whole number from 0 to 127" },
        { map, "0\n0\n127\n60\n69\n", "line 6: the file ends before the reference frequency" },
        { map, "0\n0\n127\n60\n69\n440,0\n", "line 6: the reference frequency must be a number above 0" },
        { map, "0\n0\n127\n60\n69\n0.0\n", "line 6: the reference frequency must be a number above 0" },
        { map, "0\n0\n127\n60\n69\n440.0\n", "line 7: the file ends before the formal octave degree" },
        { map, "! c\n2\n0\n127\n60\n69\n440.0\n! c\n12\n0\n-1\n",
          "line 11: a key's entry must be a degree from 0 to 1048576 or x" },
        // Nothing then places the scale: the reference key on an "x", or past a short pattern.
        { map, "12\n0\n127\n60\n70\n440.0\n7\n0\nx\n1\nx\n2\n3\nx\n4\nx\n5\nx\n6\n",
          "line 5: the reference note 70 is an unmapped key" },
        { map, "! c\n12\n0\n127\n60\n! c\n69\n440.0\n12\n0\n", "line 7: the reference note 69 is an unmapped key" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (errorOf (c.isScale, c.text), c.error) << c.text;
}
