/*
 * Loads key-frequency tables, built from Scala scale files through Tuning, into TrumpetEngine and
 * checks what the voice renders against pitches worked out here in cents. TunedVoice sets the
 * instrument, steadies the engine and installs a table. The tests cover steady notes, slurs and
 * bend-ups that must end on the tuned pitch without passing it, and unmapped keys that must stay
 * silent. They also cover a held key retuned mid-note and a twelve-tone table that must render
 * exactly as no table. Measured offsets are printed as well as checked.
 */
#include "../engine/EngineTestSupport.h"

#include "ScaleFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

using namespace EngineTestSupport;
using namespace ScaleFixtures;

namespace
{
    constexpr int trumpet = 0, tuba = 4;
    constexpr double centTolerance = 1.0;

    /** Without a map: degree 0 on middle C, A4 (nine keys up) at 440 Hz. */
    double nineteenEdo (int key) { return 440.0 * std::exp2 ((key - 69) / 19.0); }

    // Degree 0 is on key 60, and A4 (degree 9, ratio 5/3) is at 440 Hz, so key 64 gives 440 ·
    // (5/4) / (5/3) = 330 Hz.
    double justIntonation (int key) { return 440.0 * justRatio (key - 60) / justRatio (9); }

    // Samples the tuning once for each key from 0 to numKeys - 1; the table index is the key
    // number.
    TrumpetEngine::KeyTable tableOf (const Tuning& tuning)
    {
        TrumpetEngine::KeyTable table {};
        for (int key = 0; key < Tuning::numKeys; ++key)
            table[(std::size_t) key] = tuning.getFrequency (key);
        return table;
    }

    TrumpetEngine::KeyTable tableFrom (const std::string& scaleText, const std::string& mapText = {})
    {
        return tableOf (tuningFrom (scaleText, mapText, 440.0f));
    }

    // Positive when frequency is above reference: 880 against 440 gives 1200, and 415.3 against
    // 440 gives about -100.
    double centsBetween (double frequency, double reference)
    {
        return 1200.0 * std::log2 (frequency / reference);
    }

    struct TunedVoice
    {
        explicit TunedVoice (const TrumpetEngine::KeyTable& table, int instrument = trumpet) : engine (defaultRate, 440.0f)
        {
            engine.setInstrumentType (instrument);
            makeSteady (engine);
            engine.setKeyFrequencies (table);
        }

        TrumpetEngine engine;
    };
}

TEST (TunedVoice, EveryKeySoundsItsScalesPitch)
{
    const auto nineteen = tableFrom (equalScale (19));
    const auto just = tableFrom (justScale);

    struct Case { const char* what; const TrumpetEngine::KeyTable& table; int instrument; int key; float wheel; double expectedHz; };
    // The tuba row expects half the table's pitch. The wheel row expects two more semitones, from
    // a wheel of 0.5 with the bend-up range of 2 set below.
    const Case cases[] = {
        { "19-EDO trumpet, key 48", nineteen, trumpet, 48, 0.0f, nineteenEdo (48) },
        { "19-EDO trumpet, key 60", nineteen, trumpet, 60, 0.0f, nineteenEdo (60) },
        { "19-EDO trumpet, key 67", nineteen, trumpet, 67, 0.0f, nineteenEdo (67) },
        { "19-EDO trumpet, key 80", nineteen, trumpet, 80, 0.0f, nineteenEdo (80) },
        { "19-EDO tuba sounds its keys an octave low, key 55", nineteen, tuba, 55, 0.0f, nineteenEdo (55) / 2.0 },
        { "19-EDO, the wheel's two semitones on top", nineteen, trumpet, 64, 0.5f, nineteenEdo (64) * semitonesToRatio (2.0) },
        { "just trumpet, key 52", just, trumpet, 52, 0.0f, justIntonation (52) },
        { "just trumpet, key 64 (5/4)", just, trumpet, 64, 0.0f, justIntonation (64) },
        { "just trumpet, key 66 (45/32)", just, trumpet, 66, 0.0f, justIntonation (66) },
        { "just trumpet, key 79", just, trumpet, 79, 0.0f, justIntonation (79) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TunedVoice voice (c.table, c.instrument);
        voice.engine.noteOn (c.key, 100);
        voice.engine.setBendUpRange (2);
        voice.engine.setPitchBend (c.wheel);

        // The rendered pitch is compared in cents, so the tolerance is the same in every register.
        const auto cents = centsBetween (measureFundamental (voice.engine), c.expectedHz);
        std::printf ("%s: rendered %+.3f cent\n", c.what, cents);
        EXPECT_NEAR (cents, 0.0, centTolerance);
    }
}

TEST (TunedVoice, SlursAndBendUpsEndOnTheTunedNoteWithoutOvershoot)
{
    // When held is set, the first key stays down while the second is pressed, which is a slur.
    // Otherwise the first key is released before the second is pressed, which is a detached jump.
    struct Case { const char* what; TrumpetEngine::KeyTable table; int firstKey; bool held; int key; double expectedHz; };
    // The last case jumps from G (55) to D (62) under the white-keys map, where key 61, just below
    // D, plays nothing.
    const Case cases[] = {
        { "19-EDO slur up 60 -> 64", tableFrom (equalScale (19)), 60, true, 64, nineteenEdo (64) },
        { "19-EDO slur down 67 -> 62", tableFrom (equalScale (19)), 67, true, 62, nineteenEdo (62) },
        { "19-EDO detached jump 60 -> 67 bends up", tableFrom (equalScale (19)), 60, false, 67, nineteenEdo (67) },
        { "just major, detached jump to D, the key below unmapped", tableFrom (majorScale, whiteKeysMap), 55, false, 62, *whiteKeyFrequency (62) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TunedVoice voice (c.table);
        auto& engine = voice.engine;
        engine.noteOn (c.firstKey, 100);
        skipSeconds (engine, 0.3f);

        if (! c.held)
            engine.noteOff (c.firstKey);

        engine.noteOn (c.key, 100);
        // The new key's tuned pitch, and whether the glide must rise or fall to reach it, decide
        // which side counts as overshoot.
        const auto target = engine.getKeyLipFrequency (c.key);
        const auto rising = engine.getSoundingFrequency() < target;

        // When the engine starts the new note with an automatic bend-up, the note must begin
        // exactly 100 cents below the tuned pitch.
        if (engine.isAutoBendActive())
        {
            EXPECT_NEAR (centsBetween (engine.getSoundingFrequency(), target), -100.0, 0.01);
        }

        // The glide approaches from one side and never passes the tuned note.
        float beyond = 0.0f;

        // beyond keeps the largest distance past the target in the direction of travel. It starts
        // at 0, so still being short of the target never counts.
        for (int n = samplesIn (engine, 0.5f); --n >= 0;)
        {
            engine.renderSample();
            beyond = std::max (beyond, rising ? engine.getSoundingFrequency() - target : target - engine.getSoundingFrequency());
        }

        const auto cents = centsBetween (measureFundamental (engine, 0.0f), c.expectedHz);
        std::printf ("%s: ends %+.3f cent from the tuned note\n", c.what, cents);
        // One millionth of the target allows only float rounding, about 0.0017 cents.
        EXPECT_LE (beyond, target * 1.0e-6f);
        EXPECT_NEAR (cents, 0.0, centTolerance);
    }
}

TEST (TunedVoice, AnUnmappedKeyPlaysNothing)
{
    const auto whiteKeys = tableFrom (majorScale, whiteKeysMap);

    TunedVoice untouched (whiteKeys), silent (whiteKeys);
    silent.engine.noteOn (61, 100);
    EXPECT_FALSE (silent.engine.isKeyHeld (61));
    EXPECT_EQ (renderSeconds (silent.engine, 0.2f), renderSeconds (untouched.engine, 0.2f));

    // Pressed during a note, it neither changes the pitch nor keeps the note when its key goes.
    TunedVoice playing (whiteKeys);
    playing.engine.noteOn (60, 100);
    skipSeconds (playing.engine, 0.3f);
    playing.engine.noteOn (61, 100);
    // Pressing 61 during the note at 60 leaves the target at key 60's pitch. Releasing 60 then
    // leaves no key held, so 61 was never taken up.
    EXPECT_EQ (playing.engine.getTargetFrequency(), playing.engine.getKeyLipFrequency (60));
    playing.engine.noteOff (60);
    EXPECT_EQ (playing.engine.getNumKeysHeld(), 0);
}

TEST (TunedVoice, RetuningTheHeldNoteSlidesThereWithinTwentyMillisecondsWithoutAClickOrANewAttack)
{
    // A note held until its swell has risen, then its key retuned. Two steady notes are the
    // reference: the same note left alone, and the note played at the new pitch from its start.
    constexpr int key = 69;
    // A full second lets the swell rise before the retune. The 80 ms afterwards cover the 20 ms
    // slide, with room to see it settle.
    constexpr float heldSeconds = 1.0f, afterSeconds = 0.08f;
    constexpr double levelMarginDb = 0.5;
    const auto window = (std::size_t) (0.01f * defaultRate);
    const auto twentyMilliseconds = (int) (0.02f * defaultRate);

    enum class When { never, fromTheStart, whileHeld };
    using Retune = void (*) (TrumpetEngine&, float);
    // arrival is the index of the first sample within a cent of the target, or -1 if none is.
    // largestPitchStep is the largest change in cents between successive samples. after holds the
    // rendered samples, and breath and swell hold the envelope values at the end.
    struct Played { int arrival = -1; double largestPitchStep = 0.0; std::vector<float> after; float breath = 0.0f, swell = 0.0f; };

    auto play = [&] (Retune retune, float cents, When when)
    {
        TrumpetEngine engine (defaultRate, 440.0f);
        makeSteady (engine);
        // Key 69 sounds 440 Hz until retuned, so the new pitch is the given cents above that: 50
        // cents gives about 452.9 Hz, and 200 gives about 493.9 Hz.
        const auto newHz = 440.0f * (float) std::exp2 (cents / 1200.0f);

        // fromTheStart retunes before the note begins, giving the note played at the new pitch
        // from its start; whileHeld retunes after a second of holding.
        if (when == When::fromTheStart)
            retune (engine, newHz);

        engine.noteOn (key, 100);
        skipSeconds (engine, heldSeconds);

        Played played;
        // Read before the retune, so the first measured step includes any jump the retune itself
        // causes.
        auto previous = engine.getSoundingFrequency();

        if (when == When::whileHeld)
            retune (engine, newHz);

        // The pitch slides: no step of it takes more than a small part of the way.
        const auto target = engine.getKeyLipFrequency (key);

        for (int n = 0; n < samplesIn (engine, afterSeconds); ++n)
        {
            const auto now = engine.getSoundingFrequency();
            played.largestPitchStep = std::max (played.largestPitchStep, std::abs (centsBetween (now, std::exchange (previous, now))));

            if (played.arrival < 0 && std::abs (centsBetween (now, target)) <= 1.0)
                played.arrival = n;

            played.after.push_back (engine.renderSample());
        }

        played.breath = engine.getBreathEnvelope().getValue();
        played.swell = engine.getSwellEnvelope().getValue();
        return played;
    };

    auto largestStep = [] (const std::vector<float>& s)
    {
        float largest = 0.0f;
        for (std::size_t i = 1; i < s.size(); ++i)
            largest = std::max (largest, std::abs (s[i] - s[i - 1]));
        return largest;
    };

    // The level of each 10 ms, in dB; the sound's own beating moves it by about a decibel.
    auto levels = [&] (const std::vector<float>& s)
    {
        std::vector<double> db;
        // Mean square over each whole window, in dB; a partial window at the end is dropped.
        for (std::size_t from = 0; from + window <= s.size(); from += window)
        {
            double sum = 0.0;
            for (auto i = from; i < from + window; ++i)
                sum += (double) s[i] * s[i];
            db.push_back (10.0 * std::log10 (sum / (double) window));
        }
        return db;
    };

    // Two ways to retune: the single-key call, or a full table from Tuning (440.0f) with only this
    // key's entry replaced.
    const std::pair<const char*, Retune> ways[] = {
        { "one key", [] (TrumpetEngine& e, float hz) { e.retuneKey (key, hz); } },
        { "a whole table", [] (TrumpetEngine& e, float hz) { auto table = tableOf (Tuning (440.0f)); table[key] = hz; e.setKeyFrequencies (table); } },
    };
    const auto untouched = play (ways[0].second, 0.0f, When::never);

    for (const auto& [what, retune] : ways)
    {
        for (const float cents : { 50.0f, -50.0f, 200.0f })
        {
            SCOPED_TRACE (testing::Message() << what << ", " << cents << " cents");
            const auto retuned = play (retune, cents, When::whileHeld);
            const auto native = play (retune, cents, When::fromTheStart);
            std::printf ("%s, %+.0f cents: there after %.1f ms\n", what, cents, retuned.arrival * 1000.0 / defaultRate);

            EXPECT_GE (retuned.arrival, 0);
            EXPECT_LE (retuned.arrival, twentyMilliseconds);
            // Each per-sample step may take at most 5% of the interval. A 200-cent retune
            // therefore moves no more than 10 cents at once and needs at least 20 samples to
            // arrive. The click bound below allows 1.2 times the larger sample step of the two
            // steady notes.
            EXPECT_LE (retuned.largestPitchStep, 0.05 * std::abs (cents));

            // No click: no sample step beyond the steady notes'.
            EXPECT_LE (largestStep (retuned.after), 1.2f * std::max (largestStep (untouched.after), largestStep (native.after)));

            // No new attack: the envelopes run on untouched, and the level stays within what the
            // two steady notes pass through.
            EXPECT_EQ (retuned.breath, untouched.breath);
            EXPECT_EQ (retuned.swell, untouched.swell);
            auto steady = levels (untouched.after);
            const auto nativeLevels = levels (native.after);
            steady.insert (steady.end(), nativeLevels.begin(), nativeLevels.end());
            // The range of levels that the two steady notes pass through; each retuned window must
            // stay within it, widened by levelMarginDb on both sides.
            const auto [lowest, highest] = std::minmax_element (steady.begin(), steady.end());

            for (const auto level : levels (retuned.after))
            {
                EXPECT_GE (level, *lowest - levelMarginDb);
                EXPECT_LE (level, *highest + levelMarginDb);
            }
        }
    }
}

TEST (TunedVoice, AnEqualTemperedTableRendersAsTheDefaultToTheBit)
{
    // A twelve-tone scale file without a map gives the voice's own table; played through it, a
    // phrase with a bend-up, a slur, an octave on the alternate key and a fall back to a held
    // key renders exactly as the default.
    const auto twelve = tableFrom (equalScale (12));

    for (const int instrument : { trumpet, tuba })
    {
        // Renders the same phrase with or without the table. The fixed seed 7 makes any random
        // parts of the sound draw alike in both runs.
        auto phrase = [instrument] (bool withTable, const TrumpetEngine::KeyTable& table)
        {
            TrumpetEngine engine (defaultRate, 440.0f);
            engine.setInstrumentType (instrument);
            engine.setRandomSeed (7);
            if (withTable)
                engine.setKeyFrequencies (table);

            std::vector<float> out;
            auto play = [&] (float seconds) { const auto s = renderSeconds (engine, seconds); out.insert (out.end(), s.begin(), s.end()); };
            // 48 attacks, then 55 and 67 slur over held keys. Releasing 67 falls back to the held
            // 55, and after all keys are released, 59 starts anew.
            engine.noteOn (48, 90);  play (0.3f);
            engine.noteOn (55, 70);  play (0.3f);
            engine.noteOn (67, 70);  play (0.3f);
            engine.noteOff (67);     play (0.2f);
            engine.noteOff (55);     engine.noteOff (48); play (0.1f);
            engine.noteOn (59, 110); play (0.3f);
            return out;
        };

        // Compares every sample exactly, so any rounding difference between the table's
        // frequencies and the voice's own fails.
        EXPECT_EQ (phrase (true, twelve), phrase (false, twelve)) << "instrument " << instrument;
    }
}
