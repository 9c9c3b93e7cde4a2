#pragma once

/** The limiter at the very end of the sound path: it keeps every output sample at or below
    -0.3 dBFS by turning the whole sound down, never by bending single samples.

    Both channels share one gain, so the stereo image stays where it was. The gain follows the
    loudest sample of the last one or two windows of 25 ms (longer than a period of the lowest
    note) and holds while the peaks stay within 0.5 dB of it, so a steady note is turned down
    by a steady gain and keeps its waveform, its harmonics and its centre. A sample louder than
    the envelope lowers the gain on that very sample: no latency, and nothing passes the
    ceiling. Once the peaks fall further, the gain rises back over about 200 ms. While the gain is 1 the sound passes bit for bit, so a
    signal that never reaches the ceiling is never touched.

    Audio thread only: setEnabled comes with the parameter values the audio thread applies.
*/
class OutputCeiling
{
public:
    static constexpr float ceiling = 0.96605088f;   // -0.3 dBFS

    explicit OutputCeiling (float sampleRate = 44100.0f);

    /** Switching on starts from a gain of 1, as after reset. */
    void setEnabled (bool on) noexcept;
    bool isEnabled() const noexcept      { return enabled; }

    /** Limits both channels of a run of samples in place, when enabled. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** numSamples of silence, not processed: the windows and the release move on as
        processBlock would move them. */
    void passSilence (int numSamples) noexcept;

    /** Forgets every peak: the gain is 1 again. */
    void reset() noexcept;

    /** The gain the last sample was given. */
    float getGain() const noexcept;

private:
    /** The level the gain brings the loudest sample to: a hair under the ceiling, so that
        rounding the gain and the product can never carry a sample past it. */
    static constexpr float aim = ceiling * (1.0f - 1.0f / 1048576.0f);
    static constexpr float windowMilliseconds = 25.0f;
    static constexpr float releaseMilliseconds = 200.0f;
    static constexpr float holdTolerance = 1.0592537f;   // 0.5 dB

    bool isLimiting() const noexcept     { return envelope > aim; }
    float follow (float env, float level) const noexcept;
    void limitRun (float* left, float* right, int numSamples) noexcept;
    void endWindowIfFull() noexcept;

    int windowLength;
    float releasePole;

    // The loudest sample of the window before and of the one under way, the samples left in
    // the one under way, the previous sample's magnitude and the peak level the gain follows.
    float previousWindowPeak = 0.0f;
    float windowPeak = 0.0f;
    int samplesLeftInWindow;
    float lastMagnitude = 0.0f;
    float envelope = 0.0f;

    bool enabled = true;
};
