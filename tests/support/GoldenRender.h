#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <initializer_list>
#include <string>

/** FNV-1a (64 bits) over the raw bytes of float samples: the golden-render tests compare a
    whole render bit for bit against a recorded value. */
class BitHash
{
public:
    void add (const float* samples, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            unsigned char bytes[sizeof (float)];
            std::memcpy (bytes, samples + i, sizeof (float));

            for (auto b : bytes)
                value = (value ^ b) * prime;
        }
    }

    void add (float sample)         { add (&sample, 1); }

    std::uint64_t get() const       { return value; }

    /** Fixed-width hexadecimal, so a failing case prints a value that can be pasted back. */
    static std::string toHex (std::uint64_t hash)
    {
        std::ostringstream text;
        text << "0x" << std::hex << std::setw (16) << std::setfill ('0') << hash;
        return text.str();
    }

private:
    static constexpr std::uint64_t prime = 0x100000001b3ull;
    std::uint64_t value = 0xcbf29ce484222325ull;
};

/** What a golden-render test keeps of one render: the hash of its bits, and its peak to show
    it is not silent (silence would hash the same before and after any change). */
struct GoldenRender
{
    std::uint64_t hash;
    float peak;
};

/** One recorded render: the rate, the instrument type and the hash recorded for them. */
struct GoldenCase
{
    double sampleRate;
    int instrumentType;
    std::uint64_t hash;
};

/** Renders every case with render (sampleRate, instrumentType) and compares it to the record;
    a failing case prints the hash to record when a change is meant to alter the sound. */
template <typename Render>
void expectRecordedRenders (std::initializer_list<GoldenCase> cases, Render&& render)
{
    for (const auto& c : cases)
    {
        const GoldenRender result = render (c.sampleRate, c.instrumentType);

        EXPECT_GT (result.peak, 0.01f) << c.sampleRate << " Hz, type " << c.instrumentType;
       #ifndef _WIN32
        EXPECT_EQ (BitHash::toHex (result.hash), BitHash::toHex (c.hash)) << c.sampleRate << " Hz, type " << c.instrumentType;
       #endif
    }

   #ifdef _WIN32
    // The bits were recorded with glibc's sin, atan, tanh, exp, log and pow; MinGW's C runtime
    // rounds some of their results differently in the last place, and the render drifts from
    // there. The Windows build compares its whole render with the Linux one instead.
    GTEST_SKIP() << "recorded with glibc's math functions";
   #endif
}
