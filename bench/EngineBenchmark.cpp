#include "engine/TrumpetEngine.h"

#include <benchmark/benchmark.h>
#include <stk/Brass.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

/* Cost of one output sample of the trumpet engine, and of STK's Brass on the same pattern
   in the same run, so that the ratio does not depend on the machine. */

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr int patternSeconds = 8;
    constexpr int patternSamples = (int) sampleRate * patternSeconds;

    struct Event
    {
        enum Type { noteOn, noteOff, pitchWheel, vibrato };

        int sample;
        Type type;
        int note = 0;
        int velocity = 0;
        bool legato = false;    // note-on: another key is still held; note-off: one remains
        float value = 0.0f;
    };

    int at (double seconds)     { return (int) (seconds * sampleRate); }

    /** Two seconds of playing, repeated: detached notes with jumps, a legato run, an octave
        slur, a pitch-wheel dip and a swell of controller vibrato over a long note. */
    std::vector<Event> makePattern()
    {
        std::vector<Event> events;

        for (int bar = 0; bar < patternSeconds / 2; ++bar)
        {
            const double start = 2.0 * bar;
            auto add = [&] (double seconds, Event e) { e.sample = at (start + seconds); events.push_back (e); };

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

    const std::vector<Event>& pattern()
    {
        static const auto events = makePattern();
        return events;
    }

    /** Plays the pattern once through a voice, calling apply for each event and render for
        each sample; returns a checksum so the work cannot be optimised away. */
    template <typename Apply, typename Render>
    float playPattern (Apply&& apply, Render&& render)
    {
        float checksum = 0.0f;
        auto next = pattern().begin();

        for (int n = 0; n < patternSamples; ++n)
        {
            for (; next != pattern().end() && next->sample == n; ++next)
                apply (*next);

            checksum += render();
        }

        return checksum;
    }

    void trumpetEngine (benchmark::State& state)
    {
        TrumpetEngine engine ((float) sampleRate, 440.0f);
        engine.setBendDownRange (2);

        auto apply = [&] (const Event& e)
        {
            switch (e.type)
            {
                case Event::noteOn:     engine.noteOn (e.note, e.velocity); break;
                case Event::noteOff:    engine.noteOff (e.note); break;
                case Event::pitchWheel: engine.setPitchBend (e.value); break;
                case Event::vibrato:    engine.setVibratoDepth (e.value); break;
            }
        };

        for (auto _ : state)
            benchmark::DoNotOptimize (playPattern (apply, [&] { return engine.renderSample(); }));

        state.SetItemsProcessed (state.iterations() * patternSamples);
    }

    void stkBrass (benchmark::State& state)
    {
        stk::Stk::setSampleRate (sampleRate);
        stk::Brass brass (20.0);
        double frequency = 440.0;

        auto hz = [] (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); };

        auto apply = [&] (const Event& e)
        {
            switch (e.type)
            {
                case Event::noteOn:
                    frequency = hz (e.note);

                    if (e.legato)
                        brass.setFrequency (frequency);
                    else
                        brass.noteOn (frequency, e.velocity / 127.0);
                    break;

                case Event::noteOff:
                    if (! e.legato)
                        brass.noteOff (0.5);
                    break;

                case Event::pitchWheel:
                    brass.setFrequency (frequency * std::pow (2.0, e.value * 2.0 * 2.0 / 12.0));
                    break;

                case Event::vibrato:
                    brass.controlChange (1, e.value * 128.0);
                    break;
            }
        };

        for (auto _ : state)
            benchmark::DoNotOptimize (playPattern (apply, [&] { return (float) brass.tick(); }));

        state.SetItemsProcessed (state.iterations() * patternSamples);
    }

    /** Prints as usual and keeps the CPU time per sample of each benchmark for the ratio. */
    class RatioReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);

            for (const auto& run : runs)
                if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                    nanosecondsPerSample[run.run_name.function_name]
                        = run.cpu_accumulated_time * 1.0e9 / ((double) run.iterations * patternSamples);
        }

        std::map<std::string, double> nanosecondsPerSample;
    };
}

BENCHMARK (trumpetEngine)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (stkBrass)->Unit (benchmark::kMillisecond)->MinTime (2.0);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    const auto& ns = reporter.nanosecondsPerSample;

    if (ns.count ("trumpetEngine") != 0 && ns.count ("stkBrass") != 0)
        std::printf ("\nrenderSample: %.2f ns/sample, stk::Brass: %.2f ns/sample, ratio engine / STK: %.2f (target <= 3.0)\n",
                     ns.at ("trumpetEngine"), ns.at ("stkBrass"), ns.at ("trumpetEngine") / ns.at ("stkBrass"));

    return 0;
}
