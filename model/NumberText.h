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

/** A number as files and states store it, the same text under every locale. The framework's
    writer of numbers (juce::String (double), XmlElement::setAttribute) formats through a stream
    of the C++ global locale, and a host that sets that to German makes it write "0,5".
    The text is the one that writer gives under the C locale ("0.5", "1.0", "0.800000011920929",
    "1e-6"), so files written before and after compare byte for byte; its 16 significant
    digits read back exactly every float, which is what parameter values are. */
juce::String numberText (double value);

