#include "programs/AtomicFileWriter.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <cerrno>
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace
{
    /** Hidden, and named after the target and a random number, so writers of other processes
        never share one and a left-over from a crash is recognisable beside its target. */
    juce::String temporaryNamePrefix (const juce::File& target)
    {
        return "." + target.getFileName() + ".tmp-";
    }

    juce::File temporaryFileBeside (const juce::File& target)
    {
        const auto suffix = juce::String::toHexString (juce::Random().nextInt64());
        return target.getSiblingFile (temporaryNamePrefix (target) + suffix);
    }

   #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    bool writeAll (int descriptor, const char* bytes, std::size_t numBytes)
    {
        while (numBytes > 0)
        {
            const auto written = ::write (descriptor, bytes, numBytes);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                return false;

            bytes += written;
            numBytes -= (std::size_t) written;
        }

        return true;
    }

    /** A full disk may only show when the data reaches it, so the flush's result counts too. */
    bool writeAndFlush (const juce::File& file, const void* data, std::size_t numBytes)
    {
        const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

        if (descriptor < 0)
            return false;

        const bool written = writeAll (descriptor, static_cast<const char*> (data), numBytes)
                          && ::fsync (descriptor) == 0;
        return (::close (descriptor) == 0) && written;
    }

    bool renameOver (const juce::File& source, const juce::File& target)
    {
        return ::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    }

    /** Makes the rename itself durable; a folder that cannot be flushed changes no outcome, the
        file is in place either way. */
    void flushFolder (const juce::File& folder)
    {
        const auto descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (descriptor >= 0)
        {
            ::fsync (descriptor);
            ::close (descriptor);
        }
    }
   #else
    bool writeAndFlush (const juce::File& file, const void* data, std::size_t numBytes)
    {
        juce::FileOutputStream stream (file);

        if (! stream.openedOk() || ! stream.write (data, numBytes))
            return false;

        stream.flush();
        return stream.getStatus().wasOk();
    }

    bool renameOver (const juce::File& source, const juce::File& target)
    {
        return source.moveFileTo (target);
    }

    void flushFolder (const juce::File&) {}
   #endif
}

bool AtomicFileWriter::replaceWithData (const juce::File& target, const void* data, std::size_t numBytes)
{
    const auto temporary = temporaryFileBeside (target);

    if (! writeAndFlush (temporary, data, numBytes) || ! renameOver (temporary, target))
    {
        temporary.deleteFile();
        return false;
    }

    flushFolder (target.getParentDirectory());
    return true;
}

bool AtomicFileWriter::replaceWithText (const juce::File& target, const juce::String& text)
{
    return replaceWithData (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void AtomicFileWriter::removeLeftovers (const juce::File& target)
{
    for (const auto& leftover : target.getParentDirectory().findChildFiles (juce::File::findFiles, false,
                                                                           temporaryNamePrefix (target) + "*"))
        leftover.deleteFile();
}
