/*
 * Builds MIDI Tuning Standard system exclusive messages byte by byte, feeds them to MidiInput, and
 * checks which keys reached a RetuneRecorder, in Hz or as cents from equal temperament. The
 * builders cover the bulk dump, single-note change and scale/octave forms. The tests check that
 * each form applies to the keys it names and that truncated, corrupt or foreign messages change
 * nothing. They also check that the device ID and channel mask follow the receive channel and,
 * where counting is compiled in, that none of this allocates. A message that applies must cause
 * exactly one wake and no other sink call; a refused one causes no wake.
 */
#include <gtest/gtest.h>

#include "midi/MidiInput.h"
#include "RecordingSink.h"
#include "support/AllocationCounter.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace
{
    using Bytes = std::vector<std::uint8_t>;
    using PerKey = std::array<std::optional<double>, 128>;

    /** Keeps each key's last retune as numbers, without allocating. */
    class RetuneRecorder : public RecordingSink
    {
    public:
        // Each key's last retune, nullopt until one arrives. The overrides replace RecordingSink's
        // text entries, so retunes leave calls empty.
        PerKey hz {}, cents {};

        // at throws for a key outside 0 to 127 rather than writing past the array.
        void retuneKey (int key, double value) override                       { hz.at ((std::size_t) key) = value; }
        void retuneKeyFromEqualTemperament (int key, double value) override   { cents.at ((std::size_t) key) = value; }

        bool retunedAny() const
        {
            for (std::size_t key = 0; key < hz.size(); ++key)
                if (hz[key] || cents[key])
                    return true;
            return false;
        }
    };

    // Device ID 7F addresses every device.
    constexpr std::uint8_t allDevices = 0x7F;

    /** MIDI's semitones (69 is 440 Hz) in Hz, worked out here from the message's definition. */
    double hzOfSemitones (double semitones) { return 440.0 * std::pow (2.0, (semitones - 69.0) / 12.0); }

    Bytes framed (Bytes body)
    {
        body.insert (body.begin(), 0xF0);
        body.push_back (0xF7);
        return body;
    }

    /** A bulk dump whose key k is given by pitch (k) as xx yy zz; its checksum is right unless
        told otherwise. */
    Bytes bulkDump (std::uint8_t device, const std::function<std::array<std::uint8_t, 3> (int)>& pitch, bool rightChecksum = true)
    {
        // A non-real-time (7E) header and a tuning (08) bulk dump (01) with tuning program 5,
        // followed by a 16-character name and three bytes for each of the 128 keys.
        Bytes body { 0x7E, device, 0x08, 0x01, 5 };
        for (const char c : std::string ("Test tuning     "))
            body.push_back ((std::uint8_t) c);
        for (int key = 0; key < 128; ++key)
            for (const auto byte : pitch (key))
                body.push_back (byte);

        // The checksum XORs every body byte from 7E to the last key byte and keeps 7 bits; a wrong
        // checksum differs only in its lowest bit.
        std::uint8_t checksum = 0;
        for (const auto byte : body)
            checksum ^= byte;
        body.push_back ((std::uint8_t) ((checksum & 0x7F) ^ (rightChecksum ? 0 : 1)));
        return framed (body);
    }

    Bytes noteChanges (std::uint8_t device, const std::vector<std::array<std::uint8_t, 4>>& changes)
    {
        // A real-time (7F) header and a tuning (08) single-note change (02) in program 0, then the
        // count of changes, each a key and its three pitch bytes.
        Bytes body { 0x7F, device, 0x08, 0x02, 0, (std::uint8_t) changes.size() };
        for (const auto& change : changes)
            body.insert (body.end(), change.begin(), change.end());
        return framed (body);
    }

    /** Scale/octave tuning: form 8 takes one byte a pitch class, form 9 two. */
    Bytes scaleOctave (std::uint8_t kind, std::uint8_t form, std::array<std::uint8_t, 3> mask, const Bytes& offsets)
    {
        // kind is 7E or 7F, so the same builder makes both the non-real-time and the real-time
        // form; the three mask bytes name channels.
        Bytes body { kind, allDevices, 0x08, form, mask[0], mask[1], mask[2] };
        body.insert (body.end(), offsets.begin(), offsets.end());
        return framed (body);
    }

    // Pitch class c one byte: 0x40 + 5c - 30 (-30 ... +25 cents); two bytes: 0x2000 + 1000c - 6000.
    Bytes oneByteOffsets()
    {
        // 0x40 means no offset and each unit is a cent: pitch class 0 gets 0x22, which is -30
        // cents, and pitch class 11 gets 0x59, which is +25.
        Bytes offsets;
        for (int c = 0; c < 12; ++c)
            offsets.push_back ((std::uint8_t) (0x40 + 5 * c - 30));
        return offsets;
    }

    Bytes twoByteOffsets()
    {
        Bytes offsets;
        for (int c = 0; c < 12; ++c)
        {
            // Pitch class 0 takes the lowest 14-bit value and class 11 the highest; class 6 lands
            // on 0x2000, which is no offset. The value is sent as its high 7 bits, then its low 7
            // bits.
            const int value = c == 0 ? 0 : c == 11 ? 0x3FFF : 0x2000 + 1000 * c - 6000;
            offsets.push_back ((std::uint8_t) (value >> 7));
            offsets.push_back ((std::uint8_t) (value & 0x7F));
        }
        return offsets;
    }

    double twoByteCents (int key)
    {
        const int c = key % 12;
        const int value = c == 0 ? 0 : c == 11 ? 0x3FFF : 0x2000 + 1000 * c - 6000;
        // 8192 steps span 100 cents: 0 gives -100, 0x3FFF gives 8191 · 100 / 8192 ≈ 99.99, and
        // pitch class 1's value of 3192 gives -5000 · 100 / 8192 ≈ -61.04.
        return (value - 8192) * 100.0 / 8192.0;
    }

    // Bit 0 of the third mask byte is channel 1.
    constexpr std::array<std::uint8_t, 3> channelOne { 0, 0, 1 };

    // Every key a quarter tone above its own equal-tempered pitch, key 60 "no change".
    std::array<std::uint8_t, 3> quarterToneUp (int key)
    {
        // 7F 7F 7F means no change, so key 60 must stay untouched.
        if (key == 60)
            return { 0x7F, 0x7F, 0x7F };
        // xx is the key's own semitone, and yy zz of 0x40 00 is 8192 of 16384 fractional steps,
        // half a semitone, so the key rises 50 cents.
        return { (std::uint8_t) key, 0x40, 0x00 };
    }

    void send (MidiInput& input, const Bytes& message) { input.handle (message.data(), (int) message.size()); }

    void expectPerKey (const PerKey& got, const std::function<std::optional<double> (int)>& expected, double tolerance, const char* what)
    {
        for (int key = 0; key < 128; ++key)
        {
            const auto want = expected (key);
            // An ASSERT here leaves only this helper, stopping at the first key whose presence
            // differs instead of dereferencing an empty value.
            ASSERT_EQ (got[(std::size_t) key].has_value(), want.has_value()) << what << ", key " << key;
            if (want)
            {
                EXPECT_NEAR (*got[(std::size_t) key], *want, tolerance) << what << ", key " << key;
            }
        }
    }
}

TEST (TuningMessages, EachFormRetunesTheKeysItNames)
{
    using Expected = std::function<std::optional<double> (int)>;
    const Expected none = [] (int) { return std::nullopt; };

    struct Case { const char* what; Bytes message; Expected hz; Expected cents; };
    // In the second case, key bytes 0 0 0 are semitone 0, about 8.18 Hz, and 127 7F 7E are 127
    // plus (0x7F · 128 + 0x7E) / 16384 = 16382/16384.
    const Case cases[] = {
        { "bulk dump, a quarter tone up, 7F 7F 7F leaves key 60", bulkDump (allDevices, quarterToneUp),
          [] (int key) { return key == 60 ? std::nullopt : std::optional<double> (hzOfSemitones (key + 0.5)); }, none },
        { "bulk dump, the lowest and highest values", bulkDump (allDevices, [] (int key) -> std::array<std::uint8_t, 3> { return key < 64 ? std::array<std::uint8_t, 3> { 0, 0, 0 } : std::array<std::uint8_t, 3> { 127, 0x7F, 0x7E }; }),
          [] (int key) { return std::optional<double> (key < 64 ? hzOfSemitones (0.0) : hzOfSemitones (127.0 + 16382.0 / 16384.0)); }, none },
        { "single note: 60 to 61 and a half, 64 no change, 100 to 100 plus 1/16384",
          noteChanges (allDevices, { { 60, 61, 0x40, 0 }, { 64, 0x7F, 0x7F, 0x7F }, { 100, 100, 0, 1 } }),
          [] (int key) -> std::optional<double> {
              if (key == 60) return hzOfSemitones (61.5);
              if (key == 100) return hzOfSemitones (100.0 + 1.0 / 16384.0);
              return std::nullopt;
          }, none },
        { "single note, no change at all", noteChanges (allDevices, {}), none, none },
        { "scale/octave one byte, non-real-time", scaleOctave (0x7E, 0x08, channelOne, oneByteOffsets()), none,
          [] (int key) { return std::optional<double> (5 * (key % 12) - 30); } },
        { "scale/octave one byte, real-time", scaleOctave (0x7F, 0x08, channelOne, oneByteOffsets()), none,
          [] (int key) { return std::optional<double> (5 * (key % 12) - 30); } },
        { "scale/octave two bytes, -100 and +99.99 cents at the ends", scaleOctave (0x7E, 0x09, channelOne, twoByteOffsets()), none,
          [] (int key) { return std::optional<double> (twoByteCents (key)); } },
        { "a host's doubled markers are read as once", framed (bulkDump (allDevices, quarterToneUp)),
          [] (int key) { return key == 60 ? std::nullopt : std::optional<double> (hzOfSemitones (key + 0.5)); }, none },
    };

    for (const auto& c : cases)
    {
        RetuneRecorder sink;
        MidiInput input (sink, MidiInput::noControllers());
        send (input, c.message);

        expectPerKey (sink.hz, c.hz, 1e-9, c.what);
        expectPerKey (sink.cents, c.cents, 1e-9, c.what);
        // Even a change list with no entries is a whole message and brings its one wake.
        EXPECT_EQ (sink.wakes, 1) << c.what;
        EXPECT_TRUE (sink.calls.empty()) << c.what;
    }
}

TEST (TuningMessages, AMessageThatIsNotWholeAndRightChangesNoKey)
{
    const auto dump = bulkDump (allDevices, quarterToneUp);
    const auto change = noteChanges (allDevices, { { 60, 61, 0, 0 } });
    const auto oneByte = scaleOctave (0x7E, 0x08, channelOne, oneByteOffsets());
    // Byte positions in the single-note change are 0 F0, 1 7F, 2 device, 3 08, 4 02, 5 program, 6
    // count, 7 to 10 the change and 11 F7. In the one-byte scale/octave message the offsets start
    // at 8, and in the dump the key bytes start at 22.
    auto without = [] (const Bytes& message, std::size_t at)
    {
        Bytes shorter (message.begin(), message.begin() + (long) at);
        shorter.insert (shorter.end(), message.begin() + (long) at + 1, message.end());
        return shorter;
    };
    auto with = [] (Bytes message, std::size_t at, std::uint8_t byte) { message[at] = byte; return message; };

    struct Case { const char* what; Bytes message; };
    const Case cases[] = {
        { "bulk dump, wrong checksum", bulkDump (allDevices, quarterToneUp, false) },
        { "bulk dump, a key byte missing", without (dump, 30) },
        { "bulk dump, cut off before its end", Bytes (dump.begin(), dump.end() - 1) },
        { "single note, a byte missing", without (change, 8) },
        { "single note, count larger than the changes", with (change, 6, 2) },
        { "single note sent non-real-time", with (change, 1, 0x7E) },
        { "single note, a status byte among the data", with (change, 8, 0x90) },
        { "scale/octave, one offset missing", without (oneByte, 10) },
        { "scale/octave, no channel in its mask", scaleOctave (0x7E, 0x08, { 0, 0, 0 }, oneByteOffsets()) },
        { "not a tuning message (general MIDI on)", framed ({ 0x7E, 0x7F, 0x09, 0x01 }) },
        { "an unknown tuning form", with (change, 4, 0x05) },
        { "only the framing", framed ({}) },
        { "no end marker", Bytes { 0xF0, 0x7F, 0x7F, 0x08, 0x02, 0, 1, 60, 61, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        RetuneRecorder sink;
        MidiInput input (sink, MidiInput::noControllers());
        send (input, c.message);

        EXPECT_FALSE (sink.retunedAny()) << c.what;
        // A refused message brings no wake either.
        EXPECT_EQ (sink.wakes, 0) << c.what;
    }
}

TEST (TuningMessages, TheDeviceIdAndTheChannelMaskFollowTheReceiveChannel)
{
    struct Case { const char* what; int receiveChannel; Bytes message; bool applies; };
    const auto change = [] (std::uint8_t device) { return noteChanges (device, { { 60, 61, 0, 0 } }); };
    const auto maskOf = [] (std::array<std::uint8_t, 3> mask) { return scaleOctave (0x7F, 0x08, mask, oneByteOffsets()); };

    // Device IDs count from 0, so device 4 is channel 5. The third mask byte holds channels 1 to 7
    // from bit 0, the second holds 8 to 14, and the first holds 15 and 16.
    const Case cases[] = {
        { "device 4 is channel 5's",                 5,                      change (4),    true },
        { "device 0 is not channel 5's",             5,                      change (0),    false },
        { "7F reaches any channel",                  5,                      change (0x7F), true },
        { "every channel answers every device",      MidiInput::allChannels, change (0x33), true },
        { "channel 1 in the third byte",             1,                      maskOf ({ 0, 0, 0x01 }), true },
        { "channel 7 in the third byte",             7,                      maskOf ({ 0, 0, 0x40 }), true },
        { "channel 9 in the second byte",            9,                      maskOf ({ 0, 0x02, 0 }), true },
        { "channel 16 in the first byte",            16,                     maskOf ({ 0x02, 0, 0 }), true },
        { "channel 2 only, heard on channel 1",      1,                      maskOf ({ 0, 0, 0x02 }), false },
        { "channel 15 only, heard on channel 16",    16,                     maskOf ({ 0x01, 0, 0 }), false },
        { "any channel, heard on every channel",     MidiInput::allChannels, maskOf ({ 0, 0x40, 0 }), true },
    };

    for (const auto& c : cases)
    {
        RetuneRecorder sink;
        MidiInput input (sink, MidiInput::noControllers());
        // The options are copied, changed and set back whole.
        auto options = input.getOptions();
        options.receiveChannel = c.receiveChannel;
        input.setOptions (options);
        send (input, c.message);

        EXPECT_EQ (sink.retunedAny(), c.applies) << c.what;
    }
}

#if CORVANE_COUNT_ALLOCATIONS
// The messages are built before the counter exists and include a refused dump, so both the
// applying and the refusing paths are counted.
TEST (TuningMessages, NothingAllocates)
{
    const Bytes messages[] { bulkDump (allDevices, quarterToneUp), noteChanges (allDevices, { { 60, 61, 0, 0 } }),
                             scaleOctave (0x7E, 0x09, channelOne, twoByteOffsets()), bulkDump (allDevices, quarterToneUp, false) };
    RetuneRecorder sink;
    MidiInput input (sink, MidiInput::noControllers());
    AllocationCounter counter;

    for (const auto& message : messages)
        send (input, message);

    EXPECT_EQ (counter.count(), 0u);
    // Something was applied, so the zero count covers a path that retuned keys.
    EXPECT_TRUE (sink.retunedAny());
}
#endif
