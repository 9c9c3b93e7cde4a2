#include "model/WellFormedText.h"

#include <cstring>
#include <limits>
#include <string_view>

bool WellFormedText::isUtf8 (const void* data, std::size_t numBytes)
{
    if (numBytes == 0)
        return true;

    const auto limit = (std::size_t) std::numeric_limits<int>::max();
    return juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data), (int) juce::jmin (numBytes, limit));
}

bool WellFormedText::isSafeXml (const void* data, std::size_t numBytes)
{
    if (! isUtf8 (data, numBytes))
        return false;

    // What the reader reads ends at the first zero byte.
    const auto* text = static_cast<const char*> (data);
    const std::string_view content (text, numBytes > 0 ? strnlen (text, numBytes) : 0);

    const auto firstTag = content.find_first_not_of (" \t\r\n\xEF\xBB\xBF");
    const auto firstInstruction = content.find ("<?");

    if (firstInstruction == std::string_view::npos)
        return true;

    return firstInstruction == firstTag && content.find ("<?", firstInstruction + 2) == std::string_view::npos;
}

bool WellFormedText::isFileSafeXml (const juce::File& file)
{
    juce::MemoryBlock content;

    if (! file.loadFileAsData (content))
        return true;

    return isSafeXml (content.getData(), content.getSize());
}
