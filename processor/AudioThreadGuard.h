#pragma once

#include <atomic>
#include <thread>

/** Keeps the calls that rewrite the engine's buffers (instrument type, tuning, reset, pedal
    bending) from overlapping rendering.

    The audio thread only ever tries to take it, once per block, with a single atomic
    exchange that never blocks or enters the kernel; when it fails it renders silence for
    that block. Other threads take it by spinning with a yield, which is fine because the
    audio thread holds it only for one block.

    Not recursive: code that already holds it (for example MIDI handling inside the
    audio thread's TryScope) must call the engine directly instead of entering again.
*/
class AudioThreadGuard
{
public:
    AudioThreadGuard() = default;
    AudioThreadGuard (const AudioThreadGuard&) = delete;
    AudioThreadGuard& operator= (const AudioThreadGuard&) = delete;

    /** Audio thread: takes the guard if it is free; never waits. */
    bool tryEnter() noexcept    { return ! busy.exchange (true, std::memory_order_acquire); }

    /** Any thread but the audio thread: waits until the guard is free, then takes it. */
    void enter() noexcept
    {
        while (busy.load (std::memory_order_relaxed) || ! tryEnter())
            std::this_thread::yield();
    }

    void exit() noexcept        { busy.store (false, std::memory_order_release); }

    /** Holds the guard for a scope if it was free; check isLocked before touching the engine. */
    class TryScope
    {
    public:
        explicit TryScope (AudioThreadGuard& g) noexcept : guard (g), locked (g.tryEnter()) {}
        ~TryScope()                                 { if (locked) guard.exit(); }

        bool isLocked() const noexcept              { return locked; }

        TryScope (const TryScope&) = delete;
        TryScope& operator= (const TryScope&) = delete;

    private:
        AudioThreadGuard& guard;
        const bool locked;
    };

    /** Holds the guard for a scope, waiting for the audio thread to finish its block. */
    class Scope
    {
    public:
        explicit Scope (AudioThreadGuard& g) noexcept : guard (g)   { guard.enter(); }
        ~Scope()                                                    { guard.exit(); }

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        AudioThreadGuard& guard;
    };

private:
    static_assert (std::atomic<bool>::is_always_lock_free);

    std::atomic<bool> busy { false };
};
