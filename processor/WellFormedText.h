#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** Checks on text from outside the plug-in (the settings file, the bank file, host state)
    before the framework's XML reader sees it. That reader steps over a malformed UTF-8
    sequence by its lead byte alone while it measures by whole characters: it then reads past
    the end of its text, and inside a processing instruction it loops for ever. Any thread. */
namespace WellFormedText
{
    /** True when the bytes, up to their end or their first zero byte, are well-formed UTF-8. */
    bool isUtf8 (const void* data, std::size_t numBytes);

    /** True when the file is missing or holds well-formed UTF-8 (reads the whole file). */
    bool isFileUtf8 (const juce::File& file);
}
