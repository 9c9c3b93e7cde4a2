#include <gtest/gtest.h>

#include "engine/TrumpetEngine.h"
#include "support/GoldenRender.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

/* The voice alone must render exactly the same bits after any change meant only to make it
   faster; the processor's golden render covers the whole chain, this one needs no framework.
   When a change is meant to alter the sound, record the new hashes the failing cases print.
   Recorded again when the voice came to rest after its last note: from there on its residue, a
   constant of at most 6.5e-9, became exact zeros; every sample before is unchanged. Recorded
   again at 48 kHz when the filters, smoothers and resonator lengths tuned at 44.1 kHz came to
   keep their times at other rates, and again when they came to keep their responses and the
   resonator its length between samples; 44.1 kHz kept its bits. Recorded again when a timbre
   switch under a held note came to crossfade the two timbres over 30 ms instead of jumping. */

namespace
{
    struct TimedCall
    {
        double seconds;
        std::function<void (TrumpetEngine&)> call;
    };

    /** Detached and legato notes, an octave slur with the alternate key, the wheel, pressure,
        vibrato, expression, the bending pedal and both timbres. */
    std::vector<TimedCall> phrase()
    {
        std::vector<TimedCall> calls {
            { 0.00, [] (auto& e) { e.setPedalBendEnabled (true); e.setAlternateKeyEnabled (true); } },
            { 0.00, [] (auto& e) { e.noteOn (60, 100); } },
            { 0.25, [] (auto& e) { e.noteOff (60); } },
            { 0.30, [] (auto& e) { e.noteOn (67, 80); } },
            { 0.50, [] (auto& e) { e.noteOn (69, 70); } },
            { 0.55, [] (auto& e) { e.noteOff (67); } },
            { 0.70, [] (auto& e) { e.noteOn (81, 110); } },
            { 0.75, [] (auto& e) { e.noteOff (69); } },
            { 1.10, [] (auto& e) { e.setAftertouch (0.8f); e.setExpression (0.7f); } },
            { 1.20, [] (auto& e) { e.setVibratoDepth (0.6f); } },
            { 1.30, [] (auto& e) { e.setPedal (true); } },
            { 1.55, [] (auto& e) { e.setPedal (false); e.setShrillTimbre (true); } },
            { 1.80, [] (auto& e) { e.noteOff (81); } },
            { 1.85, [] (auto& e) { e.noteOn (55, 120); } },
            { 2.20, [] (auto& e) { e.noteOff (55); } },
        };

        for (int step = 0; step <= 20; ++step)
        {
            const auto bend = 0.4f * std::sin ((float) step * 0.3f);
            calls.push_back ({ 0.85 + step * 0.01, [bend] (auto& e) { e.setPitchBend (bend); } });
        }

        std::stable_sort (calls.begin(), calls.end(), [] (const auto& a, const auto& b) { return a.seconds < b.seconds; });
        return calls;
    }

    constexpr double phraseSeconds = 2.6;

    GoldenRender renderPhrase (float sampleRate, int instrumentType)
    {
        TrumpetEngine engine (sampleRate, 440.0f);
        engine.setInstrumentType (instrumentType);

        const auto calls = phrase();
        auto next = calls.begin();
        BitHash hash;
        float peak = 0.0f;

        for (int n = 0; n < (int) (phraseSeconds * sampleRate); ++n)
        {
            for (; next != calls.end() && (int) (next->seconds * sampleRate) <= n; ++next)
                next->call (engine);

            const auto sample = engine.renderSample();
            hash.add (sample);
            peak = std::max (peak, std::abs (sample));
        }

        return { hash.get(), peak };
    }
}

TEST (GoldenRender, EveryInstrumentRendersTheRecordedBitsAtBothRates)
{
    expectRecordedRenders ({
        { 44100.0, 0, 0x5a1560790d7a1fd7ull },
        { 44100.0, 1, 0xd39c680b5ead633cull },
        { 44100.0, 2, 0xaf3979fb4baa0392ull },
        { 44100.0, 3, 0x5e3e0aea08722952ull },
        { 44100.0, 4, 0x16326b41089c8ed7ull },
        { 48000.0, 0, 0xa31153c22acb48aaull },
        { 48000.0, 1, 0x4e566b9bdbe06748ull },
        { 48000.0, 2, 0xb1e22803eecf0d74ull },
        { 48000.0, 3, 0x614c80ddbe653b86ull },
        { 48000.0, 4, 0x59dfd3f998aa4640ull },
    }, [] (double rate, int type) { return renderPhrase ((float) rate, type); });
}
