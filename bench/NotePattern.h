#pragma once

#include <cmath>
#include <vector>

/** The playing that the voice benchmarks share: eight seconds of detached notes with jumps, a
    legato run, an octave slur, a pitch-wheel dip and controller vibrato over a long note. */
namespace NotePattern
{
    constexpr int patternSeconds = 8;

    inline int samplesAt (double seconds, double sampleRate)  { return (int) (seconds * sampleRate); }
    inline int patternSamples (double sampleRate)              { return samplesAt (patternSeconds, sampleRate); }

    struct Event
    {
        enum Type { noteOn, noteOff, pitchWheel, vibrato };

        double seconds;
        Type type;
        int note = 0;
        int velocity = 0;
        bool legato = false;    // note-on: another key is still held; note-off: one remains
        float value = 0.0f;
    };

    /** Two seconds of playing, repeated. */
    inline std::vector<Event> makePattern()
    {
        std::vector<Event> events;

        for (int bar = 0; bar < patternSeconds / 2; ++bar)
        {
            const double start = 2.0 * bar;
            auto add = [&] (double seconds, Event e) { e.seconds = start + seconds; events.push_back (e); };

            add (0.00, { 0, Event::noteOn, 60, 100 });
            add (0.20, { 0, Event::noteOff, 60 });
            add (0.25, { 0, Event::noteOn, 67, 80 });
            add (0.45, { 0, Event::noteOff, 67 });

            add (0.50, { 0, Event::noteOn, 64, 90 });
            add (0.62, { 0, Event::noteOn, 65, 70, true });
            add (0.63, { 0, Event::noteOff, 64, 0, true });
            add (0.75, { 0, Event::noteOn, 69, 110, true });
            add (0.76, { 0, Event::noteOff, 65, 0, true });
            add (0.90, { 0, Event::noteOn, 81, 100, true });
            add (0.91, { 0, Event::noteOff, 69, 0, true });

            for (int step = 0; step <= 20; ++step)
                add (1.00 + step * 0.01, { 0, Event::pitchWheel, 0, 0, false, -0.25f * std::sin ((float) step * 0.157f) });

            add (1.30, { 0, Event::vibrato, 0, 0, false, 0.6f });
            add (1.90, { 0, Event::vibrato, 0, 0, false, 0.0f });
            add (1.95, { 0, Event::noteOff, 81 });
        }

        return events;
    }

    inline const std::vector<Event>& pattern()
    {
        static const auto events = makePattern();
        return events;
    }

    /** Plays the pattern once through a voice, calling apply for each event and render for
        each sample; returns a checksum so the work cannot be optimised away. */
    template <typename Apply, typename Render>
    float playPattern (double sampleRate, Apply&& apply, Render&& render)
    {
        float checksum = 0.0f;
        auto next = pattern().begin();
        const auto length = patternSamples (sampleRate);

        for (int n = 0; n < length; ++n)
        {
            for (; next != pattern().end() && samplesAt (next->seconds, sampleRate) <= n; ++next)
                apply (*next);

            checksum += render();
        }

        return checksum;
    }

}
