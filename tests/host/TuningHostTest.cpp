#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"
#include "host/PluginBinaries.h"

#include <algorithm>
#include <cmath>
#include <string>

using PluginBinaries::Format;

/* A tuning in the built binaries: a new instance starts in the default tuning the settings
   hold, and a host session saved in a tuning reopens in it. */

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;
    constexpr int nineteen = 19;

    juce::File settingsFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Brindlework/Corvane");
    }

    juce::String nineteenToneScale()
    {
        juce::String text = "! 19-edo.scl\n19-tone equal temperament\n19\n";

        for (int step = 1; step < nineteen; ++step)
            text << juce::String (step * 1200.0 / nineteen, 5) << "\n";

        return text + "2/1\n";
    }

    /** The settings file as an earlier instance leaves it once its tuning is the default. */
    void storeDefaultTuning (const juce::String& scaleText)
    {
        juce::XmlElement settings ("PROPERTIES");
        auto* value = settings.createNewChildElement ("VALUE");
        value->setAttribute ("name", "DefaultTuning");
        auto* tuning = value->createNewChildElement ("Tuning");
        tuning->setAttribute ("Scale", scaleText);
        tuning->setAttribute ("ScaleName", "19-edo.scl");

        settingsFolder().createDirectory();
        ASSERT_TRUE (settings.writeTo (settingsFolder().getChildFile ("Corvane.globals")));
    }

    juce::AudioProcessorParameter& parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (100) == name)
                return *parameter;

        throw std::runtime_error (("no parameter " + name).toStdString());
    }

    void runBlocks (juce::AudioPluginInstance& instance, int count, std::vector<float>* kept = nullptr,
                    const juce::MidiBuffer& firstBlockMidi = {})
    {
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (int block = 0; block < count; ++block)
        {
            juce::MidiBuffer midi (block == 0 ? firstBlockMidi : juce::MidiBuffer());
            buffer.clear();
            instance.processBlock (buffer, midi);

            if (kept != nullptr)
                kept->insert (kept->end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    /** Nothing left that moves a held note's pitch or adds to it: no randomness, no automatic
        vibrato, no echoes or room. */
    void holdStill (juce::AudioPluginInstance& instance)
    {
        // The VST3 build takes parameter changes only once it has processed a block.
        runBlocks (instance, 2);

        for (const auto* name : { "Randomness", "Auto Vibrato", "Delay Level", "Reverb Level" })
            parameterNamed (instance, name).setValueNotifyingHost (0.0f);

        runBlocks (instance, 4);
    }

    /** The pitch of a held key once the attack has settled, with nothing that moves it. */
    double renderedPitch (juce::AudioPluginInstance& instance, int key)
    {
        holdStill (instance);

        juce::MidiBuffer noteOn;
        noteOn.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
        std::vector<float> output;
        runBlocks (instance, (int) (0.7 * sampleRate) / blockSize, &output, noteOn);

        juce::MidiBuffer noteOff;
        noteOff.addEvent (juce::MidiMessage::noteOff (1, key), 0);
        runBlocks (instance, (int) (0.5 * sampleRate) / blockSize, nullptr, noteOff);

        const std::vector<float> steady (output.begin() + (std::ptrdiff_t) (0.4 * sampleRate), output.end());
        return EngineTestSupport::estimateFundamental (steady, sampleRate);
    }

    /** Cents from key 60 to key 64: 400 in equal temperament, four steps in 19 tones. */
    double majorThirdKeys (juce::AudioPluginInstance& instance)
    {
        return 1200.0 * std::log2 (renderedPitch (instance, 64) / renderedPitch (instance, 60));
    }

    const double fourStepsOfNineteen = 4 * 1200.0 / nineteen;

    juce::MemoryBlock stateOf (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        return state;
    }

    /** A VST3 state with the same number of bytes changed inside the plug-in's own part: the
        host's wrapper keeps that part in base64. */
    juce::MemoryBlock withPluginBytesReplaced (const juce::MemoryBlock& state, const juce::String& from, const juce::String& to)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        auto* component = xml->getChildByName ("IComponent");
        juce::MemoryBlock bytes;
        bytes.fromBase64Encoding (component->getAllSubText());

        const auto at = std::string (static_cast<const char*> (bytes.getData()), bytes.getSize()).find (from.toStdString());
        EXPECT_NE (at, std::string::npos) << "the state does not hold " << from;
        bytes.copyFrom (to.toRawUTF8(), (int) at, (size_t) to.getNumBytesAsUTF8());

        component->deleteAllTextElements();
        component->addTextElement (bytes.toBase64Encoding());
        juce::MemoryBlock edited;
        juce::AudioProcessor::copyXmlToBinary (*xml, edited);
        return edited;
    }
}

class TuningInTheHost : public testing::TestWithParam<Format>
{
protected:
    TuningInTheHost()             { settingsFolder().getParentDirectory().deleteRecursively(); }
    ~TuningInTheHost() override   { settingsFolder().getParentDirectory().deleteRecursively(); }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        auto instance = PluginBinaries::loadPrepared (GetParam(), sampleRate, blockSize);

        if (instance == nullptr)
            throw std::runtime_error ("the plug-in did not load");

        return instance;
    }
};

TEST_P (TuningInTheHost, ANewInstanceStartsInTheDefaultAndASessionReopensInItsOwnTuning)
{
    storeDefaultTuning (nineteenToneScale());
    auto inTuning = load();
    EXPECT_NEAR (majorThirdKeys (*inTuning), fourStepsOfNineteen, 1.0);
    parameterNamed (*inTuning, "Volume").setValueNotifyingHost (0.25f);
    runBlocks (*inTuning, 2);
    const auto tunedState = stateOf (*inTuning);
    inTuning.reset();

    // Without the default, a new instance plays equal temperament, until the session's state
    // brings its tuning back together with its values.
    settingsFolder().getChildFile ("Corvane.globals").deleteFile();
    auto restored = load();
    EXPECT_NEAR (majorThirdKeys (*restored), 400.0, 1.0);
    const auto equalState = stateOf (*restored);

    restored->setStateInformation (tunedState.getData(), (int) tunedState.getSize());
    runBlocks (*restored, 2);
    EXPECT_NEAR (majorThirdKeys (*restored), fourStepsOfNineteen, 1.0);
    EXPECT_NEAR (parameterNamed (*restored, "Volume").getValue(), 0.25f, 1.0e-6f);

    // A session saved in equal temperament wins over the default tuning too.
    storeDefaultTuning (nineteenToneScale());
    auto overDefault = load();
    overDefault->setStateInformation (equalState.getData(), (int) equalState.getSize());
    runBlocks (*overDefault, 2);
    EXPECT_NEAR (majorThirdKeys (*overDefault), 400.0, 1.0);
}

TEST_P (TuningInTheHost, ASessionRestoredWhileANoteSoundsMovesItToItsTuningWithoutACut)
{
    // The session: the same program and values, in nineteen tones.
    storeDefaultTuning (nineteenToneScale());
    auto inTuning = load();
    holdStill (*inTuning);
    const auto tunedPitch = renderedPitch (*inTuning, 64);
    const auto tunedState = stateOf (*inTuning);
    inTuning.reset();
    settingsFolder().getChildFile ("Corvane.globals").deleteFile();

    // A note held in equal temperament while the host restores that session.
    auto instance = load();
    holdStill (*instance);
    juce::MidiBuffer noteOn;
    noteOn.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
    std::vector<float> output;
    const auto blocksOfHalfASecond = (int) (0.5 * sampleRate) / blockSize;
    runBlocks (*instance, blocksOfHalfASecond, &output, noteOn);
    const auto restoredAt = (int) output.size();

    instance->setStateInformation (tunedState.getData(), (int) tunedState.getSize());
    runBlocks (*instance, 2 * blocksOfHalfASecond, &output);

    const auto window = [&] (double fromSeconds, double toSeconds)
    {
        return std::vector<float> (output.begin() + restoredAt + (std::ptrdiff_t) (fromSeconds * sampleRate),
                                   output.begin() + restoredAt + (std::ptrdiff_t) (toSeconds * sampleRate));
    };
    const auto rms = [] (const std::vector<float>& samples)
    {
        double sum = 0.0;
        for (const auto x : samples)
            sum += (double) x * x;
        return std::sqrt (sum / (double) samples.size());
    };
    const auto largestStep = [] (const std::vector<float>& samples)
    {
        float largest = 0.0f;
        for (size_t i = 1; i < samples.size(); ++i)
            largest = std::max (largest, std::abs (samples[i] - samples[i - 1]));
        return largest;
    };

    // The held note moves to the session's pitch for its key...
    const auto before = window (-0.2, 0.0);
    EXPECT_NEAR (1200.0 * std::log2 (EngineTestSupport::estimateFundamental (window (0.3, 0.6), sampleRate) / tunedPitch), 0.0, 1.0);
    // (without a map, A4 stays where it was, so key 64 is five steps below it in either tuning)
    const auto fiveStepsDown = 5.0 * 1200.0 / nineteen - 5.0 * 100.0;
    EXPECT_NEAR (1200.0 * std::log2 (EngineTestSupport::estimateFundamental (before, sampleRate) / tunedPitch), fiveStepsDown, 1.0);

    // ...without being cut, faded or struck again: every 20 ms stays within 1 dB of the levels of
    // the two steady notes, and no step across the restore is larger than half again the larger
    // of their largest steps.
    const auto after = window (0.3, 0.6);
    const auto quieter = 20.0 * std::log10 (std::min (rms (before), rms (after)));
    const auto louder = 20.0 * std::log10 (std::max (rms (before), rms (after)));

    for (double from = -0.1; from < 0.3; from += 0.02)
    {
        const auto level = 20.0 * std::log10 (rms (window (from, from + 0.02)));
        EXPECT_GE (level, quieter - 1.0) << "at " << from << " s";
        EXPECT_LE (level, louder + 1.0) << "at " << from << " s";
    }

    EXPECT_LE (largestStep (window (-0.05, 0.1)), 1.5f * std::max (largestStep (before), largestStep (after)));
}

/** The state is edited where the VST3 host keeps it. */
class DamagedTuningInTheHost : public TuningInTheHost {};

TEST_P (DamagedTuningInTheHost, IsRefusedAndTheRestOfTheSessionRestored)
{
    storeDefaultTuning (nineteenToneScale());
    auto inTuning = load();
    runBlocks (*inTuning, 2);
    parameterNamed (*inTuning, "Volume").setValueNotifyingHost (0.25f);
    runBlocks (*inTuning, 2);

    // The last pitch, the period, becomes a ratio of zero: the scale no longer reads.
    const auto damaged = withPluginBytesReplaced (stateOf (*inTuning), "2/1&#10;\"", "0/1&#10;\"");
    inTuning.reset();

    settingsFolder().getChildFile ("Corvane.globals").deleteFile();
    auto restored = load();
    restored->setStateInformation (damaged.getData(), (int) damaged.getSize());
    runBlocks (*restored, 2);

    EXPECT_NEAR (majorThirdKeys (*restored), 400.0, 1.0);
    EXPECT_NEAR (parameterNamed (*restored, "Volume").getValue(), 0.25f, 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, TuningInTheHost, testing::Values (Format::vst3, Format::vst2),
                          [] (const auto& testInfo) { return std::string (PluginBinaries::describe (testInfo.param)); });
INSTANTIATE_TEST_SUITE_P (BuiltBinaries, DamagedTuningInTheHost, testing::Values (Format::vst3),
                          [] (const auto& testInfo) { return std::string (PluginBinaries::describe (testInfo.param)); });
