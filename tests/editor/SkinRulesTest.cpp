/*
 * Tests the SkinRules helpers that turn skin text into decisions for the editor. They cover colour
 * parsing, resource names, embedded file lookup, platform words and restriction matching, which
 * panels and parameter types get built, where attached labels go, drag distances, font styles and
 * label text. Most tests are tables of inputs and expected results checked in one loop, with the
 * input streamed on failure. Rules that take a SkinParameter need its XML element to stay alive,
 * which ParameterFixture provides by owning both.
 */
#include <gtest/gtest.h>

#include "editor/SkinRules.h"

namespace
{
    /** A Parameter element with the given attributes and type element, kept alive for the
        SkinParameter that points into it. */
    struct ParameterFixture
    {
        // element is declared before parameter, so it is parsed first and parameter is built from
        // a live element. Swapping the two members would dereference an empty pointer.
        explicit ParameterFixture (const juce::String& xml)
            : element (juce::parseXML (xml)), parameter (*element) {}

        std::unique_ptr<juce::XmlElement> element;
        SkinParameter parameter;
    };

    std::unique_ptr<juce::XmlElement> restriction (const juce::String& attributes)
    {
        // Wraps the attribute text in a Restriction element. An empty string gives an element with
        // no attributes.
        return juce::parseXML ("<Restriction " + attributes + "/>");
    }
}

TEST (SkinRules, ColourTextTakesTheLastEightHexDigitsAndSkipsEverythingElse)
{
    const struct { const char* text; juce::uint32 argb; } cases[] = {
        { "0xFF202020",   0xFF202020 },
        { "0x20000000",   0x20000000 },   // black at 12.5 % opacity
        { "",             0x00000000 },   // fully transparent
        { "FFA3AEC9",     0xFFA3AEC9 },   // no prefix needed
        { "0x1FF00FF00",  0xFF00FF00 },   // nine digits: the first falls off
        { "0xff-20 20#20", 0xFF202020 },  // lower case, stray characters skipped
        { "0x80",         0x00000080 },
    };

    // Worked case: in "0xff-20 20#20" the hex digits are 0ff202020, nine in all, and the last
    // eight give 0xFF202020. "0x80" has only two digits, which land in the low byte and leave the
    // alpha at zero.
    for (const auto& c : cases)
        EXPECT_EQ (SkinRules::colourFromText (c.text).getARGB(), c.argb) << c.text;
}

TEST (SkinRules, ResourceNameReplacesDotsAndDropsDashes)
{
    EXPECT_EQ (SkinRules::resourceName ("arrow_left_w128.png"), "arrow_left_w128_png");
    EXPECT_EQ (SkinRules::resourceName ("Corvane.xml"), "Corvane_xml");
    // Dashes are dropped and each dot becomes an underscore, so "my-skin.v-2.png" becomes
    // "myskin_v2_png".
    EXPECT_EQ (SkinRules::resourceName ("my-skin.v-2.png"), "myskin_v2_png");
}

TEST (SkinRules, EmbeddedFilesAreFoundByFileNameAndUnknownOnesAreEmpty)
{
    const auto skin = SkinRules::findEmbeddedFile ("Corvane.xml");
    ASSERT_TRUE (skin.exists());
    EXPECT_GT (skin.size, 0);

    const auto missing = SkinRules::findEmbeddedFile ("no_such_picture.png");
    // An unknown name gives an entry that reports it does not exist and has size 0, rather than
    // failing.
    EXPECT_FALSE (missing.exists());
    EXPECT_EQ (missing.size, 0);
}

TEST (SkinRules, PlatformWordsNameTheHostKindAndTheSystem)
{
    using System = juce::SystemStats;

    const struct { bool standalone; System::OperatingSystemType system; const char* words; } cases[] = {
        { false, System::Windows10,    "Windows " },
        { true,  System::Windows10,    "Standalone Windows " },
        { false, System::MacOS_13,     "Mac " },
        { false, System::Linux,        "Linux " },
        { true,  System::Linux,        "Standalone Linux " },
        { false, System::Android,      "Android " },
        { true,  System::iOS,          "Standalone iOS " },
        { false, System::UnknownOS,    "" },
    };

    // Each result ends with a space. Standalone puts "Standalone " before the system word, and
    // specific versions map to their family word. An unknown system in a plug-in gives empty text.
    for (const auto& c : cases)
        EXPECT_EQ (SkinRules::platformWords (c.standalone, c.system), c.words) << c.words;
}

TEST (SkinRules, ThisBuildRunsOnLinuxAsAPlugInUnlessStandalone)
{
    // These expectations hold only when the tests are built and run on Linux.
    EXPECT_EQ (SkinRules::currentPlatformWords (false), "Linux ");
    EXPECT_EQ (SkinRules::currentPlatformWords (true), "Standalone Linux ");
}

TEST (SkinRules, RestrictionWordsSplitOnWhiteSpaceAndKeepQuotedBlanks)
{
    // Tabs and newlines split words like spaces do. A quoted phrase stays one word, keeps its
    // inner blank and loses its quotes.
    const auto words = SkinRules::restrictionWords ("  Windows\tMac\n\"Standalone Linux\"   iOS ");
    EXPECT_EQ (words, juce::StringArray ({ "Windows", "Mac", "Standalone Linux", "iOS" }));
}

TEST (SkinRules, RestrictionShowsOnlyWhereAShowWordAndNoHideWordMatches)
{
    // A parameter is created only when some ShowIf word occurs in the platform words and no HideIf
    // word does. Matching is a case-sensitive substring search, so "Win" matches "Windows ". For
    // example, ShowIf Linux with HideIf Standalone on "Standalone Linux " matches both, so the
    // parameter is not created. Blank-only attributes contain no words, so they neither show nor
    // hide.
    const struct { const char* attributes; const char* platform; bool created; } cases[] = {
        { R"(ShowIf="Standalone")",                   "Windows ",            false },
        { R"(ShowIf="Standalone")",                   "Standalone Linux ",   true },
        { R"(ShowIf="Windows Mac")",                  "Windows ",            true },
        { R"(ShowIf="Windows Mac")",                  "Linux ",              false },
        { R"(HideIf="Android")",                      "Windows ",            false },  // no ShowIf: hidden everywhere
        { R"(ShowIf="Linux" HideIf="Standalone")",    "Standalone Linux ",   false },
        { R"(ShowIf="Linux" HideIf="Standalone")",    "Linux ",              true },
        { R"(ShowIf="windows")",                      "Windows ",            false },  // case-sensitive
        { R"(ShowIf="Win")",                          "Windows ",            true },   // substring match
        { R"(ShowIf="&quot;Standalone Linux&quot;")", "Standalone Linux ",   true },
        { R"(ShowIf="Standalone  ")",                 "Linux ",              false },  // blanks are no word
        { R"(ShowIf="Linux" HideIf=" ")",             "Linux ",              true },
        { "",                                         "Linux ",              false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SkinRules::passesRestriction (restriction (c.attributes).get(), c.platform), c.created)
            << c.attributes << " on " << c.platform;
}

TEST (SkinRules, ParameterWithoutRestrictionIsAlwaysCreated)
{
    // A null restriction sets no conditions, so the parameter is created whatever the platform
    // words are, even empty ones.
    EXPECT_TRUE (SkinRules::passesRestriction (nullptr, ""));
    EXPECT_TRUE (SkinRules::passesRestriction (nullptr, "Windows "));
}

TEST (SkinRules, DevicePanelExistsOnlyInTheStandaloneApplication)
{
    // Only the exact word AudioMidiSettings marks the device panel, which is left out of a
    // plug-in. A different case is treated as an ordinary panel.
    EXPECT_FALSE (SkinRules::isPanelCreated ("AudioMidiSettings", false));
    EXPECT_TRUE (SkinRules::isPanelCreated ("AudioMidiSettings", true));
    EXPECT_TRUE (SkinRules::isPanelCreated ("", false));
    EXPECT_TRUE (SkinRules::isPanelCreated ("audiomidisettings", false));
}

TEST (SkinRules, OnlyKnownTypesWithTheirTypeElementAreBuildable)
{
    // A parameter is buildable only with a known, case-sensitive Type. Types that use a type
    // element also need a child named exactly like the type; ToggleButton and Group need none. A
    // missing Type is never buildable.
    const struct { const char* xml; bool buildable; } cases[] = {
        { R"(<Parameter Type="CustomSlider"><CustomSlider/></Parameter>)",   true },
        { R"(<Parameter Type="CustomSlider"/>)",                             false },
        { R"(<Parameter Type="CustomSlider"><Slider/></Parameter>)",         false },
        { R"(<Parameter Type="ToggleButton"/>)",                             true },
        { R"(<Parameter Type="Group"/>)",                                    true },
        { R"(<Parameter Type="customslider"><customslider/></Parameter>)",   false },
        { R"(<Parameter Type="Knob"><Knob/></Parameter>)",                   false },
        { R"(<Parameter/>)",                                                 false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SkinRules::isBuildable (ParameterFixture (c.xml).parameter), c.buildable) << c.xml;
}

TEST (SkinRules, AttachedLabelPlacementFollowsTypeLabelAndPositionWord)
{
    using Placement = SkinRules::LabelPlacement;

    // Custom sliders compare the word exactly, so "top" in lower case falls through to left.
    // Custom sliders get a placement even without a Label, while combo boxes and rocker switches
    // need one. A vertical framework slider puts its label above even when ShowLabel says Left.
    const struct { const char* xml; Placement placement; } cases[] = {
        // Custom sliders: absent word means "Top", an empty one means left.
        { R"(<Parameter Label="A" Type="CustomSlider"><CustomSlider/></Parameter>)",                       Placement::aboveControl },
        { R"(<Parameter Label="A" Type="CustomSlider"><CustomSlider LabelPosition=""/></Parameter>)",      Placement::leftOfControl },
        { R"(<Parameter Label="A" Type="CustomSlider"><CustomSlider LabelPosition="Left"/></Parameter>)",  Placement::leftOfControl },
        { R"(<Parameter Label="A" Type="CustomSlider"><CustomSlider LabelPosition="top"/></Parameter>)",   Placement::leftOfControl },
        { R"(<Parameter Type="CustomSlider"><CustomSlider/></Parameter>)",                                 Placement::aboveControl },
        // Custom combo boxes: empty or absent word means left; no label without a Label.
        { R"(<Parameter Label="A" Type="CustomComboBox"><CustomComboBox LabelPosition=""/></Parameter>)",  Placement::leftOfControl },
        { R"(<Parameter Label="A" Type="CustomComboBox"><CustomComboBox/></Parameter>)",                   Placement::leftOfControl },
        { R"(<Parameter Label="A" Type="CustomComboBox"><CustomComboBox LabelPosition="Top"/></Parameter>)", Placement::aboveControl },
        { R"(<Parameter Label="" Type="CustomComboBox"><CustomComboBox LabelPosition="Top"/></Parameter>)", Placement::none },
        // Rocker switches: "Top" by default; no label without a Label.
        { R"(<Parameter Label="A" Type="RockerSwitch"><RockerSwitch/></Parameter>)",                       Placement::aboveControl },
        { R"(<Parameter Label="A" Type="RockerSwitch"><RockerSwitch LabelPosition="Left"/></Parameter>)",  Placement::leftOfControl },
        { R"(<Parameter Type="RockerSwitch"><RockerSwitch/></Parameter>)",                                 Placement::none },
        // Framework combo boxes and sliders.
        { R"(<Parameter Type="ComboBox"><ComboBox/></Parameter>)",                                         Placement::aboveControl },
        { R"(<Parameter Type="Slider"><Slider/></Parameter>)",                                             Placement::leftOfControl },
        { R"(<Parameter Type="Slider"><Slider ShowLabel="Top"/></Parameter>)",                             Placement::aboveControl },
        { R"(<Parameter Type="Slider"><Slider Orientation="Vertical" ShowLabel="Left"/></Parameter>)",     Placement::aboveControl },
        // Kinds without an attached label.
        { R"(<Parameter Label="A" Type="ToggleButton"/>)",                                                 Placement::none },
        { R"(<Parameter Label="A" Type="ImgKnob"><ImgKnob/></Parameter>)",                                 Placement::none },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SkinRules::labelPlacement (ParameterFixture (c.xml).parameter), c.placement) << c.xml;
}

TEST (SkinRules, DragDistanceIsAtLeast128PixelsButAnImageSliderAtMost128)
{
    // Uses the larger side with a floor of 128: 150 by 30 gives 150, 100 by 30 gives 128, and 30
    // by 230 gives 230.
    EXPECT_EQ (SkinRules::dragDistance (150, 30), 150);
    EXPECT_EQ (SkinRules::dragDistance (100, 30), 128);
    EXPECT_EQ (SkinRules::dragDistance (30, 230), 230);

    // The image slider has a ceiling instead of a floor: a side of 200 is capped at 128, while 100
    // stays 100.
    EXPECT_EQ (SkinRules::imageSliderDragDistance (30, 200), 128);
    EXPECT_EQ (SkinRules::imageSliderDragDistance (30, 100), 100);
}

TEST (SkinRules, LabelStyleWordsAreFoundIgnoringCase)
{
    // Empty text is plain, "bold" in lower case still matches, and "BoldItalic" sets both flags.
    EXPECT_EQ (SkinRules::labelFontStyle (""), juce::Font::plain);
    EXPECT_EQ (SkinRules::labelFontStyle ("Italic"), juce::Font::italic);
    EXPECT_EQ (SkinRules::labelFontStyle ("bold"), juce::Font::bold);
    EXPECT_EQ (SkinRules::labelFontStyle ("BoldItalic"), juce::Font::bold | juce::Font::italic);
}

TEST (SkinRules, LabelTextIsAllContentTrimmedAndWithoutTabs)
{
    // All text content is joined, tabs are removed and both ends trimmed, so "SET\tTINGS" gives
    // SETTINGS.
    const auto settings = juce::parseXML ("<Parameter Type=\"Label\"><Label/>\n   SET\tTINGS \n</Parameter>");
    EXPECT_EQ (SkinRules::labelText (*settings), "SETTINGS");

    // Text inside the nested Label element joins the surrounding text in document order.
    const auto nested = juce::parseXML ("<Parameter Type=\"Label\">Zel <Label>Orvanelle</Label> manual</Parameter>");
    EXPECT_EQ (SkinRules::labelText (*nested), "Zel Orvanelle manual");
}
