#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <filesystem>

/** When a file was last replaced, to the file system's own resolution (the framework's times
    stop at whole seconds on Linux, and two writes of one second are common), and its size.
    Every write replaces a bank or settings file whole, so a changed stamp is a new file. */
struct FileStamp
{
    std::filesystem::file_time_type time {};
    std::uintmax_t size = 0;
    bool exists = false;

    bool operator== (const FileStamp& other) const noexcept
    {
        return exists == other.exists && time == other.time && size == other.size;
    }

    bool operator!= (const FileStamp& other) const noexcept   { return ! operator== (other); }

    static FileStamp of (const juce::File& file)
    {
       #if JUCE_WINDOWS
        const std::filesystem::path path (file.getFullPathName().toWideCharPointer());
       #else
        const std::filesystem::path path (file.getFullPathName().toStdString());
       #endif

        std::error_code timeError, sizeError;
        FileStamp stamp;
        stamp.time = std::filesystem::last_write_time (path, timeError);
        stamp.size = std::filesystem::file_size (path, sizeError);
        stamp.exists = ! timeError && ! sizeError;
        return stamp;
    }
};
