/*
 * Loads a scale or keyboard-map file as text. Files that are too large, cannot be read or hold a
 * zero byte are turned away with a one-line reason, and the rest are decoded as UTF-8 when
 * well-formed and as Latin-1 otherwise.
 */
#include "model/TuningFiles.h"

#include "model/WellFormedText.h"

#include <cstring>

namespace
{
    // Scala files are a few kilobytes; anything this large is no tuning and would only swell
    // every saved session.
    constexpr juce::int64 largestFileBytes = 1024 * 1024;

    juce::String decodeText (const juce::MemoryBlock& bytes)
    {
        const auto* data = static_cast<const char*> (bytes.getData());
        const auto size = bytes.getSize();

        // Zero bytes are refused before this call, so this check, which stops at the first zero,
        // covers every byte.
        if (WellFormedText::isUtf8 (data, size))
        {
            const auto bomSize = size >= 3 && std::memcmp (data, "\xEF\xBB\xBF", 3) == 0 ? 3u : 0u;
            return juce::String::fromUTF8 (data + bomSize, (int) (size - bomSize));
        }

        juce::String text;
        text.preallocateBytes (size * 2);

        // In the Latin-1 fallback each byte becomes the code point of equal value, so 0xB0 becomes
        // U+00B0.
        for (size_t i = 0; i < size; ++i)
            text += (juce::juce_wchar) (unsigned char) data[i];

        return text;
    }
}

juce::String TuningFiles::readText (const juce::File& file, juce::String& text)
{
    const auto name = file.getFileName();
    juce::MemoryBlock bytes;

    if (file.getSize() > largestFileBytes)
        return name + ": the file is larger than 1 MB, which no tuning file is.";

    if (! file.loadFileAsData (bytes))
        return name + ": the file could not be read.";

    if (std::memchr (bytes.getData(), 0, bytes.getSize()) != nullptr)
        return name + ": the file is not text.";

    text = decodeText (bytes);
    return {};
}
