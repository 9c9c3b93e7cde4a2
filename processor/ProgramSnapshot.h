#pragma once

#include "model/ParameterTable.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

class ProgramBank;

/** The values of every stored program, in bank order, as the audio thread needs them for a MIDI
    program change: no file, no lock, no string. A parameter a program does not store is NaN
    and keeps its current value, unless it was appended after the program was saved: then it
    holds its default. Built off the audio thread whenever the bank is re-read. */
struct ProgramSnapshot
{
    using Values = std::array<float, numParameters>;

    std::vector<Values> programs;

    int size() const noexcept                       { return (int) programs.size(); }

    static bool isStored (float value) noexcept     { return ! std::isnan (value); }

    /** Message thread (or wherever the bank is used). */
    static std::unique_ptr<ProgramSnapshot> fromBank (const ProgramBank& bank);
};
