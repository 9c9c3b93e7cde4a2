/*
 * Times laying out the embedded help manual in the HTML text view at the help panel's size, and a
 * plain framework TextEditor laying out the same visible text in one style. It prints both CPU
 * costs per render and their ratio. The plain case renders the manual once, outside its timing
 * loop, to take the shown text. Unlike the other programs, this one keeps its own reporter, which
 * records milliseconds from accumulated CPU time rather than a per-sample rate, and it sets no
 * denormal mode.
 */
#include <benchmark/benchmark.h>

#include "editor/SkinRules.h"
#include "editor/ZelHtmlTextEdit.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace
{
    /** The help panel's view as the skin builds it. */
    constexpr int viewWidth = 1014;
    constexpr int viewHeight = 320;

    juce::String manual()
    {
        const auto file = SkinRules::findEmbeddedFile ("help.htm");
        // The embedded data is read up to its first zero byte or its size, whichever comes first,
        // and decoded as UTF-8.
        return juce::String::fromUTF8 (file.data, (int) ::strnlen (file.data, (size_t) file.size));
    }

    void helpViewManual (benchmark::State& state)
    {
        const auto document = manual();

        for (auto _ : state)
        {
            // A new view each iteration, so each render includes construction and a full layout;
            // the text height is the value kept.
            ZelHtmlTextEdit view;
            view.setSize (viewWidth, viewHeight);
            view.setMobileStyle (true);
            view.setHtml (document);
            benchmark::DoNotOptimize (view.getTextHeight());
        }
    }

    /** The floor: the manual's shown text laid out once, in one style, by the framework. */
    void plainTextEditor (benchmark::State& state)
    {
        ZelHtmlTextEdit rendered;
        rendered.setSize (viewWidth, viewHeight);
        rendered.setHtml (manual());
        const auto shownText = rendered.getTextView().getText();

        for (auto _ : state)
        {
            juce::TextEditor editor;
            editor.setSize (viewWidth, viewHeight);
            editor.setMultiLine (true, true);
            editor.setReadOnly (true);
            editor.setLineSpacing (1.1f);
            // Word-wrapped, read-only and with 1.1 line spacing, the text is inserted in one call,
            // so the editor lays it out in a single style.
            editor.insertTextAtCaret (shownText);
            benchmark::DoNotOptimize (editor.getTextHeight());
        }
    }

    /** Keeps each benchmark's CPU time per render: wall-clock time on a shared machine says more
        about the neighbours than about the viewer. */
    class MillisecondsReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);

            for (const auto& run : runs)
                milliseconds[run.run_name.function_name] = run.cpu_accumulated_time * 1.0e3 / (double) run.iterations;
        }

        std::map<std::string, double> milliseconds;
    };
}

BENCHMARK (helpViewManual)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (plainTextEditor)->Unit (benchmark::kMillisecond)->MinTime (2.0);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);

    MillisecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    const auto& ms = reporter.milliseconds;

    // Prints only when both cases ran, since at() would throw on a missing name.
    if (ms.count ("helpViewManual") != 0 && ms.count ("plainTextEditor") != 0)
        std::printf ("\nhelp manual: %.1f ms CPU, the same text in one style: %.1f ms, ratio: %.1f\n",
                     ms.at ("helpViewManual"), ms.at ("plainTextEditor"), ms.at ("helpViewManual") / ms.at ("plainTextEditor"));

    return 0;
}
