/*
 * Drives the editor's program file menu and its file drops with the file chooser replaced by a
 * lambda. This lets exports, imports, cancellations, refused drops, clamped values and overwrite
 * questions run without a real dialog. Every question is recorded with its save flag, suggested
 * file and patterns, and is answered at once with `answer`. A default-constructed file stands for
 * a cancelled chooser. Tests read the bank file in the settings folder as text to prove it stayed
 * the same. The shared folder in the home directory is created for each test and deleted
 * afterwards.
 */
#include "tests/editor/EditorTestHarness.h"

#include "editor/ProgramFileControls.h"

namespace
{
    // Ids of the file menu combo's items passed to change(). The other editor test uses ids 1 to 3
    // for initialise, delete and factory reload.
    constexpr double exportProgramItem = 4.0;
    constexpr double importProgramItem = 5.0;
    constexpr double exportBankItem = 6.0;
    constexpr double importBankItem = 7.0;
}

/** The editor with its file chooser answered by the test: every question is recorded and
    answered with `answer` (no file: the user cancelled). */
class EditorProgramFiles : public EditorHarness
{
protected:
    EditorProgramFiles()
    {
        // The folder must exist before an export can write into it. Deleting it in the destructor
        // leaves it empty for the next test, which the cancel test relies on when it counts its
        // children.
        folder.createDirectory();
        // Because onChosen is called inside the lambda, the chooser answers synchronously: the
        // export or import has run by the time change() returns.
        fileControls().askForFile = [this] (bool forSaving, const juce::String&, const juce::File& suggestion,
                                            const juce::String& patterns, std::function<void (const juce::File&)> onChosen)
        {
            questions.push_back ({ forSaving, suggestion, patterns });
            onChosen (answer);
        };
    }

    ~EditorProgramFiles() override    { folder.deleteRecursively(); }

    ProgramFileControls& fileControls()     { return editor->getProgramControls().getFileControls(); }
    // Compared as whole text, so any rewrite of the bank file, even an identical-looking one,
    // shows up as a difference.
    juce::String bankFileText()             { return settingsFolder().getChildFile ("Corvane.programs").loadFileAsString(); }

    juce::String shownMessage()
    {
        auto& dialog = editor->getDialogWindow();
        // Returns empty while the dialog is hidden, so an old description left in a hidden dialog
        // is not taken for a new message.
        return dialog.isVisible() ? dialog.getDescription() : juce::String();
    }

    // Values come in the processor's parameter order, so two equal vectors mean every parameter
    // matches.
    std::vector<float> liveValues()
    {
        std::vector<float> values;

        for (auto* parameter : processor->getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    juce::File shared (const juce::String& name) const   { return folder.getChildFile (name); }

    void drop (const juce::StringArray& paths)
    {
        // A failed ASSERT inside a helper returns from the helper only, and the calling test goes
        // on. deliverPendingMessages then runs any queued message-thread work before the test
        // checks the result.
        ASSERT_TRUE (editor->isInterestedInFileDrag (paths));
        editor->filesDropped (paths, 10, 10);
        deliverPendingMessages();
    }

    struct Question
    {
        bool forSaving;
        juce::File suggestion;
        juce::String patterns;
    };

    std::vector<Question> questions;
    juce::File answer;
    juce::File folder { juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("shared") };
};

TEST_F (EditorProgramFiles, AnExportedProgramImportsUnderANumberedNameAndIsSelected)
{
    selectProgram (3);
    const auto jazzSolo = liveValues();

    // The chooser hands back the name without an extension; the export must add ".corvane" itself,
    // which the existence check proves.
    answer = shared ("solo");   // typed without its extension
    change ("cmb_FileMenu", exportProgramItem);

    ASSERT_EQ (questions.size(), 1u);
    EXPECT_TRUE (questions[0].forSaving);
    EXPECT_EQ (questions[0].suggestion.getFileName(), juce::String ("Jazz solo.corvane"));
    EXPECT_EQ (questions[0].patterns, juce::String ("*.corvane"));
    ASSERT_TRUE (shared ("solo.corvane").existsAsFile());

    selectProgram (0);
    answer = shared ("solo.corvane");
    change ("cmb_FileMenu", importProgramItem);

    EXPECT_FALSE (questions.back().forSaving);
    // The bank holds ten programs, so the import is appended at index 10 and selected. "Jazz solo"
    // already exists at index 3, so the copy is renamed "Jazz solo (2)" and the dialog says why.
    // Its values match those captured before the export.
    EXPECT_EQ (processor->getNumPrograms(), 11);
    EXPECT_EQ (currentProgram(), 10);
    EXPECT_EQ (programCombo().getText(), juce::String ("Jazz solo (2)"));
    EXPECT_EQ (liveValues(), jazzSolo);
    EXPECT_TRUE (shownMessage().contains ("Imported \"Jazz solo\" as \"Jazz solo (2)\": the name was taken.")) << shownMessage();
}

TEST_F (EditorProgramFiles, TheWholeBankExportsAndImportsAfterTheProgramsThere)
{
    answer = shared ("all.corvanebank");
    change ("cmb_FileMenu", exportBankItem);
    ASSERT_TRUE (shared ("all.corvanebank").existsAsFile());
    EXPECT_EQ (questions[0].patterns, juce::String ("*.corvanebank"));

    // `answer` still names the exported bank, so the import reads back the same ten programs. They
    // land after the existing ten, making 20, and every one gets a number because every name is
    // taken. The first imported program, index 10, is selected.
    change ("cmb_FileMenu", importBankItem);

    EXPECT_EQ (processor->getNumPrograms(), 20);
    EXPECT_EQ (currentProgram(), 10);
    EXPECT_EQ (programCombo().getText(), juce::String ("Zel Corvane (2)"));
    EXPECT_TRUE (shownMessage().contains ("Imported 10 programs. 10 got a number after their name")) << shownMessage();
}

TEST_F (EditorProgramFiles, ACancelledChooserChangesNothing)
{
    const auto before = bankFileText();

    // `answer` is still the default file, so each of the four items sees a cancelled chooser. Four
    // questions are asked, yet nothing is written anywhere and no message is shown.
    for (const auto item : { exportProgramItem, importProgramItem, exportBankItem, importBankItem })
        change ("cmb_FileMenu", item);

    EXPECT_EQ (questions.size(), 4u);
    EXPECT_EQ (bankFileText(), before);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_TRUE (shownMessage().isEmpty());
}

TEST_F (EditorProgramFiles, OnlyProgramAndBankFilesAreTakenFromADrop)
{
    // A drag is accepted only when every path ends in one of the two extensions. One foreign file,
    // a wrong extension or an empty list refuses the whole drag.
    EXPECT_TRUE (editor->isInterestedInFileDrag ({ "/a/Lead.corvane", "/a/Mine.corvanebank" }));
    EXPECT_FALSE (editor->isInterestedInFileDrag ({ "/a/Lead.corvane", "/a/take.wav" }));
    EXPECT_FALSE (editor->isInterestedInFileDrag ({ "/a/Lead.xml" }));
    EXPECT_FALSE (editor->isInterestedInFileDrag ({}));
}

// Each refused drop says why in one line and leaves the bank byte for byte as it was, even when
// other files of the same drop were good.
TEST_F (EditorProgramFiles, ARefusedDropTellsWhyAndImportsNothing)
{
    answer = shared ("good.corvane");
    change ("cmb_FileMenu", exportProgramItem);

    // The three ways a dropped program file can be refused, each with its own one-line reason: no
    // text, XML that does not parse, and XML that parses but is not a program file.
    const struct { const char* fileName; const char* text; const char* message; } cases[] = {
        { "empty.corvane",    "",                                           "\"empty.corvane\" is empty." },
        { "damaged.corvane",  "<Program FormatVersion=\"1\" Name=\"Cut",    "\"damaged.corvane\" is damaged: its XML does not parse." },
        { "foreign.corvane",  "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "\"foreign.corvane\" is not a Corvane program file." },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (shared (c.fileName).replaceWithText (c.text));
        const auto before = bankFileText();

        // The good export is dropped together with each bad file. The drop is all or nothing: the
        // good one must not be imported, so the bank text and the program count both stay as they
        // were.
        drop ({ shared ("good.corvane").getFullPathName(), shared (c.fileName).getFullPathName() });

        EXPECT_TRUE (shownMessage().contains ("ERROR!")) << c.fileName;
        EXPECT_TRUE (shownMessage().contains (c.message)) << shownMessage();
        EXPECT_EQ (bankFileText(), before) << c.fileName;
        EXPECT_EQ (processor->getNumPrograms(), 10) << c.fileName;
    }
}

TEST_F (EditorProgramFiles, ADroppedProgramWithValuesOutOfRangeIsImportedClampedAndSaidSo)
{
    answer = shared ("loud.corvane");
    change ("cmb_FileMenu", exportProgramItem);
    const auto text = shared ("loud.corvane").loadFileAsString();
    // Cuts the volume element from its ID up to "/>" and replaces it with a value of 7, which lies
    // outside the parameter's range. After the import the normalised value is clamped to 1.0, and
    // the message counts exactly one clamped value.
    const auto volume = text.fromFirstOccurrenceOf ("ID=\"sld_Volume\"", true, false).upToFirstOccurrenceOf ("/>", false, false);
    ASSERT_TRUE (shared ("loud.corvane").replaceWithText (text.replace (volume, "ID=\"sld_Volume\" Name=\"Volume\" Value=\"7\"")));

    drop ({ shared ("loud.corvane").getFullPathName() });

    EXPECT_EQ (processor->getNumPrograms(), 11);
    EXPECT_EQ (currentProgram(), 10);
    EXPECT_EQ (parameterValue ("sld_Volume"), 1.0f);
    EXPECT_TRUE (shownMessage().contains ("1 value was outside its range and brought to the nearest end.")) << shownMessage();
}

// The chooser hands back the name as typed; the question must be about the file that would be
// replaced, with the extension added, and nothing is written until it is answered yes.
TEST_F (EditorProgramFiles, ExportingOverAnExistingFileAsksAboutTheNameWithItsExtension)
{
    // `typed` is what the chooser returns; `written` is the name with the extension added, and it
    // is the file that already exists.
    const struct { double menuItem; const char* typed; const char* written; } cases[] = {
        { exportProgramItem, "My Lead", "My Lead.corvane" },
        { exportBankItem,    "All",     "All.corvanebank" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.written);
        ASSERT_TRUE (shared (c.written).replaceWithText ("earlier"));
        answer = shared (c.typed);

        change ("cmb_FileMenu", c.menuItem);
        // The question is asked before anything is written, so the old text "earlier" is still in
        // place while it is open.
        EXPECT_TRUE (shownMessage().contains ("REPLACE FILE?")) << shownMessage();
        EXPECT_TRUE (shownMessage().contains ("\"" + juce::String (c.written) + "\" already exists")) << shownMessage();
        EXPECT_EQ (shared (c.written).loadFileAsString(), "earlier");

        answerQuestion (false);
        EXPECT_EQ (shared (c.written).loadFileAsString(), "earlier");

        change ("cmb_FileMenu", c.menuItem);
        // Repeating the menu item and answering yes replaces the file with a readable program or
        // bank file. No file is created under the bare typed name.
        answerQuestion (true);
        EXPECT_TRUE (ProgramFile::read (shared (c.written)).programs.size() > 0) << shared (c.written).loadFileAsString();
        EXPECT_FALSE (shared (c.typed).exists());
    }
}
