#pragma once

#include "midi/Tuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

/** Scales and maps written as their files are, with each degree's pitch worked out here from the
    scale's own numbers, for the tests of the tuning and of the voice that plays it. */
namespace ScaleFixtures
{
    inline Tuning tuningFrom (const std::string& scaleText, const std::string& mapText, float referenceHz)
    {
        const auto scale = ScalaScale::read (scaleText);
        const auto map = KeyboardMapping::read (mapText);
        EXPECT_TRUE (scale.isValid()) << scale.getError();
        EXPECT_TRUE (mapText.empty() || map.isValid()) << map.getError();

        return Tuning (scale.get(), mapText.empty() ? nullptr : &map.get(), referenceHz);
    }

    inline std::string equalScale (int steps)
    {
        std::string text = "! " + std::to_string (steps) + "-edo.scl\n" + std::to_string (steps) + "-tone equal temperament\n"
                           + std::to_string (steps) + "\n";
        for (int step = 1; step < steps; ++step)
            text += " " + std::to_string (1200.0 * step / steps) + "\n";
        return text + "2/1\n";
    }

    // The 5-limit just chromatic scale, and the ratio of any degree (periods of 2/1 included).
    inline const double justRatios[] { 1.0, 16.0 / 15, 9.0 / 8, 6.0 / 5, 5.0 / 4, 4.0 / 3, 45.0 / 32, 3.0 / 2, 8.0 / 5, 5.0 / 3, 9.0 / 5, 15.0 / 8 };
    inline const char* const justScale = "5-limit just chromatic\n 12\n16/15\n9/8\n6/5\n5/4 third\n4/3\n45/32\n3/2\n8/5\n5/3\n9/5\n15/8\n2\n";

    inline double justRatio (int degree)
    {
        const int octaves = (int) std::floor (degree / 12.0);
        return std::exp2 (octaves) * justRatios[degree - 12 * octaves];
    }

    // A 7-note just major scale on the white keys; the black keys play nothing.
    inline const double majorRatios[] { 1.0, 9.0 / 8, 5.0 / 4, 4.0 / 3, 3.0 / 2, 5.0 / 3, 15.0 / 8 };
    inline const char* const majorScale = "just major\n7\n9/8\n5/4\n4/3\n3/2\n5/3\n15/8\n2/1\n";
    inline const char* const whiteKeysMap = "! white keys, A4 = 440 Hz\n12\n0\n127\n60\n69\n440.0\n7\n0\nx\n1\nx\n2\n3\nx\n4\nx\n5\nx\n6\n";
    inline const int whiteKeyDegrees[] { 0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6 };

    inline std::optional<double> majorRatioOfKey (int key)
    {
        const int octaves = (int) std::floor ((key - 60) / 12.0);
        const int degree = whiteKeyDegrees[key - 60 - 12 * octaves];
        if (degree < 0)
            return std::nullopt;
        return std::exp2 (octaves) * majorRatios[degree];
    }

    /** The white-keys map's pitch of a key: A4 at 440 Hz, the rest by the scale's ratios. */
    inline std::optional<double> whiteKeyFrequency (int key)
    {
        const auto ratio = majorRatioOfKey (key);
        return ratio ? std::optional<double> (440.0 * *ratio / *majorRatioOfKey (69)) : std::nullopt;
    }
}
