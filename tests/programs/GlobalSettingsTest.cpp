#include "programs/BankTestSupport.h"
#include "support/MessageCollector.h"

namespace
{
    juce::File settingsFile()   { return processorSettingsFolder().getChildFile ("Corvane.globals"); }

    void storeSettings (const juce::StringPairArray& values)
    {
        juce::XmlElement root ("PROPERTIES");

        for (const auto& key : values.getAllKeys())
        {
            auto* value = root.createNewChildElement ("VALUE");
            value->setAttribute ("name", key);
            value->setAttribute ("val", values[key]);
        }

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

    constexpr Decoded defaults { 17, 11, 1, true, 440.0f };

    struct SettingCase { const char* key; const char* text; Decoded expected; };
}

class GlobalSettings : public testing::Test
{
protected:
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
        processorSettingsFolder().getParentDirectory().deleteRecursively();

        juce::StringPairArray values;
        values.set (c.key, c.text);
        storeSettings (values);

        CorvaneAudioProcessor processor;
        expectDecoded (processor, c.expected);
    }
}

TEST_F (GlobalSettings, TheSettingsPageChangesTakeEffectAtOnce)
{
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

TEST_F (GlobalSettings, ChangesWithinThreeSecondsAreWrittenOnce)
{
    CorvaneAudioProcessor processor;
    auto version = settingsFile().getFileIdentifier();

    processor.setGlobalSetting ("MidiChannel", "5");
    processor.setGlobalSetting ("GlobalTuning", "12");

    // Every save replaces the file, so each write shows as a change of the file's identity.
    int writes = 0;
    const auto start = juce::Time::getMillisecondCounter();

    while (juce::Time::getMillisecondCounter() - start < 4500)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        const auto now = settingsFile().getFileIdentifier();
        writes += now != version ? 1 : 0;
        version = now;

        if (juce::Time::getMillisecondCounter() - start < 2500)
        {
            ASSERT_EQ (writes, 0) << "written before the save delay";
        }
    }

    EXPECT_EQ (writes, 1);
    const auto stored = juce::parseXML (settingsFile());
    ASSERT_NE (stored, nullptr);
    EXPECT_NE (stored->getChildByAttribute ("name", "MidiChannel"), nullptr);
    EXPECT_NE (stored->getChildByAttribute ("name", "GlobalTuning"), nullptr);
}
