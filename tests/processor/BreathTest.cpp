#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"
#include "processor/RenderSupport.h"

#include <algorithm>
#include <cmath>
#include <complex>

using juce::MidiMessage;
using namespace RenderSupport;

/* The instrument played from a breath controller: the breath alone shapes a held note's level
   and brightness, smoothly, whatever the instrument. */

namespace
{
    constexpr double rate = 44100.0;
    constexpr int noteAt = (int) rate;     // after the breath at none has settled
    constexpr int rampSamples = (int) (2.0 * rate);
    constexpr int windowSamples = (int) (0.02 * rate);
    constexpr int breath = 2;

    const char* const instrumentNames[] { "trumpet", "harmon mute", "cup mute", "trombone", "tuba" };

    /** A processor that plays its dynamics from the breath controller, with nothing after the
        voice and no randomness or vibrato of its own, so the level is the breath's alone. */
    struct BreathPlayer
    {
        explicit BreathPlayer (int instrument)
        {
            processor.setGlobalSetting ("Playing", "1");
            const auto set = [&] (const char* id, float value) { processor.getParameterForId (id)->setValueNotifyingHost (value); };
            set ("cmb_Type", (float) instrument / 4.0f);
            set ("sld_DelayLevel", 0.0f);
            set ("sld_ReverbLevel", 0.0f);
            set ("sld_Randomness", 0.0f);
            set ("btn_Vibrato", 0.0f);
            set ("btn_OutputCeiling", 0.0f);
        }

        ~BreathPlayer()
        {
            // The option lives in the settings file every later instance reads.
            processor.setGlobalSetting ("Playing", "0");
            processor.setGlobalSetting ("Dynamics14Bit", "0");
            processor.setGlobalSetting ("MpeMode", "0");
        }

        int middleNote()
        {
            const auto [lowest, highest] = processor.getPlayingRange();
            return (lowest + highest) / 2;
        }

        /** A held note under a breath ramp from none to full over two seconds. */
        Render rampUp (bool fourteenBit)
        {
            processor.setGlobalSetting ("Dynamics14Bit", fourteenBit ? "1" : "0");
            std::vector<TimedEvent> events { { 0, MidiMessage::controllerEvent (1, breath, 0) },
                                             { noteAt, MidiMessage::noteOn (1, middleNote(), (juce::uint8) 100) } };
            const auto steps = fourteenBit ? 16384 : 128;

            for (int step = 0; step < steps; ++step)
            {
                const auto at = noteAt + (int) ((double) step * rampSamples / (steps - 1));
                if (fourteenBit)
                {
                    events.push_back ({ at, MidiMessage::controllerEvent (1, breath, step >> 7) });
                    events.push_back ({ at, MidiMessage::controllerEvent (1, breath + 32, step & 127) });
                }
                else
                {
                    events.push_back ({ at, MidiMessage::controllerEvent (1, breath, step) });
                }
            }

            return render (processor, events, noteAt + rampSamples + windowSamples, { 512 }, rate);
        }

        /** The level of a note held under a steady breath, once its attack is over; each call
            prepares the processor again, as a host does before playing. */
        double sustainedDb (int velocity)
        {
            const auto out = render (processor, { { 0, MidiMessage::controllerEvent (1, breath, 90) },
                                                  { noteAt, MidiMessage::noteOn (1, middleNote(), (juce::uint8) velocity) } },
                                     noteAt + (int) (1.5 * rate), { 512 }, rate);
            return 20.0 * std::log10 (rms (out, noteAt + (int) rate, noteAt + (int) (1.5 * rate)));
        }

        /** A finger held on channel 2 of an expressive controller under a pressure ramp from
            none to full over two seconds. */
        Render pressureRamp()
        {
            processor.setGlobalSetting ("MpeMode", "1");
            std::vector<TimedEvent> events { { 0, MidiMessage::channelPressureChange (2, 0) },
                                             { noteAt, MidiMessage::noteOn (2, middleNote(), (juce::uint8) 100) } };

            for (int step = 0; step < 128; ++step)
                events.push_back ({ noteAt + (int) ((double) step * rampSamples / 127), MidiMessage::channelPressureChange (2, step) });

            return render (processor, events, noteAt + rampSamples + windowSamples, { 512 }, rate);
        }

        CorvaneAudioProcessor processor;
    };

    /** The level of each 20 ms window, in dBFS, over whole periods of the note's fundamental
        only: a window that cut a period would ripple with where it cut it. */
    std::vector<double> windowLevelsDb (const Render& r)
    {
        const std::vector<float> loudest (r.left.end() - (int) (0.3 * rate), r.left.end());
        const auto fundamental = EngineTestSupport::estimateFundamental (loudest, rate);
        const auto periods = std::max (1.0, std::floor (0.02 * fundamental));
        const auto wholePeriods = (int) std::lround (periods * rate / fundamental);

        std::vector<double> levels;
        for (int start = noteAt; start + windowSamples <= noteAt + rampSamples; start += windowSamples)
            levels.push_back (20.0 * std::log10 (std::max (1.0e-12, rms (r, start, start + wholePeriods))));
        return levels;
    }

    /** The largest fall from one 20 ms window to the next, in dB. */
    double largestFallDb (const std::vector<double>& levels)
    {
        double largest = 0.0;
        for (size_t i = 1; i < levels.size(); ++i)
            largest = std::max (largest, levels[i - 1] - levels[i]);
        return largest;
    }

    /** The spectral centroid in Hz of a Hann-windowed stretch of the left channel. */
    double centroidHz (const Render& r, int start)
    {
        constexpr int n = 2048;
        double weighted = 0.0, total = 0.0;

        for (int bin = 1; bin < n / 2; ++bin)
        {
            std::complex<double> sum;
            for (int i = 0; i < n; ++i)
            {
                const auto hann = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (n - 1));
                sum += hann * (double) r.left[(size_t) (start + i)] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * bin * i / n);
            }
            weighted += std::abs (sum) * bin * rate / n;
            total += std::abs (sum);
        }

        return total > 0.0 ? weighted / total : 0.0;
    }

    constexpr double soundingFloorDb = -90.0;
}

TEST (Breath, ARampOnAHeldNoteRaisesLevelAndBrightnessSmoothlyOnEveryInstrument)
{
    for (int instrument = 0; instrument < 5; ++instrument)
    {
        BreathPlayer player (instrument);
        const auto out = player.rampUp (false);
        const auto levels = windowLevelsDb (out);

        size_t firstSounding = 0;
        while (firstSounding < levels.size() && levels[firstSounding] < soundingFloorDb)
            ++firstSounding;

        ASSERT_LT (firstSounding, levels.size()) << instrumentNames[instrument];
        const std::vector<double> sounding (levels.begin() + (long) firstSounding, levels.end());
        const auto spanDb = sounding.back() - sounding.front();
        const auto fallDb = largestFallDb (sounding);
        const auto early = centroidHz (out, noteAt + (int) (firstSounding + 2) * windowSamples);
        const auto late = centroidHz (out, noteAt + rampSamples - 2048);

        std::printf ("%-12s span %.1f dB (from %.1f dBFS), largest fall %.2f dB, centroid %.0f -> %.0f Hz\n",
                     instrumentNames[instrument], spanDb, sounding.front(), fallDb, early, late);

        EXPECT_LE (fallDb, 0.5) << instrumentNames[instrument];
        EXPECT_GE (spanDb, 30.0) << instrumentNames[instrument];
        EXPECT_GE (late, 2.0 * early) << instrumentNames[instrument];
    }
}

TEST (Breath, AFourteenBitRampIsSmootherThanASevenBitOne)
{
    // How much the level changes from one 20 ms window to the next, up or down.
    BreathPlayer player (0);
    const auto largestChangeDb = [] (const Render& r)
    {
        const auto levels = windowLevelsDb (r);
        double largest = 0.0;
        for (size_t i = levels.size() / 4; i < levels.size(); ++i)
            largest = std::max (largest, std::abs (levels[i] - levels[i - 1]));
        return largest;
    };

    const auto coarse = largestChangeDb (player.rampUp (false));
    const auto fine = largestChangeDb (player.rampUp (true));

    std::printf ("largest change between windows: 7-bit %.3f dB, 14-bit %.3f dB\n", coarse, fine);
    EXPECT_LE (fine, coarse);
}

TEST (Breath, VelocityShapesOnlyTheAttackNotTheSustainedLevel)
{
    for (int instrument = 0; instrument < 5; ++instrument)
    {
        const auto sustainedDb = [instrument] (int velocity)
        {
            BreathPlayer player (instrument);
            return player.sustainedDb (velocity);
        };

        const auto soft = sustainedDb (20), loud = sustainedDb (127);
        std::printf ("%-12s sustained level at velocity 20: %.2f dBFS, at 127: %.2f dBFS\n", instrumentNames[instrument], soft, loud);
        EXPECT_NEAR (soft, loud, 0.5) << instrumentNames[instrument];
    }
}

TEST (Breath, StillSetsTheLevelOnceTheHostHasPreparedTheInstanceAgain)
{
    // Preparing again builds a new voice, which must play from the breath as the first one did,
    // though the options themselves have not changed since the first render took them.
    BreathPlayer player (0);
    const auto first = player.sustainedDb (100);
    const auto again = player.sustainedDb (100);

    std::printf ("sustained level %.2f dBFS, after preparing again %.2f dBFS\n", first, again);
    EXPECT_NEAR (first, again, 0.1);
}

TEST (Breath, WithBreathStartTheNotesStartEndAndChangeAtTheBreathsAndKeysSamples)
{
    // Each order of keys and breath from a wind controller, and the same notes played outright
    // (key and breath together) from a breath controller: the two renders must be the same bits.
    const auto cc = [] (int sample, int value) { return TimedEvent { sample, MidiMessage::controllerEvent (1, breath, value) }; };
    const auto on = [] (int sample, int note) { return TimedEvent { sample, MidiMessage::noteOn (1, note, (juce::uint8) 90) }; };
    const auto off = [] (int sample, int note) { return TimedEvent { sample, MidiMessage::noteOff (1, note) }; };
    constexpr int none = 5, blowing = 100;      // below and above the threshold (10 of 127)

    struct Case { const char* what; std::vector<TimedEvent> wind, outright; };
    const Case cases[] = {
        { "key, then breath: the note starts with the breath",
          { on (1000, 60), cc (5003, blowing), cc (30011, none) },
          { cc (5003, blowing), on (5003, 60), cc (30011, none), off (30011, 60) } },
        { "breath, then key: the note starts with the key",
          { cc (1000, blowing), on (5003, 60), off (30011, 60) },
          { cc (1000, blowing), on (5003, 60), off (30011, 60) } },
        { "breath dropping with the key held, and rising again: a new attack",
          { on (1000, 60), cc (5003, blowing), cc (20011, none), cc (25013, blowing), off (40009, 60) },
          { cc (5003, blowing), on (5003, 60), cc (20011, none), off (20011, 60), cc (25013, blowing), on (25013, 60), off (40009, 60) } },
        { "a key change while blowing is legato",
          { on (1000, 60), cc (5003, blowing), on (15007, 64), off (15500, 60), off (30011, 64) },
          { cc (5003, blowing), on (5003, 60), on (15007, 64), off (15007, 60), off (30011, 64) } },
    };

    for (const auto& c : cases)
    {
        const auto play = [] (const char* playing, std::vector<TimedEvent> events)
        {
            BreathPlayer player (0);
            player.processor.setGlobalSetting ("Playing", playing);
            events.insert (events.begin(), TimedEvent { 0, MidiMessage::controllerEvent (1, breath, 0) });
            return render (player.processor, events, 50000, { 512 }, rate);
        };

        const auto wind = play ("2", c.wind);
        EXPECT_EQ (firstDifference (wind, play ("1", c.outright)), -1) << c.what;
        EXPECT_GT (peak (wind, 0, wind.size()), 0.01f) << c.what;
    }
}

TEST (Breath, AWindControllerPhraseSoundsTheSameAtAnyBlockSize)
{
    // 14-bit breath swells over keys, with breath starts, ends and legato changes between them.
    std::vector<TimedEvent> phrase { { 500, MidiMessage::noteOn (1, 60, (juce::uint8) 64) } };

    for (int i = 0; i < 400; ++i)
    {
        const auto value = (int) (8000.0 + 8000.0 * std::sin (i * 0.05));
        phrase.push_back ({ 1000 + i * 97, MidiMessage::controllerEvent (1, breath, value >> 7) });
        phrase.push_back ({ 1000 + i * 97, MidiMessage::controllerEvent (1, breath + 32, value & 127) });
    }

    phrase.push_back ({ 12345, MidiMessage::noteOn (1, 64, (juce::uint8) 100) });
    phrase.push_back ({ 12350, MidiMessage::noteOff (1, 60) });
    phrase.push_back ({ 23456, MidiMessage::noteOff (1, 64) });
    std::sort (phrase.begin(), phrase.end(), [] (const TimedEvent& a, const TimedEvent& b) { return a.sample < b.sample; });

    const auto play = [&] (const std::vector<int>& blockSizes)
    {
        BreathPlayer player (3);
        player.processor.setGlobalSetting ("Playing", "2");
        player.processor.setGlobalSetting ("Dynamics14Bit", "1");
        return render (player.processor, phrase, 45000, blockSizes, rate);
    };

    const auto reference = play ({ 512 });
    EXPECT_GT (peak (reference, 0, reference.size()), 0.01f);
    EXPECT_EQ (firstDifference (reference, play ({ 1, 3, 77, 1024, 4096 })), -1);
}

TEST (Breath, AFingersPressurePlaysItsNoteAsBreathDoesSmoothly)
{
    BreathPlayer player (0);
    const auto levels = windowLevelsDb (player.pressureRamp());

    size_t firstSounding = 0;
    while (firstSounding < levels.size() && levels[firstSounding] < soundingFloorDb)
        ++firstSounding;

    ASSERT_LT (firstSounding, levels.size());
    const std::vector<double> sounding (levels.begin() + (long) firstSounding, levels.end());
    std::printf ("per-note pressure: span %.1f dB, largest fall %.2f dB\n", sounding.back() - sounding.front(), largestFallDb (sounding));

    EXPECT_LE (largestFallDb (sounding), 0.5);
    EXPECT_GE (sounding.back() - sounding.front(), 30.0);
}

TEST (Breath, PressureSlideAndBendOfAFingerThatIsNotSoundingChangeNothing)
{
    // The finger on channel 2 is held under the sounding one on channel 3 to the end.
    const std::vector<TimedEvent> fingers { { 0, MidiMessage::channelPressureChange (2, 100) },
                                            { 1000, MidiMessage::noteOn (2, 60, (juce::uint8) 90) },
                                            { 4000, MidiMessage::channelPressureChange (3, 80) },
                                            { 4000, MidiMessage::noteOn (3, 64, (juce::uint8) 90) } };
    auto pressing = fingers;

    for (int i = 0; i < 50; ++i)
    {
        pressing.push_back ({ 5000 + i * 300, MidiMessage::channelPressureChange (2, (i * 37) % 128) });
        pressing.push_back ({ 5100 + i * 300, MidiMessage::controllerEvent (2, 74, (i * 53) % 128) });
        pressing.push_back ({ 5200 + i * 300, MidiMessage::pitchWheel (2, (i * 997) % 16384) });
    }

    const auto play = [] (const std::vector<TimedEvent>& events)
    {
        BreathPlayer player (0);
        player.processor.setGlobalSetting ("MpeMode", "1");
        return render (player.processor, events, 30000, { 512 }, rate);
    };

    const auto still = play (fingers);
    EXPECT_EQ (firstDifference (play (pressing), still), -1);
    EXPECT_GT (peak (still, 10000, 30000), 0.01f);
}
