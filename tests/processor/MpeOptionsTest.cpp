#include <gtest/gtest.h>

#include "processor/RenderSupport.h"
#include "support/FundamentalEstimate.h"

#include <cmath>

using juce::MidiMessage;
using namespace RenderSupport;

/* The settings page's per-note options reach the instrument: the mode, and the range a finger's
   full bend spans whatever the controller says. */

namespace
{
    constexpr double rate = 44100.0;
    constexpr int noteAt = 4096;
    constexpr int measureFrom = noteAt + (int) (0.4 * rate);
    constexpr int measureSamples = (int) (0.2 * rate);

    /** The semitones the instrument sounds for key 60 on channel 2 under a bend of this
        fraction of the wheel's travel, with its pressure. */
    double soundingSemitones (const char* noteRange, double fraction)
    {
        CorvaneAudioProcessor processor;
        processor.setGlobalSetting ("MpeMode", "1");
        processor.setGlobalSetting ("MpeNoteRange", noteRange);

        for (const auto* id : { "sld_Randomness", "btn_Vibrato", "sld_DelayLevel", "sld_ReverbLevel" })
            processor.getParameterForId (id)->setValueNotifyingHost (0.0f);

        const auto wheel = 8192 + (int) std::lround (fraction * (fraction > 0 ? 8191.0 : 8192.0));
        const auto out = render (processor, { { 0, MidiMessage::pitchWheel (2, wheel) },
                                              { 0, MidiMessage::channelPressureChange (2, 100) },
                                              { noteAt, MidiMessage::noteOn (2, 60, (juce::uint8) 100) } },
                                 measureFrom + measureSamples, { 512 }, rate);

        processor.setGlobalSetting ("MpeMode", "0");
        processor.setGlobalSetting ("MpeNoteRange", "0");

        const std::vector<float> stretch (out.left.begin() + measureFrom, out.left.end());
        return 69.0 + 12.0 * std::log2 (FundamentalEstimate::estimateFundamental (stretch, rate) / 440.0);
    }
}

TEST (MpeOptions, TheNoteRangeOptionSetsAFingersFullBend)
{
    struct Case { const char* noteRange; double fraction; double expected; };
    const Case cases[] {
        { "0", 0.25, 72.0 },       // the controller's own: 48 semitones
        { "24", 0.5, 72.0 },
        { "12", -1.0, 48.0 },
        { "500", 0.125, 72.0 },    // past the largest, 96
    };

    for (const auto& c : cases)
        EXPECT_NEAR (soundingSemitones (c.noteRange, c.fraction), c.expected, 0.03) << "range " << c.noteRange;
}
