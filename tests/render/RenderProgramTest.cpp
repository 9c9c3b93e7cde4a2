/*
 * Tests choosing a program with --program and listing parameters with --list-parameters. A program
 * can be named three ways: by its position, by its exact name, or by its name in other case with
 * blanks around it. Each way runs as its own instance of one parameterised test.
 */
#include "render/RenderToolHarness.h"

#include "model/ParameterTable.h"

namespace
{
    /** How a user may name the program at a position. */
    enum class Naming { position, exactName, nameInOtherCaseAndBlanks };

    const char* describe (Naming naming)
    {
        switch (naming)
        {
            case Naming::position:                  return "position";
            case Naming::exactName:                 return "exactName";
            case Naming::nameInOtherCaseAndBlanks:  return "nameInOtherCaseAndBlanks";
        }

        return "unknown";
    }

    // gtest finds this by argument lookup and prints the naming instead of raw bytes in failure
    // messages.
    void PrintTo (Naming naming, std::ostream* stream)    { *stream << describe (naming); }

    juce::String choiceFor (Naming naming, int position, const juce::String& name)
    {
        switch (naming)
        {
            case Naming::position:                  return juce::String (position);
            case Naming::exactName:                 return name;
            // A program named "Lead" is passed as "  LEAD ", so the tool must trim and ignore
            // case.
            case Naming::nameInOtherCaseAndBlanks:  return "  " + name.toUpperCase() + " ";
        }

        return {};
    }
}

class ProgramSelection : public RenderToolHarness, public ::testing::WithParamInterface<Naming> {};

// The last program is the one least likely to be selected by accident.
TEST_P (ProgramSelection, PicksTheProgramAtThatPosition)
{
    const auto names = listPrograms();
    // With an empty list this is -1, so the emptiness check must come first.
    const auto position = names.size() - 1;

    if (names.isEmpty() || names[position].trim().isEmpty())
        GTEST_SKIP() << "the plug-in reports no named program yet";

    writeMidi (file ("note.mid"), singleNote (69, 0.0, 0.5));
    const auto run = runTool ({ file ("note.mid").getFullPathName(), file ("note.wav").getFullPathName(), "--tail", "0",
                                "--program", choiceFor (GetParam(), position, names[position]) });

    ASSERT_EQ (run.exitCode, 0) << run.output;
    // Whatever form the choice took, the tool must echo the resolved position and exact name.
    EXPECT_TRUE (run.output.contains ("program " + juce::String (position) + ": " + names[position])) << run.output;
    EXPECT_TRUE (file ("note.wav").existsAsFile());
}

INSTANTIATE_TEST_SUITE_P (ByNumberAndByName, ProgramSelection,
                          ::testing::Values (Naming::position, Naming::exactName, Naming::nameInOtherCaseAndBlanks),
                          [] (const auto& testCase) { return std::string (describe (testCase.param)); });

TEST_F (RenderToolHarness, ListsTheParametersThatSetAccepts)
{
    const auto run = runTool ({ "--list-parameters" });

    ASSERT_EQ (run.exitCode, 0) << run.output;
    // One line per parameter, so the line count must equal the table's numParameters.
    EXPECT_EQ (juce::StringArray::fromLines (run.output.trim()).size(), numParameters);
    EXPECT_TRUE (run.output.contains ("sld_BendUpRange")) << run.output;
    EXPECT_TRUE (run.output.contains ("0 ... 12 in whole steps")) << run.output;
}
