#pragma once

#include <array>

/** The constants that make one of the five instruments: range, filters, envelopes, delay
    lengths and gains. Lengths are in seconds and become samples at the engine's rate.
*/
struct InstrumentPreset
{
    struct FilterSetting
    {
        float cutoff, resonance;
    };

    struct EnvelopeSetting
    {
        float attack, decay, sustain, release;
    };

    int noteOffset;
    int lowestNote, highestNote;
    FilterSetting noiseFilter;
    FilterSetting shaperFilter;
    float outputFilterCoefficient, outputFilterFeedback;
    EnvelopeSetting noiseEnvelope;
    EnvelopeSetting shapeEnvelope;
    float excitationDelaySeconds;
    float resonatorSeconds;
    float resonatorFeedback, resonatorPole, resonatorGain;
    float resonatorMix;
    float noiseCombSeconds;
    float outputGain;

    /** Trumpet, trumpet with harmon mute, trumpet with cup mute, trombone, tuba. */
    static const std::array<InstrumentPreset, 5> all;

    /** Delay length in samples at a rate, truncated as every length of the engine is. */
    static int lengthInSamples (float sampleRate, float seconds) noexcept { return (int) (sampleRate * seconds); }

    /** The length a delay had at the rate the voice was tuned at, in the same time at another
        rate, between whole samples where it falls there: a resonator then rings at the tuned
        pitch rather than at its truncation's. */
    static double tunedLengthInSamples (float tunedRate, float sampleRate, float seconds) noexcept
    {
        return (double) lengthInSamples (tunedRate, seconds) * sampleRate / tunedRate;
    }
};
