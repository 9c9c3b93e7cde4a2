/*
 * Opens several ProgramBank instances on one bank file, each keeping its own program list. Through
 * a stale list, each operation must act on the program the instance listed, by ID, or be refused
 * with a recovery notice. SharedBank replays a sequence of Steps through run, which performs one
 * action, updates the map of what the file should hold, and checks the notice. After each step,
 * expectFileHoldsWhatWasStored compares that map with the file's Program elements. Further tests
 * cover a second process, restored session state, blank names, symbolic links and long names for
 * the atomic writer.
 */
#include "programs/AtomicFileWriter.h"
#include "programs/BankTestSupport.h"
#include "programs/ProgramFile.h"

#include <map>
#include <optional>

/* Several instances (and processes) on one bank, each with a list that another's changes may
   have made stale: every operation acts on the program the instance listed, by identity, or
   refuses and says so. After every step of every sequence, each program an instance stored is
   in the file as that instance left it. */
namespace
{
    // store writes the live state under a name, overwrite replaces a listed program, import adds
    // one built here, and select loads one.
    enum class Action { store, overwrite, remove, rename, import, select };

    struct Step
    {
        int instance;
        Action action;
        const char* program;        // as the acting instance lists it; the new name for store and import
        const char* newName;        // for rename
        // Also decides whether run expects the notice about a change made in another instance.
        bool applies;               // false: the program is no longer the one the instance listed
    };

    struct Sequence
    {
        const char* name;
        std::vector<Step> steps;
    };

    /** Deep tuba ID 0, Solo ID 1, Lead ID 2: no values, so a store shows. */
    const juce::String startingBank = bankText (R"(<Program ID="0" Name="Deep tuba"/><Program ID="1" Name="Solo"/>)"
                                                R"(<Program ID="2" Name="Lead"/>)");

    // Indices into SharedBank::instances, one per bank instance.
    constexpr auto A = 0, B = 1, C = 2;
}

class SharedBank : public BankFixture, public ::testing::WithParamInterface<Sequence>
{
protected:
    /** What the file must hold: per ID, the name and the volume stored (none for the programs
        the bank started with). */
    struct Expected
    {
        juce::String name;
        std::optional<float> volume;
    };

    void SetUp() override
    {
        // The file is written before any instance opens, so all three instances start by listing
        // the same three programs.
        bankFile().replaceWithText (startingBank, false, false, nullptr);

        for (int i = 0; i < 3; ++i)
            instances.push_back (openBank());

        // IDs 0 to 2 with their starting names and no stored volume, matching startingBank.
        expected = { { 0, { "Deep tuba", {} } }, { 1, { "Solo", {} } }, { 2, { "Lead", {} } } };
    }

    // Searches this instance's own list, which may be stale, by name. Returns -1 when that list
    // does not show the name.
    int positionIn (ProgramBank& bank, const juce::String& name)
    {
        for (int position = 0; position < bank.getNumPrograms(); ++position)
            if (bank.getProgramName (position) == name)
                return position;

        return -1;
    }

    void run (const Step& step, float volume)
    {
        auto& bank = *instances[(size_t) step.instance];
        const auto position = positionIn (bank, step.program);
        // Taken before acting, so overwrite and remove record their effect under the ID this
        // instance listed, even if the file has changed since.
        const auto listed = bank.getProgram (position);
        // Each step passes its own volume, so the file check can tell which store or overwrite
        // wrote a program.
        parameter ("sld_Volume").setValueNotifyingHost (volume);

        switch (step.action)
        {
            case Action::store:
            {
                const auto stored = bank.writeProgram (step.program);
                ASSERT_GE (stored, 0);
                // The ID at the returned position is recorded with this step's volume. When
                // another instance already stored the same name, the test still expects a separate
                // program, since the file check compares the element count.
                expected[bank.getProgram (stored).id] = { bank.getProgramName (stored), volume };
                break;
            }
            case Action::import:
            {
                Program program = bank.makeNewProgram();
                program.name = step.program;
                // Only volume is set on the new program, so the file check finds exactly that
                // value under its ID.
                program.values.set (parameterIndexForId ("sld_Volume"), { "sld_Volume", "Volume", volume, {} });
                const auto imported = bank.importPrograms ({ program });
                ASSERT_GE (imported.firstPosition, 0);
                // Records the name the import actually gave, which may carry a number suffix.
                expected[bank.getProgram (imported.firstPosition).id] = { imported.names[0], volume };
                break;
            }
            case Action::overwrite:
                ASSERT_GE (position, 0);
                // A refused overwrite returns a negative result. Only an applied one changes the
                // expected volume.
                EXPECT_EQ (bank.overwriteProgram (listed) >= 0, step.applies);
                if (step.applies)
                    expected[listed.id].volume = volume;
                break;
            case Action::remove:
                ASSERT_GE (position, 0);
                EXPECT_EQ (bank.deleteProgram (position), step.applies);
                if (step.applies)
                    expected.erase (listed.id);
                break;
            case Action::rename:
                ASSERT_GE (position, 0);
                // The rename result is not read. A refused rename shows only through the unchanged
                // file name and the notice.
                bank.setProgramAttribute (position, "Name", step.newName);
                if (step.applies)
                    expected[listed.id].name = step.newName;
                break;
            case Action::select:
                ASSERT_GE (position, 0);
                parameter ("sld_Volume").setValueNotifyingHost (0.5f);
                bank.loadProgram (position);
                // A select counts as applied when the instance's current program afterwards
                // carries the name it listed.
                EXPECT_EQ (bank.getCurrentProgramIndex() >= 0 && bank.getProgramName (bank.getCurrentProgramIndex()) == step.program,
                           step.applies);
                break;
        }

        const auto notice = bank.takeRecoveryNotice();
        // A step whose applies is false must leave the notice about another instance's change, and
        // an applied step must not.
        EXPECT_EQ (notice.contains ("was deleted or changed in another instance"), ! step.applies) << notice;
    }

    /** Every expected program is in the file under its ID, with its name and stored volume. */
    void expectFileHoldsWhatWasStored (const std::string& where)
    {
        const auto elements = programElementsInFile();
        // Matching counts mean the file holds no extra Program elements beyond those expected,
        // such as a reissued deleted ID.
        EXPECT_EQ (elements.size(), expected.size()) << where;

        for (const auto& [id, program] : expected)
        {
            const auto found = std::find_if (elements.begin(), elements.end(),
                                             [id = id] (const auto& element) { return element->getIntAttribute ("ID") == id; });
            ASSERT_NE (found, elements.end()) << where << ": ID " << id << " is gone";
            EXPECT_EQ ((*found)->getStringAttribute ("Name"), program.name) << where;
            const auto* volume = (*found)->getChildByAttribute ("ID", "sld_Volume");
            // A program the test never stored must have no volume element, and one it stored must
            // have one.
            EXPECT_EQ (volume != nullptr, program.volume.has_value()) << where << ": " << program.name;

            if (volume != nullptr && program.volume.has_value())
            {
                EXPECT_FLOAT_EQ ((float) volume->getDoubleAttribute ("Value"), *program.volume) << where << ": " << program.name;
            }
        }
    }

    std::vector<std::unique_ptr<ProgramBank>> instances;
    std::map<int, Expected> expected;
};

TEST_P (SharedBank, NoInstanceLosesOrChangesAnotherInstancesProgramThroughAStaleList)
{
    int stepNumber = 0;

    for (const auto& step : GetParam().steps)
    {
        ++stepNumber;
        // Volumes 0.01, 0.02 and so on follow the step number, so each step's stored value is
        // distinct.
        run (step, 0.01f * (float) stepNumber);
        expectFileHoldsWhatWasStored ("after step " + std::to_string (stepNumber));
    }
}

// In importsBesideStaleDeletes, B's import after A's delete adds a new Deep tuba. C's rename
// through its stale entry is refused, yet C's next remove applies, so after the refusal C's list
// must show the program B imported under that name.
INSTANTIATE_TEST_SUITE_P (Interleavings, SharedBank, ::testing::Values (
    // A deletes "Deep tuba" and stores "Mine"; B, still listing "Deep tuba", deletes it, then
    // renames it: "Mine" survives, unrenamed. A stores "Extra"; B, whose list does not show
    // it, stores "Extra" too: a program of its own, A's stays.
    Sequence { "deleteRenameAndStoreFromAStaleList", {
        { A, Action::remove, "Deep tuba", "", true },
        { A, Action::store, "Mine", "", true },
        { B, Action::remove, "Deep tuba", "", false },
        { C, Action::rename, "Deep tuba", "Renamed", false },
        { A, Action::store, "Extra", "", true },
        { B, Action::store, "Extra", "", true },
        { C, Action::store, "Lead", "", true } } },
    // A deleted program's ID is never issued again: A's new "Solo" is not the "Solo" B and C list.
    Sequence { "aDeletedIdIsNeverIssuedAgain", {
        { A, Action::remove, "Lead", "", true },
        { A, Action::store, "Lead", "", true },
        { B, Action::remove, "Lead", "", false },
        { C, Action::overwrite, "Lead", "", false },
        { C, Action::overwrite, "Lead", "", true } } },
    // Write replaces the program the instance selected, whatever the names; renamed elsewhere,
    // it is no longer what the user saw.
    Sequence { "writeAndHostProgramChangesAfterARename", {
        { A, Action::rename, "Solo", "Lead", true },
        { B, Action::overwrite, "Solo", "", false },
        { C, Action::select, "Solo", "", false },
        { B, Action::overwrite, "Lead", "", true },
        { C, Action::select, "Lead", "", true } } },
    Sequence { "importsBesideStaleDeletes", {
        { A, Action::remove, "Deep tuba", "", true },
        { B, Action::import, "Deep tuba", "", true },
        { C, Action::rename, "Deep tuba", "Mine", false },
        { C, Action::remove, "Deep tuba", "", true },
        { A, Action::import, "Solo", "", true } } }
), [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (BankFixture, AnotherProcessDeletingAndStoringLeavesAStaleDeleteNothingToDo)
{
    auto bank = openBank (startingBank);
    juce::ChildProcess other;
    // A separate process, started with the replace command on the same folder, changes the bank
    // before this instance acts. The wait allows up to 60 seconds.
    ASSERT_TRUE (startBankWriter (other, { "replace", folderPath(), "Deep tuba", "Mine" }));
    ASSERT_TRUE (other.waitForProcessToFinish (60000));
    ASSERT_EQ (other.getExitCode(), 0u);

    // This instance still lists Deep tuba at position 0, but that program is gone from the file,
    // so the delete is refused.
    EXPECT_FALSE (bank->deleteProgram (0));

    EXPECT_TRUE (bank->takeRecoveryNotice().contains ("\"Deep tuba\" was deleted or changed in another instance"));
    EXPECT_TRUE (bankFile().loadFileAsString().contains ("Name=\"Mine\""));
    // After the refusal this instance's list shows the other process's Mine as its last program.
    EXPECT_EQ (bank->getProgramName (bank->getNumPrograms() - 1), juce::String ("Mine"));
}

//==============================================================================
namespace
{
    struct SavedSession
    {
        const char* name;
        const char* otherInstanceDeletes;   // empty: nothing
        const char* otherInstanceRenamesTo; // empty: nothing; renames "Solo"
        bool olderState;                    // without the program's ID
        const char* expectedCurrent;        // empty: none, and the user is told
    };
}

class RestoredSession : public BankFixture, public ::testing::WithParamInterface<SavedSession> {};

TEST_P (RestoredSession, ShowsTheProgramItWasSavedWithOrSaysItIsGone)
{
    const auto& session = GetParam();
    auto saved = openBank (startingBank);
    saved->loadProgram (1);
    // The state is taken while Solo, ID 1 at position 1, is the current program.
    auto state = saved->createStateXml();

    if (session.olderState)
        state = state.replace (" ProgramID=\"1\"", "");

    auto other = openBank();

    if (juce::String (session.otherInstanceDeletes).isNotEmpty())
        other->deleteProgram (juce::String (session.otherInstanceDeletes) == "Solo" ? 1 : 0);

    if (juce::String (session.otherInstanceRenamesTo).isNotEmpty())
        other->setProgramAttribute (1, "Name", session.otherInstanceRenamesTo);

    auto restored = openBank();
    // A third instance, opened after the changes, restores the first instance's state.
    restored->restoreStateXml (state);

    const juce::String expectedName (session.expectedCurrent);
    const auto current = restored->getCurrentProgramIndex();

    if (expectedName.isEmpty())
    {
        EXPECT_EQ (current, -1);
        EXPECT_TRUE (restored->takeRecoveryNotice().contains ("\"Solo\", is no longer in the program bank"));
    }
    else
    {
        ASSERT_GE (current, 0);
        EXPECT_EQ (restored->getProgramName (current), expectedName);
    }
}

// movedByADeletionBefore deletes Deep tuba, so Solo moves from position 1 to 0 but keeps its ID
// and is found. olderStateMoved has no ID, and position 1 now holds Lead, so nothing is selected.
// A rename counts as gone.
INSTANTIATE_TEST_SUITE_P (AfterOtherInstancesChangedTheBank, RestoredSession, ::testing::Values (
    SavedSession { "unchanged",               "",          "",        false, "Solo" },
    SavedSession { "movedByADeletionBefore",  "Deep tuba", "",        false, "Solo" },
    SavedSession { "deleted",                 "Solo",      "",        false, "" },
    SavedSession { "renamed",                 "",          "Other",   false, "" },
    SavedSession { "olderStateUnchanged",     "",          "",        true,  "Solo" },
    SavedSession { "olderStateMoved",         "Deep tuba", "",        true,  "" }
), [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
TEST_F (BankFixture, ABlankNameIsNeverStoredAndAnExportedBankImports)
{
    auto bank = openBank (bankText (R"(<Program ID="0" Name="   "/><Program ID="1" Name="Solo"/>)"));

    // A name made only of spaces and a tab is stored as NEW PROGRAM.
    EXPECT_EQ (bank->getProgramName (bank->writeProgram (" \t ")), juce::String ("NEW PROGRAM"));
    bank->setProgramAttribute (1, "Name", "  ");
    // Renaming to spaces is refused, so the old name stays and a notice says the name must not be
    // blank.
    EXPECT_EQ (bank->getProgramName (1), juce::String ("Solo"));
    EXPECT_TRUE (bank->takeRecoveryNotice().contains ("not blank"));

    juce::Array<Program> all;

    for (int position = 0; position < bank->getNumPrograms(); ++position)
        all.add (bank->getCompleteProgram (position));

    const auto text = ProgramFile::createText (ProgramFile::Kind::bank, all);
    // The text goes to parse as UTF-8 bytes with their exact count. The name "bank" is used only
    // in messages.
    const auto contents = ProgramFile::parse (ProgramFile::Kind::bank, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), "bank");
    ASSERT_FALSE (contents.isRefused()) << contents.error;

    const auto imported = bank->importPrograms (contents.programs);
    // The blank name already stored at position 0 exports as NEW PROGRAM. That makes it, Solo and
    // the newly stored NEW PROGRAM each import with a suffix.
    EXPECT_EQ (imported.names, juce::StringArray ({ "NEW PROGRAM (2)", "Solo (2)", "NEW PROGRAM (3)" }));
}

TEST_F (BankFixture, ASymlinkedBankIsWrittenThroughToItsTarget)
{
    const auto synced = folder.getChildFile ("synced");
    ASSERT_TRUE (synced.createDirectory());
    const auto target = synced.getChildFile ("Corvane.programs");
    ASSERT_TRUE (target.replaceWithText (startingBank));
    // The bank file becomes a symbolic link to a file inside the synced folder.
    ASSERT_TRUE (target.createSymbolicLink (bankFile(), true));

    auto bank = openBank();
    ASSERT_GE (bank->writeProgram ("Through the link"), 0);

    EXPECT_TRUE (bankFile().isSymbolicLink());
    EXPECT_TRUE (target.loadFileAsString().contains ("Through the link"));
    // The link must remain a link, and the synced folder must hold only the target, with no
    // temporary file left beside it.
    EXPECT_EQ (synced.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

TEST_F (BankFixture, LongLegalNamesAreWritten)
{
    // ASCII names up to the limit, and one of two-byte characters just under it.
    for (const auto& name : { juce::String::repeatedString ("n", 233), juce::String::repeatedString ("n", 255),
                              juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 127) })
    {
        const auto target = folder.getChildFile (name);
        EXPECT_TRUE (AtomicFileWriter::replaceWithText (target, "content")) << name.getNumBytesAsUTF8();
        EXPECT_EQ (target.loadFileAsString(), juce::String ("content"));
        // The temporary file's name beside the target must also fit in 255 bytes, even when the
        // target's name already uses all of them.
        EXPECT_LE ((int) AtomicFileWriter::temporaryFileFor (target).getFileName().getNumBytesAsUTF8(), 255);
    }
}
