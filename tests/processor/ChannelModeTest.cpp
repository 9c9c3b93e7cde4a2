/*
 * Plays held notes through a fresh processor and then sends the channel mode messages hosts use on
 * stop and panic, comparing each render with the one it must equal or bound. All Notes Off must
 * give the same bits as explicit note-offs; All Sound Off must silence the voice and the effects
 * within 10 ms with no bigger step than a plain release, and a later note must still play. After
 * Reset All Controllers the next note must be within a cent of one played after a reset alone, and
 * a note-off must still end its note after the receive channel changes while the note is held.
 */
#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"
#include "processor/RenderSupport.h"

#include <cmath>
#include <utility>

using juce::MidiMessage;
using namespace RenderSupport;

/* The messages hosts send on transport stop and panic (All Notes Off, All Sound Off, Reset All
   Controllers), as the plug-in's processor renders them. */

namespace
{
    constexpr double rate = 44100.0;
    constexpr int noteStart = 1000;
    constexpr int stopAt = 30000;
    // 10 ms at 44100 Hz.
    constexpr int tenMilliseconds = 441;

    // Channel 1, with the value defaulting to 0, which is all that 120, 121 and 123 need.
    MidiMessage controller (int number, int value = 0)  { return MidiMessage::controllerEvent (1, number, value); }

    /** Echoes and a room well up, so that what the voice played goes on sounding after it. */
    void setUpEffects (CorvaneAudioProcessor& processor)
    {
        // Delay and reverb are set high so that a note's tail outlasts its release and shows up in
        // the comparison.
        const auto set = [&] (const char* id, float value) { processor.getParameterForId (id)->setValueNotifyingHost (value); };
        set ("sld_DelayLevel", 0.8f);
        set ("sld_DelayFeedback", 0.6f);
        set ("sld_ReverbLevel", 0.8f);
        set ("sld_ReverbDecay", 0.8f);
    }

    Render renderWithEffects (const std::vector<TimedEvent>& events, int totalSamples)
    {
        CorvaneAudioProcessor processor;
        setUpEffects (processor);
        // A fresh processor for each render, in 512-sample blocks.
        return render (processor, events, totalSamples, { 512 }, rate);
    }
}

TEST (ChannelMode, AllNotesOffEndsEveryHeldNoteAsItsNoteOffWould)
{
    struct Case { const char* what; std::vector<int> keys; };
    const Case cases[] = {
        { "one note", { 60 } },
        { "a legato pair, the first key still down", { 60, 64 } },
        { "three keys, the sounding one in the middle", { 67, 60, 64 } },
    };

    for (const auto& c : cases)
    {
        std::vector<TimedEvent> held;
        for (size_t i = 0; i < c.keys.size(); ++i)
            held.push_back ({ noteStart + 5000 * (int) i, MidiMessage::noteOn (1, c.keys[i], (juce::uint8) 100) });

        // The sounding key, the last one played, is let go last, as a player would.
        auto withNoteOffs = held;
        for (auto key : c.keys)
            withNoteOffs.push_back ({ stopAt, MidiMessage::noteOff (1, key) });

        auto withAllNotesOff = held;
        // Controller 123 is All Notes Off, sent on the same sample as the note-offs it replaces.
        withAllNotesOff.push_back ({ stopAt, controller (123) });

        // One second past the stop, so the echoes and the reverb tail are compared too.
        const auto totalSamples = stopAt + (int) rate;
        EXPECT_EQ (firstDifference (renderWithEffects (withNoteOffs, totalSamples),
                                    renderWithEffects (withAllNotesOff, totalSamples)), -1) << c.what;
    }
}

TEST (ChannelMode, AllSoundOffSilencesTheVoiceAndTheEffectsWithinTenMillisecondsWithoutAClick)
{
    // The next note comes after the delay's echoes and in the reverb's tail would have been heard.
    const auto nextNoteAt = stopAt + (int) (1.5 * rate);
    const auto totalSamples = nextNoteAt + (int) (0.5 * rate);
    const std::vector<TimedEvent> note { { noteStart, MidiMessage::noteOn (1, 60, (juce::uint8) 127) } };

    auto withNoteOff = note;
    withNoteOff.push_back ({ stopAt, MidiMessage::noteOff (1, 60) });
    auto withSoundOff = note;
    // Controller 120 is All Sound Off.
    withSoundOff.push_back ({ stopAt, controller (120) });
    withSoundOff.push_back ({ nextNoteAt, MidiMessage::noteOn (1, 62, (juce::uint8) 100) });

    const auto released = renderWithEffects (withNoteOff, totalSamples);
    const auto silenced = renderWithEffects (withSoundOff, totalSamples);
    // The level just before the stop is the reference for both bounds below.
    const auto before = peak (silenced, stopAt - tenMilliseconds, stopAt);

    // A factor of 1e-3 is -60 dB.
    EXPECT_LT (peak (silenced, stopAt + tenMilliseconds, nextNoteAt), before * 1.0e-3f)
        << "more than -60 dB of the sound is left 10 ms later, or comes back from the effects";
    // The fade to silence must take no larger step between samples than an ordinary release does
    // over the same 10 ms.
    EXPECT_LE (largestStep (silenced, stopAt, stopAt + tenMilliseconds),
               largestStep (released, stopAt, stopAt + tenMilliseconds));
    // At least a tenth of the earlier level, so All Sound Off does not leave the processor mute.
    EXPECT_GT (peak (silenced, nextNoteAt, totalSamples), 0.1f * before) << "the next note";
}

TEST (ChannelMode, AfterResetAllControllersTheNextNoteIsInTune)
{
    // Randomness and vibrato are turned off, and pedal bending and aftertouch sensitivity are
    // turned on, so the wheel, pressure and pedal sent before the reset would otherwise change the
    // pitch.
    const auto steady = [] (CorvaneAudioProcessor& processor)
    {
        processor.getParameterForId ("sld_Randomness")->setValueNotifyingHost (0.0f);
        processor.getParameterForId ("btn_Vibrato")->setValueNotifyingHost (0.0f);
        processor.getParameterForId ("btn_PedalBend")->setValueNotifyingHost (1.0f);
        processor.getParameterForId ("sld_AftertouchSens")->setValueNotifyingHost (1.0f);
    };

    const auto fundamentalOfLastNote = [&] (const std::vector<TimedEvent>& before)
    {
        CorvaneAudioProcessor processor;
        steady (processor);
        auto events = before;
        const auto noteAt = (int) rate;
        events.push_back ({ noteAt, MidiMessage::noteOn (1, 60, (juce::uint8) 100) });
        const auto out = render (processor, events, noteAt + (int) rate, { 512 }, rate);

        // A stretch after the attack and any glide back have settled.
        const std::vector<float> stretch (out.left.begin() + noteAt + (int) (0.5 * rate), out.left.end());
        return EngineTestSupport::estimateFundamental (stretch, rate);
    };

    // Measured against a reset of untouched controllers: expression then rests at full for both.
    const auto inTune = fundamentalOfLastNote ({ { 500, controller (121) } });
    const auto afterReset = fundamentalOfLastNote ({
        { 100, MidiMessage::pitchWheel (1, 16383) },
        { 200, MidiMessage::channelPressureChange (1, 127) },
        { 300, controller (64, 127) },
        { 400, controller (1, 127) },
        { 500, controller (121) },
    });

    ASSERT_GT (inTune, 0.0);
    // The difference in cents must stay under 1: a frequency ratio of 1.0006 gives about 1.04
    // cents and fails.
    EXPECT_LT (std::abs (1200.0 * std::log2 (afterReset / inTune)), 1.0);
}

TEST (ChannelMode, ANoteOffEndsItsNoteAfterTheReceiveChannelChanged)
{
    CorvaneAudioProcessor processor;
    processor.setGlobalSetting ("MidiChannel", "1");
    const auto noteOffAt = 20000;
    const auto out = render (processor, { { noteStart, MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
                                          { noteOffAt, MidiMessage::noteOff (1, 60) } },
                             noteOffAt + 3 * (int) rate, { 512 }, rate,
                             [changed = false] (CorvaneAudioProcessor& p, int sample) mutable
                             {
                                 // Runs once, at the first block starting at or after sample
                                 // 10000; in 512-sample blocks that is sample 10240, while key 60
                                 // is held.
                                 if (sample >= 10000 && ! std::exchange (changed, true))
                                     p.setGlobalSetting ("MidiChannel", "2");
                             });
    processor.setGlobalSetting ("MidiChannel", "17");

    // The last second of the render must stay below 1e-4, so the note-off sent on channel 1 ended
    // the note even though the receive channel was 2 by then.
    EXPECT_LT (peak (out, out.size() - (int) rate, out.size()), 1.0e-4f) << "the note hangs";
}
