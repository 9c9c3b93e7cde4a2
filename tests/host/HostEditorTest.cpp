#include <gtest/gtest.h>

#include "support/HostAudioThread.h"
#include "host/PluginBinaries.h"
#include "support/EditorWindow.h"
#include "support/VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

using PluginBinaries::Format;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr int editorWidth = 1024, editorHeight = 384;
    const juce::Point<int> windowPosition { 40, 30 };

    void letTheMessageThreadRun (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Mean difference per colour channel, 0...255, between two pictures of the same size. */
    double meanDifference (const juce::Image& a, const juce::Image& b)
    {
        double total = 0.0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                total += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                       + std::abs (p.getBlue() - q.getBlue());
            }

        return total / (3.0 * a.getWidth() * a.getHeight());
    }

    /** Kept beside the build for a person to look at. */
    void keepScreenshot (const juce::Image& image, Format format)
    {
        const juce::File folder (juce::SystemStats::getEnvironmentVariable ("CORVANE_TEST_BINARY_DIR", {}));

        if (folder.getFullPathName().isEmpty())
            return;

        const auto file = folder.getChildFile ("screenshots").getChildFile (juce::String ("host-editor-") + PluginBinaries::describe (format) + ".png");
        file.getParentDirectory().createDirectory();
        file.deleteFile();

        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (image, stream);
    }
}

class HostEditor : public testing::TestWithParam<Format> {};

// The plug-in's own copy of the framework draws into the window the host gives it; what the
// display then shows must be the instrument's surface, not an empty or black window.
TEST_P (HostEditor, EditorDrawsTheSurfaceIntoTheHostsWindow)
{
    auto instance = PluginBinaries::loadPrepared (GetParam(), sampleRate, blockSize);
    ASSERT_NE (instance, nullptr);
    HostAudioThread audio (*instance);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    juce::Image screenshot;
    {
        EditorWindow window (*editor, windowPosition);
        letTheMessageThreadRun (1500);

        EXPECT_EQ (window.getWidth(), editorWidth);
        EXPECT_EQ (window.getHeight(), editorHeight);
        screenshot = VirtualDisplay::capture (window.getScreenBounds());
    }

    editor.reset();
    audio.stop();
    EXPECT_TRUE (audio.wasOutputSane());

    ASSERT_TRUE (screenshot.isValid());
    keepScreenshot (screenshot, GetParam());

    // Controls, captions and the program window cover part of the surface; the emblem and
    // wordmark at the top left are the background picture alone and must be shown as it is.
    // Elsewhere most of the surface is that picture too: the window's black, left showing
    // where the plug-in drew nothing, is much further from it.
    const auto background = juce::ImageFileFormat::loadFrom (juce::File (CORVANE_RESOURCE_FOLDER).getChildFile ("background.png"));
    ASSERT_EQ (background.getBounds(), screenshot.getBounds());

    const juce::Rectangle<int> emblemAndWordmark { 20, 50, 320, 60 };
    EXPECT_LT (meanDifference (screenshot.getClippedImage (emblemAndWordmark), background.getClippedImage (emblemAndWordmark)), 1.0);

    const juce::Image emptyWindow (juce::Image::RGB, editorWidth, editorHeight, true);
    EXPECT_LT (meanDifference (screenshot, background), 0.5 * meanDifference (emptyWindow, background));
}

TEST_P (HostEditor, EditorOpensAndClosesRepeatedlyWhileTheAudioThreadPlays)
{
    auto instance = PluginBinaries::loadPrepared (GetParam(), sampleRate, blockSize);
    ASSERT_NE (instance, nullptr);
    HostAudioThread audio (*instance);

    for (int round = 0; round < 12; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << "round " << round;

        {
            EditorWindow window (*editor, windowPosition);
            letTheMessageThreadRun (round % 3 == 0 ? 200 : 20);
        }

        editor.reset();
        letTheMessageThreadRun (5);
    }

    const auto blocksBefore = audio.getBlocksRendered();
    letTheMessageThreadRun (50);
    EXPECT_GT (audio.getBlocksRendered(), blocksBefore);

    audio.stop();
    EXPECT_TRUE (audio.wasOutputSane());
    EXPECT_EQ (instance->getActiveEditor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostEditor, testing::Values (Format::vst3, Format::vst2),
                          [] (const auto& parameter) { return std::string (PluginBinaries::describe (parameter.param)); });
