#include "programs/UnreadableFile.h"

namespace
{
    const juce::String unreadableMark (".unreadable-");

    // Sorts by time and holds no character a file system refuses (no colons).
    const juce::String timeFormat ("%Y-%m-%dT%H%M%S");

    constexpr int maximumNamesTried = 100;
}

juce::File UnreadableFile::keepAside (const juce::File& file)
{
    const auto baseName = file.getFileName() + unreadableMark + juce::Time::getCurrentTime().formatted (timeFormat);

    for (int attempt = 1; attempt <= maximumNamesTried; ++attempt)
    {
        const auto kept = file.getSiblingFile (attempt == 1 ? baseName : baseName + "-" + juce::String (attempt));

        if (! kept.exists())
            return file.moveFileTo (kept) ? kept : juce::File();
    }

    return {};
}
