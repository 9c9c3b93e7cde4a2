#include <gtest/gtest.h>

#include "processor/CorvaneAudioProcessor.h"
#include "model/WellFormedText.h"

#include <cstring>

namespace
{
    juce::File settingsFile()
    {
        static const juce::File file (CorvaneAudioProcessor().getSettingsFolder() + "Corvane.globals");
        return file;
    }

    void writeSettings (const std::string& bytes)
    {
        ASSERT_TRUE (settingsFile().replaceWithData (bytes.data(), bytes.size()));
    }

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

    for (const auto& c : cases)
        EXPECT_EQ (WellFormedText::isUtf8 (c.bytes, std::strlen (c.bytes)), c.wellFormed) << c.bytes;
}

TEST (WellFormedText, OnlyALeadingDeclarationMayBeAProcessingInstruction)
{
    struct Case { const char* text; bool safe; };
    const Case cases[] = {
        { "<?xml version=\"1.0\"?>\r\n<a b=\"1\">text</a>", true },
        { "\xEF\xBB\xBF <?xml version=\"1.0\"?><a/>", true },
        { "<a><!-- note --> text</a>", true },
        { "<a><?x?>text</a>", false },
        { "<?xml version=\"1.0\"?><a><?x?></a>", false },
        { "<a>\xE9</a>", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (WellFormedText::isSafeXml (c.text, std::strlen (c.text)), c.safe) << c.text;
}

TEST (MalformedText, SettingsFileTheXmlReaderCannotTakeCountsAsUnreadableAndIsReplaced)
{
    for (const auto& bytes : malformedSettings)
    {
        writeSettings (bytes);

        CorvaneAudioProcessor processor;
        EXPECT_EQ (processor.getMidiChannel(), 17);
        EXPECT_TRUE (WellFormedText::isFileSafeXml (settingsFile()));
    }
}

TEST (MalformedText, ReloadingASettingsFileTheXmlReaderCannotTakeKeepsTheOptionsInForce)
{
    settingsFile().deleteFile();
    CorvaneAudioProcessor processor;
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
    auto text = savedText.upToLastOccurrenceOf ("</Corvane>", false, false).toStdString();
    text = text.replace (text.find ("0.25"), 4, "0.75") + "<?x?>text</Corvane>";

    // The framework's binary XML wrapper: magic number, text length, text, zero byte.
    juce::MemoryOutputStream blob;
    blob.writeInt (0x21324356);
    blob.writeInt ((int) text.size());
    blob.write (text.data(), text.size());
    blob.writeByte (0);

    processor.setStateInformation (blob.getData(), (int) blob.getDataSize());
    EXPECT_FLOAT_EQ (volume.getValue(), 0.25f);
}
