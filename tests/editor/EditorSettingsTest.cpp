/*
 * Drives the settings page through the shared editor harness and checks each option three ways:
 * what the page shows, the string the processor stores under the option's key, and the value the
 * processor acts on. Changes go in through change(), which delivers the messages they cause.
 * openEditor() builds a fresh editor, so what a reopened page shows must come from stored
 * settings. Combo item IDs start at 1, so most stored option indices are one below the item shown,
 * while tuning and channel items store their ID as it stands.
 */
#include "tests/editor/EditorTestHarness.h"

using EditorSettings = EditorHarness;

namespace
{
    // Reads a control the way the page presents it: a combo as its item ID, a switch as 1 or 0, a
    // slider as its value. A null or unknown control gives -1, which no case expects, so a missing
    // control fails the check instead of crashing.
    double shownOnSettingsPage (juce::Component* control)
    {
        if (auto* combo = dynamic_cast<ZelCustomComboBox*> (control))
            return combo->getSelectedId();

        if (auto* button = dynamic_cast<juce::Button*> (control))
            return button->getToggleState() ? 1.0 : 0.0;

        if (auto* slider = dynamic_cast<juce::Slider*> (control))
            return slider->getValue();

        return -1.0;
    }
}

TEST_F (EditorSettings, TheDefaultOptionsAreShownOnTheSettingsPage)
{
    EXPECT_EQ (shownOnSettingsPage (control ("cmb_GlobalTuning", "SETTINGS")), 11.0);
    EXPECT_EQ (shownOnSettingsPage (control ("cmb_MidiChannel", "SETTINGS")), 17.0);
    EXPECT_EQ (shownOnSettingsPage (control ("cmb_ExpressionCC", "SETTINGS")), 4.0);
    EXPECT_EQ (shownOnSettingsPage (control ("cmb_VibratoCC", "SETTINGS")), 1.0);
    EXPECT_EQ (shownOnSettingsPage (control ("btn_ReceiveMidiPC", "SETTINGS")), 1.0);
}

TEST_F (EditorSettings, AChangedOptionIsStoredAndShownAtTheNextOpening)
{
    struct Case
    {
        const char* controlId;
        double value;
        const char* key;
        const char* stored;
    };

    // Each case changes one control, then checks the stored string, reopens the editor and checks
    // the page. ExpressionCC item 2 stores "1" and the processor then uses CC 2; VibratoCC item 3
    // stores "2" and gives CC 4, as the checks after the loop expect.
    const Case cases[] {
        { "cmb_ExpressionCC", 4.0, "ExpressionCC", "3" },
        { "cmb_ExpressionCC", 2.0, "ExpressionCC", "1" },
        { "cmb_VibratoCC", 3.0, "VibratoCC", "2" },
        { "cmb_GlobalTuning", 21.0, "GlobalTuning", "21" },
        { "cmb_MidiChannel", 5.0, "MidiChannel", "5" },
        { "btn_ReceiveMidiPC", 0.0, "ReceiveMidiPC", "0" },
        { "btn_MpeMode", 1.0, "MpeMode", "1" },
        { "sld_MpeNoteRange", 24.0, "MpeNoteRange", "24" },
    };

    for (const auto& c : cases)
    {
        change (c.controlId, c.value);
        EXPECT_EQ (processor->getSetting (c.key, {}), juce::String (c.stored)) << c.controlId;

        // A new editor reads the page from the processor, so a matching value shows the option
        // outlived the editor that set it.
        openEditor();
        EXPECT_EQ (shownOnSettingsPage (control (c.controlId, "SETTINGS")), c.value) << c.controlId;
    }

    // Only the last change of each option counts: ExpressionCC was set twice, and item 2 is the
    // one in force. Tuning item 21 is expected to give 450.
    EXPECT_EQ (processor->getExpressionCC(), 2);
    EXPECT_EQ (processor->getVibratoCC(), 4);
    EXPECT_EQ (processor->getGlobalTuning(), 450.0f);
    EXPECT_EQ (processor->getMidiChannel(), 5);
    EXPECT_FALSE (processor->getReceiveProgramChange());
}

TEST_F (EditorSettings, OpeningTheSettingsPageShowsWhatAnotherInstanceChanged)
{
    // A second processor writes a global option, and the first instance is expected to pick it up
    // when btn_Settings opens its page, both on the page and in getMidiChannel().
    CorvaneAudioProcessor other;
    other.setGlobalSetting ("MidiChannel", "5");

    change ("btn_Settings", 0.0);

    EXPECT_EQ (shownOnSettingsPage (control ("cmb_MidiChannel", "SETTINGS")), 5.0);
    EXPECT_EQ (processor->getMidiChannel(), 5);
}

TEST_F (EditorSettings, AnOptionThatCannotBeSavedShowsTheErrorAndStaysInForce)
{
    // A folder where the settings file belongs: nothing can be renamed over it, not even by root.
    const auto settingsFile = settingsFolder().getChildFile ("Corvane.globals");
    // A folder must stand where the file was so that the save fails; ASSERT stops the test if
    // either step fails, since the rest would then prove nothing.
    ASSERT_TRUE (settingsFile.deleteFile());
    ASSERT_TRUE (settingsFile.createDirectory());

    change ("cmb_MidiChannel", 5.0);

    auto& dialog = editor->getDialogWindow();
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_TRUE (dialog.getDescription().contains ("ERROR!"));
    EXPECT_TRUE (dialog.getDescription().contains ("There was an error trying to save the settings file."));
    // The failed save still leaves the new channel in force in memory and in getSetting().
    EXPECT_EQ (processor->getMidiChannel(), 5);
    EXPECT_EQ (processor->getSetting ("MidiChannel", {}), juce::String ("5"));
}

TEST_F (EditorSettings, AWayOfPlayingSetsItsPartsAndThePageShowsThem)
{
    // playing is the cmb_Playing item; sourceShown is the DynamicsSource item, two above the
    // stored controller: one for the channel pressure at the head of the list and one because IDs
    // start at 1, so "11" shows as 13.
    struct Case { double playing; const char* source; double sourceShown; const char* breathStart; };
    const Case cases[] {
        { 3.0, "2",  4.0,  "1" },     // wind controller: breath on controller 2, breath start
        { 2.0, "2",  4.0,  "0" },     // breath controller
        { 1.0, "11", 13.0, "0" },     // keyboard: the expression controller
    };

    for (const auto& c : cases)
    {
        // Moving the curve away from 0 before each choice shows that choosing a way of playing
        // sets it back to "0".
        change ("sld_DynamicsCurve", -40.0);     // a part changed before is set back
        change ("cmb_Playing", c.playing);

        EXPECT_EQ (processor->getSetting ("DynamicsSource", {}), juce::String (c.source)) << c.playing;
        EXPECT_EQ (processor->getSetting ("BreathStart", {}), juce::String (c.breathStart)) << c.playing;
        EXPECT_EQ (processor->getSetting ("DynamicsCurve", {}), "0") << c.playing;
        EXPECT_EQ (shownOnSettingsPage (control ("cmb_DynamicsSource", "SETTINGS")), c.sourceShown) << c.playing;
        EXPECT_EQ (shownOnSettingsPage (control ("btn_BreathStart", "SETTINGS")), juce::String (c.breathStart).getDoubleValue()) << c.playing;
    }

    // A part changed after the way of playing is the player's own, and the source follows the
    // expression controller whichever control chose it.
    change ("cmb_DynamicsSource", 1.0);
    // Item 1 is the first entry of the source list, the channel pressure, stored as -1.
    EXPECT_EQ (processor->getSetting ("DynamicsSource", {}), "-1");
    change ("cmb_ExpressionCC", 2.0);
    // ExpressionCC item 2 stands for CC 2, so the source follows it and the source list shows 2 +
    // 2 = 4.
    EXPECT_EQ (processor->getSetting ("DynamicsSource", {}), "2");
    EXPECT_EQ (shownOnSettingsPage (control ("cmb_DynamicsSource", "SETTINGS")), 4.0);
}

TEST_F (EditorSettings, TheExpressionListShowsTheDynamicsSourceWhicheverControlChoseIt)
{
    // The source list starts with the channel pressure (-1), then controllers 0 ... 119; the
    // expression list has CC 1, 2, 4 and 11 and shows no item for any other source.
    struct Case { const char* controlId; double chosen; const char* source; double expressionShown; int expressionController; };
    // On the source list item 3 is controller 1, item 13 controller 11 and item 9 controller 7. An
    // expressionShown of 0 means no item is selected; expressionController is what the processor
    // keeps when the source is not on the expression list.
    const Case cases[] {
        { "cmb_DynamicsSource", 3.0,  "1",  1.0, 1 },
        { "cmb_DynamicsSource", 13.0, "11", 4.0, 11 },
        { "cmb_DynamicsSource", 1.0,  "-1", 0.0, 11 },    // the pressure: the keyboard's controller stays
        { "cmb_DynamicsSource", 9.0,  "7",  0.0, 11 },
        { "cmb_Playing",        2.0,  "2",  2.0, 11 },    // the breath controller's source
        { "cmb_ExpressionCC",   3.0,  "4",  3.0, 4 },
    };

    for (const auto& c : cases)
    {
        change (c.controlId, c.chosen);

        EXPECT_EQ (processor->getSetting ("DynamicsSource", {}), juce::String (c.source)) << c.controlId << " " << c.chosen;
        EXPECT_EQ (shownOnSettingsPage (control ("cmb_ExpressionCC", "SETTINGS")), c.expressionShown) << c.controlId << " " << c.chosen;
        EXPECT_EQ (processor->getExpressionCC(), c.expressionController) << c.controlId << " " << c.chosen;

        // Reopening checks that the expression list is worked out again from the stored source
        // rather than kept by the old editor.
        openEditor();
        EXPECT_EQ (shownOnSettingsPage (control ("cmb_ExpressionCC", "SETTINGS")), c.expressionShown) << "reopened, " << c.controlId;
    }
}

TEST_F (EditorSettings, TheMidiLearnMenuLearnsAndForgetsAControlsController)
{
    juce::StringArray items;
    // The menu must hold exactly these two items in this order; the test then uses choice 1 to
    // start learning and choice 2 to forget.
    const auto menu = CorvaneAudioProcessorEditor::midiLearnMenu();
    for (juce::PopupMenu::MenuItemIterator item (menu); item.next();)
        items.add (item.getItem().text);
    EXPECT_EQ (items, juce::StringArray ({ "Learn MIDI controller", "Forget" }));

    const auto delayLevel = parameterIndexForId ("sld_DelayLevel");
    editor->handleMidiLearnChoice (delayLevel, 1);
    EXPECT_EQ (processor->getLearningParameter(), delayLevel);

    // The next controller moved in the host's MIDI is the one learned.
    processor->prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 30, 127), 100);
    processor->processBlock (buffer, midi);
    // The learned mapping reaches the stored setting only once the pending messages are delivered
    // on this thread.
    deliverPendingMessages();
    EXPECT_EQ (processor->getSetting ("MidiLearn", {}), "30=sld_DelayLevel");

    // The settings page lists it.
    const auto shownLearned = [this] { return ui().findLabel ("lbl_MidiLearn")->getText(); };
    EXPECT_TRUE (shownLearned().contains ("CC 30: Delay Level")) << shownLearned();

    // Choice 2 removes the mapping, leaving the stored setting empty and the label without CC 30.
    editor->handleMidiLearnChoice (delayLevel, 2);
    EXPECT_EQ (processor->getSetting ("MidiLearn", {}), "");
    EXPECT_FALSE (shownLearned().contains ("CC 30")) << shownLearned();
}
