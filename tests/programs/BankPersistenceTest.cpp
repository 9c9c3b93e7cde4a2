/*
 * Tests how a ProgramBank opened on the fixture's own folder reads, writes and backs up the
 * program file "Corvane.programs". Each test opens one or more banks through BankFixture,
 * sometimes after seeding the file with bankText. It then drives them through writeProgram,
 * overwriteProgram, deleteProgram, setProgramAttribute and restoreFactoryBank while moving the
 * live parameters of the fixture's processor. Results are checked in the bank's list, in the file
 * as parsed by programElementsInFile, and in "Corvane.programs.bak", which several tests expect to
 * hold the file's text from just before a change. Banks opened on one folder share that file, so
 * changes made through one show in another.
 */
#include "programs/BankTestSupport.h"

namespace
{
    // Gives the bank's program names in index order, so a test can check membership or compare two
    // banks' whole lists.
    juce::StringArray namesIn (const ProgramBank& bank)
    {
        juce::StringArray names;

        for (int i = 0; i < bank.getNumPrograms(); ++i)
            names.add (bank.getProgramName (i));

        return names;
    }
}

using BankPersistence = BankFixture;

TEST_F (BankPersistence, AMissingFileIsReplacedByTheFactoryBankWithTheDefaultProgramAsBackup)
{
    auto bank = openBank();

    ASSERT_EQ (bank->getNumPrograms(), 10);
    EXPECT_EQ (bank->getProgramName (0), juce::String ("Zel Corvane"));
    EXPECT_EQ (bank->getProgramName (6), juce::String ("In the golden age "));
    // No program is expected to be current right after opening, which the bank reports as index
    // -1.
    EXPECT_EQ (bank->getCurrentProgramIndex(), -1);

    // The backup is read as XML: it must hold exactly one element, the DEFAULT PROGRAM with ID 0,
    // not a copy of the factory bank.
    const auto backup = juce::parseXML (backupFile());
    ASSERT_NE (backup, nullptr);
    ASSERT_EQ (backup->getNumChildElements(), 1);
    EXPECT_EQ (backup->getChildElement (0)->getStringAttribute ("Name"), juce::String ("DEFAULT PROGRAM"));
    EXPECT_EQ (backup->getChildElement (0)->getStringAttribute ("ID"), juce::String ("0"));
}

TEST_F (BankPersistence, AnUnparsableFileEndsAsFactoryBank)
{
    // The seeded text stops inside a tag, so it cannot parse, and the bank must still end with the
    // ten factory programs and the same one-program backup.
    auto bank = openBank ("<Corvane><Program ID=\"0\"");

    EXPECT_EQ (bank->getNumPrograms(), 10);
    const auto backup = juce::parseXML (backupFile());
    ASSERT_NE (backup, nullptr);
    EXPECT_EQ (backup->getChildElement (0)->getStringAttribute ("Name"), juce::String ("DEFAULT PROGRAM"));
}

TEST_F (BankPersistence, AForeignFileIsKeptAsideAndNeverBecomesTheBackup)
{
    const juce::String foreign = "<?xml version=\"1.0\"?>\n<SomeoneElse><Program ID=\"0\" Name=\"Theirs\"/></SomeoneElse>\n";
    auto bank = openBank (foreign);

    EXPECT_EQ (bank->getNumPrograms(), 10);
    // The root tag is not Corvane, so the text is not taken as a bank; it must be kept byte for
    // byte in exactly one "unreadable-" file and must not reach the backup.
    const auto kept = folder.findChildFiles (juce::File::findFiles, false, "Corvane.programs.unreadable-*");
    ASSERT_EQ (kept.size(), 1);
    EXPECT_EQ (kept.getFirst().loadFileAsString(), foreign);
    EXPECT_NE (backupFile().loadFileAsString(), foreign);
}

TEST_F (BankPersistence, AFolderThatCannotBeWrittenLeavesAnEmptyBank)
{
    folder.deleteRecursively();   // the bank never creates its folder
    auto bank = openBank();

    EXPECT_EQ (bank->getNumPrograms(), 0);
    // An empty bank still answers for index 0 with a placeholder name; a store returns -1, a
    // delete returns false, and neither brings the folder back.
    EXPECT_EQ (bank->getProgramName (0), juce::String ("PROGRAMS NOT LOADED!"));
    EXPECT_EQ (bank->writeProgram ("Anything"), -1);
    EXPECT_FALSE (bank->deleteProgram (0));
    EXPECT_FALSE (folder.exists());
}

TEST_F (BankPersistence, WrittenFilesUseTheFrameworksDefaultTextFormat)
{
    auto bank = openBank();
    parameter ("btn_Timbre").setValueNotifyingHost (1.0f);
    bank->writeProgram ("Formatted");

    const auto text = bankFile().loadFileAsString();
    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    // Reserialising the parsed file with toString's default options must reproduce the text
    // exactly, line ends and indentation included.
    EXPECT_EQ (root->toString(), text);
    // NextID is 11 because the one program just stored took ID 10 after the ten factory programs.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Corvane NextID=\"11\">\r\n  <Program ID=\"0\""));
    EXPECT_TRUE (text.contains ("<Program ID=\"10\" Name=\"Formatted\" Description=\"\" Favorite=\"0\""));
    EXPECT_TRUE (text.contains ("<Parameter ID=\"btn_Timbre\" Name=\"Timbre\" Value=\"1.0\"/>"));
    EXPECT_TRUE (text.contains ("<Parameter ID=\"cmb_Type\" Name=\"Instrument Type\" Value=\"0.0\"/>"));
}

TEST_F (BankPersistence, StoringUnderANewNameAppendsTheNextIdAfterABackup)
{
    auto bank = openBank();
    const auto before = bankFile().loadFileAsString();
    // Volume is stored as child 23 of a program (read back below), so its value shows where the
    // parameter lands.
    parameter ("sld_Volume").setValueNotifyingHost (0.375f);

    EXPECT_EQ (bank->writeProgram ("My Lead"), 10);

    // The backup must equal the file as it was before this store.
    EXPECT_EQ (backupFile().loadFileAsString(), before);
    const auto elements = programElementsInFile();
    ASSERT_EQ (elements.size(), 11u);
    const auto& stored = *elements.back();
    EXPECT_EQ (stored.getStringAttribute ("ID"), juce::String ("10"));
    EXPECT_EQ (stored.getStringAttribute ("Name"), juce::String ("My Lead"));
    // A newly stored program gets ProgramChange -1 and a child for every parameter.
    EXPECT_EQ (stored.getStringAttribute ("ProgramChange"), juce::String ("-1"));
    ASSERT_EQ (stored.getNumChildElements(), numParameters);
    EXPECT_FLOAT_EQ ((float) stored.getChildElement (23)->getDoubleAttribute ("Value"), 0.375f);
    EXPECT_EQ (bank->getProgramName (10), juce::String ("My Lead"));
}

TEST_F (BankPersistence, OverwritingTheSelectedProgramChangesOnlyItsValues)
{
    // The seeded program ID 4 has its own description, favorite flag and program change number but
    // only a volume parameter; program ID 8 has no parameters.
    auto bank = openBank (bankText (
        R"(<Program ID="4" Name="Keep" Description="mine" Favorite="1" ProgramChange="7">)"
        R"(<Parameter ID="sld_Volume" Name="Volume" Value="0.5"/></Program>)"
        R"(<Program ID="8" Name="Other"/>)"));
    bank->loadProgram (0);
    parameter ("sld_Volume").setValueNotifyingHost (0.125f);

    // overwriteProgram returns the index it wrote, here 0.
    EXPECT_EQ (bank->overwriteProgram (bank->getProgram (0)), 0);

    const auto elements = programElementsInFile();
    ASSERT_EQ (elements.size(), 2u);
    const auto& kept = *elements.front();
    EXPECT_EQ (kept.getStringAttribute ("ID"), juce::String ("4"));
    EXPECT_EQ (kept.getStringAttribute ("Description"), juce::String ("mine"));
    EXPECT_EQ (kept.getStringAttribute ("Favorite"), juce::String ("1"));
    EXPECT_EQ (kept.getStringAttribute ("ProgramChange"), juce::String ("7"));
    // Only values change: the ID, description, favorite flag and program change number stay as
    // seeded.
    EXPECT_FLOAT_EQ ((float) kept.getChildElement (0)->getDoubleAttribute ("Value"), 0.125f);

    // The parameters the program lacked are appended after the one it had.
    ASSERT_EQ (kept.getNumChildElements(), numParameters);
    // Missing parameters are appended after sld_Volume, so child 1 is sld_Expression and child 23
    // is sld_ReverbSize rather than the volume.
    EXPECT_EQ (kept.getChildElement (1)->getStringAttribute ("ID"), juce::String ("sld_Expression"));
    EXPECT_EQ (kept.getChildElement (23)->getStringAttribute ("ID"), juce::String ("sld_ReverbSize"));
}

TEST_F (BankPersistence, NamesMatchCaseSensitively)
{
    auto bank = openBank();
    bank->loadProgram (0);

    // The name differs from program 0 only in case, so it counts as new: the bank grows to 11 and
    // program 0 keeps "Zel Corvane".
    EXPECT_EQ (bank->writeProgram ("zel corvane"), 10);
    EXPECT_EQ (bank->getNumPrograms(), 11);
    EXPECT_EQ (bank->getProgramName (0), juce::String ("Zel Corvane"));
}

TEST_F (BankPersistence, StoringUnderATakenNameAddsANumberedProgram)
{
    auto bank = openBank();
    bank->loadProgram (0);
    // File element 3 is "Jazz solo"; storing that name again must add "Jazz solo (2)" and leave
    // element 3's text untouched.
    const auto jazzBefore = programElementsInFile()[3]->toString();

    EXPECT_EQ (bank->writeProgram ("Jazz solo"), 10);
    EXPECT_EQ (bank->getProgramName (10), juce::String ("Jazz solo (2)"));
    EXPECT_EQ (programElementsInFile()[3]->toString(), jazzBefore);
}

TEST_F (BankPersistence, OverwritingWritesTheSelectedProgramWhenTwoShareItsName)
{
    auto bank = openBank (bankText (R"(<Program ID="1" Name="Twin"/><Program ID="2" Name="Twin"/>)"));
    parameter ("sld_Volume").setValueNotifyingHost (0.125f);

    // Both programs are named Twin; passing the program at index 1 must write index 1 only, so the
    // first Twin keeps no parameters.
    EXPECT_EQ (bank->overwriteProgram (bank->getProgram (1)), 1);

    const auto elements = programElementsInFile();
    EXPECT_EQ (elements[0]->getNumChildElements(), 0);
    EXPECT_EQ (elements[1]->getNumChildElements(), numParameters);
}

TEST_F (BankPersistence, AFailedStoreReportsMinusOneAndKeepsTheList)
{
    auto bank = openBank();
    // File and folder are both gone after opening, so the store fails and the bank's list must
    // stay at ten.
    bankFile().deleteFile();
    folder.deleteRecursively();

    EXPECT_EQ (bank->writeProgram ("Lost"), -1);
    EXPECT_EQ (bank->getNumPrograms(), 10);
}

TEST_F (BankPersistence, DeletingRemovesTheProgramFromTheFileAfterABackup)
{
    auto bank = openBank();
    const auto bankBefore = bankFile().loadFileAsString();
    // Program 5 is current before deleting 3, so the current index must move with the list and
    // still name "Playing miles away".
    bank->loadProgram (5);

    EXPECT_TRUE (bank->deleteProgram (3));

    EXPECT_EQ (bank->getNumPrograms(), 9);
    EXPECT_FALSE (namesIn (*bank).contains ("Jazz solo"));
    EXPECT_EQ (juce::parseXML (bankFile())->getChildByAttribute ("ID", "3"), nullptr);
    EXPECT_EQ (backupFile().loadFileAsString(), bankBefore);
    EXPECT_EQ (bank->getProgramName (bank->getCurrentProgramIndex()), juce::String ("Playing miles away"));   // still current
    EXPECT_EQ (bank->nextFreeProgramId(), 10);
}

TEST_F (BankPersistence, DeletingTheLastPositionTwiceDeletesOnce)
{
    auto bank = openBank();
    // Index 9 is the last of the ten programs; the second delete uses whatever index the bank
    // reports as current afterwards and must remove nothing.
    bank->loadProgram (9);

    EXPECT_TRUE (bank->deleteProgram (bank->getCurrentProgramIndex()));
    EXPECT_EQ (bank->nextFreeProgramId(), 9);
    EXPECT_FALSE (bank->deleteProgram (bank->getCurrentProgramIndex()));
    EXPECT_EQ (bank->getNumPrograms(), 9);
}

TEST_F (BankPersistence, DeletingAProgramAnotherInstanceRemovedChangesNothing)
{
    auto bank = openBank();
    // The second bank removes index 2 ("Band leader") from the shared file while the first still
    // lists it.
    auto other = openBank();
    ASSERT_TRUE (other->deleteProgram (2));
    const auto fileBefore = bankFile().loadFileAsString();

    // The stale delete must fail and leave the file as it is, while the bank reloads its list to
    // nine and queues a notice naming the program.
    EXPECT_FALSE (bank->deleteProgram (2));
    EXPECT_EQ (bankFile().loadFileAsString(), fileBefore);
    EXPECT_EQ (bank->getNumPrograms(), 9);    // its list is brought in line
    EXPECT_TRUE (bank->takeRecoveryNotice().contains ("\"Band leader\" was deleted or changed in another instance"));
}

TEST_F (BankPersistence, DeletingTheOnlyProgramLeavesTheInitialisedDefault)
{
    auto bank = openBank (bankText (R"(<Program ID="3" Name="Alone"/>)"));
    // Volume and bend range are moved from their defaults so that the reset after the delete is
    // visible.
    parameter ("sld_Volume").setValueNotifyingHost (0.1f);
    parameter ("sld_BendUpRange").setValueNotifyingHost (0.0f);

    // With nothing left, the bank puts a DEFAULT PROGRAM with ID 4 in its place and resets the
    // live parameters: volume to 0.8 and bend up range to 1.0. The stored values at positions 23
    // and 7 must match these.
    EXPECT_TRUE (bank->deleteProgram (0));

    ASSERT_EQ (bank->getNumPrograms(), 1);
    const auto program = bank->getProgram (0);
    EXPECT_EQ (program.name, juce::String ("DEFAULT PROGRAM"));
    EXPECT_EQ (program.id, 4);      // the deleted program's ID is never issued again
    EXPECT_FLOAT_EQ (parameter ("sld_Volume").getValue(), 0.8f);
    EXPECT_EQ (parameter ("sld_BendUpRange").getValue(), 1.0f);
    EXPECT_FLOAT_EQ (program.values[23].value, 0.8f);
    EXPECT_EQ (program.values[7].value, 1.0f);
}

TEST_F (BankPersistence, RenamingRewritesOnlyTheNameAttributeAfterABackup)
{
    auto bank = openBank();
    const auto bankBefore = bankFile().loadFileAsString();

    bank->setProgramAttribute (0, "Name", "Lead");
    // Index 10 is past the ten programs, so "Nowhere" must never reach the file.
    bank->setProgramAttribute (10, "Name", "Nowhere");

    EXPECT_EQ (bank->getProgramName (0), juce::String ("Lead"));
    const auto elements = programElementsInFile();
    // Name stays the element's second attribute, so the rename changes the value where it stands
    // instead of re-adding it at the end.
    EXPECT_EQ (elements.front()->getAttributeName (1), juce::String ("Name"));
    EXPECT_EQ (elements.front()->getStringAttribute ("Name"), juce::String ("Lead"));
    EXPECT_FALSE (bankFile().loadFileAsString().contains ("Nowhere"));
    EXPECT_EQ (backupFile().loadFileAsString(), bankBefore);
}

TEST_F (BankPersistence, RecallReadsTheProgramAsStoredNow)
{
    auto bank = openBank();
    auto other = openBank();
    parameter ("sld_Volume").setValueNotifyingHost (0.2f);
    // The value 0.2 reaches the file only through the other bank, and the live volume is then
    // moved to 0.9. loadProgram must therefore read the file as it is now, not what this bank held
    // when it opened.
    other->overwriteProgram (other->getProgram (0));
    parameter ("sld_Volume").setValueNotifyingHost (0.9f);

    bank->loadProgram (0);
    EXPECT_FLOAT_EQ (parameter ("sld_Volume").getValue(), 0.2f);
}

TEST_F (BankPersistence, RestoringTheFactoryBankWithoutABankFileKeepsTheOldBackup)
{
    auto bank = openBank();
    // Storing "Mine" leaves a backup of the factory text; the bank file is then deleted, so the
    // restore has no user bank to back up.
    bank->writeProgram ("Mine");
    const auto backupBefore = backupFile().loadFileAsString();
    bankFile().deleteFile();

    bank->restoreFactoryBank();

    EXPECT_EQ (bank->getNumPrograms(), 10);
    EXPECT_EQ (backupFile().loadFileAsString(), backupBefore);
    const auto factory = findEmbeddedResource ("KVBZ_FactoryBank.xml");
    ASSERT_TRUE (factory.has_value());
    juce::MemoryBlock written;
    ASSERT_TRUE (bankFile().loadFileAsData (written));
    // The written file must match the embedded factory resource byte for byte.
    EXPECT_EQ (written, juce::MemoryBlock (factory->data, (size_t) factory->size));
}

TEST_F (BankPersistence, RestoringTheFactoryBankBacksUpTheUsersBank)
{
    auto bank = openBank();
    bank->writeProgram ("Mine");
    const auto usersBank = bankFile().loadFileAsString();

    // The user's bank with "Mine" goes to the backup and leaves the list.
    bank->restoreFactoryBank();

    EXPECT_EQ (backupFile().loadFileAsString(), usersBank);
    EXPECT_FALSE (namesIn (*bank).contains ("Mine"));
}

TEST_F (BankPersistence, TwoBanksOfOneProcessSeeEachOthersPrograms)
{
    auto first = openBank();
    auto second = openBank();

    // IDs 10 then 11 show that the second bank sees the first's store before choosing its ID;
    // after loadBank both banks list the same names.
    EXPECT_EQ (first->writeProgram ("From first"), 10);
    EXPECT_EQ (second->writeProgram ("From second"), 11);
    EXPECT_TRUE (namesIn (*second).contains ("From first"));

    first->loadBank();
    EXPECT_EQ (namesIn (*first), namesIn (*second));
}
