/*
 * Measures, outside the benchmark library, the CPU time to open the editor and to show its help
 * panel, then the time and resident memory of fifty prepared processors. The editor is opened once
 * untimed, then ten times more. Each opening times construction, adding to the desktop and a full
 * paint, then separately the help panel's first show and repaint, with the message loop run
 * between steps. Medians of the ten are printed. For the instances, resident pages are read from
 * /proc before and after, and both figures are divided by the count.
 */
#include "editor/CorvaneAudioProcessorEditor.h"
#include "editor/PluginUI.h"
#include "processor/CorvaneAudioProcessor.h"
#include "tests/support/VirtualDisplay.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <vector>

/* What a user waits for and what a session pays per instance. The editor: CPU time to construct
   it and show it in a window (on the virtual display, with its first paint), and separately to
   show the help panel the first time. Instances: the time and the resident memory 50 instances
   add in one process, per instance. Run under a display: xvfb-run bench/editor_and_instances_benchmark */

namespace
{
    constexpr int openings = 10;
    constexpr int instances = 50;

    double cpuMilliseconds()
    {
        // Process CPU time summed over all threads, so framework work on other threads counts too;
        // seconds and nanoseconds are combined into milliseconds.
        timespec now {};
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
        return (double) now.tv_sec * 1.0e3 + (double) now.tv_nsec * 1.0e-6;
    }

    double residentMegabytes()
    {
        long pages = 0, resident = 0;
        // The second field of statm is resident pages; times the page size gives bytes, then MB.
        // If the file cannot be read, both values stay 0.
        std::ifstream ("/proc/self/statm") >> pages >> resident;
        return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
    }

    void settle()
    {
        // Pending messages such as repaints and async updates run for 50 ms here, so their work
        // stays out of the next timed step.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    struct EditorCosts
    {
        double open = 0.0, firstHelp = 0.0;
    };

    EditorCosts openEditorOnce (CorvaneAudioProcessor& processor)
    {
        EditorCosts costs;
        auto start = cpuMilliseconds();

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        // A full paint into an off-screen image is counted as the first paint, so its cost falls
        // inside the timed span.
        juce::Image firstPaint (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (firstPaint);
        editor->paintEntireComponent (g, false);
        costs.open = cpuMilliseconds() - start;

        settle();
        // The cast throws std::bad_cast if createEditor returns another editor type.
        auto& ui = dynamic_cast<CorvaneAudioProcessorEditor&> (*editor).getPluginUI();
        start = cpuMilliseconds();
        ui.showPanel ("HELP");
        // The repaint after the panel switch reuses the same image and Graphics.
        editor->paintEntireComponent (g, false);
        costs.firstHelp = cpuMilliseconds() - start;

        settle();
        return costs;
    }
}

int main()
{
    const juce::ScopedJuceInitialiser_GUI framework;
    VirtualDisplay::prepare();

    {
        CorvaneAudioProcessor processor;
        openEditorOnce (processor);   // first touches of fonts and images, not counted

        std::vector<EditorCosts> runs;
        for (int i = 0; i < openings; ++i)
            runs.push_back (openEditorOnce (processor));

        const auto median = [&runs] (double EditorCosts::* field)
        {
            std::vector<double> values;
            for (const auto& run : runs)
                values.push_back (run.*field);
            std::sort (values.begin(), values.end());
            // For ten runs the median is values[5], the upper of the two middle values.
            return values[values.size() / 2];
        };

        std::printf ("Editor, CPU time, median of %d openings:\n", openings);
        std::printf ("  construct and show, first paint     %7.1f ms (target <= 30)\n", median (&EditorCosts::open));
        std::printf ("  show the help panel the first time  %7.1f ms\n\n", median (&EditorCosts::firstHelp));
    }

    {
        const auto before = residentMegabytes();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        std::vector<std::unique_ptr<CorvaneAudioProcessor>> made;

        for (int i = 0; i < instances; ++i)
        {
            made.push_back (std::make_unique<CorvaneAudioProcessor>());
            made.back()->prepareToPlay (48000.0, 512);
        }

        // Wall-clock time here, not CPU time, and it includes each prepareToPlay at 48 kHz with
        // 512-sample blocks.
        const auto milliseconds = juce::Time::getMillisecondCounterHiRes() - start;
        const auto megabytes = residentMegabytes() - before;
        std::printf ("%d instances in one process, prepared at 48 kHz:\n", instances);
        std::printf ("  time to create      %7.2f ms per instance\n", milliseconds / instances);
        std::printf ("  resident memory     %7.2f MB per instance\n", megabytes / instances);
    }

    return 0;
}
