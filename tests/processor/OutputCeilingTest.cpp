#include <gtest/gtest.h>

#include "ProcessorHarness.h"
#include "processor/dsp/OutputCeiling.h"

#include <cmath>
#include <cstdio>

namespace
{
    /** The loudest playing there is: the harmon mute, full expression and pressure, a fast
        legato run up and down at velocity 127, with the program's volume and effects. */
    float loudestRunPeak (bool ceilingOn)
    {
        ProcessorHarness harness;
        harness.setParameter ("cmb_Type", 0.25f);
        harness.setParameter ("sld_Expression", 1.0f);
        harness.setParameter ("btn_OutputCeiling", ceilingOn ? 1.0f : 0.0f);
        harness.runThroughGate();
        harness.runBlock ({ juce::MidiMessage::channelPressureChange (1, 127) });

        auto peak = 0.0f;
        auto previous = -1;
        const int run[] = { 60, 64, 67, 72, 76, 79, 84, 79, 76, 72, 67, 64, 60, 67, 72, 79 };

        for (const auto key : run)
        {
            harness.runBlock ({ juce::MidiMessage::noteOn (1, key, (juce::uint8) 127) });

            if (previous >= 0)
                harness.runBlock ({ juce::MidiMessage::noteOff (1, previous) });

            for (int block = 0; block < 6; ++block)
            {
                harness.runBlock ({});
                peak = std::max ({ peak, harness.peakOf (0), harness.peakOf (1) });
            }

            previous = key;
        }

        return peak;
    }
}

TEST (OutputCeiling, TheLoudestLegatoRunStaysBelowTheCeiling)
{
    const auto open = loudestRunPeak (false), limited = loudestRunPeak (true);
    std::printf ("loudest run: %+.1f dBFS without the ceiling, %+.2f dBFS with it\n",
                 20.0 * std::log10 (open), 20.0 * std::log10 (limited));

    EXPECT_GT (open, 1.0f) << "the case must be one that needs the ceiling";
    EXPECT_LE (limited, OutputCeiling::ceiling);
}
