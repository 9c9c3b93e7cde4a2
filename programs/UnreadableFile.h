#pragma once

#include <juce_core/juce_core.h>

/** What happens to a bank or settings file that cannot be read: it is never deleted or written
    over, since it may be the only copy of what a user made. It is renamed in place to a name
    that says what it is and since when, so the user (or support) can still rescue it by hand.
    Callers hold the folder's cross-process lock (BankFileLock). */
namespace UnreadableFile
{
    /** Renames the file to "<name>.unreadable-<local date and time>" beside it, adding "-2",
        "-3", ... when that name is taken.
        @returns the file's new place, or a default File when it could not be renamed */
    juce::File keepAside (const juce::File& file);
}
