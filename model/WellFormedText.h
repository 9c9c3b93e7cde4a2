#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** Checks on text from outside the plug-in (the settings file, the bank file, host state)
    before the framework's XML reader sees it. That reader has two faults that any edited or
    damaged file can reach:
    - it steps over a malformed UTF-8 sequence by its lead byte alone while it measures by whole
      characters, so it reads past the end of its text;
    - a processing instruction inside an element that is followed by text makes it loop for ever.
    The plug-in writes neither, so text with either counts as text that does not parse. Any thread. */
namespace WellFormedText
{
    /** True when the bytes, up to their end or their first zero byte, are well-formed UTF-8. */
    bool isUtf8 (const void* data, std::size_t numBytes);

    /** True when the framework's XML reader can take the bytes: well-formed UTF-8 with no
        processing instruction other than a leading XML declaration. */
    bool isSafeXml (const void* data, std::size_t numBytes);

    /** True when the file is missing or isSafeXml holds for its content (reads the whole file). */
    bool isFileSafeXml (const juce::File& file);
}
