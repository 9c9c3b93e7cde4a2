/*
 * Renders phrases at LevelScan's scan rate to measure three voicing controls at full setting
 * against their targets: legato clarity, dynamic range and register balance. For each it prints
 * the default figures beside the full-setting ones. The last test re-measures the level tables and
 * compares them with the ones compiled into MeasuredLevels, so a change to the voice shows up
 * there.
 */
#include "VoicingMeasures.h"

#include "engine/MeasuredLevels.h"

#include <gtest/gtest.h>

#include <cstdio>

/* The three voicing controls of the voice, each at 1 against the goal it is for; the written
   model's figures (each control at 0) are printed beside them. The defaults are guarded by the
   golden renders, which play with all three at 0. */

using namespace VoicingMeasures;

namespace
{
    constexpr double rate = LevelScan::scanRate;
    // Indexed by instrument type, 0 to 4.
    const char* const instrumentNames[] = { "trumpet", "harmon", "cup", "trombone", "tuba" };

    //==============================================================================
    struct Slur
    {
        double settleSeconds, trebleBurstDb;
    };

    constexpr int slurVelocity = 120;
    constexpr double slurStartSeconds = 0.4;

    /** A fast legato fifth up from key: how long the new pitch takes to settle, and how far the
        treble band rises above the steady new note's while it does. */
    Slur measureSlur (int type, int key, float clarity)
    {
        // LevelScan::prepare sets up the instrument type and then applies the lambda, which sets
        // the clarity under test.
        TrumpetEngine engine (LevelScan::scanRate, 440.0f);
        LevelScan::prepare (engine, type, [clarity] (auto& e) { e.setLegatoClarity (clarity); });

        engine.noteOn (key, slurVelocity);
        auto samples = render (engine, slurStartSeconds);
        const auto changeAt = (int) samples.size();
        // The new key is pressed before the old one is released, so the engine hears a legato step
        // and not two detached notes.
        engine.noteOn (key + 7, slurVelocity);
        engine.noteOff (key);
        append (samples, render (engine, 0.8));

        // The steady new note lies 0.4 to 0.7 s after the change. Its pitch is measured there and
        // used as the target, rather than computed from the key.
        const auto steadyFrom = changeAt + (int) (0.4 * rate), steadyTo = changeAt + (int) (0.7 * rate);
        const auto targetHz = EngineTestSupport::estimateFundamental ({ samples.begin() + steadyFrom, samples.begin() + steadyTo }, rate);
        const auto treble = trebleBand (samples, rate);

        return { pitchSettleSeconds (samples, rate, changeAt, targetHz),
                 loudestStretchDb (treble, rate, changeAt, changeAt + (int) (0.3 * rate))
                     - LevelScan::rmsDb (treble, steadyFrom, steadyTo) };
    }
}

TEST (Voicing, FullLegatoClaritySettlesAFastSlurWithinItsGlideWithoutATrebleBurst)
{
    // The glide a velocity-120 slur up asks for: (1 - 120/127) * 350 ms.
    const auto glideSeconds = (1.0 - slurVelocity / 127.0) * 0.35;

    // Each type's starting key. Trombone and tuba start lower, at 53 and 41.
    for (const auto& [type, key] : { std::pair { 0, 65 }, { 1, 65 }, { 2, 65 }, { 3, 53 }, { 4, 41 } })
    {
        SCOPED_TRACE (instrumentNames[type]);
        const auto written = measureSlur (type, key, 0.0f), clear = measureSlur (type, key, 1.0f);
        std::printf ("%-8s slur settles in %5.1f ms (written %5.1f ms), treble burst %5.1f dB (written %5.1f dB)\n",
                     instrumentNames[type], clear.settleSeconds * 1000.0, written.settleSeconds * 1000.0,
                     clear.trebleBurstDb, written.trebleBurstDb);

        // 120/127 gives a glide of about 19.3 ms, so a clear slur must settle within about 29.3
        // ms.
        EXPECT_LE (clear.settleSeconds, glideSeconds + 0.010);
        EXPECT_LE (clear.trebleBurstDb, 6.0);
    }
}

//==============================================================================
TEST (Voicing, FullDynamicRangeSpansTwentyFourDecibelsAndSoftensSoftAttacksOnly)
{
    // wide turns the dynamic range control fully on. An empty setup ({}) leaves the default model.
    const auto wide = [] (auto& e) { e.setDynamicRange (1.0f); };
    // Renders the first 0.4 s of the type's reference key at the given velocity, the span
    // attackSeconds reads.
    const auto attack = [] (int type, int velocity, const LevelScan::Setup& setup)
    {
        TrumpetEngine engine (LevelScan::scanRate, 440.0f);
        LevelScan::prepare (engine, type, setup).noteOn (LevelScan::referenceKey (type), velocity);
        return render (engine, 0.4);
    };

    for (int type = 0; type < TrumpetEngine::numInstrumentTypes; ++type)
    {
        SCOPED_TRACE (instrumentNames[type]);
        const auto key = LevelScan::referenceKey (type);
        // The steady level at the loud velocity minus the one at the soft velocity, in dB.
        const auto span = [&] (const LevelScan::Setup& setup)
        {
            return LevelScan::steadyLevelDb (type, key, LevelScan::loudVelocity, setup)
                 - LevelScan::steadyLevelDb (type, key, LevelScan::softVelocity, setup);
        };

        const auto softAttack = attackSeconds (attack (type, LevelScan::softVelocity, wide), rate);
        std::printf ("%-8s velocity 20-127 spans %4.1f dB (written %4.1f dB), soft attack %5.1f ms (written %5.1f ms)\n",
                     instrumentNames[type], span (wide), span ({}), softAttack * 1000.0,
                     attackSeconds (attack (type, LevelScan::softVelocity, {}), rate) * 1000.0);

        EXPECT_GE (span (wide), 24.0);
        // The 10 %–90 % rise of a soft note must take at least 50 ms with the control fully on.
        EXPECT_GE (softAttack, 0.050);

        // A note at full velocity is the written one, bit for bit.
        EXPECT_EQ (attack (type, LevelScan::loudVelocity, wide), attack (type, LevelScan::loudVelocity, {}));
    }
}

//==============================================================================
TEST (Voicing, FullRegisterBalanceKeepsEveryPlayingKeyNearASmoothLineAndItsNeighbours)
{
    for (int type = 0; type < TrumpetEngine::numInstrumentTypes; ++type)
    {
        SCOPED_TRACE (instrumentNames[type]);
        // The playing range whose keys are checked against the line.
        const auto playing = LevelScan::playingIndices (type);
        const auto measureSpread = [&] (const std::vector<double>& scan)
        {
            // spread is the largest gap between any playing key and the fitted line. step is the
            // largest level jump between adjacent keys.
            const auto line = LevelScan::fittedLine (type, scan, 1.0);
            double spread = 0.0, step = 0.0;

            for (int i = playing.lowestKey; i <= playing.highestKey; ++i)
            {
                spread = std::max (spread, std::abs (scan[(std::size_t) i] - line[(std::size_t) i]));

                if (i > playing.lowestKey)
                    step = std::max (step, std::abs (scan[(std::size_t) i] - scan[(std::size_t) i - 1]));
            }

            return std::pair { spread, step };
        };

        // The default voice's figures, scanned at the table's own velocity, only printed for
        // comparison.
        const auto [writtenSpread, writtenStep] = measureSpread (LevelScan::chromaticScan (type));

        // The table is measured at one velocity; the balance must hold at the others too.
        for (const int velocity : { 60, LevelScan::scanVelocity, 127 })
        {
            SCOPED_TRACE (velocity);
            const auto [spread, step] = measureSpread (LevelScan::chromaticScan (type, [] (auto& e) { e.setRegisterBalance (1.0f); }, velocity));
            std::printf ("%-8s at velocity %3d: register off its line by up to %3.1f dB (written %3.1f dB at %d), "
                         "largest neighbour step %3.1f dB (written %3.1f dB)\n",
                         instrumentNames[type], velocity, spread, writtenSpread, LevelScan::scanVelocity, step, writtenStep);

            // With the control fully on, no key may lie more than 3 dB from the line or jump more
            // than 2 dB from its neighbour.
            EXPECT_LE (spread, 3.0);
            EXPECT_LE (step, 2.0);
        }
    }
}

TEST (Voicing, TheMeasuredLevelTablesAreThoseTheVoiceRendersToday)
{
    // When this fails the voice has changed: run corvane-measure-levels engine/MeasuredLevels.h.
    const auto levels = LevelScan::measure();
    // The tolerance is just over half a hundredth of a decibel.
    constexpr float printedPrecision = 0.006f;

    // The number of types comes from the fresh measurement. Every one of the 128 keys is checked
    // for each type.
    for (std::size_t type = 0; type < levels.velocitySpanDb.size(); ++type)
    {
        EXPECT_NEAR (levels.velocitySpanDb[type], MeasuredLevels::velocitySpanDb[type], printedPrecision);

        for (std::size_t key = 0; key < 128; ++key)
            EXPECT_NEAR (levels.registerCorrectionDb[type][key], MeasuredLevels::registerCorrectionDb[type][key], printedPrecision)
                << "instrument " << type << ", key " << key;
    }
}
