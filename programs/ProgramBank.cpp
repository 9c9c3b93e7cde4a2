#include "programs/ProgramBank.h"

#include "model/EmbeddedResources.h"
#include "model/NumberText.h"
#include "model/ParameterTable.h"
#include "model/WellFormedText.h"
#include "programs/AtomicFileWriter.h"
#include "programs/DeferredBankWrites.h"
#include "programs/ProgramFile.h"
#include "programs/ProgramXml.h"
#include "programs/TakenNames.h"
#include "programs/UnreadableFile.h"

namespace
{
    const juce::String bankFileSuffix (".programs");
    const juce::String backupSuffix (".bak");
    const juce::String factoryBankResource ("KVBZ_FactoryBank.xml");

    using namespace ProgramXml;

    const juce::String favoriteAttribute ("Favorite");
    const juce::String programChangeAttribute ("ProgramChange");
    const juce::String programIndexAttribute ("ProgramIndex");
    const juce::String programIdAttribute ("ProgramID");
    const juce::String nextIdAttribute ("NextID");
    const juce::String valueStringAttribute ("ValueString");

    const juce::String bankDescription ("The program bank");
    const juce::String backupDescription ("The backup of the program bank");

    const juce::String defaultProgramName ("DEFAULT PROGRAM");
    const juce::String& newProgramName = unnamedProgramName;
    const juce::String newProgramDescription ("New empty program");
    const juce::String notLoadedName ("PROGRAMS NOT LOADED!");
    const juce::String emptyProgramName ("Empty Program");

    constexpr int noProgramChange = -1;
    constexpr int maximumNameLength = 9999;

    TakenNames namesIn (const juce::XmlElement& root)
    {
        TakenNames names;

        for (auto* child : root.getChildIterator())
            if (child->getTagName() == programTag)
                names.add (child->getStringAttribute (nameAttribute));

        return names;
    }

    int largestIdIn (const juce::XmlElement& root)
    {
        int largest = -1;

        for (auto* child : root.getChildIterator())
            if (child->getTagName() == programTag)
                largest = juce::jmax (largest, child->getIntAttribute (idAttribute));

        return largest;
    }

    /** The first ID never issued in this bank: the mark the file keeps, or one more than any
        ID in it for a file of an older version. */
    int firstUnissuedId (const juce::XmlElement& root)
    {
        return juce::jmax (root.getIntAttribute (nextIdAttribute, 0), largestIdIn (root) + 1);
    }

    juce::String noLongerThere (const juce::String& name)
    {
        return ProgramFile::quoted (name) + " was deleted or changed in another instance. "
               "The list now shows the program bank as it is.";
    }

    /** Tag names are compared exactly; the framework's own tag test ignores case. */
    juce::XmlElement* firstChildTagged (const juce::XmlElement& parent, const juce::String& tag)
    {
        for (auto* child : parent.getChildIterator())
            if (child->getTagName() == tag)
                return child;

        return nullptr;
    }

    StoredValue readStoredValue (const juce::XmlElement& element)
    {
        StoredValue stored;
        stored.id = element.getStringAttribute (idAttribute);
        stored.name = element.getStringAttribute (nameAttribute);
        stored.value = (float) element.getDoubleAttribute (valueAttribute);
        stored.valueString = element.getStringAttribute (valueStringAttribute);
        return stored;
    }

    Program readProgram (const juce::XmlElement& element)
    {
        Program program;
        program.id = element.getIntAttribute (idAttribute);
        program.name = element.getStringAttribute (nameAttribute);
        program.description = element.getStringAttribute (descriptionAttribute);
        program.favorite = element.getBoolAttribute (favoriteAttribute);
        program.programChange = element.getIntAttribute (programChangeAttribute);

        for (auto* child : element.getChildIterator())
            if (child->getTagName() == parameterTag)
                program.values.add (readStoredValue (*child));

        return program;
    }
}

//==============================================================================
ProgramBank::ProgramBank (const juce::String& settingsFolder,
                          const juce::String& bankNameToUse,
                          const juce::Array<juce::AudioProcessorParameter*>& processorParameters)
    : bankName (bankNameToUse),
      bankFile (bankFileFor (settingsFolder, bankNameToUse)),
      backupFile (bankFile.getFullPathName() + backupSuffix),
      parameters (processorParameters),
      fileLock (bankFile),
      deferredWrites (std::make_unique<DeferredBankWrites> (fileLock))
{
    // Another instance starting or storing at this moment must not slip in between reading
    // the file and replacing it with the factory bank.
    const juce::ScopedLock sl (bankLock);
    const BankFileLock::ScopedHold hold (fileLock);

    if (hold.isHeld())
    {
        startUp();
        return;
    }

    // Another instance holds the bank, perhaps hung: the file as it is serves until the lock
    // is free, and the start-up's clean-up and recovery then run on the deferred writer's thread.
    readBankFile();
    deferredWrites->add ([this]
    {
        const juce::ScopedLock later (bankLock);
        startUp();
    });
}

ProgramBank::~ProgramBank()
{
    deferredWrites.reset();
}

/** Runs under both locks. */
void ProgramBank::startUp()
{
    const auto isCompleteBank = [this] (const juce::File& file) { return parseOwnBankFile (file) != nullptr; };
    AtomicFileWriter::recoverLeftovers (bankFile, isCompleteBank);
    AtomicFileWriter::recoverLeftovers (backupFile, isCompleteBank);

    if (loadBank())
        return;

    restoreFactoryBank();

    if (recoveryNotice.isNotEmpty() && ! programs.isEmpty())
        tell ("The factory programs were loaded.");
}

//==============================================================================
int ProgramBank::getNumPrograms() const
{
    return programCount.load();
}

Program ProgramBank::getProgram (int position) const
{
    const juce::ScopedLock sl (bankLock);
    return juce::isPositiveAndBelow (position, programs.size()) ? programs.getReference (position) : Program();
}

juce::String ProgramBank::getProgramName (int position) const
{
    const juce::ScopedLock sl (bankLock);

    if (programs.isEmpty())
        return notLoadedName;

    return juce::isPositiveAndBelow (position, programs.size()) ? programs.getReference (position).name
                                                                : emptyProgramName;
}

int ProgramBank::getCurrentProgramIndex() const
{
    return currentIndex.load();
}

int ProgramBank::nextFreeProgramId() const
{
    const juce::ScopedLock sl (bankLock);
    int largest = -1;

    for (const auto& program : programs)
        largest = juce::jmax (largest, program.id);

    return largest + 1;
}

Program ProgramBank::makeNewProgram() const
{
    Program program;
    program.id = nextFreeProgramId();
    program.name = newProgramName;
    program.description = newProgramDescription;
    program.favorite = false;
    program.programChange = noProgramChange;

    for (const auto& row : parameterTable)
        program.values.add ({ row.id, row.name, row.value, {} });

    return program;
}

Program ProgramBank::getCompleteProgram (int position) const
{
    const juce::ScopedLock sl (bankLock);
    auto program = getProgram (position);
    const auto stored = program.values;
    program.values.clearQuick();

    for (auto* parameter : parameters)
    {
        const auto index = parameter->getParameterIndex();

        if (! juce::isPositiveAndBelow (index, numParameters))
            continue;

        const auto& row = parameterTable[(size_t) index];
        StoredValue value { row.id, row.name, valueWhenMissing (index).value_or (parameter->getValue()), {} };

        // As loading does: every stored value in turn, a value stored as text keeping the one in
        // force, and an appended row the program lacks its default.
        for (const auto& storedValue : stored)
            if (storedValue.id == value.id && storedValue.value >= 0.0f)
                value.value = juce::jmin (storedValue.value, 1.0f);

        program.values.add (value);
    }

    return program;
}

//==============================================================================
void ProgramBank::initialiseParameters()
{
    const juce::ScopedLock sl (bankLock);
    const auto fresh = makeNewProgram();

    for (auto* parameter : parameters)
    {
        const auto id = tableIdOf (*parameter);

        // The table holds plain defaults; as normalised values they stop at the top of the
        // range, which puts both bend ranges at 12 semitones.
        for (const auto& value : fresh.values)
            if (value.id == id)
                parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value.value));
    }
}

juce::String ProgramBank::createStateXml() const
{
    const juce::ScopedLock sl (bankLock);

    juce::XmlElement root (bankName);
    auto* program = root.createNewChildElement (programTag);
    const auto current = currentIndex.load();
    const auto name = programs.isEmpty() ? notLoadedName
                    : juce::isPositiveAndBelow (current, programs.size()) ? programs.getReference (current).name
                                                                         : juce::String();
    program->setAttribute (idAttribute, 0);
    program->setAttribute (nameAttribute, name);
    program->setAttribute (descriptionAttribute, juce::String());
    program->setAttribute (favoriteAttribute, 0);
    program->setAttribute (programChangeAttribute, noProgramChange);
    program->setAttribute (programIndexAttribute, current);

    // Last, after what older versions write: the identity a restore looks for.
    if (juce::isPositiveAndBelow (current, programs.size()))
        program->setAttribute (programIdAttribute, programs.getReference (current).id);

    for (auto* parameter : parameters)
    {
        auto* element = program->createNewChildElement (parameterTag);
        element->setAttribute (idAttribute, tableIdOf (*parameter));
        element->setAttribute (nameAttribute, parameter->getName (maximumNameLength));
        element->setAttribute (valueAttribute, numberText (parameter->getValue()));
    }

    return root.toString();
}

void ProgramBank::restoreStateXml (const juce::String& text)
{
    const juce::ScopedLock sl (bankLock);
    const auto root = WellFormedText::parseXml (text).root;

    if (! isOwnRoot (root.get()))
        return;

    auto* program = firstChildTagged (*root, programTag);

    if (program == nullptr)
        return;

    // The bank as it is now, read without the file lock (every write replaces it whole).
    if (const auto bank = parseOwnBankFile())
        takeListIfChanged (*bank);

    const auto savedName = program->getStringAttribute (nameAttribute);
    const auto savedIndex = program->getIntAttribute (programIndexAttribute, -1);
    auto position = program->hasAttribute (programIdAttribute) ? positionOfId (program->getIntAttribute (programIdAttribute))
                                                               : savedIndex;

    // The name checks the identity: an ID of an older file may have been issued again.
    if (! juce::isPositiveAndBelow (position, programs.size()) || programs.getReference (position).name != savedName)
        position = -1;

    if (position >= 0)
    {
        makeCurrent (position);
    }
    else if (savedIndex >= 0)
    {
        currentIndex = -1;
        currentId = -1;
        tell ("The program this session was saved with, " + ProgramFile::quoted (savedName)
              + ", is no longer in the program bank. Its sound is restored; store it to keep it.");
    }

    applyProgramElement (*program);
}

//==============================================================================
bool ProgramBank::loadBank()
{
    const juce::ScopedLock sl (bankLock);
    const BankFileLock::ScopedHold hold (fileLock);

    // Without the lock the file is only read: recovering it is a write, left for later.
    if (! hold.isHeld())
        return readBankFile();

    if (readBankFile() || (recoverBankFile() && readBankFile()))
        return true;

    writeProgram (defaultProgramName);
    return false;
}

void ProgramBank::restoreFactoryBank()
{
    const juce::ScopedLock sl (bankLock);
    changeOrWait ("Restoring the factory bank", [this] { return replaceWithFactoryBank(); });
}

juce::String ProgramBank::takeRecoveryNotice()
{
    const juce::ScopedLock sl (bankLock);
    const auto notice = recoveryNotice.trim();
    recoveryNotice.clear();
    noticeWaiting = false;
    return notice;
}

juce::File ProgramBank::bankFileFor (const juce::String& settingsFolder, const juce::String& bankName)
{
    return juce::File (settingsFolder + bankName + bankFileSuffix);
}

int ProgramBank::writeProgram (const juce::String& name)
{
    const juce::ScopedLock sl (bankLock);
    const auto nameToStore = name.trim().isEmpty() ? newProgramName : name;

    // The values are taken now: a store that waits stores what the user heard when asking.
    return changeOrWait ("Storing " + ProgramFile::quoted (nameToStore),
                         [this, nameToStore, values = liveValues()] { return storeNew (nameToStore, values); });
}

int ProgramBank::overwriteProgram (const Program& listed)
{
    const juce::ScopedLock sl (bankLock);

    return changeOrWait ("Storing " + ProgramFile::quoted (listed.name),
                         [this, listed, values = liveValues()] { return overwrite (listed, values); });
}

ProgramBank::ImportedPrograms ProgramBank::importPrograms (const juce::Array<Program>& programsToAdd)
{
    const juce::ScopedLock sl (bankLock);
    ImportedPrograms imported;

    if (programsToAdd.isEmpty())
        return imported;

    // A waiting import runs after this returns: it fills a result of its own.
    auto result = std::make_shared<ImportedPrograms>();
    const auto outcome = changeOrWait ("Importing " + juce::String (programsToAdd.size()) + " programs",
                                       [this, programsToAdd, result] { return addImported (programsToAdd, *result); });
    imported = *result;
    imported.waiting = outcome == waitingForBank;
    return imported;
}

bool ProgramBank::deleteProgram (int position)
{
    const juce::ScopedLock sl (bankLock);
    return deleteProgram (listedAt (position));
}

bool ProgramBank::deleteProgram (const Program& listed)
{
    const juce::ScopedLock sl (bankLock);

    return changeOrWait ("Deleting " + ProgramFile::quoted (listed.name),
                         [this, listed] { return removeProgram (listed); }) >= 0;
}

void ProgramBank::setProgramAttribute (int position, const juce::String& attributeName, const juce::String& text)
{
    const juce::ScopedLock sl (bankLock);
    const auto listed = listedAt (position);

    // A blank name would make the bank's export impossible to import.
    if (attributeName == nameAttribute && text.trim().isEmpty())
    {
        tell ("A program needs a name that is not blank: " + ProgramFile::quoted (listed.name) + " keeps its name.");
        return;
    }

    changeOrWait ("Changing " + ProgramFile::quoted (listed.name),
                  [this, listed, attributeName, text] { return setAttribute (listed, attributeName, text); });
}

void ProgramBank::loadProgram (int position)
{
    // Only reads: every write replaces the file whole, so no file lock is needed, and a host's
    // program change never waits for another process.
    const juce::ScopedLock sl (bankLock);
    const auto listed = listedAt (position);
    auto root = parseOwnBankFile();

    if (root == nullptr)
        return;

    auto* programElement = findListed (*root, listed);
    takeListIfChanged (*root);

    if (programElement == nullptr)
        return;

    applyProgramElement (*programElement);
    makeCurrent (positionOfId (listed.id));
}

void ProgramBank::setCurrentProgramIndex (int position)
{
    const juce::ScopedLock sl (bankLock);

    if (juce::isPositiveAndBelow (position, programs.size()))
        makeCurrent (position);
}

void ProgramBank::setOnProgramsReloaded (std::function<void()> callback)
{
    const juce::ScopedLock sl (bankLock);
    onProgramsReloaded = std::move (callback);
}

bool ProgramBank::waitForWaitingChanges (int timeoutMilliseconds) const
{
    return deferredWrites->waitUntilIdle (timeoutMilliseconds);
}

bool ProgramBank::refreshIfChanged()
{
    const juce::ScopedTryLock stl (bankLock);

    if (! stl.isLocked() || FileStamp::of (bankFile) == lastRead)
        return false;

    const auto root = parseOwnBankFile();

    if (root == nullptr)
        return false;

    takeList (*root);
    return true;
}

//==============================================================================
/** Runs the change at once when the file lock comes within the short wait, otherwise on the
    deferred writer's thread when it is free (behind any change already waiting, so changes land
    in the order they were made). Called with the bank's lock held. */
int ProgramBank::changeOrWait (const juce::String& whatWaits, Change change)
{
    if (deferredWrites->isOnWriterThread() || ! deferredWrites->isBusy())
    {
        const BankFileLock::ScopedHold hold (fileLock);

        if (hold.isHeld())
            return change();
    }

    // The deferred writer's thread holds the file lock when it runs the change, and takes the
    // bank's lock here, after it: the other order only ever waits the short time. The user
    // hears of a wait only once it is long, and then of its end.
    auto told = std::make_shared<std::atomic<bool>> (false);

    deferredWrites->add ([this, whatWaits, told, change = std::move (change)]
    {
        const juce::ScopedLock sl (bankLock);
        const auto result = change();

        if (result == writeFailed)
            tell (whatWaits + " failed: the program bank file could not be written.");
        else if (result != notApplied && told->load())
            tell (whatWaits + " is done.");
    },
    [this, whatWaits, told]
    {
        const juce::ScopedLock sl (bankLock);
        told->store (true);
        tell (whatWaits + " waits: another instance is using the program bank. It is done as soon as that instance lets go.");
    });

    return waitingForBank;
}

void ProgramBank::tell (const juce::String& text)
{
    recoveryNotice << text << "\n";
    noticeWaiting = true;
}

int ProgramBank::storeNew (const juce::String& name, const juce::Array<float>& values)
{
    auto root = openTreeToChange();

    if (root == nullptr)
        return writeFailed;

    const auto id = issueId (*root);
    auto* programElement = appendProgramElement (*root, id, namesIn (*root).claim (name), {});
    storeValues (*programElement, values);

    return writeTreeAndReload (*root) ? positionOfId (id) : writeFailed;
}

int ProgramBank::overwrite (const Program& listed, const juce::Array<float>& values)
{
    auto root = openTreeToChange();

    if (root == nullptr)
        return writeFailed;

    auto* programElement = findListed (*root, listed);

    if (programElement == nullptr)
        return notApplied;

    storeValues (*programElement, values);
    return writeTreeAndReload (*root) ? positionOfId (listed.id) : writeFailed;
}

int ProgramBank::removeProgram (const Program& listed)
{
    auto root = recoverBankFile() ? parseOwnBankFile() : nullptr;

    if (root == nullptr)
        return writeFailed;

    // The mark goes up first, so the removed program's ID stays issued.
    root->setAttribute (nextIdAttribute, firstUnissuedId (*root));
    auto* programElement = findListed (*root, listed);

    if (programElement == nullptr)
        return notApplied;

    root->removeChildElement (programElement, true);

    if (! writeTreeAndReload (*root))
        return writeFailed;

    if (programs.isEmpty())
    {
        initialiseParameters();
        storeNew (defaultProgramName, liveValues());
    }

    return 0;
}

int ProgramBank::setAttribute (const Program& listed, const juce::String& attributeName, const juce::String& text)
{
    auto root = recoverBankFile() ? parseOwnBankFile() : nullptr;

    if (root == nullptr)
        return writeFailed;

    auto* programElement = findListed (*root, listed);

    if (programElement == nullptr)
        return notApplied;

    programElement->setAttribute (attributeName, text);
    return writeTreeAndReload (*root) ? positionOfId (listed.id) : writeFailed;
}

int ProgramBank::addImported (const juce::Array<Program>& programsToAdd, ImportedPrograms& imported)
{
    auto root = openTreeToChange();

    if (root == nullptr)
        return writeFailed;

    // IDs and names are found once for the whole import, not once per program.
    auto takenNames = namesIn (*root);
    const auto firstId = firstUnissuedId (*root);
    auto id = firstId;
    juce::StringArray names;

    for (const auto& program : programsToAdd)
    {
        // A program file of an older version may hold a blank name, which no bank may hold.
        const auto name = takenNames.claim (program.name.trim().isEmpty() ? newProgramName : program.name);
        names.add (name);

        auto* programElement = appendProgramElement (*root, id++, name, program.description);

        for (auto* parameter : parameters)
        {
            const auto parameterId = tableIdOf (*parameter);

            for (const auto& value : program.values)
                if (value.id == parameterId)
                    storeValue (*programElement, *parameter, value.value);
        }
    }

    root->setAttribute (nextIdAttribute, id);

    if (! writeTreeAndReload (*root))
        return writeFailed;

    imported.names = names;
    imported.firstPosition = positionOfId (firstId);
    return imported.firstPosition;
}

int ProgramBank::replaceWithFactoryBank()
{
    const auto factoryBank = findEmbeddedResource (factoryBankResource);

    if (! factoryBank.has_value() || factoryBank->size <= 0 || ! recoverBankFile())
        return writeFailed;

    const auto written = replaceBankFile (factoryBank->data, (size_t) factoryBank->size);
    loadBank();
    return written ? 0 : writeFailed;
}

juce::Array<float> ProgramBank::liveValues() const
{
    juce::Array<float> values;

    for (auto* parameter : parameters)
        values.add (parameter->getValue());

    return values;
}

/** The program this instance lists at that position, as the user or the host saw it; one of
    ID -1, which no file holds, past the end. */
Program ProgramBank::listedAt (int position) const
{
    if (juce::isPositiveAndBelow (position, programs.size()))
        return programs.getReference (position);

    Program nothing;
    nothing.id = -1;
    return nothing;
}

/** The program's element if the file still holds it under the name this instance listed;
    otherwise the user is told, and the list is brought in line with the file. */
juce::XmlElement* ProgramBank::findListed (juce::XmlElement& root, const Program& listed)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName() == programTag && child->getIntAttribute (idAttribute, -1) == listed.id
            && child->getStringAttribute (nameAttribute) == listed.name)
            return child;

    if (listed.id >= 0)
        tell (noLongerThere (listed.name));

    takeList (root);
    return nullptr;
}

int ProgramBank::positionOfId (int id) const
{
    for (int position = 0; position < programs.size(); ++position)
        if (programs.getReference (position).id == id)
            return position;

    return -1;
}

bool ProgramBank::readBankFile()
{
    const auto root = parseOwnBankFile();

    if (root == nullptr)
    {
        programs.clearQuick();
        programCount = 0;
        return false;
    }

    takeList (*root);
    return true;
}

/** Saves rebuilding what depends on the list (the processor's snapshot) when nothing changed. */
void ProgramBank::takeListIfChanged (const juce::XmlElement& root)
{
    if (FileStamp::of (bankFile) != lastRead)
        takeList (root);
}

/** The list from a tree read from the file. The count others read without the lock changes
    once, when the list is whole again; the current program keeps its place by its ID. */
void ProgramBank::takeList (const juce::XmlElement& root)
{
    programs.clearQuick();

    for (auto* child : root.getChildIterator())
        if (child->getTagName() == programTag)
            programs.add (readProgram (*child));

    std::stable_sort (programs.begin(), programs.end(),
                      [] (const Program& a, const Program& b) { return a.id < b.id; });
    programCount = programs.size();
    lastRead = FileStamp::of (bankFile);

    if (const auto position = positionOfId (currentId); position >= 0)
        currentIndex = position;

    ++listVersion;

    if (onProgramsReloaded != nullptr)
        onProgramsReloaded();
}

std::unique_ptr<juce::XmlElement> ProgramBank::parseOwnBankFile (const juce::File& file) const
{
    juce::MemoryBlock content;
    return file.loadFileAsData (content) ? parseOwnBank (content) : nullptr;
}

std::unique_ptr<juce::XmlElement> ProgramBank::parseOwnBank (const juce::MemoryBlock& content) const
{
    auto root = WellFormedText::parseXml (content).root;
    return isOwnRoot (root.get()) ? std::move (root) : nullptr;
}

std::unique_ptr<juce::XmlElement> ProgramBank::parseOwnBankFile() const
{
    return parseOwnBankFile (bankFile);
}

bool ProgramBank::isOwnRoot (const juce::XmlElement* root) const
{
    return root != nullptr && root->getTagName() == bankName;
}

bool ProgramBank::holdsPrograms (const juce::MemoryBlock& content) const
{
    const auto root = parseOwnBank (content);
    return root != nullptr && firstChildTagged (*root, programTag) != nullptr;
}

/** Makes the bank file safe to replace, before any write: an unreadable bank file is set aside,
    and when no bank file is left, a backup that holds programs is copied in its place (the
    user's last good bank). Runs under both locks.
    @returns false when an unreadable file could not be set aside: nothing may replace it */
bool ProgramBank::recoverBankFile()
{
    const auto noticeLengthBefore = recoveryNotice.length();

    if (! keepAsideIfUnreadable (bankFile, bankDescription))
        return false;

    if (bankFile.existsAsFile())
        return true;

    const bool somethingSetAside = recoveryNotice.length() > noticeLengthBefore;
    juce::MemoryBlock backup;

    if (keepAsideIfUnreadable (backupFile, backupDescription)
        && backupFile.loadFileAsData (backup)
        && holdsPrograms (backup)
        && AtomicFileWriter::replaceWithData (bankFile, backup.getData(), backup.getSize()))
    {
        recoveryNotice << (somethingSetAside ? "" : "The program bank was missing. ")
                       << "Your programs were restored from the backup.\n";
    }
    else if (somethingSetAside)
    {
        recoveryNotice << "No readable backup was found.\n";
    }

    return true;
}

/** The bank's tree, ready for a change to be written back; a missing file starts a new bank.
    Null when the file must not be replaced: it could not be set aside, or it is not a bank. */
std::unique_ptr<juce::XmlElement> ProgramBank::openTreeToChange()
{
    if (! recoverBankFile())
        return nullptr;

    auto root = parseOwnBankFile();

    // Only a missing file starts a new bank: anything else there is left alone.
    if (root == nullptr && ! bankFile.exists())
        root = std::make_unique<juce::XmlElement> (bankName);

    return root;
}

juce::XmlElement* ProgramBank::appendProgramElement (juce::XmlElement& root, int id, const juce::String& name,
                                                     const juce::String& description) const
{
    auto* programElement = root.createNewChildElement (programTag);
    programElement->setAttribute (idAttribute, id);
    programElement->setAttribute (nameAttribute, name);
    programElement->setAttribute (descriptionAttribute, description);
    programElement->setAttribute (favoriteAttribute, 0);
    programElement->setAttribute (programChangeAttribute, noProgramChange);
    return programElement;
}

/** @returns false when the file is unreadable and could not be set aside */
bool ProgramBank::keepAsideIfUnreadable (const juce::File& file, const juce::String& whatItHeld)
{
    if (! file.exists() || parseOwnBankFile (file) != nullptr)
        return true;

    const auto kept = UnreadableFile::keepAside (file);

    if (kept == juce::File())
        return false;

    recoveryNotice << whatItHeld << " could not be read. It is kept as " << kept.getFullPathName() << ".\n";
    return true;
}

bool ProgramBank::writeTree (const juce::XmlElement& root)
{
    const auto text = root.toString();
    return replaceBankFile (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool ProgramBank::writeTreeAndReload (const juce::XmlElement& root)
{
    if (! writeTree (root))
        return false;

    takeList (root);
    return true;
}

/** Every replacement of the bank file goes through here, so the bank it replaces is always
    the backup first. */
bool ProgramBank::replaceBankFile (const void* data, std::size_t numBytes)
{
    makeBackup();
    return AtomicFileWriter::replaceWithData (bankFile, data, numBytes);
}

/** Only a bank that reads is worth keeping: the backup is never replaced by a damaged file,
    and a damaged backup is set aside rather than written over. Its outcome never stops the
    write that follows. */
void ProgramBank::makeBackup()
{
    juce::MemoryBlock content;

    if (bankFile.loadFileAsData (content) && parseOwnBank (content) != nullptr
        && keepAsideIfUnreadable (backupFile, backupDescription))
        AtomicFileWriter::replaceWithData (backupFile, content.getData(), content.getSize());
}

/** A new ID, never issued before in this bank, in any process: the file keeps the mark. */
int ProgramBank::issueId (juce::XmlElement& root) const
{
    const auto id = firstUnissuedId (root);
    root.setAttribute (nextIdAttribute, id + 1);
    return id;
}

void ProgramBank::storeValues (juce::XmlElement& programElement, const juce::Array<float>& values) const
{
    for (int index = 0; index < parameters.size() && index < values.size(); ++index)
        storeValue (programElement, *parameters[index], values[index]);
}

void ProgramBank::storeValue (juce::XmlElement& programElement, const juce::AudioProcessorParameter& parameter, float value) const
{
    const auto name = parameter.getName (maximumNameLength);
    auto* element = programElement.getChildByAttribute (nameAttribute, name);

    if (element == nullptr)
    {
        element = programElement.createNewChildElement (parameterTag);
        element->setAttribute (idAttribute, tableIdOf (parameter));
        element->setAttribute (nameAttribute, name);
    }

    element->setAttribute (valueAttribute, numberText (value));
}

void ProgramBank::applyProgramElement (const juce::XmlElement& programElement)
{
    for (auto* parameter : parameters)
    {
        const auto id = tableIdOf (*parameter);
        auto stored = false;

        for (auto* child : programElement.getChildIterator())
        {
            if (! child->compareAttribute (idAttribute, id))
                continue;

            // A negative value marks a parameter stored as text; it keeps its value.
            const auto value = (float) child->getDoubleAttribute (valueAttribute);
            stored = true;

            if (value >= 0.0f)
                parameter->setValueNotifyingHost (value);
        }

        if (const auto missing = valueWhenMissing (parameter->getParameterIndex()); ! stored && missing.has_value())
            parameter->setValueNotifyingHost (*missing);
    }
}

void ProgramBank::makeCurrent (int position)
{
    currentIndex = position;
    currentId = programs.getReference (position).id;
}

juce::String ProgramBank::tableIdOf (const juce::AudioProcessorParameter& parameter) const
{
    const auto index = parameter.getParameterIndex();
    return juce::isPositiveAndBelow (index, (int) std::size (parameterTable)) ? parameterTable[(size_t) index].id
                                                                             : juce::String();
}
