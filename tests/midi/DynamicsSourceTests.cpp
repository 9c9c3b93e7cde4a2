/*
 * Checks how DynamicsSource turns controller values into a dynamics level from 0 to 1: the plain
 * value over 127 at its defaults, the shaping by invert, range and curve, the pairing of coarse
 * and fine halves of a fourteen-bit controller, and the value each source rests at. Each case
 * builds its own source and configures it with setOptions before reading shaped, takeController or
 * takeRest.
 */
#include <gtest/gtest.h>

#include "midi/DynamicsSource.h"

#include <cmath>

TEST (DynamicsSource, AtItsDefaultsTheValueIsTheControllersOwn)
{
    DynamicsSource source;

    // Every value on controller 11 maps straight to value / 127, so 0 gives 0, 64 gives about
    // 0.504 and 127 gives 1.
    for (int value = 0; value < 128; ++value)
        ASSERT_EQ (source.takeController (11, value), (float) value / 127.0f) << value;
}

TEST (DynamicsSource, InvertRangeAndCurveShapeTheTravel)
{
    struct Case { const char* what; DynamicsSource::Options options; float position; float expected; };
    // Builds Options from the four fields the cases vary, so that each case stays one row.
    const auto with = [] (float minimum, float maximum, float curve, bool invert)
    {
        DynamicsSource::Options o;
        o.minimum = minimum;
        o.maximum = maximum;
        o.curve = curve;
        o.invert = invert;
        return o;
    };
    // Worked numbers: with a range of 0.2 to 0.6, position 0.4 gives (0.4 - 0.2) / (0.6 - 0.2) =
    // 0.5. A curve of -1 gives 0.5^4 = 0.0625, a curve of 1 gives 0.0625^0.25 = 0.5, and 0.5 gives
    // 0.25^0.5 = 0.5. Position 0.5 in a range of 0.5 to 0.5 gives full.
    const Case cases[] = {
        { "inverted, at rest",              with (0.0f, 1.0f, 0.0f, true),   0.0f,  1.0f },
        { "inverted, a quarter",            with (0.0f, 1.0f, 0.0f, true),   0.25f, 0.75f },
        { "below the range is none",        with (0.2f, 0.6f, 0.0f, false),  0.1f,  0.0f },
        { "the middle of the range",        with (0.2f, 0.6f, 0.0f, false),  0.4f,  0.5f },
        { "above the range is full",        with (0.2f, 0.6f, 0.0f, false),  0.9f,  1.0f },
        { "bent toward soft",               with (0.0f, 1.0f, -1.0f, false), 0.5f,  0.0625f },   // x^4
        { "bent toward loud",               with (0.0f, 1.0f, 1.0f, false),  0.0625f, 0.5f },    // x^0.25
        { "half bent toward loud",          with (0.0f, 1.0f, 0.5f, false),  0.25f, 0.5f },      // x^0.5
        { "the curve keeps the ends",       with (0.0f, 1.0f, -0.7f, false), 1.0f,  1.0f },
        { "an empty range is a switch",     with (0.5f, 0.5f, 0.0f, false),  0.5f,  1.0f },
    };

    for (const auto& c : cases)
    {
        // A new source for each case, so options set by an earlier case cannot carry over.
        DynamicsSource source;
        source.setOptions (c.options);
        EXPECT_NEAR (source.shaped (c.position), c.expected, 1.0e-6f) << c.what;
    }
}

TEST (DynamicsSource, AFourteenBitPairTakesTheFineHalfThirtyTwoHigher)
{
    DynamicsSource::Options options;
    options.source = 2;
    options.fourteenBit = true;
    DynamicsSource source;
    source.setOptions (options);

    // The fine half of controller 2 arrives on controller 34, which is 2 + 32; an unrelated
    // controller such as 11 does not move the source.
    EXPECT_TRUE (source.isMovedBy (2));
    EXPECT_TRUE (source.isMovedBy (34));
    EXPECT_FALSE (source.isMovedBy (11));

    // Coarse 64 alone gives 64 * 128 = 8192 out of 16383; the fine 100 then adds to it, giving
    // 8292.
    EXPECT_FLOAT_EQ (source.takeController (2, 64), 8192.0f / 16383.0f);
    EXPECT_FLOAT_EQ (source.takeController (34, 100), 8292.0f / 16383.0f);
    EXPECT_FLOAT_EQ (source.takeController (2, 65), 8320.0f / 16383.0f) << "a new coarse value starts its fine half at 0";
    EXPECT_FLOAT_EQ (source.takeController (34, 127), 1.0f * (65 * 128 + 127) / 16383.0f);

    // Controllers from 32 up have no fine half: the pair is only the coarse value.
    options.source = 40;
    // Source 40 has no fine partner, so 72 does not move it and coarse 127 alone reaches 1.
    source.setOptions (options);
    EXPECT_FALSE (source.isMovedBy (72));
    EXPECT_FLOAT_EQ (source.takeController (40, 127), 1.0f);
}

TEST (DynamicsSource, EachSourceRestsWhereMidiResetsIt)
{
    struct Case { int source; float rest; };
    const Case cases[] = { { 11, 1.0f }, { 7, 1.0f }, { 2, 0.0f }, { 1, 0.0f }, { DynamicsSource::channelPressure, 0.0f } };

    for (const auto& c : cases)
    {
        DynamicsSource::Options options;
        options.source = c.source;
        // Inverting is set so that a rest value passed through the shaping would come out flipped;
        // the expected rests show it is not.
        options.invert = true;      // the rest is where the player leaves it, not shaped again
        DynamicsSource source;
        source.setOptions (options);
        EXPECT_EQ (source.takeRest(), c.rest) << c.source;
        // isMovedBy is expected true only for a source numbered 0 or above, so a source that is
        // not a controller number never reports itself as moved.
        EXPECT_EQ (source.isMovedBy (c.source), c.source >= 0) << c.source;
    }
}
