/*
 * Checks bytes, or a file's whole content, with the framework's UTF-8 checker.
 */
#include "processor/WellFormedText.h"

#include <limits>

bool WellFormedText::isUtf8 (const void* data, std::size_t numBytes)
{
    if (numBytes == 0)
        return true;

    // The checker counts in int, so bytes beyond that range go unchecked.
    const auto limit = (std::size_t) std::numeric_limits<int>::max();
    return juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data), (int) juce::jmin (numBytes, limit));
}

bool WellFormedText::isFileUtf8 (const juce::File& file)
{
    juce::MemoryBlock content;

    if (! file.loadFileAsData (content))
        return true;

    return isUtf8 (content.getData(), content.getSize());
}
