/*
 * Tests SkinDescription, which parses skin XML into plain data. It reads the product name, code
 * and size from the Product root, then the panels of the first MainWindow only, each with its
 * parameters in document order. One small skin packs many edge cases into a single text: stray
 * elements to skip, a restricted parameter, a parameter with two child elements, a group with
 * value attributes, items, columns, a colourless panel and a second MainWindow. Parameters keep
 * pointers into the parsed document, so the last test checks that these pointers survive a move of
 * the description.
 */
#include <gtest/gtest.h>

#include "editor/SkinDescription.h"

namespace
{
    // Each odd value in the combo box's type element targets one parsing rule checked by
    // TypeElementValuesFollowTheSkinSyntax. The second MainWindow must be ignored.
    const char* const smallSkin = R"(
        <Product Name="Demo" Code="DEMO" Width="640" Height="200">
            <Ignored/>
            <MainWindow>
                <Panel ID="panel_a" Name="A" Color="0xFF102030" Background="back.png">
                    <Parameter ID="sld_X" Label="X:" Type="CustomSlider" PosX="5" PosY="6" Width="150" Height="30"
                               Min="0" Max="12" Step="1" Default="2">
                        <Restriction ShowIf="Windows"/>
                        <CustomSlider Color="0xF0BDA4CA" LabelPosition="Left"/>
                    </Parameter>
                    <NotAParameter ID="ignored"/>
                    <Parameter ID="cmb_Y" Type="CustomComboBox" PosX="1" PosY="2" Width="3" Height="4" Default="3">
                        <Slider Orientation="Vertical"/>
                        <CustomComboBox BackgroundColor="" TextColor="0xFFD8D0D0" AnimationTime=" 150ms" DrawArrow="False"
                                        ItemWidth="wide" ForceOpenBelow="yes" MenuMode="  true">
                            <Item ID="1" Text="Trumpet"/>
                            <Separator/>
                            <Item ID="0" Text="-"/>
                            <Item Text="No ID" Shortcut="Ctrl+N"/>
                        </CustomComboBox>
                    </Parameter>
                    <Parameter ID="" Label="Box" Type="Group" PosX="5" PosY="210" Width="620" Height="160" Min="1" Max="2" Default="1"/>
                    <Parameter ID="tbl" Type="TableList">
                        <TableList><Column Title="Name" Width="120" Sortable="True" ToolTip="The name"/><Column Title="Size"/></TableList>
                    </Parameter>
                </Panel>
                <Panel ID="panel_device" Name="DEVICE" SpecialFunction="AudioMidiSettings" WithCloseButton="True"
                       ContentColor="0xFF323230"/>
                <Panel Name="Plain"/>
            </MainWindow>
            <MainWindow>
                <Panel Name="Second window"/>
            </MainWindow>
        </Product>)";

    // Uses at(), so a missing panel or parameter throws and fails the test instead of reading out
    // of range.
    const SkinParameter& parameterAt (const SkinDescription& skin, size_t panel, size_t index)
    {
        return skin.panels.at (panel).parameters.at (index);
    }
}

TEST (SkinDescription, TextThatDoesNotParseOrHasAnotherRootIsInvalidAndEmpty)
{
    // Four cases: empty text, text that is not XML, a Product tag with broken attribute syntax,
    // and well-formed XML whose root is not Product. Each must give an invalid description with
    // zero size and no panels.
    for (const auto* text : { "", "not xml at all", "<Product Width=\"1024\" =\"384\"/>", "<Skin Width=\"1024\" Height=\"384\"/>" })
    {
        const SkinDescription skin (text);
        EXPECT_FALSE (skin.isValid()) << text;
        EXPECT_EQ (skin.width, 0);
        EXPECT_EQ (skin.height, 0);
        EXPECT_TRUE (skin.panels.empty());
    }
}

TEST (SkinDescription, ProductWithoutMainWindowHasItsSizeButNoPanels)
{
    // A Panel placed directly under Product, outside any MainWindow, is not read. An absent Code
    // attribute gives an empty product code.
    const SkinDescription skin ("<Product Name=\"Demo\" Width=\"300\" Height=\"100\"><Panel Name=\"stray\"/></Product>");
    ASSERT_TRUE (skin.isValid());
    EXPECT_EQ (skin.productName, "Demo");
    EXPECT_EQ (skin.productCode, "");
    EXPECT_EQ (skin.width, 300);
    EXPECT_EQ (skin.height, 100);
    EXPECT_TRUE (skin.panels.empty());
}

TEST (SkinDescription, ReadsProductAndPanelsOfTheFirstMainWindowInOrder)
{
    const SkinDescription skin (smallSkin);
    ASSERT_TRUE (skin.isValid());
    EXPECT_EQ (skin.productName, "Demo");
    EXPECT_EQ (skin.productCode, "DEMO");
    EXPECT_EQ (skin.width, 640);
    EXPECT_EQ (skin.height, 200);

    ASSERT_EQ (skin.panels.size(), 3u);
    const auto& first = skin.panels[0];
    EXPECT_EQ (first.id, "panel_a");
    EXPECT_EQ (first.name, "A");
    EXPECT_EQ (first.colour.getARGB(), 0xFF102030u);
    EXPECT_EQ (first.background, "back.png");
    EXPECT_FALSE (first.contentColour.has_value());
    EXPECT_FALSE (first.withCloseButton);

    const auto& device = skin.panels[1];
    EXPECT_EQ (device.specialFunction, "AudioMidiSettings");
    EXPECT_TRUE (device.withCloseButton);
    ASSERT_TRUE (device.contentColour.has_value());
    EXPECT_EQ (device.contentColour->getARGB(), 0xFF323230u);
    EXPECT_TRUE (device.parameters.empty());

    const auto& plain = skin.panels[2];
    EXPECT_EQ (plain.colour.getARGB(), 0u);   // no colour: transparent
    EXPECT_EQ (plain.background, "");

    // Panels in the second MainWindow are never searched. Lookup by name is case-sensitive, so
    // "device" finds nothing.
    EXPECT_EQ (skin.findPanel ("Second window"), nullptr);
    EXPECT_EQ (skin.findPanel ("DEVICE"), &skin.panels[1]);
    EXPECT_EQ (skin.findPanel ("device"), nullptr);
}

TEST (SkinDescription, ParameterCommonAttributesAndTheirDefaults)
{
    const SkinDescription skin (smallSkin);
    // The group with an empty ID and the table still count as parameters.
    ASSERT_EQ (skin.panels.at (0).parameters.size(), 4u);   // the stray element is skipped

    const auto& slider = parameterAt (skin, 0, 0);
    EXPECT_EQ (slider.id, "sld_X");
    EXPECT_EQ (slider.label, "X:");
    EXPECT_EQ (slider.type, "CustomSlider");
    EXPECT_EQ (slider.bounds, juce::Rectangle<int> (5, 6, 150, 30));
    EXPECT_EQ (slider.minimum, 0.0);
    EXPECT_EQ (slider.maximum, 12.0);
    EXPECT_EQ (slider.step, 1.0);
    EXPECT_EQ (slider.defaultValue, 2.0);
    // The slider sets no label colour or size, so these are the defaults: opaque white and 15.
    EXPECT_EQ (slider.labelColour.getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (slider.labelSize, 15.0);
    ASSERT_NE (slider.restriction, nullptr);
    EXPECT_EQ (slider.restriction->getStringAttribute ("ShowIf"), "Windows");

    const auto& combo = parameterAt (skin, 0, 1);
    EXPECT_EQ (combo.label, "");
    EXPECT_EQ (combo.minimum, 0.0);
    EXPECT_EQ (combo.defaultValue, 3.0);
    EXPECT_EQ (combo.restriction, nullptr);

    // A group has no value: its Min, Max and Default are not read.
    const auto& group = parameterAt (skin, 0, 2);
    EXPECT_EQ (group.type, "Group");
    EXPECT_EQ (group.minimum, 0.0);
    EXPECT_EQ (group.maximum, 0.0);
    EXPECT_EQ (group.defaultValue, 0.0);
    // A Group has no child named Group, so it has no type element.
    EXPECT_EQ (group.typeElement, nullptr);

    // findParameter returns a pointer into panels, so the test compares identity with the
    // reference from parameterAt. Lookup is case-sensitive.
    EXPECT_EQ (skin.findParameter ("cmb_Y"), &combo);
    EXPECT_EQ (skin.findParameter ("cmb_y"), nullptr);
}

TEST (SkinDescription, TypeElementIsTheFirstChildNamedAfterTheType)
{
    const SkinDescription skin (smallSkin);
    const auto& combo = parameterAt (skin, 0, 1);
    ASSERT_NE (combo.typeElement, nullptr);
    EXPECT_TRUE (combo.typeElement->hasTagName ("CustomComboBox"));
    // The Slider child comes first, but only the child named after the type is the type element,
    // so Orientation reads as empty.
    EXPECT_EQ (combo.getText ("Orientation"), "");   // belongs to the other child
}

TEST (SkinDescription, TypeElementValuesFollowTheSkinSyntax)
{
    const SkinDescription skin (smallSkin);
    const auto& combo = parameterAt (skin, 0, 1);

    EXPECT_EQ (combo.getInteger ("AnimationTime"), 150);        // leading blanks, trailing letters
    // Unparsable text gives 0, not the fallback 7. The fallback applies only when the attribute is
    // absent, as the next line shows.
    EXPECT_EQ (combo.getInteger ("ItemWidth", 7), 0);           // unparsable
    EXPECT_EQ (combo.getInteger ("ItemHeight", 7), 7);          // absent
    EXPECT_FALSE (combo.getBoolean ("DrawArrow", true));
    EXPECT_TRUE (combo.getBoolean ("ForceOpenBelow"));          // "yes"
    EXPECT_TRUE (combo.getBoolean ("MenuMode"));                // blanks before "true"
    EXPECT_TRUE (combo.getBoolean ("Missing", true));

    EXPECT_EQ (combo.getColour ("TextColor").getARGB(), 0xFFD8D0D0u);
    // An empty colour reads as transparent, not as the fallback. Only an absent attribute gives
    // the fallback red, as the next line shows.
    EXPECT_EQ (combo.getColour ("BackgroundColor", juce::Colours::red).getARGB(), 0u);   // empty: transparent
    EXPECT_EQ (combo.getColour ("OutlineColor", juce::Colours::red), juce::Colours::red);

    // Colours that leave the widget's own colour alone when absent or empty.
    EXPECT_FALSE (combo.getOptionalColour ("BackgroundColor").has_value());
    EXPECT_FALSE (combo.getOptionalColour ("OutlineColor").has_value());
    ASSERT_TRUE (combo.getOptionalColour ("TextColor").has_value());
    EXPECT_EQ (combo.getOptionalColour ("TextColor")->getARGB(), 0xFFD8D0D0u);

    const auto& group = parameterAt (skin, 0, 2);
    EXPECT_EQ (group.getInteger ("Width", 9), 9);               // no type element: defaults
    EXPECT_EQ (group.getText ("Anything", "fallback"), "fallback");
}

TEST (SkinDescription, ItemsAndColumnsAreReadInOrderWithTheirDefaults)
{
    const SkinDescription skin (smallSkin);

    const auto& items = parameterAt (skin, 0, 1).items;
    // The Separator is not an item, so three items remain. An item without an ID reads as 0, the
    // same as the explicit ID 0.
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0].id, 1);
    EXPECT_EQ (items[0].text, "Trumpet");
    EXPECT_EQ (items[1].id, 0);
    EXPECT_EQ (items[1].text, "-");
    EXPECT_EQ (items[2].id, 0);
    EXPECT_EQ (items[2].shortcut, "Ctrl+N");

    const auto& columns = parameterAt (skin, 0, 3).columns;
    ASSERT_EQ (columns.size(), 2u);
    EXPECT_EQ (columns[0].title, "Name");
    EXPECT_EQ (columns[0].width, 120);
    EXPECT_TRUE (columns[0].sortable);
    EXPECT_EQ (columns[0].toolTip, "The name");
    // A column without Width gets 0, and one without Sortable is not sortable.
    EXPECT_EQ (columns[1].width, 0);
    EXPECT_FALSE (columns[1].sortable);
}

// After the move, the moved description's typeElement must still point at a live element whose
// TextColor reads back exactly as written in the skin.
TEST (SkinDescription, MovingKeepsTheParametersPointingIntoTheDocument)
{
    SkinDescription original (smallSkin);
    const SkinDescription moved (std::move (original));

    const auto& combo = parameterAt (moved, 0, 1);
    ASSERT_NE (combo.typeElement, nullptr);
    EXPECT_EQ (combo.getText ("TextColor"), "0xFFD8D0D0");
}
