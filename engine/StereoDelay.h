#pragma once

#include "engine/DelayBuffer.h"

/** Mono-in, stereo-out echo whose two cross-coupled lines range from a mono echo to a
    ping-pong as the spread goes from 0 to 1.

    A plain single-threaded object: the processor calls everything on it from the audio
    thread.
*/
class StereoDelay
{
public:
    explicit StereoDelay (float sampleRate);

    /** Echo level; squared, so the control feels even. */
    void setLevel (float x) noexcept;

    /** Delay time as a fraction of the half-second buffer; the change glides over 250 ms. */
    void setTime (float x) noexcept;

    void setFeedback (float x) noexcept;

    /** Right-side delay as a fraction of the left one. 0 becomes 0.001 so both sides still
        read distinct positions (a mono echo) rather than the oldest sample of the right line. */
    void setSpread (float x) noexcept;
    float getSpread() const noexcept        { return spread; }
    float getFeedback() const noexcept      { return feedback; }

    /** One sample on the audio thread: the dry input plus the left and right echoes. */
    void process (float x, float& outL, float& outR) noexcept;

    /** process for a run of samples on the audio thread: leftChannel holds the mono input on
        entry, and both channels hold the outputs on return. */
    void processBlock (float* leftChannel, float* rightChannel, int numSamples) noexcept;

    /** Jumps the glide to its target and empties both lines; levels and last echoes stay. */
    void reset() noexcept;

    /** Empties both lines and the last echoes, for a delay with nothing left to play; the
        glides stay where they are. */
    void silence() noexcept;

    /** The gain at which the echoes reach the output: 0 for a delay at level 0, whose echoes
        sound only at the level smoother's floor, 80 dB down, which the tail ignores as well. */
    float getHeardLevel() const noexcept    { return levelTarget > 0.0f ? level : 0.0f; }

    /** True when nothing the lines and the last echoes hold has a magnitude above `magnitude`. */
    bool holdsNothingAbove (float magnitude) const noexcept;

    /** A bound on the time the echoes take to fall by `attenuation` (a factor below 1) for the
        Level, Time, Feedback and Spread control values. */
    static float tailSeconds (float level, float time, float feedbackAmount, float spreadAmount, float attenuation) noexcept;

private:
    template <bool timeGliding>
    void run (float* leftChannel, float* rightChannel, int numSamples) noexcept;

    /** One sample's step of the delay time towards its target. */
    static float smoothTime (float smoothed, float target, float coefficient) noexcept
    {
        return (smoothed - target) * coefficient + target;
    }

    static constexpr float bufferSeconds = 0.5f;
    static constexpr float timeSmoothingMilliseconds = 250.0f;
    static constexpr float maximumFeedback = 0.95f;
    static constexpr float smallestSpread = 0.001f;

    DelayBuffer left;
    DelayBuffer right;
    float levelTarget = 0.0f;
    float timeTarget = 0.0f;
    float feedback = 0.0f;
    float spread = 0.0f;
    float outLeft = 0.0f;
    float outRight = 0.0f;
    float smoothedTime = 0.0f;
    float timeCoefficient;
    float level = 0.0f;
};
