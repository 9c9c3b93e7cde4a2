#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>

/** The keys the instrument holds down, whichever source played them (the host's MIDI, a MIDI
    device, the on-screen keyboard), for the keyboard display.

    The audio thread copies the voice's keys after each block; the message thread polls them.
    Plain atomic words: neither side waits, and a view taken between two notes is only a frame late.
*/
class SoundingNotes
{
public:
    using Set = std::bitset<128>;

    /** Audio thread, once a block: takes the keys the voice holds now. */
    template <typename IsDown>
    void update (IsDown&& isDown) noexcept
    {
        for (size_t word = 0; word < words.size(); ++word)
        {
            std::uint64_t bits = 0;

            for (int bit = 0; bit < 64; ++bit)
                if (isDown ((int) word * 64 + bit))
                    bits |= std::uint64_t { 1 } << bit;

            words[word].store (bits, std::memory_order_relaxed);
        }
    }

    /** Audio thread: no key is held. */
    void clear() noexcept
    {
        for (auto& word : words)
            word.store (0, std::memory_order_relaxed);
    }

    /** Any thread. */
    Set get() const noexcept
    {
        Set keys;

        for (int note = 0; note < 128; ++note)
            keys[(size_t) note] = ((words[(size_t) (note / 64)].load (std::memory_order_relaxed) >> (note % 64)) & 1) != 0;

        return keys;
    }

private:
    std::array<std::atomic<std::uint64_t>, 2> words {};
};
