/*
 * Tests how the processor reads, decodes and writes its global settings file, Corvane.globals in
 * processorSettingsFolder. storeSettings writes a PROPERTIES file before a processor is built, so
 * the processor's constructor reads it. decodedBy and expectDecoded compare the five decoded
 * values against an expected set. The fixture deletes the folder's parent before and after each
 * test, and the looping tests delete it again for every case, so each processor starts without an
 * earlier file. The cases cover a missing file, stored texts, changes made at run time, two
 * instances sharing the file, and a file that does not parse.
 */
#include "programs/BankTestSupport.h"
#include "support/MessageCollector.h"

namespace
{
    juce::File settingsFile()   { return processorSettingsFolder().getChildFile ("Corvane.globals"); }

    void storeSettings (const juce::StringPairArray& values)
    {
        // Uses the PropertiesFile XML layout: a PROPERTIES root holding VALUE children with name
        // and val attributes.
        juce::XmlElement root ("PROPERTIES");

        for (const auto& key : values.getAllKeys())
        {
            auto* value = root.createNewChildElement ("VALUE");
            value->setAttribute ("name", key);
            value->setAttribute ("val", values[key]);
        }

        // An ASSERT inside a void helper only returns from the helper, so the calling test carries
        // on after a failed write.
        ASSERT_TRUE (processorSettingsFolder().createDirectory());
        ASSERT_TRUE (root.writeTo (settingsFile()));
    }

    struct Decoded
    {
        int midiChannel, expressionCC, vibratoCC;
        bool receiveProgramChange;
        float tuning;
    };

    Decoded decodedBy (const CorvaneAudioProcessor& processor)
    {
        return { processor.getMidiChannel(), processor.getExpressionCC(), processor.getVibratoCC(),
                 processor.getReceiveProgramChange(), processor.getGlobalTuning() };
    }

    void expectDecoded (const CorvaneAudioProcessor& processor, const Decoded& expected)
    {
        const auto decoded = decodedBy (processor);
        EXPECT_EQ (decoded.midiChannel, expected.midiChannel);
        EXPECT_EQ (decoded.expressionCC, expected.expressionCC);
        EXPECT_EQ (decoded.vibratoCC, expected.vibratoCC);
        EXPECT_EQ (decoded.receiveProgramChange, expected.receiveProgramChange);
        EXPECT_EQ (decoded.tuning, expected.tuning);
    }

    // The values a processor must decode when no file gives them: channel 17, expression CC 11,
    // vibrato CC 1, program change on, 440 Hz.
    constexpr Decoded defaults { 17, 11, 1, true, 440.0f };

    struct SettingCase { const char* key; const char* text; Decoded expected; };
}

class GlobalSettings : public testing::Test
{
protected:
    // Deleting the parent folder, not just the settings folder, means nothing left by an earlier
    // test or run is read.
    GlobalSettings()            { processorSettingsFolder().getParentDirectory().deleteRecursively(); }
    ~GlobalSettings() override  { processorSettingsFolder().getParentDirectory().deleteRecursively(); }
};

TEST_F (GlobalSettings, NoFileMeansTheDefaultsAndAnEmptyFileIsWritten)
{
    CorvaneAudioProcessor processor;
    expectDecoded (processor, defaults);

    const auto stored = juce::parseXML (settingsFile());
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getTagName(), juce::String ("PROPERTIES"));
    EXPECT_EQ (stored->getNumChildElements(), 0);
}

TEST_F (GlobalSettings, StoredTextsDecodeAsTheSettingsPageMeantThem)
{
    // Stored texts are not the decoded values. Worked examples from these cases: ExpressionCC "1"
    // gives CC 2 and "-2" gives CC 1. GlobalTuning "1" gives 430 Hz, "21" gives 450 Hz, and an
    // empty text keeps 440. Each ReceiveMidiPC text here, "yes", "true" and "0", turns program
    // change off.
    const SettingCase cases[] = {
        { "ExpressionCC",  "7",    { 17, 11, 1, true, 440.0f } },
        { "ExpressionCC",  "-2",   { 17, 1, 1, true, 440.0f } },
        { "ExpressionCC",  "1",    { 17, 2, 1, true, 440.0f } },
        { "VibratoCC",     "2",    { 17, 11, 4, true, 440.0f } },
        { "VibratoCC",     "abc",  { 17, 11, 1, true, 440.0f } },
        { "ReceiveMidiPC", "yes",  { 17, 11, 1, false, 440.0f } },
        { "ReceiveMidiPC", "true", { 17, 11, 1, false, 440.0f } },
        { "ReceiveMidiPC", "0",    { 17, 11, 1, false, 440.0f } },
        { "GlobalTuning",  "",     { 17, 11, 1, true, 440.0f } },
        { "GlobalTuning",  "21",   { 17, 11, 1, true, 450.0f } },
        { "GlobalTuning",  "1",    { 17, 11, 1, true, 430.0f } },
        { "MidiChannel",   "3",    { 3, 11, 1, true, 440.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " = \"" + c.text + "\"");
        // The fixture clears only once per test, so each case wipes the folder again before
        // writing its one key.
        processorSettingsFolder().getParentDirectory().deleteRecursively();

        juce::StringPairArray values;
        values.set (c.key, c.text);
        storeSettings (values);

        // Built after the file is written, so its constructor decodes the stored text.
        CorvaneAudioProcessor processor;
        expectDecoded (processor, c.expected);
    }
}

TEST_F (GlobalSettings, TheSettingsPageChangesTakeEffectAtOnce)
{
    // setGlobalSetting must decode at once, while getSetting returns the raw text. An unknown key
    // is stored but changes no decoded value.
    const SettingCase cases[] = {
        { "ExpressionCC",  "7",   { 17, 11, 1, true, 440.0f } },
        { "VibratoCC",     "3",   { 17, 11, 11, true, 440.0f } },
        { "ReceiveMidiPC", "yes", { 17, 11, 1, false, 440.0f } },
        { "GlobalTuning",  "21",  { 17, 11, 1, true, 450.0f } },
        { "MidiChannel",   "16",  { 16, 11, 1, true, 440.0f } },
        { "Unknown",       "5",   defaults },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " = \"" + c.text + "\"");
        processorSettingsFolder().getParentDirectory().deleteRecursively();
        CorvaneAudioProcessor processor;
        processor.setGlobalSetting (c.key, c.text);
        expectDecoded (processor, c.expected);
        EXPECT_EQ (processor.getSetting (c.key, {}), juce::String (c.text));
    }
}

TEST_F (GlobalSettings, EachChangeRewritesOnlyItsOwnKeyOfTheFileAsItIsNow)
{
    CorvaneAudioProcessor first;
    // Built before the first processor's change, so its own copy of the settings predates
    // MidiChannel "3".
    CorvaneAudioProcessor second;   // started before the first one's change

    first.setGlobalSetting ("MidiChannel", "3");
    // This write must merge into the file as it now is; writing second's stale copy whole would
    // drop MidiChannel "3".
    second.setGlobalSetting ("GlobalTuning", "12");

    const auto stored = juce::parseXML (settingsFile());
    ASSERT_NE (stored, nullptr);
    ASSERT_NE (stored->getChildByAttribute ("name", "MidiChannel"), nullptr);
    ASSERT_NE (stored->getChildByAttribute ("name", "GlobalTuning"), nullptr);
    EXPECT_EQ (stored->getChildByAttribute ("name", "MidiChannel")->getStringAttribute ("val"), juce::String ("3"));
    EXPECT_EQ (stored->getChildByAttribute ("name", "GlobalTuning")->getStringAttribute ("val"), juce::String ("12"));

    // Another instance's option takes effect here when the file is read again.
    EXPECT_EQ (second.getMidiChannel(), 17);
    // Re-reading the file brings in the other instance's channel, and the stored GlobalTuning "12"
    // decodes to 441 Hz.
    second.loadGlobalSettings();
    EXPECT_EQ (second.getMidiChannel(), 3);
    EXPECT_EQ (second.getGlobalTuning(), 441.0f);
}

TEST_F (GlobalSettings, TheFileIsWhatTheFrameworksPropertiesFileWrites)
{
    {
        // The inner block destroys the processor before its file is compared.
        CorvaneAudioProcessor processor;
        processor.setGlobalSetting ("MidiChannel", "3");
        processor.setGlobalSetting ("GlobalTuning", "12");
        processor.setGlobalSetting ("MidiChannel", "4");
    }

    juce::PropertiesFile::Options options;
    // Case-sensitive keys and XML storage, as the processor uses. Setting MidiChannel twice must
    // replace its value in place, and the result must match the processor's file byte for byte.
    options.ignoreCaseOfKeyNames = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    const auto referenceFile = processorSettingsFolder().getChildFile ("reference.globals");
    juce::PropertiesFile reference (referenceFile, options);
    reference.setValue ("MidiChannel", "3");
    reference.setValue ("GlobalTuning", "12");
    reference.setValue ("MidiChannel", "4");
    ASSERT_TRUE (reference.save());

    EXPECT_EQ (settingsFile().loadFileAsString(), referenceFile.loadFileAsString());
}

TEST_F (GlobalSettings, AnUnreadableFileIsKeptAsideAndReplacedByTheDefaults)
{
    ASSERT_TRUE (processorSettingsFolder().createDirectory());
    // The root element is never closed, so this text does not parse.
    ASSERT_TRUE (settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"MidiChannel\" val=\"3\"/>"));

    CorvaneAudioProcessor processor;

    expectDecoded (processor, defaults);
    // The unparseable file is set aside under a name with an "unreadable-" suffix. Exactly one
    // such file must exist, and it must still hold the original content.
    const auto kept = processorSettingsFolder().findChildFiles (juce::File::findFiles, false, "Corvane.globals.unreadable-*");
    ASSERT_EQ (kept.size(), 1);
    EXPECT_TRUE (kept.getFirst().loadFileAsString().contains ("MidiChannel"));
    // A new, parseable file takes the original's place.
    EXPECT_NE (juce::parseXML (settingsFile()), nullptr);

    // The user is told once, with the bank's notices, where the kept file is.
    EXPECT_TRUE (processor.takeRecoveryNotices().contains (kept.getFirst().getFullPathName()));
    // Taking the notices empties them, so the second call returns nothing.
    EXPECT_TRUE (processor.takeRecoveryNotices().isEmpty());
}
