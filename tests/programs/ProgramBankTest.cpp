/*
 * Checks the program bank on its own through BankFixture: openBank opens a bank over XML text
 * built by bankText, and parameter and processor reach the live parameters that loading a program
 * writes. The tests cover how programs are read from the file and ordered by ID, what positions
 * outside the bank return, how stored values are applied, the state text the bank writes and how
 * it is restored, resetting to the table defaults, and the template for a new program.
 */
#include "programs/BankTestSupport.h"

namespace
{
    // IDs given out of order, 5, 2, 9, so the tests can show the bank sorts them and that the next
    // free ID is one past the largest.
    const juce::String threePrograms = bankText (
        R"(<Program ID="5" Name="Five"/>)"
        R"(<Program ID="2" Name="Two"/>)"
        R"(<Program ID="9" Name="Nine"/>)");
}

using ProgramBankModel = BankFixture;

TEST_F (ProgramBankModel, ListsProgramsByAscendingIdWhateverTheFileOrder)
{
    auto bank = openBank (threePrograms);

    ASSERT_EQ (bank->getNumPrograms(), 3);
    EXPECT_EQ (bank->getProgram (0).id, 2);
    EXPECT_EQ (bank->getProgram (1).id, 5);
    EXPECT_EQ (bank->getProgram (2).id, 9);
    EXPECT_EQ (bank->getProgramName (1), juce::String ("Five"));
    // The largest ID is 9, so the next free one is 10; no program is current until one is loaded.
    EXPECT_EQ (bank->nextFreeProgramId(), 10);
    EXPECT_EQ (bank->getCurrentProgramIndex(), -1);
}

TEST_F (ProgramBankModel, MissingProgramAttributesReadAsTheirDefaults)
{
    // A Program without ID reads as ID 0, a Parameter without attributes keeps an empty ID and a
    // value of 0, and the Other element is not counted as a program.
    auto bank = openBank (bankText (R"(<Program Name="Bare"><Parameter/></Program>)"
                                    R"(<Program ID="3" Favorite=" yes"/>)"
                                    R"(<Other ID="1" Name="Not a program"/>)"));

    // Only the two Program elements count; Bare sorts first because its missing ID reads as 0,
    // below 3.
    ASSERT_EQ (bank->getNumPrograms(), 2);
    const auto bare = bank->getProgram (0);
    EXPECT_EQ (bare.id, 0);
    EXPECT_EQ (bare.name, juce::String ("Bare"));
    EXPECT_TRUE (bare.description.isEmpty());
    EXPECT_FALSE (bare.favorite);
    EXPECT_EQ (bare.programChange, 0);
    ASSERT_EQ (bare.values.size(), 1);
    EXPECT_TRUE (bare.values[0].id.isEmpty());
    EXPECT_EQ (bare.values[0].value, 0.0f);

    // A Favorite attribute of " yes" still reads as a favourite.
    EXPECT_TRUE (bank->getProgram (1).favorite);
}

TEST_F (ProgramBankModel, PositionsOutsideTheBankGiveEmptyPrograms)
{
    auto bank = openBank (threePrograms);

    // -1 lies before the bank and 3 and 5 past its last position 2; each gives an empty program
    // with ID 0 and no values, and the name accessor gives Empty Program though the program's own
    // name is empty.
    for (const int position : { -1, 3, 5 })
    {
        EXPECT_EQ (bank->getProgramName (position), juce::String ("Empty Program")) << position;
        const auto program = bank->getProgram (position);
        EXPECT_EQ (program.id, 0);
        EXPECT_TRUE (program.name.isEmpty());
        EXPECT_EQ (program.programChange, 0);
        EXPECT_TRUE (program.values.isEmpty());
    }
}

TEST_F (ProgramBankModel, AnEmptyBankSaysItsProgramsAreNotLoaded)
{
    // A bank with no programs answers position 0 with the not-loaded placeholder rather than Empty
    // Program, and its next free ID is 0.
    auto bank = openBank (bankText ({}));

    EXPECT_EQ (bank->getNumPrograms(), 0);
    EXPECT_EQ (bank->getProgramName (0), juce::String ("PROGRAMS NOT LOADED!"));
    EXPECT_EQ (bank->nextFreeProgramId(), 0);

    // Even with no program to copy, the state text carries one Program element bearing the
    // placeholder name.
    const auto state = juce::parseXML (bank->createStateXml());
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getChildByName ("Program")->getStringAttribute ("Name"), juce::String ("PROGRAMS NOT LOADED!"));
}

TEST_F (ProgramBankModel, AppliesStoredValuesAndSkipsNegativeOnes)
{
    auto bank = openBank (bankText (
        R"(<Program ID="0" Name="Mixed">)"
        R"(<Parameter ID="sld_Volume" Name="Volume" Value="0.25"/>)"
        R"(<Parameter ID="sld_Expression" Name="Expression" Value="-1" ValueString="loud"/>)"
        R"(<Parameter ID="sld_Duration" Name="Note Duration"/>)"
        R"(<Knob ID="sld_Randomness" Value="0.75"/>)"
        R"(<Parameter ID="sld_volume" Name="Volume" Value="0.9"/>)"
        R"(</Program>)"));

    // All five start at 0.5, so a value that was kept and one that was written can be told apart.
    for (const auto* id : { "sld_Volume", "sld_Expression", "sld_Duration", "sld_Randomness", "sld_ReverbSize" })
        parameter (id).setValueNotifyingHost (0.5f);

    bank->loadProgram (0);

    struct Case { const char* id; float expected; };
    const Case cases[] = {
        { "sld_Volume", 0.25f },      // the lower-case twin matches no parameter
        { "sld_Expression", 0.5f },   // negative: kept
        { "sld_Duration", 0.0f },     // no value: 0
        { "sld_Randomness", 0.75f },  // any element tag counts
        { "sld_ReverbSize", 0.5f },   // not stored: kept
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (parameter (c.id).getValue(), c.expected) << c.id;

    EXPECT_EQ (bank->getCurrentProgramIndex(), 0);
    // The ValueString attribute is kept on the stored value even though the negative value itself
    // is not applied.
    EXPECT_EQ (bank->getProgram (0).values[1].valueString, juce::String ("loud"));
}

TEST_F (ProgramBankModel, LoadingAPositionOutsideTheBankChangesNothing)
{
    auto bank = openBank (threePrograms);
    // Position 1 is current before the out-of-range loads, which must leave it current.
    bank->loadProgram (1);

    for (const int position : { -1, 3 })
    {
        bank->loadProgram (position);
        EXPECT_EQ (bank->getCurrentProgramIndex(), 1) << position;
    }
}

TEST_F (ProgramBankModel, StateTextCarriesTheCurrentValuesInTableOrder)
{
    auto bank = openBank();
    bank->loadProgram (2);
    // Moves volume off the program's stored value, so the state must carry the live value, not the
    // stored one.
    parameter ("sld_Volume").setValueNotifyingHost (0.25f);

    const auto text = bank->createStateXml();
    // The bank's own state text uses CRLF line breaks; the processor's blob, by contrast, is a
    // single line.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Corvane>\r\n"));

    const auto state = juce::parseXML (text);
    ASSERT_NE (state, nullptr);
    ASSERT_EQ (state->getNumChildElements(), 1);
    const auto* program = state->getChildElement (0);
    EXPECT_EQ (program->getTagName(), juce::String ("Program"));

    const juce::StringArray attributeOrder { "ID", "Name", "Description", "Favorite", "ProgramChange", "ProgramIndex", "ProgramID" };
    // Seven attributes in this exact order; ProgramIndex is the loaded position and ProgramID the
    // ID of that program, here both 2.
    const juce::StringArray attributeValues { "0", "Band leader", "", "0", "-1", "2", "2" };
    ASSERT_EQ (program->getNumAttributes(), attributeOrder.size());

    for (int i = 0; i < attributeOrder.size(); ++i)
    {
        EXPECT_EQ (program->getAttributeName (i), attributeOrder[i]);
        EXPECT_EQ (program->getAttributeValue (i), attributeValues[i]) << attributeOrder[i];
    }

    // One child per table row, in table order, each holding the row's ID and name and the
    // parameter's live value.
    ASSERT_EQ (program->getNumChildElements(), numParameters);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto* element = program->getChildElement (i);
        EXPECT_EQ (element->getStringAttribute ("ID"), parameterTable[(size_t) i].id);
        EXPECT_EQ (element->getStringAttribute ("Name"), parameterTable[(size_t) i].name);
        EXPECT_EQ ((float) element->getDoubleAttribute ("Value"), processor.getParameters()[i]->getValue());
    }

    // The element at position 23 must carry the volume as a double, matching the text XmlElement
    // writes for the same float widened to double.
    juce::XmlElement widened ("Expected");
    widened.setAttribute ("Value", (double) parameter ("sld_Volume").getValue());
    EXPECT_EQ (program->getChildElement (23)->getStringAttribute ("Value"), widened.getStringAttribute ("Value"));
}

TEST_F (ProgramBankModel, RestoringStateSetsEveryValueAndTheProgramItWasSavedWith)
{
    auto bank = openBank();
    bank->loadProgram (4);
    parameter ("sld_Volume").setValueNotifyingHost (0.125f);
    const auto savedState = bank->createStateXml();

    // The saved program's ID decides; a state of an older version has only the position, which
    // counts when the saved name is still there. Otherwise no program is current.
    struct Case { const char* programIndex; bool keepsId; int expectedCurrent; };
    // Trace: ProgramIndex 3 with the ID gives 4, since the ID decides; 4 without the ID finds the
    // saved name there and gives 4; 3 or 10 without it give -1; -1 without it leaves program 7,
    // loaded before the restore, current.
    const Case cases[] = { { "3", true, 4 }, { "10", true, 4 }, { nullptr, true, 4 },
                           { "4", false, 4 }, { "3", false, -1 }, { "10", false, -1 }, { "-1", false, 7 } };

    for (const auto& c : cases)
    {
        // Program 7 is loaded first in each case, so a restore that keeps the current program
        // shows up as 7.
        bank->loadProgram (7);
        auto state = juce::parseXML (savedState);
        auto* program = state->getChildByName ("Program");

        if (c.programIndex == nullptr)
            program->removeAttribute ("ProgramIndex");
        else
            program->setAttribute ("ProgramIndex", c.programIndex);

        if (! c.keepsId)
            program->removeAttribute ("ProgramID");

        bank->restoreStateXml (state->toString());

        const auto label = juce::String (c.programIndex == nullptr ? "missing" : c.programIndex) + (c.keepsId ? " with ID" : "");
        EXPECT_EQ (bank->getCurrentProgramIndex(), c.expectedCurrent) << label;
        // Values come back in every case, whichever program ends up current.
        EXPECT_FLOAT_EQ (parameter ("sld_Volume").getValue(), 0.125f) << label;
        EXPECT_FLOAT_EQ (parameter ("cmb_Type").getValue(), 0.0f) << label;   // program 4, not 7
    }
}

TEST_F (ProgramBankModel, StateOfAnotherRootOrWithoutProgramChangesNothing)
{
    auto bank = openBank();
    bank->loadProgram (1);
    const auto volume = parameter ("sld_Volume").getValue();

    // A foreign root, the same root name in lower case, a root without Program, and text that is
    // not XML; each must leave position 1 and the volume as they were.
    const juce::String states[] = {
        R"(<Other><Program ProgramIndex="3"><Parameter ID="sld_Volume" Value="0.1"/></Program></Other>)",
        R"(<corvane><Program ProgramIndex="3"><Parameter ID="sld_Volume" Value="0.1"/></Program></corvane>)",
        R"(<Corvane><Parameter ID="sld_Volume" Value="0.1"/></Corvane>)",
        "not xml at all",
    };

    for (const auto& state : states)
    {
        bank->restoreStateXml (state);
        EXPECT_EQ (bank->getCurrentProgramIndex(), 1) << state;
        EXPECT_EQ (parameter ("sld_Volume").getValue(), volume) << state;
    }
}

TEST_F (ProgramBankModel, InitialisingSetsDefaultsWithBothBendRangesAtTwelveSemitones)
{
    auto bank = openBank();
    bank->loadProgram (5);
    // The bank file is read first, so the test can prove initialising never writes it.
    const auto fileBefore = bankFile().loadFileAsString();
    juce::Array<float> valuesHeard;

    struct Recorder : juce::AudioProcessorParameter::Listener
    {
        explicit Recorder (juce::Array<float>& v) : values (v) {}
        void parameterValueChanged (int, float value) override     { values.add (value); }
        void parameterGestureChanged (int, bool) override           {}
        juce::Array<float>& values;
    } recorder (valuesHeard);

    // Records every value the BendUp range's listeners receive during the reset.
    parameter ("sld_BendUpRange").addListener (&recorder);
    bank->initialiseParameters();
    parameter ("sld_BendUpRange").removeListener (&recorder);

    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto& row = parameterTable[i];
        auto& live = *processor.getParameters()[(int) i];

        // Only rows whose range tops out at 1 are compared directly with the table value; the bend
        // ranges, whose table range goes above 1, are checked in normalised form below.
        if (row.maxValue <= 1.0f)
        {
            EXPECT_FLOAT_EQ (live.getValue(), row.value) << row.id;
        }
    }

    EXPECT_EQ (parameter ("cmb_Type").getValue(), 0.0f);
    EXPECT_EQ (parameter ("sld_BendUpRange").getValue(), 1.0f);
    EXPECT_EQ (parameter ("sld_BendDnRange").getValue(), 1.0f);
    // Listeners and the host hear a normalised value, not the plain default 2.
    EXPECT_EQ (valuesHeard, juce::Array<float> (1.0f));

    // Initialising touches neither the file nor which program is current.
    EXPECT_EQ (bankFile().loadFileAsString(), fileBefore);
    EXPECT_EQ (bank->getCurrentProgramIndex(), 5);
}

TEST_F (ProgramBankModel, ANewProgramCopiesTheTableDefaults)
{
    auto bank = openBank (threePrograms);
    // The new program takes the next free ID, 10 after IDs 2, 5 and 9.
    const auto program = bank->makeNewProgram();

    EXPECT_EQ (program.id, 10);
    EXPECT_EQ (program.name, juce::String ("NEW PROGRAM"));
    EXPECT_EQ (program.description, juce::String ("New empty program"));
    EXPECT_FALSE (program.favorite);
    EXPECT_EQ (program.programChange, -1);
    ASSERT_EQ (program.values.size(), numParameters);
    // Unlike initialiseParameters, which sets the normalised 1.0, the new program stores the bend
    // range's plain table value 2.
    EXPECT_EQ (program.values[7].id, juce::String ("sld_BendUpRange"));
    EXPECT_EQ (program.values[7].value, 2.0f);
}
