#pragma once

#include <cmath>
#include <locale>
#include <optional>
#include <sstream>

#include <juce_core/juce_core.h>

/** Reads a whole text as a finite number; unlike juce::String::getDoubleValue it rejects "12abc"
    and "", so a typo on a command line or in a file is reported instead of becoming 0.
    Always with a decimal point: files travel between machines, and a host that sets the
    system's locale (as Qt and GTK do) would otherwise make strtod expect "0,5". */
inline std::optional<double> parseNumber (const juce::String& text)
{
    std::istringstream stream (text.trim().toStdString());
    stream.imbue (std::locale::classic());

    double value = 0.0;
    stream >> value;

    if (stream.fail() || stream.peek() != std::char_traits<char>::eof() || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

/** As parseNumber, for arguments that must be whole numbers (block size, bits, positions). */
inline std::optional<int> parseWholeNumber (const juce::String& text)
{
    const auto value = parseNumber (text);

    if (! value.has_value() || *value != std::floor (*value) || std::abs (*value) > 1.0e9)
        return std::nullopt;

    return static_cast<int> (*value);
}
