#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

/** Decides when the delay and the reverb may stop computing. Once the voice rests, what it fed
    them dies away within a bound their settings give (the caller works it out from the
    attenuation asked for here); from then on, and until any event wakes the chain, the whole
    path writes silence without computing. Every time here is a sample of the voice's clock, and
    a rest begins exactly at its sample (chunkLength ends a chunk there), so that the block size
    never changes the output.

    A plain single-threaded object of the audio thread.
*/
class ChainRest
{
public:
    explicit ChainRest (float sampleRate);

    /** A chain that may not rest computes everything, always: what tests compare a resting
        chain against. */
    void setEnabled (bool shouldRest) noexcept      { enabled = shouldRest; resting = resting && shouldRest; }

    bool isResting() const noexcept                 { return resting; }

    /** Any event or value change at sample `now`: the chain computes again, and for at least
        long enough that every smoother the change moved has settled. */
    void wake (std::int64_t now) noexcept;

    /** How much of `wanted` samples the next chunk may take: a rest begins at a chunk's start. */
    int chunkLength (int wanted, std::int64_t now) const noexcept;

    /** The voice's output as the effects receive it; its peak decides how long their tails are. */
    void noteInput (const float* samples, int count) noexcept;

    /** Called after each chunk while the voice rests (it has since voiceRestStart). The first
        call after the voice came to rest fixes when the chain follows: tailSamplesFor (the
        attenuation the effects' tails must reach) later, and not before the chunks then under
        way have ended; later calls only compare. True when the rest begins now: the caller
        empties the effects. */
    template <typename TailSamplesFor>
    bool shouldRestNow (std::int64_t now, std::int64_t voiceRestStart, TailSamplesFor&& tailSamplesFor) noexcept
    {
        if (resting || ! enabled)
            return false;

        // Learnt at most one chunk late, so the rest is put where no chunk can have passed it yet:
        // the same sample whatever the blocks.
        if (restAt == unknown)
        {
            const auto attenuation = tailAttenuation();
            const auto tail = attenuation > 0.0f ? tailSamplesFor (attenuation) : 0.0;
            restAt = tail < (double) longestTail
                         ? std::max (settledAt, voiceRestStart + longestChunk + (std::int64_t) std::ceil (tail))
                         : never;
        }

        return now >= restAt && beginRest();
    }

    /** Longest chunk the chain renders, which bounds how late it learns that the voice rests. */
    static constexpr int longestChunk = 1024;

    /** What the effects may still carry when they are emptied: -140 dBFS. */
    static constexpr float restLevel = 1.0e-7f;

private:
    /** From the loudest input since the last rest down to the rest level, with headroom for the
        echoes and the room piling up; 0 when nothing audible went in. */
    float tailAttenuation() const noexcept;
    bool beginRest() noexcept;

    static constexpr float settleSeconds = 1.0f;
    static constexpr float tailHeadroom = 20.0f;
    static constexpr std::int64_t unknown = -1;
    /** A tail with no bound we can count (or no number at all) keeps the chain computing until
        the next wake, rather than cutting a tail that may still be heard. */
    static constexpr std::int64_t longestTail = std::int64_t { 1 } << 52;
    static constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

    std::int64_t settleSamples;
    std::int64_t settledAt = 0;
    std::int64_t restAt = unknown;
    float inputPeak = 0.0f;
    bool resting = false;
    bool enabled = true;
};
