#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/ProgramFileControls.h"
#include "model/TuningFiles.h"

class EditorConnection;
class PluginUI;
class ZelDialogWindow;

/** The Tuning group of the settings page: a Scala scale (".scl") and a keyboard map (".kbm")
    chosen from files or dropped on the editor, the tuning's name and description, the way back
    to equal temperament, and whether new instances start in it. Message thread.

    A scale replaces the scale in force and keeps its map, and a map keeps the scale, so the two
    files may come in either order. A file the processor refuses changes nothing, and its one
    line is told in the editor's dialog. */
class TuningControls
{
public:
    static constexpr const char* scaleExtension = ".scl";
    static constexpr const char* mapExtension = ".kbm";

    /** @param askForFile  the editor's file question (the program files' one) */
    TuningControls (EditorConnection& processor, ZelDialogWindow& dialogWindow, PluginUI& ui,
                    const ProgramFileControls::FileQuestion& askForFile);

    /** Acts on a control of the group; false when the ID is none of them.
        @param onSaveFailed  called when the settings file could not be written */
    bool handleCommand (const juce::String& controlId, double value, const std::function<void()>& onSaveFailed);

    /** Shows the tuning in force and whether it is the default. */
    void refresh();

    /** True when the paths are one scale, one map, or one of each: the editor accepts such a drop. */
    static bool canLoad (const juce::StringArray& paths);

    /** Puts the files' tuning in force in one step, or tells why not. */
    void loadFiles (const juce::StringArray& paths);

private:
    void askToLoad (const juce::String& title, const char* extension);
    bool readInto (TuningFiles& files, const juce::File& file);
    void showError (const juce::String& message);

    EditorConnection& processor;
    ZelDialogWindow& dialogWindow;
    PluginUI& ui;
    const ProgramFileControls::FileQuestion& askForFile;
    juce::File lastFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuningControls)
};
