#include <gtest/gtest.h>

#include "host/EditorControls.h"
#include "host/PluginBinaries.h"
#include "support/EditorWindow.h"
#include "support/HostAudioThread.h"
#include "support/VirtualPointer.h"

#include <algorithm>

/* Hosts record touch automation between a parameter's gesture begin and end. A person's drag on
   the plug-in's own editor, in a real window, must reach the host as begin, the moves, end; a
   click on a switch as one begin, its change and one end. */

using PluginBinaries::Format;
using namespace EditorControls;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    // Below where the other window tests put their editors: tests run side by side on one virtual
    // display, and the pointer acts on whichever window is on top.
    const juce::Point<int> windowPosition { 40, 620 };

    enum class Report { begin, value, end };

    std::string describe (const std::vector<Report>& reports)
    {
        std::string text;
        for (auto report : reports)
            text += report == Report::begin ? "begin " : report == Report::value ? "value " : "end ";
        return text;
    }

    /** One control of the editor as the host knows it: where the skin puts it, and what the
        host hears of its parameter from now on, in order. The plug-in may tell from any thread. */
    class WatchedControl : private juce::AudioProcessorParameter::Listener
    {
    public:
        WatchedControl (juce::AudioProcessor& instance, const juce::String& parameterName, const juce::String& controlId)
            : parameter (parameterNamed (instance, parameterName)), bounds (skinBoundsOf (controlId))
        {
            if (parameter == nullptr)
                return;

            valueBefore = parameter->getValue();
            parameter->addListener (this);
        }

        ~WatchedControl() override
        {
            if (parameter != nullptr)
                parameter->removeListener (this);
        }

        bool isFound() const                        { return parameter != nullptr && ! bounds.isEmpty(); }
        juce::Rectangle<int> getBounds() const      { return bounds; }
        float getValueChange() const                { return parameter->getValue() - valueBefore; }

        std::vector<Report> getReports() const
        {
            const juce::ScopedLock sl (lock);
            return reports;
        }

    private:
        void parameterValueChanged (int, float) override              { add (Report::value); }
        void parameterGestureChanged (int, bool isStarting) override   { add (isStarting ? Report::begin : Report::end); }

        void add (Report report)
        {
            const juce::ScopedLock sl (lock);
            reports.push_back (report);
        }

        juce::AudioProcessorParameter* const parameter;
        const juce::Rectangle<int> bounds;
        float valueBefore = 0.0f;
        juce::CriticalSection lock;
        std::vector<Report> reports;
    };

    class HostGesture : public testing::TestWithParam<Format>
    {
    protected:
        void SetUp() override
        {
            if (! VirtualPointer::isAvailable())
                GTEST_SKIP() << "the display has no test extension to move its pointer";

            // These tests run side by side in separate processes on one display, and each puts
            // its window in the same place: one pointer, one test at a time.
            pointerLock.enter();

            instance = PluginBinaries::loadPrepared (GetParam(), sampleRate, blockSize);
            ASSERT_NE (instance, nullptr);
            audio = std::make_unique<HostAudioThread> (*instance);

            editor.reset (instance->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            window = std::make_unique<EditorWindow> (*editor, windowPosition);
            letTheMessageThreadRun (1500);
        }

        void TearDown() override
        {
            window.reset();
            editor.reset();
            pointerLock.exit();

            if (audio != nullptr)
            {
                audio->stop();
                EXPECT_TRUE (audio->wasOutputSane());
            }
        }

        juce::Point<int> onScreen (juce::Point<int> inEditor) const
        {
            return window->getScreenPosition() + inEditor;
        }

        void pointTo (juce::Point<int> inEditor)
        {
            VirtualPointer::moveTo (onScreen (inEditor));
            letTheMessageThreadRun (40);
        }

        std::unique_ptr<juce::AudioPluginInstance> instance;
        std::unique_ptr<HostAudioThread> audio;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::unique_ptr<EditorWindow> window;
        juce::InterProcessLock pointerLock { "CorvaneHostGesturePointer" };
    };
}

TEST_P (HostGesture, ASliderDragIsOneGestureAroundItsMoves)
{
    const WatchedControl volume (*instance, "Volume", "sld_Volume");
    ASSERT_TRUE (volume.isFound());
    const auto slider = volume.getBounds();

    // Pressed on the middle of the slider and dragged left over a third of its width, a step
    // at a time, as a hand moves.
    const auto start = slider.getCentre();
    pointTo (start);
    VirtualPointer::pressLeftButton();
    letTheMessageThreadRun (100);

    for (int step = 1; step <= 10; ++step)
        pointTo (start.translated (-step * slider.getWidth() / 30, 0));

    VirtualPointer::releaseLeftButton();
    letTheMessageThreadRun (200);

    const auto heard = volume.getReports();
    ASSERT_GE (heard.size(), 3u) << describe (heard);
    EXPECT_EQ (heard.front(), Report::begin) << describe (heard);
    EXPECT_EQ (heard.back(), Report::end) << describe (heard);
    EXPECT_EQ (std::count (heard.begin(), heard.end(), Report::begin), 1) << describe (heard);
    EXPECT_EQ (std::count (heard.begin(), heard.end(), Report::end), 1) << describe (heard);
    EXPECT_LT (volume.getValueChange(), -0.05f);
}

TEST_P (HostGesture, AClickOnASwitchIsOneGestureAroundItsChange)
{
    const WatchedControl vibrato (*instance, "Auto Vibrato", "btn_Vibrato");
    ASSERT_TRUE (vibrato.isFound());

    pointTo (vibrato.getBounds().getCentre());
    VirtualPointer::pressLeftButton();
    letTheMessageThreadRun (100);
    VirtualPointer::releaseLeftButton();
    letTheMessageThreadRun (200);

    const auto heard = vibrato.getReports();
    EXPECT_EQ (heard, (std::vector<Report> { Report::begin, Report::value, Report::end })) << describe (heard);
    EXPECT_NE (vibrato.getValueChange(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostGesture, testing::Values (Format::vst3, Format::vst2),
                          [] (const auto& parameter) { return std::string (PluginBinaries::describe (parameter.param)); });
