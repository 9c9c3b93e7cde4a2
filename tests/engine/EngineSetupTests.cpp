/*
 * Checks how a TrumpetEngine sets itself up for a sample rate and instrument type: its buffer
 * lengths, filter coefficients and responses, and per-type ranges and gains. It also checks
 * silence when idle, after an unknown type and after release, and the wave shaper's table,
 * clamping and soft clip. Most tests build a fresh engine, choose a type, then read its parts back
 * through getters or render samples with the shared helpers. The timbre-mix test instead reuses
 * one engine across its cases, so each case starts from the mix the previous one left.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace EngineTestSupport;

namespace
{
    /** Gain in dB of input minus output of the filter (the high-pass the voice makes of it) for
        a sine at hz, once settled. */
    double highPassGainDb (ResonantLowpass filter, float rate, double hz)
    {
        // Clearing starts each measurement from rest, so an earlier run cannot leak into the sum.
        filter.clear();
        // A tenth of a second each for settling and measuring: 4410 samples at 44.1 kHz and 4800
        // at 48 kHz, so both windows cover the same time at any rate.
        const auto settle = (int) rate / 10, measure = (int) rate / 10;
        double sum = 0.0;

        for (int n = 0; n < settle + measure; ++n)
        {
            const auto x = (float) std::sin (6.283185307179586 * hz * n / rate);
            // Input minus the low-pass output is the high-pass part of the signal.
            const auto highPass = (double) x - filter.process (x);
            // Only samples after the settling window enter the sum of squares.
            sum += n >= settle ? highPass * highPass : 0.0;
        }

        // A unit sine has mean square 0.5, so doubling the mean makes a fully passed sine read 0
        // dB.
        return 10.0 * std::log10 (2.0 * sum / measure);
    }
}

namespace
{
    // One row per rate and type, holding the expected excitation, resonator and noise-comb delay
    // lengths in samples.
    struct PresetLengthCase
    {
        float sampleRate;
        int type;
        int excitation, resonator, noiseComb;
    };

    // Excitation and noise-comb lengths keep their time: 2646 samples at 44.1 kHz is 0.06 s, which
    // is 2880 at 48 kHz, and 88 becomes 96.
    const PresetLengthCase presetLengthCases[] = {
        { 44100.0f, 0, 2646, 661, 88 },
        { 44100.0f, 1, 2646, 22, 88 },
        { 44100.0f, 2, 2646, 38, 88 },
        { 44100.0f, 3, 4410, 661, 132 },
        { 44100.0f, 4, 8820, 661, 176 },
        { 48000.0f, 0, 2880, 720, 96 },
        { 48000.0f, 1, 2880, 24, 96 },
        { 48000.0f, 2, 2880, 42, 96 },
        { 48000.0f, 3, 4800, 720, 144 },
        { 48000.0f, 4, 9600, 720, 192 },
    };
}

TEST (EngineSetup, PresetBufferLengthsFollowTheSampleRate)
{
    for (const auto& c : presetLengthCases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, type " << c.type);
        TrumpetEngine engine (c.sampleRate, 440.0f);
        engine.setInstrumentType (c.type);

        // For the resonator, 720 at 48 kHz maps back to 661.5 samples at 44.1 kHz. That is floored
        // to 661 and scaled up again to about 719.46, a length that falls between whole samples.
        EXPECT_EQ (engine.getExcitationDelay().getLength(), c.excitation);
        // The resonator keeps the length it had at 44.1 kHz, in time, between whole samples.
        EXPECT_NEAR (engine.getResonator().getLengthInSamples(),
                     std::floor (c.resonator * 44100.0 / c.sampleRate) * c.sampleRate / 44100.0, 1.0e-3);
        EXPECT_EQ (engine.getNoiseComb().getDelay().getLength(), c.noiseComb);
        // The vibrato onset delay holds one second of samples at every rate.
        EXPECT_EQ (engine.getVibratoOnsetDelay().getLength(), (int) c.sampleRate);
    }
}

TEST (EngineSetup, FiltersKeepTheirTuningAt44kHzAndTheirResponseAtOtherRates)
{
    // The preset cutoffs are written for 48 kHz and scaled to 44.1 kHz, where the voice was tuned.
    TrumpetEngine at44k (44100.0f, 440.0f);
    // 0.26 × 48000/44100 ≈ 0.283 is the 48 kHz coefficient rescaled for 44.1 kHz, and the expected
    // feedback is derived from it.
    const auto noiseAt44k = 0.26f * (48000.0f / 44100.0f);
    EXPECT_EQ (at44k.getNoiseFilter().getCutoffCoefficient(), noiseAt44k);
    EXPECT_FLOAT_EQ (at44k.getNoiseFilter().getFeedback(), 0.8f / (1.0f - noiseAt44k) + 0.8f);
    // At 44.1 kHz the output filter and loop pole keep their written values; the loop gain
    // 0.39999998f is 1 − 0.6f in float arithmetic, which keeps the DC gain at 1.
    EXPECT_EQ (at44k.getOutputFilter().getCutoffCoefficient(), 0.15f);
    EXPECT_EQ (at44k.getResonator().getLowpassPole(), 0.6f);
    EXPECT_EQ (at44k.getResonator().getLowpassGain(), 0.39999998f);

    // Elsewhere each filter passes and holds back what it did there; the loop filter keeps its
    // delay in seconds and its gain at DC.
    for (const float rate : { 22050.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        SCOPED_TRACE (rate);
        TrumpetEngine moved (rate, 440.0f);

        // Closely below the corner (near 1 kHz for the output filter, 2 kHz for the shaper's),
        // more loosely at it.
        for (const auto& [hz, tolerance] : { std::pair { 220.0, 0.1 }, { 880.0, 0.1 }, { 2000.0, 0.6 } })
        {
            // The high-pass gain at each frequency must match the 44.1 kHz gain in dB, within 0.1
            // dB below the corner and 0.6 dB at 2 kHz.
            EXPECT_NEAR (highPassGainDb (moved.getOutputFilter(), rate, hz), highPassGainDb (at44k.getOutputFilter(), 44100.0f, hz), tolerance);
            EXPECT_NEAR (highPassGainDb (moved.getShaperFilter(), rate, hz), highPassGainDb (at44k.getShaperFilter(), 44100.0f, hz), tolerance);
        }

        const auto pole = (double) moved.getResonator().getLowpassPole();
        // p/(1−p)/rate is the loop low-pass delay in seconds, 1.5/44100 at 44.1 kHz. So at 96 kHz
        // p/(1−p) must be about 3.27, which puts p near 0.766.
        EXPECT_NEAR (pole / (1.0 - pole) / rate, 0.6 / 0.4 / 44100.0, 1.0e-8);
        // Gain over (1 − pole) is the DC gain, which must stay 1 as it is at 44.1 kHz, where
        // 0.4/0.4 = 1.
        EXPECT_NEAR (moved.getResonator().getLowpassGain() / (1.0 - pole), 1.0, 1.0e-5);
    }
}

TEST (EngineSetup, InstrumentTypesSetTheirRangeOffsetAndGains)
{
    struct Expected { int type, offset, lowest, highest; float mix, gain; };

    // Types 0 to 2 share their range and gain and differ only in resonator mix. Type 3 lowers the
    // top note and the gain; type 4 takes another octave off the offset and shifts its range down
    // 12 notes.
    for (const auto& c : { Expected { 0, -12, 24, 84, 0.175f, 0.65f },
                           Expected { 1, -12, 24, 84, 1.7f, 0.65f },
                           Expected { 2, -12, 24, 84, 1.3f, 0.65f },
                           Expected { 3, -12, 24, 72, 0.175f, 0.42f },
                           Expected { 4, -24, 12, 60, 0.175f, 0.35f } })
    {
        SCOPED_TRACE (c.type);
        TrumpetEngine engine (defaultRate, 440.0f);
        engine.setInstrumentType (c.type);

        EXPECT_EQ (engine.getNoteOffset(), c.offset);
        EXPECT_EQ (engine.getLowestNote(), c.lowest);
        EXPECT_EQ (engine.getHighestNote(), c.highest);
        // Exact float equality, so the engine must hold these very values.
        EXPECT_EQ (engine.getResonatorMix(), c.mix);
        EXPECT_EQ (engine.getOutputGain(), c.gain);
    }
}

TEST (EngineSetup, UnknownInstrumentTypeOnlySilencesTheVoice)
{
    TrumpetEngine engine (defaultRate, 440.0f);
    // A sounding type-3 note gives state that the unknown type could disturb.
    engine.setInstrumentType (3);
    engine.noteOn (60, 100);
    skipSeconds (engine, 0.2f);

    // 7 is outside the known types: the type-3 settings must all remain, and only the voice is
    // stopped.
    engine.setInstrumentType (7);

    EXPECT_EQ (engine.getNoteOffset(), -12);
    EXPECT_EQ (engine.getHighestNote(), 72);
    EXPECT_EQ (engine.getExcitationDelay().getLength(), 4410);
    EXPECT_EQ (engine.getOutputGain(), 0.42f);

    for (const auto* envelope : { &engine.getBreathEnvelope(), &engine.getSwellEnvelope(), &engine.getNoiseEnvelope(),
                                  &engine.getShapeEnvelope(), &engine.getPedalEnvelope() })
        EXPECT_TRUE (envelope->isIdle());

    // After a 20 ms tail, half a second of output must peak below 1e-8.
    skipSeconds (engine, 0.02f);
    EXPECT_LT (peakMagnitude (renderSeconds (engine, 0.5f)), 1e-8f);
}

TEST (EngineSetup, IdleEngineIsSilentAtEveryRateAndInstrument)
{
    for (const float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        // numInstrumentTypes bounds the loop, so each known type is covered.
        for (int type = 0; type < TrumpetEngine::numInstrumentTypes; ++type)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, type " << type);
            TrumpetEngine engine (rate, 440.0f);
            engine.setInstrumentType (type);

            // The filters settle onto the shaper's rest value; the tuba's very low output
            // corner takes longest.
            skipSeconds (engine, 0.5f);
            // With no note and after settling, two seconds must peak below 1e-8.
            EXPECT_LT (peakMagnitude (renderSeconds (engine, 2.0f)), 1e-8f);
        }
    }
}

TEST (EngineSetup, NoteRingsOutToSilenceAfterRelease)
{
    TrumpetEngine engine (defaultRate, 440.0f);
    engine.noteOn (60, 127);
    skipSeconds (engine, 0.5f);
    engine.noteOff (60);

    skipSeconds (engine, 0.3f);
    // Half a second held at full velocity, then release and 0.3 s: the following full second must
    // decay to true rest, not to a small residue.
    EXPECT_LT (peakMagnitude (renderSeconds (engine, 1.0f)), 1e-8f);
}

TEST (EngineSetup, ShaperTableFollowsItsCurve)
{
    const WaveShaper shaper;

    // Entry 2048 is the middle of the table, input zero, and its value is offset from zero.
    EXPECT_NEAR (shaper.getTableEntry (2048), 0.4 * std::tanh (0.025), 1e-7);
    EXPECT_NEAR (shaper.getTableEntry (0), -1.138, 0.001);
    EXPECT_NEAR (shaper.getTableEntry (4095), 1.139, 0.001);
    // Entry 4096 repeats 4095, so a read one past the last entry returns the end value.
    EXPECT_EQ (shaper.getTableEntry (4096), shaper.getTableEntry (4095));

    // Near v = +-0.13 (entry 2048 +- 266) the steep middle reaches about +-1.06.
    EXPECT_NEAR (shaper.getTableEntry (2048 + 266), 1.06, 0.01);
    EXPECT_NEAR (shaper.getTableEntry (2048 - 266), -1.04, 0.03);
}

TEST (EngineSetup, ShaperClampsItsInputToTheTableEnds)
{
    const WaveShaper shaper;

    struct Case { float x; int entry; };

    // Inputs map to entries as (x + 1)·2048. So −1 gives 0, 0 gives 2048 and 0.99952 gives about
    // 4095.0, while anything beyond ±1 is held at the end entries.
    for (const auto& c : { Case { -1.0f, 0 }, Case { -7.5f, 0 }, Case { 0.0f, 2048 },
                           Case { 0.99952f, 4095 }, Case { 1.0f, 4095 }, Case { 1.0e6f, 4095 } })
    {
        SCOPED_TRACE (c.x);
        EXPECT_EQ (shaper.process (c.x), shaper.getTableEntry (c.entry));
    }

    // −1 + 0.5/2048 falls halfway between entries 0 and 1, so the output must be their mean, which
    // shows linear interpolation.
    const auto halfway = shaper.process (-1.0f + 0.5f / 2048.0f);
    EXPECT_FLOAT_EQ (halfway, 0.5f * (shaper.getTableEntry (0) + shaper.getTableEntry (1)));
}

TEST (EngineSetup, ShrillTimbreSoftClipsTheShaperOutput)
{
    // softClip(1) is about 0.8695; the next two checks show it is odd and passes through zero.
    EXPECT_NEAR (WaveShaper::softClip (1.0f), 1.25 * 28.5625 / 41.0625, 1e-6);
    EXPECT_EQ (WaveShaper::softClip (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (WaveShaper::softClip (-1.0f), -WaveShaper::softClip (1.0f));

    // The two engines differ only in timbre. After 0.3 s of the same note, 0.1 s of output (4410
    // samples) must differ by a mean absolute value above 1e-3.
    TrumpetEngine warm (defaultRate, 440.0f), shrill (defaultRate, 440.0f);
    shrill.setShrillTimbre (true);

    for (auto* engine : { &warm, &shrill })
    {
        engine->noteOn (69, 110);
        skipSeconds (*engine, 0.3f);
    }

    double difference = 0.0;

    for (int i = 0; i < 4410; ++i)
        difference += std::abs (warm.renderSample() - shrill.renderSample());

    EXPECT_GT (difference / 4410.0, 1e-3);
}

TEST (EngineSetup, BrightnessMovesTheTimbreMixNoFasterThanTheSwitchCrossfades)
{
    TrumpetEngine engine (defaultRate, 440.0f);
    engine.noteOn (69, 110);
    skipSeconds (engine, 0.1f);

    // Each step of the mix no larger than a full crossfade's, and it stops at the target.
    const auto largestStep = 1.0f / (TrumpetEngine::timbreCrossfadeSeconds * defaultRate);

    // Brightness alone sets the mix target, the switch drives the mix to 1 whatever the
    // brightness, and the last case returns it to 0.
    for (const auto& [brightness, timbreSwitch, expected] : { std::tuple { 0.6f, false, 0.6f }, std::tuple { 0.2f, false, 0.2f },
                                                              std::tuple { 0.2f, true, 1.0f }, std::tuple { 0.0f, false, 0.0f } })
    {
        SCOPED_TRACE (testing::Message() << "brightness " << brightness << " switch " << timbreSwitch);
        engine.setBrightness (brightness);
        engine.setShrillTimbre (timbreSwitch);
        auto previous = engine.getShrillMix();
        auto largest = 0.0f;

        // 1.1 crossfade lengths leave room for a full 0-to-1 move to finish.
        for (int i = 0; i < samplesIn (engine, TrumpetEngine::timbreCrossfadeSeconds * 1.1f); ++i)
        {
            engine.renderSample();
            largest = std::max (largest, std::abs (engine.getShrillMix() - previous));
            previous = engine.getShrillMix();
        }

        EXPECT_FLOAT_EQ (engine.getShrillMix(), expected);
        // A 0.1 % margin absorbs float rounding in the step size.
        EXPECT_LE (largest, largestStep * 1.001f);
    }
}
