/*
 * Checks that a TrumpetEngine sounds the frequency it is asked for. The tests cover each
 * instrument type's key, the equal-tempered key table built from the tuning reference, retuning,
 * and how the pitch wheel, its clamped up and down ranges, its dead zone and a per-note bend
 * combine into the sounding pitch. Almost every test builds a fresh engine at defaultRate. Tests
 * that measure the output steady it with makeSteady before playing. The measured fundamental is
 * read by the EngineTestSupport helpers and set against the engine's own bend factors.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace EngineTestSupport;

namespace
{
    // One instrument case: the key played under a tuning reference and the fundamental, in Hz,
    // that must sound.
    struct SoundingPitchCase
    {
        const char* name;
        int instrumentType;
        int midiNote;
        float tuningHz;
        double expectedHz;
    };

    // Expected values follow equal temperament from the reference, then shift by octaves for some
    // types. Cup C4: 440 * 2^(-9/12) = 261.626. Trombone F3 (key 53): 440 * 2^(-16/12) = 174.614.
    // Tuba key 48 expects 65.406, half of C3's 130.81.
    const SoundingPitchCase soundingPitchCases[] = {
        { "trumpet A4", 0, 69, 440.0f, 440.0 },
        { "trumpet A4 at tuning 430", 0, 69, 430.0f, 430.0 },
        { "trumpet A4 at tuning 450", 0, 69, 450.0f, 450.0 },
        { "harmon mute A5", 1, 81, 440.0f, 880.0 },
        { "cup mute C4", 2, 60, 440.0f, 261.626 },
        { "trombone F3", 3, 53, 440.0f, 174.614 },
        { "tuba C3 sounds an octave down", 4, 48, 440.0f, 65.406 },
    };
}

TEST (Pitch, EveryInstrumentSoundsTheKeyItIsGivenAtTwiceTheLipFrequency)
{
    for (const auto& c : soundingPitchCases)
    {
        SCOPED_TRACE (c.name);
        TrumpetEngine engine (defaultRate, c.tuningHz);
        engine.setInstrumentType (c.instrumentType);
        makeSteady (engine);

        engine.noteOn (c.midiNote, 100);
        const auto fundamental = measureFundamental (engine);

        // The sound may sit 0.2 % off the target (about 0.9 Hz at 440). Twice the lip frequency
        // must be within 0.1 %, so the lip runs at half the sounding pitch.
        EXPECT_NEAR (fundamental, c.expectedHz, c.expectedHz * 0.002);
        EXPECT_NEAR (engine.getLipFrequency() * 2.0, c.expectedHz, c.expectedHz * 0.001);
    }
}

TEST (Pitch, NoteTableRunsInEqualTemperamentFromTheReference)
{
    for (const float tuning : { 430.0f, 440.0f, 450.0f })
    {
        TrumpetEngine engine (defaultRate, tuning);

        EXPECT_FLOAT_EQ (engine.getKeyFrequency (69), tuning);
        // Key 0 lies 69 semitones below key 69, and 2^(69/12) = 2^5.75 ≈ 53.817, so at 440 it is
        // about 8.176 Hz.
        EXPECT_NEAR (engine.getKeyFrequency (0), tuning / 53.817, 0.001);
        // Keys twelve apart must differ by exactly an octave, even at the top of the table.
        EXPECT_NEAR (engine.getKeyFrequency (127) / engine.getKeyFrequency (115), 2.0, 1e-5);
    }
}

TEST (Pitch, SetTuningRetunesAndSilences)
{
    TrumpetEngine engine (defaultRate, 440.0f);
    makeSteady (engine);
    engine.noteOn (69, 100);
    skipSeconds (engine, 0.1f);

    engine.setTuning (430.0f);

    // An idle breath envelope shows that retuning also stops the sounding note, so a new noteOn is
    // needed before measuring.
    EXPECT_TRUE (engine.getBreathEnvelope().isIdle());
    EXPECT_FLOAT_EQ (engine.getKeyFrequency (69), 430.0f);

    engine.noteOn (69, 100);
    EXPECT_NEAR (measureFundamental (engine), 430.0, 0.9);
}

namespace
{
    // bend is the wheel position, with the cases using -0.5 to +0.5. The two ranges are in
    // semitones, and expectedSemitones is the shift that must result.
    struct PitchWheelCase
    {
        float bend;
        int upSemitones, downSemitones;
        double expectedSemitones;
    };

    // The wheel at +0.5 or -0.5 gives the whole up or down range, and 0.25 gives half: 0.25 with
    // 12 up is 6 semitones. Ranges outside 0 .. 12 are clamped, so down -3 becomes 0.
    const PitchWheelCase pitchWheelCases[] = {
        { 0.5f, 12, 1, 12.0 },
        { 0.5f, 7, 2, 7.0 },
        { -0.5f, 7, 2, -2.0 },
        { -0.5f, 12, 1, -1.0 },
        { -0.5f, 2, 12, -12.0 },
        { 0.25f, 12, 1, 6.0 },
        { 0.5f, 0, 1, 0.0 },
        { 0.5f, 13, 1, 12.0 },   // ranges are clamped to 0 .. 12
        { -0.5f, 2, -3, 0.0 },
    };
}

TEST (Pitch, PitchWheelAtItsEndsGivesExactlyTheChosenRanges)
{
    for (const auto& c : pitchWheelCases)
    {
        SCOPED_TRACE (testing::Message() << "bend " << c.bend << " up " << c.upSemitones << " down " << c.downSemitones);
        TrumpetEngine engine (defaultRate, 440.0f);
        makeSteady (engine);
        engine.setBendUpRange (c.upSemitones);
        engine.setBendDownRange (c.downSemitones);
        engine.noteOn (69, 100);
        engine.setPitchBend (c.bend);

        const auto expectedRatio = semitonesToRatio (c.expectedSemitones);
        // The bend factor must equal 2^(semitones / 12) almost exactly. The measured pitch
        // relative to 440 must agree within 0.2 %.
        EXPECT_NEAR (engine.getBendFactor(), expectedRatio, 1e-6);
        EXPECT_NEAR (measureFundamental (engine) / 440.0, expectedRatio, 0.002);
    }
}

// The getters return the range in octaves per unit of wheel, which is semitones / 6. So 12
// semitones reads 2.0 and 1 semitone reads 1/6, and the wheel at 0.5 times this is the range in
// octaves. The defaults here are therefore 12 up and 1 down.
TEST (Pitch, BendRangesAreStoredSoThatHalfTheWheelIsTheRange)
{
    TrumpetEngine engine (defaultRate, 440.0f);

    EXPECT_FLOAT_EQ (engine.getBendUpRange(), 2.0f);
    EXPECT_FLOAT_EQ (engine.getBendDownRange(), 0.16666667f);

    engine.setBendUpRange (13);
    engine.setBendDownRange (-3);
    EXPECT_FLOAT_EQ (engine.getBendUpRange(), 2.0f);
    EXPECT_FLOAT_EQ (engine.getBendDownRange(), 0.0f);
}

TEST (Pitch, DeadZoneAroundTheWheelCentreLeavesThePitchAlone)
{
    // The 14-bit centre 8192 arrives as +0.0000305.
    for (const float bend : { 0.0f, 0.0000305f, 0.01f, -0.01f })
    {
        SCOPED_TRACE (bend);
        TrumpetEngine engine (defaultRate, 440.0f);
        // Moving the wheel away first shows that returning inside the dead zone restores a factor
        // of exactly 1, not merely that the default is untouched.
        engine.setPitchBend (0.3f);
        engine.setPitchBend (bend);

        EXPECT_EQ (engine.getBendFactor(), 1.0f);
        EXPECT_EQ (engine.getDelayMixTarget(), 1.0f);
    }

    // Just past 0.01 either way the pitch moves, so the dead zone's edge is at a magnitude of
    // 0.01.
    TrumpetEngine engine (defaultRate, 440.0f);
    engine.setPitchBend (0.0101f);
    EXPECT_GT (engine.getBendFactor(), 1.0f);
    engine.setPitchBend (-0.0101f);
    EXPECT_LT (engine.getBendFactor(), 1.0f);
}

// Breath noise starts at 0.01, is unchanged by an upward bend, and doubles to 0.02 on a downward
// bend. Returning the wheel to centre resets the delay mix target to 1 but leaves the noise level
// at 0.02.
TEST (Pitch, DownwardBendMakesTheBreathNoisierAndTheLevelStaysAfterCentring)
{
    TrumpetEngine engine (defaultRate, 440.0f);
    EXPECT_FLOAT_EQ (engine.getBreathNoiseLevel(), 0.01f);

    engine.setPitchBend (0.5f);
    EXPECT_FLOAT_EQ (engine.getBreathNoiseLevel(), 0.01f);
    EXPECT_EQ (engine.getDelayMixTarget(), 5.0f);

    engine.setPitchBend (-0.5f);
    EXPECT_FLOAT_EQ (engine.getBreathNoiseLevel(), 0.02f);
    EXPECT_EQ (engine.getDelayMixTarget(), 3.5f);
    // 0.94387 = 2^(-1/12), the default one-semitone down range at full wheel.
    EXPECT_NEAR (engine.getBendFactor(), 0.94387, 1e-5);

    engine.setPitchBend (0.0000305f);
    EXPECT_FLOAT_EQ (engine.getBreathNoiseLevel(), 0.02f);
    EXPECT_EQ (engine.getDelayMixTarget(), 1.0f);
}

// The note bend is given in semitones and adds to the wheel. With the wheel at +0.5 and a range of
// 2, a note bend of 0.37 sounds 2.37 semitones up.
TEST (Pitch, NoteBendMovesTheSoundingNoteOnTopOfTheWheel)
{
    struct Case { float noteBend; float wheel; double expectedSemitones; };

    // The wheel at +0.5 gives its up range, set to 2 semitones.
    for (const auto& c : { Case { 2.5f, 0.0f, 2.5 }, Case { -12.0f, 0.0f, -12.0 }, Case { 0.37f, 0.5f, 2.37 }, Case { -24.0f, 0.0f, -24.0 } })
    {
        SCOPED_TRACE (c.noteBend);
        TrumpetEngine engine (defaultRate, 440.0f);
        makeSteady (engine);
        engine.setBendUpRange (2);
        engine.setNoteBend (c.noteBend);
        engine.noteOn (69, 100);
        engine.setPitchBend (c.wheel);

        const auto expectedHz = 440.0 * semitonesToRatio (c.expectedSemitones);
        EXPECT_NEAR (measureFundamental (engine), expectedHz, expectedHz * 0.002);
    }
}

TEST (Pitch, ANoteBendBeforeTheNoteStartsItAndUnderTheNoteFollowsWithinItsTime)
{
    TrumpetEngine engine (defaultRate, 440.0f);
    makeSteady (engine);

    // No key held: the bend applies at once, so the note starts bent.
    engine.setNoteBend (1.0f);
    EXPECT_FLOAT_EQ (engine.getNoteBendFactor(), (float) semitonesToRatio (1.0));

    engine.noteOn (69, 100);
    skipSeconds (engine, 0.1f);
    engine.setNoteBend (-1.0f);
    EXPECT_FLOAT_EQ (engine.getNoteBendFactor(), (float) semitonesToRatio (1.0)) << "a held note glides, it does not jump";

    // 99 % of the way within the bend's time.
    const auto target = semitonesToRatio (-1.0);
    const auto start = semitonesToRatio (1.0);
    // Counts samples until the factor has covered 99 % of the way from +1 to -1 semitone as a
    // ratio. The search stops after 10000 samples.
    const auto samples = samplesUntil (engine, [&] { return std::abs (engine.getNoteBendFactor() - target) <= 0.01 * (start - target); }, 10000);
    // noteBendMilliseconds converted to samples at defaultRate, the time the glide must take.
    const auto expected = TrumpetEngine::noteBendMilliseconds * 0.001 * defaultRate;
    EXPECT_NEAR (samples, expected, settleTolerance (expected));
}
