#pragma once

#include "engine/TrumpetEngine.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

/** Steady levels of the voice, rendered and measured in one way for the tool that writes
    engine/MeasuredLevels.h and for the tests that check the table and the level controls.
    Plain C++ on the voice alone; every render is deterministic (no randomness, no automatic
    vibrato), so the same model always gives the same table.
*/
namespace LevelScan
{
    constexpr float scanRate = 44100.0f;
    constexpr int scanVelocity = 100;
    constexpr int softVelocity = 20;
    constexpr int loudVelocity = 127;

    /** The keys a player uses on each instrument, as MIDI notes: the bounds the register
        correction is fitted to, inside the voice's wider range. */
    struct PlayingRange
    {
        int lowestKey, highestKey;
    };

    PlayingRange playingRange (int instrumentType);

    /** The key at the middle of the playing range, where the velocity response is measured. */
    int referenceKey (int instrumentType);

    using Setup = std::function<void (TrumpetEngine&)>;

    /** A steady voice of the instrument at the scan rate, with setup applied last. */
    TrumpetEngine& prepare (TrumpetEngine& engine, int instrumentType, const Setup& setup = {});

    /** RMS in dB of samples [begin, end). */
    double rmsDb (const std::vector<float>& samples, int begin, int end);

    /** The RMS level in dB of a held note over its steady stretch (0.3 ... 0.5 s). */
    double steadyLevelDb (int instrumentType, int key, int velocity, const Setup& setup = {});

    /** steadyLevelDb for every MIDI key of the voice's range, lowest first. */
    std::vector<double> chromaticScan (int instrumentType, const Setup& setup = {}, int velocity = scanVelocity);

    /** The smooth curve a balanced chromatic scan follows: the straight line that fits the scan
        best over the playing range, turned about its middle to keep half of its climb, and
        extended over the whole range. */
    std::vector<double> smoothCurve (int instrumentType, const std::vector<double>& scan);

    /** The straight line that fits a chromatic scan best over the playing range, its slope
        scaled by climbShare about the range's middle, over the voice's whole range. */
    std::vector<double> fittedLine (int instrumentType, const std::vector<double>& scan, double climbShare);

    /** The playing range's keys as indices into a chromatic scan. */
    PlayingRange playingIndices (int instrumentType);

    struct Levels
    {
        std::array<float, TrumpetEngine::numInstrumentTypes> velocitySpanDb {};
        std::array<std::array<float, 128>, TrumpetEngine::numInstrumentTypes> registerCorrectionDb {};
    };

    /** Renders the written model and works out both tables. */
    Levels measure();

    /** The text of engine/MeasuredLevels.h for the tables. */
    std::string formatHeader (const Levels& levels);
}
