/*
 * Stress-tests the engine with long seeded streams of random notes and setting changes at three
 * sample rates, then checks that every sample is finite, bounded and not silent. RandomPerformance
 * keeps a reference to the engine, which must outlive it, and owns its own mt19937, so the same
 * seed replays the same performance. A second test loads absurd tuning references into the note
 * table. It checks that the lip oscillator's phase stays within one cycle and that the engine
 * plays A4 at 440 Hz again after setTuning (440).
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace EngineTestSupport;

namespace
{
    /** Plays a long stream of random MIDI and parameter changes, the kind a sequencer and a
        restless user produce together, and checks every sample. */
    class RandomPerformance
    {
    public:
        RandomPerformance (TrumpetEngine& e, unsigned int seed) : engine (e), generator (seed) {}

        // Alternates one random event with a burst of 1 to 400 rendered samples until output holds
        // the samples for the given time. The last burst is not cut short, so output can run up to
        // 399 samples past that count.
        void playFor (float seconds, std::vector<float>& output)
        {
            const auto total = samplesIn (engine, seconds);
            output.reserve ((std::size_t) total);

            while ((int) output.size() < total)
            {
                sendRandomEvent();

                for (int n = uniform (1, 400); --n >= 0;)
                    output.push_back (engine.renderSample());
            }
        }

    private:
        // Both bounds are inclusive for the integer draw. unit() draws from [0, 1).
        int uniform (int low, int high)     { return std::uniform_int_distribution<int> (low, high) (generator); }
        float unit()                        { return std::uniform_real_distribution<float> (0.0f, 1.0f) (generator); }

        void sendRandomEvent()
        {
            // Twenty equally likely outcomes: noteOn 5 in 20, noteOff 4 in 20, and each other
            // change 1 in 20. Outcome 19 retunes somewhere between 430 and 450 Hz.
            switch (uniform (0, 19))
            {
                case 0: case 1: case 2: case 3: case 4:     engine.noteOn (uniform (0, 127), uniform (1, 127)); break;
                case 5: case 6: case 7: case 8:             engine.noteOff (uniform (0, 127)); break;
                // Shifting unit() by -0.5 covers the whole wheel, ends included.
                case 9:                                     engine.setPitchBend (unit() - 0.5f); break;
                case 10:                                    engine.setAftertouch (unit()); break;
                case 11:                                    engine.setVibratoDepth (unit()); break;
                case 12:                                    engine.setPedal (unit() >= 0.5f); break;
                case 13:                                    engine.setExpression (unit()); break;
                case 14:                                    engine.setInstrumentType (uniform (0, 7)); break;
                case 15:                                    engine.setShrillTimbre (unit() > 0.5f); break;
                case 16:                                    setRandomRanges(); break;
                case 17:                                    setRandomTimes(); break;
                case 18:                                    setRandomSwitches(); break;
                default:                                    engine.setTuning (430.0f + 20.0f * unit()); break;
            }
        }

        void setRandomRanges()
        {
            engine.setBendUpRange (uniform (0, 12));
            engine.setBendDownRange (uniform (0, 12));
            engine.setRandomness (unit());
            engine.setVelocitySensitivity (unit());
            engine.setAftertouchSensitivity (unit());
            // Note bends reach ±96 semitones, far beyond the tuning tests' ±24.
            engine.setNoteBend (192.0f * unit() - 96.0f);
            engine.setBrightness (unit());
        }

        void setRandomTimes()
        {
            engine.setNoteDuration (unit());
            engine.setVibratoRate (4.0f + 2.0f * unit());
            engine.setAutoBendTime (100.0f + 150.0f * unit());
            engine.setAftertouchLag (unit());
        }

        void setRandomSwitches()
        {
            engine.setAutoVibratoEnabled (unit() > 0.3f);
            engine.setAlternateKeyEnabled (unit() > 0.5f);

            // Only about one switch event in ten touches the pedal bend.
            if (uniform (0, 9) == 0)
                engine.setPedalBendEnabled (unit() > 0.3f);
        }

        TrumpetEngine& engine;
        std::mt19937 generator;
    };
}

TEST (Robustness, LongRandomPerformanceStaysFiniteAtEveryRate)
{
    // Each rate is seeded with its own value, so each gets a different but repeatable minute of
    // playing.
    for (const float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        SCOPED_TRACE (rate);
        auto engine = std::make_unique<TrumpetEngine> (rate, 440.0f);
        RandomPerformance performance (*engine, (unsigned int) rate);

        std::vector<float> output;
        performance.playFor (60.0f, output);

        EXPECT_TRUE (allFinite (output));
        // A peak under 10 bounds the level. A peak above 0.1 shows that the random playing
        // actually sounded.
        EXPECT_LT (peakMagnitude (output), 10.0f);
        EXPECT_GT (peakMagnitude (output), 0.1f);
    }
}

TEST (Robustness, AbsurdTuningKeepsTheLipOscillatorInsideItsTable)
{
    // A hand-edited settings file can put any reference pitch into the note table: negative
    // frequencies run the oscillator backwards, huge ones step more than a cycle per sample.
    for (const float tuning : { -500.0f, 0.0f, 90000.0f })
    {
        SCOPED_TRACE (tuning);
        auto engine = std::make_unique<TrumpetEngine> (defaultRate, tuning);
        engine->setVibratoDepth (1.0f);
        engine->setBendUpRange (12);

        bool phaseInsideCycle = true;
        std::vector<float> output;

        // Thirteen keys from 36 to 96, each held for 2000 samples. Even keys bend fully up with
        // the 12-semitone range set above, and odd keys bend fully down.
        for (int note = 36; note <= 96; note += 5)
        {
            engine->noteOn (note, 127);
            engine->setPitchBend (note % 2 == 0 ? 0.5f : -0.5f);

            for (int n = 0; n < 2000; ++n)
            {
                output.push_back (engine->renderSample());
                const auto phase = engine->getLipOscillator().getPhase();
                // The phase is sampled after every rendered sample, so a single step outside 0 ..
                // twoPi fails the test.
                phaseInsideCycle = phaseInsideCycle && phase >= 0.0f && phase <= SineOscillator::twoPi;
            }
        }

        EXPECT_TRUE (phaseInsideCycle);
        EXPECT_TRUE (allFinite (output));

        // After the absurd reference, a normal tuning must restore A4 to within 1 Hz.
        engine->setTuning (440.0f);
        engine->setVibratoDepth (0.0f);
        engine->noteOn (69, 100);
        EXPECT_NEAR (measureFundamental (*engine), 440.0, 1.0);
    }
}
