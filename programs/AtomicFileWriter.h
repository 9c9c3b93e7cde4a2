#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** Replaces a file so that a crash, a power cut or a full disk at any moment leaves either the
    old content or the new one, never a mix or a truncated file.

    The bytes go to a temporary file in the target's own folder (a rename is only atomic within
    one file system), are flushed to the disk, and the temporary file is then renamed over the
    target; the folder is flushed last so the rename itself survives a power cut. Any thread
    but the audio thread: it blocks on the disk. */
class AtomicFileWriter
{
public:
    /** @returns true when the target now holds exactly these bytes; on false it is unchanged */
    static bool replaceWithData (const juce::File& target, const void* data, std::size_t numBytes);

    /** The text as UTF-8, without a byte-order mark. */
    static bool replaceWithText (const juce::File& target, const juce::String& text);

    /** Deletes the temporary files that writers killed before their rename left beside the
        target. Safe even while another writer is busy: its rename then fails and reports a
        failed write, and the target stays as it was. */
    static void removeLeftovers (const juce::File& target);
};
