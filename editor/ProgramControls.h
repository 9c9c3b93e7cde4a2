#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

#include "programs/Program.h"

class EditorConnection;
class MobileStyleTextEditor;
class ProgramFileControls;
class ZelCustomComboBox;
class ZelDialogWindow;

/** The program side of the editor: browsing and selecting programs, storing the current sound
    under a name, the file menu (initialise, delete, restore the factory bank, export and import
    programs and the bank, manual, about) and the program list of the program combo. Message thread.

    Bank changes are answered with "ProgramChanged" on the editor's own broadcaster, so the
    combo is brought in line after the processor's own messages of the same change. */
class ProgramControls
{
public:
    /** @param surface      the component the write dialog covers (the editor's PluginUI)
        @param dialogWindow the editor's one dialog for questions and errors
        @param notifier     the editor's own broadcaster, which the editor listens to */
    ProgramControls (EditorConnection& processor, juce::Component& surface,
                     ZelDialogWindow& dialogWindow, juce::ActionBroadcaster& notifier);
    ~ProgramControls();

    /** The combo that lists the programs; may be null when the skin has none. */
    void setProgramCombo (ZelCustomComboBox* combo) noexcept   { programCombo = combo; }

    /** Runs the command of a program control; false when the ID is no program command. */
    bool handleCommand (const juce::String& controlId, double value);

    /** Lists the bank's programs in the combo, favourites in their own colour, then announces
        "ProgramChanged". An empty bank leaves the list as it was. */
    void refreshProgramList();

    /** Shows the current program in the combo, or "Empty Program" past the end of the bank;
        lists the programs again first when the bank was re-read since they were listed. */
    void showCurrentProgram();

    /** Raised by the file menu's "User's Manual" item with the panel to show. */
    std::function<void (const juce::String& panelName)> onShowPanel;

    /** Raised by the file menu's "About Corvane" item. */
    std::function<void()> onOpenAboutScreen;

    /** The entry box of the last write, if any. */
    MobileStyleTextEditor* getWriteDialog() const noexcept   { return writeDialog.get(); }

    /** Export and import; an import refreshes the list and selects the first program it added. */
    ProgramFileControls& getFileControls() noexcept         { return *fileControls; }

    /** Closes the entry box; the editor does this first among its dialogs when it closes. */
    void deleteWriteDialog();

private:
    void previousProgram();
    void nextProgram();
    void openWriteDialog();
    void writeProgram (const juce::String& name, const std::optional<Program>& programToReplace);
    void runFileMenu (int itemId);
    void askToDeleteProgram();
    void askToRestoreFactoryBank();

    /** Asks in the question form and runs onConfirmed only for OK. */
    void askThen (const juce::String& title, const juce::String& question, std::function<void()> onConfirmed);

    EditorConnection& processor;
    juce::Component& surface;
    ZelDialogWindow& dialogWindow;
    juce::ActionBroadcaster& notifier;
    ZelCustomComboBox* programCombo = nullptr;
    int listedVersion = -1;
    std::unique_ptr<MobileStyleTextEditor> writeDialog;
    std::unique_ptr<ProgramFileControls> fileControls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramControls)
};
