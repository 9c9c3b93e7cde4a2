#pragma once

#include "engine/DelayBuffer.h"

#include <cmath>

/** Feedback delay with a one-pole low-pass in its loop: the bell or mute resonator and the
    comb that colours the breath noise. Audio thread only, apart from set-up.
*/
class DampedDelayLine
{
public:
    explicit DampedDelayLine (int maximumCapacity) : delay (maximumCapacity) {}

    void setLength (int n) noexcept
    {
        delay.setLengthKeepingHistory (n);
        allpassCoefficient = 0.0f;
        fractional = false;
    }

    /** A length between whole samples: the whole part in the line, the rest (0.5 to 1.5
        samples) in a first-order allpass on its output, which delays without colouring the
        loop. A whole length is set as such. */
    void setLength (double samples) noexcept
    {
        if (samples == std::floor (samples))
        {
            setLength ((int) samples);
            return;
        }

        const auto whole = (int) std::floor (samples - 0.5);
        const auto rest = samples - whole;
        delay.setLengthKeepingHistory (whole);
        allpassCoefficient = (float) ((1.0 - rest) / (1.0 + rest));
        fractional = true;
    }

    /** The delay of one trip round the loop, leaving out the loop filter's. */
    double getLengthInSamples() const noexcept
    {
        const auto a = (double) allpassCoefficient;
        return delay.getLength() + (fractional ? (1.0 - a) / (1.0 + a) : 0.0);
    }

    void setLoop (float newFeedback, float pole, float gain) noexcept
    {
        feedback = newFeedback;
        lowpassPole = pole;
        lowpassGain = gain;
    }

    /** Clears the samples but keeps the loop filter's state and the last output. */
    void clear() noexcept
    {
        delay.clear();
        allpassInput = 0.0f;
        allpassOutput = 0.0f;
    }

    /** Returns the sample of one length ago and feeds its damped value back with x. */
    float process (float x) noexcept
    {
        auto v = delay.read();

        if (fractional)
        {
            const auto delayed = allpassCoefficient * (v - allpassOutput) + allpassInput;
            allpassInput = v;
            allpassOutput = delayed;
            v = delayed;
        }

        lastOutput = v;
        lowpassState = v * lowpassGain + lowpassPole * lowpassState;
        delay.writeAndAdvance (lowpassState * feedback + x);
        return v;
    }

    float getLastOutput() const noexcept        { return lastOutput; }
    const DelayBuffer& getDelay() const noexcept  { return delay; }
    float getFeedback() const noexcept          { return feedback; }
    float getLowpassPole() const noexcept       { return lowpassPole; }
    float getLowpassGain() const noexcept       { return lowpassGain; }

private:
    DelayBuffer delay;
    float feedback = 0.0f;
    float lowpassState = 0.0f;
    float lowpassPole = 0.0f;
    float lowpassGain = 0.0f;
    float lastOutput = 0.0f;
    float allpassCoefficient = 0.0f;
    float allpassInput = 0.0f, allpassOutput = 0.0f;
    bool fractional = false;
};
