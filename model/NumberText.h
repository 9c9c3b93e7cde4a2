#pragma once

#include <cmath>
#include <cstdlib>
#include <optional>

#include <juce_core/juce_core.h>

/** Reads a whole text as a finite number; unlike juce::String::getDoubleValue it rejects "12abc"
    and "", so a typo on a command line or in a file is reported instead of becoming 0. */
inline std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim().toStdString();

    if (trimmed.empty())
        return std::nullopt;

    char* end = nullptr;
    const auto value = std::strtod (trimmed.c_str(), &end);

    if (end != trimmed.c_str() + trimmed.size() || ! std::isfinite (value))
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
