#include <gtest/gtest.h>

#include "processor/CorvaneAudioProcessor.h"
#include "processor/WellFormedText.h"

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

    // A lone three-byte lead inside a processing instruction made the framework's XML reader
    // loop for ever; a truncated sequence at the very end made it read past its text.
    const std::string malformedSettings[] = {
        header + "  <?x \xE3?>\n</PROPERTIES>\n",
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

TEST (MalformedText, SettingsFileThatIsNotUtf8CountsAsUnreadableAndIsReplaced)
{
    for (const auto& bytes : malformedSettings)
    {
        writeSettings (bytes);

        CorvaneAudioProcessor processor;
        EXPECT_EQ (processor.getMidiChannel(), 17);
        EXPECT_TRUE (WellFormedText::isFileUtf8 (settingsFile()));
    }
}

TEST (MalformedText, ReloadingASettingsFileThatIsNotUtf8KeepsTheOptionsInForce)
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
