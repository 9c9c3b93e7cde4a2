/*
 * Splits a text into lines on LF, drops a trailing CR and skips lines starting with '!', counting
 * every line (comments included) so that fault messages name the line as an editor numbers it. It
 * also reads signed integers and plain decimals without the C library. next() must be called
 * before line(), firstWord() or fault() refer to a line; until then the line is empty and the
 * number is 0.
 */
#include "midi/ScalaLineReader.h"

#include <charconv>
#include <cmath>

namespace
{
    bool isBlank (char c) noexcept  { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

    std::string_view trimmedStart (std::string_view s) noexcept
    {
        while (! s.empty() && isBlank (s.front()))
            s.remove_prefix (1);
        return s;
    }

    // negative is set only for '-', but a '+' is dropped too, so "+5" reads as 5; a lone "-"
    // leaves an empty word, which both readers refuse.
    std::string_view withoutSign (std::string_view word, bool& negative) noexcept
    {
        negative = ! word.empty() && word.front() == '-';
        if (! word.empty() && (word.front() == '-' || word.front() == '+'))
            word.remove_prefix (1);
        return word;
    }

    bool isDigit (char c) noexcept  { return c >= '0' && c <= '9'; }
}

bool ScalaLineReader::next() noexcept
{
    while (! remaining.empty())
    {
        const auto end = remaining.find ('\n');
        current = remaining.substr (0, end);
        // When no LF remains, the rest is the final line and remaining becomes empty, so "a\nb"
        // gives two lines and "a\n" only one.
        remaining = end == std::string_view::npos ? std::string_view() : remaining.substr (end + 1);
        ++number;

        if (! current.empty() && current.back() == '\r')
            current.remove_suffix (1);

        // An empty line counts as content rather than a comment, so a blank description line is
        // accepted.
        if (current.empty() || current.front() != '!')
            return true;
    }

    // Past the end, faults name the line that is missing.
    if (! pastEnd)
        ++number;

    // pastEnd keeps repeated calls at the end from moving the number on more than once.
    pastEnd = true;
    current = {};
    return false;
}

std::string_view ScalaLineReader::firstWord() const noexcept
{
    const auto text = trimmedStart (current);
    std::size_t length = 0;

    while (length < text.size() && ! isBlank (text[length]))
        ++length;

    return text.substr (0, length);
}

std::string ScalaLineReader::fault (const std::string& what) const
{
    return "line " + std::to_string (number) + ": " + what;
}

std::optional<long long> ScalaLineReader::readInteger (std::string_view word) noexcept
{
    bool negative = false;
    const auto digits = withoutSign (word, negative);
    long long value = 0;

    // The sign is already removed, so a second one ("--5") is refused here, although from_chars
    // itself would accept a '-'.
    if (digits.empty() || ! isDigit (digits.front()))
        return std::nullopt;

    const auto [end, error] = std::from_chars (digits.data(), digits.data() + digits.size(), value);

    // Trailing characters such as "3x", or a value beyond long long, give nothing.
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;

    return negative ? -value : value;
}

std::optional<double> ScalaLineReader::readDecimal (std::string_view word) noexcept
{
    bool negative = false;
    const auto digits = withoutSign (word, negative);
    double whole = 0.0, fraction = 0.0, scale = 1.0;
    bool seenPoint = false, seenDigit = false;

    // Each digit is added exactly while the number fits a double's 53 bits, so "100.0" reads
    // as exactly 100 and the fraction is divided once at the end.
    for (const char c : digits)
    {
        // A second point falls through to the digit test and fails it, so "1.2.3" gives nothing;
        // "." alone is refused later because no digit was seen.
        if (c == '.' && ! seenPoint)
            seenPoint = true;
        else if (! isDigit (c))
            return std::nullopt;
        else if (seenPoint)
        {
            fraction = fraction * 10.0 + (c - '0');
            scale *= 10.0;
            seenDigit = true;
        }
        else
        {
            whole = whole * 10.0 + (c - '0');
            seenDigit = true;
        }
    }

    const auto value = whole + fraction / scale;

    if (! seenDigit || ! std::isfinite (value))
        return std::nullopt;

    return negative ? -value : value;
}
