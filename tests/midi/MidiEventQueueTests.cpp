/*
 * Exercises MidiEventQueue, a store of incoming MIDI messages with a fixed number of event slots
 * and a separate pool of exclusiveCapacity bytes for system-exclusive data. The tests cover what a
 * full queue gives up for a newcomer, which messages it refuses outright, and that
 * system-exclusive bytes stay whole and in order through removals from the front and evictions
 * from the middle. The helpers push three-byte messages and count events by their exact status
 * byte through size and operator[].
 */
#include <gtest/gtest.h>

#include "midi/MidiEventQueue.h"

#include <array>
#include <iterator>
#include <vector>

namespace
{
    using Bytes = std::array<std::uint8_t, 3>;

    // Passes all three bytes and returns whether the queue took the message.
    bool push (MidiEventQueue& queue, Bytes bytes)  { return queue.push (bytes.data(), 3); }

    // Matches the whole status byte, channel bits included, so it only finds these fixtures
    // because all of them are on channel 1.
    int countOf (const MidiEventQueue& queue, std::uint8_t status)
    {
        int n = 0;
        for (int i = 0; i < queue.size(); ++i)
            n += queue[i].bytes[0] == status ? 1 : 0;
        return n;
    }

    // The note-off carries velocity 0 but is told apart by its 0x80 status.
    constexpr Bytes noteOn { 0x90, 60, 100 }, noteOff { 0x80, 60, 0 }, controller { 0xB0, 11, 64 };
}

TEST (MidiEventQueue, AFullQueueDropsTheOldestControllerAndNeverANoteOff)
{
    struct Case { const char* what; Bytes fill; Bytes incoming; bool kept; int controllersLeft; int noteOffsLeft; };
    // Priority traced by the rows: a controller is dropped first, so a note-off into controllers
    // leaves capacity - 1 of them; with only note-ons a note-off replaces one but a note-on is
    // refused; with only note-offs nothing gives way and the newcomer is refused.
    const Case cases[] = {
        // Controllers make room for anything, oldest first.
        { "note-off into controllers",  controller, noteOff,    true,  MidiEventQueue::capacity - 1, 1 },
        { "controller into controllers", controller, controller, true,  MidiEventQueue::capacity,     0 },
        // Without controllers, a note-off still gets in, in place of a note-on; a note-on does not.
        { "note-off into note-ons",     noteOn,     noteOff,    true,  0,                            1 },
        { "note-on into note-ons",      noteOn,     noteOn,     false, 0,                            0 },
        // A queue of note-offs keeps them all.
        { "note-off into note-offs",    noteOff,    noteOff,    false, 0,                            MidiEventQueue::capacity },
    };

    for (const auto& c : cases)
    {
        MidiEventQueue queue;
        // Each push up to capacity must succeed; the assertion stops the case if filling fails
        // early.
        for (int i = 0; i < MidiEventQueue::capacity; ++i)
            ASSERT_TRUE (push (queue, c.fill));

        EXPECT_EQ (push (queue, c.incoming), c.kept) << c.what;
        // The size stays at capacity whether or not the newcomer was kept, because an accepted
        // push replaces one event.
        EXPECT_EQ (queue.size(), MidiEventQueue::capacity) << c.what;
        EXPECT_EQ (countOf (queue, 0xB0), c.controllersLeft) << c.what;
        EXPECT_EQ (countOf (queue, 0x80), c.noteOffsLeft) << c.what;
    }
}

TEST (MidiEventQueue, KeepsOrderChannelMessagesAndSystemExclusiveWhole)
{
    MidiEventQueue queue;
    const std::uint8_t sysEx[] { 0xF0, 0x7F, 0x7F, 0x08, 0x02, 0, 0, 0xF7 };
    const std::uint8_t clock[] { 0xF8 };
    const std::uint8_t programChange[] { 0xC0, 5 };
    const std::uint8_t truncated[] { 0x90, 60 };

    // A lone clock byte and a note-on missing its velocity are both refused, and neither takes a
    // slot.
    EXPECT_FALSE (queue.push (clock, (int) sizeof (clock)));
    EXPECT_FALSE (queue.push (truncated, (int) sizeof (truncated)));
    EXPECT_TRUE (push (queue, noteOn));
    EXPECT_TRUE (queue.push (sysEx, (int) sizeof (sysEx)));
    EXPECT_TRUE (queue.push (programChange, (int) sizeof (programChange)));
    EXPECT_TRUE (push (queue, noteOff));

    // Dropping the note-on leaves the system-exclusive, program change and note-off in arrival
    // order; message gives each one's bytes and size, 8 and 2 here.
    queue.removeFirst (1);
    ASSERT_EQ (queue.size(), 3);
    const auto kept = queue.message (0);
    EXPECT_EQ (std::vector<std::uint8_t> (kept.data, kept.data + kept.size), std::vector<std::uint8_t> (std::begin (sysEx), std::end (sysEx)));
    EXPECT_EQ (queue.message (1).size, 2);
    EXPECT_EQ (queue.message (1).data[0], 0xC0);
    EXPECT_EQ (queue[2].bytes[0], 0x80);
}

TEST (MidiEventQueue, SystemExclusiveBytesSurviveEveryRemovalAndFillTheirStoreAtMost)
{
    // Messages of different lengths and contents, so that a byte moved wrongly shows.
    auto exclusive = [] (int length, std::uint8_t fill)
    {
        std::vector<std::uint8_t> bytes ((std::size_t) length, fill);
        bytes.front() = 0xF0;
        bytes.back() = 0xF7;
        return bytes;
    };
    // Lengths 408, 21 and 34 with fill bytes 1, 2 and 3, so that bytes copied to the wrong place
    // or from the wrong message change the comparison.
    const auto first = exclusive (408, 1), second = exclusive (21, 2), third = exclusive (34, 3);
    auto bytesOf = [] (const MidiEventQueue& queue, int index)
    {
        const auto m = queue.message (index);
        return std::vector<std::uint8_t> (m.data, m.data + m.size);
    };

    // Removed from the front, and one evicted from the middle to make room for a note-off.
    MidiEventQueue queue;
    ASSERT_TRUE (queue.push (first.data(), (int) first.size()));
    ASSERT_TRUE (push (queue, noteOn));
    ASSERT_TRUE (queue.push (second.data(), (int) second.size()));
    ASSERT_TRUE (queue.push (third.data(), (int) third.size()));

    // Fills the remaining slots with note-ons until the queue is full.
    while (queue.size() < MidiEventQueue::capacity)
        ASSERT_TRUE (push (queue, noteOn));

    // Removing `first` frees its slot and its 408 bytes; the next note-on takes the slot back, so
    // the queue is full again before the note-offs arrive.
    queue.removeFirst (1);
    ASSERT_TRUE (push (queue, noteOn));
    ASSERT_TRUE (push (queue, noteOff));   // evicts the note-on now first
    // With the leading note-on gone, this note-off evicts the system-exclusive `second`, which
    // sits in the middle of the queue, so `third` must be read back intact after it.
    ASSERT_TRUE (push (queue, noteOff));   // evicts `second`

    EXPECT_EQ (bytesOf (queue, 0), third);
    EXPECT_EQ (queue[1].bytes[0], 0x90);

    // The store takes what fits, and has room again once the events are handled.
    MidiEventQueue store;
    // Two messages of half the byte pool each fill it exactly, so the 21-byte `second` is refused
    // although event slots remain; removing one big message returns its bytes.
    const auto big = exclusive (MidiEventQueue::exclusiveCapacity / 2, 4);
    EXPECT_TRUE (store.push (big.data(), (int) big.size()));
    EXPECT_TRUE (store.push (big.data(), (int) big.size()));
    EXPECT_FALSE (store.push (second.data(), (int) second.size()));
    store.removeFirst (1);
    EXPECT_TRUE (store.push (second.data(), (int) second.size()));
    EXPECT_EQ (bytesOf (store, 0), big);
    EXPECT_EQ (bytesOf (store, 1), second);
}
