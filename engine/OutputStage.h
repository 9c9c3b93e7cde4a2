#pragma once

#include <atomic>

/** Smoothed output volume and the peak-following output level the editor's logo shows.

    Audio thread: setVolume and processSample.
    Message thread: getOutputLevel at any time, lock-free.
*/
class OutputStage
{
public:
    explicit OutputStage (float sampleRate);

    /** Target gain 0 ... 1; the applied gain follows it with a time constant of 100 samples. */
    void setVolume (float x) noexcept       { volume = x; }
    float getVolume() const noexcept        { return volume; }

    /** Applies the smoothed volume to one stereo sample and updates the output level. */
    void processSample (float& left, float& right) noexcept;

    /** processSample for a run of samples; the output level is published once, at its end. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** numSamples of silence, not processed: the output level falls as processBlock would let
        it, and the volume's glide waits. */
    void passSilence (int numSamples) noexcept;

    /** The peak of the output after volume, falling to 1 % in 5 s; safe on any thread. */
    float getOutputLevel() const noexcept   { return outputLevel.load (std::memory_order_relaxed); }

private:
    static constexpr float peakReleaseMilliseconds = 5000.0f;

    float volume = 1.0f;
    float gain = 0.0f;   // starts silent, so every rebuilt sound path fades in
    float peak = 0.0f;
    float release;
    int silenceLength = 0;          // the run passSilence last passed, and the level's fall over it
    float silenceFall = 1.0f;
    std::atomic<float> outputLevel { 0.0f };
};
