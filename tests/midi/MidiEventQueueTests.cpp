#include <gtest/gtest.h>

#include "midi/MidiEventQueue.h"

#include <array>

namespace
{
    using Bytes = std::array<std::uint8_t, 3>;

    bool push (MidiEventQueue& queue, Bytes bytes)  { return queue.push (bytes.data(), 3); }

    int countOf (const MidiEventQueue& queue, std::uint8_t status)
    {
        int n = 0;
        for (int i = 0; i < queue.size(); ++i)
            n += queue[i].bytes[0] == status ? 1 : 0;
        return n;
    }

    constexpr Bytes noteOn { 0x90, 60, 100 }, noteOff { 0x80, 60, 0 }, controller { 0xB0, 11, 64 };
}

TEST (MidiEventQueue, AFullQueueDropsTheOldestControllerAndNeverANoteOff)
{
    struct Case { const char* what; Bytes fill; Bytes incoming; bool kept; int controllersLeft; int noteOffsLeft; };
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
        for (int i = 0; i < MidiEventQueue::capacity; ++i)
            ASSERT_TRUE (push (queue, c.fill));

        EXPECT_EQ (push (queue, c.incoming), c.kept) << c.what;
        EXPECT_EQ (queue.size(), MidiEventQueue::capacity) << c.what;
        EXPECT_EQ (countOf (queue, 0xB0), c.controllersLeft) << c.what;
        EXPECT_EQ (countOf (queue, 0x80), c.noteOffsLeft) << c.what;
    }
}

TEST (MidiEventQueue, KeepsOrderAndOnlyChannelMessages)
{
    MidiEventQueue queue;
    const std::uint8_t sysEx[] { 0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xF7 };
    const std::uint8_t programChange[] { 0xC0, 5 };
    const std::uint8_t truncated[] { 0x90, 60 };

    EXPECT_FALSE (queue.push (sysEx, (int) sizeof (sysEx)));
    EXPECT_FALSE (queue.push (truncated, (int) sizeof (truncated)));
    EXPECT_TRUE (push (queue, noteOn));
    EXPECT_TRUE (queue.push (programChange, (int) sizeof (programChange)));
    EXPECT_TRUE (push (queue, noteOff));

    queue.removeFirst (1);
    ASSERT_EQ (queue.size(), 2);
    EXPECT_EQ (queue[0].bytes[0], 0xC0);
    EXPECT_EQ (queue[0].size, 2);
    EXPECT_EQ (queue[1].bytes[0], 0x80);
}
