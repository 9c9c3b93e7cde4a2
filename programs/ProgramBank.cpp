#include "programs/ProgramBank.h"

#include "model/EmbeddedResources.h"
#include "model/ParameterTable.h"
#include "model/WellFormedText.h"
#include "programs/AtomicFileWriter.h"
#include "programs/ProgramXml.h"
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
    const juce::String valueStringAttribute ("ValueString");

    const juce::String bankDescription ("The program bank");
    const juce::String backupDescription ("The backup of the program bank");

    const juce::String defaultProgramName ("DEFAULT PROGRAM");
    const juce::String newProgramName ("NEW PROGRAM");
    const juce::String newProgramDescription ("New empty program");
    const juce::String notLoadedName ("PROGRAMS NOT LOADED!");
    const juce::String emptyProgramName ("Empty Program");

    constexpr int noProgramChange = -1;
    constexpr int maximumNameLength = 9999;

    /** The name itself when no program has it, otherwise the name with the first free number
        from 2 up, as "Name (2)". */
    juce::String unusedName (const juce::String& name, const juce::StringArray& takenNames)
    {
        auto candidate = name;

        for (int number = 2; takenNames.contains (candidate); ++number)
            candidate = name + " (" + juce::String (number) + ")";

        return candidate;
    }

    /** Tag names are compared exactly; the framework's own tag test ignores case. */
    juce::XmlElement* firstChildTagged (const juce::XmlElement& parent, const juce::String& tag)
    {
        for (auto* child : parent.getChildIterator())
            if (child->getTagName() == tag)
                return child;

        return nullptr;
    }

    juce::XmlElement* firstProgramNamed (const juce::XmlElement& root, const juce::String& name)
    {
        for (auto* child : root.getChildIterator())
            if (child->getTagName() == programTag && child->compareAttribute (nameAttribute, name))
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
      fileLock (bankFile)
{
    // Another instance starting or storing at this moment must not slip in between reading
    // the file and replacing it with the factory bank.
    const juce::ScopedLock sl (bankLock);
    const BankFileLock::ScopedHold hold (fileLock);

    AtomicFileWriter::removeLeftovers (bankFile);
    AtomicFileWriter::removeLeftovers (backupFile);

    if (loadBank())
        return;

    restoreFactoryBank();

    if (recoveryNotice.isNotEmpty() && ! programs.isEmpty())
        recoveryNotice << "The factory programs were loaded.\n";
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

    for (auto* parameter : parameters)
    {
        auto* element = program->createNewChildElement (parameterTag);
        element->setAttribute (idAttribute, tableIdOf (*parameter));
        element->setAttribute (nameAttribute, parameter->getName (maximumNameLength));
        element->setAttribute (valueAttribute, (double) parameter->getValue());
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

    const auto storedIndex = program->getIntAttribute (programIndexAttribute);

    if (juce::isPositiveAndBelow (storedIndex, programs.size()))
        currentIndex = storedIndex;

    applyProgramElement (*program);
}

//==============================================================================
bool ProgramBank::loadBank()
{
    const juce::ScopedLock sl (bankLock);
    const BankFileLock::ScopedHold hold (fileLock);

    const auto readable = readBankFile() || (recoverBankFile() && readBankFile());

    if (onProgramsReloaded != nullptr)
        onProgramsReloaded();

    if (readable)
        return true;

    writeProgram (defaultProgramName);
    return false;
}

void ProgramBank::restoreFactoryBank()
{
    const juce::ScopedLock sl (bankLock);
    const BankFileLock::ScopedHold hold (fileLock);

    const auto factoryBank = findEmbeddedResource (factoryBankResource);

    if (! factoryBank.has_value() || factoryBank->size <= 0 || ! recoverBankFile())
        return;

    replaceBankFile (factoryBank->data, (size_t) factoryBank->size);
    loadBank();
}

juce::String ProgramBank::takeRecoveryNotice()
{
    const juce::ScopedLock sl (bankLock);
    const auto notice = recoveryNotice.trim();
    recoveryNotice.clear();
    return notice;
}

juce::File ProgramBank::bankFileFor (const juce::String& settingsFolder, const juce::String& bankName)
{
    return juce::File (settingsFolder + bankName + bankFileSuffix);
}

int ProgramBank::writeProgram (const juce::String& name)
{
    const juce::ScopedLock sl (bankLock);
    const BankFileLock::ScopedHold hold (fileLock);

    auto root = openTreeToChange();

    if (root == nullptr)
        return -1;

    auto* programElement = firstProgramNamed (*root, name);
    const bool isNewProgram = programElement == nullptr;

    if (isNewProgram)
    {
        // Another instance may have added programs since this one last read the file.
        const auto newId = juce::jmax (nextFreeProgramId(), largestIdInFile (*root) + 1);
        programElement = appendProgramElement (*root, newId, name, {});
    }

    const auto storedId = programElement->getIntAttribute (idAttribute);
    storeLiveValues (*programElement);

    if (! writeTree (*root))
        return -1;

    loadBank();

    if (isNewProgram)
        return programs.size() - 1;

    // The overwritten program is the one to select, which need not be the current one.
    for (int position = 0; position < programs.size(); ++position)
        if (programs.getReference (position).id == storedId && programs.getReference (position).name == name)
            return position;

    return currentIndex.load();
}

ProgramBank::ImportedPrograms ProgramBank::importPrograms (const juce::Array<Program>& programsToAdd)
{
    const juce::ScopedLock sl (bankLock);
    const BankFileLock::ScopedHold hold (fileLock);

    ImportedPrograms imported;
    auto root = programsToAdd.isEmpty() ? nullptr : openTreeToChange();

    if (root == nullptr)
        return imported;

    juce::StringArray takenNames;

    for (auto* child : root->getChildIterator())
        if (child->getTagName() == programTag)
            takenNames.add (child->getStringAttribute (nameAttribute));

    const auto firstId = juce::jmax (nextFreeProgramId(), largestIdInFile (*root) + 1);
    auto id = firstId;

    for (const auto& program : programsToAdd)
    {
        const auto name = unusedName (program.name, takenNames);
        takenNames.add (name);
        imported.names.add (name);

        auto* programElement = appendProgramElement (*root, id++, name, program.description);

        for (auto* parameter : parameters)
            for (const auto& value : program.values)
                if (value.id == tableIdOf (*parameter))
                    storeValue (*programElement, *parameter, value.value);
    }

    if (! writeTree (*root))
        return {};

    loadBank();

    for (int position = 0; position < programs.size(); ++position)
        if (programs.getReference (position).id == firstId)
            imported.firstPosition = position;

    return imported;
}

bool ProgramBank::deleteProgram (int position)
{
    const juce::ScopedLock sl (bankLock);
    const BankFileLock::ScopedHold hold (fileLock);

    auto root = recoverBankFile() ? parseOwnBankFile() : nullptr;

    if (root == nullptr)
        return false;

    auto* programElement = findProgramElement (*root, position);

    if (programElement == nullptr)
        return false;

    root->removeChildElement (programElement, true);

    if (! writeTree (*root))
        return false;

    loadBank();

    if (programs.isEmpty())
    {
        initialiseParameters();
        writeProgram (defaultProgramName);
    }

    return true;
}

void ProgramBank::setProgramAttribute (int position, const juce::String& attributeName, const juce::String& text)
{
    const juce::ScopedLock sl (bankLock);
    const BankFileLock::ScopedHold hold (fileLock);

    auto root = recoverBankFile() ? parseOwnBankFile() : nullptr;

    if (root == nullptr)
        return;

    if (auto* programElement = findProgramElement (*root, position))
    {
        programElement->setAttribute (attributeName, text);

        if (writeTree (*root))
            loadBank();
    }
}

void ProgramBank::loadProgram (int position)
{
    // Only reads: every write replaces the file whole, so no file lock is needed, and a
    // MIDI program change on the audio thread never waits for another process.
    const juce::ScopedLock sl (bankLock);

    auto root = parseOwnBankFile();

    if (root == nullptr)
        return;

    if (auto* programElement = findProgramElement (*root, position))
    {
        applyProgramElement (*programElement);
        currentIndex = position;
    }
}

void ProgramBank::setCurrentProgramIndex (int position)
{
    const juce::ScopedLock sl (bankLock);

    if (juce::isPositiveAndBelow (position, programs.size()))
        currentIndex = position;
}

//==============================================================================
bool ProgramBank::readBankFile()
{
    // The count others read without the lock changes once, when the list is whole again.
    programs.clearQuick();
    const auto root = parseOwnBankFile();

    if (root == nullptr)
    {
        programCount = 0;
        return false;
    }

    for (auto* child : root->getChildIterator())
        if (child->getTagName() == programTag)
            programs.add (readProgram (*child));

    std::stable_sort (programs.begin(), programs.end(),
                      [] (const Program& a, const Program& b) { return a.id < b.id; });
    programCount = programs.size();
    return true;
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

int ProgramBank::largestIdInFile (const juce::XmlElement& root) const
{
    int largest = -1;

    for (auto* child : root.getChildIterator())
        if (child->getTagName() == programTag)
            largest = juce::jmax (largest, child->getIntAttribute (idAttribute));

    return largest;
}

void ProgramBank::storeLiveValues (juce::XmlElement& programElement) const
{
    for (auto* parameter : parameters)
        storeValue (programElement, *parameter, parameter->getValue());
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

    element->setAttribute (valueAttribute, (double) value);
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

juce::XmlElement* ProgramBank::findProgramElement (juce::XmlElement& root, int position) const
{
    if (! juce::isPositiveAndBelow (position, programs.size()))
        return nullptr;

    return root.getChildByAttribute (idAttribute, juce::String (programs.getReference (position).id));
}

juce::String ProgramBank::tableIdOf (const juce::AudioProcessorParameter& parameter) const
{
    const auto index = parameter.getParameterIndex();
    return juce::isPositiveAndBelow (index, (int) std::size (parameterTable)) ? parameterTable[(size_t) index].id
                                                                             : juce::String();
}
