#pragma once

#include "model/ParameterTable.h"

#include <atomic>
#include <cstdint>

/** One bit per parameter, in a word that passes between threads as one atomic: the processor's
    mailbox of values waiting for the audio thread, and what the audio thread asks the message
    thread to announce.

    The word holds 64 parameters; a table that grows past it stops the build here rather than
    shifting a bit out of the word unseen.
*/
namespace ParameterMask
{
    using Word = std::uint64_t;

    static_assert (numParameters <= 64, "the per-parameter masks hold 64 parameters: widen ParameterMask::Word");
    static_assert (std::atomic<Word>::is_always_lock_free, "the audio thread may not wait on a mask");

    constexpr Word bitFor (int parameterIndex) noexcept     { return Word { 1 } << parameterIndex; }

    /** Calls function (index) for each parameter whose bit is set, lowest first. */
    template <typename Function>
    void forEach (Word mask, Function&& function)
    {
        for (int index = 0; mask != 0; ++index, mask >>= 1)
            if ((mask & 1) != 0)
                function (index);
    }
}
