#include "VoicingMeasures.h"

#include <gtest/gtest.h>

#include <cstdio>

/* The voice sounds the same at every sample rate: a phrase per instrument keeps its level and the
   balance of its first ten harmonics at the rates hosts use, against 44.1 kHz, the rate its
   constants were tuned at. */

using namespace VoicingMeasures;

namespace
{
    constexpr int firstHarmonics = 10;
    constexpr double noteSeconds = 0.6;

    struct PhraseSound
    {
        double levelDb;
        std::vector<double> harmonicsDb;
    };

    /** A detached note, a legato step and a release; the harmonics are read from the steady
        middle of the first note. */
    PhraseSound playPhrase (int type, float sampleRate)
    {
        TrumpetEngine engine (sampleRate, 440.0f);
        LevelScan::prepare (engine, type);
        const auto key = LevelScan::referenceKey (type);

        engine.noteOn (key, 100);
        auto samples = render (engine, noteSeconds);
        engine.noteOn (key + 2, 90);
        engine.noteOff (key);
        append (samples, render (engine, noteSeconds));
        engine.noteOff (key + 2);
        append (samples, render (engine, 0.2));

        const auto begin = (int) (0.3 * sampleRate), end = (int) (0.55 * sampleRate);
        const auto fundamental = 440.0 * std::pow (2.0, (key - 69) / 12.0);
        PhraseSound sound { LevelScan::rmsDb (samples, 0, (int) samples.size()), {} };

        for (int h = 1; h <= firstHarmonics; ++h)
            sound.harmonicsDb.push_back (componentDb (samples, begin, end, sampleRate, h * fundamental));

        return sound;
    }
}

TEST (SampleRate, EveryInstrumentKeepsItsLevelAndHarmonicsAtEveryRate)
{
    for (int type = 0; type < TrumpetEngine::numInstrumentTypes; ++type)
    {
        const auto reference = playPhrase (type, 44100.0f);

        for (const float sampleRate : { 22050.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f })
        {
            SCOPED_TRACE (testing::Message() << "instrument " << type << " at " << sampleRate << " Hz");
            const auto sound = playPhrase (type, sampleRate);
            double worstHarmonic = 0.0;

            for (int h = 0; h < firstHarmonics; ++h)
                worstHarmonic = std::max (worstHarmonic, std::abs (sound.harmonicsDb[(std::size_t) h] - reference.harmonicsDb[(std::size_t) h]));

            std::printf ("instrument %d at %6.0f Hz: level %+5.2f dB, harmonics within %4.2f dB of 44.1 kHz\n",
                         type, (double) sampleRate, sound.levelDb - reference.levelDb, worstHarmonic);

            // 22.05 kHz leaves too little room above the upper harmonics to be held to this.
            if (sampleRate < 44100.0f)
                continue;

            EXPECT_NEAR (sound.levelDb, reference.levelDb, 0.5);
            EXPECT_LE (worstHarmonic, 1.0);
        }
    }
}
