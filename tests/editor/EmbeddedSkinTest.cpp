/*
 * Reads the skin description embedded in the build and checks it against the rest of the program.
 * It covers the product and its panels, and one control per parameter table row with matching
 * type, range, default and bounds. It also checks the main panel layout, platform restrictions,
 * label placement, choice lists and every picture named. Each test rebuilds the description from
 * the embedded bytes, and the helpers in the anonymous namespace search its panels and items so
 * tests can compare plain values.
 */
#include <gtest/gtest.h>

#include "editor/SkinDescription.h"
#include "editor/SkinRules.h"
#include "model/ParameterTable.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
    // Parses a fresh copy of the embedded skin text on each call, so tests share no state; the
    // first test asserts isValid before anything relies on the result.
    SkinDescription readEmbeddedSkin()
    {
        const auto file = SkinRules::findEmbeddedFile ("Corvane.xml");
        return SkinDescription (juce::String::createStringFromData (file.data, file.size));
    }

    /** The control kind a parameter identifier's prefix promises. */
    juce::String expectedType (const juce::String& id)
    {
        if (id.startsWith ("sld_"))
            return "CustomSlider";

        if (id.startsWith ("cmb_"))
            return "CustomComboBox";

        // Any identifier with neither prefix, btn_ ones included, is expected to be a rocker
        // switch.
        return "RockerSwitch";
    }

    // Searches every panel, so an empty result means the control is missing and more than one
    // means a duplicate; the pointers point into skin and last only as long as it does.
    std::vector<const SkinParameter*> parametersWithId (const SkinDescription& skin, const juce::String& id)
    {
        std::vector<const SkinParameter*> found;

        for (const auto& panel : skin.panels)
            for (const auto& parameter : panel.parameters)
                if (parameter.id == id)
                    found.push_back (&parameter);

        return found;
    }

    // Keeps the items' order, so comparing against a list also catches reordered or repeated IDs.
    std::vector<int> itemIds (const SkinParameter& parameter)
    {
        std::vector<int> ids;

        for (const auto& item : parameter.items)
            ids.push_back (item.id);

        return ids;
    }

    juce::Image embeddedPicture (const juce::String& fileName)
    {
        const auto file = SkinRules::findEmbeddedFile (fileName);
        // A name that is not embedded and bytes that do not decode both give an invalid image,
        // which callers test with isValid.
        return file.exists() ? juce::ImageFileFormat::loadFrom (file.data, (size_t) file.size) : juce::Image();
    }
}

TEST (EmbeddedSkin, DescribesTheProductAndItsFourPanelsInOrder)
{
    const auto skin = readEmbeddedSkin();
    ASSERT_TRUE (skin.isValid());
    EXPECT_EQ (skin.productName, "Corvane");
    EXPECT_EQ (skin.productCode, "KVBZ");
    EXPECT_EQ (skin.width, 1024);
    EXPECT_EQ (skin.height, 384);

    const struct { const char* id; const char* name; juce::uint32 colour; const char* background; } expected[] = {
        { "panel_main",            "MAIN",            0xFF000000, "background.png" },
        { "panel_settings",        "SETTINGS",        0xFF202020, "background.png" },
        { "panel_help",            "HELP",            0xFF202020, "" },
        { "panel_device_settings", "DEVICE SETTINGS", 0xFF000000, "" },
    };

    ASSERT_EQ (skin.panels.size(), std::size (expected));

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& panel = skin.panels[i];
        EXPECT_EQ (panel.id, expected[i].id);
        EXPECT_EQ (panel.name, expected[i].name);
        EXPECT_EQ (panel.colour.getARGB(), expected[i].colour) << expected[i].name;
        EXPECT_EQ (panel.background, expected[i].background);
    }

    // Index 3 is the device settings panel; isPanelCreated with false must refuse it, and it needs
    // a close button and its own content colour but no controls.
    const auto& device = skin.panels[3];
    EXPECT_FALSE (SkinRules::isPanelCreated (device.specialFunction, false));
    EXPECT_TRUE (device.withCloseButton);
    ASSERT_TRUE (device.contentColour.has_value());
    EXPECT_EQ (device.contentColour->getARGB(), 0xFF323230u);
    EXPECT_TRUE (device.parameters.empty());
}

TEST (EmbeddedSkin, NamesEveryParameterOnceWithItsTypeRangeDefaultAndBounds)
{
    const auto skin = readEmbeddedSkin();
    // A rectangle at the origin with the skin's size; every control must lie wholly inside it.
    const juce::Rectangle<int> surface (skin.width, skin.height);
    // False selects the plug-in's words, so every table control must pass its restriction outside
    // the standalone application too.
    const auto pluginWords = SkinRules::currentPlatformWords (false);

    for (const auto& row : parameterTable)
    {
        SCOPED_TRACE (row.id);
        const auto found = parametersWithId (skin, row.id);
        // Exactly one control per table row: none means the skin lacks it, two a duplicate.
        ASSERT_EQ (found.size(), 1u);
        const auto& control = *found.front();

        EXPECT_EQ (control.type, expectedType (row.id));
        EXPECT_TRUE (SkinRules::isBuildable (control));
        EXPECT_TRUE (SkinRules::passesRestriction (control.restriction, pluginWords));
        EXPECT_FALSE (control.bounds.isEmpty());
        EXPECT_TRUE (surface.contains (control.bounds));
        EXPECT_TRUE (control.label.isNotEmpty());

        if (control.type == "CustomComboBox")
        {
            // Item IDs are one higher than the parameter's plain values.
            std::vector<int> plainValuesPlusOne;
            // For a row ranging 0 to 3 the expected IDs are 1, 2, 3, 4, and a plain default of 2
            // expects a skin default of 3.
            for (int value = (int) row.minValue; value <= (int) row.maxValue; ++value)
                plainValuesPlusOne.push_back (value + 1);

            EXPECT_EQ (itemIds (control), plainValuesPlusOne);
            EXPECT_EQ (control.defaultValue, row.value + 1.0f);
        }
        else
        {
            // The skin's values are narrowed to float to compare with the table; discrete rows
            // expect a step of 1 and continuous rows 0.
            EXPECT_EQ ((float) control.minimum, row.minValue);
            EXPECT_EQ ((float) control.maximum, row.maxValue);
            EXPECT_EQ (control.step, isDiscrete (row) ? 1.0 : 0.0);
            EXPECT_EQ ((float) control.defaultValue, row.value);
        }
    }
}

TEST (EmbeddedSkin, MainPanelControlsDoNotOverlapExceptTheFileMenuOverItsButton)
{
    const auto skin = readEmbeddedSkin();
    const auto* main = skin.findPanel ("MAIN");
    ASSERT_NE (main, nullptr);

    const auto isMenuPair = [] (const SkinParameter& a, const SkinParameter& b)
    {
        return (a.id == "btn_OpenMenu" && b.id == "cmb_FileMenu") || (a.id == "cmb_FileMenu" && b.id == "btn_OpenMenu");
    };

    // Each unordered pair is checked once since j starts after i; any other overlap fails, and so
    // does the menu pair not overlapping.
    for (size_t i = 0; i < main->parameters.size(); ++i)
        for (size_t j = i + 1; j < main->parameters.size(); ++j)
        {
            const auto& a = main->parameters[i];
            const auto& b = main->parameters[j];
            EXPECT_EQ (a.bounds.intersects (b.bounds), isMenuPair (a, b)) << a.id << " and " << b.id;
        }
}

TEST (EmbeddedSkin, DeviceSettingsButtonExistsOnlyInTheStandaloneApplication)
{
    const auto skin = readEmbeddedSkin();
    const auto* button = skin.findParameter ("btn_OpenDeviceSettings");
    ASSERT_NE (button, nullptr);

    // A Windows 10 plug-in, this platform's plug-in and this platform's standalone application:
    // only the last may show the button.
    EXPECT_FALSE (SkinRules::passesRestriction (button->restriction, SkinRules::platformWords (false, juce::SystemStats::Windows10)));
    EXPECT_FALSE (SkinRules::passesRestriction (button->restriction, SkinRules::currentPlatformWords (false)));
    EXPECT_TRUE (SkinRules::passesRestriction (button->restriction, SkinRules::currentPlatformWords (true)));
    EXPECT_EQ (button->getColour ("Color").getARGB(), 0x20000000u);
}

TEST (EmbeddedSkin, LabelsGoWhereTheLayoutExpectsThem)
{
    using Placement = SkinRules::LabelPlacement;
    const auto skin = readEmbeddedSkin();

    // The program and file menus take no label; the rest are expected above their control, except
    // btn_AltKey and sld_VelocitySens, labelled on the left.
    const struct { const char* id; Placement placement; } cases[] = {
        { "cmb_SelectProgram", Placement::none },
        { "cmb_FileMenu",      Placement::none },
        { "cmb_Type",          Placement::aboveControl },
        { "btn_Timbre",        Placement::aboveControl },
        { "sld_Volume",        Placement::aboveControl },
        { "btn_AltKey",        Placement::leftOfControl },
        { "sld_VelocitySens",  Placement::leftOfControl },
        { "cmb_GlobalTuning",  Placement::aboveControl },
    };

    for (const auto& c : cases)
    {
        const auto* parameter = skin.findParameter (c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        EXPECT_EQ (SkinRules::labelPlacement (*parameter), c.placement) << c.id;
    }

    // The settings panel opens with a Label control whose text is its title.
    const auto& settingsTitle = skin.findPanel ("SETTINGS")->parameters.front();
    EXPECT_EQ (settingsTitle.type, "Label");
    EXPECT_EQ (settingsTitle.text, "SETTINGS");
}

TEST (EmbeddedSkin, GlobalSettingControlsListTheirChoicesByItemId)
{
    const auto skin = readEmbeddedSkin();

    const auto* tuning = skin.findParameter ("cmb_GlobalTuning");
    ASSERT_NE (tuning, nullptr);
    // 21 choices, with the default's text at index 10 and a default value of 11, one higher as for
    // other combo boxes.
    ASSERT_EQ (tuning->items.size(), 21u);
    EXPECT_EQ (tuning->items.front().text, "A = 430 Hz");
    EXPECT_EQ (tuning->items[10].text, "A = 440 Hz (default)");
    EXPECT_EQ (tuning->items.back().text, "A = 450 Hz");
    EXPECT_EQ (tuning->defaultValue, 11.0);

    const auto* channel = skin.findParameter ("cmb_MidiChannel");
    ASSERT_NE (channel, nullptr);
    ASSERT_EQ (channel->items.size(), 17u);
    EXPECT_EQ (channel->items.back().id, 17);
    EXPECT_EQ (channel->items.back().text, "OMNI");

    for (const auto* id : { "cmb_ExpressionCC", "cmb_VibratoCC" })
    {
        const auto* controller = skin.findParameter (id);
        ASSERT_NE (controller, nullptr);
        EXPECT_EQ (itemIds (*controller), (std::vector<int> { 1, 2, 3, 4 })) << id;
        EXPECT_EQ (controller->items[3].text, "CC 11 (Pedal)");
    }

    const auto* fileMenu = skin.findParameter ("cmb_FileMenu");
    ASSERT_NE (fileMenu, nullptr);
    // Compared as a whole list, zeros and the jump from 7 to 10 included, since the IDs are not a
    // plain run.
    EXPECT_EQ (itemIds (*fileMenu), (std::vector<int> { 1, 2, 3, 0, 4, 5, 6, 7, 0, 10, 11 }));
    EXPECT_TRUE (fileMenu->getBoolean ("MenuMode"));

    // The menu opens below its button, one item high, and its last item must not be cut off.
    const auto itemHeight = fileMenu->getInteger ("ItemHeight");
    // For 11 items of height h the menu reaches y + 12h, the extra row being the button, and that
    // must stay within the skin's height.
    EXPECT_LE (fileMenu->bounds.getY() + itemHeight * (int) (fileMenu->items.size() + 1), skin.height);
}

TEST (EmbeddedSkin, EveryPictureItNamesIsEmbeddedAtItsSize)
{
    const auto skin = readEmbeddedSkin();

    for (const auto& panel : skin.panels)
    {
        if (panel.background.isNotEmpty())
        {
            const auto background = embeddedPicture (panel.background);
            ASSERT_TRUE (background.isValid()) << panel.background;
            EXPECT_EQ (background.getBounds(), juce::Rectangle<int> (skin.width, skin.height));
        }

        for (const auto& parameter : panel.parameters)
        {
            // Only single-image buttons are checked for their ButtonImage picture; other control
            // kinds are not checked.
            if (parameter.type == "SingleImgButton")
            {
                EXPECT_TRUE (embeddedPicture (parameter.getText ("ButtonImage")).isValid()) << parameter.id;
            }
        }
    }

    // Every picture of the resource table, including those the skin does not name.
    const struct { const char* file; int width; int height; } pictures[] = {
        { "menu.png",             64,   64 },
        { "add_w64.png",          64,   64 },
        { "del_w64.png",          64,   64 },
        { "arrow_left_w128.png",  128,  128 },
        { "arrow_right_w128.png", 128,  128 },
        { "gears_w128.png",       128,  128 },
        { "cancel_w128.png",      128,  128 },
        { "Corvane_icon1024.png", 1024, 1024 },
    };

    // Each must decode at exactly the listed size, so a resized resource fails even when no panel
    // names it.
    for (const auto& picture : pictures)
    {
        const auto image = embeddedPicture (picture.file);
        ASSERT_TRUE (image.isValid()) << picture.file;
        EXPECT_EQ (image.getWidth(), picture.width) << picture.file;
        EXPECT_EQ (image.getHeight(), picture.height) << picture.file;
    }
}
