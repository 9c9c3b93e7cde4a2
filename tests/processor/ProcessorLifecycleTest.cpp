/*
 * Checks the processor's fixed behaviour outside of playing: its name, MIDI flags and buses, which
 * bus layouts it accepts, that it renders finite output without being prepared, the parameter
 * messages it posts on each prepareToPlay and on each change, that only the newest editor follows
 * parameters, and that constructing it creates the settings file. Each test builds its own
 * processor, and the message tests detach their MessageCollector again before the processor goes
 * out of scope.
 */
#include <gtest/gtest.h>

#include "editor/CorvaneAudioProcessorEditor.h"
#include "editor/PluginUI.h"
#include "processor/CorvaneAudioProcessor.h"
#include "support/MessageCollector.h"

namespace
{
    // Builds the exact list a full reapplication must post, "UpdateParameter=0" up to
    // numParameters minus one in index order, so the comparison also fails on a missing,
    // duplicated or reordered index.
    juce::StringArray allParameterMessages()
    {
        juce::StringArray expected;
        for (int i = 0; i < numParameters; ++i)
            expected.add ("UpdateParameter=" + juce::String (i));
        return expected;
    }
}

TEST (ProcessorLifecycle, IdentityMatchesTheInstrument)
{
    CorvaneAudioProcessor processor;
    EXPECT_EQ (processor.getName(), juce::String ("Corvane"));
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (ProcessorLifecycle, OnlyTheVst2BuildKeepsTheStereoInputBus)
{
    using Wrapper = juce::AudioProcessor::WrapperType;

    // The LV2 build must show hosts no audio input, the VST3 wrapper would allocate for one and
    // the standalone application would open an input device for it; the VST2 build keeps the
    // buses its saved sessions know.
    struct Case { Wrapper wrapper; int inputBuses; };
    // Only VST2 and Undefined keep the one stereo input bus; each input bus counts as two channels
    // in the checks below.
    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_LV2, 0 },
        { juce::AudioProcessor::wrapperType_VST3, 0 },
        { juce::AudioProcessor::wrapperType_VST, 1 },
        { juce::AudioProcessor::wrapperType_Standalone, 0 },
        { juce::AudioProcessor::wrapperType_Undefined, 1 },
    };

    for (const auto& testCase : cases)
    {
        // Names the wrapper in any failure, since all five cases run inside one test.
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (testCase.wrapper));
        // What a plug-in wrapper sets before it creates the processor.
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = testCase.wrapper;
        const CorvaneAudioProcessor processor;
        // Put back at once so the wrapper type does not leak into later cases or tests; the checks
        // run after this, so the bus count must be settled when the processor is constructed.
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;

        EXPECT_EQ (processor.getBusCount (true), testCase.inputBuses);
        EXPECT_EQ (processor.getTotalNumInputChannels(), 2 * testCase.inputBuses);
        EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    }
}

TEST (ProcessorLifecycle, AcceptsOnlyAStereoOutputWithStereoOrNoInput)
{
    CorvaneAudioProcessor processor;
    using Set = juce::AudioChannelSet;

    struct Case { Set input; Set output; bool supported; };
    // A disabled input with a stereo output is accepted, which the builds without an input bus
    // rely on; any mono bus or a 5.1 output is refused.
    const Case cases[] = {
        { Set::stereo(),   Set::stereo(), true },
        { Set::disabled(), Set::stereo(), true },
        { Set::mono(),     Set::stereo(), false },
        { Set::stereo(),   Set::mono(),   false },
        { Set::stereo(),   Set::create5point1(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }
}

TEST (ProcessorLifecycle, ProcessesWithoutPrepareToPlay)
{
    CorvaneAudioProcessor processor;
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);

    // The note-on sits in the first block only; clearing the MIDI buffer afterwards lets the next
    // seven blocks carry the sounding note with no events.
    for (int block = 0; block < 8; ++block)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
    }

    // The same buffer is rendered over in every block, so this checks the eighth block's output.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
}

TEST (ProcessorLifecycle, EveryPrepareToPlayReappliesAllParametersInIndexOrder)
{
    CorvaneAudioProcessor processor;
    MessageCollector collector;
    processor.addActionListener (&collector);

    for (const double rate : { 48000.0, 96000.0 })
    {
        // Cleared per rate so that each prepareToPlay, the second at a new rate too, must post the
        // whole list by itself.
        collector.messages.clear();
        processor.prepareToPlay (rate, 256);
        deliverPendingMessages();
        EXPECT_EQ (collector.messages, allParameterMessages()) << "at " << rate;
    }

    processor.removeActionListener (&collector);
}

TEST (ProcessorLifecycle, ParameterChangesAreReportedByIndex)
{
    CorvaneAudioProcessor processor;
    MessageCollector collector;
    processor.addActionListener (&collector);

    processor.getParameterForId ("sld_Volume")->setValueNotifyingHost (0.2f);
    deliverPendingMessages();

    // Only the one changed parameter is reported, sld_Volume by its index 23.
    EXPECT_EQ (collector.messages, juce::StringArray ("UpdateParameter=23"));
    processor.removeActionListener (&collector);
}

TEST (ProcessorLifecycle, TheNewestEditorIsTheOnlyListener)
{
    CorvaneAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> first (processor.createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> second (processor.createEditor());

    EXPECT_EQ (first->getWidth(), 1024);
    EXPECT_EQ (first->getHeight(), 384);

    const auto expressionSlider = [] (juce::AudioProcessorEditor& editor)
    {
        auto& ui = dynamic_cast<CorvaneAudioProcessorEditor&> (editor).getPluginUI();
        return dynamic_cast<juce::Slider*> (ui.findControl ("sld_Expression", ui.getPanel ("MAIN")));
    };

    auto* firstSlider = expressionSlider (*first);
    auto* secondSlider = expressionSlider (*second);
    ASSERT_NE (firstSlider, nullptr);
    ASSERT_NE (secondSlider, nullptr);
    const auto valueBefore = firstSlider->getValue();
    // If the slider already showed 0.9, the check on the first editor below would pass without
    // proving anything.
    ASSERT_NE (valueBefore, 0.9);

    processor.getParameterForId ("sld_Expression")->setValueNotifyingHost (0.9f);
    deliverPendingMessages();

    // The first editor's slider keeps its old value: once the second editor exists, only it hears
    // the change.
    EXPECT_EQ (firstSlider->getValue(), valueBefore);
    EXPECT_NEAR (secondSlider->getValue(), 0.9, 1.0e-6);

    // Both editors are deleted, newest first, while the processor still exists.
    second.reset();
    first.reset();
}

TEST (ProcessorLifecycle, FirstStartCreatesTheSettingsFile)
{
    CorvaneAudioProcessor processor;
    // Built by plain string concatenation, which is why the folder must end with a separator.
    const juce::File settings (processor.getSettingsFolder() + "Corvane.globals");

    EXPECT_TRUE (processor.getSettingsFolder().endsWith (juce::File::getSeparatorString()));
    EXPECT_TRUE (processor.getSettingsFolder().contains ("Brindlework"));
    // Constructing the processor is all it takes for the file to exist.
    EXPECT_TRUE (settings.existsAsFile()) << settings.getFullPathName();
}
