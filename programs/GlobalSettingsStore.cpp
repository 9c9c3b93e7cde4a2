#include "programs/GlobalSettingsStore.h"

#include "model/WellFormedText.h"
#include "programs/AtomicFileWriter.h"
#include "programs/UnreadableFile.h"

#include <utility>

namespace
{
    constexpr int closingWaitMilliseconds = 2000;

    // The framework's properties-file format, which older versions wrote and other instances read.
    const juce::String fileTag ("PROPERTIES");
    const juce::String valueTag ("VALUE");
    const juce::String nameAttribute ("name");
    const juce::String valueAttribute ("val");

    juce::String storedText (const juce::XmlElement& element)
    {
        if (auto* child = element.getFirstChildElement())
            return child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

        return element.getStringAttribute (valueAttribute);
    }
}

GlobalSettingsStore::GlobalSettingsStore (const juce::File& settingsFile, const juce::File& lockedBankFile)
    : file (settingsFile),
      fileLock (lockedBankFile)
{
    // The bank never creates the folder; this is where it comes to exist.
    file.getParentDirectory().createDirectory();

    const juce::ScopedLock sl (lock);
    const BankFileLock::ScopedHold hold (fileLock);

    // Reading needs no lock (writes replace the file whole); while another instance holds it,
    // the file is neither cleaned up nor created now, and the options in force wait for a write.
    if (hold.isHeld())
        AtomicFileWriter::recoverLeftovers (file, [] (const juce::File& leftover) { return parseSettingsFile (leftover) != nullptr; });

    if ((! file.existsAsFile() || ! readFile (values)) && hold.isHeld())
        writeUnsaved();
}

GlobalSettingsStore::~GlobalSettingsStore()
{
    const juce::ScopedLock sl (lock);

    // A closing host may wait a little for a change it made: it is the user's setting.
    writePendingChanges (closingWaitMilliseconds);
}

bool GlobalSettingsStore::writePendingChanges (int lockTimeoutMilliseconds)
{
    const juce::ScopedLock sl (lock);

    if (unsavedKeys.isEmpty())
        return true;

    const BankFileLock::ScopedHold hold (fileLock, lockTimeoutMilliseconds);
    return hold.isHeld() && writeUnsaved();
}

juce::String GlobalSettingsStore::takeRecoveryNotice()
{
    const juce::ScopedLock sl (lock);
    return std::exchange (recoveryNotice, {}).trim();
}

juce::String GlobalSettingsStore::getValue (const juce::String& key) const
{
    const juce::ScopedLock sl (lock);
    return values[key];
}

void GlobalSettingsStore::reload()
{
    const juce::ScopedLock sl (lock);
    juce::StringPairArray stored (false);

    if (! readFile (stored))
        return;

    for (const auto& key : unsavedKeys)
        stored.set (key, values[key]);

    values = stored;
}

bool GlobalSettingsStore::setValue (const juce::String& key, const juce::String& text)
{
    const juce::ScopedLock sl (lock);
    const BankFileLock::ScopedHold hold (fileLock);

    values.set (key, text);
    unsavedKeys.addIfNotAlreadyThere (key);

    // Another instance holding the lock is no failure: the change goes out with the next write
    // or the processor's next look at the shared files.
    return ! hold.isHeld() || writeUnsaved();
}

/** Read-modify-write under the file lock: the file's options as they are now, with this
    instance's unwritten changes on top. An unreadable file is set aside first, and this
    instance's copy is the best there is to write in its place. */
bool GlobalSettingsStore::writeUnsaved()
{
    juce::StringPairArray stored (false);

    if (file.existsAsFile() && ! readFile (stored))
    {
        const auto kept = UnreadableFile::keepAside (file);

        if (kept == juce::File())
            return false;

        recoveryNotice << "The settings file could not be read. It is kept as " << kept.getFullPathName()
                       << ". The options in force were written in its place.\n";
        stored = values;
    }

    for (const auto& key : unsavedKeys)
        stored.set (key, values[key]);

    if (! writeFile (stored))
        return false;

    unsavedKeys.clearQuick();
    return true;
}

std::unique_ptr<juce::XmlElement> GlobalSettingsStore::parseSettingsFile (const juce::File& fileToRead)
{
    auto root = WellFormedText::parseXmlFile (fileToRead).root;
    return root != nullptr && root->hasTagName (fileTag) ? std::move (root) : nullptr;
}

bool GlobalSettingsStore::readFile (juce::StringPairArray& stored) const
{
    const auto root = parseSettingsFile (file);

    if (root == nullptr)
        return false;

    for (auto* element : root->getChildWithTagNameIterator (valueTag))
    {
        const auto key = element->getStringAttribute (nameAttribute);

        if (key.isNotEmpty())
            stored.set (key, storedText (*element));
    }

    return true;
}

bool GlobalSettingsStore::writeFile (const juce::StringPairArray& stored) const
{
    juce::XmlElement root (fileTag);

    for (int i = 0; i < stored.size(); ++i)
    {
        auto* element = root.createNewChildElement (valueTag);
        element->setAttribute (nameAttribute, stored.getAllKeys()[i]);

        const auto& text = stored.getAllValues()[i];

        // The framework stores a value that is itself XML as a child element; kept so that
        // every version reads the file the same way. A value read from an attribute may hold
        // anything, so it goes through the same checks as the file.
        if (auto child = WellFormedText::parseXml (text).root)
            element->addChildElement (child.release());
        else
            element->setAttribute (valueAttribute, text);
    }

    return AtomicFileWriter::replaceWithText (file, root.toString());
}
