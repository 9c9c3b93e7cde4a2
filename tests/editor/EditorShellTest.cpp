/*
 * Checks the editor shell: how parameter controls follow the processor, how control changes reach
 * parameters, the value bubble, page switching, scaling of the fixed-size surface, the logo, the
 * about screen and the help page. Every test starts from the harness's fresh processor and open
 * editor, acts through change() or by calling editor callbacks directly, and reads the result back
 * from the controls, the parameters or the processor's state. Throughout, a combo item sits one
 * above the parameter value it stands for.
 */
#include "tests/editor/EditorTestHarness.h"
#include "tests/editor/MouseClicks.h"

#include "editor/CZelLogo.h"
#include "model/ParameterTable.h"

namespace
{
    // The pages that hold parameter controls; a row's control is searched for on each in turn.
    const juce::StringArray parameterPanels { "MAIN", "SETTINGS" };

    /** What a control shows, whatever its kind: slider value, combo item ID or switch state. */
    double shownValue (juce::Component& control)
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (&control))
            return slider->getValue();

        if (auto* combo = dynamic_cast<ZelCustomComboBox*> (&control))
            return combo->getSelectedId();

        if (auto* button = dynamic_cast<juce::Button*> (&control))
            return button->getToggleState() ? 1.0 : 0.0;

        // Throwing makes a control of an unknown kind fail the test loudly, where a returned
        // number could match by chance.
        throw std::runtime_error ("control of an unexpected kind");
    }

    /** A value away from every default, for row i: the plain value it stands for is what a
        control must show (combo items one higher). */
    float unusualNormalisedValue (const ParameterInfo& row)
    {
        // Switches are flipped away from their stored value.
        if (row.id.startsWith ("btn"))
            return row.value > 0.0f ? 0.0f : 1.0f;

        // With the range of 4 that AComboItemIsOneAboveTheParameterValue relies on, 0.75 is value
        // 3, shown as item 4.
        if (row.id == "cmb_Type")
            return 0.75f;

        // For a range above 1, 5 / max is where plain value 5 lies when the range starts at 0.
        if (row.maxValue > 1.0f)
            return 5.0f / row.maxValue;

        return 0.3f;
    }
}

using EditorShell = EditorHarness;

TEST_F (EditorShell, OpeningShowsTheProcessorsValuesInEveryParameterControl)
{
    // With no editor open while the values change, the new editor can only show them if it reads
    // them when it opens.
    editor.reset();   // the values change while no editor is open, so no message moves a control

    for (const auto& row : parameterTable)
        processor->getParameterForId (row.id)->setValueNotifyingHost (unusualNormalisedValue (row));

    openEditor();

    for (const auto& row : parameterTable)
    {
        juce::Component* found = nullptr;

        for (const auto& panel : parameterPanels)
            if (found == nullptr)
                found = control (row.id, panel);

        ASSERT_NE (found, nullptr) << row.id;
        // plainValue turns the same normalised value into what the control should show; combos
        // then add one.
        auto expected = (double) plainValue (row, unusualNormalisedValue (row));

        if (row.id.startsWith ("cmb"))
            expected += 1.0;

        EXPECT_NEAR (shownValue (*found), expected, 1.0e-5) << row.id;
    }
}

TEST_F (EditorShell, AParameterMessageMovesOnlyTheControlsOfItsRow)
{
    auto& type = controlAs<ZelCustomComboBox> ("cmb_Type");
    auto& vibratoRate = controlAs<juce::Slider> ("sld_VibratoRate");
    // UpdateParameter=1 is expected to move only cmb_Type: its combo, set to item 5, comes back to
    // item 3 (0.5 of a range of 4 is value 2), while the vibrato slider keeps 0.1 although its
    // parameter moved to 0.7.
    processor->getParameterForId ("cmb_Type")->setValueNotifyingHost (0.5f);
    processor->getParameterForId ("sld_VibratoRate")->setValueNotifyingHost (0.7f);
    ui().setControlValue ("cmb_Type", 5.0);
    ui().setControlValue ("sld_VibratoRate", 0.1);

    editor->actionListenerCallback ("UpdateParameter=1");

    EXPECT_EQ (type.getSelectedId(), 3);   // value 2, item 3
    EXPECT_NEAR (vibratoRate.getValue(), 0.1, 1.0e-9);
}

TEST_F (EditorShell, UnknownMessagesAndIndicesChangeNothing)
{
    auto& volume = controlAs<juce::Slider> ("sld_Volume");
    ui().setControlValue ("sld_Volume", 0.1);

    // An index the editor ignores, a negative index, a message with no index and an unknown name;
    // the volume slider must keep 0.1 after all four.
    for (const auto* message : { "UpdateParameter=28", "UpdateParameter=-1", "UpdateParameter", "Hello" })
        editor->actionListenerCallback (message);

    EXPECT_NEAR (volume.getValue(), 0.1, 1.0e-9);
}

TEST_F (EditorShell, ABendRangeOfSevenSemitonesSetsSevenTwelfthsAndShowsTheBubble)
{
    ASSERT_FALSE (editor->getValueBubble().isVisible());

    // The slider works in semitones and the parameter in twelfths: 7 becomes 7 / 12, about 0.583.
    change ("sld_BendUpRange", 7.0);

    EXPECT_NEAR (parameterValue ("sld_BendUpRange"), 7.0f / 12.0f, 1.0e-6f);
    EXPECT_TRUE (editor->getValueBubble().isVisible());
    EXPECT_NEAR (controlAs<juce::Slider> ("sld_BendUpRange").getValue(), 7.0, 1.0e-5);
}

TEST_F (EditorShell, TurningToAnotherPageHidesTheBubbleOfTheOneLeft)
{
    change ("sld_Volume", 0.5);
    ASSERT_TRUE (editor->getValueBubble().isVisible());

    // Leaving MAIN through showPanel, not through a control change, still hides the bubble.
    ui().showPanel ("HELP");

    EXPECT_FALSE (editor->getValueBubble().isVisible());
}

TEST_F (EditorShell, AComboItemIsOneAboveTheParameterValue)
{
    // Item 3 stands for value 2, and 2 over the range of 4 gives the normalised 0.5.
    change ("cmb_Type", 3.0);

    EXPECT_NEAR (parameterValue ("cmb_Type"), 2.0f / 4.0f, 1.0e-6f);
    EXPECT_EQ (controlAs<ZelCustomComboBox> ("cmb_Type").getSelectedId(), 3);
}

TEST_F (EditorShell, ControlsOutsideTheTableAndWithoutACommandAreIgnored)
{
    // Comparing the bank's state XML before and after catches any change the three controls could
    // make to any program.
    const auto before = processor->getProgramBank().createStateXml();

    change ("btn_OpenMenu", 0.0);
    change ("lbl_StatusBar", 0.0);
    change ("sld_Nothing", 0.5);

    EXPECT_EQ (processor->getProgramBank().createStateXml(), before);
    EXPECT_FALSE (editor->getValueBubble().isVisible());
}

TEST_F (EditorShell, PressingASliderShowsItsValueAboveItAndPressingASwitchShowsNothing)
{
    auto& volume = controlAs<juce::Slider> ("sld_Volume");
    auto& timbre = controlAs<juce::Button> ("btn_Timbre");
    // Maps a control's bounds onto the surface, since getPressedBounds is compared in surface
    // coordinates.
    const auto onSurface = [this] (juce::Component& c) { return ui().getLocalArea (c.getParentComponent(), c.getBoundsInParent()); };

    editor->mouseDown (leftClickOn (timbre));
    EXPECT_FALSE (editor->getValueBubble().isVisible());
    EXPECT_EQ (editor->getPressedBounds(), onSurface (timbre));

    editor->mouseDown (leftClickOn (volume));
    auto& bubble = editor->getValueBubble();
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (editor->getPressedBounds(), onSurface (volume));
    EXPECT_LT (bubble.getBounds().getCentreY(), onSurface (volume).getY());
    EXPECT_TRUE (onSurface (volume).getHorizontalRange().contains (bubble.getBounds().getCentreX()));
}

TEST_F (EditorShell, TheSurfaceScalesEvenlyAndIsCentred)
{
    struct Case
    {
        int width, height;
        float scale;
        juce::Rectangle<int> shown;
    };

    // The surface is 1024 × 384, takes the smaller of the two scale factors and is centred on the
    // other axis: 2048 × 384 keeps scale 1 and leaves (2048 − 1024) / 2 = 512 at the left; 512 ×
    // 384 gives scale 0.5, a 512 × 192 surface and (384 − 192) / 2 = 96 above it.
    const Case cases[] {
        { 1024, 384, 1.0f, { 0, 0, 1024, 384 } },
        { 1536, 576, 1.5f, { 0, 0, 1536, 576 } },
        { 2048, 384, 1.0f, { 512, 0, 1024, 384 } },
        { 1024, 768, 1.0f, { 0, 192, 1024, 384 } },
        { 512, 384, 0.5f, { 0, 96, 512, 192 } },
    };

    for (const auto& c : cases)
    {
        editor->setSize (c.width, c.height);

        EXPECT_EQ (ui().getTransform().mat00, c.scale) << c.width << " x " << c.height;
        EXPECT_EQ (ui().getTransform().mat11, c.scale) << c.width << " x " << c.height;
        EXPECT_EQ (ui().getBoundsInParent(), c.shown) << c.width << " x " << c.height;
    }
}

TEST_F (EditorShell, TheLogoIsGreyAndUprightAtSilence)
{
    auto& logo = editor->getLogo();
    EXPECT_EQ (logo.getBounds(), juce::Rectangle<int> (872, 2, 150, 50));
    EXPECT_EQ (logo.getParentComponent(), ui().getPanel ("MAIN"));

    // One timer tick with no sound playing sets the logo's silent look.
    editor->timerCallback();

    EXPECT_EQ (logo.getLogoColour(), juce::Colour::fromFloatRGBA (0.35f, 0.35f, 0.35f, 1.0f));
    EXPECT_EQ (logo.getTilt(), 0.0f);
}

TEST_F (EditorShell, TheVersionLabelShowsTheVersionAndTheStatusBarIsHidden)
{
    auto* version = ui().findLabel ("lbl_VersionInfo");
    ASSERT_NE (version, nullptr);

    EXPECT_EQ (version->getText(), juce::String ("v.1.0.0"));
    // control() searches MAIN when no page is named.
    EXPECT_FALSE (control ("lbl_StatusBar")->isVisible());
}

TEST_F (EditorShell, PanelButtonsSwitchPanels)
{
    auto& tabs = ui().getTabbedComponent();

    struct Case
    {
        const char* controlId;
        double value;
        const char* panel;
    };

    // cmb_FileMenu item 10 opens HELP; item 99 has no command, so the page stays at MAIN.
    const Case cases[] {
        { "btn_Settings", 0.0, "SETTINGS" },
        { "btn_Settings_close", 0.0, "MAIN" },
        { "cmb_FileMenu", 10.0, "HELP" },
        { "btn_Help_close", 0.0, "MAIN" },
        { "cmb_FileMenu", 99.0, "MAIN" },
    };

    for (const auto& c : cases)
    {
        change (c.controlId, c.value);
        EXPECT_EQ (tabs.getCurrentTabName(), juce::String (c.panel)) << c.controlId;
    }
}

TEST_F (EditorShell, TheLogoAndTheFileMenuOpenTheAboutScreen)
{
    ASSERT_EQ (editor->getAboutScreen(), nullptr);

    change ("cmb_FileMenu", 11.0);
    auto* first = editor->getAboutScreen();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getParentComponent(), editor.get());

    // Clicking the logo while an about screen is open must not add a second one: the editor keeps
    // two children.
    editor->getLogo().onClick();
    EXPECT_NE (editor->getAboutScreen(), nullptr);
    EXPECT_EQ (editor->getNumChildComponents(), 2);   // the surface and the one about screen
}

TEST_F (EditorShell, TheManualIsLaidOutWhenTheHelpPanelIsFirstShownAndKept)
{
    auto& help = controlAs<ZelHtmlTextEdit> ("text_Help", "HELP");
    EXPECT_TRUE (help.getTextView().getText().isEmpty());

    ui().showPanel ("HELP");
    const auto manual = help.getTextView().getText();
    EXPECT_TRUE (manual.isNotEmpty());

    // Shown again, the panel keeps what its view holds: it is not laid out a second time.
    help.clear (false);
    ui().showPanel ("MAIN");
    ui().showPanel ("HELP");
    EXPECT_TRUE (help.getTextView().getText().isEmpty());
}

TEST_F (EditorShell, HelpLinksLoadTheLinkedPage)
{
    auto& help = controlAs<ZelHtmlTextEdit> ("text_Help", "HELP");
    ui().showPanel ("HELP");
    const auto manual = help.getTextView().getText();
    ASSERT_TRUE (manual.isNotEmpty());

    // A link to a page that does not exist leaves the manual as it was; help.htm loads the manual
    // again with the caret at its start.
    help.onLinkClicked ("no_such_page.htm");
    EXPECT_EQ (help.getTextView().getText(), manual);

    help.onLinkClicked ("help.htm");
    EXPECT_EQ (help.getTextView().getText(), manual);
    EXPECT_EQ (help.getTextView().getCaretPosition(), 0);
}
