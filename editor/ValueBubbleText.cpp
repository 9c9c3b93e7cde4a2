#include "editor/ValueBubbleText.h"

namespace
{
    /** A control whose value reads better in a unit of its own: value × scale + offset. */
    struct UnitFormat
    {
        const char* controlId;
        const char* format;
        double scale;
        double offset;
    };

    constexpr UnitFormat unitFormats[] {
        { "sld_Duration",    "%.1f seconds", 8.0,   8.0 },
        { "sld_VibratoRate", "%.1f Hz",      2.0,   4.0 },
        { "sld_BendRate",    "%.1f ms",      150.0, 100.0 },
        { "sld_DelayTime",   "%.1f ms",      499.0, 1.0 },
        // The breath attack of a velocity-20 note.
        { "sld_DynamicRange", "%.0f ms soft attack", 108.0, 12.0 },
    };

    constexpr const char* semitonesFormat = "%+d semitones";
    constexpr double percent = 100.0;

    juce::String percentage (double value)
    {
        return juce::String::formatted ("%d%%", (int) (value * percent));
    }
}

juce::String ValueBubbleText::forControl (const juce::String& controlId, double value)
{
    for (const auto& unit : unitFormats)
        if (controlId == unit.controlId)
            return juce::String::formatted (unit.format, value * unit.scale + unit.offset);

    // The down range bends below the note, so it reads as a negative interval.
    if (controlId == "sld_BendUpRange")
        return juce::String::formatted (semitonesFormat, (int) value);

    if (controlId == "sld_BendDnRange")
        return juce::String::formatted (semitonesFormat, (int) -value);

    if (controlId.startsWith ("sld"))
        return percentage (value);

    return {};
}
