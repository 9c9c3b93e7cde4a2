#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "programs/ProgramFile.h"

#include <functional>
#include <memory>

class EditorConnection;
class ZelDialogWindow;

/** The file side of the program menu: the current program or the whole bank written to a file of
    its own, and such files taken into the bank, chosen from the menu or dropped on the editor.
    Message thread.

    The user's programs are never put at risk: every file is read and checked whole before the
    bank is touched (ProgramFile), and the bank adds all the programs of one import in a single
    replacement of its file (ProgramBank::importPrograms), so a refused or failed import leaves
    the bank as it was. What happened is told in one line in the editor's dialog. */
class ProgramFileControls
{
public:
    /** Asks the user for a file to write (forSaving) or to read, then calls onChosen with it, or
        with no file when the user cancelled. */
    using FileQuestion = std::function<void (bool forSaving, const juce::String& title, const juce::File& suggestion,
                                             const juce::String& patterns, std::function<void (const juce::File&)> onChosen)>;

    ProgramFileControls (EditorConnection& processor, ZelDialogWindow& dialogWindow);
    ~ProgramFileControls();

    void exportProgram();
    void importProgram();
    void exportBank();
    void importBank();

    /** True when every path names a program or bank file: the editor accepts such a drop. */
    static bool canImport (const juce::StringArray& paths);

    /** Takes the programs of all the files into the bank, or none when one file is refused. */
    void importFiles (const juce::StringArray& paths);

    /** Raised after an import with the position of its first program. */
    std::function<void (int position)> onImported;

    /** The framework's file chooser unless replaced (tests answer in its place). */
    FileQuestion askForFile;

private:
    void askWithFileChooser (bool forSaving, const juce::String& title, const juce::File& suggestion,
                             const juce::String& patterns, std::function<void (const juce::File&)> onChosen);
    void exportPrograms (ProgramFile::Kind kind, const juce::Array<Program>& programs, const juce::String& name);
    void writeFile (juce::File file, ProgramFile::Kind kind, const juce::String& text);
    void replaceFile (const juce::File& file, const juce::String& text);
    void askToImport (ProgramFile::Kind kind);
    void tell (const juce::String& title, const juce::String& message);
    void showError (const juce::String& message);

    EditorConnection& processor;
    ZelDialogWindow& dialogWindow;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::File lastFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramFileControls)
};
