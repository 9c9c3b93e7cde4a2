#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

#include "programs/BankFileLock.h"
#include "programs/FileStamp.h"
#include "programs/Program.h"

class DeferredBankWrites;

/** The program bank: the user's bank file, its in-memory mirror sorted by program ID, and the
    link between stored programs and the processor's live parameters.

    The file is the one shared truth of every instance and process: every operation that names
    a program re-reads it under the cross-process lock (BankFileLock), acts on the program's
    identity, changes the XML tree and replaces the whole file atomically (AtomicFileWriter),
    then reloads the list. Positions are what the host and the editor see; each is turned into
    the program this instance listed there (its ID and its name), and the operation acts only
    if the file still holds that program, else it says so in the notice and the list shows the
    bank as it is now. IDs are never issued twice: the file keeps the highest ID ever issued
    ("NextID" on the root, which older versions keep as they found it), so a deleted program's
    ID never comes back, in any process. No operation acts by name.

    The programs a user made are never destroyed: before the file is replaced, the readable bank
    it holds becomes the backup; a bank file that cannot be read is set aside under a name of
    its own (UnreadableFile) and the backup, when readable, takes its place. What was set aside,
    recovered or refused is kept as a notice for the editor.

    A holder of the cross-process lock that hangs never freezes a host: an operation waits for
    it only a short time, then construction goes on from the file read without the lock (every
    write replaces it whole), and a change waits on a thread of its own (DeferredBankWrites),
    saying so in the notice, and lands as soon as the lock is free.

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

    /** Gives changes that wait for another instance a short time to land. */
    ~ProgramBank();

    /** What the operations that store return instead of a position. */
    static constexpr int writeFailed = -1;      ///< the file could not be written; nothing changed
    static constexpr int notApplied = -2;       ///< the program was deleted or changed elsewhere; the notice says so
    static constexpr int waitingForBank = -3;   ///< another instance holds the bank; it lands later, the notice says so

    /** The name of a position that holds no program, as the bank lists it and the editor shows it. */
    static inline const juce::String emptyProgramName { "Empty Program" };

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

    /** The host's state: the current values of all parameters, the current position and the
        identity of the current program (its ID and name). Thread: any but audio. */
    juce::String createStateXml() const;
    /** Brings the values back and makes current the program the state was saved with, found by
        its ID with its name as a check (or by position and name in a state of an older
        version); when the bank no longer holds it, no program is current and the notice says
        so. Thread: any but audio. */
    void restoreStateXml (const juce::String& text);

    /** Whether a parsed bank file or state is this product's own (by its root element), so that
        what sits beside the program in a state is read only from ours. Thread: any. */
    bool isOwnRoot (const juce::XmlElement* root) const;

    /** Re-reads the bank file, first recovering it from the backup when it is missing or
        unreadable; false when there was nothing to recover (a default program is then stored).
        Thread: any but audio. */
    bool loadBank();

    /** Backs up the bank file and replaces it with the embedded factory bank. Thread: any but audio. */
    void restoreFactoryBank();

    /** What the bank had to set aside, recover or refuse, and what waits for another instance,
        for the user to read once; empty when all went well. Taking it clears it.
        Thread: any but audio. */
    juce::String takeRecoveryNotice();

    /** Whether there is a notice to take. Thread: any. */
    bool hasNotice() const noexcept     { return noticeWaiting.load(); }

    /** Where the bank of that name lives in a settings folder ending in a separator. Thread: any. */
    static juce::File bankFileFor (const juce::String& settingsFolder, const juce::String& bankName);

    /** Stores the live values as a new program. A name the file already holds gets " (2)", or
        the first free higher number (never another program written over); a blank name is
        "NEW PROGRAM".
        @returns the position to select, writeFailed or waitingForBank
        Thread: any but audio. */
    int writeProgram (const juce::String& name);

    /** Stores the live values into that program (as getProgram gave it), whatever its name and
        whatever other programs are called, if the file still holds it under that name.
        @returns the position to select, writeFailed, notApplied or waitingForBank
        Thread: any but audio. */
    int overwriteProgram (const Program& listed);

    /** Where an import put its programs. */
    struct ImportedPrograms
    {
        int firstPosition = -1;     ///< -1 when nothing was added (yet: see waiting)
        bool waiting = false;       ///< another instance holds the bank; they are added when it lets go
        juce::StringArray names;    ///< the names they were stored under, in the order given
    };

    /** Adds the programs, each a complete set of values (ProgramFile reads such programs), after
        all others in one replacement of the file, so they are all added or none is. A name
        already taken gets " (2)", or the first free higher number. Thread: any but audio. */
    ImportedPrograms importPrograms (const juce::Array<Program>& programsToAdd);

    /** Removes the program this instance lists at that position, if the file still holds it.
        @returns true when the program was removed from the file
        Thread: any but audio. */
    bool deleteProgram (int position);
    /** The same for that program, as getProgram gave it. Thread: any but audio. */
    bool deleteProgram (const Program& listed);

    /** Stores one attribute of the program this instance lists at that position, if the file
        still holds it (the host renames programs through it; a blank name is refused).
        Thread: any but audio. */
    void setProgramAttribute (int position, const juce::String& attributeName, const juce::String& text);

    /** Applies the stored form of the program this instance lists at that position and makes it
        current, if the file still holds it. Reads without the file lock: every write replaces
        the file whole. Thread: any but audio. */
    void loadProgram (int position);

    /** Makes the program at that position current without applying anything: its values are
        already in force (a MIDI program change served from memory). Thread: any but audio. */
    void setCurrentProgramIndex (int position);

    /** Re-reads the list when the file changed since this instance last read it (another
        instance or process wrote it); never waits for another instance's lock.
        @returns true when it was re-read
        Thread: any but audio. */
    bool refreshIfChanged();

    /** Waits until the changes that waited for another instance have landed (a closing
        application, a test). @returns false after the timeout. Thread: any but audio. */
    bool waitForWaitingChanges (int timeoutMilliseconds) const;

    /** Goes up with every re-read of the list, so a view knows when to list again. Thread: any. */
    int getListVersion() const noexcept     { return listVersion.load(); }

    /** What to call on the thread that re-read the file, after every re-read, inside the bank's
        lock. Set under that lock: a bank whose start-up waited for another instance re-reads on
        its writer's thread, which may come while the owner is still setting this.
        Thread: any but audio. */
    void setOnProgramsReloaded (std::function<void()> callback);

private:
    using Change = std::function<int()>;

    void startUp();
    int changeOrWait (const juce::String& whatWaits, Change change);
    void tell (const juce::String& text);
    int storeNew (const juce::String& name, const juce::Array<float>& values);
    int overwrite (const Program& listed, const juce::Array<float>& values);
    int removeProgram (const Program& listed);
    int setAttribute (const Program& listed, const juce::String& attributeName, const juce::String& text);
    int addImported (const juce::Array<Program>& programsToAdd, ImportedPrograms& imported);
    int replaceWithFactoryBank();
    juce::Array<float> liveValues() const;
    Program listedAt (int position) const;
    juce::XmlElement* findListed (juce::XmlElement& root, const Program& listed);
    int positionOfId (int id) const;
    bool readBankFile();
    void takeList (const juce::XmlElement& root);
    void takeListIfChanged (const juce::XmlElement& root);
    std::unique_ptr<juce::XmlElement> parseOwnBankFile (const juce::File& file) const;
    std::unique_ptr<juce::XmlElement> parseOwnBank (const juce::MemoryBlock& content) const;
    std::unique_ptr<juce::XmlElement> parseOwnBankFile() const;
    bool holdsPrograms (const juce::MemoryBlock& content) const;
    bool recoverBankFile();
    std::unique_ptr<juce::XmlElement> openTreeToChange();
    juce::XmlElement* appendProgramElement (juce::XmlElement& root, int id, const juce::String& name, const juce::String& description) const;
    bool keepAsideIfUnreadable (const juce::File& file, const juce::String& whatItHeld);
    bool writeTree (const juce::XmlElement& root);
    bool writeTreeAndReload (const juce::XmlElement& root);
    bool replaceBankFile (const void* data, std::size_t numBytes);
    void makeBackup();
    int issueId (juce::XmlElement& root) const;
    void storeValues (juce::XmlElement& programElement, const juce::Array<float>& values) const;
    void storeValue (juce::XmlElement& programElement, const juce::AudioProcessorParameter& parameter, float value) const;
    void applyProgramElement (const juce::XmlElement& programElement);
    void makeCurrent (int position);
    juce::String tableIdOf (const juce::AudioProcessorParameter& parameter) const;

    juce::String bankName;
    juce::File bankFile;
    juce::File backupFile;
    juce::String recoveryNotice;
    juce::Array<juce::AudioProcessorParameter*> parameters;
    juce::Array<Program> programs;
    FileStamp lastRead;
    std::function<void()> onProgramsReloaded;

    // Read without the bank's lock (a host may ask for them from any thread, its audio thread
    // included, while a store holds the lock), written under it.
    std::atomic<int> currentIndex { -1 };
    std::atomic<int> programCount { 0 };
    std::atomic<int> listVersion { 0 };
    std::atomic<bool> noticeWaiting { false };

    // The current program's identity, so it stays current when other programs come and go.
    int currentId = -1;

    juce::CriticalSection bankLock;
    BankFileLock fileLock;

    // Last: its thread runs changes on this bank, so it stops first.
    std::unique_ptr<DeferredBankWrites> deferredWrites;

    JUCE_DECLARE_NON_COPYABLE (ProgramBank)
};
