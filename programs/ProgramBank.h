#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

#include "programs/BankFileLock.h"
#include "programs/Program.h"

/** The program bank: the user's bank file, its in-memory mirror sorted by program ID, and the
    link between stored programs and the processor's live parameters.

    The file is the authority: every file operation re-reads it, changes the XML tree and
    replaces the whole file atomically (AtomicFileWriter), then reloads the list. The programs
    a user made are never destroyed: before the file is replaced, the readable bank it holds
    becomes the backup; a bank file that cannot be read is set aside under a name of its own
    (UnreadableFile) and the backup, when readable, takes its place. What was set aside and
    what was recovered is kept as a notice for the editor. Its operations never overlap inside
    one process (the bank's lock), and its read-modify-write cycles never overlap with those of
    other instances (BankFileLock).

    Threads, last in each function's comment, as the processor names them: "Thread: any" may
    be called from the audio thread too (it reads an atomic); "Thread: any but audio" takes the
    bank's lock or touches files, so never from the audio thread, which plays MIDI program
    changes from the processor's snapshot instead.
*/
class ProgramBank
{
public:
    /** Reads the bank file, recovering it from the backup when it is missing or unreadable, and
        stores a default program and writes the factory bank when there is nothing to recover.
        Thread: any but audio. */
    ProgramBank (const juce::String& settingsFolder,
                 const juce::String& bankNameToUse,
                 const juce::Array<juce::AudioProcessorParameter*>& processorParameters);

    /** Thread: any. */
    int getNumPrograms() const;
    /** A copy of the stored program. Thread: any but audio. */
    Program getProgram (int position) const;
    /** Thread: any but audio. */
    juce::String getProgramName (int position) const;
    /** Thread: any. */
    int getCurrentProgramIndex() const;
    /** Thread: any but audio. */
    int nextFreeProgramId() const;
    /** A program of the table's defaults under the next free ID. Thread: any but audio. */
    Program makeNewProgram() const;

    /** The program at that position with a value for every parameter, in table order, for a file
        of its own: a value the bank does not hold (a program stored by an older version) is the
        one in force now, which is what the program plays with when it is loaded.
        Thread: any but audio. */
    Program getCompleteProgram (int position) const;

    /** Sets every live parameter to its table default taken as a normalised value; stores nothing.
        Thread: any but audio. */
    void initialiseParameters();

    /** The host's state: the current values of all parameters and the current position.
        Thread: any but audio. */
    juce::String createStateXml() const;
    /** Thread: any but audio. */
    void restoreStateXml (const juce::String& text);

    /** Re-reads the bank file, first recovering it from the backup when it is missing or
        unreadable; false when there was nothing to recover (a default program is then stored).
        Thread: any but audio. */
    bool loadBank();

    /** Backs up the bank file and replaces it with the embedded factory bank. Thread: any but audio. */
    void restoreFactoryBank();

    /** What the bank had to set aside or recover, for the user to read once; empty when all
        went well. Taking it clears it. Thread: any but audio. */
    juce::String takeRecoveryNotice();

    /** Where the bank of that name lives in a settings folder ending in a separator. Thread: any. */
    static juce::File bankFileFor (const juce::String& settingsFolder, const juce::String& bankName);

    /** Stores the live values under a name, overwriting the program of that exact name.
        @returns the position to select, or -1 when the file could not be written
        Thread: any but audio. */
    int writeProgram (const juce::String& name);

    /** Where an import put its programs. */
    struct ImportedPrograms
    {
        int firstPosition = -1;     ///< -1 when the file could not be written: nothing was added
        juce::StringArray names;    ///< the names they were stored under, in the order given
    };

    /** Adds the programs, each a complete set of values (ProgramFile reads such programs), after
        all others in one replacement of the file, so they are all added or none is. A name
        already taken gets " (2)", or the first free higher number. Thread: any but audio. */
    ImportedPrograms importPrograms (const juce::Array<Program>& programsToAdd);

    /** @returns true when the program was removed from the file
        Thread: any but audio. */
    bool deleteProgram (int position);

    /** Stores one attribute of a program (the host renames programs through it). Thread: any but audio. */
    void setProgramAttribute (int position, const juce::String& attributeName, const juce::String& text);

    /** Applies the stored form of the program at that position and makes it current.
        Thread: any but audio. */
    void loadProgram (int position);

    /** Makes the program at that position current without applying anything: its values are
        already in force (a MIDI program change served from memory). Thread: any but audio. */
    void setCurrentProgramIndex (int position);

    /** Called on the thread that re-read the file, after every re-read, inside the bank's lock. */
    std::function<void()> onProgramsReloaded;

private:
    bool readBankFile();
    std::unique_ptr<juce::XmlElement> parseOwnBankFile (const juce::File& file) const;
    std::unique_ptr<juce::XmlElement> parseOwnBank (const juce::MemoryBlock& content) const;
    std::unique_ptr<juce::XmlElement> parseOwnBankFile() const;
    bool isOwnRoot (const juce::XmlElement* root) const;
    bool holdsPrograms (const juce::MemoryBlock& content) const;
    bool recoverBankFile();
    std::unique_ptr<juce::XmlElement> openTreeToChange();
    juce::XmlElement* appendProgramElement (juce::XmlElement& root, int id, const juce::String& name, const juce::String& description) const;
    bool keepAsideIfUnreadable (const juce::File& file, const juce::String& whatItHeld);
    bool writeTree (const juce::XmlElement& root);
    bool replaceBankFile (const void* data, std::size_t numBytes);
    void makeBackup();
    int largestIdInFile (const juce::XmlElement& root) const;
    void storeLiveValues (juce::XmlElement& programElement) const;
    void storeValue (juce::XmlElement& programElement, const juce::AudioProcessorParameter& parameter, float value) const;
    void applyProgramElement (const juce::XmlElement& programElement);
    juce::XmlElement* findProgramElement (juce::XmlElement& root, int position) const;
    juce::String tableIdOf (const juce::AudioProcessorParameter& parameter) const;

    juce::String bankName;
    juce::File bankFile;
    juce::File backupFile;
    juce::String recoveryNotice;
    juce::Array<juce::AudioProcessorParameter*> parameters;
    juce::Array<Program> programs;

    // Read without the bank's lock (a host may ask for them from any thread, its audio thread
    // included, while a store holds the lock), written under it.
    std::atomic<int> currentIndex { -1 };
    std::atomic<int> programCount { 0 };

    juce::CriticalSection bankLock;
    BankFileLock fileLock;

    JUCE_DECLARE_NON_COPYABLE (ProgramBank)
};
