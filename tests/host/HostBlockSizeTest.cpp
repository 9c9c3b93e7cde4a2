#include <gtest/gtest.h>

#include "host/PluginBinaries.h"
#include "support/BlockRender.h"

#include <algorithm>

/* Every MIDI event acts at its own sample in the built plug-ins, whatever blocks the host cuts
   the stream into: a host's bounce at another buffer size must sound the same. */

using PluginBinaries::Format;
using namespace BlockRender;

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr int largeBlock = 8192;

    class HostBlockSize : public testing::TestWithParam<Format>
    {
    protected:
        /** A fresh instance of the built binary for each render, as after a host loads a project. */
        Render renderThroughBinary (const std::vector<TimedEvent>& events, int totalSamples, const std::vector<int>& blockSizes)
        {
            auto instance = PluginBinaries::load (GetParam(), sampleRate, *std::max_element (blockSizes.begin(), blockSizes.end()));

            if (instance == nullptr)
            {
                ADD_FAILURE() << "the built binary did not load";
                return {};
            }

            return render (*instance, events, totalSamples, blockSizes, sampleRate);
        }
    };

    /** What the host can place at its sample. The framework's VST3 hosting hands controllers,
        the pitch wheel and channel pressure to a plug-in that maps them to parameters (as the
        framework's plug-in side does) as plain parameter changes, which reach the plug-in at
        the start of the block whatever sample they had: through it only the notes keep their
        place. A host that passes the sample offset with the change keeps theirs too. */
    std::vector<TimedEvent> placedExactlyBy (Format format, std::vector<TimedEvent> events)
    {
        if (format == Format::vst3)
            events.erase (std::remove_if (events.begin(), events.end(), [] (const auto& event) { return ! event.message.isNoteOnOrOff(); }),
                          events.end());
        return events;
    }

    /** For the message of a failure: how far apart two renders are at worst. */
    double largestDifferenceInDecibels (const Render& a, const Render& b)
    {
        float largest = 0.0f;
        for (int i = 0; i < juce::jmin (a.size(), b.size()); ++i)
            largest = juce::jmax (largest, std::abs (a.left[(size_t) i] - b.left[(size_t) i]),
                                  std::abs (a.right[(size_t) i] - b.right[(size_t) i]));
        return juce::Decibels::gainToDecibels (largest, -400.0f);
    }
}

TEST_P (HostBlockSize, TheSameMidiGivesTheSameOutputAtAnyBlockSize)
{
    const auto length = (int) (1.6 * sampleRate);
    const auto phrase = placedExactlyBy (GetParam(), phraseAcrossBlockBoundaries());
    const auto reference = renderThroughBinary (phrase, length, { 32 });
    ASSERT_EQ (reference.size(), length);
    ASSERT_GT (peak (reference, 0, length), 0.05f);

    const std::vector<std::vector<int>> blockSizes = {
        { 64 }, { 480 }, { 512 }, { 4096 }, { largeBlock }, { 1, 17, 333, largeBlock, 64, 2, 1000 },
    };

    for (const auto& sizes : blockSizes)
    {
        const auto other = renderThroughBinary (phrase, length, sizes);

        EXPECT_EQ (firstDifference (other, reference), -1)
            << "blocks of " << sizes.front() << (sizes.size() > 1 ? " and more" : "")
            << ": largest difference " << largestDifferenceInDecibels (other, reference) << " dBFS";
    }
}

TEST_P (HostBlockSize, ANoteStartsAtItsSampleInsideALargeBlock)
{
    const auto length = 3 * largeBlock;
    const auto silence = renderThroughBinary ({}, length, { largeBlock });

    for (const auto position : { 0, 1, 511, 4095, 6000, largeBlock - 1 })
    {
        const auto start = onset (renderThroughBinary (noteAt (position, 2000), length, { largeBlock }), silence);

        EXPECT_GE (start, position) << position;
        EXPECT_LE (start, position + 1) << position;
    }
}

TEST_P (HostBlockSize, ANoteBeginningAndEndingInsideOneBlockSounds)
{
    const auto out = renderThroughBinary (noteAt (6000, 2000), 2 * largeBlock, { largeBlock });

    EXPECT_GT (peak (out, 6000, 8000), 0.05f);
    EXPECT_LT (peak (out, 0, 6000), 1.0e-4f);
}

TEST_P (HostBlockSize, ASilentInstanceRestsAndWakesOnTheSameSamplesAtAnyBlockSize)
{
    // A note, then a silence long enough for the default program's echoes and room to die and the
    // instance to stop computing (its output then is exact zeros), then a note inside a block.
    const auto wakeAt = (int) (40.0 * sampleRate) + 3001;
    const auto length = wakeAt + (int) (0.5 * sampleRate);
    auto events = noteAt (1000, 10000);
    const auto wakingNote = noteAt (wakeAt, 8000);
    events.insert (events.end(), wakingNote.begin(), wakingNote.end());

    const auto reference = renderThroughBinary (events, length, { 512 });
    ASSERT_EQ (reference.size(), length);
    EXPECT_EQ (peak (reference, wakeAt - (int) (5.0 * sampleRate), wakeAt), 0.0f) << "the instance came to rest";
    EXPECT_GT (peak (reference, wakeAt, length), 0.05f);

    for (const auto& sizes : std::vector<std::vector<int>> { { largeBlock }, { 1000, 17, 333, largeBlock, 64, 2 } })
    {
        const auto other = renderThroughBinary (events, length, sizes);

        EXPECT_EQ (firstDifference (other, reference), -1)
            << "blocks of " << sizes.front() << (sizes.size() > 1 ? " and more" : "")
            << ": largest difference " << largestDifferenceInDecibels (other, reference) << " dBFS";
    }
}

TEST_P (HostBlockSize, AnMpePhraseWithATuningMessageSoundsTheSameAtAnyBlockSize)
{
    // The framework's VST3 hosting turns controllers, wheels and pressure into parameter changes
    // at the start of the block, so only a binary that keeps their samples can show this.
    if (GetParam() == Format::vst3)
        GTEST_SKIP() << "controllers reach a VST3 at the start of its block";

    using juce::MidiMessage;
    const juce::uint8 retuneKey60[] { 0x7F, 0x7F, 0x08, 0x02, 0, 1, 60, 60, 0x26, 0x00 };   // +30 cents

    // The controller's configuration message turns the instance's per-note mode on; two fingers
    // on their own channels overlap with their own bend, pressure and slide, and a tuning message
    // retunes the sounding key, each inside a block.
    const std::vector<TimedEvent> phrase {
        { 100,   MidiMessage::controllerEvent (1, 101, 0) },
        { 101,   MidiMessage::controllerEvent (1, 100, 6) },
        { 102,   MidiMessage::controllerEvent (1, 6, 15) },
        { 900,   MidiMessage::channelPressureChange (2, 90) },
        { 950,   MidiMessage::pitchWheel (2, 8500) },
        { 1001,  MidiMessage::noteOn (2, 60, (juce::uint8) 90) },
        { 7777,  MidiMessage::channelPressureChange (2, 110) },
        { 9000,  MidiMessage::controllerEvent (2, 74, 100) },
        { 11111, MidiMessage::pitchWheel (3, 7000) },
        { 14000, MidiMessage::channelPressureChange (3, 100) },
        { 15003, MidiMessage::noteOn (3, 64, (juce::uint8) 100) },
        { 19000, MidiMessage::createSysExMessage (retuneKey60, (int) sizeof (retuneKey60)) },
        { 21001, MidiMessage::noteOff (3, 64) },
        { 25555, MidiMessage::pitchWheel (1, 9000) },
        { 30001, MidiMessage::noteOff (2, 60) },
        { 33000, MidiMessage::channelPressureChange (2, 80) },
        { 33333, MidiMessage::noteOn (2, 62, (juce::uint8) 70) },
        { 40009, MidiMessage::noteOff (2, 62) },
    };

    const auto length = (int) (1.2 * sampleRate);
    const auto reference = renderThroughBinary (phrase, length, { 32 });
    ASSERT_EQ (reference.size(), length);
    ASSERT_GT (peak (reference, 1001, 30001), 0.05f);
    ASSERT_GT (peak (reference, 33333, 40009), 0.05f);

    // Without the configuration message the phrase plays otherwise: the per-note mode is in play.
    const std::vector<TimedEvent> withoutConfiguration (phrase.begin() + 3, phrase.end());
    EXPECT_NE (firstDifference (renderThroughBinary (withoutConfiguration, length, { 32 }), reference), -1);

    for (const auto& sizes : std::vector<std::vector<int>> { { 1 }, { 512 }, { largeBlock }, { 1, 17, 333, largeBlock, 64, 2, 1000 } })
    {
        const auto other = renderThroughBinary (phrase, length, sizes);

        EXPECT_EQ (firstDifference (other, reference), -1)
            << "blocks of " << sizes.front() << (sizes.size() > 1 ? " and more" : "")
            << ": largest difference " << largestDifferenceInDecibels (other, reference) << " dBFS";
    }
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostBlockSize, testing::Values (Format::vst3, Format::vst2),
                          [] (const auto& parameter) { return std::string (PluginBinaries::describe (parameter.param)); });
