/*
 * Exports the current program or the whole bank to a file, and imports program or bank files into
 * the bank. Files are asked for through the replaceable askForFile, and results are reported
 * through the editor's dialog. Export builds the file text first, asks for a destination, adds a
 * missing extension, asks before replacing an existing file, then writes. Import reads and checks
 * every file before a single importPrograms call on the bank, then raises onImported and shows one
 * summary line. lastFolder is shared by both directions, so the next chooser opens where the last
 * file was chosen.
 */
#include "editor/ProgramFileControls.h"

#include "editor/EditorConnection.h"
#include "programs/ProgramBank.h"
#include "programs/AtomicFileWriter.h"
#include "widgets/ZelDialogWindow.h"

namespace
{
    const juce::String errorTitle { "ERROR!" };
    const juce::String importTitle { "IMPORT" };
    const juce::String replaceTitle { "REPLACE FILE?" };
    const juce::String bankWriteError { "The Program Bank file could not be written; nothing was imported." };
    const juce::String nothingToExport { "There is no program selected to export." };
    const juce::String bankFileName { "Corvane programs" };

    // The chooser filter for one kind: a star followed by that kind's extension.
    juce::String patternFor (ProgramFile::Kind kind)
    {
        return "*" + (kind == ProgramFile::Kind::bank ? ProgramFile::bankExtension : ProgramFile::programExtension);
    }

    /** One line on what an import added, naming what had to be renamed. */
    juce::String describeImport (const juce::Array<Program>& given, const juce::StringArray& storedNames)
    {
        // A single program gets its own sentence, which names the new name only when the bank
        // stored it under a different one.
        if (given.size() == 1)
            return storedNames[0] == given.getFirst().name
                       ? "Imported " + ProgramFile::quoted (storedNames[0]) + "."
                       : "Imported " + ProgramFile::quoted (given.getFirst().name) + " as " + ProgramFile::quoted (storedNames[0]) + ": the name was taken.";

        // Counts the programs whose stored name differs from the given one; names and programs
        // line up by index. For three programs with one renamed the line reads "Imported 3
        // programs. 1 got a number after their name, which was taken."
        int renamed = 0;

        for (int i = 0; i < given.size(); ++i)
            if (storedNames[i] != given.getReference (i).name)
                ++renamed;

        auto text = "Imported " + juce::String (given.size()) + " programs.";

        if (renamed > 0)
            text << " " << renamed << " got a number after their name, which was taken.";

        return text;
    }
}

ProgramFileControls::ProgramFileControls (EditorConnection& p, ZelDialogWindow& dialog)
    : processor (p),
      dialogWindow (dialog),
      lastFolder (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory))
{
    // The default question goes to the framework chooser; assigning askForFile afterwards replaces
    // it for every export and import.
    askForFile = [this] (bool forSaving, const juce::String& title, const juce::File& suggestion,
                         const juce::String& patterns, std::function<void (const juce::File&)> onChosen)
    {
        askWithFileChooser (forSaving, title, suggestion, patterns, std::move (onChosen));
    };
}

ProgramFileControls::~ProgramFileControls() = default;

/** The chooser runs asynchronously (a plug-in must not run a modal loop inside its host); it is
    owned here, so closing the editor closes it too and its answer never reaches a dead editor. */
void ProgramFileControls::askWithFileChooser (bool forSaving, const juce::String& title, const juce::File& suggestion,
                                              const juce::String& patterns, std::function<void (const juce::File&)> onChosen)
{
    // Assigning a new chooser drops any earlier one still owned here.
    chooser = std::make_unique<juce::FileChooser> (title, suggestion, patterns);

    // No overwrite warning from the chooser: it would ask about the name as typed, before the
    // extension is added (writeFile asks about the name that is written).
    const auto flags = juce::FileBrowserComponent::canSelectFiles
                     | (forSaving ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode);

    // The callback captures only onChosen, not this; getResult gives an empty File when the user
    // cancels, which the callers test for.
    chooser->launchAsync (flags, [onChosen = std::move (onChosen)] (const juce::FileChooser& answered)
    {
        onChosen (answered.getResult());
    });
}

//==============================================================================
void ProgramFileControls::exportProgram()
{
    auto& bank = processor.getProgramBank();
    // A position outside 0 to count-1, such as the slot past the end of the bank, has no program
    // to export.
    const auto position = processor.getCurrentProgram();

    if (! juce::isPositiveAndBelow (position, bank.getNumPrograms()))
    {
        showError (nothingToExport);
        return;
    }

    const auto program = bank.getCompleteProgram (position);
    exportPrograms (ProgramFile::Kind::program, { program }, program.name);
}

void ProgramFileControls::exportBank()
{
    auto& bank = processor.getProgramBank();
    juce::Array<Program> programs;

    for (int position = 0; position < bank.getNumPrograms(); ++position)
        programs.add (bank.getCompleteProgram (position));

    // An empty bank gets the same error as a missing program, and no empty bank file is written.
    if (programs.isEmpty())
        showError (nothingToExport);
    else
        exportPrograms (ProgramFile::Kind::bank, programs, bankFileName);
}

/** The text is made before the question is asked: what is written is what was current when the
    user chose the menu item. */
void ProgramFileControls::exportPrograms (ProgramFile::Kind kind, const juce::Array<Program>& programs, const juce::String& name)
{
    const auto text = ProgramFile::createText (kind, programs);
    const auto suggestion = lastFolder.getChildFile (ProgramFile::suggestedFileName (name, kind));
    const auto title = kind == ProgramFile::Kind::bank ? "Export the program bank" : "Export the program";

    // The text and kind are captured by value; a cancelled chooser gives an empty File and nothing
    // is written.
    askForFile (true, title, suggestion, patternFor (kind), [this, kind, text] (const juce::File& file)
    {
        if (file != juce::File())
            writeFile (file, kind, text);
    });
}

void ProgramFileControls::writeFile (juce::File file, ProgramFile::Kind kind, const juce::String& text)
{
    // A name without this kind's extension gets it appended, so "Pads" becomes "Pads" followed by
    // the program extension; a name carrying the other kind's extension keeps it and gets this one
    // after it.
    if (ProgramFile::kindOf (file) != kind)
        file = file.getSiblingFile (file.getFileName() + (kind == ProgramFile::Kind::bank ? ProgramFile::bankExtension
                                                                                       : ProgramFile::programExtension));

    // Remembered before the existence check, so the next chooser opens in this folder even when
    // the user declines to replace.
    lastFolder = file.getParentDirectory();

    if (! file.exists())
    {
        replaceFile (file, text);
        return;
    }

    // The question is about the final name with its extension; only OK writes.
    dialogWindow.show (ZelDialogWindow::question, replaceTitle,
                       ProgramFile::quoted (file.getFileName()) + " already exists. Do you wish to replace it?",
                       [this, file, text] (bool confirmed)
                       {
                           if (confirmed)
                               replaceFile (file, text);
                       });
}

void ProgramFileControls::replaceFile (const juce::File& file, const juce::String& text)
{
    // On failure the full path is shown, so the user sees where the write was tried.
    if (! AtomicFileWriter::replaceWithText (file, text))
        showError (ProgramFile::quoted (file.getFullPathName()) + " could not be written.");
}

//==============================================================================
void ProgramFileControls::importProgram()
{
    askToImport (ProgramFile::Kind::program);
}

void ProgramFileControls::importBank()
{
    askToImport (ProgramFile::Kind::bank);
}

void ProgramFileControls::askToImport (ProgramFile::Kind kind)
{
    const auto title = kind == ProgramFile::Kind::bank ? "Import a program bank" : "Import a program";

    // Only an answer that was not cancelled moves lastFolder and imports, as a one-path import
    // through the same route as a drop.
    askForFile (false, title, lastFolder, patternFor (kind), [this] (const juce::File& file)
    {
        if (file != juce::File())
        {
            lastFolder = file.getParentDirectory();
            importFiles ({ file.getFullPathName() });
        }
    });
}

bool ProgramFileControls::canImport (const juce::StringArray& paths)
{
    // An empty drop is refused, and one path of unknown kind refuses the whole drop.
    if (paths.isEmpty())
        return false;

    for (const auto& path : paths)
        if (! ProgramFile::kindOf (juce::File (path)).has_value())
            return false;

    return true;
}

void ProgramFileControls::importFiles (const juce::StringArray& paths)
{
    juce::Array<Program> programs;
    juce::StringArray notices;

    // Every file is read before the bank is touched; the first refused file shows its error and
    // nothing is imported.
    for (const auto& path : paths)
    {
        const auto contents = ProgramFile::read (juce::File (path));

        if (contents.isRefused())
        {
            showError (contents.error);
            return;
        }

        programs.addArray (contents.programs);
        // Equal notices from several files are shown once.
        notices.addIfNotAlreadyThere (contents.notice);
    }

    // All programs of all files go to the bank in one call.
    const auto imported = processor.getProgramBank().importPrograms (programs);

    // An import that waits for another instance is told of by the bank's notice when it lands.
    if (imported.waiting)
        return;

    // A negative first position means the bank file could not be written.
    if (imported.firstPosition < 0)
    {
        showError (bankWriteError);
        return;
    }

    // onImported runs before the summary is shown, so the list and selection are updated first.
    if (onImported != nullptr)
        onImported (imported.firstPosition);

    // The summary leads; files that gave no notice left empty strings, which are dropped before
    // the parts are joined with spaces.
    notices.insert (0, describeImport (programs, imported.names));
    notices.removeEmptyStrings();
    tell (importTitle, notices.joinIntoString (" "));
}

//==============================================================================
void ProgramFileControls::tell (const juce::String& title, const juce::String& message)
{
    // Information and error dialogs need no answer, so their callbacks do nothing.
    dialogWindow.show (ZelDialogWindow::information, title, message, [] (bool) {});
}

void ProgramFileControls::showError (const juce::String& message)
{
    dialogWindow.show (ZelDialogWindow::error, errorTitle, message, [] (bool) {});
}
