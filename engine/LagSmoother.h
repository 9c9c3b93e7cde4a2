#pragma once

/** Exponential smoother whose time is the time after which 1 % of a step remains.

    Stepped on the audio thread; its time may be set from the parameter thread, which
    stores one float.
*/
class LagSmoother
{
public:
    explicit LagSmoother (float rate) noexcept : sampleRate (rate) {}

    /** A time of 0 ms gives an immediate jump to the target. */
    void setTime (float milliseconds) noexcept;

    float step (float target) noexcept
    {
        value = (value - target) * coefficient + target;
        return value;
    }

    /** True when a step towards target would leave the value where it is. */
    bool wouldStay (float target) const noexcept   { return (value - target) * coefficient + target == value; }

    void setValue (float newValue) noexcept     { value = newValue; }
    float getValue() const noexcept             { return value; }
    float getCoefficient() const noexcept       { return coefficient; }

private:
    float value = 0.0f;
    float coefficient = 0.0f;
    float sampleRate;
};
