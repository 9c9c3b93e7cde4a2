#include <gtest/gtest.h>

#include "ProcessorHarness.h"
#include "engine/OutputCeiling.h"

#include <cmath>
#include <cstdio>

namespace
{
    /** Loud playing with the first program's volume and effects: an arpeggio up and down, either
        detached or legato (each key let go after the next one sounds). */
    struct LoudCase
    {
        const char* name;
        float instrumentType;     // normalised
        int velocity;
        bool legato;
        bool fullEffort;          // expression and channel pressure at their tops
    };

    float peakOf (const LoudCase& c, bool ceilingOn)
    {
        ProcessorHarness harness;
        harness.setParameter ("cmb_Type", c.instrumentType);
        harness.setParameter ("btn_OutputCeiling", ceilingOn ? 1.0f : 0.0f);

        if (c.fullEffort)
        {
            harness.setParameter ("sld_Expression", 1.0f);
            harness.runBlock ({ juce::MidiMessage::channelPressureChange (1, 127) });
        }

        harness.runThroughGate();

        auto peak = 0.0f;
        auto previous = -1;
        const int keys[] = { 60, 64, 67, 72, 76, 79, 84, 79, 76, 72, 67, 64, 60, 67, 72, 79 };

        for (const auto key : keys)
        {
            if (previous >= 0 && ! c.legato)
                harness.runBlock ({ juce::MidiMessage::noteOff (1, previous) });

            harness.runBlock ({ juce::MidiMessage::noteOn (1, key, (juce::uint8) c.velocity) });

            if (previous >= 0 && c.legato)
                harness.runBlock ({ juce::MidiMessage::noteOff (1, previous) });

            for (int block = 0; block < 8; ++block)
            {
                harness.runBlock ({});
                peak = std::max ({ peak, harness.peakOf (0), harness.peakOf (1) });
            }

            previous = key;
        }

        return peak;
    }
}

TEST (OutputCeiling, TheLoudestPlayingStaysBelowTheCeiling)
{
    const LoudCase cases[] {
        { "harmon mute, velocity 100",                0.25f, 100, false, false },
        { "cup mute, velocity 100",                   0.5f,  100, false, false },
        { "trumpet, legato arpeggio at 100",          0.0f,  100, true,  false },
        { "harmon mute, 127, full effort, legato",    0.25f, 127, true,  true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto open = peakOf (c, false), limited = peakOf (c, true);
        std::printf ("%-40s %+5.1f dBFS without the ceiling, %+5.2f dBFS with it\n", c.name,
                     20.0 * std::log10 (open), 20.0 * std::log10 (limited));

        EXPECT_LE (limited, OutputCeiling::ceiling);
    }

    // The last case must be one that needs the ceiling, or the test proves nothing.
    EXPECT_GT (peakOf (cases[3], false), 1.0f);
}
