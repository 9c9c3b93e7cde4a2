/*
 * Checks the processor's parameters against a table of expected rows in the same order:
 * identifier, display name, range or step count, default, index and MIDI controller. Also checks
 * that identifier lookup matches only exact strings, that plainValue scales without clamping or
 * rounding, and that a switch stores the nearest step. Rows are paired with parameters and with
 * parameterTable by index, so expectedRows must list them in the same order.
 */
#include <gtest/gtest.h>

#include "processor/CorvaneAudioProcessor.h"
#include "model/ParameterTable.h"

namespace
{
    // defaultPlain is in the parameter's plain units; midiCC of -1 marks a row without a
    // controller.
    struct ExpectedRow
    {
        const char* id;
        const char* name;
        float defaultPlain;
        int numSteps;
        int midiCC;
    };

    constexpr int continuousSteps = 0;   // marks a 0 ... 1 range in steps of 0.001

    // The order matters: the lookup test below expects sld_Volume at index 23 and cmb_Type at
    // index 1, as here.
    const ExpectedRow expectedRows[] = {
        { "sld_Expression",     "Expression",             0.5f, continuousSteps, -1 },
        { "cmb_Type",           "Instrument Type",        0.0f, 5,               -1 },
        { "btn_Timbre",         "Timbre",                 0.0f, 2,               12 },
        { "sld_Duration",       "Note Duration",          0.5f, continuousSteps, -1 },
        { "btn_Vibrato",        "Auto Vibrato",           1.0f, 2,               -1 },
        { "sld_VibratoRate",    "Vibrato Rate",           0.5f, continuousSteps, 13 },
        { "sld_BendRate",       "Auto Bend Rate",         0.5f, continuousSteps, -1 },
        { "sld_BendUpRange",    "Bender Up Range",        2.0f, 13,              -1 },
        { "sld_BendDnRange",    "Bender Down Range",      1.0f, 13,              -1 },
        { "sld_Randomness",     "Randomness",             0.5f, continuousSteps, 14 },
        { "btn_AltKey",         "Enable Alternate Key",   0.0f, 2,               -1 },
        { "btn_PedalBend",      "Enable Pedal Bending",   0.0f, 2,               -1 },
        { "sld_VelocitySens",   "Velocity Sensitivity",   0.5f, continuousSteps, -1 },
        { "sld_AftertouchSens", "Aftertouch Sensitivity", 0.5f, continuousSteps, -1 },
        { "sld_AftertouchLag",  "Aftertouch Lag",         0.5f, continuousSteps, -1 },
        { "sld_DelayLevel",     "Delay Level",            0.0f, continuousSteps, 93 },
        { "sld_DelayTime",      "Delay Time",             0.6f, continuousSteps, 20 },
        { "sld_DelayFeedback",  "Delay Feedback",         0.4f, continuousSteps, 21 },
        { "sld_DelaySpread",    "Delay Spread",           1.0f, continuousSteps, 22 },
        { "sld_ReverbLevel",    "Reverb Level",           0.3f, continuousSteps, 91 },
        { "sld_ReverbDecay",    "Reverb Decay",           0.5f, continuousSteps, 23 },
        { "sld_ReverbDamp",     "Reverb Damping",         0.5f, continuousSteps, 24 },
        { "sld_ReverbSize",     "Reverb Size",            0.5f, continuousSteps, 25 },
        { "sld_Volume",         "Volume",                 0.8f, continuousSteps, 7 },
        { "sld_LegatoClarity",  "Legato Clarity",         0.0f, continuousSteps, -1 },
        { "sld_DynamicRange",   "Dynamic Range",          0.0f, continuousSteps, -1 },
        { "sld_RegisterBalance", "Register Balance",      0.0f, continuousSteps, -1 },
        { "btn_OutputCeiling",  "Output Ceiling",         1.0f, 2,               -1 },
    };
}

TEST (ParameterTable, ProcessorExposesEveryRowInOrderWithItsNameDefaultAndSteps)
{
    CorvaneAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), numParameters);

    for (int i = 0; i < numParameters; ++i)
    {
        SCOPED_TRACE (expectedRows[i].id);
        const auto& expected = expectedRows[i];
        // The cast gives access to the identifier and range; the assertion stops the row if a
        // parameter is not ranged.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), juce::String (expected.id));
        // A length limit of 100 asks for the full name.
        EXPECT_EQ (parameter->getName (100), juce::String (expected.name));
        // Continuous rows are checked by their 0 to 1 range in steps of 0.001, stepped rows by
        // their number of steps.
        if (expected.numSteps == continuousSteps)
        {
            EXPECT_EQ (parameter->getNormalisableRange().start, 0.0f);
            EXPECT_EQ (parameter->getNormalisableRange().end, 1.0f);
            EXPECT_EQ (parameter->getNormalisableRange().interval, 0.001f);
        }
        else
        {
            EXPECT_EQ (parameter->getNumSteps(), expected.numSteps);
        }

        EXPECT_EQ (parameter->getParameterIndex(), i);
        // The normalised default is converted back to plain units, so for example the bend up
        // range must default to 2 semitones.
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), expected.defaultPlain);
        // The controller number is read from parameterTable rather than from the processor's
        // parameter.
        EXPECT_EQ (parameterTable[(size_t) i].midiCC, expected.midiCC);
        EXPECT_EQ (parameter->isDiscrete(), expected.numSteps != continuousSteps);
    }
}

TEST (ParameterTable, IdentifierLookupIsExactAndCaseSensitive)
{
    // Only the exact identifier matches; a lowercase letter, a trailing space or an empty string
    // all give -1.
    EXPECT_EQ (parameterIndexForId ("sld_Volume"), 23);
    EXPECT_EQ (parameterIndexForId ("sld_Expression"), 0);
    EXPECT_EQ (parameterIndexForId ("sld_volume"), -1);
    EXPECT_EQ (parameterIndexForId ("sld_Volume "), -1);
    EXPECT_EQ (parameterIndexForId (""), -1);

    CorvaneAudioProcessor processor;
    EXPECT_EQ (processor.getParameterForId ("sld_volume"), nullptr);
    // Lookup through the processor returns the same parameter object found at index 1.
    EXPECT_EQ (processor.getParameterForId ("cmb_Type"), processor.getParameters()[1]);
}

TEST (ParameterTable, PlainValueIsNeitherClampedNorRounded)
{
    const auto& type = parameterTable[1];
    // The type scales by four: 0.7 gives 2.8 rather than the step 3, and 1.5 gives 6.0, past the
    // top step of 4; row 7 turns 0.99 into 11.88 rather than 12.
    EXPECT_FLOAT_EQ (plainValue (type, 0.7f), 2.8f);
    EXPECT_FLOAT_EQ (plainValue (type, 1.5f), 6.0f);
    EXPECT_FLOAT_EQ (plainValue (parameterTable[7], 0.99f), 11.88f);
}

TEST (ParameterTable, SwitchStoresTheNearestStep)
{
    CorvaneAudioProcessor processor;
    auto* timbre = processor.getParameterForId ("btn_Timbre");

    // The switch splits at 0.5: 64/127 (about 0.504) stores 1, and 63/127 (about 0.496) stores 0.
    timbre->setValueNotifyingHost (64.0f / 127.0f);
    EXPECT_EQ (timbre->getValue(), 1.0f);

    timbre->setValueNotifyingHost (63.0f / 127.0f);
    EXPECT_EQ (timbre->getValue(), 0.0f);
}
