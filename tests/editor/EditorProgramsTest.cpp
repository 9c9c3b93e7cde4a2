/*
 * Exercises the program combo, the previous and next buttons, the write dialog, and the file
 * menu's initialise, delete and factory-reload items. The processor starts with a bank of ten
 * factory programs. The harness's change() sets a control by its id as a click would,
 * selectProgram and currentProgram move and read the processor's program, and answerQuestion
 * replies to the dialog window's question. Results are checked both in the processor and in the
 * combo, whose selected id is the program index plus one, with 0 meaning nothing is selected.
 */
#include "tests/editor/EditorTestHarness.h"

using EditorPrograms = EditorHarness;

TEST_F (EditorPrograms, TheComboListsTheBankAndShowsTheCurrentProgram)
{
    EXPECT_EQ (programCombo().getSelectedId(), 1);
    EXPECT_EQ (programCombo().getText(), juce::String ("Zel Corvane"));

    change ("cmb_SelectProgram", 6.0);

    EXPECT_EQ (currentProgram(), 5);
    EXPECT_EQ (programCombo().getText(), juce::String ("Playing miles away"));
}

TEST_F (EditorPrograms, PreviousAndNextStopAtTheEndsOfTheBank)
{
    struct Case
    {
        int start;
        const char* controlId;
        int expected;
    };

    // At either end of the bank the buttons stay put instead of wrapping: Prev from 0 stays at 0,
    // Next from 9 stays at 9.
    const Case cases[] {
        { 0, "btn_Prev", 0 },
        { 0, "btn_Next", 1 },
        { 9, "btn_Next", 9 },
        { 9, "btn_Prev", 8 },
    };

    for (const auto& c : cases)
    {
        selectProgram (c.start);
        change (c.controlId, 0.0);

        EXPECT_EQ (currentProgram(), c.expected) << c.controlId << " from " << c.start;
        EXPECT_EQ (programCombo().getSelectedId(), c.expected + 1) << c.controlId << " from " << c.start;
    }
}

TEST_F (EditorPrograms, TheWriteDialogOffersTheCurrentName)
{
    selectProgram (3);
    change ("btn_Write", 0.0);

    auto* dialog = editor->getProgramControls().getWriteDialog();
    ASSERT_NE (dialog, nullptr);
    // The write dialog is placed over the whole ui() surface, not just over the program controls.
    EXPECT_EQ (dialog->getParentComponent(), &ui());
    EXPECT_EQ (dialog->getBounds(), ui().getLocalBounds());
    EXPECT_EQ (dialog->getEditor().getText(), juce::String ("Jazz solo"));
}

TEST_F (EditorPrograms, WritingAnEmptyNameStoresNothing)
{
    const auto bankBefore = settingsFolder().getChildFile ("Corvane.programs").loadFileAsString();

    // An empty name is dropped before any save: the bank file's text and the program count are
    // both unchanged.
    writeProgramAs ({});

    EXPECT_EQ (settingsFolder().getChildFile ("Corvane.programs").loadFileAsString(), bankBefore);
    EXPECT_EQ (processor->getNumPrograms(), 10);
}

TEST_F (EditorPrograms, WritingTheSameNameOverwritesAndKeepsTheSelection)
{
    selectProgram (3);
    // Changes a live value, writes under the current name, then selects program 0 and back to 3.
    // That reload from the bank shows the new value was stored in place instead of appended. The
    // check allows a tolerance of 1e-3.
    processor->getParameterForId ("sld_Expression")->setValueNotifyingHost (0.123f);

    writeProgramAs ("Jazz solo");

    EXPECT_EQ (processor->getNumPrograms(), 10);
    EXPECT_EQ (currentProgram(), 3);
    EXPECT_EQ (programCombo().getSelectedId(), 4);
    EXPECT_EQ (programCombo().getText(), juce::String ("Jazz solo"));

    selectProgram (0);
    selectProgram (3);
    EXPECT_NEAR (parameterValue ("sld_Expression"), 0.123f, 1.0e-3f);
}

TEST_F (EditorPrograms, WritingTheShownNameOverwritesTheSelectedProgramWhenAnotherSharesIt)
{
    // Two programs now share a name. Writing must overwrite the selected index 7, not the first
    // program with that name at index 3, whose first stored value stays as before.
    processor->changeProgramName (7, "Jazz solo");      // a host's rename: two programs share the name
    selectProgram (7);
    const auto firstJazzSolo = processor->getProgramBank().getProgram (3);
    processor->getParameterForId ("sld_Expression")->setValueNotifyingHost (0.123f);

    writeProgramAs ("Jazz solo");

    EXPECT_EQ (processor->getNumPrograms(), 10);
    EXPECT_EQ (currentProgram(), 7);
    EXPECT_NEAR (processor->getProgramBank().getProgram (7).values[0].value, 0.123f, 1.0e-3f);
    EXPECT_EQ (processor->getProgramBank().getProgram (3).values[0].value, firstJazzSolo.values[0].value);
}

TEST_F (EditorPrograms, ABlankNameIsRefusedWithAMessage)
{
    // A name made only of whitespace is refused rather than stored, and the dialog says the name
    // must not be blank.
    writeProgramAs (" \t ");

    EXPECT_TRUE (editor->getDialogWindow().getDescription().contains ("not blank"));
    EXPECT_EQ (processor->getNumPrograms(), 10);
}

TEST_F (EditorPrograms, DeletingAProgramAnotherInstanceDeletedSaysSoAndListsTheBankAsItIs)
{
    selectProgram (3);
    // A second ProgramBank on the same folder and file name acts as another instance. It deletes
    // index 3 from the file while this processor still lists "Jazz solo" there.
    ProgramBank other (settingsFolder().getFullPathName() + juce::File::getSeparatorString(), "Corvane", processor->getParameters());
    ASSERT_TRUE (other.deleteProgram (3));

    change ("cmb_FileMenu", 2.0);
    answerQuestion (true);
    deliverPendingMessages();

    // The confirmed delete finds that program gone and says so. The bank is then read as it is
    // now: nine programs, with the combo showing the one that moved into index 3.
    EXPECT_TRUE (editor->getDialogWindow().getDescription().contains ("\"Jazz solo\" was deleted or changed in another instance"));
    EXPECT_EQ (processor->getNumPrograms(), 9);
    EXPECT_EQ (programCombo().getText(), juce::String ("Funky element"));   // now where "Jazz solo" was
}

TEST_F (EditorPrograms, WritingANewNameAppendsAndSelectsIt)
{
    selectProgram (2);

    writeProgramAs ("My brass");

    EXPECT_EQ (processor->getNumPrograms(), 11);
    EXPECT_EQ (currentProgram(), 10);
    EXPECT_EQ (programCombo().getSelectedId(), 11);
    EXPECT_EQ (programCombo().getText(), juce::String ("My brass"));
}

TEST_F (EditorPrograms, AFailedWriteShowsTheErrorAndKeepsTheProgram)
{
    selectProgram (4);
    // With the folder gone the save must fail. The error is shown, while the current program and
    // the combo's text stay as they were.
    settingsFolder().deleteRecursively();   // the bank never creates its folder

    writeProgramAs ("Lost");

    auto& dialog = editor->getDialogWindow();
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_TRUE (dialog.getDescription().contains ("ERROR!"));
    EXPECT_TRUE (dialog.getDescription().contains ("There was an error trying to save the Program Bank file."));
    EXPECT_EQ (currentProgram(), 4);
    EXPECT_EQ (programCombo().getText(), juce::String ("Funky element"));
}

TEST_F (EditorPrograms, ABankRecoveredAtStartUpIsToldOnceWithoutHoldingTheSurface)
{
    // The editor is destroyed before the processor it was opened on; the bank file is then cut off
    // mid-tag so the next processor cannot parse it.
    editor.reset();
    processor.reset();
    ASSERT_TRUE (settingsFolder().getChildFile ("Corvane.programs").replaceWithText ("<Corvane><Program ID=\"0\""));

    processor = std::make_unique<CorvaneAudioProcessor>();
    openEditor();

    auto& dialog = editor->getDialogWindow();
    EXPECT_TRUE (dialog.isVisible());
    // The new processor recovers from the unreadable bank and names the set-aside copy in its
    // message. The dialog is not modal, so the editor stays usable while it is shown.
    EXPECT_TRUE (dialog.getDescription().contains ("Corvane.programs.unreadable-"));
    EXPECT_FALSE (dialog.isCurrentlyModal());

    // A second editor on the same processor shows no message, so the recovery is reported only
    // once.
    openEditor();
    EXPECT_FALSE (editor->getDialogWindow().isVisible());
}

TEST_F (EditorPrograms, CancellingTheDeleteQuestionDeletesNothing)
{
    selectProgram (2);

    // Menu item 2 asks before deleting; answering no leaves both the program count and the name at
    // index 2 untouched.
    change ("cmb_FileMenu", 2.0);
    ASSERT_TRUE (editor->getDialogWindow().getDescription().contains ("DELETE PROGRAM?"));
    answerQuestion (false);

    EXPECT_EQ (processor->getNumPrograms(), 10);
    EXPECT_EQ (processor->getProgramName (2), juce::String ("Band leader"));
}

TEST_F (EditorPrograms, ConfirmingTheDeleteQuestionDeletesTheCurrentProgram)
{
    selectProgram (2);

    change ("cmb_FileMenu", 2.0);
    answerQuestion (true);

    EXPECT_EQ (processor->getNumPrograms(), 9);
    // After the program at index 2 is deleted, the following program moves down into index 2.
    EXPECT_EQ (processor->getProgramName (2), juce::String ("Jazz solo"));
}

TEST_F (EditorPrograms, DeletingTheLastProgramLeavesTheComboOnEmptyProgram)
{
    // Deleting index 9, the last program, leaves no program at that index. The combo falls back to
    // "Empty Program" with id 0.
    selectProgram (9);

    change ("cmb_FileMenu", 2.0);
    answerQuestion (true);

    EXPECT_EQ (processor->getNumPrograms(), 9);
    EXPECT_EQ (programCombo().getText(), juce::String ("Empty Program"));
    EXPECT_EQ (programCombo().getSelectedId(), 0);
}

TEST_F (EditorPrograms, ReloadingTheFactoryBankMakesItsFirstProgramCurrent)
{
    // The new program is appended at index 10. The factory reload must drop it, bring the bank
    // back to ten programs and select index 0.
    writeProgramAs ("Mine");
    ASSERT_EQ (currentProgram(), 10);

    change ("cmb_FileMenu", 3.0);
    ASSERT_TRUE (editor->getDialogWindow().getDescription().contains ("RESTORE FACTORY BANK?"));
    answerQuestion (true);

    EXPECT_EQ (processor->getNumPrograms(), 10);
    EXPECT_EQ (currentProgram(), 0);
    EXPECT_EQ (programCombo().getText(), juce::String ("Zel Corvane"));
}

TEST_F (EditorPrograms, InitialisingSetsTheDefaultsWithoutAsking)
{
    selectProgram (1);

    // Item 1 applies the defaults without a question. A normalised value of 1.0 for the bend range
    // appears as 12 on its slider.
    change ("cmb_FileMenu", 1.0);

    EXPECT_FALSE (editor->getDialogWindow().isVisible());
    EXPECT_EQ (parameterValue ("sld_BendUpRange"), 1.0f);
    EXPECT_EQ (parameterValue ("cmb_Type"), 0.0f);
    EXPECT_NEAR (controlAs<juce::Slider> ("sld_BendUpRange").getValue(), 12.0, 1.0e-5);
    EXPECT_EQ (processor->getNumPrograms(), 10);
}

TEST_F (EditorPrograms, FavouritesAreListedInTheirOwnColour)
{
    // The attribute is set directly in the bank, so the editor is opened again to have the combo
    // read it.
    processor->getProgramBank().setProgramAttribute (2, "Favorite", "1");
    openEditor();

    auto& combo = programCombo();
    combo.showPopup();

    juce::Array<ZelCustomComboBox::ClickableLabel*> items;
    std::function<void (juce::Component&)> collect = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* item = dynamic_cast<ZelCustomComboBox::ClickableLabel*> (child))
                items.add (item);

            collect (*child);
        }
    };
    // The popup's labels are gathered by walking every descendant of the combo's parent. Exactly
    // ten items are expected, one for each program.
    collect (*combo.getParentComponent());
    combo.hidePopup();

    ASSERT_EQ (items.size(), 10);
    const auto favourite = juce::Colour (0xFFFDFB30);

    // Only the item whose id is 3 (program index 2 plus one) may have the favourite colour; every
    // other item must not.
    for (auto* item : items)
        EXPECT_EQ (item->findColour (juce::Label::textColourId) == favourite, item->itemId == 3) << item->getText();
}
