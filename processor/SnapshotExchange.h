#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

/** Hands immutable objects from the threads that build them to the audio thread without a lock
    on the audio thread's side.

    The audio thread calls acquire() once at the start of each block and uses what it returns
    until the block ends. Any other thread publishes a replacement; a replaced object is deleted
    only once the audio thread has started a later block, so the object a block is using is
    never deleted under it. Publishers are serialised among themselves by a mutex that the audio
    thread never takes.
*/
template <typename Object>
class SnapshotExchange
{
public:
    SnapshotExchange() = default;

    ~SnapshotExchange()
    {
        delete current.load();
    }

    /** Any thread but the audio thread. */
    void publish (std::unique_ptr<Object> replacement)
    {
        const std::lock_guard<std::mutex> lock (publishLock);
        std::unique_ptr<Object> previous (current.exchange (replacement.release()));

        // The block that started last may still hold the previous object.
        retired.push_back ({ std::move (previous), blocksStarted.load() });
        deleteUnreachable();
    }

    /** Audio thread, once at the start of a block: the object to use for the whole block. */
    const Object* acquire() noexcept
    {
        blocksStarted.fetch_add (1);
        return current.load();
    }

private:
    struct Retired
    {
        std::unique_ptr<Object> object;
        unsigned long blockWhenRetired;
    };

    void deleteUnreachable()
    {
        const auto started = blocksStarted.load();

        retired.erase (std::remove_if (retired.begin(), retired.end(),
                                       [started] (const Retired& r) { return started > r.blockWhenRetired; }),
                       retired.end());
    }

    std::atomic<Object*> current { nullptr };
    std::atomic<unsigned long> blocksStarted { 0 };
    std::mutex publishLock;
    std::vector<Retired> retired;
};
