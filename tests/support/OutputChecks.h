#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/** The loudest sample the instrument may ever produce, whatever its parameters and its MIDI:
    full velocity with full pressure and expression on the harmon mute peaks near +16 dBFS, and
    delay and reverb on top stay well inside +24 dBFS, so anything beyond it is a runaway loop,
    not a loud note. */
constexpr float outputLimit = 16.0f;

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
