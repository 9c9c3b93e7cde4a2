#pragma once

#include <algorithm>
#include <cstdint>

/** Decides when the delay and the reverb may stop computing. Once the voice rests, what it fed
    them dies away; the caller looks at what their lines still hold at check points a fixed
    number of samples apart, and once nothing in them can reach the output above the rest level
    the whole path writes silence without computing, until any event wakes the chain. Looking
    rather than predicting from the settings lets the chain rest as soon as its echoes and room
    have actually died, which is within the tail the processor reports to the host.

    Every time here is a sample of the voice's clock, and every check falls exactly on its
    sample (chunkLength ends a chunk there), so that the block size never changes the output.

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

    /** How much of `wanted` samples the next chunk may take: a check falls on a chunk's end. */
    int chunkLength (int wanted, std::int64_t now) const noexcept;

    /** Called after each chunk while the voice rests (it has since voiceRestStart). The first
        call after the voice came to rest places the first check, not before the chunks then
        under way have ended; at each check effectsAreQuiet() says whether the effects still
        hold anything audible. True when the rest begins now: the caller empties the effects. */
    template <typename EffectsAreQuiet>
    bool shouldRestNow (std::int64_t now, std::int64_t voiceRestStart, EffectsAreQuiet&& effectsAreQuiet)
    {
        if (resting || ! enabled)
            return false;

        // Learnt at most one chunk late, so the check is put where no chunk can have passed it
        // yet: the same sample whatever the blocks.
        if (nextCheck == unknown)
            nextCheck = std::max (settledAt, voiceRestStart + longestChunk);

        if (now < nextCheck)
            return false;

        if (! effectsAreQuiet())
        {
            nextCheck += checkInterval;
            return false;
        }

        resting = true;
        return true;
    }

    /** The largest magnitude an effect's lines may hold when they reach the output with `gain`
        and the chain is to rest: half the rest level, as both effects add theirs. Unbounded for
        an effect not heard at all. */
    static float quietContentFor (float gain) noexcept;

    /** How much louder than the largest sample its lines hold the reverb's tank can still ring
        out: its allpasses and both branches add up. */
    static constexpr float roomGain = 4.0f;

    /** Longest chunk the chain renders, which bounds how late it learns that the voice rests. */
    static constexpr int longestChunk = 1024;

    /** Samples between two looks at the effects: looking reads every line, so not too often. */
    static constexpr int checkInterval = 4 * longestChunk;

    /** What the effects may still add to the output when they are emptied: -126 dBFS, far
        below the -90 dBFS at which the tail the processor reports ends. */
    static constexpr float restLevel = 5.0e-7f;

private:
    static constexpr float settleSeconds = 1.0f;
    static constexpr std::int64_t unknown = -1;

    std::int64_t settleSamples;
    std::int64_t settledAt = 0;
    std::int64_t nextCheck = unknown;
    bool resting = false;
    bool enabled = true;
};
