#pragma once

#include <optional>
#include <string>
#include <string_view>

/** Walks the text of a Scala scale or keyboard map line by line, skipping the comment lines
    (those starting with '!') wherever they are, and reads the numbers those files hold.
    Numbers are read here rather than by the C library, whose readers follow the user's locale
    (a decimal comma would turn "701.955" into 701). */
class ScalaLineReader
{
public:
    explicit ScalaLineReader (std::string_view text) noexcept : remaining (text) {}

    /** Moves to the next line that is not a comment; false at the end of the text (the line
        number is then the one after the last). The line is available as `line()`, without its
        line break (LF or CRLF). */
    bool next() noexcept;

    std::string_view line() const noexcept  { return current; }

    /** The first whitespace-separated word of the current line (what follows it is ignored). */
    std::string_view firstWord() const noexcept;

    int lineNumber() const noexcept          { return number; }

    /** "line N: <what>", for the current line. */
    std::string fault (const std::string& what) const;

    /** A whole number, optionally signed; nothing else in the word. */
    static std::optional<long long> readInteger (std::string_view word) noexcept;

    /** A decimal number without exponent ("-12.5", "440", ".5", "100."), optionally signed. */
    static std::optional<double> readDecimal (std::string_view word) noexcept;

private:
    std::string_view remaining;
    std::string_view current;
    int number = 0;
    bool pastEnd = false;
};
