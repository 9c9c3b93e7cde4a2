#include "model/NumberText.h"

#include <array>
#include <charconv>
#include <string>

namespace
{
    // Sizes written without an exponent; smaller and larger ones have one.
    constexpr double smallestPlainSize = 1.0e-5;
    constexpr double largestPlainSize = 1.0e6;

    // Digits after the point of an exponent form: with the leading digit, 16 significant ones.
    constexpr int exponentFormDecimals = 15;
    constexpr int mostDecimals = 20;

    // Each power of ten a plain size reaches takes one decimal off, so that every plain number
    // keeps the same 16 significant digits: 20 decimals below 1e-4 ... 10 from 1e5 on.
    constexpr std::array<double, 10> powersOfTen { 1.0e-4, 1.0e-3, 1.0e-2, 1.0e-1, 1.0, 1.0e1, 1.0e2, 1.0e3, 1.0e4, 1.0e5 };

    int decimalsFor (double size)
    {
        int decimals = mostDecimals;

        for (const auto power : powersOfTen)
            if (size >= power)
                --decimals;

        return decimals;
    }

    /** to_chars follows neither the C library's locale nor the C++ one: it always writes "0.5". */
    std::string formatted (double value, std::chars_format format, int decimals)
    {
        std::array<char, 64> buffer {};
        const auto result = std::to_chars (buffer.data(), buffer.data() + buffer.size(), value, format, decimals);
        return { buffer.data(), result.ptr };
    }

    /** Drops the zeros that say nothing: trailing decimals (one kept after the point), a "+"
        and leading zeros in the exponent, and an exponent of zero altogether. */
    std::string shortened (const std::string& text)
    {
        const auto exponentAt = text.find ('e');
        auto mantissa = text.substr (0, exponentAt);

        while (mantissa.back() == '0' && mantissa[mantissa.size() - 2] != '.')
            mantissa.pop_back();

        if (exponentAt == std::string::npos)
            return mantissa;

        const auto sign = text[exponentAt + 1] == '-' ? std::string ("-") : std::string();
        auto digits = text.substr (exponentAt + 2);
        digits.erase (0, digits.find_first_not_of ('0'));
        return digits.empty() ? mantissa : mantissa + "e" + sign + digits;
    }
}

juce::String numberText (double value)
{
    const auto size = std::abs (value);

    if (size >= largestPlainSize || size <= smallestPlainSize)
        return shortened (formatted (value, std::chars_format::scientific, exponentFormDecimals));

    if ((double) (int) value == value)
        return formatted (value, std::chars_format::fixed, 1);

    return shortened (formatted (value, std::chars_format::fixed, decimalsFor (size)));
}
