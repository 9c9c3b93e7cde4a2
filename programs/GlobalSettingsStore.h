#pragma once

#include <juce_core/juce_core.h>

#include "programs/BankFileLock.h"

/** The options shared by every instance of the plug-in: one small file of keys and texts
    (`Corvane.globals`, in the XML form of the framework's properties file, root "PROPERTIES"
    with one "VALUE" element per key).

    Every instance may change an option at any time, so each change is a read-modify-write of
    the file under the folder's cross-process lock: the file is read afresh, only the changed
    key is set, and the whole file is replaced atomically. Options of other instances are
    therefore never written over; they are taken into this instance's copy only by reload().

    A file that cannot be read is set aside, never written over. A change that cannot be
    written stays in force in memory and goes out with the next write that succeeds.

    Message thread for changes; getValue from any thread.
*/
class GlobalSettingsStore
{
public:
    /** Creates the folder and an empty file when there is none, and reads the file.
        @param lockedBankFile  the bank file whose cross-process lock also orders these writes */
    GlobalSettingsStore (const juce::File& settingsFile, const juce::File& lockedBankFile);

    /** Writes whatever could not be written before, if the lock comes within two seconds. */
    ~GlobalSettingsStore();

    /** The text stored for the key in this instance's copy; empty when there is none. */
    juce::String getValue (const juce::String& key) const;

    /** Takes the file's current options; changes not yet written keep their values. A missing
        or unreadable file leaves the copy as it is. */
    void reload();

    /** Stores one option in the copy and in the file; while another instance holds the lock,
        in the copy only, and in the file with the next write (writePendingChanges).
        @returns false when the file could not be written; the option stays in force */
    bool setValue (const juce::String& key, const juce::String& text);

    /** Writes the changes that could not be written before (another instance held the lock).
        @returns false when some are still waiting */
    bool writePendingChanges (int lockTimeoutMilliseconds = BankFileLock::shortWaitMilliseconds);

    const juce::File& getFile() const noexcept   { return file; }

    /** What the store had to set aside, once (empty afterwards, and when nothing happened). */
    juce::String takeRecoveryNotice();

private:
    bool writeUnsaved();
    bool readFile (juce::StringPairArray& values) const;
    static std::unique_ptr<juce::XmlElement> parseSettingsFile (const juce::File& fileToRead);
    bool writeFile (const juce::StringPairArray& values) const;

    juce::File file;
    BankFileLock fileLock;

    mutable juce::CriticalSection lock;
    juce::StringPairArray values { false };
    juce::StringArray unsavedKeys;
    juce::String recoveryNotice;

    JUCE_DECLARE_NON_COPYABLE (GlobalSettingsStore)
};
