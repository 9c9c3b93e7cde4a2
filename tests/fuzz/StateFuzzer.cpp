// Host state blobs: whatever a host, a damaged project file or another plug-in hands to
// setStateInformation must leave the instrument playable with every value in range, and what it
// saves afterwards must restore to itself.

#include "fuzz/FuzzEnvironment.h"

#include <vector>

namespace
{
    CorvaneAudioProcessor& processor()
    {
        static CorvaneAudioProcessor instance;
        return instance;
    }

    bool valuesAreNormalised (CorvaneAudioProcessor& p)
    {
        for (auto* parameter : p.getParameters())
            if (! (parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f))
                return false;

        return true;
    }

    std::vector<std::uint8_t> savedState (CorvaneAudioProcessor& p)
    {
        juce::MemoryBlock state;
        p.getStateInformation (state);
        const auto* bytes = static_cast<const std::uint8_t*> (state.getData());
        return { bytes, bytes + state.getSize() };
    }

    bool playsSanely (CorvaneAudioProcessor& p)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        p.processBlock (buffer, midi);
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        p.processBlock (buffer, midi);
        return isOutputSane (buffer);
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzEnvironment::get();
    processor().prepareToPlay (48000.0, 512);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& p = processor();
    p.setStateInformation (data, (int) size);
    fuzzCheck (valuesAreNormalised (p));

    const auto state = savedState (p);
    p.setStateInformation (state.data(), (int) state.size());
    fuzzCheck (savedState (p) == state);

    fuzzCheck (playsSanely (p));
    return 0;
}
