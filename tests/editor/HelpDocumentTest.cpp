#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <BinaryData.h>

#include "model/ParameterTable.h"

/*  The help viewer renders only a small subset of HTML and silently drops everything else,
    so a manual written with an unsupported tag, an unquoted attribute or a picture that is
    not embedded looks fine in a browser and broken in the plug-in. These tests read the
    manual from the source tree as the viewer does, look its links and pictures up in the
    plug-in's embedded resources as the viewer does, and reject anything it would lose. */

namespace
{
const std::filesystem::path resourceFolder (CORVANE_RESOURCE_FOLDER);

/** Width of the help panel's text view: a wider picture would be cut off at the right. */
constexpr int helpViewWidth = 1014;

std::string readFile (const std::filesystem::path& file)
{
    std::ifstream stream (file, std::ios::binary);
    return { std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>() };
}

/** The embedded bytes of a file, found the viewer's way: every "-" dropped, every "." turned into "_". */
std::string embeddedFile (std::string fileName)
{
    fileName.erase (std::remove (fileName.begin(), fileName.end(), '-'), fileName.end());
    std::replace (fileName.begin(), fileName.end(), '.', '_');

    int size = 0;
    const auto* data = CorvaneResources::getNamedResource (fileName.c_str(), size);
    return data != nullptr ? std::string (data, (size_t) size) : std::string();
}

bool startsWithIgnoringCase (const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size()
        && std::equal (prefix.begin(), prefix.end(), text.begin(),
                       [] (char a, char b) { return std::tolower ((unsigned char) a) == std::tolower ((unsigned char) b); });
}

/** A document split the way the viewer reads it: tags, entities and the plain text between. */
struct HelpMarkup
{
    std::vector<std::string> tags;
    std::vector<std::string> entities;
    std::string text;
    bool endsInsideTagOrEntity = false;
};

HelpMarkup readMarkup (const std::string& document)
{
    static const std::map<std::string, char> entityCharacters { { "nbsp", ' ' }, { "amp", '&' }, { "quot", '"' },
                                                                { "lt", '<' }, { "gt", '>' } };
    HelpMarkup markup;
    std::string plain;

    for (size_t i = 0; i < document.size(); ++i)
    {
        const char c = document[i];

        if (c == '<' || c == '&')
        {
            const auto end = document.find (c == '<' ? '>' : ';', i);

            if (end == std::string::npos)
            {
                markup.endsInsideTagOrEntity = true;
                break;
            }

            const auto inner = document.substr (i + 1, end - i - 1);

            if (c == '<')
            {
                markup.tags.push_back (inner);
                plain += ' ';
            }
            else
            {
                markup.entities.push_back (inner);
                const auto known = entityCharacters.find (inner);
                plain += known != entityCharacters.end() ? known->second : ' ';
            }

            i = end;
            continue;
        }

        plain += c;
    }

    // Names may be wrapped across source lines; the viewer folds line ends into spaces.
    std::istringstream words (plain);
    for (std::string word; words >> word;)
        markup.text += (markup.text.empty() ? "" : " ") + word;

    return markup;
}

/** The attributes after a tag's name; not well formed when that text is anything but name="value" pairs. */
struct Attributes
{
    bool wellFormed = true;
    std::map<std::string, std::string> values;
};

Attributes readAttributes (const std::string& text)
{
    static const std::regex pair (R"(\s+([A-Za-z-]+)="([^"]*)\")");
    Attributes attributes;
    size_t consumed = 0;

    for (std::sregex_iterator it (text.begin(), text.end(), pair), end; it != end; ++it)
    {
        if ((size_t) it->position() != consumed)
            break;

        attributes.values[(*it)[1].str()] = (*it)[2].str();
        consumed += (size_t) it->length();
    }

    attributes.wellFormed = consumed == text.size();
    return attributes;
}

bool isColour (const std::string& value)
{
    return std::regex_match (value, std::regex ("#[0-9A-Fa-f]{6}"));
}

/** True when the viewer renders the tag as meant: a name it knows, in the case it compares,
    with only the attributes it reads, each in double quotes. The openers "ul" and "ol" have
    no effect of their own but pair with the closers the viewer acts on. */
bool isSupportedTag (const std::string& tag)
{
    static const std::set<std::string> plainTags { "br", "b", "/b", "strong", "/strong", "i", "/i", "em", "/em",
                                                   "u", "/u", "/a", "/font", "ul", "/ul", "ol", "/ol", "li",
                                                   "h1", "h2", "h3", "h4", "/h1", "/h2", "/h3", "/h4",
                                                   "p", "/p", "/span", "pre", "/pre" };
    static const std::map<std::string, std::set<std::string>> tagsWithAttributes {
        { "a", { "href" } }, { "font", { "size", "color", "face" } }, { "span", { "style" } }, { "img", { "src", "width" } }
    };
    static const std::set<std::string> styleNames { "text-decoration", "font-weight", "font-size", "font-family", "color" };

    if (plainTags.count (tag) > 0)
        return true;

    const auto nameEnd = tag.find (' ');
    const auto known = tagsWithAttributes.find (tag.substr (0, nameEnd));

    if (nameEnd == std::string::npos || known == tagsWithAttributes.end())
        return false;

    const auto attributes = readAttributes (tag.substr (nameEnd));

    if (! attributes.wellFormed || attributes.values.empty())
        return false;

    for (const auto& [name, value] : attributes.values)
    {
        if (known->second.count (name) == 0)
            return false;

        if (name == "color" && ! isColour (value))
            return false;

        if (name == "style")
        {
            std::istringstream declarations (value);

            for (std::string declaration; std::getline (declarations, declaration, ';');)
            {
                const auto colon = declaration.find (':');
                auto property = declaration.substr (0, colon);
                property.erase (std::remove (property.begin(), property.end(), ' '), property.end());

                if (colon == std::string::npos || styleNames.count (property) == 0)
                    return false;

                auto declared = declaration.substr (colon + 1);
                declared.erase (std::remove (declared.begin(), declared.end(), ' '), declared.end());

                if (property == "color" && ! isColour (declared))
                    return false;
            }
        }
    }

    if (known->first == "a")
        return attributes.values.count ("href") > 0;

    return known->first != "img" || attributes.values.count ("src") > 0;
}

std::string attributeValue (const std::string& tag, const std::string& name)
{
    const auto attributes = readAttributes (tag.substr (std::min (tag.find (' '), tag.size())));
    const auto found = attributes.values.find (name);
    return found != attributes.values.end() ? found->second : std::string();
}

std::vector<std::string> tagsNamed (const HelpMarkup& markup, const std::string& name)
{
    std::vector<std::string> found;
    std::copy_if (markup.tags.begin(), markup.tags.end(), std::back_inserter (found),
                  [&] (const std::string& tag) { return tag.rfind (name + " ", 0) == 0; });
    return found;
}

/** Width from a PNG header, or -1 when the bytes are not a PNG. */
int pngWidth (const std::string& bytes)
{
    if (bytes.size() < 24 || bytes.compare (1, 3, "PNG") != 0)
        return -1;

    int width = 0;
    for (size_t i = 16; i < 20; ++i)
        width = (width << 8) | (unsigned char) bytes[i];

    return width;
}

class HelpDocument : public testing::Test
{
protected:
    const std::string document = readFile (resourceFolder / "help.htm");
    const HelpMarkup markup = readMarkup (document);
};
} // namespace

TEST (HelpDocumentChecker, AcceptsOnlyWhatTheViewerRenders)
{
    const std::vector<std::pair<std::string, bool>> cases {
        { "b", true },
        { "h3", true },
        { "a href=\"help.htm\"", true },
        { "span style=\"color: #D0C090\"", true },
        { "img src=\"help_legato.png\" width=\"400\"", true },
        { "B", false },                           // tag names are compared case-sensitively
        { "h5", false },
        { "table", false },
        { "a", false },                           // a link without a target
        { "a name=\"top\"", false },              // anchors are not followed
        { "img src=help_legato.png", false },     // an unquoted value reads as empty
        { "font colour=\"#FF0000\"", false },
        { "font color=\"red\"", false },          // colours are hexadecimal only
        { "span style=\"margin-left: 4px\"", false },
        { "span style=\"color: #FFF\"", false },
        { "p class=\"note\"", false },
    };

    for (const auto& [tag, supported] : cases)
        EXPECT_EQ (isSupportedTag (tag), supported) << "<" << tag << ">";
}

TEST_F (HelpDocument, IsEmbeddedAndReadable)
{
    ASSERT_FALSE (document.empty()) << resourceFolder / "help.htm";
    EXPECT_FALSE (markup.endsInsideTagOrEntity) << "a tag or entity is not closed";
    EXPECT_GT (markup.text.size(), 5000u);
}

TEST_F (HelpDocument, UsesOnlyTagsTheViewerRenders)
{
    ASSERT_FALSE (markup.tags.empty());

    for (const auto& tag : markup.tags)
        EXPECT_TRUE (isSupportedTag (tag)) << "<" << tag << ">";
}

TEST_F (HelpDocument, UsesOnlyEntitiesTheViewerKnows)
{
    static const std::regex known ("nbsp|amp|quot|lt|gt|laquo|raquo|#[0-9]+");

    for (const auto& entity : markup.entities)
        EXPECT_TRUE (std::regex_match (entity, known)) << "&" << entity << ";";
}

/*  A closing style tag toggles its flag, so a stray one switches the style on for the rest of
    the page; a link replaces the style flags, and "/span" and "pre" clear them. The viewer
    keeps one saved font, so fonts, spans, headings and links must not nest in their own kind. */
TEST_F (HelpDocument, ClosesEveryStyleItOpens)
{
    enum Flag { bold = 1, italic = 2, underline = 4 };
    static const std::map<std::string, int> openers { { "b", bold }, { "strong", bold }, { "i", italic },
                                                      { "em", italic }, { "u", underline } };
    static const std::regex heading ("/?h[1-4]");
    int flags = 0;
    std::map<std::string, int> open;

    for (const auto& tag : markup.tags)
    {
        const auto name = tag.substr (0, tag.find (' '));
        const bool closing = name[0] == '/';
        const auto base = closing ? name.substr (1) : name;

        if (openers.count (base) > 0)
        {
            const int flag = openers.at (base);
            EXPECT_EQ ((flags & flag) != 0, closing) << "<" << tag << "> where its style is " << (closing ? "off" : "on already");
            flags = closing ? flags & ~flag : flags | flag; // one report per stray tag, not one per tag after it
            continue;
        }

        if (base == "a" || base == "font" || base == "span" || base == "pre" || std::regex_match (base, heading))
        {
            EXPECT_EQ (open[base], closing ? 1 : 0) << "<" << tag << "> " << (closing ? "without its opening tag" : "nested in its own kind");
            open[base] = closing ? 0 : 1;
        }

        if (name == "a")
            flags = underline;
        else if (name == "/a")
            flags ^= underline;
        else if (name == "/span" || name == "pre")
            flags = 0;
    }

    EXPECT_EQ (flags, 0) << "a style is still on at the end of the page";

    for (const auto& [name, count] : open)
        EXPECT_EQ (count, 0) << "<" << name << "> is never closed";
}

TEST_F (HelpDocument, LinksAndPicturesNameEmbeddedFiles)
{
    const auto links = tagsNamed (markup, "a");
    const auto pictures = tagsNamed (markup, "img");

    ASSERT_FALSE (links.empty());
    ASSERT_FALSE (pictures.empty());

    for (const auto& link : links)
    {
        const auto target = attributeValue (link, "href");

        if (! startsWithIgnoringCase (target, "http"))
        {
            EXPECT_FALSE (embeddedFile (target).empty()) << "link to " << target;
        }
    }

    for (const auto& picture : pictures)
    {
        const auto source = attributeValue (picture, "src");
        EXPECT_FALSE (embeddedFile (source).empty()) << "picture " << source;
    }
}

TEST_F (HelpDocument, PicturesAreNamedForTheHelpAndFitItsView)
{
    for (const auto& picture : tagsNamed (markup, "img"))
    {
        const auto source = attributeValue (picture, "src");
        const auto width = attributeValue (picture, "width");

        EXPECT_EQ (source.rfind ("help_", 0), 0u) << source;

        const auto shownWidth = width.empty() ? pngWidth (embeddedFile (source)) : std::stoi (width);
        EXPECT_GT (shownWidth, 0) << source << " is not a PNG picture";
        EXPECT_LE (shownWidth, helpViewWidth) << source;
    }
}

TEST_F (HelpDocument, NamesEveryParameterAsTheHostShowsIt)
{
    size_t rows = 0;

    for (const auto& row : parameterTable)
    {
        const auto name = row.name.toStdString();
        EXPECT_NE (markup.text.find (name), std::string::npos) << "\"" << name << "\" is not in the manual";
        ++rows;
    }

    EXPECT_EQ (rows, (size_t) numParameters);
}
