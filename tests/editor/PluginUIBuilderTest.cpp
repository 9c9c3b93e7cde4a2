/*
 * Tests building the plugin surface from skin XML: which controls get built or skipped, where
 * their captions go, and how unnamed labels are numbered. It also covers how values set from
 * outside and changes made by the user travel, the on-screen keyboard's MIDI, and teardown. The
 * helpers write one Parameter element of each kind, and skinWith wraps them in a one-panel product
 * with code TEST. BuiltSkin installs the change recorder before building, so anything reported
 * during or after the build is captured in order.
 */
#include <gtest/gtest.h>

#include "MouseClicks.h"
#include "editor/PluginUI.h"
#include "widgets/ZelCustomComboBox.h"

namespace
{
    /** A one-panel skin around the given Parameter elements. */
    juce::String skinWith (const juce::String& parameters)
    {
        // The panel's Name "ONE" is what getPanel looks it up by, while its ID becomes the panel
        // component's name.
        return "<Product Name=\"Test\" Code=\"TEST\" Width=\"400\" Height=\"300\"><MainWindow>"
               "<Panel ID=\"panel_one\" Name=\"ONE\" Color=\"0xFF000000\">"
             + parameters
             + "</Panel></MainWindow></Product>";
    }

    juce::String customSlider (const juce::String& id, const juce::String& label, const juce::String& typeAttributes,
                               int width = 150, int height = 30)
    {
        // Every custom slider sits at 200,100 with a range of 0 to 1 and a default of 0.5, which
        // later tests use to tell untouched sliders apart. The type-specific attributes go on the
        // inner CustomSlider element.
        return "<Parameter ID=\"" + id + "\" Label=\"" + label + "\" Type=\"CustomSlider\" PosX=\"200\" PosY=\"100\""
               " Width=\"" + juce::String (width) + "\" Height=\"" + juce::String (height) + "\" Min=\"0\" Max=\"1\""
               " Step=\"0\" Default=\"0.5\"><CustomSlider " + typeAttributes + "/></Parameter>";
    }

    juce::String customComboBox (const juce::String& id, const juce::String& label, const juce::String& typeAttributes)
    {
        // There are three items with IDs 1 to 3 and a default of 1, so a value of 2 or 3 selects a
        // real item and 7 selects none.
        return "<Parameter ID=\"" + id + "\" Label=\"" + label + "\" Type=\"CustomComboBox\" PosX=\"200\" PosY=\"100\""
               " Width=\"150\" Height=\"30\" Default=\"1\"><CustomComboBox " + typeAttributes + ">"
               "<Item ID=\"1\" Text=\"First\"/><Item ID=\"2\" Text=\"Second\"/><Item ID=\"3\" Text=\"Third\"/>"
               "</CustomComboBox></Parameter>";
    }

    juce::String pictureButton (const juce::String& id, const juce::String& picture)
    {
        // There is no Label attribute, so this control gets no caption, and the picture name must
        // resolve for the button to be built.
        return "<Parameter ID=\"" + id + "\" Type=\"SingleImgButton\" PosX=\"10\" PosY=\"10\" Width=\"32\" Height=\"32\">"
               "<SingleImgButton ButtonImage=\"" + picture + "\" Opacity=\"0.5\"/></Parameter>";
    }

    juce::String label (const juce::String& id, const juce::String& text)
    {
        // The label's text is the element's content after the Label child, not an attribute.
        return "<Parameter ID=\"" + id + "\" Type=\"Label\" PosX=\"10\" PosY=\"200\" Width=\"100\" Height=\"22\">"
               "<Label Color=\"0xFFB0B0B0\"/>" + text + "</Parameter>";
    }

    juce::String rockerSwitch (const juce::String& id, const juce::String& label, const juce::String& extra = {})
    {
        // extra goes inside the Parameter before the RockerSwitch element, which is where the
        // restriction tests place their Restriction element.
        return "<Parameter ID=\"" + id + "\" Label=\"" + label + "\" Type=\"RockerSwitch\" PosX=\"200\" PosY=\"150\""
               " Width=\"100\" Height=\"30\" Min=\"0\" Max=\"1\" Step=\"1\" Default=\"0\">" + extra
             + "<RockerSwitch OnLabel=\"YES\" OffLabel=\"NO\"/></Parameter>";
    }

    struct Report
    {
        juce::String productCode, controlId;
        double value = 0.0;
    };

    /** A surface built from one fixture skin, recording what it reports. */
    struct BuiltSkin
    {
        explicit BuiltSkin (const juce::String& skinText)
        {
            // The recorder is set before buildFromSkin so nothing reported while building is
            // missed.
            ui.onControlChanged = [this] (const juce::String& code, const juce::String& id, double value)
            {
                reports.push_back ({ code, id, value });
            };
            ui.buildFromSkin (skinText);
        }

        juce::Component* panel() { return ui.getPanel ("ONE"); }
        juce::Component* control (const juce::String& id) { return ui.findControl (id, panel()); }

        template <typename Type>
        Type& controlAs (const juce::String& id)
        {
            // dynamic_cast gives null both when the ID is missing and when the control is of
            // another type.
            auto* found = dynamic_cast<Type*> (control (id));

            // Throwing makes googletest fail the test with the ID named, rather than dereferencing
            // null.
            if (found == nullptr)
                throw std::runtime_error ("no such control: " + id.toStdString());

            return *found;
        }

        /** The caption attached to a control, if any. */
        juce::Label* captionOf (juce::Component& attachedTo)
        {
            // Captions are separate Label children of the panel, tied to their control only by
            // attachment, so they are found by scanning.
            for (auto* child : panel()->getChildren())
                if (auto* caption = dynamic_cast<juce::Label*> (child))
                    if (caption->getAttachedComponent() == &attachedTo)
                        return caption;

            return nullptr;
        }

        PluginUI ui;
        std::vector<Report> reports;
    };
}

TEST (PluginUIBuilder, UnusableSkinTextBuildsAnEmptySurface)
{
    // The texts are empty text, text that is not XML, XML whose MainWindow is never closed, and a
    // root element other than Product.
    const char* texts[] = {
        "",
        "not a skin at all",
        "<Product Width=\"400\" Height=\"300\"><MainWindow></Product>",
        "<Skin Name=\"Test\" Code=\"TEST\" Width=\"400\" Height=\"300\"><MainWindow><Panel Name=\"ONE\"/></MainWindow></Skin>",
    };

    for (const auto* text : texts)
    {
        PluginUI ui;
        // The size is set before building, so the test can show that a failed build leaves it
        // untouched.
        ui.setSize (1024, 384);
        ui.buildFromSkin (text);

        EXPECT_EQ (ui.getNumPanels(), 0) << text;
        EXPECT_TRUE (ui.getProductCode().isEmpty()) << text;
        EXPECT_EQ (ui.getBounds(), juce::Rectangle<int> (0, 0, 1024, 384)) << text;
    }
}

TEST (PluginUIBuilder, MissingRequiredPictureSkipsOnlyThatControl)
{
    BuiltSkin built (skinWith (pictureButton ("btn_Missing", "no_such_picture.png")
                               + customSlider ("sld_Kept", "Kept:", {})
                               + pictureButton ("btn_Kept", "menu.png")));

    EXPECT_EQ (built.control ("btn_Missing"), nullptr);
    EXPECT_NE (built.control ("sld_Kept"), nullptr);
    EXPECT_NE (built.control ("btn_Kept"), nullptr);
    // Only the slider's caption is counted, since neither picture button has a Label.
    EXPECT_EQ (built.ui.getLabels().size(), 1);
}

TEST (PluginUIBuilder, RestrictionWordsDecideWhetherAControlIsBuilt)
{
    struct Case { const char* restriction; bool built; };
    // The caption is made only with its control, so the label count is 1 exactly when the switch
    // is built; with no restriction the switch is built.
    const Case cases[] = {
        { "<Restriction ShowIf=\"Standalone\"/>", false },
        { "<Restriction ShowIf=\"Windows Mac Linux\"/>", true },
        { "<Restriction ShowIf=\"&quot;Windows&quot; Linux\" HideIf=\"Standalone\"/>", true },
        { "<Restriction HideIf=\"Android\"/>", false },
        { "<Restriction ShowIf=\"Windows Linux\" HideIf=\"Mac Linux\"/>", false },
        { "", true },
    };

    for (const auto& c : cases)
    {
        BuiltSkin built (skinWith (rockerSwitch ("btn_Restricted", "Restricted:", c.restriction)));
        EXPECT_EQ (built.control ("btn_Restricted") != nullptr, c.built) << c.restriction;
        EXPECT_EQ (built.ui.getLabels().size(), c.built ? 1 : 0) << c.restriction;
    }
}

TEST (PluginUIBuilder, CaptionsGoAboveOrLeftByKindAndPositionWord)
{
    enum Placement { none, left, above };
    struct Case { const char* name; juce::String parameter; Placement placement; };
    // Combo boxes put captions on the left unless the word is "Top". Sliders and rocker switches
    // put them above when no word is given, but an empty word, "Left" or "top" in lower case puts
    // the slider's caption on the left. A slider keeps a caption above even with an empty label,
    // while the combo box and rocker switch get none.
    const Case cases[] = {
        { "combo box, empty word", customComboBox ("cmb_Test", "Caption:", "LabelPosition=\"\""), left },
        { "combo box, no word", customComboBox ("cmb_Test", "Caption:", ""), left },
        { "combo box, Top", customComboBox ("cmb_Test", "Caption:", "LabelPosition=\"Top\""), above },
        { "combo box, empty label", customComboBox ("cmb_Test", "", "LabelPosition=\"Top\""), none },
        { "slider, no word", customSlider ("cmb_Test", "Caption:", ""), above },
        { "slider, empty word", customSlider ("cmb_Test", "Caption:", "LabelPosition=\"\""), left },
        { "slider, Left", customSlider ("cmb_Test", "Caption:", "LabelPosition=\"Left\""), left },
        { "slider, top in lower case", customSlider ("cmb_Test", "Caption:", "LabelPosition=\"top\""), left },
        { "slider, empty label", customSlider ("cmb_Test", "", ""), above },
        { "rocker switch, no word", rockerSwitch ("cmb_Test", "Caption:"), above },
        { "rocker switch, empty label", rockerSwitch ("cmb_Test", ""), none },
    };

    for (const auto& c : cases)
    {
        BuiltSkin built (skinWith (c.parameter));
        auto* control = built.control ("cmb_Test");
        ASSERT_NE (control, nullptr) << c.name;
        auto* caption = built.captionOf (*control);

        if (c.placement == none)
        {
            EXPECT_EQ (caption, nullptr) << c.name;
            continue;
        }

        ASSERT_NE (caption, nullptr) << c.name;
        EXPECT_EQ (caption->isAttachedOnLeft(), c.placement == left) << c.name;
        EXPECT_TRUE (caption->isVisible()) << c.name;

        // A left caption ends exactly where the control begins; a caption above ends exactly on
        // the control's top edge.
        if (c.placement == left)
            EXPECT_EQ (caption->getRight(), control->getX()) << c.name;
        else
            EXPECT_EQ (caption->getBottom(), control->getY()) << c.name;
    }
}

TEST (PluginUIBuilder, CaptionsTakeTheSkinsColourAndSize)
{
    BuiltSkin built (skinWith ("<Parameter ID=\"sld_Test\" Label=\"Volume:\" LabelColor=\"0xFFA3AEC9\" LabelSize=\"12\""
                               " Type=\"CustomSlider\" PosX=\"200\" PosY=\"100\" Width=\"150\" Height=\"30\" Max=\"1\">"
                               "<CustomSlider/></Parameter>"));
    auto* caption = built.captionOf (*built.control ("sld_Test"));

    ASSERT_NE (caption, nullptr);
    EXPECT_EQ (caption->getText(), "Volume:");
    EXPECT_EQ (caption->findColour (juce::Label::textColourId), juce::Colour (0xFFA3AEC9));
    EXPECT_FLOAT_EQ (caption->getFont().getHeight(), 12.0f);
    // The caption has no component ID, so findControl and setControlValue never reach it.
    EXPECT_TRUE (caption->getComponentID().isEmpty());
}

TEST (PluginUIBuilder, UnnamedLabelsAreNumberedByTheLabelsMadeBeforeThem)
{
    // The slider's caption is made first and takes label number 0, so the first unnamed Label
    // element is number 1. The named one counts as 2, which leaves the last unnamed one as 3.
    BuiltSkin built (skinWith (customSlider ("sld_First", "First:", {})
                               + label ({}, "SET\tTINGS")
                               + label ("lbl_Named", "Named")
                               + label ({}, "  Third  ")));

    auto* first = built.ui.findLabel ("_unnamed_label_1");
    auto* third = built.ui.findLabel ("_unnamed_label_3");

    ASSERT_NE (first, nullptr);
    ASSERT_NE (third, nullptr);
    // The tab inside the text is removed and the outer spaces are trimmed.
    EXPECT_EQ (first->getText(), "SETTINGS");
    EXPECT_EQ (third->getText(), "Third");
    EXPECT_EQ (built.ui.findLabel ("lbl_Named")->getText(), "Named");
    // Number 0 belongs to the caption, which is not given the generated name.
    EXPECT_EQ (built.ui.findLabel ("_unnamed_label_0"), nullptr);
}

TEST (PluginUIBuilder, DragDistanceFollowsTheControlsLength)
{
    struct Case { const char* name; juce::String parameter; int distance; };
    // A custom slider drags over its width but never less than 128 pixels, so 100 wide gives 128.
    // An image slider drags over its height but never more than 128, so 200 high gives 128.
    const Case cases[] = {
        { "custom slider 150 wide", customSlider ("sld_Test", "", {}, 150, 30), 150 },
        { "custom slider 100 wide", customSlider ("sld_Test", "", {}, 100, 30), 128 },
        { "image slider 200 high", "<Parameter ID=\"sld_Test\" Type=\"ImgSlider\" Width=\"30\" Height=\"200\" Max=\"1\">"
                                   "<ImgSlider SliderImage=\"menu.png\"/></Parameter>", 128 },
        { "image slider 100 high", "<Parameter ID=\"sld_Test\" Type=\"ImgSlider\" Width=\"30\" Height=\"100\" Max=\"1\">"
                                   "<ImgSlider SliderImage=\"menu.png\"/></Parameter>", 100 },
    };

    for (const auto& c : cases)
    {
        BuiltSkin built (skinWith (c.parameter));
        auto* slider = dynamic_cast<juce::Slider*> (built.control ("sld_Test"));
        ASSERT_NE (slider, nullptr) << c.name;
        EXPECT_EQ (slider->getMouseDragSensitivity(), c.distance) << c.name;
    }
}

TEST (PluginUIBuilder, SetControlValueMovesEveryControlSharingTheIdAndReportsNothing)
{
    BuiltSkin built (skinWith (customSlider ("sld_Shared", "A:", {}) + customSlider ("sld_Shared", "B:", {})
                               + customSlider ("sld_Other", "C:", {})));
    // Both sliders sharing the ID move, while the other keeps its default of 0.5. Nothing is
    // reported because the change came from outside.
    built.ui.setControlValue ("sld_Shared", 0.25);

    int shared = 0;

    for (auto* child : built.panel()->getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            const bool isShared = slider->getComponentID() == "sld_Shared";
            shared += isShared ? 1 : 0;
            EXPECT_DOUBLE_EQ (slider->getValue(), isShared ? 0.25 : 0.5);
        }
    }

    EXPECT_EQ (shared, 2);
    EXPECT_TRUE (built.reports.empty());
}

TEST (PluginUIBuilder, ControlsSharingAnIdBothReportUnderIt)
{
    BuiltSkin built (skinWith (rockerSwitch ("btn_Shared", "A:") + rockerSwitch ("btn_Shared", "B:")));
    std::vector<juce::Button*> switches;

    for (auto* child : built.panel()->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            switches.push_back (button);

    ASSERT_EQ (switches.size(), 2u);

    // Each switch starts off, so one release each turns it on and reports 1.0.
    for (juce::Component* button : switches)
        button->mouseUp (leftClickOn (*button));

    ASSERT_EQ (built.reports.size(), 2u);

    for (const auto& report : built.reports)
    {
        EXPECT_EQ (report.productCode, "TEST");
        EXPECT_EQ (report.controlId, "btn_Shared");
        EXPECT_EQ (report.value, 1.0);
    }
}

TEST (PluginUIBuilder, ComboBoxValueIsTruncatedToAnItemId)
{
    BuiltSkin built (skinWith (customComboBox ("cmb_Custom", {}, {})
                               + "<Parameter ID=\"cmb_Plain\" Type=\"ComboBox\" Width=\"100\" Height=\"20\" Default=\"1\">"
                                 "<ComboBox><Item ID=\"1\" Text=\"One\"/><Item ID=\"2\" Text=\"Two\"/></ComboBox></Parameter>"));
    auto& custom = built.controlAs<ZelCustomComboBox> ("cmb_Custom");
    auto& plain = built.controlAs<juce::ComboBox> ("cmb_Plain");

    // 2.9 is truncated to item 2 for both the custom and the framework combo box.
    built.ui.setControlValue ("cmb_Custom", 2.9);
    built.ui.setControlValue ("cmb_Plain", 2.9);

    EXPECT_EQ (custom.getSelectedId(), 2);
    EXPECT_EQ (custom.getText(), "Second");
    EXPECT_EQ (plain.getSelectedId(), 2);
    EXPECT_EQ (plain.getText(), "Two");

    // An ID that no item has leaves the face's text alone.
    built.ui.setControlValue ("cmb_Custom", 7.0);
    EXPECT_EQ (custom.getText(), "Second");
    EXPECT_TRUE (built.reports.empty());
}

TEST (PluginUIBuilder, UserChangesAreReportedWithProductCodeIdAndValue)
{
    BuiltSkin built (skinWith (customSlider ("sld_Test", "Test:", {})
                               + customComboBox ("cmb_Test", {}, {})
                               + rockerSwitch ("btn_Test", "Test:")
                               + pictureButton ("btn_Picture", "menu.png")
                               + "<Parameter ID=\"lbl_Status\" Type=\"Label\" Width=\"100\" Height=\"22\">"
                                 "<Label Mouse=\"True\"/>Status</Parameter>"));

    auto& slider = built.controlAs<juce::Slider> ("sld_Test");
    // sendNotificationSync makes the slider report before setValue returns, so the order of
    // reports matches the order of the actions below.
    slider.setValue (0.75, juce::sendNotificationSync);

    auto& rocker = built.controlAs<juce::Component> ("btn_Test");
    // Two clicks turn the switch on and back off, reporting 1 then 0.
    rocker.mouseUp (leftClickOn (rocker));
    rocker.mouseUp (leftClickOn (rocker));

    auto& picture = built.controlAs<juce::Component> ("btn_Picture");
    // The picture button and the mouse-enabled label each report 0 when clicked.
    picture.mouseUp (leftClickOn (picture));

    auto& status = built.controlAs<juce::Component> ("lbl_Status");
    status.mouseUp (leftClickOn (status));

    auto& comboBox = built.controlAs<ZelCustomComboBox> ("cmb_Test");
    // The popup list appears as a Viewport on the panel, and its viewed component holds one child
    // per item, so index 2 is the third item, with ID 3.
    comboBox.showPopup();
    juce::Component* thirdItem = nullptr;

    for (auto* child : built.panel()->getChildren())
        if (auto* list = dynamic_cast<juce::Viewport*> (child))
            thirdItem = list->getViewedComponent()->getChildComponent (2);

    ASSERT_NE (thirdItem, nullptr);
    thirdItem->mouseUp (leftClickOn (*thirdItem));

    const std::vector<std::pair<juce::String, double>> expected {
        { "sld_Test", 0.75 }, { "btn_Test", 1.0 }, { "btn_Test", 0.0 }, { "btn_Picture", 0.0 }, { "lbl_Status", 0.0 },
        { "cmb_Test", 3.0 }
    };

    ASSERT_EQ (built.reports.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (built.reports[i].productCode, "TEST");
        EXPECT_EQ (built.reports[i].controlId, expected[i].first) << i;
        EXPECT_DOUBLE_EQ (built.reports[i].value, expected[i].second) << i;
    }
}

TEST (PluginUIBuilder, OnScreenKeyboardSendsNotesOnItsChannel)
{
    BuiltSkin built (skinWith ("<Parameter ID=\"kbd\" Type=\"Keyboard\" Width=\"300\" Height=\"60\">"
                               "<Keyboard StartNote=\"48\" EndNote=\"72\" Channel=\"3\"/></Parameter>"));
    std::vector<juce::MidiMessage> messages;
    built.ui.onKeyboardMidi = [&messages] (const juce::MidiMessage& message) { messages.push_back (message); };

    // The note-on reaches the hook as status 0x92 (note-on, with channel 3 counted from zero as
    // 2), and velocity 0.5 becomes 63. The note-off arrives as 0x82.
    built.ui.getKeyboardState().noteOn (3, 60, 0.5f);
    built.ui.getKeyboardState().noteOff (3, 60, 0.0f);

    ASSERT_EQ (messages.size(), 2u);
    EXPECT_EQ (messages[0].getRawData()[0], 0x92);
    EXPECT_EQ (messages[0].getRawData()[1], 60);
    EXPECT_EQ (messages[0].getRawData()[2], 63);
    EXPECT_EQ (messages[1].getRawData()[0], 0x82);
    EXPECT_EQ (messages[1].getRawData()[1], 60);
}

TEST (PluginUIBuilder, KeyboardVelocityFollowsTheKeyboardAndTheTopOfAKeyStillPlays)
{
    BuiltSkin built (skinWith ("<Parameter ID=\"kbd\" Type=\"Keyboard\" Width=\"300\" Height=\"60\">"
                               "<Keyboard StartNote=\"48\" EndNote=\"72\" Channel=\"1\"/></Parameter>"));
    std::vector<int> velocities;
    built.ui.onKeyboardMidi = [&velocities] (const juce::MidiMessage& message)
    {
        // Only note-ons, whose upper four bits are 0x90, are kept.
        if ((message.getRawData()[0] & 0xF0) == 0x90)
            velocities.push_back (message.getRawData()[2]);
    };

    // The framework's keyboard gives the fraction of the key's length where it was clicked: a
    // click at the very top gives 0, which as a MIDI note-on velocity would be a note-off.
    for (const float velocity : { 0.0f, 0.004f, 0.5f, 1.0f })
    {
        built.ui.getKeyboardState().noteOn (1, 60, velocity);
        built.ui.getKeyboardState().noteOff (1, 60, 0.0f);
    }

    // 0.5 × 127 = 63.5 gives 63, and 0.004 × 127 ≈ 0.5 gives 0, so the scaled value is rounded
    // down. It is then raised to at least 1, so no note-on carries velocity 0.
    EXPECT_EQ (velocities, (std::vector<int> { 1, 1, 63, 127 }));
}

TEST (PluginUIBuilder, KeyboardWithoutAChannelPlaysOnChannelOne)
{
    BuiltSkin built (skinWith ("<Parameter ID=\"kbd\" Type=\"Keyboard\" Width=\"300\" Height=\"60\">"
                               "<Keyboard StartNote=\"48\" EndNote=\"72\"/></Parameter>"));

    EXPECT_EQ (built.controlAs<juce::MidiKeyboardComponent> ("kbd").getMidiChannel(), 1);
}

TEST (PluginUIBuilder, EveryKindIsBuiltAndTornDown)
{
    const juce::String parameters =
        "<Parameter ID=\"k\" Type=\"ImgKnob\" Width=\"40\" Height=\"40\" Max=\"1\"><ImgKnob KnobImage=\"menu.png\" Frames=\"1\"/></Parameter>"
        "<Parameter ID=\"ib\" Type=\"ImgButton\" Width=\"40\" Height=\"40\"><ImgButton ButtonImage=\"menu.png\" ButtonType=\"Latch\"/></Parameter>"
        "<Parameter ID=\"sib\" Type=\"SingleImgButton\" Width=\"40\" Height=\"40\"><SingleImgButton ButtonImage=\"menu.png\"/></Parameter>"
        "<Parameter ID=\"is\" Type=\"ImgSlider\" Width=\"30\" Height=\"100\" Max=\"1\"><ImgSlider SliderImage=\"menu.png\"/></Parameter>"
        "<Parameter ID=\"s\" Label=\"S\" Type=\"Slider\" Width=\"200\" Height=\"20\" Max=\"1\"><Slider LabelWidth=\"50\"/></Parameter>"
        "<Parameter ID=\"cs\" Type=\"CustomSlider\" Width=\"100\" Height=\"20\" Max=\"1\"><CustomSlider/></Parameter>"
        "<Parameter ID=\"cb\" Type=\"ComboBox\" Width=\"100\" Height=\"20\"><ComboBox Editable=\"True\"/></Parameter>"
        "<Parameter ID=\"ccb\" Type=\"CustomComboBox\" Width=\"100\" Height=\"20\"><CustomComboBox/></Parameter>"
        "<Parameter ID=\"tb\" Label=\"T\" Type=\"ToggleButton\" Width=\"100\" Height=\"20\" Default=\"1\"/>"
        "<Parameter ID=\"txb\" Label=\"X\" Type=\"TextButton\" Width=\"100\" Height=\"20\"><TextButton Color=\"0x20000000\"/></Parameter>"
        "<Parameter ID=\"l\" Type=\"Label\" Width=\"100\" Height=\"20\"><Label Mouse=\"True\" Style=\"Bold Italic\"/>L</Parameter>"
        "<Parameter ID=\"p\" Type=\"PadXY\" Width=\"100\" Height=\"100\"><PadXY KnobImage=\"menu.png\" ParameterID_X=\"x\" ParameterID_Y=\"y\"/></Parameter>"
        "<Parameter ID=\"n\" Type=\"NeedleVuMeter\" Width=\"40\" Height=\"40\"><NeedleVuMeter NeedleImage=\"menu.png\" Frames=\"1\"/></Parameter>"
        "<Parameter ID=\"kb\" Type=\"Keyboard\" Width=\"300\" Height=\"60\"><Keyboard StartNote=\"48\" EndNote=\"72\" Channel=\"1\" Scroll=\"True\"/></Parameter>"
        "<Parameter ID=\"h\" Type=\"HtmlView\" Width=\"300\" Height=\"100\"><HtmlView src=\"no_such_page.htm\"/></Parameter>"
        "<Parameter ID=\"t\" Type=\"TableList\" Width=\"300\" Height=\"100\"><TableList AllowSelection=\"single\"><Column Title=\"A\" Width=\"50\"/></TableList></Parameter>"
        "<Parameter ID=\"ss\" Type=\"ImgSlideSelector\" Width=\"40\" Height=\"40\"><ImgSlideSelector SlideImage=\"menu.png\" Frames=\"1\"/></Parameter>"
        "<Parameter ID=\"tf\" Label=\"F\" Type=\"TextField\" Width=\"100\" Height=\"20\"><TextField LabelWidth=\"30\"/></Parameter>"
        "<Parameter ID=\"te\" Type=\"TextEditor\" Width=\"100\" Height=\"60\"><TextEditor ReadOnly=\"True\"/></Parameter>"
        "<Parameter ID=\"vu\" Type=\"vuMeter\" Width=\"20\" Height=\"100\"><vuMeter Green=\"6\" Yellow=\"8\" Red=\"10\" dbMin=\"-60\" dbMax=\"0\"/></Parameter>"
        "<Parameter ID=\"a\" Type=\"ImgAnimation\" Width=\"40\" Height=\"40\"><ImgAnimation AnimationImage=\"menu.png\" Frames=\"1\"/></Parameter>"
        "<Parameter ID=\"sm\" Label=\"Menu\" Type=\"SlideMenu\" Width=\"200\" Height=\"300\"><SlideMenu><Item ID=\"1\" Text=\"One\"/></SlideMenu></Parameter>"
        "<Parameter ID=\"rs\" Label=\"R\" Type=\"RockerSwitch\" Width=\"100\" Height=\"30\"><RockerSwitch/></Parameter>"
        "<Parameter ID=\"g\" Label=\"Group\" Type=\"Group\" Width=\"300\" Height=\"200\"/>"
        "<Parameter ID=\"unknown\" Type=\"Dial\" Width=\"40\" Height=\"40\"><Dial/></Parameter>";

    // The surface is held by unique_ptr, so the reset at the end tears every control down inside
    // the test body.
    auto built = std::make_unique<BuiltSkin> (skinWith (parameters));

    for (const auto* id : { "k", "ib", "sib", "is", "s", "cs", "cb", "ccb", "tb", "txb", "l", "p", "n", "kb", "h", "t",
                            "ss", "tf", "te", "vu", "a", "sm", "rs" })
        EXPECT_NE (built->control (id), nullptr) << id;

    // A group box is named by its ID but carries no control ID: nothing binds to it.
    const auto& children = built->panel()->getChildren();
    EXPECT_TRUE (std::any_of (children.begin(), children.end(), [] (juce::Component* child)
    {
        return dynamic_cast<juce::GroupComponent*> (child) != nullptr && child->getName() == "g";
    }));

    // Type Dial is not a known kind, so it is skipped while the rest are still built.
    EXPECT_EQ (built->control ("unknown"), nullptr);

    // Values of every kind that takes one, including strips of a single frame.
    for (const auto* id : { "k", "ib", "is", "s", "cs", "cb", "ccb", "tb", "n", "ss", "vu", "a", "rs" })
        built->ui.setControlValue (id, 1.0);

    // The toggle button started at its default of 1 and stays on, and setting values reports
    // nothing.
    EXPECT_TRUE (built->controlAs<juce::Button> ("tb").getToggleState());
    EXPECT_TRUE (built->reports.empty());
    built.reset();
}

TEST (PluginUIBuilder, TearingDownRaisesNoPanelChangeForTheGoneOwner)
{
    const auto twoPanels = "<Product Code=\"TEST\" Width=\"400\" Height=\"300\"><MainWindow>"
                           "<Panel Name=\"ONE\"/><Panel Name=\"TWO\"/></MainWindow></Product>";
    int changes = 0;

    {
        PluginUI ui;
        ui.buildFromSkin (twoPanels);
        // The handler is installed after the build, so only the explicit showPanel counts.
        ui.onPanelChanged = [&changes] (int, const juce::String&) { ++changes; };
        ui.showPanel ("TWO");
        EXPECT_EQ (changes, 1);
    }

    // Destroying the surface at the end of the block raises no further change.
    EXPECT_EQ (changes, 1);
}

TEST (PluginUIBuilder, OnlyPanelHidesTheTabBarAndPanelsAreFoundByName)
{
    BuiltSkin built (skinWith ({}));

    // With a single panel the tab bar has no depth.
    EXPECT_EQ (built.ui.getTabbedComponent().getTabBarDepth(), 0);
    ASSERT_NE (built.panel(), nullptr);
    // The panel's component name is its ID, while getPanel looks panels up by Name; the miss on
    // "one" shows the match is case-sensitive.
    EXPECT_EQ (built.panel()->getName(), "panel_one");
    EXPECT_EQ (built.ui.getPanel ("one"), nullptr);

    // The page lies on the surface edge to edge, so skin coordinates are surface pixels.
    built.ui.setVisible (true);
    // resized lays out the page, after which the panel covers the surface edge to edge.
    built.ui.resized();
    EXPECT_FALSE (built.ui.getLocalBounds().isEmpty());
    EXPECT_EQ (built.panel()->getBounds(), built.ui.getLocalBounds());
    // With no panel given, findControl finds nothing.
    EXPECT_EQ (built.ui.findControl ("anything", nullptr), nullptr);
}
