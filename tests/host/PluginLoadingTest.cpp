/*
 * Loads the built binary in each format through the host's plug-in format classes and checks what
 * a host sees: the description read from the file, the instance's MIDI and bus layout with its
 * parameter table by position, and a run of audio blocks after a held note. Each test runs once
 * per format through the parameterised fixture.
 */
#include <gtest/gtest.h>

#include "host/PluginBinaries.h"

using PluginBinaries::Format;

class PluginLoading : public testing::TestWithParam<Format> {};

TEST_P (PluginLoading, BinaryDescribesTheInstrument)
{
    auto format = PluginBinaries::createFormat (GetParam());
    auto description = PluginBinaries::describePlugin (*format, PluginBinaries::pathOf (GetParam()));
    ASSERT_NE (description, nullptr) << PluginBinaries::pathOf (GetParam());

    EXPECT_EQ (description->name, juce::String ("Corvane"));
    EXPECT_EQ (description->manufacturerName, juce::String ("Brindlework"));
    // A prefix match, so a build whose version carries anything after 1.0.0 still passes.
    EXPECT_TRUE (description->version.startsWith ("1.0.0")) << description->version;
    EXPECT_TRUE (description->isInstrument);
    EXPECT_EQ (description->numOutputChannels, 2);
}

TEST_P (PluginLoading, InstanceHasMidiInputStereoOutputAndTheParameterTable)
{
    auto instance = PluginBinaries::load (GetParam());
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), juce::String ("Corvane"));
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);

    // A first start applies the first factory program over the defaults.
    struct Expected { const char* name; float defaultValue; float startValue; };
    // Listed in the plug-in's parameter order, because the loop below compares by index, not by
    // name.
    const Expected expected[] = {
        { "Expression", 0.5f, 0.5f }, { "Instrument Type", 0.0f, 0.0f }, { "Timbre", 0.0f, 0.0f },
        { "Note Duration", 0.5f, 0.5f }, { "Auto Vibrato", 1.0f, 1.0f }, { "Vibrato Rate", 0.5f, 0.5f },
        { "Auto Bend Rate", 0.5f, 0.5f }, { "Bender Up Range", 2.0f / 12.0f, 1.0f },
        { "Bender Down Range", 1.0f / 12.0f, 1.0f }, { "Randomness", 0.5f, 0.5f },
        { "Enable Alternate Key", 0.0f, 0.0f }, { "Enable Pedal Bending", 0.0f, 0.0f },
        { "Velocity Sensitivity", 0.5f, 0.75f }, { "Aftertouch Sensitivity", 0.5f, 0.825f },
        { "Aftertouch Lag", 0.5f, 0.62f }, { "Delay Level", 0.0f, 0.0f }, { "Delay Time", 0.6f, 0.6f },
        { "Delay Feedback", 0.4f, 0.4f }, { "Delay Spread", 1.0f, 1.0f }, { "Reverb Level", 0.3f, 0.3f },
        { "Reverb Decay", 0.5f, 0.5f }, { "Reverb Damping", 0.5f, 0.5f }, { "Reverb Size", 0.5f, 0.5f },
        { "Volume", 0.8f, 0.93f },
    };

    // The VST3 wrapper adds its own program-change parameter after ours.
    const auto& parameters = instance->getParameters();
    // This guarantees that every index the loop reads exists in both formats.
    ASSERT_GE (parameters.size(), (int) std::size (expected));

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        EXPECT_EQ (parameters[(int) i]->getName (100), juce::String (expected[i].name));
        // VST2 has no notion of a default value; its host reports 0.
        if (GetParam() == Format::vst3)
        {
            // The tolerance absorbs float rounding of values such as 2/12 and 1/12.
            EXPECT_NEAR (parameters[(int) i]->getDefaultValue(), expected[i].defaultValue, 1.0e-6f);
        }

        EXPECT_NEAR (parameters[(int) i]->getValue(), expected[i].startValue, 1.0e-6f);
    }
}

TEST_P (PluginLoading, ProcessesBlocksWithNotes)
{
    auto instance = PluginBinaries::load (GetParam(), 48000.0, 256);
    ASSERT_NE (instance, nullptr);

    // The sample rate given at load is not enough; processBlock needs prepareToPlay first.
    instance->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // The note-on sits at sample 0 of the first block only; with no note-off it stays held for all
    // 50 blocks, about 0.27 s at 256 samples and 48 kHz.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

    for (int block = 0; block < 50; ++block)
    {
        // The buffer is the input as well as the output, so it is cleared to feed silence each
        // time.
        buffer.clear();
        instance->processBlock (buffer, midi);
        // Clearing stops the note-on from being sent again with every block.
        midi.clear();

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
    }

    // Pairs with prepareToPlay above.
    instance->releaseResources();
}

// The generator names each run VST3 or VST2 from the format.
INSTANTIATE_TEST_SUITE_P (BuiltBinaries, PluginLoading, testing::Values (Format::vst3, Format::vst2),
                          [] (const auto& testInfo) { return std::string (PluginBinaries::describe (testInfo.param)); });
