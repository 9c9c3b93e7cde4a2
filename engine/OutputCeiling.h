#pragma once

/** The safety limiter at the very end of the sound path: a sample below the knee (-1 dBFS)
    passes bit for bit, a louder one bends smoothly towards the ceiling (-0.3 dBFS) and never
    passes it. It works on each sample alone, so it adds no latency and cannot overshoot; and
    since no gain outlives the peak that called for it, nothing quieter than the knee is ever
    touched, even right after a peak.

    Audio thread only: setEnabled comes with the parameter values the audio thread applies.
*/
class OutputCeiling
{
public:
    static constexpr float knee = 0.89125094f;      // -1 dBFS
    static constexpr float ceiling = 0.96605088f;   // -0.3 dBFS

    void setEnabled (bool on) noexcept   { enabled = on; }
    bool isEnabled() const noexcept      { return enabled; }

    /** The limited value of one sample. */
    static float limit (float sample) noexcept;

    /** Limits both channels of a run of samples in place, when enabled. */
    void processBlock (float* left, float* right, int numSamples) const noexcept;

private:
    bool enabled = true;
};
