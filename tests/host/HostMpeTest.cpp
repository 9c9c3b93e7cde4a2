#include <gtest/gtest.h>

#include "host/PluginBinaries.h"
#include "support/BlockRender.h"
#include "support/FundamentalEstimate.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

/* The built plug-ins played from an expressive controller that gives each finger a channel of its
   own (MPE), through the framework's hosting classes. The VST3 hosting turns each channel's
   pitch wheel, pressure and controllers into parameter changes of the plug-in's MIDI-controller
   emulation, which its wrapper turns back into MIDI per channel: the same per-note state must
   hear them. The pitch is measured from the output. */

using PluginBinaries::Format;
using juce::MidiMessage;
using namespace BlockRender;

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 64;
    constexpr int settleSamples = (int) (0.4 * sampleRate);
    constexpr int measureSamples = (int) (0.2 * sampleRate);
    constexpr float toleranceCents = 3.0f;
    constexpr float silent = -1.0f;
    constexpr int playing = 100;     // each finger's pressure: the pressure is the breath

    using Messages = std::vector<MidiMessage>;

    /** A member's wheel giving these semitones at the controller's default range of 48. */
    MidiMessage bendBy (int channel, double semitones)
    {
        return MidiMessage::pitchWheel (channel, 8192 + (int) std::lround (semitones / 48.0 * (semitones > 0 ? 8191.0 : 8192.0)));
    }

    /** A finger going down with its bend (in semitones) sent first, and its pressure. */
    Messages finger (int channel, int key, double semitones = 0.0)
    {
        return { bendBy (channel, semitones), MidiMessage::channelPressureChange (channel, playing),
                 MidiMessage::noteOn (channel, key, (juce::uint8) 100) };
    }

    Messages registered (int channel, int parameter, int value)
    {
        return { MidiMessage::controllerEvent (channel, 101, 0), MidiMessage::controllerEvent (channel, 100, parameter),
                 MidiMessage::controllerEvent (channel, 6, value) };
    }

    Messages configuration (int members)    { return registered (1, 6, members); }

    Messages operator+ (Messages a, const Messages& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    }

    /** Messages, then the pitch the output should hold after them (in semitones), or silence. */
    struct Step
    {
        Messages messages;
        float semitones;
    };

    struct Phrase
    {
        const char* what;
        std::vector<Step> steps;
    };


    const Phrase phrases[] {
        { "two overlapping fingers on different channels, each with its own bend",
          { { configuration (15) + finger (2, 60, 1.0), 61.0f },
            { finger (3, 61, 2.5), 63.5f },
            { { MidiMessage::noteOff (3, 61) }, 61.0f },
            { { bendBy (2, 2.0) }, 62.0f } } },
        { "a bend before the note-on starts the note bent",
          { { configuration (15) + finger (2, 64, -3.0), 61.0f } } },
        { "a note-off on one channel does not end the same key on another",
          { { configuration (15) + finger (2, 60), 60.0f },
            { finger (3, 60, 1.0), 61.0f },
            { { MidiMessage::noteOff (2, 60) }, 61.0f },
            { { MidiMessage::noteOff (3, 60) }, silent } } },
        { "a reused channel does not inherit the bend of its last note",
          { { configuration (15) + finger (2, 60, 2.0), 62.0f },
            { { MidiMessage::noteOff (2, 60), MidiMessage::channelPressureChange (2, playing), MidiMessage::noteOn (2, 60, (juce::uint8) 100) }, 60.0f } } },
        { "registered parameter 0 halving the range halves the bend",
          { { configuration (15) + registered (2, 0, 24) + finger (2, 60, 12.0), 66.0f } } },
        { "the configuration message switches the per-note mode on and off",
          // Off, the wheel is the instrument's own, with the first program's range: a quarter of
          // its travel up bends by 3 semitones, where a finger's range makes it 12.
          { { finger (2, 60, 12.0), 63.0f },
            { configuration (15), silent },
            { finger (2, 60, 12.0), 72.0f },
            { configuration (0), silent },
            { finger (2, 60, 12.0), 63.0f } } },
    };

    /** Each message in a block of its own: the VST3 hosting hands controllers over at the start
        of their block, so no two of them share one and their order holds. */
    std::vector<TimedEvent> scheduled (const Phrase& phrase, std::vector<int>& measureAt)
    {
        std::vector<TimedEvent> events;
        int sample = 8 * blockSize;

        for (const auto& step : phrase.steps)
        {
            for (const auto& message : step.messages)
            {
                events.push_back ({ sample, message });
                sample += blockSize;
            }

            measureAt.push_back (sample + settleSamples);
            sample += settleSamples + measureSamples;
        }

        return events;
    }

    /** The sounding pitch in semitones (69 is A = 440 Hz), or silent below -60 dBFS. */
    float pitchAt (const Render& out, int start)
    {
        if (rms (out, start, start + measureSamples) < 0.001)
            return silent;

        const std::vector<float> stretch (out.left.begin() + start, out.left.begin() + start + measureSamples);
        return (float) (69.0 + 12.0 * std::log2 (FundamentalEstimate::estimateFundamental (stretch, sampleRate) / 440.0));
    }

    class HostMpe : public testing::TestWithParam<Format> {};
}

TEST_P (HostMpe, ScriptedPhrasesSoundTheirFingersPitches)
{
    for (const auto& phrase : phrases)
    {
        SCOPED_TRACE (phrase.what);
        auto instance = PluginBinaries::load (GetParam(), sampleRate, blockSize);
        ASSERT_NE (instance, nullptr);

        // A steady pitch to measure: no random detune, no vibrato, nothing after the voice.
        for (auto* parameter : instance->getParameters())
            for (const auto* name : { "Randomness", "Auto Vibrato", "Delay Level", "Reverb Level" })
                if (parameter->getName (64) == name)
                    parameter->setValue (0.0f);

        std::vector<int> measureAt;
        const auto events = scheduled (phrase, measureAt);
        const auto out = render (*instance, events, measureAt.back() + measureSamples, { blockSize }, sampleRate);

        for (size_t i = 0; i < phrase.steps.size(); ++i)
        {
            const auto expected = phrase.steps[i].semitones;
            const auto measured = pitchAt (out, measureAt[i]);
            std::printf ("%s | %s step %d: expected %.2f, measured %.3f\n", PluginBinaries::describe (GetParam()),
                         phrase.what, (int) i + 1, expected, measured);

            if (expected == silent)
                EXPECT_EQ (measured, silent) << "step " << i + 1;
            else
                EXPECT_NEAR (measured, expected, toleranceCents / 100.0f) << "step " << i + 1;
        }
    }
}

TEST_P (HostMpe, TheSlideOnTheSoundingFingersChannelBrightensItsTone)
{
    // How much of the sound is in its slope: more for a brighter tone.
    const auto brightness = [] (const Render& out, int start)
    {
        double slope = 0.0, level = 0.0;
        for (int i = start + 1; i < start + measureSamples; ++i)
        {
            const double x = out.left[(size_t) i], d = x - out.left[(size_t) i - 1];
            slope += d * d;
            level += x * x;
        }
        return std::sqrt (slope / level);
    };

    const auto play = [this] (const Messages& slide)
    {
        auto instance = PluginBinaries::load (GetParam(), sampleRate, blockSize);
        std::vector<int> measureAt;

        if (instance == nullptr)
        {
            ADD_FAILURE() << "the built binary did not load";
            return std::make_pair (Render {}, 0);
        }

        const auto events = scheduled ({ "", { { configuration (15) + finger (2, 60), 60.0f }, { slide, 60.0f } } }, measureAt);
        return std::make_pair (render (*instance, events, measureAt.back() + measureSamples, { blockSize }, sampleRate), measureAt.back());
    };

    const auto [warm, at] = play ({ MidiMessage::controllerEvent (2, 74, 0) });
    const auto bright = play ({ MidiMessage::controllerEvent (2, 74, 127) }).first;
    const auto elsewhere = play ({ MidiMessage::controllerEvent (3, 74, 127) }).first;
    ASSERT_GT (std::min ({ warm.size(), bright.size(), elsewhere.size() }), at + measureSamples - 1);

    std::printf ("%s slope/level: warm %.4f, slid %.4f\n", PluginBinaries::describe (GetParam()), brightness (warm, at), brightness (bright, at));
    EXPECT_GT (brightness (bright, at), brightness (warm, at) * 1.05);
    EXPECT_EQ (firstDifference (elsewhere, warm), -1) << "a slide on a channel without a finger changes nothing";
}

TEST (HostMpeVst2, AnswersThatItCanDoMpe)
{
    auto instance = PluginBinaries::load (Format::vst2);
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (instance->supportsMPE());
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostMpe, testing::Values (Format::vst3, Format::vst2),
                          [] (const auto& parameter) { return std::string (PluginBinaries::describe (parameter.param)); });
