/*
 * Checks how TrumpetEngine turns key presses into pitch and envelope moves. Covered are the legato
 * glide times, the ten-millisecond slur, the automatic bend on detached jumps, retriggers, the
 * breath peak, the alternate-key octave, falling back to a held key, release times and the key
 * range. Most tests start from SettledTrumpet, whose first note has already sounded for 0.3 s.
 * They then play a second note and read the engine's target and sounding frequency, its envelopes,
 * or the fundamental heard in its output. Expected frequencies always come from
 * getKeyLipFrequency, so the tests hold under any tuning the engine applies.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace EngineTestSupport;

namespace
{
    /** A trumpet with deterministic pitch whose first note has already settled, so that the
        next note is judged against a real previous note rather than the initial state. */
    struct SettledTrumpet
    {
        explicit SettledTrumpet (int firstNote, float rate = defaultRate) : engine (rate, 440.0f)
        {
            // makeSteady comes before the first note so that pitch is deterministic (see the
            // struct comment) for every later check.
            makeSteady (engine);
            engine.noteOn (firstNote, 100);
            skipSeconds (engine, 0.3f);
        }

        float frequencyOf (int midiNote) const  { return engine.getKeyLipFrequency (midiNote); }

        /** Samples until the sounding frequency has covered 99 % of its way to the target. */
        int samplesToSettle (int limit)
        {
            const auto start = engine.getSoundingFrequency();
            const auto target = engine.getTargetFrequency();
            // Example: a move from 200 Hz to 300 Hz counts as settled once the sound is within 1
            // Hz of 300 Hz.
            const auto tolerance = 0.01f * std::abs (start - target);

            return samplesUntil (engine, [&] { return std::abs (engine.getSoundingFrequency() - target) <= tolerance; }, limit);
        }

        TrumpetEngine engine;
    };

    struct GlideCase
    {
        int heldNote, newNote, velocity;
        // The settle time the case expects, converted to samples at the test rate before it is
        // compared.
        double expectedMilliseconds;
    };

    // The other two cases follow the same formula upward: (1 - 1/127) x 350 = 347.2 ms, and (1 -
    // 100/127) x 350 = 74.4 ms.
    const GlideCase glideCases[] = {
        { 60, 64, 64, 173.6 },    // (1 - 64/127) x 350 ms upward
        { 64, 60, 64, 74.4 },     // (1 - 64/127) x 150 ms downward
        { 60, 67, 1, 347.2 },
        { 60, 71, 100, 74.4 },
    };
}

TEST (Articulation, LegatoGlideTimeFollowsVelocityAndDirection)
{
    for (const auto& c : glideCases)
    {
        SCOPED_TRACE (testing::Message() << c.heldNote << " -> " << c.newNote << " velocity " << c.velocity);
        SettledTrumpet trumpet (c.heldNote);
        // Read before the legato note so the test can show that the breath level carries over
        // unchanged.
        const auto breathValue = trumpet.engine.getBreathEnvelope().getValue();

        trumpet.engine.noteOn (c.newNote, c.velocity);

        EXPECT_EQ (trumpet.engine.getTargetFrequency(), trumpet.frequencyOf (c.newNote));
        EXPECT_EQ (trumpet.engine.getDelayMixTarget(), 5.0f);
        EXPECT_EQ (trumpet.engine.getBreathEnvelope().getState(), Envelope::decay);
        // A legato note keeps the breath envelope where it was, restarts only the shape envelope's
        // attack, and never starts an automatic bend.
        EXPECT_EQ (trumpet.engine.getBreathEnvelope().getValue(), breathValue);
        EXPECT_EQ (trumpet.engine.getShapeEnvelope().getState(), Envelope::attack);
        EXPECT_FALSE (trumpet.engine.isAutoBendActive());

        const auto expectedSamples = c.expectedMilliseconds * 0.001 * defaultRate;
        // The tolerance scales with the expected length through settleTolerance, so long and short
        // glides are judged alike.
        EXPECT_NEAR (trumpet.samplesToSettle ((int) defaultRate), expectedSamples, settleTolerance (expectedSamples));
    }

    SCOPED_TRACE ("the glide is heard: the new pitch sounds once it has settled");
    SettledTrumpet trumpet (57);
    trumpet.engine.noteOn (64, 64);
    // 329.63 Hz is key 64 at A = 440 Hz. Going from 57 to 64 is a legato glide, and once it has
    // settled it must be heard within 0.7 Hz.
    EXPECT_NEAR (measureFundamental (trumpet.engine), 329.63, 0.7);
}

TEST (Articulation, LegatoAtFullVelocityJumpsAtOnce)
{
    SettledTrumpet trumpet (60);
    // At velocity 127 the glide factor (1 - 127/127) is zero, so the sounding frequency reaches
    // the target after a single sample.
    trumpet.engine.noteOn (67, 127);
    trumpet.engine.renderSample();

    EXPECT_EQ (trumpet.engine.getSoundingFrequency(), trumpet.frequencyOf (67));
}

TEST (Articulation, SmallLegatoStepsSlurInTenMilliseconds)
{
    for (const int step : { 1, 2, -1, -2 })
    {
        SCOPED_TRACE (step);
        SettledTrumpet trumpet (62);
        // Steps of one or two keys ignore the velocity-based glide time. An upward step at
        // velocity 30 would take (1 - 30/127) x 350 = 267 ms by that formula, yet it settles in 10
        // ms.
        trumpet.engine.noteOn (62 + step, 30);

        EXPECT_EQ (trumpet.engine.getDelayMixTarget(), 1.0f);
        EXPECT_NEAR (trumpet.samplesToSettle ((int) defaultRate), 0.010 * defaultRate, 2.0);
    }
}

namespace
{
    struct DetachedCase
    {
        int previousNote, newNote;
        bool bends;
    };

    // The jump size decides the outcome. Intervals of 0, 1 or 2 keys, either way, keep the pitch;
    // 3 or more, up or down, bend. For example, 66 -> 69 is three keys up and bends, while 71 ->
    // 69 is two keys down and does not.
    const DetachedCase detachedCases[] = {
        { 69, 69, false }, { 68, 69, false }, { 67, 69, false }, { 71, 69, false },
        { 66, 69, true },  { 72, 69, true },  { 62, 69, true },  { 57, 69, true },  { 81, 69, true },
    };
}

TEST (Articulation, DetachedJumpsOfThreeOrMoreBendUpFromASemitoneBelow)
{
    for (const auto& c : detachedCases)
    {
        SCOPED_TRACE (testing::Message() << c.previousNote << " -> " << c.newNote);
        SettledTrumpet trumpet (c.previousNote);
        trumpet.engine.noteOff (c.previousNote);
        // Releasing the old key and waiting 0.1 s makes the next note detached rather than legato.
        skipSeconds (trumpet.engine, 0.1f);

        trumpet.engine.noteOn (c.newNote, 100);

        EXPECT_EQ (trumpet.engine.isAutoBendActive(), c.bends);
        // A bending note starts at the lip frequency of the key one semitone below its target.
        EXPECT_EQ (trumpet.engine.getSoundingFrequency(), c.bends ? trumpet.frequencyOf (c.newNote - 1)
                                                                  : trumpet.frequencyOf (c.newNote));

        // Heard over the first 40 ms: a bending note is still clearly flat.
        skipSeconds (trumpet.engine, 0.01f);
        // Skips 10 ms, then estimates the pitch over the next 30 ms, searching 300 to 600 Hz
        // around key 69's 440 Hz.
        const auto early = estimateFundamental (renderSeconds (trumpet.engine, 0.03f), defaultRate, 300.0, 600.0);

        if (c.bends)
            EXPECT_LT (early, 440.0 * 0.985);
        else
            EXPECT_NEAR (early, 440.0, 1.0);
    }
}

TEST (Articulation, AutomaticBendReachesThePitchInTheBendTime)
{
    for (const float milliseconds : { 100.0f, 220.0f, 250.0f })
    {
        SCOPED_TRACE (milliseconds);
        SettledTrumpet trumpet (60);
        trumpet.engine.noteOff (60);
        trumpet.engine.setAutoBendTime (milliseconds);
        // 60 -> 69 is a nine-key detached jump, so the settle time measures the bend time set just
        // above.
        trumpet.engine.noteOn (69, 100);

        const auto expectedSamples = milliseconds * 0.001 * defaultRate;
        EXPECT_NEAR (trumpet.samplesToSettle ((int) defaultRate), expectedSamples, settleTolerance (expectedSamples));
    }
}

TEST (Articulation, FirstNoteAfterConstructionBends)
{
    TrumpetEngine engine (defaultRate, 440.0f);
    makeSteady (engine);
    // With no earlier note, the engine treats the first note as detached and bends it up from key
    // 59.
    engine.noteOn (60, 100);

    EXPECT_TRUE (engine.isAutoBendActive());
    EXPECT_EQ (engine.getSoundingFrequency(), engine.getKeyLipFrequency (59));
}

TEST (Articulation, RepeatedKeyRetriggersFromThePresentLevel)
{
    SettledTrumpet trumpet (65);
    trumpet.engine.noteOff (65);
    // Only 5 ms into the release, so the breath envelope still has a level for the retrigger to
    // start from.
    skipSeconds (trumpet.engine, 0.005f);
    const auto fading = trumpet.engine.getBreathEnvelope().getValue();
    ASSERT_GT (fading, 0.0f);

    trumpet.engine.noteOn (65, 100);
    trumpet.engine.renderSample();

    EXPECT_FALSE (trumpet.engine.isAutoBendActive());
    EXPECT_EQ (trumpet.engine.getBreathEnvelope().getState(), Envelope::attack);
    // The attack resumes from the fading level rather than from zero, so one sample later the
    // value is already above it. Because the key is the same, no bend starts.
    EXPECT_GT (trumpet.engine.getBreathEnvelope().getValue(), fading);
}

TEST (Articulation, BreathPeakFollowsVelocityRegisterAndSensitivity)
{
    struct Case { int note, velocity; float sensitivity; double expectedPeak; };

    // Peak = (1 - sensitivity x (1 - velocity / 127)) x (1 - offset note / 127) x g,
    // g = 1.1 up to offset note 60 and 0.8 above.
    for (const auto& c : { Case { 60, 127, 0.5f, 1.0 * (79.0 / 127.0) * 1.1 },
                           Case { 60, 0, 1.0f, 0.0 },
                           Case { 60, 0, 0.0f, (79.0 / 127.0) * 1.1 },
                           Case { 72, 64, 0.5f, (1.0 - 0.5 * (63.0 / 127.0)) * (67.0 / 127.0) * 1.1 },
                           Case { 73, 64, 0.5f, (1.0 - 0.5 * (63.0 / 127.0)) * (66.0 / 127.0) * 0.8 } })
    {
        SCOPED_TRACE (testing::Message() << "note " << c.note << " velocity " << c.velocity);
        TrumpetEngine engine (defaultRate, 440.0f);
        engine.setVelocitySensitivity (c.sensitivity);
        engine.noteOn (c.note, c.velocity);

        float output = 0.0f;
        // Runs until the breath envelope leaves its attack, which is where it peaks. The value is
        // then squared because an envelope's output is the square of its value.
        samplesUntil (engine, [&] { return engine.getBreathEnvelope().getState() != Envelope::attack; }, 10000);
        output = engine.getBreathEnvelope().getValue() * engine.getBreathEnvelope().getValue();

        // The tolerance is 1 % of the peak. The small extra constant keeps the zero-peak case from
        // needing an exact match.
        EXPECT_NEAR (output, c.expectedPeak, c.expectedPeak * 0.01 + 1e-6);
    }
}

TEST (Articulation, OctaveLegatoWithAlternateKeyStaysOneToFiveHertzFromTheOldPitch)
{
    struct Case { int heldNote, newNote; float direction; };

    for (const auto& c : { Case { 57, 69, 1.0f }, Case { 57, 76, 1.0f }, Case { 69, 57, -1.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.heldNote << " -> " << c.newNote);
        float smallest = 10.0f, largest = 0.0f;

        // Two hundred seeds sample the random offset. Every one must land 1 to 5 Hz beyond the
        // held key's pitch, in the direction of the jump, and must leave the delay mix target as
        // it was.
        for (unsigned int seed = 1; seed <= 200; ++seed)
        {
            SettledTrumpet trumpet (c.heldNote);
            trumpet.engine.setRandomSeed (seed);
            const auto delayMixTarget = trumpet.engine.getDelayMixTarget();

            trumpet.engine.noteOn (c.newNote, 100);

            const auto offset = c.direction * (trumpet.engine.getTargetFrequency() - trumpet.frequencyOf (c.heldNote));
            ASSERT_GE (offset, 1.0f);
            ASSERT_LT (offset, 5.0f);
            ASSERT_EQ (trumpet.engine.getDelayMixTarget(), delayMixTarget);
            smallest = std::min (smallest, offset);
            largest = std::max (largest, offset);
        }

        // Extremes near 1 Hz and 5 Hz show that the offsets spread across the whole range rather
        // than clustering.
        EXPECT_LT (smallest, 1.2f);
        EXPECT_GT (largest, 4.8f);
    }

    SCOPED_TRACE ("heard: A3 held, A4 played, the sound stays just above A3 (220 Hz)");
    SettledTrumpet trumpet (57);
    trumpet.engine.noteOn (69, 100);
    const auto fundamental = measureFundamental (trumpet.engine);
    EXPECT_GT (fundamental, 220.0 + 2.0 * 0.9);
    EXPECT_LT (fundamental, 220.0 + 2.0 * 5.1);
}

TEST (Articulation, OctaveLegatoWithoutAlternateKeyGlidesUpTheOctave)
{
    SettledTrumpet trumpet (57);
    // With the alternate key off, the same octave jump becomes an ordinary legato glide to key
    // 69's 440 Hz.
    trumpet.engine.setAlternateKeyEnabled (false);
    trumpet.engine.noteOn (69, 100);

    EXPECT_EQ (trumpet.engine.getTargetFrequency(), trumpet.frequencyOf (69));
    EXPECT_NEAR (measureFundamental (trumpet.engine), 440.0, 1.0);
}

namespace
{
    struct FallBackCase
    {
        const char* name;
        std::vector<int> otherHeldKeys;
        int expectedNote;
    };

    // The nearest lower held key wins, however far away it is; a key above is chosen only when no
    // held key lies below.
    const FallBackCase fallBackCases[] = {
        { "one key below", { 60 }, 60 },
        { "one key above", { 67 }, 67 },
        { "above and below: the lower wins", { 60, 67 }, 60 },
        { "nearest of two below", { 55, 62 }, 62 },
        { "far below beats near above", { 48, 65 }, 48 },
    };
}

TEST (Articulation, ReleasingTheSoundingKeyFallsBackToTheNearestLowerHeldKey)
{
    for (const auto& c : fallBackCases)
    {
        SCOPED_TRACE (c.name);
        // The first listed key becomes the settled note, and the loop presses it again along with
        // the others, so every listed key ends up held.
        SettledTrumpet trumpet (c.otherHeldKeys.front());

        for (auto key : c.otherHeldKeys)
            trumpet.engine.noteOn (key, 100);

        // Velocity 127 makes key 64 take over at once, so the fall-back is measured from key 64's
        // pitch.
        trumpet.engine.noteOn (64, 127);
        skipSeconds (trumpet.engine, 0.1f);
        trumpet.engine.noteOff (64);

        // getCurrentNote reports the key plus the engine's note offset.
        EXPECT_EQ (trumpet.engine.getCurrentNote(), c.expectedNote + trumpet.engine.getNoteOffset());
        EXPECT_EQ (trumpet.engine.getTargetFrequency(), trumpet.frequencyOf (c.expectedNote));
        EXPECT_EQ (trumpet.engine.getBreathEnvelope().getState(), Envelope::decay);
        // The fall-back glide takes 50 ms regardless of the original velocity, and the breath
        // stays in decay rather than releasing.
        EXPECT_NEAR (trumpet.samplesToSettle ((int) defaultRate), 0.050 * defaultRate, 2.0);
    }
}

TEST (Articulation, ReleasingAKeyThatDoesNotSoundChangesNothing)
{
    SettledTrumpet trumpet (60);
    trumpet.engine.noteOn (67, 100);
    const auto target = trumpet.engine.getTargetFrequency();

    // Key 60 is held but not sounding, so releasing it leaves the target, the note and the breath
    // unchanged.
    trumpet.engine.noteOff (60);

    EXPECT_EQ (trumpet.engine.getTargetFrequency(), target);
    EXPECT_EQ (trumpet.engine.getCurrentNote(), 67 + trumpet.engine.getNoteOffset());
    EXPECT_EQ (trumpet.engine.getBreathEnvelope().getState(), Envelope::decay);

    // With the lower key up, the sounding key is the last one: its release ends the note.
    trumpet.engine.noteOff (67);
    EXPECT_EQ (trumpet.engine.getBreathEnvelope().getState(), Envelope::release);
}

TEST (Articulation, ReleasingTheLastKeyReleasesTheNoteEnvelopesInTheirTimes)
{
    struct Case { int type; double noiseRelease, shapeRelease; };

    // Release times per instrument type. The breath and swell envelopes take 0.02 s in every case;
    // the noise and shape envelopes vary by type.
    for (const auto& c : { Case { 0, 0.02, 0.02 }, Case { 1, 0.05, 0.05 }, Case { 2, 0.05, 0.05 },
                           Case { 3, 0.03, 0.03 }, Case { 4, 0.03, 0.03 } })
    {
        SCOPED_TRACE (c.type);
        TrumpetEngine engine (defaultRate, 440.0f);
        engine.setInstrumentType (c.type);
        engine.setPedal (true);
        engine.noteOn (60, 100);
        skipSeconds (engine, 0.3f);
        engine.noteOff (60);

        struct Expected { const Envelope& envelope; double seconds; int samplesToIdle; };
        Expected expected[] = { { engine.getBreathEnvelope(), 0.02, -1 }, { engine.getSwellEnvelope(), 0.02, -1 },
                                { engine.getNoiseEnvelope(), c.noiseRelease, -1 }, { engine.getShapeEnvelope(), c.shapeRelease, -1 } };

        // Records, for each envelope, the first sample on which it is idle; -1 means it has not
        // gone idle yet.
        for (int n = 1; n <= samplesIn (engine, 0.1f); ++n)
        {
            engine.renderSample();

            for (auto& e : expected)
                if (e.samplesToIdle < 0 && e.envelope.isIdle())
                    e.samplesToIdle = n;
        }

        for (const auto& e : expected)
            EXPECT_NEAR (e.samplesToIdle, e.seconds * defaultRate, 2.0);

        // The pedal is still down, so the pedal envelope keeps running after the last key is
        // released.
        EXPECT_FALSE (engine.getPedalEnvelope().isIdle());
    }
}

TEST (Articulation, NotesOutsideTheInstrumentRangeAreIgnored)
{
    struct Case { int type, note; bool accepted; };

    // Accepted ranges by type: 0 takes keys 36 to 96, 3 tops out at 84, and 4 takes 36 to 84. Keys
    // 0 and 127 fall outside range for type 0.
    for (const auto& c : { Case { 0, 35, false }, Case { 0, 36, true }, Case { 0, 96, true }, Case { 0, 97, false },
                           Case { 0, 0, false }, Case { 0, 127, false }, Case { 3, 84, true }, Case { 3, 85, false },
                           Case { 4, 35, false }, Case { 4, 36, true }, Case { 4, 84, true }, Case { 4, 85, false } })
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " note " << c.note);
        TrumpetEngine engine (defaultRate, 440.0f);
        engine.setInstrumentType (c.type);
        makeSteady (engine);

        engine.noteOn (c.note, 100);

        EXPECT_EQ (engine.getBreathEnvelope().isIdle(), ! c.accepted);
        EXPECT_EQ (engine.getTargetFrequency() > 0.0f, c.accepted);

        if (! c.accepted)
        {
            // An ignored key does not count as held: the next note is detached.
            engine.noteOn (60, 100);
            EXPECT_EQ (engine.getBreathEnvelope().getState(), Envelope::attack);
            EXPECT_LT (peakMagnitude (renderSeconds (engine, 0.01f)), 1.0f);
            // Releasing the ignored key must not end the note that is actually sounding.
            engine.noteOff (c.note);
            EXPECT_EQ (engine.getBreathEnvelope().getState(), Envelope::attack);
        }
    }
}
