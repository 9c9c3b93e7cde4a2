/*
 * Tests reading and writing single-program and bank files, and importing them into a program bank.
 * Refusal cases build file text from the parameter table and pass it to ProgramFile::parse. Each
 * refused file must yield no programs and a single-line error that opens with the quoted file
 * name. Other tests cover clamping of out-of-range values, defaults for controls missing from
 * older files, kind detection from the extension, and round trips from ProgramFile::createText
 * through parse into ProgramBank::importPrograms on BankFixture's bank.
 */
#include "programs/BankTestSupport.h"
#include "programs/ProgramFile.h"

namespace
{
    /** A program file's text: the given attributes on the root, then one value per table row
        from `valueOf` (a row it answers with nothing for is left out). */
    juce::String programFileText (const juce::String& rootAttributes,
                                  const std::function<std::optional<juce::String> (const ParameterInfo&)>& valueOf)
    {
        // The caller's attributes are pasted into the root unchanged, so a test can leave out
        // FormatVersion or give a bad one. Names are not escaped, so a newline inside a name
        // reaches the parser as written.
        juce::String text ("<Program " + rootAttributes + ">");

        // Rows follow parameterTable's order. When valueOf returns std::nullopt, that row's
        // Parameter element is left out entirely, which is how the missing-value and older-file
        // cases are built.
        for (const auto& row : parameterTable)
            if (const auto value = valueOf (row))
                text << "<Parameter ID=\"" << row.id << "\" Name=\"" << row.name << "\" Value=\"" << *value << "\"/>";

        return text + "</Program>";
    }

    // 0.5 lies inside the 0-to-1 range, so a file built only from this parses with no clamping
    // notice.
    std::optional<juce::String> half (const ParameterInfo&)    { return juce::String ("0.5"); }

    juce::String validProgram (const juce::String& name)
    {
        // Format version 1 with a shared description is the baseline good file that the
        // truncation, bank-wrapping and import cases start from.
        return programFileText ("FormatVersion=\"1\" Name=\"" + name + "\" Description=\"Shared\"", half);
    }

    juce::MemoryBlock bytesOf (const std::string& bytes)
    {
        // The bytes are copied as they are, so the invalid UTF-8 case reaches parse without any
        // conversion.
        return { bytes.data(), bytes.size() };
    }

    ProgramFile::Contents parseProgram (const juce::String& text)
    {
        // Every single-program test uses the same file name, and each refused error must begin
        // with that name in quotes.
        return ProgramFile::parse (ProgramFile::Kind::program, bytesOf (text.toStdString()), "shared.corvane");
    }

    /** One file that must be refused, and the words its one-line message must hold. */
    struct RefusedFile
    {
        // Used as the test's name suffix by the generator lambda below, and printed by PrintTo.
        const char* name;
        ProgramFile::Kind kind;
        std::string bytes;
        // Only a substring is checked, so the full message may be a longer sentence around these
        // words.
        const char* message;
    };

    // GoogleTest calls this to print a failing parameter, so it shows the case name rather than
    // the struct's bytes.
    void PrintTo (const RefusedFile& refused, std::ostream* stream)    { *stream << refused.name; }

    const auto programKind = ProgramFile::Kind::program;
    const auto bankKind = ProgramFile::Kind::bank;

    std::optional<juce::String> allButVolume (const ParameterInfo& row)
    {
        // Only the volume row is left out, which makes a file that lacks one required value.
        return row.id == "sld_Volume" ? std::nullopt : half (row);
    }

    std::optional<juce::String> volumeNotANumber (const ParameterInfo& row)
    {
        // Gives volume a non-numeric text. The dereferenced 0.5 for every other row converts back
        // to the optional return type.
        return row.id == "sld_Volume" ? juce::String ("loud") : *half (row);
    }

    std::optional<juce::String> volumeNaN (const ParameterInfo& row)
    {
        // Checks that the text nan for volume is refused in the same way as a word.
        return row.id == "sld_Volume" ? juce::String ("nan") : *half (row);
    }
}

// Parameterised over RefusedFile, so each instance runs one damaged, empty, foreign or newer file.
class ProgramFileRefusal : public ::testing::TestWithParam<RefusedFile> {};

// A refused file yields no program at all and one line that names the file and the fault.
TEST_P (ProgramFileRefusal, RefusesTheWholeFileInOneLine)
{
    const auto& refused = GetParam();
    const auto contents = ProgramFile::parse (refused.kind, bytesOf (refused.bytes), "shared.corvane");

    EXPECT_TRUE (contents.isRefused());
    EXPECT_TRUE (contents.programs.isEmpty());
    // The message must open with the quoted name given to parse, followed by a space, before the
    // fault words.
    EXPECT_TRUE (contents.error.startsWith ("\"shared.corvane\" ")) << contents.error;
    EXPECT_TRUE (contents.error.contains (refused.message)) << contents.error;
    // No carriage return or line feed may appear anywhere in the message. The nameOnTwoLines case
    // tests this with a newline inside the program name.
    EXPECT_FALSE (contents.error.containsAnyOf ("\r\n")) << contents.error;
}

// truncated drops the last 20 characters, which cuts into the closing tags. bankElementNoVersion
// is a program element without FormatVersion. nameOnTwoLines expects the newline to appear as a
// space in the message. bankWithADamagedOne counts programs from 1, so the second element is
// program 2.
INSTANTIATE_TEST_SUITE_P (DamagedEmptyForeignAndNewer, ProgramFileRefusal, ::testing::Values (
    RefusedFile { "empty",              programKind, "",                                                     "is empty" },
    RefusedFile { "truncated",          programKind, validProgram ("Cut").dropLastCharacters (20).toStdString(), "does not parse" },
    RefusedFile { "notUtf8",            programKind, "<Program FormatVersion=\"1\" Name=\"\xc3\"/>", "not readable text" },
    RefusedFile { "foreignRoot",        programKind, "<Preset FormatVersion=\"1\" Name=\"Other\"/>",         "is not a Corvane program file" },
    RefusedFile { "bankAsProgram",      programKind, ("<Corvane FormatVersion=\"1\">" + validProgram ("A") + "</Corvane>").toStdString(), "is not a Corvane program file" },
    RefusedFile { "bankElementNoVersion", programKind, programFileText ("Name=\"Copied\"", half).toStdString(),            "is not a Corvane program file" },
    RefusedFile { "versionNotANumber",  programKind, programFileText ("FormatVersion=\"one\" Name=\"A\"", half).toStdString(), "format version is not a whole number" },
    RefusedFile { "newerVersion",       programKind, programFileText ("FormatVersion=\"2\" Name=\"A\"", half).toStdString(), "newer Corvane (format 2)" },
    RefusedFile { "valueMissing",       programKind, programFileText ("FormatVersion=\"1\" Name=\"A\"", allButVolume).toStdString(), "\"A\" has no valid value for Volume" },
    RefusedFile { "valueNotANumber",    programKind, programFileText ("FormatVersion=\"1\" Name=\"A\"", volumeNotANumber).toStdString(), "no valid value for Volume" },
    RefusedFile { "nameOnTwoLines",     programKind, programFileText ("FormatVersion=\"1\" Name=\"Two\nlines\"", allButVolume).toStdString(), "\"Two lines\" has no valid value" },
    RefusedFile { "valueNaN",           programKind, programFileText ("FormatVersion=\"1\" Name=\"A\"", volumeNaN).toStdString(), "no valid value for Volume" },
    RefusedFile { "emptyBank",          bankKind,    "<Corvane FormatVersion=\"1\"/>",                       "holds no programs" },
    RefusedFile { "bankWithADamagedOne", bankKind,   "<Corvane FormatVersion=\"1\">" + (validProgram ("Good")
                                                  + programFileText ("Name=\"Bad\"", allButVolume) + "</Corvane>").toStdString(), "program 2 \"Bad\" has no valid value" },
    RefusedFile { "programAsBank",      bankKind,    validProgram ("Alone").toStdString(),                   "is not a Corvane bank file" }
), [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (ProgramFile, ABlankNameIsGivenTheNameOfANewProgram)
{
    // A name of two spaces counts as blank. It is replaced, not refused.
    const auto contents = parseProgram (programFileText ("FormatVersion=\"1\" Name=\"  \"", half));

    ASSERT_FALSE (contents.isRefused()) << contents.error;
    EXPECT_EQ (contents.programs.getFirst().name, juce::String ("NEW PROGRAM"));
}

TEST (ProgramFile, ValuesOutOfRangeAreBroughtToTheNearestEndAndSaidSo)
{
    // 1.5 and -0.25 fall outside 0 to 1 for two rows, while every other row stays at 0.5.
    const auto contents = parseProgram (programFileText ("FormatVersion=\"1\" Name=\"Loud\"", [] (const ParameterInfo& row)
    {
        if (row.id == "sld_Volume")         return juce::String ("1.5");
        if (row.id == "sld_Expression")     return juce::String ("-0.25");
        return *half (row);
    }));

    ASSERT_FALSE (contents.isRefused()) << contents.error;
    const auto& values = contents.programs.getFirst().values;
    // 1.5 is brought down to the top end, 1.0, and -0.25 up to 0.0. The file is still accepted.
    EXPECT_EQ (values[parameterIndexForId ("sld_Volume")].value, 1.0f);
    EXPECT_EQ (values[parameterIndexForId ("sld_Expression")].value, 0.0f);
    EXPECT_EQ (values[parameterIndexForId ("sld_ReverbLevel")].value, 0.5f);
    // The notice counts the two clamped values. A row that was already in range, such as reverb
    // level, is not counted.
    EXPECT_TRUE (contents.notice.startsWith ("2 values were outside")) << contents.notice;
}

TEST (ProgramFile, AFileFromBeforeTheAppendedControlsGivesThemTheirDefaults)
{
    const auto contents = parseProgram (programFileText ("FormatVersion=\"1\" Name=\"Old\"", [] (const ParameterInfo& row)
    {
        // Rows from firstAppendedParameter onward are left out, as in a file written before those
        // controls existed.
        return parameterIndexForId (row.id) < firstAppendedParameter ? half (row) : std::nullopt;
    }));

    ASSERT_FALSE (contents.isRefused()) << contents.error;
    ASSERT_EQ (contents.programs.size(), 1);

    for (const auto& value : contents.programs.getReference (0).values)
    {
        const auto index = parameterIndexForId (value.id);
        // Rows that were present keep 0.5. Each omitted row must equal valueWhenMissing for its
        // index, so a missing appended control does not refuse the file the way a missing volume
        // does.
        EXPECT_EQ (value.value, index < firstAppendedParameter ? 0.5f : *valueWhenMissing (index)) << value.id;
    }
}

TEST (ProgramFile, KindComesFromTheExtensionWhateverItsCase)
{
    // The extension is matched regardless of case: .CorvaneBank still gives the bank kind, and an
    // unknown extension gives no kind.
    EXPECT_EQ (ProgramFile::kindOf (juce::File ("/a/Lead.corvane")), ProgramFile::Kind::program);
    EXPECT_EQ (ProgramFile::kindOf (juce::File ("/a/Mine.CorvaneBank")), ProgramFile::Kind::bank);
    EXPECT_FALSE (ProgramFile::kindOf (juce::File ("/a/Lead.xml")).has_value());
    // The colon and slash are dropped, not replaced, so "Jazz: solo/2" becomes "Jazz solo2" plus
    // the program extension.
    EXPECT_EQ (ProgramFile::suggestedFileName ("Jazz: solo/2", ProgramFile::Kind::program), juce::String ("Jazz solo2.corvane"));
}

//==============================================================================
using ProgramFileImport = BankFixture;

// Export, import into the bank, and the bank holds the same program again, value for value.
TEST_F (ProgramFileImport, AnExportedProgramComesBackIdentical)
{
    auto bank = openBank();
    // getCompleteProgram returns one value per parameter, which the size assertion checks before
    // the values are compared row by row.
    const auto original = bank->getCompleteProgram (3);
    ASSERT_EQ (original.values.size(), numParameters);

    const auto contents = parseProgram (ProgramFile::createText (ProgramFile::Kind::program, { original }));
    ASSERT_FALSE (contents.isRefused()) << contents.error;
    // Every value createText writes is in range, so parsing raises no clamping notice.
    EXPECT_TRUE (contents.notice.isEmpty());

    const auto imported = bank->importPrograms (contents.programs);
    // The copy is appended after the ten programs the bank opens with, so it lands at position 10.
    // Its name is already taken, so it gains the suffix " (2)".
    ASSERT_EQ (imported.firstPosition, 10);
    EXPECT_EQ (imported.names, juce::StringArray (original.name + " (2)"));

    const auto copy = bank->getCompleteProgram (imported.firstPosition);
    EXPECT_EQ (copy.description, original.description);

    for (int row = 0; row < numParameters; ++row)
        EXPECT_EQ (copy.values[row].value, original.values[row].value) << copy.values[row].id;

    // Loading it sets the live parameters to exactly those values.
    bank->loadProgram (imported.firstPosition);
    // Loading must copy the stored value into the live parameter exactly, since the comparison is
    // exact equality.
    EXPECT_EQ (parameter ("sld_Volume").getValue(), original.values[parameterIndexForId ("sld_Volume")].value);
}

TEST_F (ProgramFileImport, ATakenNameGetsTheFirstFreeNumber)
{
    // Lead and Lead (2) are both taken, so the next import of Lead must move on to (3).
    auto bank = openBank (bankText (R"bank(<Program ID="0" Name="Lead"/><Program ID="1" Name="Lead (2)"/>)bank"));
    const auto lead = parseProgram (validProgram ("Lead")).programs;
    const auto fresh = parseProgram (validProgram ("Fresh")).programs;

    EXPECT_EQ (bank->importPrograms (lead).names, juce::StringArray ("Lead (3)"));
    EXPECT_EQ (bank->importPrograms (fresh).names, juce::StringArray ("Fresh"));
    juce::Array<Program> several (lead);
    several.addArray (fresh);
    several.addArray (fresh);
    // Names chosen within one import reserve each other. The earlier Fresh holds the plain name,
    // so the two new Fresh copies become (2) and (3), and Lead moves on to (4).
    EXPECT_EQ (bank->importPrograms (several).names, juce::StringArray ({ "Lead (4)", "Fresh (2)", "Fresh (3)" }));
    // The two starting programs plus 1 + 1 + 3 imported ones give 7.
    EXPECT_EQ (bank->getNumPrograms(), 7);
}

TEST_F (ProgramFileImport, AWholeBankComesBackAfterTheProgramsItHad)
{
    auto bank = openBank();
    juce::Array<Program> factory;

    for (int position = 0; position < bank->getNumPrograms(); ++position)
        factory.add (bank->getCompleteProgram (position));

    const auto text = ProgramFile::createText (ProgramFile::Kind::bank, factory);
    const auto contents = ProgramFile::parse (ProgramFile::Kind::bank, bytesOf (text.toStdString()), "all.corvanebank");
    ASSERT_FALSE (contents.isRefused()) << contents.error;

    const auto imported = bank->importPrograms (contents.programs);
    // The whole bank is appended after itself, so the first new position equals the old count and
    // the total doubles.
    ASSERT_EQ (imported.firstPosition, factory.size());
    ASSERT_EQ (bank->getNumPrograms(), 2 * factory.size());

    for (int i = 0; i < factory.size(); ++i)
    {
        const auto copy = bank->getCompleteProgram (factory.size() + i);
        // Every factory name already exists once, so each copy takes the suffix (2).
        EXPECT_EQ (copy.name, factory[i].name + " (2)");

        for (int row = 0; row < numParameters; ++row)
            EXPECT_EQ (copy.values[row].value, factory[i].values[row].value) << copy.name << " " << copy.values[row].id;
    }
}

// A bank file that cannot be replaced takes nothing, and the bank keeps every program it had.
TEST_F (ProgramFileImport, AnImportThatCannotBeWrittenAddsNothing)
{
    auto bank = openBank();
    // With the folder gone the bank file cannot be replaced, and because the bank never recreates
    // the folder the write has to fail.
    folder.deleteRecursively();   // the bank never creates its folder

    const auto imported = bank->importPrograms (parseProgram (validProgram ("Lost")).programs);

    // A failed import reports position -1 and no names. The count stays at the ten programs the
    // bank opened with.
    EXPECT_EQ (imported.firstPosition, -1);
    EXPECT_TRUE (imported.names.isEmpty());
    EXPECT_EQ (bank->getNumPrograms(), 10);
    EXPECT_FALSE (folder.exists());
}

// A program stored before every parameter existed is exported complete: what it lacks is the
// value it plays with when loaded, the one in force.
TEST_F (ProgramFileImport, AnIncompleteStoredProgramIsExportedWithTheValuesInForce)
{
    // The stored program holds only two values: volume at 0.25, and expression at -1, which is
    // outside the 0-to-1 range.
    auto bank = openBank (bankText (R"(<Program ID="0" Name="Old"><Parameter ID="sld_Volume" Value="0.25"/>)"
                                    R"(<Parameter ID="sld_Expression" Value="-1" ValueString="Loud"/></Program>)"));
    // The live values are changed after opening, so the complete program must take them for rows
    // the stored program lacks or cannot use.
    parameter ("sld_Expression").setValueNotifyingHost (0.75f);
    parameter ("sld_ReverbLevel").setValueNotifyingHost (0.125f);

    const auto complete = bank->getCompleteProgram (0);

    ASSERT_EQ (complete.values.size(), numParameters);
    EXPECT_EQ (complete.values[parameterIndexForId ("sld_Volume")].value, 0.25f);
    // Expression's stored -1 is not exported. The live value is exported in its place.
    EXPECT_EQ (complete.values[parameterIndexForId ("sld_Expression")].value, parameter ("sld_Expression").getValue());
    EXPECT_EQ (complete.values[parameterIndexForId ("sld_ReverbLevel")].value, parameter ("sld_ReverbLevel").getValue());
    // The exports are compared exactly against getValue, while the live value itself is only
    // required to be near the 0.125 that was set.
    EXPECT_NEAR (parameter ("sld_ReverbLevel").getValue(), 0.125f, 1.0e-3f);
}
