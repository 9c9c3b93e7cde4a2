/*
 * Turns the help pages' HTML subset into calls on a Target. read buffers plain characters with
 * whitespace collapsed, and at each tag or entity flushes that run with the current style before
 * changing it. Tags change the running Style, keep parts of it in one saved copy that closing tags
 * bring back, add line breaks, open and close links or place pictures. Link ranges and whitespace
 * collapsing both rely on characterIndex and previousCharacter, which insert updates for every
 * piece of text sent to the target.
 */
#include "editor/HtmlTextReader.h"

namespace
{
    // ARGB as juce::Colour takes it; link text keeps it until the closing anchor restores the
    // saved colour.
    constexpr juce::uint32 linkColour = 0xFFFFFF00;
    // ORed into every colour read from a document, so the colour is opaque whatever alpha the hex
    // text gives.
    constexpr juce::uint32 opaqueAlpha = 0xFF000000;
    constexpr int preformattedSize = 12;
    // The highest Unicode code point; numeric entities above it show nothing.
    constexpr juce::int64 highestCharacterCode = 0x10FFFF;

    juce::Colour opaqueColourFromHex (const juce::String& value)
    {
        // Example: "#336699" loses its '#', reads as 0x336699 and becomes 0xFF336699.
        return juce::Colour (opaqueAlpha | (juce::uint32) value.removeCharacters ("#").getHexValue32());
    }

    constexpr int highestHeadingLevel = 4;

    /** Headings h1 .. h4 are 36, 32, 28 and 24 pixels high. */
    int headingSize (int level)
    {
        // Level 1 gives (10 - 1) * 4 = 36 and level 4 gives 24; headingLevel keeps the level
        // within 1 .. 4, so no other size comes out.
        return (10 - level) * 4;
    }

    /** The level a heading tag names. A damaged or foreign document may write any number after
        the "h", as long as it likes: it counts as the nearest level there is, and no more than
        two of its digits are read, so no number gives an overflow or a size out of range. */
    int headingLevel (const juce::String& tag)
    {
        // Example: "h2 class=x" leaves "2 class=x", whose digits "2" give level 2; "h123" has
        // three digits and counts as level 4.
        const auto digits = tag.substring (1).trimStart().initialSectionContainingOnly ("0123456789");
        const auto level = digits.length() > 2 ? highestHeadingLevel : digits.getIntValue();
        return juce::jlimit (1, highestHeadingLevel, level);
    }

    bool namesHeading (const juce::String& tagName)
    {
        // A tag counts as a heading only when it holds one of the digits 1 to 4, so "hr" and other
        // h-tags without them change nothing.
        return tagName.containsAnyOf ("1234");
    }

    juce::String characterForEntity (const juce::String& name)
    {
        if (name == "nbsp")  return " ";
        if (name == "amp")   return "&";
        if (name == "quot")  return "\"";
        if (name == "lt")    return "<";
        if (name == "gt")    return ">";
        if (name == "laquo") return juce::String::charToString ((juce::juce_wchar) 0xAB);
        if (name == "raquo") return juce::String::charToString ((juce::juce_wchar) 0xBB);

        // Numeric entities are decimal only: "#169" gives code "169" and the character U+00A9,
        // while "#0", a hex form or an unlisted name gives empty text, which shows nothing.
        const auto code = name.substring (1);

        if (name.startsWithChar ('#') && code.isNotEmpty() && code.containsOnly ("0123456789"))
        {
            const auto value = code.getLargeIntValue();

            if (value > 0 && value <= highestCharacterCode && juce::CharPointer_UTF32::canRepresent ((juce::juce_wchar) value))
                return juce::String::charToString ((juce::juce_wchar) value);
        }

        return {};
    }
}

bool HtmlTextReader::Style::operator== (const Style& other) const
{
    return face == other.face && size == other.size && flags == other.flags && colour == other.colour;
}

HtmlTextReader::HtmlTextReader()
{
    // Starts with the default Style and with previousCharacter at '\n', so whitespace at the start
    // of the first text is dropped.
    reset (true);
}

void HtmlTextReader::reset (bool resetStyle)
{
    characterIndex = 0;
    previousCharacter = '\n';
    preformatted = false;
    pendingRun.clear();
    // linkTarget and linkStart keep their values, but with linkOpen false no later "/a" records a
    // link from them.
    linkOpen = false;
    links.clear();

    if (resetStyle)
    {
        style = {};
        saved = {};
    }
}

bool HtmlTextReader::isWebLink (const juce::String& target)
{
    // Case-insensitive, so targets starting "https" or "HTTP" count too.
    return target.startsWithIgnoreCase ("http");
}

juce::String HtmlTextReader::attributeValue (const juce::String& tag, const juce::String& name)
{
    // Example: for tag `a href="help.html"` and name "href", nameStart is 2, the opening quote
    // sits at 2 + 4 + 1 = 7, the closing one at 17, and the value is "help.html".
    const auto nameStart = tag.indexOfIgnoreCase (name + "=");

    if (nameStart < 0)
        return {};

    const auto openingQuote = nameStart + name.length() + 1;

    if (tag[openingQuote] != '"')
        return {};

    const auto closingQuote = tag.indexOfChar (openingQuote + 1, '"');
    // A value whose closing quote is missing runs to the end of the tag.
    const auto valueEnd = closingQuote < 0 ? tag.length() : closingQuote;
    return tag.substring (openingQuote + 1, valueEnd);
}

//==============================================================================
void HtmlTextReader::read (const juce::String& html, Target& target)
{
    enum class Reading { text, tag, entity };

    // A CRLF becomes one '\n', so a Windows line break collapses like a single one.
    const auto document = html.replace ("\r\n", "\n");

    for (auto p = document.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c != '<' && c != '&')
        {
            appendPlainCharacter (c);
            continue;
        }

        // The run read so far goes out before the markup, so it keeps the style in force before
        // the tag changes it.
        flushPendingRun (target);

        // Taken whole: the framework's string grows by a few bytes at a time, so a long tag
        // gathered character by character would cost time in the square of its length.
        const auto isTag = c == '<';
        // Counted from the character after '<' or '&', so length is the markup's size without its
        // delimiters; adding length + 1 also skips the '>' or ';'.
        const auto length = p.indexOf ((juce::juce_wchar) (isTag ? '>' : ';'));

        // An unterminated tag or entity at the end is dropped.
        if (length < 0)
            break;

        const juce::String markup (p, (size_t) length);
        p += length + 1;

        if (isTag)
            processTag (markup, target);
        else
            insertEntity (markup, target);
    }

    flushPendingRun (target);
}

void HtmlTextReader::appendPlainCharacter (juce::juce_wchar character)
{
    if (! preformatted)
    {
        // Outside pre, "a \n  b" comes out as "a b": the newline after the space becomes a space
        // and is dropped, and so are the spaces after it.
        if (character == '\n')
        {
            if (previousCharacter == '\n')
                return;

            character = ' ';
        }

        if (character == ' ' && (previousCharacter == ' ' || previousCharacter == '\n'))
            return;
    }

    pendingRun += character;
    previousCharacter = character;
}

void HtmlTextReader::flushPendingRun (Target& target)
{
    // The UTF-32 buffer becomes one juce::String, so a whole run of text reaches the target in one
    // insertText call with one style.
    if (! pendingRun.empty())
        insert (juce::String (juce::CharPointer_UTF32 (pendingRun.c_str()), pendingRun.size()), target);

    pendingRun.clear();
}

/** Link ranges are counted in the characters actually shown, so an unknown entity, which
    shows nothing, moves no later link. */
void HtmlTextReader::insert (const juce::String& text, Target& target)
{
    if (text.isEmpty())
        return;

    target.insertText (text, style);
    // previousCharacter follows the last inserted character as well, so after the newline of a
    // "br" or "p" the leading spaces of the next text are dropped.
    characterIndex += text.length();
    previousCharacter = text.getLastCharacter();
}

void HtmlTextReader::insertEntity (const juce::String& name, Target& target)
{
    insert (characterForEntity (name), target);
}

//==============================================================================
void HtmlTextReader::processTag (const juce::String& tag, Target& target)
{
    // Tags are compared case-sensitively except where startsWithIgnoreCase is used; any tag not
    // listed here changes nothing.
    if (tag.startsWithIgnoreCase ("br ") || tag == "br")
        insert ("\n", target);
    else if (tag == "b" || tag == "strong")
        style.flags |= bold;
    else if (tag == "/b" || tag == "/strong")
        style.flags ^= bold;
    else if (tag == "i" || tag == "em")
        style.flags |= italic;
    else if (tag == "/i" || tag == "/em")
        style.flags ^= italic;
    else if (tag == "u")
        style.flags |= underline;
    else if (tag == "/u")
        style.flags ^= underline;
    else if (tag.startsWithIgnoreCase ("a "))
        startLink (tag);
    else if (tag == "/a")
        endLink();
    else if (tag.startsWith ("font "))
        applyFontTag (tag);
    else if (tag == "/font")
        restoreSavedStyle();
    else if (tag.startsWith ("li"))
        insert ("\n  - ", target);
    else if (tag.startsWith ("/ul") || tag.startsWith ("/ol"))
        insert ("\n", target);
    else if (tag.startsWith ("h") && namesHeading (tag))
    {
        // Only the size is saved for a heading; its closing tag brings it back and ends the
        // heading with a blank line.
        saved.size = style.size;
        style.size = headingSize (headingLevel (tag));
    }
    else if (tag.startsWith ("/h") && namesHeading (tag))
    {
        style.size = saved.size;
        insert ("\n\n", target);
    }
    else if (tag.startsWith ("p ") || tag == "p" || tag == "/p")
        insert ("\n", target);
    else if (tag.startsWith ("span "))
    {
        if (tag.containsIgnoreCase ("style"))
            applyStyleDeclarations (attributeValue (tag, "style"));
    }
    else if (tag.startsWith ("/span"))
    {
        restoreSavedStyle();
        // Restores the face, size and colour saved by the span's style attribute, and clears every
        // flag.
        style.flags = 0;
    }
    else if (tag == "pre")
    {
        // Inside pre, whitespace is kept as written, in monospaced type of size 12; only the face
        // is saved here.
        preformatted = true;
        style.flags = 0;
        saved.face = style.face;
        style.face = juce::Font::getDefaultMonospacedFontName();
        style.size = preformattedSize;
    }
    else if (tag == "/pre")
    {
        preformatted = false;
        style.size = saved.size;
        style.face = saved.face;
    }
    else if (tag.startsWith ("img "))
        placePicture (tag, target);
}

void HtmlTextReader::startLink (const juce::String& tag)
{
    saved.colour = style.colour;
    // A link shows underlined in linkColour, with any bold or italic cleared; without href the
    // look changes but no link is recorded.
    style.flags = underline;
    style.colour = juce::Colour (linkColour);

    if (tag.containsIgnoreCase ("href"))
    {
        linkTarget = attributeValue (tag, "href").removeCharacters ("\"");
        linkStart = characterIndex;
        linkOpen = true;
    }
}

/** Only a link opened with a target becomes one: a stray closing tag, or an anchor without
    href, would otherwise repeat the previous link over everything read since it. */
void HtmlTextReader::endLink()
{
    style.flags ^= underline;
    style.colour = saved.colour;

    // The range runs from where the link opened to the current index: "Help" read as a link
    // starting at index 10 records 10 .. 14.
    if (linkOpen)
        links.push_back ({ linkTarget, linkStart, characterIndex });

    linkOpen = false;
}

void HtmlTextReader::applyFontTag (const juce::String& tag)
{
    // Each attribute saves only the part it changes; "/font" restores face, size and colour
    // together.
    if (tag.containsIgnoreCase ("size="))
    {
        saved.size = style.size;
        style.size = attributeValue (tag, "size").getIntValue();
    }

    if (tag.containsIgnoreCase ("color="))
    {
        saved.colour = style.colour;
        style.colour = opaqueColourFromHex (attributeValue (tag, "color"));
    }

    if (tag.containsIgnoreCase ("face="))
    {
        saved.face = style.face;
        style.face = attributeValue (tag, "face");
    }
}

void HtmlTextReader::applyStyleDeclarations (const juce::String& declarations)
{
    // All three parts are saved first, so "/span" returns to the look from before the span even
    // when its style changes only one of them.
    saved.size = style.size;
    saved.colour = style.colour;
    saved.face = style.face;

    // Single quotes group a token, so a ';' inside a quoted font name does not split a
    // declaration; "font-size: 14px; color: #336699" sets size 14 and colour 0xFF336699.
    for (const auto& declaration : juce::StringArray::fromTokens (declarations, ";", "'"))
    {
        const auto name = declaration.upToFirstOccurrenceOf (":", false, false).trim();
        const auto value = declaration.fromFirstOccurrenceOf (":", false, false).trim();

        if (name == "text-decoration" && value.contains ("underline"))
            style.flags |= underline;
        else if (name == "font-weight" && value.contains ("bold"))
            style.flags |= bold;
        else if (name == "font-size" && value.contains ("px"))
            style.size = value.replace ("px", "").getIntValue();
        else if (name == "font-family")
            style.face = value.removeCharacters ("'");
        else if (name == "color")
            style.colour = opaqueColourFromHex (value);
    }
}

void HtmlTextReader::restoreSavedStyle()
{
    // Flags are left alone here.
    style.face = saved.face;
    style.size = saved.size;
    style.colour = saved.colour;
}

void HtmlTextReader::placePicture (const juce::String& tag, Target& target)
{
    // A missing width attribute reads as 0, which the target takes as no width given; the line
    // breaks it returns are inserted so the text continues below the picture.
    const auto lineBreaks = target.placePicture (attributeValue (tag, "src"),
                                                 attributeValue (tag, "width").getIntValue());

    if (lineBreaks > 0)
        insert (juce::String::repeatedString ("\n", lineBreaks), target);
}
