#pragma once

#include <optional>
#include <string>
#include <utility>

/** What reading a file gives: either the value, or one line saying why the text was refused
    (for a person to read, e.g. "line 7: ratio 3/0 is not a positive number"). The readers
    return this instead of throwing, so a caller cannot let a bad file escape unnoticed. */
template <typename Value>
class ParseResult
{
public:
    static ParseResult success (Value value)        { ParseResult r; r.value = std::move (value); return r; }
    static ParseResult failure (std::string reason) { ParseResult r; r.error = std::move (reason); return r; }

    bool isValid() const noexcept                   { return value.has_value(); }
    const Value& get() const                        { return *value; }
    const std::string& getError() const noexcept    { return error; }

private:
    ParseResult() = default;

    std::optional<Value> value;
    std::string error;
};
