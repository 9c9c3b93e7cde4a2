/*
 * Drives HtmlTextReader over small HTML snippets and checks what it writes into a recording
 * target: the shown text, each character's style, the links with their character ranges, the
 * pictures and the line breaks they reserve. It also checks reset and attributeValue.
 * RecordingTarget keeps one style per inserted character, so a style is looked up by a fragment's
 * position in the shown text. Its placePicture returns a settable count of line breaks the reader
 * is expected to emit after the picture.
 */
#include <gtest/gtest.h>

#include "editor/HtmlTextReader.h"

#include <vector>

namespace
{
using Style = HtmlTextReader::Style;

/** Keeps what the reader writes so the text and the style of every character can be read back. */
class RecordingTarget : public HtmlTextReader::Target
{
public:
    // One picture the reader asked the target to place, with the source and width it passed.
    struct Picture
    {
        juce::String source;
        int width = 0;
    };

    // One style per character keeps styles index-aligned with shown; empty text adds nothing.
    void insertText (const juce::String& text, const Style& style) override
    {
        shown += text;

        for (int i = 0; i < text.length(); ++i)
            styles.push_back (style);
    }

    // Returns pictureLineBreaks, zero unless a test sets it, as the count of line breaks the
    // reader is to add after the picture.
    int placePicture (const juce::String& source, int width) override
    {
        pictures.push_back ({ source, width });
        return pictureLineBreaks;
    }

    /** The style of the first character of `fragment` in the shown text. */
    Style styleOf (const juce::String& fragment) const
    {
        // Only the first occurrence counts, so fragments must be unique in the shown text; a
        // fragment not shown gives a style with the face "not shown", which matches no expected
        // style.
        const auto index = shown.indexOf (fragment);
        return index >= 0 ? styles[(size_t) index] : Style { "not shown", 0, 0, {} };
    }

    juce::String shown;
    std::vector<Style> styles;
    std::vector<Picture> pictures;
    int pictureLineBreaks = 0;
};

juce::String readText (const juce::String& html)
{
    HtmlTextReader reader;
    RecordingTarget target;
    reader.read (html, target);
    return target.shown;
}

// Fills in the defaults the tests assume, white Verdana with no flags, so styled (18) is the plain
// body style.
Style styled (int size, int flags = 0, juce::uint32 colour = 0xFFFFFFFF, const juce::String& face = "Verdana")
{
    return { face, size, flags, juce::Colour (colour) };
}
} // namespace

// Lets googletest print Style values readably when a comparison fails.
static void PrintTo (const HtmlTextReader::Style& style, std::ostream* out)
{
    *out << style.face << " " << style.size << " flags " << style.flags << " " << style.colour.toString();
}

TEST (HtmlTextReader, ShowsTheTextOfTagsEntitiesAndWhitespace)
{
    struct Case
    {
        const char* html;
        juce::String shown;
    };

    // Entities decode only once, whitespace and line ends fold into one space outside pre, leading
    // spaces are dropped, and unknown tags, unknown entities and unterminated markup show nothing.
    const Case cases[] {
        { "a&lt;b", "a<b" },
        { "&amp;amp;", "&amp;" },
        { "&nbsp;&quot;&gt;&#65;", " \">A" },
        { "&laquo;x&raquo;&#8364;", juce::CharPointer_UTF8 ("\xc2\xab" "x" "\xc2\xbb" "\xe2\x82\xac") },
        { "one   two", "one two" },
        { "<pre>one   two\n  three</pre>", "one   two\n  three" },
        { "first\nsecond\n\nthird", "first second third" },
        { "a\r\nb", "a b" },
        { "a<br>\n   b", "a\nb" },
        { "a<BR />b<br/>c", "a\nbc" },                  // "br/" is not a line break tag
        { "  leading", "leading" },
        { "<p>para</p>after", "\npara\nafter" },
        { "<ul><li>one<li>two</ul>", "\n  - one\n  - two\n" },
        { "<h3>Head</h3>\nbody", "Head\n\nbody" },
        { "<table><tr>cell</tr></table>", "cell" },
        { "a&bogus;b&#;c&#0;d", "abcd" },               // unknown entities show nothing
        { "text<b", "text" },                           // unterminated tag dropped
        { "text&amp", "text" },                         // unterminated entity dropped
        { "x<img src=\"missing.png\">y", "xy" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readText (c.html), c.shown) << c.html;
}

TEST (HtmlTextReader, StylesTheTextAfterEachTag)
{
    const auto monospaced = juce::Font::getDefaultMonospacedFontName();
    const auto plain = styled (18);
    const auto bold = HtmlTextReader::bold;
    const auto underline = HtmlTextReader::underline;
    const auto italic = HtmlTextReader::italic;

    struct Case
    {
        const char* html;
        const char* fragment;
        Style style;
    };

    // Rows that share a document differ only in the fragment looked up. Heading levels are clamped
    // rather than rejected, even for numbers beyond the range of int.
    const Case cases[] {
        { "<b>x</b>y</b>z", "x", styled (18, bold) },   // a closing tag toggles,
        { "<b>x</b>y</b>z", "y", plain },
        { "<b>x</b>y</b>z", "z", styled (18, bold) },   // so a stray one switches the style on
        { "<i>a</i><em>b</em><u>c</u><strong>d</strong>e", "a", styled (18, italic) },
        { "<i>a</i><em>b</em><u>c</u><strong>d</strong>e", "b", styled (18, italic) },
        { "<i>a</i><em>b</em><u>c</u><strong>d</strong>e", "c", styled (18, underline) },
        { "<i>a</i><em>b</em><u>c</u><strong>d</strong>e", "d", styled (18, bold) },
        { "<i>a</i><em>b</em><u>c</u><strong>d</strong>e", "e", plain },
        { "<h1>T</h1>body", "T", styled (36) },
        { "<h2>T</h2>body", "T", styled (32) },
        { "<h2>T</h2>body", "body", plain },
        { "<h4>T</h4>body", "T", styled (24) },
        { "<h311111111111>T</h3>body", "T", styled (24) },   // a level beyond h4 reads as h4,
        { "<h12>T</h12>body", "T", styled (24) },
        { "<h-2147483648>T</h1>body", "T", styled (36) },    // one below h1 as h1
        { "<h311111111111>T</h3>body", "body", plain },
        { "<font color=\"#FF0000\">red</font>white", "red", styled (18, 0, 0xFFFF0000) },
        { "<font color=\"#FF0000\">red</font>white", "white", plain },
        { "<FONT color=\"#FF0000\">red", "red", plain },  // tag names are case-sensitive
        { "<font size=\"24\" FACE=\"Courier\">f</font>n", "f", styled (24, 0, 0xFFFFFFFF, "Courier") },
        { "<font size=\"24\" FACE=\"Courier\">f</font>n", "n", plain },
        { "<span style=\"font-size: 22px; color: #00FF00; font-weight: bold; "
          "text-decoration: underline; font-family: 'DejaVu Serif'\">s</span>t",
          "s", styled (22, bold | underline, 0xFF00FF00, "DejaVu Serif") },
        { "<span style=\"font-size: 22px; color: #00FF00; font-weight: bold\">s</span>t", "t", plain },
        { "<span style=\"font-family: 'A;B'; font-size: 14px\">q", "q", styled (14, 0, 0xFFFFFFFF, "A;B") },
        { "<span style=\"font-size: 14\">q", "q", plain },   // a size needs its unit
        { "<a href=\"page.htm\">link</a>after", "link", styled (18, underline, 0xFFFFFF00) },
        { "<a href=\"page.htm\">link</a>after", "after", plain },
        { "<pre>code</pre>text", "code", styled (12, 0, 0xFFFFFFFF, monospaced) },
        { "<pre>code</pre>text", "text", plain },
    };

    // A fresh reader and target per row, so no style carries over between cases.
    for (const auto& c : cases)
    {
        HtmlTextReader reader;
        RecordingTarget target;
        reader.read (c.html, target);
        EXPECT_EQ (target.styleOf (c.fragment), c.style) << c.html << " at \"" << c.fragment << "\"";
    }
}

TEST (HtmlTextReader, LinksCoverTheCharactersShownBetweenTheirTags)
{
    HtmlTextReader reader;
    RecordingTarget target;
    reader.read ("pre <a href=\"help.htm\">link</a> post &bogus;<A HREF=\"HTTP://example.org/\">web</a>"
                 "<a name=\"top\">anchor</a></a>",
                 target);

    // Neither the unknown entity nor any tag adds text; only the two href links are recorded, and
    // the uppercase tag still yields the web link.
    ASSERT_EQ (target.shown, "pre link post webanchor");
    ASSERT_EQ (reader.getLinks().size(), 2u);

    const auto& page = reader.getLinks()[0];
    EXPECT_EQ (page.target, "help.htm");
    // start and end index the shown text, end excluded, as substring takes them.
    EXPECT_EQ (target.shown.substring (page.start, page.end), "link");

    const auto& web = reader.getLinks()[1];
    EXPECT_EQ (web.target, "HTTP://example.org/");
    EXPECT_EQ (target.shown.substring (web.start, web.end), "web");
    EXPECT_TRUE (HtmlTextReader::isWebLink (web.target));
    EXPECT_FALSE (HtmlTextReader::isWebLink (page.target));
}

TEST (HtmlTextReader, PicturesAreFollowedByTheLineBreaksTheyNeed)
{
    HtmlTextReader reader;
    RecordingTarget target;
    target.pictureLineBreaks = 3;
    reader.read ("<img src=\"help_legato.png\" width=\"400\"><a href=\"x.htm\">after</a>", target);

    ASSERT_EQ (target.pictures.size(), 1u);
    EXPECT_EQ (target.pictures[0].source, "help_legato.png");
    EXPECT_EQ (target.pictures[0].width, 400);
    // The three breaks the target returned come before the following text, so the link starts at
    // index 3.
    EXPECT_EQ (target.shown, "\n\n\nafter");
    ASSERT_EQ (reader.getLinks().size(), 1u);
    EXPECT_EQ (reader.getLinks()[0].start, 3);
}

TEST (HtmlTextReader, ResetKeepsTheStyleUnlessAskedNotTo)
{
    HtmlTextReader reader;
    RecordingTarget target;
    reader.read ("<b><font color=\"#123456\"><a href=\"a.htm\">x</a>y", target);

    // After reset (false) the expected style keeps the font tag's colour with no flags set; reset
    // (true) returns to the plain white style.
    reader.reset (false);
    EXPECT_EQ (reader.getCharacterIndex(), 0);
    EXPECT_TRUE (reader.getLinks().empty());
    EXPECT_EQ (reader.getStyle(), styled (18, 0, 0xFF123456));

    reader.reset (true);
    EXPECT_EQ (reader.getStyle(), styled (18));
}

TEST (HtmlTextReader, AttributeValuesMustBeInDoubleQuotes)
{
    struct Case
    {
        const char* tag;
        const char* name;
        const char* value;
    };

    // Attribute names match in any case, an unquoted value reads as empty, a missing closing quote
    // lets the value run to the end of the tag, and a tag without attributes gives empty.
    const Case cases[] {
        { "img src=\"a.png\" width=\"40\"", "width", "40" },
        { "img SRC=\"a.png\"", "src", "a.png" },
        { "img src=a.png", "src", "" },
        { "img src=\"a.png", "src", "a.png" },
        { "img", "src", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HtmlTextReader::attributeValue (c.tag, c.name), juce::String (c.value)) << c.tag;
}
