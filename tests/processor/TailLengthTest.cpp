/*
 * Checks getTailLengthSeconds against a measured tail: for each setting of delay, reverb or
 * instrument type, it plays one full-velocity note for half a second, renders the reported tail
 * plus one more second, and finds the last sample above -90 dBFS after the note-off.
 */
#include <gtest/gtest.h>

#include "processor/RenderSupport.h"

using namespace RenderSupport;

TEST (TailLength, CoversTheEchoesAndTheReverbAtTheirSettings)
{
    // The time from the last note-off until the output stays below -90 dBFS: the reported tail
    // must cover it, and not by more than a few times (hosts add the tail to every export).
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
        int note = 67;
    };

    const Case cases[] = {
        { "defaults", {} },
        { "delay feedback 0.95", { { "sld_DelayLevel", 1.0f }, { "sld_DelayFeedback", 1.0f }, { "sld_DelayTime", 1.0f } } },
        { "reverb decay 1", { { "sld_ReverbLevel", 1.0f }, { "sld_ReverbDecay", 1.0f }, { "sld_ReverbSize", 1.0f } } },
        { "no effects", { { "sld_ReverbLevel", 0.0f } } },
        { "tuba, no effects", { { "sld_ReverbLevel", 0.0f }, { "cmb_Type", 1.0f } }, 36 },
        { "trombone, no effects", { { "sld_ReverbLevel", 0.0f }, { "cmb_Type", 0.75f } }, 40 },
        { "harmon mute, no effects", { { "sld_ReverbLevel", 0.0f }, { "cmb_Type", 0.25f } }, 84 },
    };

    constexpr double rate = 44100.0;
    // Ten to the power of -90/20, the -90 dB threshold as an amplitude.
    constexpr float minus90dB = 3.1622777e-5f;
    const auto noteOff = (int) (0.5 * rate);

    for (const auto& c : cases)
    {
        CorvaneAudioProcessor processor;
        for (const auto& [id, value] : c.settings)
            processor.getParameterForId (id)->setValueNotifyingHost (value);

        // Sets the rate without preparing, so the tail is asked for with the settings just made;
        // render prepares the processor afterwards.
        processor.setRateAndBufferSizeDetails (rate, 512);
        const auto reported = processor.getTailLengthSeconds();
        // Renders one spare second past the reported tail, e.g. 22050 + 3 × 44100 = 154350 samples
        // when 2 s is reported, so an underestimate shows up.
        const auto length = noteOff + (int) ((reported + 1.0) * rate);

        const auto out = render (processor,
                                 { { 100, juce::MidiMessage::noteOn (1, c.note, (juce::uint8) 127) },
                                   { noteOff, juce::MidiMessage::noteOff (1, c.note) } },
                                 length, { 512 }, rate);

        // Stays at the note-off if nothing after it rises above the threshold, which makes actual
        // 0 and fails the check that the note sounded.
        int lastLoud = noteOff;
        for (int i = noteOff; i < out.size(); ++i)
            if (std::abs (out.left[(size_t) i]) > minus90dB || std::abs (out.right[(size_t) i]) > minus90dB)
                lastLoud = i;

        const auto actual = (lastLoud - noteOff) / rate;
        EXPECT_GE (reported, actual) << c.what;
        EXPECT_GT (actual, 0.0) << c.what << ": the note should have sounded";
        // Bounds overestimation: a measured 0.5 s allows a reported tail of at most 2.5 s.
        EXPECT_LE (reported, 3.0 * actual + 1.0) << c.what << ": rings for " << actual << " s";
    }
}
