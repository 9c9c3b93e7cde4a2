/*
 * Tests the keyboard event queue at its full capacity and under concurrent use. When full, it must
 * refuse a push without losing or reordering the events it holds. With the watchdog compiled in,
 * ten thousand events pushed from one thread must arrive complete and in order on a second thread
 * that pops once per simulated audio block. The watchdog must count nothing during those pops.
 * Each event carries its sequence number in its two data bytes, so the order can be checked on
 * arrival.
 */
#include <gtest/gtest.h>

#include "processor/KeyboardEventQueue.h"
#include "support/WatchdogExpectations.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
    /** Event number `index` of a sequence: its 14 bits in the note and velocity bytes. */
    KeyboardEventQueue::Event numberedEvent (int index)
    {
        // Each byte keeps 7 bits, as MIDI data bytes must. For index 300, byte 1 is 300 & 0x7F =
        // 44 and byte 2 is 300 >> 7 = 2. numberOf gives back 44 | (2 << 7) = 300. Only indices
        // below 16384 round-trip, and the 10000 used below fit.
        KeyboardEventQueue::Event event;
        event.bytes[0] = 0x90;
        event.bytes[1] = (std::uint8_t) (index & 0x7F);
        event.bytes[2] = (std::uint8_t) ((index >> 7) & 0x7F);
        event.size = 3;
        return event;
    }

    int numberOf (const KeyboardEventQueue::Event& event)
    {
        return event.bytes[1] | (event.bytes[2] << 7);
    }
}

TEST (KeyboardEventQueue, RefusesAnEventWhenFullAndKeepsTheOnesItHas)
{
    KeyboardEventQueue queue;

    for (int i = 0; i < KeyboardEventQueue::capacity; ++i)
        ASSERT_TRUE (queue.push (numberedEvent (i)));

    // One push past capacity must fail.
    EXPECT_FALSE (queue.push (numberedEvent (KeyboardEventQueue::capacity)));

    std::vector<int> received;
    // The ten oldest come out first and in order, showing that the refused push disturbed nothing.
    EXPECT_EQ (queue.pop (10, [&] (const auto& event) { received.push_back (numberOf (event)); }), 10);
    EXPECT_EQ (received, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_TRUE (queue.push (numberedEvent (KeyboardEventQueue::capacity)));
    // Capacity minus the ten popped plus the one new push leaves capacity - 9 ready.
    EXPECT_EQ (queue.getNumReady(), KeyboardEventQueue::capacity - 9);
}

#if CORVANE_AUDIO_THREAD_WATCHDOG
TEST (KeyboardEventQueue, TenThousandEventsArriveCompleteAndInOrderWhileTheAudioThreadRunsBlocks)
{
    constexpr int total = 10000;
    constexpr auto blockDuration = std::chrono::microseconds (1333);   // 64 samples at 48 kHz
    KeyboardEventQueue queue;

    // Reserved in advance: the audio thread appends without allocating.
    std::vector<int> received;
    received.reserve (total);
    std::atomic<bool> producerDone { false };

    // The counts are snapshotted so that only what the pops below trigger is judged at the end.
    const auto before = AudioThreadWatchdog::counts();

    std::thread audio ([&]
    {
        auto deadline = std::chrono::steady_clock::now();

        for (;;)
        {
            // The flag is read before the pop. An exit on an empty queue therefore comes after a
            // pop that already ran once every push was finished.
            const auto finished = producerDone.load();
            {
                // Only the pop and its callback run inside the watchdog scope, so the sleeps and
                // the exit check are not watched.
                const AudioThreadWatchdog::Scope watching;
                queue.pop (MidiEventQueue::capacity, [&] (const auto& event) { received.push_back (numberOf (event)); });
            }

            if (finished && queue.getNumReady() == 0)
                break;

            // Advancing a fixed deadline, rather than sleeping a block from now, keeps the block
            // rate steady. When the thread falls behind, sleep_until returns at once and it
            // catches up.
            deadline += blockDuration;
            std::this_thread::sleep_until (deadline);
        }
    });

    // This thread is the message thread: when the queue is full it tries again, as the
    // processor's timer does.
    for (int i = 0; i < total; ++i)
        while (! queue.push (numberedEvent (i)))
            std::this_thread::yield();

    producerDone = true;
    audio.join();

    // Any count the watchdog made since the snapshot fails the test here.
    expectNothingCountedSince (before);
    ASSERT_EQ ((int) received.size(), total);

    for (int i = 0; i < total; ++i)
        ASSERT_EQ (received[(size_t) i], i) << "event " << i;
}
#endif
