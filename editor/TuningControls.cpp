/*
 * Handles the Tuning group's controls and the Scala files that reach it, whether picked with the
 * file question or dropped on the editor. Each chosen file is read into a copy of the tuning files
 * in force, and the whole set goes to the processor in one call, which accepts it or returns the
 * reason it refuses. refresh reads the name, the description and the default flag back into the
 * group's labels and button. lastFolder is shared: a successful read moves it, and the next file
 * question opens there.
 */
#include "editor/TuningControls.h"

#include "editor/EditorConnection.h"
#include "editor/PluginUI.h"
#include "widgets/ZelDialogWindow.h"

namespace
{
    const juce::String errorTitle { "ERROR!" };
    const juce::String equalTemperamentName { "Equal temperament" };
    const juce::String equalTemperamentDescription { "12 tones, A from the global tuning" };

    bool hasExtension (const juce::String& path, const char* extension)
    {
        return juce::File (path).hasFileExtension (extension);
    }
}

TuningControls::TuningControls (EditorConnection& p, ZelDialogWindow& dialog, PluginUI& surface,
                                const ProgramFileControls::FileQuestion& question)
    : processor (p),
      dialogWindow (dialog),
      ui (surface),
      askForFile (question),
      lastFolder (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory))
{
}

bool TuningControls::handleCommand (const juce::String& controlId, double value, const std::function<void()>& onSaveFailed)
{
    // Returns true for exactly these four IDs; value is read only for the default-tuning toggle.
    if (controlId == "btn_LoadScale")
        askToLoad ("Load a Scala scale", scaleExtension);
    else if (controlId == "btn_LoadKeyboardMap")
        askToLoad ("Load a keyboard map", mapExtension);
    else if (controlId == "btn_ResetTuning")
        processor.resetTuning();
    else if (controlId == "btn_DefaultTuning")
    {
        // A value above 0.5 counts as switched on. refresh runs even when saving failed, so the
        // button shows what the processor reports rather than what was clicked.
        if (! processor.setTuningAsDefault (value > 0.5))
            onSaveFailed();

        refresh();
    }
    else
        return false;

    return true;
}

void TuningControls::refresh()
{
    const auto files = processor.getTuningFiles();
    // Equal temperament shows the fixed name and description, not the empty file names.
    const auto isEqual = files.isEqualTemperament();

    // A label missing from the skin is skipped.
    if (auto* name = ui.findLabel ("lbl_TuningName"))
        name->setText (isEqual ? equalTemperamentName : files.describeNames(), juce::dontSendNotification);

    if (auto* description = ui.findLabel ("lbl_TuningDescription"))
        description->setText (isEqual ? equalTemperamentDescription : processor.getTuningDescription(), juce::dontSendNotification);

    ui.setControlValue ("btn_DefaultTuning", processor.isTuningTheDefault() ? 1.0 : 0.0);
}

void TuningControls::askToLoad (const juce::String& title, const char* extension)
{
    askForFile (false, title, lastFolder, juce::String ("*") + extension, [this] (const juce::File& file)
    {
        // A default-constructed File means the question was dismissed, so nothing is loaded.
        if (file != juce::File())
            loadFiles ({ file.getFullPathName() });
    });
}

bool TuningControls::canLoad (const juce::StringArray& paths)
{
    int scales = 0, maps = 0;

    for (const auto& path : paths)
    {
        // Any path with another extension rejects the whole drop.
        if (hasExtension (path, scaleExtension))
            ++scales;
        else if (hasExtension (path, mapExtension))
            ++maps;
        else
            return false;
    }

    // {"a.scl", "b.kbm"} counts 1 and 1 and passes; {"a.scl", "b.scl"} fails, and so does an empty
    // list, since 0 > 0 is false.
    return scales + maps > 0 && scales <= 1 && maps <= 1;
}

void TuningControls::loadFiles (const juce::StringArray& paths)
{
    // Starting from the files in force means a lone scale keeps the current map, and a lone map
    // keeps the current scale.
    auto files = processor.getTuningFiles();

    for (const auto& path : paths)
        if (! readInto (files, juce::File (path)))
            return;

    lastFolder = juce::File (paths[0]).getParentDirectory();

    // An empty refusal means the processor took the tuning.
    if (const auto refused = processor.loadTuning (files); refused.isNotEmpty())
        showError (refused);
}

bool TuningControls::readInto (TuningFiles& files, const juce::File& file)
{
    juce::String text;

    if (const auto refused = TuningFiles::readText (file, text); refused.isNotEmpty())
    {
        showError (refused);
        return false;
    }

    // Anything without the scale extension is stored as the map.
    if (file.hasFileExtension (scaleExtension))
    {
        files.scaleText = text;
        files.scaleName = file.getFileName();
    }
    else
    {
        files.mapText = text;
        files.mapName = file.getFileName();
    }

    return true;
}

void TuningControls::showError (const juce::String& message)
{
    // The dialog's answer is ignored; it only informs.
    dialogWindow.show (ZelDialogWindow::error, errorTitle, message, [] (bool) {});
}
