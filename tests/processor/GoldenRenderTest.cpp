#include <gtest/gtest.h>

#include "processor/CorvaneAudioProcessor.h"
#include "engine/OutputCeiling.h"
#include "support/GoldenRender.h"

#include <algorithm>
#include <cstdio>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

/* The whole sound path must render exactly the same bits after any change that is meant only
   to make it faster. A fixed phrase is played through processBlock for every instrument type at
   44.1 and 48 kHz, with delay and reverb audible, and the raw float output is hashed.

   When a change is meant to alter the sound, render again and record the new hashes printed by
   the failing cases. Recorded again when every event came to act at its own sample instead of
   its block's first, and switches set again unchanged stopped passing the change gate; and for
   types 1 to 4 when an instrument chosen in silence stopped fading the output in after it; and
   when the voice came to rest after its last note (its residue there, a constant of at most
   6.5e-9, became exact zeros). The hashes are of the sound before the output ceiling; recorded
   again at 48 kHz when the voice's filters, smoothers and resonator length came to keep at other
   rates the times they were tuned to at 44.1 kHz, where every bit stayed; and again when they
   came to keep their responses and the resonator its length between samples; and when the
   timbre switch stopped passing the change gate (a 50 ms wait, then the whole output faded out
   and in) and came to crossfade the voice's two timbres over 30 ms instead; and when a Reverb
   Size change came to keep what the tank holds instead of ducking and emptying it: the size set
   before the phrase used to empty the tank 5 ms into the render, when it held only the faint
   start of the output (below -120 dBFS), and the renders differ by at most 1.6e-6. */

namespace
{
    // The pedal-bending switch passes the change gate first; the phrase starts once it has.
    constexpr double leadInSeconds = 0.3;
    constexpr double phraseSeconds = 3.5;

    struct TimedEvent
    {
        double seconds;
        juce::MidiMessage message;
    };

    /** Detached notes with a jump, a legato step and octave slur, a wheel dip and rise, pressure,
        vibrato and expression controllers, the bending pedal, the timbre switch (a crossfade
        under the held note), a volume change and a long tail for the echoes and the reverb. */
    std::vector<TimedEvent> phrase()
    {
        using M = juce::MidiMessage;
        std::vector<TimedEvent> events {
            { 0.00, M::noteOn (1, 60, (juce::uint8) 100) },
            { 0.30, M::noteOff (1, 60) },
            { 0.35, M::noteOn (1, 67, (juce::uint8) 80) },
            { 0.55, M::noteOn (1, 69, (juce::uint8) 70) },
            { 0.60, M::noteOff (1, 67) },
            { 0.75, M::noteOn (1, 81, (juce::uint8) 110) },
            { 0.80, M::noteOff (1, 69) },
            { 1.20, M::channelPressureChange (1, 100) },
            { 1.30, M::controllerEvent (1, 1, 80) },
            { 1.40, M::controllerEvent (1, 11, 90) },
            { 1.50, M::controllerEvent (1, 64, 127) },
            { 1.80, M::controllerEvent (1, 64, 0) },
            { 1.90, M::controllerEvent (1, 12, 127) },
            { 2.00, M::noteOff (1, 81) },
            { 2.10, M::noteOn (1, 55, (juce::uint8) 120) },
            { 2.30, M::controllerEvent (1, 7, 60) },
            { 2.60, M::noteOff (1, 55) },
        };

        for (int step = 0; step <= 20; ++step)
        {
            const auto wheel = 8192 + (int) (6000.0 * std::sin ((double) step * 0.3));
            events.push_back ({ 0.90 + step * 0.01, M::pitchWheel (1, wheel) });
        }

        for (auto& e : events)
            e.seconds += leadInSeconds;

        std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.seconds < b.seconds; });
        return events;
    }

    // Hosts vary their block sizes; odd ones catch work that was wrongly moved to block boundaries.
    constexpr std::array<int, 5> blockSizes { 512, 100, 1, 333, 64 };
    constexpr int largestBlock = 512;

    /** The phrase's output block by block, the left channel then the right of each. */
    std::vector<float> renderPhrase (double sampleRate, int instrumentType, bool ceilingOn)
    {
        CorvaneAudioProcessor processor;
        processor.prepareToPlay (sampleRate, largestBlock);

        // Every value from the table, whatever program the processor started with.
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

        auto set = [&] (const char* id, float value) { processor.getParameterForId (id)->setValueNotifyingHost (value); };
        set ("cmb_Type", (float) instrumentType / 4.0f);
        set ("btn_PedalBend", 1.0f);
        set ("sld_DelayLevel", 0.5f);
        set ("sld_DelaySpread", 0.7f);
        set ("sld_ReverbLevel", 0.5f);
        set ("sld_ReverbSize", 0.7f);
        set ("btn_OutputCeiling", ceilingOn ? 1.0f : 0.0f);

        const auto events = phrase();
        auto next = events.begin();
        const auto totalSamples = (int) ((leadInSeconds + phraseSeconds) * sampleRate);

        juce::AudioBuffer<float> buffer (2, largestBlock);
        std::vector<float> samples;

        for (int start = 0, blockIndex = 0; start < totalSamples; ++blockIndex)
        {
            const auto size = std::min (blockSizes[(size_t) blockIndex % blockSizes.size()], totalSamples - start);
            juce::MidiBuffer midi;

            for (; next != events.end() && (int) (next->seconds * sampleRate) < start + size; ++next)
                midi.addEvent (next->message, (int) (next->seconds * sampleRate) - start);

            buffer.setSize (2, size, false, false, true);
            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                samples.insert (samples.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + size);

            start += size;
        }

        return samples;
    }

    GoldenRender hashOf (const std::vector<float>& samples)
    {
        BitHash hash;
        hash.add (samples.data(), (int) samples.size());
        float peak = 0.0f;

        for (auto sample : samples)
            peak = std::max (peak, std::abs (sample));

        return { hash.get(), peak };
    }
}

TEST (GoldenRender, EveryInstrumentRendersTheRecordedBitsAtBothRates)
{
    expectRecordedRenders ({
        { 44100.0, 0, 0xc063eb1ddec607f1ull },
        { 44100.0, 1, 0xea58333dfac3452full },
        { 44100.0, 2, 0x144e924b61d57ba2ull },
        { 44100.0, 3, 0x6a1e9cbb542e0131ull },
        { 44100.0, 4, 0xba7f0bfb1982ec2bull },
        { 48000.0, 0, 0x8e9498292971dfabull },
        { 48000.0, 1, 0x32b0189dbf428922ull },
        { 48000.0, 2, 0x4fb07c687aa20c63ull },
        { 48000.0, 3, 0x5c33885cb8144a02ull },
        { 48000.0, 4, 0x09f7b4ab18731f3dull },
    }, [] (double rate, int type) { return hashOf (renderPhrase (rate, type, false)); });
}

TEST (GoldenRender, TheOutputCeilingTouchesNothingBeforeTheFirstSampleThatReachesIt)
{
    // The renders hold each block's left samples, then its right ones: everything before the
    // block where the sound first reaches the ceiling is earlier in time, and must be the same.
    const auto blockStartBefore = [] (std::size_t index)
    {
        std::size_t start = 0;

        for (std::size_t block = 0;; ++block)
        {
            const auto size = 2 * (std::size_t) blockSizes[block % blockSizes.size()];

            if (start + size > index)
                return start;

            start += size;
        }
    };

    for (int type = 0; type < 5; ++type)
    {
        SCOPED_TRACE (type);
        const auto open = renderPhrase (44100.0, type, false);
        const auto limited = renderPhrase (44100.0, type, true);
        ASSERT_EQ (limited.size(), open.size());

        const auto loud = std::find_if (open.begin(), open.end(), [] (float x) { return std::abs (x) >= OutputCeiling::ceiling; });
        const auto untouchedUpTo = loud == open.end() ? open.size() : blockStartBefore ((std::size_t) (loud - open.begin()));

        EXPECT_TRUE (std::equal (open.begin(), open.begin() + (std::ptrdiff_t) untouchedUpTo, limited.begin()));
        EXPECT_LE (hashOf (limited).peak, OutputCeiling::ceiling);

        std::printf ("type %d: peak %.1f dBFS without the ceiling, %zu of %zu samples untouched before it acts\n", type,
                     20.0 * std::log10 (hashOf (open).peak), untouchedUpTo, open.size());
    }
}
