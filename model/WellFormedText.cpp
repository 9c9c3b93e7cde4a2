/*
 * Screens raw bytes before the framework's XML reader sees them and, when they pass, parses
 * exactly those bytes. findXmlFault runs its checks in a fixed order and returns the first fault's
 * one-line reason: size, zero byte and UTF-8 first, then declarations, processing instructions,
 * character references and nesting depth on the text without its byte-order mark. isSafeXml,
 * isFileSafeXml and every parseXml overload go through it, and isUtf8 shares its UTF-8 scan, which
 * TuningFiles uses to choose a decoding. Each check is a linear scan over a string_view, and
 * nothing is kept between calls.
 */
#include "model/WellFormedText.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace
{
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    constexpr std::string_view whitespace = " \t\r\n";
    constexpr std::string_view xmlDeclaration = "<?xml";

    constexpr std::uint32_t largestCodePoint = 0x10FFFF;
    constexpr std::uint32_t firstSurrogate = 0xD800;
    constexpr std::uint32_t lastSurrogate = 0xDFFF;
    constexpr std::size_t maximumHexDigits = 6;       // enough for every code point
    // Seven decimal digits cover the largest code point, 1114111.
    constexpr std::size_t maximumDecimalDigits = 7;

    bool isScalarValue (std::uint32_t code)
    {
        // Surrogates 0xD800 ... 0xDFFF are refused because UTF-8 that encodes them is ill-formed,
        // and no code point lies above 0x10FFFF.
        return code <= largestCodePoint && (code < firstSurrogate || code > lastSurrogate);
    }

    /** The length of the well-formed UTF-8 sequence that starts the bytes, or 0. */
    std::size_t sequenceLength (std::string_view bytes)
    {
        const auto lead = (unsigned char) bytes[0];

        if (lead < 0x80)
            return 1;

        struct Form { unsigned char mask, pattern; std::size_t length; std::uint32_t smallest; };
        // Each form matches the lead byte's high bits: for lead 0xE2, 0xE2 & 0xF0 gives 0xE0, so
        // it opens a three-byte sequence whose value must be at least 0x800.
        constexpr Form forms[] = { { 0xE0, 0xC0, 2, 0x80 }, { 0xF0, 0xE0, 3, 0x800 }, { 0xF8, 0xF0, 4, 0x10000 } };

        for (const auto& form : forms)
        {
            if ((lead & form.mask) != form.pattern)
                continue;

            if (bytes.size() < form.length)
                return 0;

            std::uint32_t code = lead & (unsigned char) ~form.mask;

            for (std::size_t i = 1; i < form.length; ++i)
            {
                const auto next = (unsigned char) bytes[i];

                if ((next & 0xC0) != 0x80)
                    return 0;

                code = (code << 6) | (next & 0x3F);
            }

            // Overlong forms decode below their form's smallest value and are refused: 0xC0 0x80
            // decodes to 0, which is under 0x80.
            return code >= form.smallest && isScalarValue (code) ? form.length : 0;
        }

        // A lone continuation byte (0x80 ... 0xBF) or a lead of 0xF8 or above matches no form.
        return 0;
    }

    bool isUtf8Text (std::string_view bytes)
    {
        while (! bytes.empty())
        {
            const auto length = sequenceLength (bytes);

            if (length == 0)
                return false;

            bytes.remove_prefix (length);
        }

        return true;
    }

    std::string_view withoutByteOrderMark (std::string_view text)
    {
        return text.substr (0, byteOrderMark.size()) == byteOrderMark ? text.substr (byteOrderMark.size()) : text;
    }

    bool startsWith (std::string_view text, std::string_view prefix)
    {
        return text.substr (0, prefix.size()) == prefix;
    }

    /** True when the reference starting at `&` is one the framework's reader reads correctly:
        one of the five predefined entities, or a complete numeric reference to a scalar value.
        A reference to any other entity needs a declaration, which is refused anyway. */
    bool isCompleteReference (std::string_view reference)
    {
        constexpr std::string_view predefined[] = { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" };

        for (const auto name : predefined)
            if (startsWith (reference, name))
                return true;

        const bool isHex = startsWith (reference, "&#x") || startsWith (reference, "&#X");

        if (! isHex && ! startsWith (reference, "&#"))
            return false;

        const auto digits = reference.substr (isHex ? 3 : 2);
        const auto end = digits.find (';');
        const auto maximumDigits = isHex ? maximumHexDigits : maximumDecimalDigits;

        // A reference with no semicolon, no digits or too many digits is refused, as with "&#x;"
        // or "&#12345678;"; the digit cap also keeps code within 32 bits.
        if (end == std::string_view::npos || end == 0 || end > maximumDigits)
            return false;

        std::uint32_t code = 0;

        for (const auto digit : digits.substr (0, end))
        {
            // The hex-digit helper serves decimal references too; the letters it accepts are then
            // refused by the base check.
            const auto value = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) digit);

            if (value < 0 || value >= (isHex ? 16 : 10))
                return false;

            code = code * (isHex ? 16 : 10) + (std::uint32_t) value;
        }

        // "&#0;" would name the terminating zero and is refused, as are surrogates and values past
        // 0x10FFFF.
        return code != 0 && isScalarValue (code);
    }

    bool allReferencesComplete (std::string_view text)
    {
        // Every ampersand must begin a complete reference, so a bare '&' in text fails as well.
        for (auto at = text.find ('&'); at != std::string_view::npos; at = text.find ('&', at + 1))
            if (! isCompleteReference (text.substr (at)))
                return false;

        return true;
    }

    /** Comments and character data are the only `<!` constructs the plug-in's files hold. */
    bool declaresAnything (std::string_view text)
    {
        // Any "<!" other than a comment or CDATA opening, such as "<!DOCTYPE" or "<!ENTITY",
        // counts as a declaration, even when it appears inside a comment or an attribute value.
        for (auto at = text.find ("<!"); at != std::string_view::npos; at = text.find ("<!", at + 1))
            if (! startsWith (text.substr (at), "<!--") && ! startsWith (text.substr (at), "<![CDATA["))
                return true;

        return false;
    }

    /** Any `<?` but an XML declaration that opens the text. */
    bool hasProcessingInstruction (std::string_view text)
    {
        const auto firstTag = text.find_first_not_of (whitespace);
        auto instruction = text.find ("<?");

        if (instruction == std::string_view::npos)
            return false;

        // Only the instruction at the first non-whitespace position that spells "<?xml" followed
        // by '?' or whitespace counts as the declaration; "<?xml-stylesheet" does not, and after
        // it is skipped, any later "<?" counts.
        if (instruction == firstTag && startsWith (text.substr (instruction), xmlDeclaration))
        {
            const auto after = text.substr (instruction + xmlDeclaration.size(), 1);

            if (after == "?" || (! after.empty() && whitespace.find (after[0]) != std::string_view::npos))
                instruction = text.find ("<?", instruction + 2);
        }

        return instruction != std::string_view::npos;
    }

    /** Where the markup that starts at `<` ends, as the framework's reader reads it: a tag's
        quoted attribute values may hold `>` and `/>`. npos when it does not end. */
    std::size_t endOfMarkup (std::string_view text, std::size_t at)
    {
        const auto rest = text.substr (at);

        if (startsWith (rest, "<!--"))
            return text.find ("-->", at + 4);

        if (startsWith (rest, "<![CDATA["))
            return text.find ("]]>", at + 9);

        if (startsWith (rest, "<?"))
            return text.find ("?>", at + 2);

        // A tag ends at the first '>' outside quotes: in <a b="x>y"> the quoted '>' is stepped
        // over, and the loop's increment moves past the closing quote.
        for (auto position = at + 1; position < text.size(); ++position)
        {
            const auto c = text[position];

            if (c == '>')
                return position;

            if (c == '"' || c == '\'')
            {
                position = text.find (c, position + 1);

                if (position == std::string_view::npos)
                    return position;
            }
        }

        return std::string_view::npos;
    }

    /** True when no element lies deeper than the bound. Text that ends inside markup is left to
        the reader, which refuses it. */
    bool nestsWithinBound (std::string_view text)
    {
        int depth = 0;

        // The body moves at to just past each markup's end, so the next search starts after it and
        // the text between markups is skipped.
        for (auto at = text.find ('<'); at != std::string_view::npos; at = text.find ('<', at))
        {
            const auto end = endOfMarkup (text, at);

            // Unterminated markup stops the count without a fault; the reader refuses it later.
            if (end == std::string_view::npos)
                return true;

            const auto second = text.substr (at + 1, 1);
            // Comments, CDATA, declarations and instructions open no element, and a closing tag
            // lowers the depth; a tag whose last character before '>' is '/' closes itself and
            // leaves the depth unchanged.
            const bool isTag = ! second.empty() && second != "!" && second != "?";

            if (second == "/")
                --depth;
            else if (isTag && text[end - 1] != '/' && ++depth > WellFormedText::maximumXmlDepth)
                return false;

            at = end + 1;
        }

        return true;
    }
}

bool WellFormedText::isUtf8 (const void* data, std::size_t numBytes)
{
    const auto* bytes = static_cast<const char*> (data);
    // Zero bytes count as valid UTF-8, and strnlen stops the check at the first zero byte.
    return numBytes == 0 || isUtf8Text ({ bytes, strnlen (bytes, numBytes) });
}

juce::String WellFormedText::findXmlFault (const void* data, std::size_t numBytes)
{
    if (numBytes > maximumXmlBytes)
        return "it is larger than " + juce::String (maximumXmlBytes / (1024 * 1024)) + " MB";

    if (numBytes == 0)
        return {};

    // The framework keeps every byte in the string it makes of a file, and an unfinished
    // reference steps over a zero: what follows one would reach the reader unchecked.
    const std::string_view bytes (static_cast<const char*> (data), numBytes);

    // This is tested before UTF-8, because a zero byte passes the UTF-8 scan as a one-byte
    // sequence.
    if (bytes.find ('\0') != std::string_view::npos)
        return "it holds a zero byte";

    if (! isUtf8Text (bytes))
        return "it is not readable text";

    // The mark is stripped only after the UTF-8 check, which accepts it as an ordinary three-byte
    // sequence; the declaration test relies on the text starting at its first real character.
    const auto text = withoutByteOrderMark (bytes);

    if (declaresAnything (text))
        return "it declares a document type or an entity";

    if (hasProcessingInstruction (text))
        return "it holds a processing instruction";

    if (! allReferencesComplete (text))
        return "it holds an unfinished or invalid character reference";

    if (! nestsWithinBound (text))
        return "its elements nest more than " + juce::String (maximumXmlDepth) + " deep";

    return {};
}

bool WellFormedText::isSafeXml (const void* data, std::size_t numBytes)
{
    return findXmlFault (data, numBytes).isEmpty();
}

bool WellFormedText::isFileSafeXml (const juce::File& file)
{
    juce::MemoryBlock content;

    // A file that cannot be loaded, including a missing one, yields true, whereas parseXmlFile
    // reports it as a fault.
    if (! file.loadFileAsData (content))
        return true;

    return isSafeXml (content.getData(), content.getSize());
}

WellFormedText::ParsedXml WellFormedText::parseXml (const void* data, std::size_t numBytes)
{
    if (auto fault = findXmlFault (data, numBytes); fault.isNotEmpty())
        return { nullptr, fault };

    // Exactly the bytes checked: no zero byte among them, so the string ends where they do.
    const auto text = withoutByteOrderMark ({ static_cast<const char*> (data), numBytes });
    auto root = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));

    if (root == nullptr)
        return { nullptr, "its XML does not parse" };

    return { std::move (root), {} };
}

WellFormedText::ParsedXml WellFormedText::parseXml (const juce::MemoryBlock& content)
{
    return parseXml (content.getData(), content.getSize());
}

WellFormedText::ParsedXml WellFormedText::parseXml (const juce::String& text)
{
    // toRawUTF8 ends at the string's first zero character, so strlen gives the checked length and
    // nothing after that character is parsed.
    const auto* utf8 = text.toRawUTF8();
    return parseXml (utf8, std::strlen (utf8));
}

WellFormedText::ParsedXml WellFormedText::parseXmlFile (const juce::File& file)
{
    juce::MemoryBlock content;

    if (! file.loadFileAsData (content))
        return { nullptr, "it cannot be read" };

    return parseXml (content);
}
