/*
 * Tests the Tuning group on the settings page: loading scale and keyboard-map files through a
 * chooser the fixture answers at once, dropping files on the editor, the error shown for a file
 * that cannot be used, and the switch that makes the current tuning the default for new instances.
 * Files are written to a tunings folder under the home directory, which the fixture creates and
 * removes. The chooser hook records each file pattern it is asked for and calls back straight
 * away, so each load finishes inside change().
 */
#include "tests/editor/EditorTestHarness.h"

#include "editor/ProgramFileControls.h"
#include "editor/TuningControls.h"

/** The Tuning group of the settings page, with the file chooser answered by the test: the files
    it loads, the tuning it shows, and what it says of a file it cannot use. */
class EditorTuning : public EditorHarness
{
protected:
    EditorTuning()
    {
        folder.createDirectory();
        // Replacing askForFile means no chooser window opens; the callback gets whatever answer
        // holds at that moment.
        editor->getProgramControls().getFileControls().askForFile = [this] (bool, const juce::String&, const juce::File&,
                                                                            const juce::String& patterns,
                                                                            std::function<void (const juce::File&)> onChosen)
        {
            askedPatterns.add (patterns);
            onChosen (answer);
        };
    }

    ~EditorTuning() override   { folder.deleteRecursively(); }

    juce::File write (const juce::String& name, const juce::String& text)
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithText (text);
        return file;
    }

    void choose (const char* buttonId, const juce::File& file)
    {
        // answer must be set before the button press because the chooser hook reads it during
        // change().
        answer = file;
        change (buttonId, 0.0);
    }

    juce::String labelText (const char* id)   { return ui().findLabel (id)->getText(); }

    juce::String shownError()
    {
        auto& dialog = editor->getDialogWindow();
        // Empty when no dialog is up, so a check for an error message fails plainly instead of
        // reading stale text.
        return dialog.isVisible() ? dialog.getDescription() : juce::String();
    }

    juce::File nineteenTone()
    {
        juce::String text = "! 19-edo.scl\n19-tone equal temperament\n19\n";

        // Steps 1 to 18 at step × 1200 / 19 cents with five decimals, then 2/1 as the 19th,
        // matching the count on the third line.
        for (int step = 1; step < 19; ++step)
            text << juce::String (step * 1200.0 / 19.0, 5) << "\n";

        return write ("19-edo.scl", text + "2/1\n");
    }

    // In the Scala keyboard-map layout: map size 0, keys 0 to 127, middle and reference note 60 at
    // 261.625565 Hz, and the octave at degree 19 to match the scale.
    juce::File middleCMap()   { return write ("c.kbm", "0\n0\n127\n60\n60\n261.625565\n19\n"); }

    juce::File folder { juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("tunings") };
    juce::File answer;
    juce::StringArray askedPatterns;
};

TEST_F (EditorTuning, AScaleThenAMapFromTheChooserAreShownByNameAndDescription)
{
    EXPECT_EQ (labelText ("lbl_TuningName"), "Equal temperament");

    choose ("btn_LoadScale", nineteenTone());
    EXPECT_EQ (labelText ("lbl_TuningName"), "19-edo.scl");
    EXPECT_EQ (labelText ("lbl_TuningDescription"), "19-tone equal temperament");

    // The map joins the scale in force rather than replacing it.
    choose ("btn_LoadKeyboardMap", middleCMap());
    EXPECT_EQ (labelText ("lbl_TuningName"), "19-edo.scl + c.kbm");
    EXPECT_EQ (processor->getTuningFiles().scaleName, "19-edo.scl");
    // One pattern per request, in order: the scale chooser asked for *.scl and the map chooser for
    // *.kbm.
    EXPECT_EQ (askedPatterns, juce::StringArray ({ "*.scl", "*.kbm" }));

    change ("btn_ResetTuning", 0.0);
    EXPECT_TRUE (processor->getTuningFiles().isEqualTemperament());
    EXPECT_EQ (labelText ("lbl_TuningName"), "Equal temperament");
}

TEST_F (EditorTuning, ARefusedFileIsToldInOneLineAndChangesNothing)
{
    choose ("btn_LoadScale", nineteenTone());
    // Each refused load is compared against this copy of the tuning in force.
    const auto before = processor->getTuningFiles();

    struct Case { const char* what; const char* button; juce::File file; const char* message; };
    const Case cases[] = {
        { "a ratio of zero",   "btn_LoadScale",       write ("zero.scl", "zero\n2\n0/1\n2/1\n"), "zero.scl: line 3" },
        { "a map cut short",   "btn_LoadKeyboardMap", write ("short.kbm", "0\n0\n127\n"),        "short.kbm: line" },
        { "a binary file",     "btn_LoadScale",       folder.getChildFile ("zero-byte.scl"),      "zero-byte.scl: the file is not text" },
        { "no file",           "btn_LoadScale",       folder.getChildFile ("gone.scl"),           "gone.scl: the file could not be read" },
    };

    // Written after the cases are built; gone.scl is never written, so it stands for a missing
    // file.
    folder.getChildFile ("zero-byte.scl").replaceWithData ("a\0b", 3);

    for (const auto& c : cases)
    {
        choose (c.button, c.file);

        EXPECT_TRUE (shownError().contains (c.message)) << c.what << ": " << shownError();
        EXPECT_FALSE (shownError().containsChar ('\n')) << c.what;
        EXPECT_TRUE (processor->getTuningFiles() == before) << c.what;
        EXPECT_EQ (labelText ("lbl_TuningName"), "19-edo.scl") << c.what;
        // Hiding the dialog after each case makes the next case's shownError report only its own
        // message.
        editor->getDialogWindow().setVisible (false);
    }
}

TEST_F (EditorTuning, DroppedScaleAndMapLoadTogether)
{
    const juce::StringArray both { nineteenTone().getFullPathName(), middleCMap().getFullPathName() };
    // The drag must be accepted before filesDropped, which is expected to load both files
    // together.
    ASSERT_TRUE (editor->isInterestedInFileDrag (both));
    editor->filesDropped (both, 10, 10);
    deliverPendingMessages();

    EXPECT_EQ (processor->getTuningFiles().describeNames(), "19-edo.scl + c.kbm");

    // Two scales, or a scale with something else, is no tuning the editor could load.
    const auto other = write ("other.scl", "x\n1\n2/1\n").getFullPathName();
    // Two scales are refused, and so is a scale with a file of another kind.
    EXPECT_FALSE (TuningControls::canLoad ({ both[0], other }));
    EXPECT_FALSE (TuningControls::canLoad ({ both[0], folder.getChildFile ("notes.txt").getFullPathName() }));
}

TEST_F (EditorTuning, AFileInLatin1KeepsItsDescription)
{
    const auto file = folder.getChildFile ("pythagoras.scl");
    // Bytes above 127 that are not valid UTF-8; the scale must still load without an error dialog.
    const char bytes[] = "! \xe9t\xe9\nPythagor\xe6isk stemning\n1\n2/1\n";   // not UTF-8
    file.replaceWithData (bytes, sizeof (bytes) - 1);

    choose ("btn_LoadScale", file);
    EXPECT_EQ (shownError(), juce::String());
    // The test expects the Latin-1 bytes turned into the matching characters in the description.
    EXPECT_EQ (labelText ("lbl_TuningDescription"), juce::String::fromUTF8 ("Pythagor\xc3\xa6isk stemning"));
}

TEST_F (EditorTuning, TheDefaultSwitchMakesTheTuningInForceTheOneNewInstancesStartIn)
{
    choose ("btn_LoadScale", nineteenTone());
    EXPECT_EQ (controlAs<juce::Button> ("btn_DefaultTuning", "SETTINGS").getToggleState(), false);

    change ("btn_DefaultTuning", 1.0);
    EXPECT_TRUE (processor->isTuningTheDefault());
    EXPECT_EQ (controlAs<juce::Button> ("btn_DefaultTuning", "SETTINGS").getToggleState(), true);

    // A processor made after the switch is on starts in the 19-tone scale.
    CorvaneAudioProcessor newInstance;
    EXPECT_EQ (newInstance.getTuningFiles().scaleName, "19-edo.scl");

    // Another tuning in force is not the default, and the switch says so.
    change ("btn_ResetTuning", 0.0);
    EXPECT_FALSE (processor->isTuningTheDefault());
    EXPECT_EQ (controlAs<juce::Button> ("btn_DefaultTuning", "SETTINGS").getToggleState(), false);
}
