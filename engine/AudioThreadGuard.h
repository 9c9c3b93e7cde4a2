#pragma once

#include <atomic>
#include <thread>

/** Keeps other threads from rebuilding what the audio thread is rendering. The audio thread only
    ever tries to take it (one atomic exchange, never a wait); other threads spin until it is free. */
class AudioThreadGuard
{
public:
    bool tryEnter() noexcept    { return ! locked.exchange (true, std::memory_order_acquire); }
    void exit() noexcept        { locked.store (false, std::memory_order_release); }

    void enter() noexcept
    {
        while (! tryEnter())
            std::this_thread::yield();
    }

    class TryScope
    {
    public:
        explicit TryScope (AudioThreadGuard& g) noexcept : guard (g), isHeld (g.tryEnter()) {}
        ~TryScope() noexcept        { if (isHeld) guard.exit(); }
        bool isLocked() const noexcept { return isHeld; }

        TryScope (const TryScope&) = delete;
        TryScope& operator= (const TryScope&) = delete;

    private:
        AudioThreadGuard& guard;
        const bool isHeld;
    };

    class Scope
    {
    public:
        explicit Scope (AudioThreadGuard& g) noexcept : guard (g)  { guard.enter(); }
        ~Scope() noexcept                                          { guard.exit(); }

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        AudioThreadGuard& guard;
    };

private:
    std::atomic<bool> locked { false };
};
