#include <gtest/gtest.h>

#include "host/EditorControls.h"
#include "host/PluginBinaries.h"
#include "support/EditorWindow.h"
#include "support/VirtualDisplay.h"
#include "support/VirtualPointer.h"

#include <thread>

/* A player binds a control to a controller of their own from the editor, as a host shows it: a
   right-click on the control, "Learn MIDI controller" in its menu, then the controller moved.
   From then on the controller moves the control and the host's parameter, in this instance and
   in the next one, until "Forget" in the same menu. */

using PluginBinaries::Format;
using namespace EditorControls;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr int learnedController = 30;      // no hard-wired use
    // Where the gesture tests put their editors: they take the one pointer in turn with these.
    const juce::Point<int> windowPosition { 40, 620 };

    // The menu opens below the control it belongs to, one item under the other, at the control's
    // left edge; these points are well inside the first and the second item.
    const juce::Point<int> learnItemBelowControl { 30, 12 };
    const juce::Point<int> forgetItemBelowControl { 30, 34 };

    /** The built VST3 with its editor in a window on the display, as a host shows it. */
    class HostedInstance
    {
    public:
        HostedInstance()
            : instance (PluginBinaries::loadPrepared (Format::vst3, sampleRate, blockSize))
        {
            if (instance == nullptr)
                return;

            editor.reset (instance->createEditorIfNeeded());

            if (editor != nullptr)
                window = std::make_unique<EditorWindow> (*editor, windowPosition);

            letTheMessageThreadRun (1500);
        }

        ~HostedInstance()
        {
            window.reset();
            editor.reset();
        }

        bool isShowing() const     { return window != nullptr; }

        juce::AudioProcessorParameter* parameter (const juce::String& name) const
        {
            return parameterNamed (*instance, name);
        }

        /** One block with the controller change at its start, on a thread of the host's as audio
            threads are; the plug-in tells the host and its editor from its message thread after. */
        void moveController (int controller, int value)
        {
            std::thread audio ([this, controller, value]
            {
                juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), blockSize);
                juce::MidiBuffer midi;
                midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value), 0);
                buffer.clear();
                instance->processBlock (buffer, midi);
            });
            audio.join();
            letTheMessageThreadRun (400);
        }

        /** Right-click on a control, then a left click on an item of the menu that opens. */
        void chooseFromMenuOf (juce::Rectangle<int> control, juce::Point<int> itemBelowControl)
        {
            pointTo (control.getCentre());
            VirtualPointer::pressRightButton();
            letTheMessageThreadRun (100);
            VirtualPointer::releaseRightButton();
            letTheMessageThreadRun (500);

            pointTo (control.getBottomLeft() + itemBelowControl);
            letTheMessageThreadRun (300);
            VirtualPointer::pressLeftButton();
            letTheMessageThreadRun (100);
            VirtualPointer::releaseLeftButton();
            letTheMessageThreadRun (500);
        }

        juce::Image pictureOf (juce::Rectangle<int> control) const
        {
            return VirtualDisplay::capture (control + window->getScreenPosition());
        }

    private:
        void pointTo (juce::Point<int> inEditor)
        {
            VirtualPointer::moveTo (window->getScreenPosition() + inEditor);
            letTheMessageThreadRun (40);
        }

        std::unique_ptr<juce::AudioPluginInstance> instance;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::unique_ptr<EditorWindow> window;
    };

    bool samePicture (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    class HostMidiLearn : public testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! VirtualPointer::isAvailable())
                GTEST_SKIP() << "the display has no test extension to move its pointer";

            // The gesture tests use the same place on the display and the same pointer.
            pointerLock.enter();
        }

        void TearDown() override
        {
            pointerLock.exit();
        }

        juce::InterProcessLock pointerLock { "CorvaneHostGesturePointer" };
    };
}

TEST_F (HostMidiLearn, ALearnedControllerMovesTheControlAndTheHostsParameterUntilForgotten)
{
    const auto delayLevel = skinBoundsOf ("sld_DelayLevel");
    ASSERT_FALSE (delayLevel.isEmpty());

    {
        HostedInstance hosted;
        ASSERT_TRUE (hosted.isShowing());
        auto* parameter = hosted.parameter ("Delay Level");
        ASSERT_NE (parameter, nullptr);

        hosted.chooseFromMenuOf (delayLevel, learnItemBelowControl);
        hosted.moveController (learnedController, 0);
        EXPECT_FLOAT_EQ (parameter->getValue(), 0.0f);
        const auto atNone = hosted.pictureOf (delayLevel);

        hosted.moveController (learnedController, 127);
        EXPECT_FLOAT_EQ (parameter->getValue(), 1.0f) << "the host's parameter follows the learned controller";
        EXPECT_FALSE (samePicture (atNone, hosted.pictureOf (delayLevel))) << "the control shows the new value";
    }

    // A new instance, as after the host restarts: the binding is the player's, kept with the
    // other options.
    HostedInstance restarted;
    ASSERT_TRUE (restarted.isShowing());
    auto* parameter = restarted.parameter ("Delay Level");
    ASSERT_NE (parameter, nullptr);

    restarted.moveController (learnedController, 127);
    EXPECT_FLOAT_EQ (parameter->getValue(), 1.0f) << "the binding survives a restart";

    restarted.chooseFromMenuOf (delayLevel, forgetItemBelowControl);
    restarted.moveController (learnedController, 0);
    EXPECT_FLOAT_EQ (parameter->getValue(), 1.0f) << "a forgotten controller moves nothing";
}
