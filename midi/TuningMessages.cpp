#include "midi/TuningMessages.h"

#include <cmath>

namespace
{
    // The framing bytes and the IDs that make a message a tuning message.
    constexpr std::uint8_t exclusiveStart = 0xF0, exclusiveEnd = 0xF7;
    constexpr std::uint8_t nonRealTime = 0x7E, realTime = 0x7F;
    constexpr std::uint8_t allDevices = 0x7F;
    constexpr std::uint8_t tuningStandard = 0x08;

    enum Form : std::uint8_t
    {
        bulkDump = 0x01,
        noteChange = 0x02,
        scaleOctaveOneByte = 0x08,
        scaleOctaveTwoBytes = 0x09
    };

    // After the four IDs (universal kind, device, tuning standard, form).
    constexpr int headerSize = 4;
    constexpr int nameSize = 16;
    constexpr int bytesPerKey = 3;
    constexpr int numKeys = 128;
    constexpr int pitchClasses = 12;
    constexpr int maskSize = 3;

    // Three data bytes give a key's pitch as MIDI's semitones (key 69 is 440 Hz) and a fraction
    // in 14 bits; all three at 7F leave the key alone.
    constexpr double semitonesPerOctave = 12.0;
    constexpr double standardA4Hz = 440.0;
    constexpr int standardA4Key = 69;
    constexpr double fractionSteps = 16384.0;
    constexpr std::uint8_t noChange = 0x7F;

    // Scale/octave offsets: one byte gives -64 ... +63 cents around 0x40; two give 14 bits
    // spanning -100 ... +100 cents around 0x2000.
    constexpr int oneByteCentre = 0x40;
    constexpr double twoByteCentre = 8192.0;
    constexpr double twoByteCentsPerStep = 100.0 / 8192.0;

    bool areAllData (const std::uint8_t* bytes, int size) noexcept
    {
        for (int i = 0; i < size; ++i)
            if (bytes[i] >= 0x80)
                return false;

        return true;
    }

    int fourteenBits (const std::uint8_t* data) noexcept
    {
        return (data[0] << 7) | data[1];
    }

    /** Channels 1 ... 7 in the third byte, 8 ... 14 in the second, 15 and 16 in the first. */
    TuningMessages::ChannelSet channelMask (const std::uint8_t* mask) noexcept
    {
        return (TuningMessages::ChannelSet) ((mask[0] & 0x03) << 14 | (mask[1] & 0x7F) << 7 | (mask[2] & 0x7F));
    }

    bool isAddressed (std::uint8_t device, TuningMessages::ChannelSet heard) noexcept
    {
        return device == allDevices || heard == TuningMessages::everyChannel
            || (device < 16 && (heard & (1u << device)) != 0);
    }
}

void TuningMessages::handle (const std::uint8_t* bytes, int size, ChannelSet heard) noexcept
{
    if (size < 2 || bytes[0] != exclusiveStart || bytes[size - 1] != exclusiveEnd)
        return;

    // The body between the framing bytes; a host that wraps markers already there (as the
    // framework does with what some VST3 hosts send) gives them twice.
    const auto* body = bytes + 1;
    auto bodySize = size - 2;

    if (bodySize >= 2 && body[0] == exclusiveStart && body[bodySize - 1] == exclusiveEnd)
    {
        ++body;
        bodySize -= 2;
    }

    if (bodySize < headerSize || ! areAllData (body, bodySize) || body[2] != tuningStandard
        || ! isAddressed (body[1], heard))
        return;

    const auto kind = body[0];
    const auto form = body[3];

    if (form == bulkDump && kind == nonRealTime)
        readBulkDump (body, bodySize);
    else if (form == noteChange && kind == realTime)
        readNoteChanges (body, bodySize);
    else if (form == scaleOctaveOneByte && (kind == nonRealTime || kind == realTime))
        readScaleOctave (body, bodySize, 1, heard);
    else if (form == scaleOctaveTwoBytes && (kind == nonRealTime || kind == realTime))
        readScaleOctave (body, bodySize, 2, heard);
}

void TuningMessages::readBulkDump (const std::uint8_t* body, int size) noexcept
{
    // The header, the program number, the name, the keys, then the checksum: the exclusive-or
    // of every byte before it from the universal ID on, in seven bits.
    constexpr int keysStart = headerSize + 1 + nameSize;
    constexpr int checksumAt = keysStart + numKeys * bytesPerKey;

    if (size != checksumAt + 1)
        return;

    std::uint8_t checksum = 0;

    for (int i = 0; i < checksumAt; ++i)
        checksum ^= body[i];

    if ((checksum & 0x7F) != body[checksumAt])
        return;

    sink.wake();

    for (int key = 0; key < numKeys; ++key)
        retuneFromData (key, body + keysStart + key * bytesPerKey);
}

void TuningMessages::readNoteChanges (const std::uint8_t* body, int size) noexcept
{
    // The header, the program number, the count, then each change: the key and its pitch.
    constexpr int changesStart = headerSize + 2;
    constexpr int bytesPerChange = 1 + bytesPerKey;

    if (size < changesStart)
        return;

    const int count = body[changesStart - 1];

    if (size != changesStart + count * bytesPerChange)
        return;

    sink.wake();

    for (int change = 0; change < count; ++change)
    {
        const auto* entry = body + changesStart + change * bytesPerChange;
        retuneFromData (entry[0], entry + 1);
    }
}

void TuningMessages::readScaleOctave (const std::uint8_t* body, int size, int bytesPerClass, ChannelSet heard) noexcept
{
    const auto* offsets = body + headerSize + maskSize;

    if (size != headerSize + maskSize + pitchClasses * bytesPerClass)
        return;

    if ((channelMask (body + headerSize) & heard) == 0)
        return;

    sink.wake();

    for (int key = 0; key < numKeys; ++key)
    {
        const auto* offset = offsets + (key % pitchClasses) * bytesPerClass;
        const auto cents = bytesPerClass == 1 ? (double) (offset[0] - oneByteCentre)
                                              : (fourteenBits (offset) - twoByteCentre) * twoByteCentsPerStep;
        sink.retuneKeyFromEqualTemperament (key, cents);
    }
}

void TuningMessages::retuneFromData (int key, const std::uint8_t* data) noexcept
{
    if (data[0] == noChange && data[1] == noChange && data[2] == noChange)
        return;

    const auto semitones = data[0] + fourteenBits (data + 1) / fractionSteps;
    sink.retuneKey (key, standardA4Hz * std::exp2 ((semitones - standardA4Key) / semitonesPerOctave));
}
