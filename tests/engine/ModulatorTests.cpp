/*
 * Tests the engine's modulators: breath and swell decays set by note duration, the automatic
 * vibrato's wait and rise, the vibrato LFO rate and controller, channel pressure with its
 * sensitivity and lag, and the bending pedal. Each test drives its own fresh engine sample by
 * sample through the shared helpers. It then reads state back through getters or measures the
 * rendered output. The local helpers add an RMS level, the pitch spread over short windows, and
 * the wait for an envelope to go idle.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace EngineTestSupport;

namespace
{
    // Every caller here passes a render of at least 0.2 s, so the size is never zero.
    double rootMeanSquare (const std::vector<float>& samples)
    {
        double sum = 0.0;

        for (auto s : samples)
            sum += (double) s * s;

        return std::sqrt (sum / (double) samples.size());
    }

    /** The spread of the output's pitch measured over consecutive 30 ms windows. */
    double pitchSpread (TrumpetEngine& engine, float seconds)
    {
        // These starting values let the first window set both bounds.
        double lowest = 1.0e9, highest = 0.0;

        // One pitch estimate per 30 ms window, so vibrato shows up as spread between consecutive
        // windows.
        for (int window = 0; window < (int) (seconds / 0.03f); ++window)
        {
            const auto pitch = estimateFundamental (renderSeconds (engine, 0.03f), engine.getSampleRate(), 300.0, 600.0);
            lowest = std::min (lowest, pitch);
            highest = std::max (highest, pitch);
        }

        return highest - lowest;
    }

    /** Samples until the envelope goes idle, or -1 within limit samples. */
    int samplesUntilIdle (TrumpetEngine& engine, const Envelope& envelope, int limit)
    {
        // Returns 0 if the envelope is already idle and −1 if it is still running after limit
        // samples.
        return samplesUntil (engine, [&] { return envelope.isIdle(); }, limit);
    }
}

TEST (Modulators, NoteDurationSetsTheBreathAndSwellDecays)
{
    struct Case { float duration; double breathDecay, swellDecay; };

    // Both decays scale by 1 + duration: 8 s of breath and 5.1 s of swell at 0, 1.5 times that at
    // 0.5, and twice that at 1.
    for (const auto& c : { Case { 0.0f, 8.0, 5.1 }, Case { 0.5f, 12.0, 7.65 }, Case { 1.0f, 16.0, 10.2 } })
    {
        SCOPED_TRACE (c.duration);
        TrumpetEngine engine (defaultRate, 440.0f);
        engine.setNoteDuration (c.duration);
        engine.noteOn (60, 100);

        const auto limit = samplesIn (engine, 20.0f);
        // Swell is timed first; breath timing then continues from where swell went idle, so their
        // sum counts from note-on.
        const auto swellSamples = samplesUntilIdle (engine, engine.getSwellEnvelope(), limit);
        const auto breathSamples = swellSamples + samplesUntilIdle (engine, engine.getBreathEnvelope(), limit);

        // At duration 0.5, swell is expected at 8.5 s, which is 374850 samples, within 0.5 % of
        // the decay (about 1687 samples).
        EXPECT_NEAR (swellSamples, (0.85 + c.swellDecay) * defaultRate, 0.005 * c.swellDecay * defaultRate);
        EXPECT_NEAR (breathSamples, (0.012 + c.breathDecay) * defaultRate, 0.005 * c.breathDecay * defaultRate);
    }
}

TEST (Modulators, LongerNoteDurationIsHeardStillSoundingAfterTheShortOneDied)
{
    TrumpetEngine shortNote (defaultRate, 440.0f), longNote (defaultRate, 440.0f);
    shortNote.setNoteDuration (0.0f);
    longNote.setNoteDuration (1.0f);

    double level[2] {};
    int i = 0;

    for (auto* engine : { &shortNote, &longNote })
    {
        engine->noteOn (60, 100);
        // 9 s is past the short setting's 8 s breath decay but well inside the long setting's 16
        // s.
        skipSeconds (*engine, 9.0f);
        level[i++] = rootMeanSquare (renderSeconds (*engine, 0.5f));
    }

    EXPECT_LT (level[0], 1.0e-3);
    EXPECT_GT (level[1], 50.0 * level[0]);
}

TEST (Modulators, AutomaticVibratoStartsOneSecondIntoTheNote)
{
    for (const float rate : { 44100.0f, 48000.0f })
    {
        SCOPED_TRACE (rate);
        TrumpetEngine engine (rate, 440.0f);
        engine.setRandomness (0.0f);
        engine.noteOn (69, 100);

        // The wait is exactly one second of samples: the depth is still zero after rate − 1
        // samples and must rise on the next one.
        const int oneSecond = (int) rate;
        render (engine, oneSecond - 1);
        EXPECT_EQ (engine.getAutoVibratoDepth(), 0.0f);

        engine.renderSample();
        EXPECT_GT (engine.getAutoVibratoDepth(), 0.0f);

        // One time constant: 2000 samples at 44.1 kHz, the same time at any rate.
        render (engine, (int) std::lround (2000.0f * rate / 44100.0f));
        EXPECT_NEAR (engine.getAutoVibratoDepth(), 0.015f * 0.632f, 0.0002f);

        skipSeconds (engine, 1.0f);
        // A further second spans many time constants, so the depth sits at its target.
        EXPECT_NEAR (engine.getAutoVibratoDepth(), 0.015f, 1e-5f);
    }
}

TEST (Modulators, AutomaticVibratoIsHeardOnlyAfterTheWait)
{
    TrumpetEngine engine (defaultRate, 440.0f);
    engine.setRandomness (0.0f);
    engine.noteOn (69, 100);
    skipSeconds (engine, 0.3f);

    // Measured from 0.3 to 0.9 s, before the wait ends, the pitch must vary by less than 0.5 Hz.
    EXPECT_LT (pitchSpread (engine, 0.6f), 0.5);

    // The next measurement starts at 2.0 s, well past the wait, where the swing is about 6.6 Hz
    // peak to peak.
    skipSeconds (engine, 1.1f);

    // +-0.75 % of 440 Hz, a little smoothed by the 30 ms windows.
    EXPECT_GT (pitchSpread (engine, 0.6f), 4.5);
}

TEST (Modulators, EveryNoteOnRestartsTheVibratoWait)
{
    TrumpetEngine engine (defaultRate, 440.0f);
    engine.noteOn (60, 100);
    skipSeconds (engine, 1.5f);
    ASSERT_GT (engine.getAutoVibratoDepth(), 0.0f);

    engine.noteOn (62, 100);
    // The new note-on zeroes the depth at once, and 0.9 s still falls inside the new one-second
    // wait.
    EXPECT_EQ (engine.getAutoVibratoDepth(), 0.0f);
    skipSeconds (engine, 0.9f);
    EXPECT_EQ (engine.getAutoVibratoDepth(), 0.0f);
}

TEST (Modulators, TurningAutomaticVibratoOffFreezesItsDepth)
{
    TrumpetEngine engine (defaultRate, 440.0f);
    engine.noteOn (60, 100);
    // 1.05 s is just after the wait, so the depth has begun rising but has not settled.
    skipSeconds (engine, 1.05f);

    engine.setAutoVibratoEnabled (false);
    const auto frozen = engine.getAutoVibratoDepth();
    skipSeconds (engine, 0.5f);

    EXPECT_GT (frozen, 0.0f);
    EXPECT_EQ (engine.getAutoVibratoDepth(), frozen);
}

TEST (Modulators, VibratoRateVariesPerNoteWithRandomness)
{
    auto lfoHz = [] (const TrumpetEngine& engine)
    {
        // The phase increment per sample, times the rate and over 2π, gives the LFO frequency in
        // Hz.
        return engine.getVibratoLfo().getPhaseIncrement() * engine.getSampleRate() / SineOscillator::twoPi;
    };

    TrumpetEngine steady (defaultRate, 440.0f);
    steady.setRandomness (0.0f);
    steady.setVibratoRate (5.0f);
    steady.noteOn (60, 100);
    EXPECT_NEAR (lfoHz (steady), 5.0, 1e-4);

    TrumpetEngine random (defaultRate, 440.0f);
    random.setRandomness (1.0f);
    random.setVibratoRate (5.0f);
    float lowest = 10.0f, highest = 0.0f;

    for (int note = 0; note < 300; ++note)
    {
        // Notes alternate between two keys, and the LFO rate is read after each note-on.
        random.noteOn (60 + note % 2, 100);
        lowest = std::min (lowest, lfoHz (random));
        highest = std::max (highest, lfoHz (random));
    }

    // Random rates must stay between 4.3 and 5.3 Hz, around the 5 Hz setting, and come within 0.1
    // Hz of both ends.
    EXPECT_GE (lowest, 4.3f - 1e-4f);
    EXPECT_LT (highest, 5.3f);
    EXPECT_LT (lowest, 4.4f);
    EXPECT_GT (highest, 5.2f);
}

TEST (Modulators, VibratoControllerSetsDepthAndRaisesTheCentre)
{
    struct Case { float controller; float h; };

    // h is the expected raise of the vibrato centre and the depth is three times it. Full travel
    // therefore gives a centre of 1 + 1/12 and a depth of 0.25.
    for (const auto& c : { Case { 0.0f, 0.0f }, Case { 64.0f / 127.0f, 0.01066f }, Case { 1.0f, 1.0f / 12.0f } })
    {
        SCOPED_TRACE (c.controller);
        TrumpetEngine engine (defaultRate, 440.0f);
        engine.setVibratoDepth (c.controller);

        EXPECT_NEAR (engine.getControllerVibratoDepth(), 3.0f * c.h, 3e-5f);
        EXPECT_NEAR (engine.getVibratoCentre(), 1.0f + c.h, 1e-5f);
    }
}

TEST (Modulators, FullVibratoControllerSwingsThePitchBetweenItsBounds)
{
    TrumpetEngine engine (defaultRate, 440.0f);
    makeSteady (engine);
    engine.setVibratoDepth (1.0f);
    engine.noteOn (69, 100);
    skipSeconds (engine, 0.3f);

    // The controller value holds across note-ons.
    engine.noteOn (69, 100);
    skipSeconds (engine, 0.05f);

    float lowest = 10.0f, highest = 0.0f;

    for (int n = 0; n < samplesIn (engine, 1.0f); ++n)
    {
        engine.renderSample();
        // Lip frequency over sounding frequency isolates the vibrato from the note's own pitch.
        const auto ratio = engine.getLipFrequency() / engine.getSoundingFrequency();
        lowest = std::min (lowest, ratio);
        highest = std::max (highest, ratio);
    }

    // The ratio swings 0.125 each way around the centre 1 + 1/12, half the controller depth of
    // 0.25.
    EXPECT_NEAR (lowest, 1.0 + 1.0 / 12.0 - 0.125, 1e-3);
    EXPECT_NEAR (highest, 1.0 + 1.0 / 12.0 + 0.125, 1e-3);
}

TEST (Modulators, ChannelPressureAddsToExpressionAfterItsLag)
{
    struct Case { float expression, aftertouch, sensitivity; float expectedPressure; };

    // The cases fit pressure = 0.35 + 0.75·expression + sensitivity·aftertouch; for example, 0.35
    // + 0 + 0.5·1 = 0.85.
    for (const auto& c : { Case { 1.0f, 1.0f, 1.0f, 2.1f }, Case { 1.0f, 0.0f, 1.0f, 1.1f },
                           Case { 0.0f, 1.0f, 0.5f, 0.85f }, Case { 1.0f, 1.0f, 0.0f, 1.1f },
                           Case { 0.0f, 0.0f, 0.5f, 0.35f } })
    {
        SCOPED_TRACE (testing::Message() << c.expression << " " << c.aftertouch << " " << c.sensitivity);
        TrumpetEngine engine (defaultRate, 440.0f);
        engine.setExpression (c.expression);
        // Sensitivity is set before the message because it applies only from the next pressure
        // message.
        engine.setAftertouchSensitivity (c.sensitivity);
        engine.setAftertouch (c.aftertouch);
        // Two seconds is beyond the longest lag, so the lagged value has settled.
        skipSeconds (engine, 2.0f);

        EXPECT_NEAR (engine.getPressure(), c.expectedPressure, 1e-3f);
    }
}

TEST (Modulators, MorePressureIsHeardLouder)
{
    double level[2] {};

    for (int i = 0; i < 2; ++i)
    {
        TrumpetEngine engine (defaultRate, 440.0f);
        engine.setAftertouchSensitivity (1.0f);
        // i = 0 sends no aftertouch and i = 1 sends full aftertouch, which at full sensitivity
        // adds 1 to the pressure.
        engine.setAftertouch ((float) i);
        engine.noteOn (69, 100);
        skipSeconds (engine, 1.0f);
        level[i] = rootMeanSquare (renderSeconds (engine, 0.2f));
    }

    EXPECT_GT (level[1], 1.2 * level[0]);
}

TEST (Modulators, SensitivityAppliesFromTheNextPressureMessage)
{
    TrumpetEngine engine (defaultRate, 440.0f);
    engine.setAftertouchSensitivity (1.0f);
    engine.setAftertouch (0.5f);
    // Changing sensitivity after the message leaves the lagged value heading for 0.5.
    engine.setAftertouchSensitivity (0.2f);
    skipSeconds (engine, 2.0f);
    EXPECT_NEAR (engine.getLaggedAftertouch(), 0.5f, 1e-4f);

    // Resending the same value now applies the new sensitivity: 0.5 × 0.2 = 0.1.
    engine.setAftertouch (0.5f);
    skipSeconds (engine, 2.0f);
    EXPECT_NEAR (engine.getLaggedAftertouch(), 0.1f, 1e-4f);
}

TEST (Modulators, AftertouchLagRunsFromFiftyToSixHundredMilliseconds)
{
    struct Case { float lag; double milliseconds; };

    // The lag maps linearly to 50 ms plus 550 ms times the lag, so 0.5 gives 325 ms to reach 99 %.
    for (const auto& c : { Case { 0.0f, 50.0 }, Case { 0.5f, 325.0 }, Case { 1.0f, 600.0 } })
    {
        SCOPED_TRACE (c.lag);
        TrumpetEngine engine (defaultRate, 440.0f);
        engine.setAftertouchSensitivity (1.0f);
        engine.setAftertouchLag (c.lag);
        engine.setAftertouch (1.0f);

        const auto samples = samplesUntil (engine, [&] { return engine.getLaggedAftertouch() >= 0.99f; }, (int) defaultRate);
        const auto expectedSamples = c.milliseconds * 0.001 * defaultRate;
        EXPECT_NEAR (samples, expectedSamples, settleTolerance (expectedSamples));
    }
}

TEST (Modulators, PedalBendsUpByTheWholeRangeAndReturns)
{
    for (const int upRange : { 12, 5 })
    {
        SCOPED_TRACE (upRange);
        TrumpetEngine engine (defaultRate, 440.0f);
        makeSteady (engine);
        engine.setBendUpRange (upRange);
        engine.noteOn (69, 100);
        skipSeconds (engine, 0.3f);

        engine.setPedal (true);
        // The attack should last 80 ms, which is 3528 samples, within 2.
        const auto attack = samplesUntil (engine, [&] { return engine.getPedalEnvelope().getState() != Envelope::attack; },
                                          (int) defaultRate);
        EXPECT_NEAR (attack, 0.08 * defaultRate, 2.0);

        skipSeconds (engine, 0.05f);
        // 50 ms later the envelope is in sustain, with a delay mix target of 5.
        EXPECT_EQ (engine.getPedalEnvelope().getState(), Envelope::sustain);
        EXPECT_EQ (engine.getDelayMixTarget(), 5.0f);

        // The sustain sits a decay step below the peak: about 98 % of the range.
        const auto bentSemitones = 12.0 * std::log2 (engine.getBendFactor());
        EXPECT_NEAR (bentSemitones, 0.98 * upRange, 0.01 * upRange);
        // The measured pitch over 0.2 s must match 440 Hz times the bend factor within 1.5 Hz.
        EXPECT_NEAR (measureFundamental (engine, 0.0f, 0.2f), 440.0 * engine.getBendFactor(), 1.5);

        engine.setPedal (false);
        const auto release = samplesUntil (engine, [&] { return engine.getPedalEnvelope().isIdle(); }, (int) defaultRate);
        EXPECT_NEAR (release, 0.1 * defaultRate, 2.0);
        // Release to idle takes 100 ms, and one more sample is needed before the bend factor is
        // exactly 1 again.
        engine.renderSample();
        EXPECT_EQ (engine.getBendFactor(), 1.0f);
    }
}

TEST (Modulators, PedalUpWhileIdleCentresABentWheel)
{
    TrumpetEngine engine (defaultRate, 440.0f);
    engine.setPitchBend (0.4f);
    ASSERT_GT (engine.getBendFactor(), 1.0f);

    // With no pedal envelope running, a pedal-up recentres the wheel bend on the next sample.
    engine.setPedal (false);
    engine.renderSample();

    EXPECT_EQ (engine.getBendFactor(), 1.0f);
    EXPECT_TRUE (engine.getPedalEnvelope().isIdle());
}

TEST (Modulators, DisabledPedalBendIgnoresThePedalAndSwitchingResetsTheVoice)
{
    TrumpetEngine engine (defaultRate, 440.0f);
    engine.noteOn (60, 100);
    skipSeconds (engine, 0.1f);

    // Switching pedal bend resets the voice, so the breath envelope is idle at once.
    engine.setPedalBendEnabled (false);
    EXPECT_TRUE (engine.getBreathEnvelope().isIdle());

    engine.setPitchBend (0.4f);
    const auto wheel = engine.getBendFactor();
    // While pedal bend is disabled, pedal down and up leave the envelope idle and the wheel's bend
    // factor exactly as it was.
    engine.setPedal (true);
    skipSeconds (engine, 0.2f);
    engine.setPedal (false);
    engine.renderSample();

    EXPECT_TRUE (engine.getPedalEnvelope().isIdle());
    EXPECT_EQ (engine.getBendFactor(), wheel);
}
