#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <functional>

/** Replaces a file so that a crash, a power cut or a full disk at any moment leaves either the
    old content or the new one, never a mix or a truncated file.

    The bytes go to a temporary file in the target's own folder (a rename is only atomic within
    one file system), are flushed to the disk, and the temporary file is then renamed over the
    target in one step of the system (rename, or on Windows MoveFileExW with write-through,
    ReplaceFileW when that fails); the folder is flushed last so the rename itself survives a
    power cut. A target that is a symbolic link is written through to the file it leads to, and
    the link stays. Any thread but the audio thread: it blocks on the disk. */
class AtomicFileWriter
{
public:
    /** @returns true when the target now holds exactly these bytes; on false it is unchanged */
    static bool replaceWithData (const juce::File& target, const void* data, std::size_t numBytes);

    /** The text as UTF-8, without a byte-order mark. */
    static bool replaceWithText (const juce::File& target, const juce::String& text);

    /** Tells whether a file holds a complete, readable file of the target's kind. */
    using CompletenessCheck = std::function<bool (const juce::File&)>;

    /** Clears the temporary files that writers killed before their rename left beside the
        target. The newest one that is newer than the target (or has no target to be newer than)
        and complete was the last write that a crash cut short: it takes the target's place. A
        newer one that is not complete is kept aside as "<target>.incomplete"; older ones are
        deleted.
        Callers hold the target's lock (BankFileLock), so no writer is busy meanwhile. */
    static void recoverLeftovers (const juce::File& target, const CompletenessCheck& isComplete);

    /** The file a replace of that target writes: the target, or where its symbolic links lead. */
    static juce::File resolvedTarget (const juce::File& target);

    /** The temporary file a replace of that target would write. Its name fits the file systems'
        limit of 255 bytes however long the target's name is. */
    static juce::File temporaryFileFor (const juce::File& target);

    /** For tests of a crash between the steps: while set, a replace stops after the temporary
        file is complete and flushed, and reports failure with the file left as a crash leaves
        it. */
    static std::atomic<bool> interruptBeforeRename;

    /** For tests of the fallback: while set, the system's first way of replacing is taken to
        have failed (on Windows MoveFileExW; elsewhere there is no second way). */
    static std::atomic<bool> failFirstReplace;
};
