/*
 * Damages a user's bank and its backup file and checks what a freshly opened bank recovers. Each
 * case rebuilds the folder and stores two programs, so the bank holds both and the backup holds
 * "My Solo". It then runs the case's Damage functions, each mapping a file's bytes to new bytes,
 * over the bank and backup bytes and writes the results back. It opens the bank, checks the
 * recovered names and the notice, and checks with folderKeeps that no damaged bytes were lost,
 * even after a further store. The other tests cover a deleted bank and damage done after the bank
 * is open.
 */
#include "programs/BankTestSupport.h"

#include <functional>

namespace
{
    using Damage = std::function<std::string (std::string)>;

    std::string readBytes (const juce::File& file)
    {
        juce::MemoryBlock content;
        file.loadFileAsData (content);
        return std::string (static_cast<const char*> (content.getData()), content.getSize());
    }

    void writeBytes (const juce::File& file, const std::string& bytes)
    {
        // The framework deletes a file it is asked to replace with nothing.
        ASSERT_TRUE (file.deleteFile());
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk() && stream.write (bytes.data(), bytes.size()));
    }

    std::string replacedEverywhere (std::string bytes, const std::string& from, const std::string& to)
    {
        // The search resumes after the inserted text, so a replacement that contains the searched
        // text is not replaced again.
        for (auto at = bytes.find (from); at != std::string::npos; at = bytes.find (from, at + to.size()))
            bytes.replace (at, from.size(), to);

        return bytes;
    }

    const Damage unchanged = [] (std::string bytes) { return bytes; };

    // A Latin-1 letter typed in another editor.
    const Damage oneWrongByte = [] (std::string bytes) { bytes[bytes.find ("Band leader") + 5] = '\xE9'; return bytes; };

    // Puts a processing instruction in front of the first Program element.
    const Damage instructionInside = [] (std::string bytes) { return bytes.insert (bytes.find ("<Program"), "<?x?>"); };
    const Damage truncatedAtHalf = [] (std::string bytes) { return bytes.substr (0, bytes.size() / 2); };
    const Damage declarationOnly = [] (std::string) { return std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"); };
    const Damage zeroBytes = [] (std::string) { return std::string(); };
    const Damage foreignRoot = [] (std::string bytes)
    {
        // The root's opening tag carries attributes.
        return replacedEverywhere (replacedEverywhere (bytes, "<Corvane", "<Someone"), "</Corvane>", "</Someone>");
    };

    // Readable, with entries the reader has to make the best of.
    const Damage damagedEntries = [] (std::string bytes)
    {
        // Every sld_Volume ID becomes an unknown ID, every "1.0" value becomes 7.5 (outside 0..1),
        // and every Favorite attribute is dropped.
        bytes = replacedEverywhere (bytes, "ID=\"sld_Volume\"", "ID=\"sld_Unknown\"");
        bytes = replacedEverywhere (bytes, "Value=\"1.0\"", "Value=\"7.5\"");
        return replacedEverywhere (bytes, " Favorite=\"0\"", "");
    };

    struct DamagedCase
    {
        const char* what;
        // Held by reference because the test compares addresses with the named Damage objects; a
        // copy would never match.
        const Damage& bank;
        const Damage& backup;
        const char* programExpected;   // nullptr: nothing readable held a user's program
    };
}

class MalformedBankFile : public BankFixture
{
protected:
    /** The bank a user has after storing two programs: the backup holds the first. */
    void storeUsersPrograms()
    {
        auto bank = openBank();
        ASSERT_GE (bank->writeProgram ("My Solo"), 0);
        ASSERT_GE (bank->writeProgram ("My Bass"), 0);
    }

    /** True when some file in the folder holds exactly these bytes. */
    bool folderKeeps (const std::string& bytes) const
    {
        // Lists only the folder's top-level files, not subfolders.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
            if (readBytes (file) == bytes)
                return true;

        return false;
    }

    static juce::StringArray namesIn (const ProgramBank& bank)
    {
        juce::StringArray names;

        for (int i = 0; i < bank.getNumPrograms(); ++i)
            names.add (bank.getProgramName (i));

        return names;
    }
};

TEST_F (MalformedBankFile, StartUpKeepsEveryCopyAndRecoversTheUsersProgramsFromAnyReadableOne)
{
    const DamagedCase cases[] = {
        { "one wrong byte",               oneWrongByte,      unchanged,       "My Solo" },
        { "a processing instruction",     instructionInside, unchanged,       "My Solo" },
        { "truncated at half",            truncatedAtHalf,   unchanged,       "My Solo" },
        { "only the declaration",         declarationOnly,   unchanged,       "My Solo" },
        { "zero bytes",                   zeroBytes,         unchanged,       "My Solo" },
        { "another product's root",       foreignRoot,       unchanged,       "My Solo" },
        { "backup damaged too",           oneWrongByte,      truncatedAtHalf, nullptr },
        { "only the backup damaged",      unchanged,         truncatedAtHalf, "My Bass" },
        { "damaged entries, but readable", damagedEntries,   unchanged,       "My Bass" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from an empty folder.
        folder.deleteRecursively();
        folder.createDirectory();
        storeUsersPrograms();

        // The damage is applied to the bytes the store actually wrote.
        const auto bankBytes = c.bank (readBytes (bankFile()));
        const auto backupBytes = c.backup (readBytes (backupFile()));
        writeBytes (bankFile(), bankBytes);
        writeBytes (backupFile(), backupBytes);

        const auto bank = openBank();
        const auto names = namesIn (*bank);

        // The notice is taken once here; the checks below rely on a second take being empty.
        const auto notice = bank->takeRecoveryNotice();

        if (c.programExpected != nullptr)
        {
            EXPECT_TRUE (names.contains (c.programExpected)) << names.joinIntoString (", ");
        }
        else
        {
            // With no readable copy, the bank falls back to the factory programs, whose first is
            // "Zel Corvane".
            EXPECT_EQ (names[0], juce::String ("Zel Corvane"));
            EXPECT_TRUE (notice.contains ("factory programs")) << notice;
        }

        EXPECT_TRUE (folderKeeps (bankBytes));
        EXPECT_TRUE (folderKeeps (backupBytes));

        // Whatever was set aside is named in the notice, which is given once.
        for (const auto& kept : folder.findChildFiles (juce::File::findFiles, false, "*.unreadable-*"))
            EXPECT_TRUE (notice.contains (kept.getFullPathName())) << notice;

        // A notice is expected exactly when the bank file itself was damaged past use. Damaged
        // entries, or a damaged backup alone, raise none.
        EXPECT_EQ (notice.isEmpty(), &c.bank == &unchanged || &c.bank == &damagedEntries);
        EXPECT_TRUE (bank->takeRecoveryNotice().isEmpty());

        // Nor does the next store, which makes a backup, cost any of them; only a readable
        // bank takes the place of the older backup, as the one generation kept.
        EXPECT_GE (bank->writeProgram ("Later"), 0);
        EXPECT_TRUE (folderKeeps (bankBytes));

        // Only after damagedEntries may the next store's backup replace the original backup bytes.
        if (&c.bank != &damagedEntries)
        {
            EXPECT_TRUE (folderKeeps (backupBytes));
        }
    }
}

TEST_F (MalformedBankFile, AMissingBankIsRecoveredFromItsBackup)
{
    storeUsersPrograms();
    // Only the backup, which holds "My Solo", is left.
    bankFile().deleteFile();

    const auto bank = openBank();

    EXPECT_TRUE (namesIn (*bank).contains ("My Solo"));
    EXPECT_TRUE (bank->takeRecoveryNotice().contains ("restored from the backup"));
}

TEST_F (MalformedBankFile, StoringIntoABankDamagedSinceStartUpKeepsTheDamagedFile)
{
    storeUsersPrograms();
    const auto bank = openBank();
    // The damage comes after the bank was opened, so the open bank still holds what it read from
    // the good file.
    const auto damaged = oneWrongByte (readBytes (bankFile()));
    writeBytes (bankFile(), damaged);

    // The store must still succeed, keep the earlier programs, set the damaged file aside under an
    // "unreadable-" name, and say so in the notice.
    ASSERT_GE (bank->writeProgram ("After"), 0);

    const auto names = namesIn (*bank);
    EXPECT_TRUE (names.contains ("My Solo"));
    EXPECT_TRUE (names.contains ("After"));
    EXPECT_TRUE (folderKeeps (damaged));
    EXPECT_TRUE (bank->takeRecoveryNotice().contains ("unreadable-"));
}
