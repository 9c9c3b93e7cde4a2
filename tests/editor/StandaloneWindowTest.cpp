/*
 * Opens the standalone window and lets the message loop build its processor and editor. It then
 * checks the window's title and icon, that the editor fills the content from the top, and that the
 * keyboard strip sits directly below the editor's base area. Finally it captures the strip's area
 * from the virtual display and checks that keys were really drawn there, not a blank or
 * single-colour area.
 */
#include <gtest/gtest.h>

#include "editor/CorvaneAudioProcessorEditor.h"
#include "editor/KeyboardStrip.h"
#include "standalone/CorvaneStandaloneWindow.h"
#include "support/VirtualDisplay.h"

#if JucePlugin_Build_Standalone
namespace
{
    /** The standalone wrapper marks the whole program as a standalone run when it creates its
        instance; the other tests of this program make plug-in instances. */
    struct StandaloneRun
    {
        // Resets the program-wide wrapper type when the test's scope ends, so tests run later in
        // the same program build plug-in instances rather than standalone ones.
        ~StandaloneRun()
        {
            juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
        }
    };

    bool isUniform (const juce::Image& image)
    {
        // Every pixel is compared against the top-left one; a single pixel that differs makes the
        // image non-uniform.
        const auto first = image.getPixelAt (0, 0);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) != first)
                    return false;

        return true;
    }

    int countLightPixels (const juce::Image& image)
    {
        int light = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getPerceivedBrightness() > 0.8f)
                    ++light;

        return light;
    }
}

TEST (StandaloneWindow, ShowsTheKeyboardStripBelowThePanelUnderCorvanesTitle)
{
    VirtualDisplay::prepare();
    const StandaloneRun standaloneRun;
    juce::PropertySet settings;

    CorvaneStandaloneWindow window (settings);
    window.setVisible (true);
    // Runs the message loop for one second so that work posted while the window opens has been
    // handled before any layout is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);

    auto* processor = window.getAudioProcessor();
    ASSERT_NE (processor, nullptr);
    auto* editor = dynamic_cast<CorvaneAudioProcessorEditor*> (processor->getActiveEditor());
    ASSERT_NE (editor, nullptr);
    auto* strip = editor->getKeyboardStrip();
    ASSERT_NE (strip, nullptr);

    EXPECT_EQ (window.getName(), juce::String ("Corvane"));
    EXPECT_TRUE (CorvaneStandaloneWindow::createIcon().isValid());

    // No audio input, so no banner about muting it: the editor fills the content from its top.
    EXPECT_EQ (processor->getTotalNumInputChannels(), 0);
    EXPECT_EQ (editor->getScreenPosition(), window.getContentComponent()->getScreenPosition());
    EXPECT_EQ (window.getContentComponent()->getHeight(), CorvaneAudioProcessorEditor::baseHeight + KeyboardStrip::stripHeight);

    const auto stripOnScreen = strip->getScreenBounds();
    // The strip must start exactly where the editor's base area ends and span its full base width;
    // for example, an editor at screen y = 100 puts the strip's top at 100 + baseHeight.
    EXPECT_EQ (stripOnScreen, juce::Rectangle<int> (editor->getScreenX(), editor->getScreenY() + CorvaneAudioProcessorEditor::baseHeight,
                                                    CorvaneAudioProcessorEditor::baseWidth, KeyboardStrip::stripHeight));
    EXPECT_TRUE (window.getScreenBounds().contains (stripOnScreen));

    // What the display shows there: keys, not an empty or uniform area.
    const auto shown = VirtualDisplay::capture (stripOnScreen);
    ASSERT_TRUE (shown.isValid());
    EXPECT_FALSE (isUniform (shown));

    // Moves the keys' screen bounds into the captured image's coordinates, whose origin is the
    // strip's top-left corner.
    const auto keysOnScreen = strip->getKeys().getScreenBounds().translated (-stripOnScreen.getX(), -stripOnScreen.getY());
    // More than a quarter of the keys' area must be light for the white keys to count as drawn.
    EXPECT_GT (countLightPixels (shown.getClippedImage (keysOnScreen)), keysOnScreen.getWidth() * keysOnScreen.getHeight() / 4)
        << "the white keys are drawn";
}
#endif
