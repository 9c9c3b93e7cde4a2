#include "engine/OutputCeiling.h"

#include "engine/Smoothing.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** Whether any sample of either channel is louder than `level`; written as a count of plain
        comparisons, so that the compiler may take many samples at once. */
    bool anyLouderThan (float level, const float* left, const float* right, int numSamples) noexcept
    {
        int louder = 0;

        for (int i = 0; i < numSamples; ++i)
            louder += (std::abs (left[i]) > level) | (std::abs (right[i]) > level);

        return louder > 0;
    }
}

OutputCeiling::OutputCeiling (float sampleRate)
    : windowLength (std::max (1, (int) (sampleRate * windowMilliseconds * 0.001f))),
      releasePole (smoothing::poleForTime (releaseMilliseconds, sampleRate)),
      samplesLeftInWindow (windowLength)
{
}

void OutputCeiling::setEnabled (bool on) noexcept
{
    if (on && ! enabled)
        reset();

    enabled = on;
}

void OutputCeiling::reset() noexcept
{
    previousWindowPeak = 0.0f;
    windowPeak = 0.0f;
    samplesLeftInWindow = windowLength;
    lastMagnitude = 0.0f;
    envelope = 0.0f;
}

float OutputCeiling::getGain() const noexcept
{
    return isLimiting() ? aim / envelope : 1.0f;
}

void OutputCeiling::processBlock (float* left, float* right, int numSamples) noexcept
{
    if (! enabled)
        return;

    // Window by window, so that a run of quiet samples is only checked: while the gain is 1 and
    // nothing reaches the ceiling, neither the envelope nor the windows' quiet peaks can matter
    // (the next loud sample outweighs them all and sets the envelope outright, and by the time
    // that sample's window has passed, these have too), and the samples pass untouched.
    for (int done = 0; done < numSamples;)
    {
        const auto run = std::min (numSamples - done, samplesLeftInWindow);
        auto* l = left + done;
        auto* r = right + done;

        if (isLimiting() || anyLouderThan (aim, l, r, run))
        {
            limitRun (l, r, run);
        }
        else
        {
            lastMagnitude = std::max (std::abs (l[run - 1]), std::abs (r[run - 1]));
            samplesLeftInWindow -= run;
        }

        done += run;
        endWindowIfFull();
    }
}

void OutputCeiling::passSilence (int numSamples) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        const auto run = std::min (numSamples - done, samplesLeftInWindow);

        if (isLimiting())
        {
            // Only while the gain is still coming back; the zeros themselves stay zeros.
            const auto level = std::max (previousWindowPeak, windowPeak);

            for (int i = 0; i < run; ++i)
                envelope = follow (envelope, level);
        }

        lastMagnitude = 0.0f;
        samplesLeftInWindow -= run;
        done += run;
        endWindowIfFull();
    }
}

float OutputCeiling::follow (float env, float level) const noexcept
{
    // Instant attack; a level within the tolerance of the envelope holds it, so the peaks of a
    // steady note, which differ a little from period to period, keep one gain; below that the
    // envelope releases towards the level (never below it, so no sample can pass the ceiling).
    if (level >= env)
        return level;

    const auto floor = level * holdTolerance;
    return floor >= env ? env : floor + (env - floor) * releasePole;
}

void OutputCeiling::limitRun (float* left, float* right, int numSamples) noexcept
{
    auto level = std::max (previousWindowPeak, windowPeak);
    auto env = envelope, last = lastMagnitude, peak = windowPeak;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto magnitude = std::max (std::abs (left[i]), std::abs (right[i]));

        // A new peak past the ceiling on a rising edge makes room for the next sample's rise
        // too, at most as much again as it passed the envelope by, so that a rise is turned
        // down rather than held at the ceiling sample after sample, and a steady note's new
        // peaks lower its gain hardly more than they must.
        const auto above = magnitude - std::max (env, aim);
        const auto reach = above > 0.0f ? magnitude + std::min (above, std::max (0.0f, magnitude - last)) : magnitude;
        last = magnitude;
        peak = std::max (peak, reach);
        level = std::max (level, reach);
        env = follow (env, level);

        if (env > aim)
        {
            const auto gain = aim / env;
            left[i] *= gain;
            right[i] *= gain;
        }
    }

    envelope = env;
    lastMagnitude = last;
    windowPeak = peak;
    samplesLeftInWindow -= numSamples;
}

void OutputCeiling::endWindowIfFull() noexcept
{
    if (samplesLeftInWindow > 0)
        return;

    previousWindowPeak = windowPeak;
    windowPeak = 0.0f;
    samplesLeftInWindow = windowLength;
}
