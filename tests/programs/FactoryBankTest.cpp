/*
 * Checks the embedded factory bank. Resource names must follow the resource compiler's rule, and
 * lookup must find compiled files only by their exact name. The bank's text must be exactly what
 * the framework writes for its own tree. The bank must hold ten programs whose parameters follow
 * parameterTable, and a sample of its values must survive to the float. Every test looks the
 * resource up for itself, so no test depends on another having run first.
 */
#include "programs/BankTestSupport.h"

namespace
{
    std::unique_ptr<juce::XmlElement> parsedFactoryBank()
    {
        // Returns nullptr when the resource is absent, so the callers' ASSERT_NE stops the test
        // before anything is dereferenced.
        const auto resource = findEmbeddedResource ("KVBZ_FactoryBank.xml");

        if (! resource.has_value())
            return nullptr;

        // parseXML also gives nullptr for text that does not parse, so one null check in the
        // callers covers both failures.
        return juce::parseXML (juce::String::fromUTF8 (resource->data, resource->size));
    }
}

TEST (EmbeddedResources, NamesFollowTheResourceCompilersRule)
{
    struct Case { const char* fileName; const char* resourceName; };
    // Worked example from the table: "drop-shadow.v2.png" becomes "dropshadow_v2_png", so the
    // hyphen is dropped and each dot becomes an underscore.
    const Case cases[] = {
        { "Corvane.xml", "Corvane_xml" },
        { "KVBZ_FactoryBank.xml", "KVBZ_FactoryBank_xml" },
        { "arrow_left_w128.png", "arrow_left_w128_png" },
        { "drop-shadow.v2.png", "dropshadow_v2_png" },
        { "help.htm", "help_htm" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (embeddedResourceName (c.fileName), juce::String (c.resourceName)) << c.fileName;
}

TEST (EmbeddedResources, FindsCompiledFilesAndNothingElse)
{
    const auto factoryBank = findEmbeddedResource ("KVBZ_FactoryBank.xml");
    ASSERT_TRUE (factoryBank.has_value());
    // More than 10000 bytes and a leading XML declaration show the blob is the whole bank, not an
    // empty or cut-off entry.
    EXPECT_GT (factoryBank->size, 10000);
    EXPECT_EQ (juce::String::fromUTF8 (factoryBank->data, 5), juce::String ("<?xml"));

    // Lookup is case-sensitive: ".XML" finds nothing although ".xml" does, and an empty name finds
    // nothing.
    EXPECT_FALSE (findEmbeddedResource ("KVBZ_FactoryBank.XML").has_value());
    EXPECT_FALSE (findEmbeddedResource ("Missing.xml").has_value());
    EXPECT_FALSE (findEmbeddedResource ("").has_value());
}

TEST (FactoryBank, IsWrittenInTheBankFilesOwnFormat)
{
    const auto resource = findEmbeddedResource ("KVBZ_FactoryBank.xml");
    ASSERT_TRUE (resource.has_value());
    const auto text = juce::String::fromUTF8 (resource->data, resource->size);

    // Re-serialising the parsed tree must reproduce the raw text, so a hand edit that only changes
    // indentation or line endings still fails.
    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->toString(), text);   // the framework's default text format, byte for byte
}

TEST (FactoryBank, HoldsTenProgramsOfTheOriginalParametersInTableOrder)
{
    const auto root = parsedFactoryBank();
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), juce::String ("Corvane"));
    ASSERT_EQ (root->getNumChildElements(), 10);

    // Only the first eight names are pinned; programs 8 and 9 just need a name that is not blank
    // after trimming. The trailing space in "In the golden age " is part of the expected name.
    const juce::StringArray names { "Zel Corvane", "Sweet Flugelhorn", "Band leader", "Jazz solo", "Funky element",
                                    "Playing miles away", "In the golden age ", "Lazy bone" };

    for (int i = 0; i < 10; ++i)
    {
        const auto* program = root->getChildElement (i);
        // Labels every failure in this iteration with the program's name.
        SCOPED_TRACE (program->getStringAttribute ("Name"));
        EXPECT_EQ (program->getTagName(), juce::String ("Program"));
        EXPECT_EQ (program->getStringAttribute ("ID"), juce::String (i));

        if (i < names.size())
            EXPECT_EQ (program->getStringAttribute ("Name"), names[i]);
        else
            EXPECT_TRUE (program->getStringAttribute ("Name").trim().isNotEmpty());

        // The "missing" default tells an absent attribute from an empty one, so Description must
        // be present and empty.
        EXPECT_EQ (program->getStringAttribute ("Description", "missing"), juce::String());
        EXPECT_EQ (program->getStringAttribute ("Favorite"), juce::String ("0"));
        EXPECT_EQ (program->getStringAttribute ("ProgramChange"), juce::String ("-1"));
        // Written before the appended rows, which every program without them plays at their defaults.
        ASSERT_EQ (program->getNumChildElements(), firstAppendedParameter);

        for (int p = 0; p < firstAppendedParameter; ++p)
        {
            const auto* parameter = program->getChildElement (p);
            EXPECT_EQ (parameter->getStringAttribute ("ID"), parameterTable[(size_t) p].id);
            EXPECT_EQ (parameter->getStringAttribute ("Name"), parameterTable[(size_t) p].name);

            // The -1 default puts a missing Value outside 0..1, so the range checks below fail for
            // it.
            const auto value = (float) parameter->getDoubleAttribute ("Value", -1.0);
            EXPECT_GE (value, 0.0f);
            EXPECT_LE (value, 1.0f);

            // Each value is its float widened to double and written as the bank writer does.
            juce::XmlElement rewritten ("Parameter");
            // The stored text must equal what setAttribute writes for the float widened to double.
            // A value written with more or fewer digits fails even when it reads back as the same
            // float.
            rewritten.setAttribute ("Value", (double) value);
            EXPECT_EQ (parameter->getStringAttribute ("Value"), rewritten.getStringAttribute ("Value"));
        }
    }
}

TEST (FactoryBank, KeepsTheVoicingsValuesExactly)
{
    const auto root = parsedFactoryBank();
    ASSERT_NE (root, nullptr);

    // A sample of the voicings, as the shortest decimals of their 32-bit floats.
    struct Case { int program; const char* id; float value; };
    // Comparing as floats makes the exact bits count: 0.75000006f is one float step above 0.75, so
    // a bank rounded to "0.75" would fail.
    const Case cases[] = {
        { 0, "sld_VelocitySens", 0.75000006f },
        { 0, "sld_Volume", 0.93000007f },
        { 1, "sld_Expression", 0.185f },
        { 3, "sld_DelayTime", 0.030000001f },
        { 4, "sld_AftertouchSens", 1.0f },
        { 5, "cmb_Type", 0.25f },
        { 5, "sld_BendUpRange", 0.5833333f },
        { 6, "sld_ReverbLevel", 0.81500006f },
        { 7, "btn_AltKey", 1.0f },
        { 8, "sld_DelayTime", 1.0f },
        { 9, "cmb_Type", 1.0f },
        { 9, "sld_BendDnRange", 0.083333336f },
    };

    for (const auto& c : cases)
    {
        // Looks the parameter up by its ID attribute, not by position.
        const auto* parameter = root->getChildElement (c.program)->getChildByAttribute ("ID", c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        // Narrowing to float means the written double only has to round to the same 32-bit value.
        EXPECT_EQ ((float) parameter->getDoubleAttribute ("Value"), c.value) << c.program << " " << c.id;
    }
}
