/*
 * Tests the checks in WellFormedText that screen text before the framework's XML reader sees it,
 * and how each part of the plug-in treats text that fails them. Direct cases cover UTF-8
 * validation, the XML subset accepted, the bounds on depth and size, and that shipped resources
 * and what the processor writes pass. Settings files and host states the reader cannot take must
 * leave the options in force. A parameterised suite then hands every hostile text to every reader:
 * the checked parser, program files, the stored bank, settings, host state, skin and help. Each
 * reader must refuse the text, or for help just come through, within a time limit.
 */
#include <gtest/gtest.h>

#include "processor/CorvaneAudioProcessor.h"
#include "editor/HtmlTextReader.h"
#include "editor/SkinDescription.h"
#include "model/EmbeddedResources.h"
#include "model/WellFormedText.h"
#include "programs/ProgramFile.h"

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__) || defined (_WIN32)
 // Sanitizer builds and Windows builds set this, and it raises the refusal time limit tenfold.
 #define CORVANE_RUNS_SLOWLY 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define CORVANE_RUNS_SLOWLY 1
 #endif
#endif

namespace
{
#ifdef CORVANE_RUNS_SLOWLY
    constexpr bool runsSlowly = true;
#else
    constexpr bool runsSlowly = false;
#endif

    juce::File settingsFile()
    {
        // The path is taken once from a processor built on first use, and every test here then
        // shares the same settings file.
        static const juce::File file (CorvaneAudioProcessor().getSettingsFolder() + "Corvane.globals");
        return file;
    }

    void writeSettings (const std::string& bytes)
    {
        // A failing ASSERT returns only from this helper, so the calling test carries on.
        ASSERT_TRUE (settingsFile().replaceWithData (bytes.data(), bytes.size()));
    }

    /** The framework's binary XML wrapper of a state: magic number, text length, text, zero byte. */
    juce::MemoryBlock wrappedState (const std::string& text)
    {
        // These are the two ints and the closing zero byte. They are why text taken from
        // getStateInformation starts 8 bytes in and is 9 bytes shorter than the block.
        juce::MemoryOutputStream blob;
        blob.writeInt (0x21324356);
        blob.writeInt ((int) text.size());
        blob.write (text.data(), text.size());
        blob.writeByte (0);
        return blob.getMemoryBlock();
    }

    // The header sets channel 3. A processor that ended up on 17 instead did not take up the file.
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                               "  <VALUE name=\"MidiChannel\" val=\"3\"/>\n";

    // A lone three-byte lead inside a processing instruction, or any processing instruction
    // followed by text, made the framework's XML reader loop for ever; a truncated sequence at
    // the very end made it read past its text.
    const std::string malformedSettings[] = {
        header + "  <?x \xE3?>\n</PROPERTIES>\n",
        header + "  <?x?>text\n</PROPERTIES>\n",
        header + "</PROPERTIES>\n\xFC",
        header + "  <VALUE name=\"VibratoCC\" val=\"\xE9\"/>\n</PROPERTIES>\n",
    };
}

TEST (WellFormedText, AcceptsUtf8AndRejectsMalformedSequences)
{
    struct Case { const char* bytes; bool wellFormed; };
    const Case cases[] = {
        { "", true },
        { "<a b=\"plain\"/>", true },
        { "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true },   // two-, three- and four-byte characters
        { "<?x \xE3?>", false },                                // lead byte without its continuation
        { "end \xE2\x82", false },                              // truncated at the end
        { "\x80 stray continuation", false },
        { "\xF8\x88\x80\x80\x80 five-byte form", false },
    };

    // strlen stops at the first zero byte, so none of these cases contain one.
    for (const auto& c : cases)
        EXPECT_EQ (WellFormedText::isUtf8 (c.bytes, std::strlen (c.bytes)), c.wellFormed) << c.bytes;
}

TEST (WellFormedText, AcceptsOnlyWhatTheXmlReaderReadsCorrectly)
{
    // Comments, CDATA, the five predefined entities and numeric references are accepted.
    // Processing instructions other than the declaration, DOCTYPE and declarations, unknown or
    // upper-case entities, and bad or out-of-range references are refused. Numeric references are
    // limited by digit count as well as value, so seven hexadecimal or eight decimal digits fail
    // even for a small value.
    struct Case { const char* text; bool safe; };
    const Case cases[] = {
        { "<?xml version=\"1.0\"?>\r\n<a b=\"1\">text</a>", true },
        { "\xEF\xBB\xBF <?xml version=\"1.0\"?><a/>", true },
        { "<a><!-- note --> text</a>", true },
        { "<a b=\"&lt;&amp;&gt;&quot;&apos;\">&#8230;&#x1F600;&#X41;&#9;</a>", true },
        { "<a><![CDATA[ <b> ]]></a>", true },
        { "<a b=\"/>\"><c/></a>", true },
        { "<a><?x?>text</a>", false },
        { "<?xml version=\"1.0\"?><a><?x?></a>", false },
        { "<?xml-stylesheet href=\"s\"?><a/>", false },
        { "<a>\xE9</a>", false },
        { "<a>\xC0\xAF</a>", false },               // an overlong form of '/'
        { "<a>\xED\xA0\x80</a>", false },           // a surrogate
        { "<a>\xF4\x90\x80\x80</a>", false },       // beyond U+10FFFF
        { "<!DOCTYPE a><a/>", false },
        { "<a><!ELEMENT a ANY></a>", false },
        { "<a>&b;</a>", false },
        { "<a>&AMP;</a>", false },
        { "<a>&#x41</a>", false },
        { "<a>&#;</a>", false },
        { "<a>&#x;</a>", false },
        { "<a>&#xG;</a>", false },
        { "<a>&#4a;</a>", false },
        { "<a>&#0;</a>", false },
        { "<a>&#xD800;</a>", false },
        { "<a>&#x110000;</a>", false },
        { "<a>&#x0000041;</a>", false },               // seven hexadecimal digits
        { "<a>&#00000065;</a>", false },               // eight decimal digits
    };

    for (const auto& c : cases)
        EXPECT_EQ (WellFormedText::isSafeXml (c.text, std::strlen (c.text)), c.safe) << c.text;
}

TEST (WellFormedText, AcceptsWhatThePlugInShipsAndWrites)
{
    for (const auto* name : { "Corvane.xml", "KVBZ_FactoryBank.xml" })
    {
        // An empty fault string means the resource passed.
        const auto resource = findEmbeddedResource (name);
        ASSERT_TRUE (resource.has_value()) << name;
        EXPECT_EQ (WellFormedText::findXmlFault (resource->data, (size_t) resource->size), juce::String()) << name;
    }

    // A settings file and a state as this version writes them, with text that needs escaping.
    CorvaneAudioProcessor processor;
    // These values need escaping, and the settings file checked below has to hold them without a
    // fault.
    processor.setGlobalSetting ("Note", "<&>\"'\t\xC3\xA9");
    processor.setGlobalSetting ("Window", "<Bounds x=\"1\"/>");
    processor.changeProgramName (processor.getCurrentProgram(), "Brass & \"bold\" <1>");
    EXPECT_EQ (WellFormedText::parseXmlFile (settingsFile()).fault, juce::String());

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // Skipping 8 bytes and dropping 9 leaves only the XML text, without the wrapper's header and
    // closing zero.
    EXPECT_EQ (WellFormedText::findXmlFault (static_cast<const char*> (state.getData()) + 8, state.getSize() - 9), juce::String());
    // Deleting the file keeps the values written here out of later tests.
    settingsFile().deleteFile();
}

TEST (WellFormedText, BoundsDepthAndSize)
{
    // nested(2) gives "<a><a></a></a>", so deepest sits at the limit and tooDeep one level past
    // it.
    const auto nested = [] (int depth) { return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth); };
    const auto deepest = nested (WellFormedText::maximumXmlDepth);
    const auto tooDeep = nested (WellFormedText::maximumXmlDepth + 1);
    // Each attribute value contains "></a>". A depth count that looked inside quoted values would
    // see a thousand stray closings.
    const auto selfClosing = juce::String::repeatedString ("<a b=\"></a>\"/>", 1000);

    EXPECT_NE (WellFormedText::parseXml (deepest).root, nullptr);
    EXPECT_EQ (WellFormedText::parseXml (tooDeep).fault, "its elements nest more than 64 deep");
    EXPECT_TRUE (WellFormedText::isSafeXml (selfClosing.toRawUTF8(), selfClosing.getNumBytesAsUTF8()));

    // The 6 bytes of `<a b="` and the 3 of `"/>` add to 9, so largest is exactly maximumXmlBytes
    // long and one more space passes the limit.
    const std::string largest = "<a b=\"" + std::string (WellFormedText::maximumXmlBytes - 9, 'x') + "\"/>";
    EXPECT_NE (WellFormedText::parseXml (largest.data(), largest.size()).root, nullptr);
    const auto tooLarge = largest + " ";
    EXPECT_EQ (WellFormedText::parseXml (tooLarge.data(), tooLarge.size()).fault, "it is larger than 32 MB");
}

TEST (MalformedText, SettingsFileTheXmlReaderCannotTakeCountsAsUnreadableAndIsReplaced)
{
    for (const auto& bytes : malformedSettings)
    {
        writeSettings (bytes);

        CorvaneAudioProcessor processor;
        // Channel 17, not the header's 3, shows the bad file was not read and a new one took its
        // place.
        EXPECT_EQ (processor.getMidiChannel(), 17);
        EXPECT_TRUE (WellFormedText::isFileSafeXml (settingsFile()));
    }
}

TEST (MalformedText, ReloadingASettingsFileTheXmlReaderCannotTakeKeepsTheOptionsInForce)
{
    settingsFile().deleteFile();
    CorvaneAudioProcessor processor;
    // This value has to survive each reload of a bad file below.
    processor.setGlobalSetting ("MidiChannel", "5");

    for (const auto& bytes : malformedSettings)
    {
        writeSettings (bytes);
        processor.loadGlobalSettings();
        EXPECT_EQ (processor.getMidiChannel(), 5);
    }

    settingsFile().deleteFile();
}

TEST (MalformedText, HostStateTheXmlReaderCannotTakeRestoresNothing)
{
    CorvaneAudioProcessor processor;
    auto& volume = *processor.getParameterForId ("sld_Volume");
    volume.setValueNotifyingHost (0.25f);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto savedText = juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8, (int) saved.getSize() - 9);
    // Cutting before the closing tag, changing 0.25 to 0.75 and appending a processing instruction
    // followed by text yields a state the checks must refuse whole. Volume then stays 0.25 instead
    // of picking up 0.75.
    auto text = savedText.upToLastOccurrenceOf ("</Corvane>", false, false).toStdString();
    text = text.replace (text.find ("0.25"), 4, "0.75") + "<?x?>text</Corvane>";

    const auto blob = wrappedState (text);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (volume.getValue(), 0.25f);
}

namespace
{
    using namespace std::string_literals;

    struct HostileText
    {
        const char* what;
        std::string bytes;
    };

    // The result is text repeated `times` times, and it is empty for zero or fewer.
    std::string repeated (const std::string& text, int times)
    {
        std::string result;

        for (int i = 0; i < times; ++i)
            result += text;

        return result;
    }

    /** Ten entities, each ten of the one before: a billion copies of "lol" when expanded. */
    std::string billionLaughs()
    {
        // Each level's entity is ten references to the level below, so lol9 stands for 10^9
        // copies.
        std::string declarations = "<!ENTITY lol0 \"lol\">";

        for (int level = 1; level < 10; ++level)
            declarations += "<!ENTITY lol" + std::to_string (level) + " \"" + repeated ("&lol" + std::to_string (level - 1) + ";", 10) + "\">";

        return "<?xml version=\"1.0\"?><!DOCTYPE lolz [" + declarations + "]><lolz>&lol9;</lolz>";
    }

    const std::vector<HostileText>& hostileTexts()
    {
        // The vector is built once and indexed by the test parameter. The trailing "s" literals
        // make std::string keep the bytes after the embedded zero.
        static const std::vector<HostileText> texts {
            { "EntityLoop",            "<!DOCTYPE r [<!ENTITY b \"&b;\">]><r>&b;</r>" },
            { "BillionLaughs",         billionLaughs() },
            { "ExternalEntity",        "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>" },
            { "ExternalDocumentType",  "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"http://localhost/r.dtd\"><r/>" },
            { "DeepNesting",           repeated ("<r>", 100000) + repeated ("</r>", 100000) },
            { "HugeAttribute",         "<r a=\"" + std::string (WellFormedText::maximumXmlBytes, 'x') + "\"/>" },
            { "TrailingHexReference",  "<r a=\"1\">&#x" },
            { "HexReferenceBeforeZeroThenInstruction", "<r>&#x\0<?x?>text</r>"s },
            { "HexReferenceBeforeZeroThenBrokenUtf8",  "<r>&#x\0<?x \xE3?>\xFC</r>"s },
            { "HugeDecimalReference",  "<r>&#99999999999999999999;</r>" },
            { "HugeHexReference",      "<r a=\"&#x7FFFFFFF;\"/>" },
            { "SurrogateReference",    "<r>&#xDFFF;</r>" },
            { "UnfinishedReference",   "<r>&#12</r>" },
            { "DamagedSettings",       "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"MidiChannel\" val=\"&#x000000000000000041;\"/>\n"
                                       "  <!ENTITY x \"y\"><?x?>text\n</PROPERTIES>\n" },
        };

        return texts;
    }

    juce::File settingsFolder()
    {
        return settingsFile().getParentDirectory();
    }

    /** Removes what a reader set aside as unreadable; returns their sizes. */
    std::vector<juce::int64> takeKeptAside (const juce::String& pattern)
    {
        // Each match is counted by size and deleted, so the next call starts with no copies set
        // aside.
        std::vector<juce::int64> sizes;

        for (const auto& kept : settingsFolder().findChildFiles (juce::File::findFiles, false, pattern))
        {
            sizes.push_back (kept.getSize());
            kept.deleteFile();
        }

        return sizes;
    }

    /** Each reader is handed the text as it would meet it, and must refuse it as a whole. */
    struct Reader
    {
        const char* name;
        void (*read) (const std::string& bytes);
    };

    void readWithCheckedParser (const std::string& bytes)
    {
        const auto parsed = WellFormedText::parseXml (bytes.data(), bytes.size());
        // A refusal means no root and a one-line fault.
        EXPECT_EQ (parsed.root, nullptr);
        EXPECT_TRUE (parsed.fault.isNotEmpty() && ! parsed.fault.containsAnyOf ("\r\n")) << parsed.fault;
    }

    /** Import, drag-and-drop and the render tool's --program-file all read through this. */
    void readAsProgramFile (const std::string& bytes)
    {
        const juce::MemoryBlock content (bytes.data(), bytes.size());
        // The expected error is built from the same checker, so both kinds of file must report
        // exactly its fault.
        const auto fault = WellFormedText::findXmlFault (bytes.data(), bytes.size());

        for (const auto kind : { ProgramFile::Kind::program, ProgramFile::Kind::bank })
        {
            const auto contents = ProgramFile::parse (kind, content, "crafted.corvane");
            EXPECT_TRUE (contents.programs.isEmpty());
            EXPECT_EQ (contents.error, "\"crafted.corvane\" is damaged: " + fault + ".");
        }
    }

    void readAsStoredBank (const std::string& bytes)
    {
        const auto bankFile = settingsFolder().getChildFile ("Corvane.programs");
        // With no .bak and no older copies set aside, the only way out is the bank whose first
        // program is "Zel Corvane".
        settingsFolder().getChildFile ("Corvane.programs.bak").deleteFile();
        takeKeptAside ("Corvane.programs.unreadable-*");
        ASSERT_TRUE (bankFile.replaceWithData (bytes.data(), bytes.size()));

        CorvaneAudioProcessor processor;
        EXPECT_TRUE (processor.getProgramBank().takeRecoveryNotice().contains ("could not be read"));
        EXPECT_EQ (processor.getProgramName (0), juce::String ("Zel Corvane"));
        // Exactly one copy is set aside, and it has the size of the bytes written, so the bad file
        // was moved aside whole.
        EXPECT_EQ (takeKeptAside ("Corvane.programs.unreadable-*"), std::vector<juce::int64> { (juce::int64) bytes.size() });
    }

    void readAsSettings (const std::string& bytes)
    {
        takeKeptAside ("Corvane.globals.unreadable-*");
        writeSettings (bytes);

        CorvaneAudioProcessor processor;
        // Channel 17 shows the hostile settings were not taken up.
        EXPECT_EQ (processor.getMidiChannel(), 17);
        EXPECT_EQ (takeKeptAside ("Corvane.globals.unreadable-*"), std::vector<juce::int64> { (juce::int64) bytes.size() });
    }

    void readAsHostState (const std::string& bytes)
    {
        CorvaneAudioProcessor processor;
        auto& volume = *processor.getParameterForId ("sld_Volume");
        volume.setValueNotifyingHost (0.25f);

        const auto blob = wrappedState (bytes);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        // The volume set before the restore must be unchanged.
        EXPECT_FLOAT_EQ (volume.getValue(), 0.25f);
    }

    /** As the fuzzer hands it over: every byte in the string, also those after a zero. */
    void readAsSkin (const std::string& bytes)
    {
        // Passing the length keeps the bytes after a zero, which a plain C string would drop.
        EXPECT_FALSE (SkinDescription (juce::String::fromUTF8 (bytes.data(), (int) bytes.size())).isValid());
    }

    /** The help reader is a reader of its own for a small HTML subset: it shows any text as
        text, so here it only has to come through. */
    void readAsHelp (const std::string& bytes)
    {
        struct NoTarget : HtmlTextReader::Target
        {
            // The target discards everything, since only finishing matters here.
            void insertText (const juce::String&, const HtmlTextReader::Style&) override {}
            int placePicture (const juce::String&, int) override { return 0; }
        } target;

        HtmlTextReader().read (juce::String::fromUTF8 (bytes.data(), (int) bytes.size()), target);
    }

    // The name of each reader becomes the first part of the test name.
    const Reader readers[] = {
        { "CheckedParser", readWithCheckedParser },
        { "ProgramFile",   readAsProgramFile },
        { "StoredBank",    readAsStoredBank },
        { "Settings",      readAsSettings },
        { "HostState",     readAsHostState },
        { "Skin",          readAsSkin },
        { "Help",          readAsHelp },
    };

    // A refusal takes well under a second in an optimised build. Sanitizer builds and the Windows
    // build under Wine run every reader several times slower, two tests at a time; there the
    // limit only has to tell a refusal from a hang.
    constexpr double refusalTimeLimitMs = 1000.0 * (runsSlowly ? 10.0 : 1.0);
}

class HostileXml : public testing::TestWithParam<std::tuple<Reader, std::size_t>> {};

TEST_P (HostileXml, IsRefusedByEveryReaderAtOnce)
{
    // Each parameter pairs a reader with an index into hostileTexts().
    const auto& [reader, index] = GetParam();
    const auto start = juce::Time::getMillisecondCounterHiRes();

    // Only the reader runs between the two clock readings.
    reader.read (hostileTexts()[index].bytes);

    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, refusalTimeLimitMs);
}

// The range is half-open, so 7 readers and 14 texts make 98 tests.
INSTANTIATE_TEST_SUITE_P (EveryReader, HostileXml,
                          testing::Combine (testing::ValuesIn (readers), testing::Range<std::size_t> (0, hostileTexts().size())),
                          [] (const auto& testCase)
                          {
                              // The result is a name such as "Settings_BillionLaughs".
                              return std::string (std::get<0> (testCase.param).name) + "_" + hostileTexts()[std::get<1> (testCase.param)].what;
                          });
