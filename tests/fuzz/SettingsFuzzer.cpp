// Settings files: Corvane.globals is shared by every instance and may be edited by hand. Whatever
// it holds decodes into options the sound path can use.

#include "fuzz/FuzzEnvironment.h"

namespace
{
    CorvaneAudioProcessor& processor()
    {
        static CorvaneAudioProcessor instance;
        return instance;
    }

    bool isSelectableController (int controller)
    {
        return controller == 1 || controller == 2 || controller == 4 || controller == 11;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzEnvironment::get();
    processor().prepareToPlay (44100.0, 256);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzCheck (FuzzEnvironment::get().getSettingsFile().replaceWithData (data, size));

    auto& p = processor();
    p.loadGlobalSettings();

    fuzzCheck (isSelectableController (p.getExpressionCC()));
    fuzzCheck (isSelectableController (p.getVibratoCC()));

    // Whatever the tuning and the channel, a note on any channel must give sane sound.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    for (int channel = 1; channel <= 16; ++channel)
        midi.addEvent (juce::MidiMessage::noteOn (channel, 60 + channel, (juce::uint8) 100), 0);

    for (int block = 0; block < 4; ++block)
    {
        p.processBlock (buffer, midi);
        midi.clear();
        fuzzCheck (isOutputSane (buffer));
    }

    return 0;
}
