#include "programs/AtomicFileWriter.h"

#include "programs/FileStamp.h"

#include <algorithm>

#include "programs/SystemFileCalls.h"

std::atomic<bool> AtomicFileWriter::interruptBeforeRename { false };
std::atomic<bool> AtomicFileWriter::failFirstReplace { false };

namespace
{
    /** The longest file name the usual file systems take, in bytes (ext4, NTFS counts UTF-16
        units, which are never more than the UTF-8 bytes). */
    constexpr int maximumNameBytes = 255;
    const juce::String temporaryMark (".tmp-");
    constexpr int randomDigits = 16;

    /** Symbolic links followed at most, so a loop of links ends. */
    constexpr int maximumLinkDepth = 16;

    /** The name cut to whole characters of at most that many UTF-8 bytes. */
    juce::String cutToBytes (const juce::String& name, int maximumBytes)
    {
        auto cut = name;

        while ((int) cut.getNumBytesAsUTF8() > maximumBytes)
            cut = cut.dropLastCharacters (1);

        return cut;
    }

    /** Hidden, and named after the target and a random number, so writers of other processes
        never share one and a left-over from a crash is recognisable beside its target. A long
        target name is cut so that the whole name still fits. */
    juce::String temporaryNamePrefix (const juce::File& target)
    {
        const auto room = maximumNameBytes - 1 - temporaryMark.length() - randomDigits;
        return "." + cutToBytes (target.getFileName(), room) + temporaryMark;
    }

   #if ! JUCE_WINDOWS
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

    /** rename replaces the target in one step; there is no second way to try. */
    bool renameOver (const juce::File& source, const juce::File& target)
    {
        return ! AtomicFileWriter::failFirstReplace.load()
            && ::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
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
    /** The framework's stream flushes with FlushFileBuffers. */
    bool writeAndFlush (const juce::File& file, const void* data, std::size_t numBytes)
    {
        juce::FileOutputStream stream (file);

        if (! stream.openedOk() || ! stream.write (data, numBytes))
            return false;

        stream.flush();
        return stream.getStatus().wasOk();
    }

    // A reader or a virus scanner that has the target open without sharing its deletion makes a
    // rename fail for a moment: it is tried again, as the framework's own safe write does.
    constexpr int moveAttempts = 5;
    constexpr int moveRetryMilliseconds = 100;

    /** MoveFileExW replaces the target in one step of the file system, unlike the framework's
        move, which deletes the target first. */
    bool moveOver (const juce::String& source, const juce::String& target)
    {
        for (int attempt = 0; attempt < moveAttempts; ++attempt)
        {
            if (attempt > 0)
                juce::Thread::sleep (moveRetryMilliseconds);

            if (AtomicFileWriter::failFirstReplace.load())
                continue;

            if (MoveFileExW (source.toWideCharPointer(), target.toWideCharPointer(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                return true;
        }

        return false;
    }

    /** ReplaceFileW swaps the content in by other means (it keeps the target's attributes); it
        needs a target to replace. */
    bool replaceExisting (const juce::String& source, const juce::String& target)
    {
        return ReplaceFileW (target.toWideCharPointer(), source.toWideCharPointer(), nullptr,
                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
    }

    bool renameOver (const juce::File& source, const juce::File& target)
    {
        const auto from = source.getFullPathName();
        const auto to = target.getFullPathName();

        if (moveOver (from, to))
            return true;

        // ReplaceFileW may fail after moving the target away; the temporary file is then still
        // there to move into the empty place.
        return (target.existsAsFile() && replaceExisting (from, to))
            || (source.existsAsFile() && ! target.existsAsFile()
                && MoveFileExW (from.toWideCharPointer(), to.toWideCharPointer(), MOVEFILE_WRITE_THROUGH));
    }

    void flushFolder (const juce::File&) {}
   #endif

    juce::Array<juce::File> leftoversBeside (const juce::File& target)
    {
        return target.getParentDirectory().findChildFiles (juce::File::findFiles, false,
                                                           temporaryNamePrefix (target) + "*");
    }

    /** Named after the target, and no longer like a temporary file, so no later clean-up takes it. */
    juce::File keptAsideName (const juce::File& target)
    {
        return target.getSiblingFile (target.getFileName() + ".incomplete").getNonexistentSibling (false);
    }

    /** A tie counts as newer: kept rather than lost. */
    bool isNewerThan (const juce::File& file, const juce::File& target)
    {
        const auto targetStamp = FileStamp::of (target);
        return ! targetStamp.exists || FileStamp::of (file).time >= targetStamp.time;
    }
}

bool AtomicFileWriter::replaceWithData (const juce::File& target, const void* data, std::size_t numBytes)
{
    const auto destination = resolvedTarget (target);
    const auto temporary = temporaryFileFor (destination);

    if (! writeAndFlush (temporary, data, numBytes))
    {
        temporary.deleteFile();
        return false;
    }

    if (interruptBeforeRename.load())
        return false;

    if (! renameOver (temporary, destination))
    {
        temporary.deleteFile();
        return false;
    }

    flushFolder (destination.getParentDirectory());
    return true;
}

bool AtomicFileWriter::replaceWithText (const juce::File& target, const juce::String& text)
{
    return replaceWithData (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void AtomicFileWriter::recoverLeftovers (const juce::File& target, const CompletenessCheck& isComplete)
{
    const auto destination = resolvedTarget (target);
    auto leftovers = leftoversBeside (destination);

    // Newest first: the first complete one newer than the target is the last write.
    std::sort (leftovers.begin(), leftovers.end(), [] (const juce::File& a, const juce::File& b)
    {
        return FileStamp::of (a).time > FileStamp::of (b).time;
    });

    for (const auto& leftover : leftovers)
    {
        if (! isNewerThan (leftover, destination))
            leftover.deleteFile();
        else if (isComplete (leftover) && renameOver (leftover, destination))
            flushFolder (destination.getParentDirectory());
        else
            leftover.moveFileTo (keptAsideName (destination));
    }
}

juce::File AtomicFileWriter::resolvedTarget (const juce::File& target)
{
    auto file = target;

    for (int depth = 0; depth < maximumLinkDepth && file.isSymbolicLink(); ++depth)
        file = file.getLinkedTarget();

    return file;
}

juce::File AtomicFileWriter::temporaryFileFor (const juce::File& target)
{
    const auto suffix = juce::String::toHexString (juce::Random().nextInt64()).paddedLeft ('0', randomDigits);
    return target.getSiblingFile (temporaryNamePrefix (target) + suffix);
}
