#pragma once

/** Two-pole low-pass with resonance feedback, used for the noise, the shaper's product
    term and the output high-pass. Audio thread only.
*/
class ResonantLowpass
{
public:
    /** Scales the cutoff by the rate ratio, so the preset constants mean the same at any rate. */
    void configure (float cutoff, float resonance, float rateRatio) noexcept;

    /** Sets the coefficients as they are, for the filter whose corner follows the sample rate. */
    void setCoefficients (float cutoffCoefficient, float feedback) noexcept
    {
        f = cutoffCoefficient;
        fb = feedback;
    }

    /** The coefficients written for one rate, moved to another: rateScale is the written rate
        over the new one. Each stage's pole keeps its time in seconds and the resonance stays;
        scale 1 keeps the written bits. */
    void setCoefficients (float cutoffCoefficient, float feedback, float rateScale) noexcept;

    float process (float input) noexcept
    {
        // The offset keeps the states out of the denormal range.
        buf0 = buf0 + f * ((input + 1e-8f) - buf0 + fb * (buf0 - buf1));
        buf1 = buf1 + f * (buf0 - buf1);
        return buf1;
    }

    void clear() noexcept
    {
        buf0 = 0.0f;
        buf1 = 0.0f;
    }

    float getCutoffCoefficient() const noexcept { return f; }
    float getFeedback() const noexcept          { return fb; }

private:
    float f = 0.0f;
    float fb = 0.0f;
    float buf0 = 0.0f;
    float buf1 = 0.0f;
};
