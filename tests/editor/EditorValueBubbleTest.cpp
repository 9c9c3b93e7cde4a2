/*
 * Checks the hover text given for a control identifier and value against a table, each row naming
 * the identifier, the value and the exact text expected.
 */
#include <gtest/gtest.h>

#include "editor/ValueBubbleText.h"

TEST (EditorValueBubble, TextsNameTheValueInItsOwnUnit)
{
    struct Case
    {
        const char* controlId;
        double value;
        const char* text;
    };

    // An empty expected text means no bubble: btn_Timbre, cmb_Type and Sld_Volume, whose prefix
    // differs only in letter case, all expect an empty string. Expression at 0.999 expects 99%,
    // not 100%.
    const Case cases[] {
        { "sld_Volume",       0.8,   "80%" },
        { "sld_Expression",   0.0,   "0%" },
        { "sld_Expression",   0.999, "99%" },
        { "sld_Duration",     0.5,   "12.0 seconds" },
        { "sld_VibratoRate",  0.25,  "4.5 Hz" },
        { "sld_BendRate",     1.0,   "250.0 ms" },
        { "sld_DelayTime",    0.0,   "1.0 ms" },
        { "sld_DelayTime",    0.6,   "300.4 ms" },
        { "sld_BendUpRange",  7.0,   "+7 semitones" },
        { "sld_BendUpRange",  0.0,   "+0 semitones" },
        { "sld_BendDnRange",  1.0,   "-1 semitones" },
        { "sld_BendDnRange",  12.0,  "-12 semitones" },
        { "sld_LegatoClarity", 0.5,  "50%" },
        { "sld_DynamicRange", 0.0,   "0%" },
        { "sld_DynamicRange", 1.0,   "100%" },
        { "sld_RegisterBalance", 1.0, "100%" },
        { "btn_OutputCeiling", 1.0,  "Limits peaks to -0.3 dBFS" },
        { "btn_OutputCeiling", 0.0,  "No limit: peaks may pass full scale" },
        { "btn_Timbre",       1.0,   "" },
        { "cmb_Type",         2.0,   "" },
        { "Sld_Volume",       0.5,   "" },
    };

    // Each row is checked on its own, and the streamed identifier and value name the failing one.
    for (const auto& c : cases)
        EXPECT_EQ (ValueBubbleText::forControl (c.controlId, c.value), juce::String (c.text))
            << c.controlId << " at " << c.value;
}
