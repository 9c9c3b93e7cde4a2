/*
 * Measures the voice's steady loudness and turns it into the tables in engine/MeasuredLevels.h.
 * prepare fixes an engine into a repeatable state, steadyLevelDb renders one held note and takes
 * the RMS of its late stretch, and chromaticScan repeats this for every key of the voice's range.
 * fittedLine fits a least-squares line over the playing range only. measure then stores, per key,
 * the clamped gap between that line and the scan. formatHeader prints both tables as C++ source.
 */
#include "tools/levels/LevelScan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace LevelScan
{
    namespace
    {
        // Seconds after note-on: at 44100 Hz a render is 22050 samples, and samples 13230 to 22050
        // (8820 samples) are measured, so the attack is left out.
        constexpr double steadyFrom = 0.3, steadyTo = 0.5;

        // The share of the written climb from the lowest to the highest playing key that the
        // balanced register keeps: the high notes stay somewhat louder, as a player's do.
        constexpr double keptClimb = 0.5;

        // Keys far outside the playing range may sit far from the line; no key is moved more.
        constexpr double largestCorrectionDb = 12.0;

        // Trumpet and its two mutes, trombone, tuba.
        constexpr std::array<PlayingRange, TrumpetEngine::numInstrumentTypes> playingRanges {{
            { 54, 84 }, { 54, 84 }, { 54, 84 }, { 40, 77 }, { 36, 65 },
        }};

        // Inclusive key bounds of the voice's whole range, counted after subtracting its note
        // offset.
        struct KeyRange
        {
            int lowest, highest;
        };

        // Builds a throwaway engine only to read its range for the instrument, so scans and fits
        // index keys the same way.
        KeyRange voiceRange (int instrumentType)
        {
            TrumpetEngine engine (scanRate, 440.0f);
            engine.setInstrumentType (instrumentType);
            return { engine.getLowestNote() - engine.getNoteOffset(), engine.getHighestNote() - engine.getNoteOffset() };
        }
    }

    PlayingRange playingRange (int instrumentType)
    {
        // instrumentType must be from 0 to numInstrumentTypes - 1, because the index is not
        // checked.
        return playingRanges[(std::size_t) instrumentType];
    }

    int referenceKey (int instrumentType)
    {
        const auto range = playingRange (instrumentType);
        // Integer midpoint rounding down: { 40, 77 } gives 58.
        return (range.lowestKey + range.highestKey) / 2;
    }

    // Randomness and vibrato are switched off before setup runs, so a setup may still turn them
    // on; the same engine is returned for chaining.
    TrumpetEngine& prepare (TrumpetEngine& engine, int instrumentType, const Setup& setup)
    {
        engine.setInstrumentType (instrumentType);
        engine.setRandomness (0.0f);
        engine.setAutoVibratoEnabled (false);

        if (setup)
            setup (engine);

        return engine;
    }

    double rmsDb (const std::vector<float>& samples, int begin, int end)
    {
        double sum = 0.0;

        for (int i = begin; i < end; ++i)
            sum += (double) samples[(std::size_t) i] * samples[(std::size_t) i];

        // The divisor is at least 1 and the mean square at least 1e-30, so an empty stretch or
        // silence gives -300 dB rather than infinity or a division by zero.
        return 10.0 * std::log10 (std::max (sum / std::max (1, end - begin), 1.0e-30));
    }

    double steadyLevelDb (int instrumentType, int key, int velocity, const Setup& setup)
    {
        TrumpetEngine engine (scanRate, 440.0f);
        prepare (engine, instrumentType, setup).noteOn (key, velocity);

        // One block from note-on covers the whole half second, so the steady window already has
        // the attack behind it.
        std::vector<float> samples ((std::size_t) (steadyTo * scanRate));
        engine.renderBlock (samples.data(), (int) samples.size());
        return rmsDb (samples, (int) (steadyFrom * scanRate), (int) samples.size());
    }

    std::vector<double> chromaticScan (int instrumentType, const Setup& setup, int velocity)
    {
        const auto range = voiceRange (instrumentType);
        std::vector<double> levels;

        // Index 0 holds range.lowest, so a scan has highest - lowest + 1 entries.
        for (int key = range.lowest; key <= range.highest; ++key)
            levels.push_back (steadyLevelDb (instrumentType, key, velocity, setup));

        return levels;
    }

    PlayingRange playingIndices (int instrumentType)
    {
        const auto playing = playingRange (instrumentType);
        const auto lowest = voiceRange (instrumentType).lowest;
        // Keys minus the voice's lowest key: if that were 30, a playing range { 54, 84 } would
        // give indices { 24, 54 }.
        return { playing.lowestKey - lowest, playing.highestKey - lowest };
    }

    std::vector<double> smoothCurve (int instrumentType, const std::vector<double>& scan)
    {
        return fittedLine (instrumentType, scan, keptClimb);
    }

    std::vector<double> fittedLine (int instrumentType, const std::vector<double>& scan, double climbShare)
    {
        const auto lowest = voiceRange (instrumentType).lowest;
        const auto playing = playingRange (instrumentType);

        // Sums for an ordinary least-squares line over the playing keys only; the playing range
        // must lie inside the voice range for the scan lookups to stay in bounds.
        double n = 0.0, sumX = 0.0, sumY = 0.0, sumXX = 0.0, sumXY = 0.0;

        for (int key = playing.lowestKey; key <= playing.highestKey; ++key)
        {
            const double x = key, y = scan[(std::size_t) (key - lowest)];
            n += 1.0;
            sumX += x;
            sumY += y;
            sumXX += x * x;
            sumXY += x * y;
        }

        // Least-squares slope, scaled by climbShare: a fitted 0.4 dB per key with climbShare 0.5
        // becomes 0.2.
        const auto slope = (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX) * climbShare;
        // Lines are anchored at the mean key and mean level, so scaling the slope turns the line
        // about that point; a key 10 above the mean then sits 2 dB above meanLevel.
        const auto meanKey = sumX / n, meanLevel = sumY / n;

        std::vector<double> curve;

        // Extends the line over every scanned key, including those outside the playing range.
        for (std::size_t i = 0; i < scan.size(); ++i)
            curve.push_back (meanLevel + slope * ((double) (lowest + (int) i) - meanKey));

        return curve;
    }

    Levels measure()
    {
        Levels levels;

        for (int type = 0; type < TrumpetEngine::numInstrumentTypes; ++type)
        {
            const auto key = referenceKey (type);
            // Loud minus soft at the reference key, each a separate render.
            levels.velocitySpanDb[(std::size_t) type] = (float) (steadyLevelDb (type, key, loudVelocity)
                                                                 - steadyLevelDb (type, key, softVelocity));

            const auto scan = chromaticScan (type);
            const auto curve = smoothCurve (type, scan);
            TrumpetEngine engine (scanRate, 440.0f);
            engine.setInstrumentType (type);

            // A key 3 dB below the line gets +3; the clamp keeps far-off keys within ±12 dB.
            // Entries are placed from the engine's own lowest note number, and keys outside the
            // scan stay 0.
            for (std::size_t i = 0; i < scan.size(); ++i)
                levels.registerCorrectionDb[(std::size_t) type][(std::size_t) engine.getLowestNote() + i] = (float) std::clamp (curve[i] - scan[i], -largestCorrectionDb, largestCorrectionDb);
        }

        return levels;
    }

    std::string formatHeader (const Levels& levels)
    {
        // Two decimals with a float suffix: 1.234 becomes "1.23f".
        auto decibels = [] (float x)
        {
            char text[32];
            // Rounded first, so that no -0.00 appears.
            std::snprintf (text, sizeof (text), "%.2ff", std::round ((double) x * 100.0) / 100.0 + 0.0);
            return std::string (text);
        };

        std::string text =
            "#pragma once\n\n"
            "#include <array>\n\n"
            "/* Written by corvane-measure-levels (tools/levels) from renders of the voice at 44.1 kHz;\n"
            "   a test renders them again and fails when the voice no longer gives these numbers. */\n\n"
            "namespace MeasuredLevels\n{\n"
            "    /** Steady level of velocity 127 over velocity 20 at the middle of each instrument's\n"
            "        playing range, in dB. */\n"
            "    inline constexpr std::array<float, 5> velocitySpanDb { ";

        for (std::size_t type = 0; type < levels.velocitySpanDb.size(); ++type)
            text += (type > 0 ? ", " : "") + decibels (levels.velocitySpanDb[type]);

        text += " };\n\n"
                "    /** Per instrument and key (as the voice numbers them after its note offset): the gain\n"
                "        in dB that puts the steady level on a gently rising line through the playing range. */\n"
                "    inline constexpr std::array<std::array<float, 128>, 5> registerCorrectionDb {{\n";

        for (const auto& row : levels.registerCorrectionDb)
        {
            text += "        {{";

            for (std::size_t key = 0; key < row.size(); ++key)
                text += std::string (key % 16 == 0 ? "\n            " : " ") + decibels (row[key]) + (key + 1 < row.size() ? "," : "");

            text += "\n        }},\n";
        }

        return text + "    }};\n}\n";
    }
}
