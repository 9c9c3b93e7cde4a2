// Bank files: other instances and users edit Corvane.programs, so an instance must start, list,
// select and save programs whatever the file holds.

#include "fuzz/FuzzEnvironment.h"

namespace
{
    // Selecting a program re-reads the whole file; a few positions at both ends cover the paths.
    constexpr int programsSelectedAtEachEnd = 4;

    void selectProgram (CorvaneAudioProcessor& processor, int position)
    {
        processor.getProgramName (position);
        processor.setCurrentProgram (position);

        for (auto* parameter : processor.getParameters())
            fuzzCheck (parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f);
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzEnvironment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto& environment = FuzzEnvironment::get();
    environment.removeUserFiles();
    fuzzCheck (environment.getBankFile().replaceWithData (data, size));

    CorvaneAudioProcessor processor;
    const auto numPrograms = processor.getNumPrograms();
    processor.getProgramName (numPrograms);

    for (int position = 0; position < juce::jmin (numPrograms, programsSelectedAtEachEnd); ++position)
        selectProgram (processor, position);

    for (int position = juce::jmax (programsSelectedAtEachEnd, numPrograms - programsSelectedAtEachEnd); position < numPrograms; ++position)
        selectProgram (processor, position);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int) state.getSize());

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 0);
    processor.processBlock (buffer, midi);
    fuzzCheck (isOutputSane (buffer));
    return 0;
}
