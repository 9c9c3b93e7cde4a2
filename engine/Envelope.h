#pragma once

/** Linear attack-decay-sustain-release envelope whose output is its value squared.

    Ticked on the audio thread once per sample; triggered and released by note events on
    the same thread. Its times are read only when it is triggered or released.
*/
class Envelope
{
public:
    enum State
    {
        idle = 0,
        attack = 1,
        decay = 2,
        sustain = 3,
        release = 4
    };

    explicit Envelope (float rate) noexcept : sampleRate (rate) {}

    void setTimes (float attackSeconds, float decaySeconds, float sustainValue, float releaseSeconds) noexcept;

    /** Starts the attack towards peakValue from the present value, not from zero. */
    void trigger (float peakValue) noexcept;

    /** Falls linearly from the present value to zero in the release time. */
    void startRelease() noexcept;

    /** Silences the envelope at once. */
    void clear() noexcept
    {
        value = 0.0f;
        state = idle;
    }

    float tick() noexcept
    {
        // Tested in the order of where an envelope spends its samples: most of a held note
        // sustains, and between notes it idles.
        if (state == sustain)
        {
            if (value <= 0.0f)
                state = idle;
        }
        else if (state == idle)
        {
            value = 0.0f;
            return 0.0f;
        }
        else if (state == release)
        {
            value -= releaseDecrement;
            if (value <= 0.0f)
                state = idle;
        }
        else if (state == decay)
        {
            value -= decayDecrement;
            if (value <= sustainLevel)
                state = sustain;
        }
        else
        {
            value += attackIncrement;
            if (value >= peak)
                state = decay;
        }

        return value * value;
    }

    float getValue() const noexcept         { return value; }
    State getState() const noexcept         { return state; }
    bool isIdle() const noexcept            { return state == idle; }
    float getAttackTime() const noexcept    { return attackTime; }
    float getDecayTime() const noexcept     { return decayTime; }
    float getSustainLevel() const noexcept  { return sustainLevel; }
    float getReleaseTime() const noexcept   { return releaseTime; }

private:
    float value = 0.0f;
    State state = idle;
    float sampleRate;
    float attackIncrement = 0.0f;
    float decayDecrement = 0.0f;
    float releaseDecrement = 0.0f;
    float peak = 0.0f;
    float attackTime = 0.0f;
    float decayTime = 0.0f;
    float sustainLevel = 0.0f;
    float releaseTime = 0.0f;
};
