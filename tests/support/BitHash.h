#pragma once

#include <cstdint>
#include <cstring>
#include <iomanip>
#include <sstream>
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
