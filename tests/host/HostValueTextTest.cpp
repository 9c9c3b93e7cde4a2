#include <gtest/gtest.h>

#include "host/PluginBinaries.h"

#include <cstdint>

/* What a host's automation lane and generic editor show for each value, and what a value typed
   there sets, through the built binaries as the framework's hosting classes read them. */

using PluginBinaries::Format;

namespace
{
    class HostValueText : public testing::TestWithParam<Format> {};

    /** Every parameter's text at its minimum, its default and its maximum, in the table's order. */
    struct Texts { const char* name; const char* atMinimum; const char* atDefault; const char* atMaximum; };

    const Texts expectedTexts[] = {
        { "Expression",             "0%",           "50%",           "100%" },
        { "Instrument Type",        "Trumpet",      "Trumpet",       "Tuba" },
        { "Timbre",                 "Warm",         "Warm",          "Shrill" },
        { "Note Duration",          "8.0 seconds",  "12.0 seconds",  "16.0 seconds" },
        { "Auto Vibrato",           "Off",          "On",            "On" },
        { "Vibrato Rate",           "4.0 Hz",       "5.0 Hz",        "6.0 Hz" },
        { "Auto Bend Rate",         "100.0 ms",     "175.0 ms",      "250.0 ms" },
        { "Bender Up Range",        "+0 semitones", "+2 semitones",  "+12 semitones" },
        { "Bender Down Range",      "+0 semitones", "-1 semitones",  "-12 semitones" },
        { "Randomness",             "0%",           "50%",           "100%" },
        { "Enable Alternate Key",   "Off",          "Off",           "On" },
        { "Enable Pedal Bending",   "Off",          "Off",           "On" },
        { "Velocity Sensitivity",   "0%",           "50%",           "100%" },
        { "Aftertouch Sensitivity", "0%",           "50%",           "100%" },
        { "Aftertouch Lag",         "0%",           "50%",           "100%" },
        { "Delay Level",            "0%",           "0%",            "100%" },
        { "Delay Time",             "1.0 ms",       "300.4 ms",      "500.0 ms" },
        { "Delay Feedback",         "0%",           "40%",           "100%" },
        { "Delay Spread",           "0%",           "100%",          "100%" },
        { "Reverb Level",           "0%",           "30%",           "100%" },
        { "Reverb Decay",           "0%",           "50%",           "100%" },
        { "Reverb Damping",         "0%",           "50%",           "100%" },
        { "Reverb Size",            "0%",           "50%",           "100%" },
        { "Volume",                 "0%",           "80%",           "100%" },
        { "Legato Clarity",         "0%",           "0%",            "100%" },
        { "Dynamic Range",          "0%",           "0%",            "100%" },
        { "Register Balance",       "0%",           "0%",            "100%" },
        { "Output Ceiling",         "Off",          "On",            "On" },
    };

    /** The start of the VST 2.4 plug-in structure: enough to call its dispatcher. */
    struct Vst2Effect
    {
        std::int32_t magic;
        std::intptr_t (*dispatcher) (Vst2Effect*, std::int32_t, std::int32_t, std::intptr_t, void*, float);
    };

    constexpr std::int32_t vst2String2Parameter = 27;

    /** The text a host shows for a value. A VST2 host can only ask for the current value's. */
    juce::String shownText (juce::AudioProcessorParameter& parameter, Format format, float value)
    {
        if (format == Format::vst3)
            return parameter.getText (value, 64);

        parameter.setValue (value);
        return parameter.getCurrentValueAsText();
    }

    /** The plug-in's own VST2 structure, as the framework's host holds it. */
    struct Vst2EffectFinder : juce::ExtensionsVisitor
    {
        void visitVSTClient (const VSTClient& client) override
        {
            effect = reinterpret_cast<Vst2Effect*> (client.getAEffectPtr());
        }

        Vst2Effect* effect = nullptr;
    };

    /** The value a text typed into the host sets. */
    float typedValue (juce::AudioPluginInstance& instance, juce::AudioProcessorParameter& parameter, Format format,
                      const juce::String& text)
    {
        if (format == Format::vst3)
            return parameter.getValueForText (text);

        Vst2EffectFinder finder;
        instance.getExtensions (finder);
        auto* effect = finder.effect;
        effect->dispatcher (effect, vst2String2Parameter, parameter.getParameterIndex(), 0,
                            const_cast<char*> (text.toRawUTF8()), 0.0f);
        return parameter.getValue();
    }
}

TEST_P (HostValueText, EveryParameterShowsAndTakesItsValueInWords)
{
    auto instance = PluginBinaries::load (GetParam());
    ASSERT_NE (instance, nullptr);

    // A VST2 host learns no defaults; the VST3 build tells them. The VST3 wrapper lists its own
    // controller and program parameters after ours.
    const auto withDefaults = PluginBinaries::load (Format::vst3);
    ASSERT_NE (withDefaults, nullptr);
    const auto& parameters = instance->getParameters();
    ASSERT_GE (parameters.size(), (int) std::size (expectedTexts));

    for (int i = 0; i < (int) std::size (expectedTexts); ++i)
    {
        auto& parameter = *parameters[i];
        const auto& expected = expectedTexts[i];
        ASSERT_EQ (parameter.getName (64), juce::String (expected.name));

        const std::pair<float, const char*> points[] {
            { 0.0f, expected.atMinimum },
            { withDefaults->getParameters()[i]->getDefaultValue(), expected.atDefault },
            { 1.0f, expected.atMaximum },
        };

        for (const auto& [value, text] : points)
        {
            EXPECT_EQ (shownText (parameter, GetParam(), value), juce::String (text)) << expected.name << " at " << value;

            // Typed back in, the text sets a value that reads the same.
            const auto typed = typedValue (*instance, parameter, GetParam(), text);
            EXPECT_EQ (shownText (parameter, GetParam(), typed), juce::String (text)) << expected.name << " typed as " << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostValueText, testing::Values (Format::vst3, Format::vst2),
                          [] (const auto& testInfo) { return std::string (PluginBinaries::describe (testInfo.param)); });
