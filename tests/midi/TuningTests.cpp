/*
 * Checks that Tuning reproduces the trumpet voice's own equal-tempered table bit for bit, for
 * every reference and every instrument's lip frequencies. It then checks that a 12-note equal
 * scale read from scale and map text gives that same table exactly. Other scales must land within
 * a tenth of a cent of frequencies computed here independently: 19-EDO, just ratios, keyboard
 * maps, a stretched period with a negative degree, and the example files. Each case's lambda gives
 * the expected frequency, and an empty result means the key must be unmapped.
 */
#include <gtest/gtest.h>

#include "engine/TrumpetEngine.h"
#include "midi/Tuning.h"
#include "ScaleFixtures.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

using namespace ScaleFixtures;

namespace
{
    constexpr float defaultReferenceHz = 440.0f;
    constexpr int lowestTestedKey = 36, highestTestedKey = 96;   // the trumpet's keys
    constexpr double centsTolerance = 0.1;

    // Four notes, one below 1/1, in a stretched period of 1190 cents.
    const double stretchedCents[] { 0.0, -30.0, 250.0, 520.5 };
    // The first line is a description and the second is the count. The listed degrees follow 1/1,
    // and the last one, 1190 cents, is the period; this matches stretchedCents, whose 0.0 is the
    // implicit 1/1.
    const char* const stretchedScale = "stretched\n4\n-30.0\n250.0\n520.5\n1190.0\n";

    double stretchedCentsOf (int degree)
    {
        // floor keeps negative degrees in the right period. Degree -1 gives periods -1 and index
        // 3, so -1190 + 520.5 = -669.5 cents. Degree 9 gives periods 2 and index 1, so 2380 - 30 =
        // 2350 cents.
        const int periods = (int) std::floor (degree / 4.0);
        return periods * 1190.0 + stretchedCents[degree - 4 * periods];
    }

    std::string exampleFile (const char* name)
    {
        // If the file cannot be opened, the EXPECT records a failure and the function returns an
        // empty string, so that case fails on its frequencies rather than crashing.
        std::ifstream file (std::string (CORVANE_EXAMPLES_DIR) + "/" + name, std::ios::binary);
        EXPECT_TRUE (file.good()) << name;
        return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
    }

    // Twelve-tone equal temperament with the reference on key 69.
    double equalTempered (int key, double referenceHz)  { return referenceHz * std::exp2 ((key - 69) / 12.0); }
}

TEST (Tuning, EqualTemperamentIsTheVoicesOwnTableToTheBit)
{
    for (const float referenceHz : { 430.0f, 440.0f, 442.5f, 450.0f })
    {
        const TrumpetEngine voice (48000.0f, referenceHz);
        const Tuning tuning (referenceHz);

        for (int key = 0; key < Tuning::numKeys; ++key)
        {
            // Exact float equality, not a tolerance: renders depend on the two tables agreeing bit
            // for bit.
            ASSERT_EQ (tuning.getFrequency (key), voice.getKeyFrequency (key)) << referenceHz << " Hz, key " << key;
            ASSERT_TRUE (tuning.isMapped (key));
        }
    }
}

TEST (Tuning, EveryInstrumentsLipsBuzzAtTheTableOfItsNoteNumbersForEveryTuningOption)
{
    // The voice reads a key's lip frequency as its pitch scaled by whole octaves; before, it read
    // the equal-tempered table at its own note numbers (the key moved by those octaves). Renders
    // keep their bits only while the two agree at every reference the option offers.
    for (int referenceHz = 430; referenceHz <= 450; ++referenceHz)
    {
        const Tuning equal ((float) referenceHz);
        TrumpetEngine voice (48000.0f, (float) referenceHz);

        for (int instrument = 0; instrument < TrumpetEngine::numInstrumentTypes; ++instrument)
        {
            voice.setInstrumentType (instrument);

            // The lip frequency is indexed by the voice note minus the instrument's note offset,
            // while the equal table is indexed by the voice note itself.
            for (int voiceNote = voice.getLowestNote(); voiceNote <= voice.getHighestNote(); ++voiceNote)
                ASSERT_EQ (voice.getKeyLipFrequency (voiceNote - voice.getNoteOffset()), equal.getFrequency (voiceNote))
                    << referenceHz << " Hz, instrument " << instrument << ", voice note " << voiceNote;
        }
    }
}

TEST (Tuning, ATwelveToneScaleFileIsEqualTemperamentExactly)
{
    // The map has no explicit degrees and covers keys 0 to 127, with middle note 60 and 438 Hz on
    // key 69. The period falls at degree 12, so with or without it the result must be exact.
    const std::string standardMap = "0\n0\n127\n60\n69\n438.0\n12\n";

    for (const auto& mapText : { std::string(), standardMap })
    {
        const auto fromFile = tuningFrom (equalScale (12), mapText, 438.0f);
        const Tuning equal (438.0f);

        for (int key = 0; key < Tuning::numKeys; ++key)
            ASSERT_EQ (fromFile.getFrequency (key), equal.getFrequency (key)) << "key " << key << mapText;
    }
}

TEST (Tuning, EveryKeyWithinATenthOfACentOfTheScale)
{
    using Expected = std::function<std::optional<double> (int key)>;
    // frequency returns the expected Hz for a key, or nothing when that key must stay unmapped.
    struct Case { const char* what; std::string scale; std::string map; float referenceHz; Expected frequency; };

    // In the D case, keys outside 40 to 90 fall back to 440 Hz equal temperament. Key 67 is degree
    // 5 above key 62, which is why the ratio is divided by justRatio (5). In the stretched case,
    // key 69 is degree 9, which lies 2350 cents above key 60.
    const Case cases[] = {
        { "19-EDO, A4 at 432 Hz", equalScale (19), "", 432.0f,
          [] (int key) { return 432.0 * std::exp2 ((key - 69) / 19.0); } },
        { "5-limit just, in ratios", justScale, "", defaultReferenceHz,
          [] (int key) { return 440.0 * justRatio (key - 60) / justRatio (9); } },
        { "just major on the white keys, the map's 440 Hz over the option's 450", majorScale, whiteKeysMap, 450.0f,
          whiteKeyFrequency },
        { "just, degree 0 on D, G4 at 392.5 Hz, keys 40-90 retuned", justScale, "0\n40\n90\n62\n67\n392.5\n12\n", defaultReferenceHz,
          [] (int key) { return key < 40 || key > 90 ? equalTempered (key, 440.0) : 392.5 * justRatio (key - 62) / justRatio (5); } },
        { "examples/19-edo.scl and .kbm: middle C at 261.625565 Hz, one step a key",
          exampleFile ("19-edo.scl"), exampleFile ("19-edo.kbm"), defaultReferenceHz,
          [] (int key) { return 261.625565 * std::exp2 ((key - 60) / 19.0); } },
        { "examples/just-intonation.scl", exampleFile ("just-intonation.scl"), "", defaultReferenceHz,
          [] (int key) { return 440.0 * justRatio (key - 60) / justRatio (9); } },
        { "negative cents, stretched period", stretchedScale, "", defaultReferenceHz,
          [] (int key) { return 440.0 * std::exp2 ((stretchedCentsOf (key - 60) - stretchedCentsOf (9)) / 1200.0); } },
    };

    for (const auto& c : cases)
    {
        const auto tuning = tuningFrom (c.scale, c.map, c.referenceHz);
        // The worst absolute deviation across the tested keys, in cents: 1200 * log2 (actual /
        // expected).
        double worstCents = 0.0;

        // Only the trumpet's range, keys 36 to 96, is checked against the tolerance.
        for (int key = lowestTestedKey; key <= highestTestedKey; ++key)
        {
            const auto expected = c.frequency (key);
            ASSERT_EQ (tuning.isMapped (key), expected.has_value()) << c.what << ", key " << key;

            if (expected)
                worstCents = std::max (worstCents, std::abs (1200.0 * std::log2 (tuning.getFrequency (key) / *expected)));
        }

        // EXPECT rather than ASSERT, so every case runs and prints its worst deviation even after
        // one fails.
        EXPECT_LT (worstCents, centsTolerance) << c.what;
        std::cout << c.what << ": worst " << worstCents << " cent\n";
    }
}
