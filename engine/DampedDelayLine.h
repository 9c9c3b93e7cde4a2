#pragma once

#include "engine/DelayLine.h"

/** Feedback delay with a one-pole low-pass in its loop: the bell or mute resonator and the
    comb that colours the breath noise. Audio thread only, apart from set-up.
*/
class DampedDelayLine
{
public:
    explicit DampedDelayLine (int maximumCapacity) : delay (maximumCapacity) {}

    void setLength (int n) noexcept     { delay.setLength (n); }

    void setLoop (float newFeedback, float pole, float gain) noexcept
    {
        feedback = newFeedback;
        lowpassPole = pole;
        lowpassGain = gain;
    }

    /** Clears the samples but keeps the loop filter's state and the last output. */
    void clear() noexcept               { delay.clear(); }

    /** Returns the sample of one length ago and feeds its damped value back with x. */
    float process (float x) noexcept
    {
        const auto v = delay.read();
        lastOutput = v;
        lowpassState = v * lowpassGain + lowpassPole * lowpassState;
        delay.writeAndAdvance (lowpassState * feedback + x);
        return v;
    }

    float getLastOutput() const noexcept        { return lastOutput; }
    const DelayLine& getDelay() const noexcept  { return delay; }
    float getFeedback() const noexcept          { return feedback; }
    float getLowpassPole() const noexcept       { return lowpassPole; }
    float getLowpassGain() const noexcept       { return lowpassGain; }

private:
    DelayLine delay;
    float feedback = 0.0f;
    float lowpassState = 0.0f;
    float lowpassPole = 0.0f;
    float lowpassGain = 0.0f;
    float lastOutput = 0.0f;
};
