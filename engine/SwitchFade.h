#pragma once

/** A short fade around a change that would otherwise cut the sound (a program switch, a new
    instrument, a new tuning): the output fades out over a few milliseconds, the change runs at
    silence, and the output fades in again.

    Audio thread only. The processor renders in chunks: beginChunk tells how many samples may
    be rendered before the fade-out reaches silence, so the change runs exactly after the last
    faded sample, and every event that follows the change in time is handled after it.
*/
class SwitchFade
{
public:
    static constexpr float fadeMilliseconds = 5.0f;

    explicit SwitchFade (float sampleRate);

    /** Starts the fade-out; when the output is already silent, silence is reached at once and
        nothing fades in afterwards either. */
    void request (bool outputIsSilent) noexcept;

    /** A requested change is waiting for silence. */
    bool isPending() const noexcept                 { return pending; }

    /** Silence has been reached: the caller runs the change now, then calls changed(). */
    bool isAtSilence() const noexcept               { return pending && gain <= 0.0f; }

    /** The change has run: the output fades in from here (or is open at once after a change
        made in silence). */
    void changed() noexcept;

    /** How many of the next `limit` samples may be rendered: up to the sample where a
        fade-out reaches silence, otherwise all of them. */
    int beginChunk (int limit) const noexcept;

    /** Applies the fade to a chunk that beginChunk allowed, in place. */
    void processChunk (float* left, float* right, int numSamples) noexcept;

private:
    float step;
    float gain = 1.0f;
    bool pending = false;
    bool madeInSilence = false;
};
