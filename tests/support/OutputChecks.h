#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/** The loudest sample the instrument may ever produce, whatever its parameters and its MIDI:
    the engine, delay and reverb together stay well inside it at full scale, so anything beyond
    it is a runaway loop, not a loud note. */
constexpr float outputLimit = 4.0f;

/** True when every sample of the first two channels is finite and below outputLimit in magnitude. */
inline bool isOutputSane (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < juce::jmin (2, buffer.getNumChannels()); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! (std::abs (samples[i]) < outputLimit))
                return false;
    }

    return true;
}
