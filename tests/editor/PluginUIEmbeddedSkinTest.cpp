/*
 * Builds the editor from the skin text embedded in the binary and checks the result against a
 * SkinDescription parsed from the same text. The fixture keeps both side by side, so tests can
 * walk the skin's panels and parameters and look up the matching control on each built panel.
 * Tests cover product identity and size, which panels exist in a plug-in, control bounds and
 * starting values from the parameter table, selector texts, panel switching, caption overlap and
 * painting. Painted panels can also be written out as PNG files for a person to inspect.
 */
#include <gtest/gtest.h>

#include "editor/PluginUI.h"
#include "editor/SkinDescription.h"
#include "editor/SkinRules.h"
#include "model/ParameterTable.h"
#include "widgets/ZelCustomComboBox.h"

namespace
{
    // Reads the embedded skin file by name and turns its bytes into text. The fixture calls it
    // twice, once for the built editor and once for the description, so both see the same skin.
    juce::String embeddedSkinText()
    {
        const auto file = SkinRules::findEmbeddedFile ("Corvane.xml");
        return juce::String::createStringFromData (file.data, file.size);
    }

    /** The embedded skin built as the editor builds it, next to its own description. */
    struct PluginUIEmbeddedSkin : public ::testing::Test
    {
        PluginUIEmbeddedSkin()
        {
            // Setting the tab bar depth to zero before building means the tab bar takes no space,
            // which lets the panels fill the editor's whole bounds.
            ui.getTabbedComponent().setTabBarDepth (0);
            ui.buildFromSkin (embeddedSkinText());
        }

        // Searches the three plug-in panels in order and returns the first control with this ID,
        // or nullptr when none of them has it.
        juce::Component* control (const juce::String& id)
        {
            for (const auto* panelName : { "MAIN", "SETTINGS", "HELP" })
                if (auto* found = ui.findControl (id, ui.getPanel (panelName)))
                    return found;

            return nullptr;
        }

        /** The panel painted as it would appear on screen. */
        juce::Image paintPanel (const juce::String& name)
        {
            // Makes the named panel current first, so the paint shows it rather than whichever
            // panel was current before.
            ui.showPanel (name);
            // The image is the editor's size, so every picture has the editor's bounds. The last
            // argument clears it, so unpainted pixels stay transparent.
            juce::Image image (juce::Image::ARGB, ui.getWidth(), ui.getHeight(), true);
            juce::Graphics g (image);
            // Paints the editor and all its children into the image, ignoring the editor's own
            // alpha level.
            ui.paintEntireComponent (g, true);
            return image;
        }

        // Declared before ui, so it is constructed first. The ui is built later, in the fixture's
        // constructor body.
        const SkinDescription skin { embeddedSkinText() };
        PluginUI ui;
    };

    /** Pictures of the panels for a person to look at, when CORVANE_PANEL_PICTURES names a folder. */
    void savePicture (const juce::Image& image, const juce::String& fileName)
    {
        // An absent or empty variable gives an empty string, which turns saving off, so ordinary
        // runs write no files.
        const auto folder = juce::SystemStats::getEnvironmentVariable ("CORVANE_PANEL_PICTURES", {});

        if (folder.isEmpty())
            return;

        const auto file = juce::File (folder).getChildFile (fileName);
        // Deleted first because FileOutputStream appends to an existing file. Without this, a
        // second run would leave the old PNG bytes in front of the new ones.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    // A caption is a label attached to another component. Free-standing labels do not count as
    // captions.
    bool isCaption (juce::Component& component)
    {
        auto* label = dynamic_cast<juce::Label*> (&component);
        return label != nullptr && label->getAttachedComponent() != nullptr;
    }
}

// Each panel's description is its name prefixed with "Panel: ", so for example HELP gives "Panel:
// HELP".
TEST_F (PluginUIEmbeddedSkin, HasTheProductsSizeCodeAndThreePluginPanelsWithMainCurrent)
{
    EXPECT_EQ (ui.getProductCode(), "KVBZ");
    EXPECT_EQ (ui.getProductName(), "Corvane");
    EXPECT_EQ (ui.getBounds(), juce::Rectangle<int> (0, 0, 1024, 384));

    EXPECT_EQ (ui.getNumPanels(), 3);
    EXPECT_EQ (ui.getTabbedComponent().getCurrentTabName(), "MAIN");

    for (const auto* name : { "MAIN", "SETTINGS", "HELP" })
    {
        auto* panel = ui.getPanel (name);
        ASSERT_NE (panel, nullptr) << name;
        EXPECT_EQ (panel->getDescription(), "Panel: " + juce::String (name));
    }

    EXPECT_EQ (ui.getPanel ("MAIN")->getName(), "panel_main");
}

// In a plug-in the device settings panel is not created, and neither are the buttons that open or
// close it.
TEST_F (PluginUIEmbeddedSkin, DevicePanelAndItsButtonAreAbsentInAPlugin)
{
    EXPECT_EQ (ui.getPanel ("DEVICE SETTINGS"), nullptr);
    EXPECT_EQ (control ("btn_OpenDeviceSettings"), nullptr);
    EXPECT_EQ (control ("btn_CloseAudioMidiSettingsPanel"), nullptr);
}

TEST_F (PluginUIEmbeddedSkin, EverySkinControlExistsWithItsBoundsOnItsPanel)
{
    for (const auto& panelDescription : skin.panels)
    {
        auto* panel = ui.getPanel (panelDescription.name);

        // Panels the plug-in does not build, such as the device panel, are passed over instead of
        // failing the test.
        if (panel == nullptr)
            continue;

        for (const auto& parameter : panelDescription.parameters)
        {
            // Parameters without an ID, plain labels and parameters carrying a Restriction are
            // left out; whether a restricted parameter exists depends on the platform words.
            if (parameter.id.isEmpty() || parameter.type == "Label" || parameter.restriction != nullptr)
                continue;

            auto* found = ui.findControl (parameter.id, panel);
            ASSERT_NE (found, nullptr) << parameter.id;
            EXPECT_EQ (found->getBounds(), parameter.bounds) << parameter.id;
            EXPECT_TRUE (found->isVisible()) << parameter.id;
        }
    }

    // These two labels are looked up on the editor as a whole rather than on a particular panel.
    for (const auto* id : { "lbl_StatusBar", "lbl_VersionInfo" })
        EXPECT_NE (ui.findLabel (id), nullptr) << id;
}

// Walks the parameter table rather than the skin. Every row needs a control on one of the three
// panels whose start matches the row default. A combo box's selected ID is one above the value, so
// a default of 0 selects item ID 1.
TEST_F (PluginUIEmbeddedSkin, EveryParameterControlStartsAtTheParameterDefaultOverItsRange)
{
    for (const auto& row : parameterTable)
    {
        auto* found = control (row.id);
        ASSERT_NE (found, nullptr) << row.id;

        if (auto* slider = dynamic_cast<juce::Slider*> (found))
        {
            EXPECT_EQ (slider->getMinimum(), row.minValue) << row.id;
            EXPECT_EQ (slider->getMaximum(), row.maxValue) << row.id;
            EXPECT_NEAR (slider->getValue(), row.value, 1.0e-6) << row.id;
        }
        else if (auto* button = dynamic_cast<juce::ToggleButton*> (found))
        {
            // Any positive default turns the toggle on, while 0 leaves it off.
            EXPECT_EQ (button->getToggleState(), row.value > 0.0f) << row.id;
        }
        else if (auto* comboBox = dynamic_cast<ZelCustomComboBox*> (found))
        {
            EXPECT_EQ (comboBox->getSelectedId(), (int) row.value + 1) << row.id;
        }
        else
        {
            ADD_FAILURE() << row.id << " is not a value control";
        }
    }
}

// Each selector must show the text of the item that its default value selects.
TEST_F (PluginUIEmbeddedSkin, SelectorsShowTheirDefaultItemText)
{
    const std::pair<const char*, const char*> cases[] = {
        { "cmb_Type", "Trumpet" },
        { "cmb_GlobalTuning", "A = 440 Hz (default)" },
        { "cmb_MidiChannel", "OMNI" },
        { "cmb_ExpressionCC", "CC 11 (Pedal)" },
        { "cmb_VibratoCC", "CC 1 (Mod.Wheel)" },
    };

    for (const auto& [id, text] : cases)
    {
        auto* comboBox = dynamic_cast<ZelCustomComboBox*> (control (id));
        ASSERT_NE (comboBox, nullptr) << id;
        EXPECT_EQ (comboBox->getText(), text) << id;
    }
}

// The unknown name changes nothing and is not reported, so only two changes arrive. The reported
// indexes are 2 for HELP and 1 for SETTINGS.
TEST_F (PluginUIEmbeddedSkin, ShowPanelSwitchesByNameAndReportsTheSwitch)
{
    std::vector<std::pair<int, juce::String>> changes;
    ui.onPanelChanged = [&changes] (int index, const juce::String& name) { changes.emplace_back (index, name); };

    ui.showPanel ("HELP");
    ui.showPanel ("NO SUCH PANEL");
    ui.showPanel ("SETTINGS");

    EXPECT_EQ (ui.getTabbedComponent().getCurrentTabName(), "SETTINGS");
    ASSERT_EQ (changes.size(), 2u);
    EXPECT_EQ (changes[0], std::make_pair (2, juce::String ("HELP")));
    EXPECT_EQ (changes[1], std::make_pair (1, juce::String ("SETTINGS")));
}

// On each panel, no caption may intersect another caption or any slider or combo box. The control
// the caption is attached to is exempt.
TEST_F (PluginUIEmbeddedSkin, CaptionsOverlapNoOtherCaptionOrValueControl)
{
    // Switches are left out: their rocker is drawn narrower than their bounds, and a caption
    // at their side may reach into the unused part.
    const auto isValueControl = [] (juce::Component* component)
    {
        return dynamic_cast<juce::Slider*> (component) != nullptr || dynamic_cast<ZelCustomComboBox*> (component) != nullptr;
    };

    for (const auto* panelName : { "MAIN", "SETTINGS", "HELP" })
    {
        auto* panel = ui.getPanel (panelName);

        // Only direct children of the panel are compared, so controls nested deeper are not
        // checked.
        for (auto* caption : panel->getChildren())
        {
            if (! isCaption (*caption))
                continue;

            for (auto* other : panel->getChildren())
            {
                if (other == caption || other == static_cast<juce::Label*> (caption)->getAttachedComponent())
                    continue;

                if (isCaption (*other) || isValueControl (other))
                {
                    EXPECT_FALSE (caption->getBounds().intersects (other->getBounds()))
                        << panelName << ": caption \"" << static_cast<juce::Label*> (caption)->getText()
                        << "\" overlaps " << other->getComponentID() << " " << other->getName();
                }
            }
        }
    }
}

TEST_F (PluginUIEmbeddedSkin, MainAndSettingsPanelsPaintAtTheSurfaceSize)
{
    // The editor is made visible and laid out before painting, so each picture is taken after
    // layout.
    ui.setVisible (true);
    ui.resized();

    for (const auto* name : { "MAIN", "SETTINGS" })
    {
        const auto picture = paintPanel (name);
        EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 1024, 384));
        savePicture (picture, "corvane-" + juce::String (name).toLowerCase() + "-panel.png");
    }
}
