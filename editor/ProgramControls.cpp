/*
 * Turns the surface's program controls into program-bank actions: stepping through programs,
 * selecting from the combo, saving through a full-surface name editor, and running the file menu.
 * All bank access goes through the EditorConnection, while confirmations and errors use the shared
 * ZelDialogWindow and file import or export is handed to ProgramFileControls. The program combo
 * follows the bank through a list version: refreshProgramList rebuilds the combo, records the
 * version and broadcasts programChangedMessage, and showCurrentProgram rebuilds first whenever the
 * version has moved. Nothing is listed or marked until programCombo is set.
 */
#include "editor/ProgramControls.h"

#include "editor/ProgramFileControls.h"
#include "editor/EditorConnection.h"
#include "programs/ProgramBank.h"
#include "widgets/MobileStyleTextEditor.h"
#include "widgets/ZelCustomComboBox.h"
#include "widgets/ZelDialogWindow.h"

namespace
{
    // Item colours for refreshProgramList: programs flagged favorite get favouriteColour, all
    // others comboTextColour.
    constexpr juce::uint32 favouriteColour = 0xFFFDFB30;
    constexpr juce::uint32 comboTextColour = 0;

    namespace FileMenu
    {
        // Item IDs that cmb_FileMenu reports and runFileMenu dispatches on; any other ID does
        // nothing.
        constexpr int initialiseProgram = 1;
        constexpr int deleteProgram = 2;
        constexpr int reloadFactoryBank = 3;
        constexpr int exportProgram = 4;
        constexpr int importProgram = 5;
        constexpr int exportBank = 6;
        constexpr int importBank = 7;
        constexpr int usersManual = 10;
        constexpr int aboutScreen = 11;
    }

    namespace WriteDialog
    {
        constexpr juce::uint32 background = 0xF02A2A2A;
        constexpr int fieldWidth = 480;
        constexpr int fieldHeight = 36;
        constexpr int anyLength = 0;
        const juce::String anyCharacter;
        const juce::String prompt { "Save Program as:" };
        const juce::String explanation { "Keep the same name to overwrite the current Program. "
                                         "Type a different name to create a new Program." };
    }
}

ProgramControls::ProgramControls (EditorConnection& p, juce::Component& surfaceToCover,
                                  ZelDialogWindow& dialog, juce::ActionBroadcaster& editorBroadcaster)
    : processor (p), surface (surfaceToCover), dialogWindow (dialog), notifier (editorBroadcaster),
      fileControls (std::make_unique<ProgramFileControls> (p, dialog))
{
    // The list is rebuilt before the imported position is selected, so the combo already holds an
    // item for it.
    fileControls->onImported = [this] (int position)
    {
        refreshProgramList();
        processor.setCurrentProgram (position);
    };
}

ProgramControls::~ProgramControls() = default;

// Returns false for IDs that are not program controls so the caller can route them elsewhere.
// Combo item IDs are position + 1, so a value of 3 selects position 2.
bool ProgramControls::handleCommand (const juce::String& controlId, double value)
{
    if (controlId == "btn_Prev")
        previousProgram();
    else if (controlId == "btn_Next")
        nextProgram();
    else if (controlId == "btn_Write")
        openWriteDialog();
    else if (controlId == "cmb_SelectProgram")
        processor.setCurrentProgram ((int) value - 1);
    else if (controlId == "cmb_FileMenu")
        runFileMenu ((int) value);
    else
        return false;

    return true;
}

//==============================================================================
void ProgramControls::previousProgram()
{
    // There is no wrap-around: at position 0, previous is -1 and nothing changes.
    const auto previous = processor.getCurrentProgram() - 1;

    if (previous >= 0)
        processor.setCurrentProgram (previous);
}

void ProgramControls::nextProgram()
{
    const auto next = processor.getCurrentProgram() + 1;

    // Likewise, on the last program next equals the count and nothing changes.
    if (next < processor.getProgramBank().getNumPrograms())
        processor.setCurrentProgram (next);
}

//==============================================================================
void ProgramControls::openWriteDialog()
{
    // Each opening builds a new editor, and assigning it destroys any earlier one; it is sized to
    // cover the whole surface.
    writeDialog = std::make_unique<MobileStyleTextEditor> (WriteDialog::anyLength, WriteDialog::anyCharacter);
    writeDialog->setBounds (surface.getLocalBounds());
    writeDialog->setColour (juce::Label::backgroundColourId, juce::Colour (WriteDialog::background));
    writeDialog->setHint (WriteDialog::explanation);
    // Prefilled with the combo's text; without a combo the field starts empty.
    const auto currentName = programCombo != nullptr ? programCombo->getText() : juce::String();
    const auto& bank = processor.getProgramBank();
    const auto current = processor.getCurrentProgram();

    // The program the user sees selected now is the one the same name overwrites, even if the
    // list moves or another program takes that name meanwhile.
    const auto selected = juce::isPositiveAndBelow (current, bank.getNumPrograms()) ? std::optional<Program> (bank.getProgram (current))
                                                                                   : std::nullopt;
    // The callback keeps its own copy of the selected program. Keeping the name overwrites it,
    // e.g. "Bass" left as "Bass" calls overwriteProgram, while "Bass 2" calls writeProgram ("Bass
    // 2") and makes a new program.
    writeDialog->onDone = [this, selected, currentName] (const juce::String& name)
    {
        writeProgram (name, selected.has_value() && name == currentName ? selected : std::nullopt);
    };

    writeDialog->show (true, WriteDialog::prompt, currentName, WriteDialog::fieldWidth, WriteDialog::fieldHeight);
    surface.addAndMakeVisible (*writeDialog);
}

void ProgramControls::writeProgram (const juce::String& name, const std::optional<Program>& programToReplace)
{
    // A blank name would make the bank's export impossible to import again.
    if (name.trim().isEmpty())
    {
        dialogWindow.show (ZelDialogWindow::error, "ERROR!", "A Program needs a name that is not blank.", [] (bool) {});
        return;
    }

    auto& bank = processor.getProgramBank();
    const auto position = programToReplace.has_value() ? bank.overwriteProgram (*programToReplace)
                                                       : bank.writeProgram (name);
    // The list is rebuilt whatever the result, so the combo matches the bank even after a failed
    // store.
    refreshProgramList();

    // A store that no longer applies or waits for another instance: the bank's notice says so.
    if (position == ProgramBank::writeFailed)
        dialogWindow.show (ZelDialogWindow::error, "ERROR!",
                           "There was an error trying to save the Program Bank file.", [] (bool) {});
    else if (position >= 0)
        processor.setCurrentProgram (position);
}

void ProgramControls::deleteWriteDialog()
{
    // Destroying the editor also takes it off the surface, since a JUCE component leaves its
    // parent when deleted.
    writeDialog.reset();
}

//==============================================================================
void ProgramControls::runFileMenu (int itemId)
{
    switch (itemId)
    {
        // Unlike delete and restore, initialising acts at once without asking.
        case FileMenu::initialiseProgram:   processor.getProgramBank().initialiseParameters(); break;
        case FileMenu::deleteProgram:       askToDeleteProgram(); break;
        case FileMenu::reloadFactoryBank:   askToRestoreFactoryBank(); break;
        case FileMenu::exportProgram:       fileControls->exportProgram(); break;
        case FileMenu::importProgram:       fileControls->importProgram(); break;
        case FileMenu::exportBank:          fileControls->exportBank(); break;
        case FileMenu::importBank:          fileControls->importBank(); break;
        // Both callbacks are optional; when one is unset, its item does nothing.
        case FileMenu::usersManual:         if (onShowPanel != nullptr) onShowPanel ("HELP"); break;
        case FileMenu::aboutScreen:         if (onOpenAboutScreen != nullptr) onOpenAboutScreen(); break;
        default: break;
    }
}

void ProgramControls::askToDeleteProgram()
{
    auto& bank = processor.getProgramBank();
    const auto current = processor.getCurrentProgram();

    // With no valid current program (negative, or past the end after a delete), no question is
    // asked.
    if (! juce::isPositiveAndBelow (current, bank.getNumPrograms()))
        return;

    // The program asked about is the one deleted, wherever the list has moved it meanwhile.
    askThen ("DELETE PROGRAM?", "Are you sure you want to delete the selected Program?", [this, selected = bank.getProgram (current)]
    {
        processor.getProgramBank().deleteProgram (selected);
        refreshProgramList();
    });
}

void ProgramControls::askToRestoreFactoryBank()
{
    // After a restore, the first program is selected.
    askThen ("RESTORE FACTORY BANK?", "Do you wish to delete all current Programs and restore the Factory Bank?", [this]
    {
        processor.getProgramBank().restoreFactoryBank();
        refreshProgramList();
        processor.setCurrentProgram (0);
    });
}

void ProgramControls::askThen (const juce::String& title, const juce::String& question, std::function<void()> onConfirmed)
{
    // Only a confirming answer runs the action; declining does nothing.
    dialogWindow.show (ZelDialogWindow::question, title, question,
                       [onConfirmed = std::move (onConfirmed)] (bool confirmed)
                       {
                           if (confirmed)
                               onConfirmed();
                       });
}

//==============================================================================
void ProgramControls::refreshProgramList()
{
    const auto& bank = processor.getProgramBank();
    const auto numPrograms = bank.getNumPrograms();
    // The version is recorded before the early return, so showCurrentProgram does not keep
    // rebuilding while there is no combo or the bank is empty.
    listedVersion = bank.getListVersion();

    // An empty bank leaves the combo's previous items in place.
    if (programCombo == nullptr || numPrograms == 0)
        return;

    programCombo->clear();

    for (int position = 0; position < numPrograms; ++position)
    {
        const auto program = bank.getProgram (position);
        // JUCE combo item IDs must be non-zero, hence position + 1.
        programCombo->addItem (program.name, position + 1, program.favorite ? favouriteColour : comboTextColour);
    }

    // Sent only after a real rebuild, so other editor parts re-read the program list.
    notifier.sendActionMessage (EditorConnection::programChangedMessage);
}

void ProgramControls::showCurrentProgram()
{
    // Without a combo there is nothing to show, and the list version is not checked.
    if (programCombo == nullptr)
        return;

    // Another instance changed the bank: the list first, which announces the change again.
    if (processor.getProgramBank().getListVersion() != listedVersion)
    {
        refreshProgramList();
        return;
    }

    const auto current = processor.getCurrentProgram();

    // A current position inside the bank marks its item, e.g. position 4 marks item ID 5.
    if (current < processor.getProgramBank().getNumPrograms())
    {
        programCombo->setSelectedId (current + 1);
        return;
    }

    // Past the end (the last program was deleted) or none (the program a session was saved
    // with is gone): no item is marked.
    programCombo->setSelectedId (0);
    // ID 0 clears the selection, so the bank's empty-program name is shown as text instead.
    programCombo->setText (ProgramBank::emptyProgramName);
}
