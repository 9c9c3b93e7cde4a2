#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"
#include "processor/RenderSupport.h"

#include <cmath>

/* Where a tuning lives: loaded from files, kept in the instance's state, stored as the default
   for new instances, and handed to the voice, as the processor does it. */

namespace
{
    constexpr double rate = 44100.0;
    constexpr int noteStart = 4096;
    constexpr int beforeTheNote = 2048;

    juce::String equalScaleText (int steps)
    {
        juce::String text;
        text << "! " << steps << "-edo.scl\n" << steps << "-tone equal temperament\n " << steps << "\n";

        for (int step = 1; step < steps; ++step)
            text << " " << juce::String (step * 1200.0 / steps, 5) << "\n";

        return text + " 2/1\n";
    }

    double stepCents (int steps, int count)   { return count * 1200.0 / steps; }

    double ratioCents (double ratio)          { return 1200.0 * std::log2 (ratio); }

    TuningFiles nineteenTone()
    {
        return { equalScaleText (19), "19-edo.scl", {}, {} };
    }

    // A 5-limit just scale in ratios, on a map that puts degree 0 and its reference on D (62) at
    // 293.3 Hz, with CRLF line ends, and a description beyond ASCII.
    TuningFiles justOnD()
    {
        const juce::String scale = juce::String::fromUTF8 ("! just.scl\r\n5-limit just intonation \xe2\x80\x93 Ptolem\xc3\xa6us\r\n12\r\n"
                                                           "16/15\r\n9/8\r\n6/5\r\n5/4\r\n4/3\r\n45/32\r\n3/2\r\n8/5\r\n5/3\r\n9/5\r\n15/8\r\n2\r\n");
        const juce::String map = "! d.kbm\r\n0\r\n0\r\n127\r\n62\r\n62\r\n293.3\r\n12\r\n";
        return { scale, "just.scl", map, "d.kbm" };
    }

    /** Removes the options earlier tests stored (a default tuning, the reference A), before and
        after; the bank stays, as other tests of the program expect its folder. */
    struct FreshSettings
    {
        FreshSettings()    { file().deleteFile(); }
        ~FreshSettings()   { file().deleteFile(); }

        static juce::File file()
        {
            return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Brindlework/Corvane/Corvane.globals");
        }
    };

    /** The pitch of a held key, measured once the attack has settled, with nothing that moves it:
        no random detune, no vibrato, no echoes. */
    double renderedPitch (CorvaneAudioProcessor& processor, int key, const RenderSupport::BeforeBlock& beforeBlock = {})
    {
        for (const auto& [id, value] : { std::pair { "sld_Randomness", 0.0f }, { "btn_Vibrato", 0.0f },
                                         { "sld_DelayLevel", 0.0f }, { "sld_ReverbLevel", 0.0f } })
            processor.getParameterForId (id)->setValueNotifyingHost (value);

        const auto settle = noteStart + (int) (0.4 * rate);
        const auto out = RenderSupport::render (processor, { { noteStart, juce::MidiMessage::noteOn (1, key, (juce::uint8) 100) } },
                                                settle + (int) (0.3 * rate), { 512 }, rate, beforeBlock);
        const std::vector<float> steady (out.left.begin() + settle, out.left.end());
        return EngineTestSupport::estimateFundamental (steady, rate);
    }

    double renderedInterval (CorvaneAudioProcessor& processor, int lowKey, int highKey)
    {
        return ratioCents (renderedPitch (processor, highKey) / renderedPitch (processor, lowKey));
    }

    juce::MemoryBlock stateOf (CorvaneAudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    /** The state with its tuning element edited (or removed, with a null edit). */
    juce::MemoryBlock withTuningElement (const juce::MemoryBlock& state, const std::function<void (juce::XmlElement*)>& edit)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        auto* tuning = xml->getChildByName ("Tuning");

        if (edit == nullptr)
            xml->removeChildElement (tuning, true);
        else
            edit (tuning);

        juce::MemoryBlock edited;
        juce::AudioProcessor::copyXmlToBinary (*xml, edited);
        return edited;
    }

    constexpr float savedVolume = 0.25f;

    /** The state a host saves of an instance in the tuning, with one value moved from its default. */
    juce::MemoryBlock savedSession (const TuningFiles& files)
    {
        CorvaneAudioProcessor saved;
        EXPECT_EQ (saved.loadTuning (files), juce::String());
        saved.getParameterForId ("sld_Volume")->setValueNotifyingHost (savedVolume);
        return stateOf (saved);
    }

    void restore (CorvaneAudioProcessor& processor, const juce::MemoryBlock& state)
    {
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }
}

TEST (TuningState, TheScaleInForceSetsTheIntervalsTheVoicePlays)
{
    struct Case { const char* what; TuningFiles files; int lowKey, highKey; double cents; };
    const Case cases[] = {
        { "19 tones, 4 steps",                 nineteenTone(), 60, 64, stepCents (19, 4) },
        { "19 tones, across degree 0",         nineteenTone(), 57, 62, stepCents (19, 5) },
        { "just, a fifth from the moved 1/1",  justOnD(),      62, 69, ratioCents (3.0 / 2.0) },
        { "just, a major third below it",      justOnD(),      58, 62, ratioCents (5.0 / 4.0) },
        { "equal temperament (none loaded)",   {},             60, 67, 700.0 },
    };

    const FreshSettings fresh;

    for (const auto& c : cases)
    {
        CorvaneAudioProcessor processor;
        ASSERT_EQ (processor.loadTuning (c.files), juce::String()) << c.what;
        EXPECT_NEAR (renderedInterval (processor, c.lowKey, c.highKey), c.cents, 1.0) << c.what;
    }
}

TEST (TuningState, AScaleWithoutAMapFollowsTheReferenceA)
{
    const FreshSettings fresh;
    CorvaneAudioProcessor processor;
    processor.setGlobalSetting ("GlobalTuning", "1");   // A = 430 Hz
    const auto equal = renderedPitch (processor, 69);

    // A twelve-tone scale file lays its keys where equal temperament has them, at the A in force.
    ASSERT_EQ (processor.loadTuning ({ equalScaleText (12), "12-edo.scl", {}, {} }), juce::String());
    EXPECT_NEAR (ratioCents (renderedPitch (processor, 69) / equal), 0.0, 0.1);

    processor.setGlobalSetting ("GlobalTuning", "11");
    EXPECT_NEAR (ratioCents (renderedPitch (processor, 69) / equal), ratioCents (440.0 / 430.0), 1.0);
}

TEST (TuningState, ARefusedFileNamesItsLineAndChangesNothing)
{
    struct Case { const char* what; TuningFiles files; const char* message; };
    const Case cases[] = {
        { "a ratio that is not positive", { "scale\n2\n3/0\n2/1\n", "bad.scl", {}, {} }, "bad.scl: line 3" },
        { "a map missing its reference", { equalScaleText (12), "12.scl", "0\n0\n127\n60\n", "short.kbm" }, "short.kbm: line" },
        { "a scale without a file name", { "scale\nmany\n", {}, {}, {} }, "the scale: line 2" },
    };

    const FreshSettings fresh;
    CorvaneAudioProcessor processor;
    ASSERT_EQ (processor.loadTuning (nineteenTone()), juce::String());

    for (const auto& c : cases)
    {
        const auto message = processor.loadTuning (c.files);

        EXPECT_TRUE (message.startsWith (c.message)) << c.what << ": " << message;
        EXPECT_FALSE (message.containsChar ('\n')) << c.what;
        EXPECT_TRUE (processor.getTuningFiles() == nineteenTone()) << c.what;
    }

    EXPECT_NEAR (renderedInterval (processor, 60, 64), stepCents (19, 4), 1.0);
}

TEST (TuningState, AHostSessionReopensInTheSameTuning)
{
    const FreshSettings fresh;
    CorvaneAudioProcessor restored;
    restore (restored, savedSession (justOnD()));

    EXPECT_TRUE (restored.getTuningFiles() == justOnD());
    EXPECT_EQ (restored.getTuningDescription(), juce::String::fromUTF8 ("5-limit just intonation \xe2\x80\x93 Ptolem\xc3\xa6us"));
    EXPECT_NEAR (restored.getParameterForId ("sld_Volume")->getValue(), savedVolume, 1.0e-6f);
    EXPECT_NEAR (renderedInterval (restored, 62, 69), ratioCents (1.5), 1.0);

    // Saved again, the state holds the same tuning: nothing was lost on the way.
    CorvaneAudioProcessor again;
    restore (again, stateOf (restored));
    EXPECT_TRUE (again.getTuningFiles() == justOnD());
}

TEST (TuningState, AStateWithoutATuningOrWithADamagedOnePlaysInEqualTemperament)
{
    const FreshSettings fresh;
    const auto state = savedSession (nineteenTone());

    struct Case { const char* what; juce::MemoryBlock state; const char* notice; };
    const Case cases[] = {
        { "saved before tunings were kept", withTuningElement (state, nullptr), "" },
        { "a damaged scale", withTuningElement (state, [] (juce::XmlElement* t) { t->setAttribute ("Scale", "19 steps\n19\n63.2\n"); }),
          "The tuning this session was saved with could not be read (19-edo.scl: line " },
    };

    for (const auto& c : cases)
    {
        // Restored over a tuning in force: the session's own tuning is what plays.
        CorvaneAudioProcessor restored;
        ASSERT_EQ (restored.loadTuning (justOnD()), juce::String());
        restore (restored, c.state);

        EXPECT_TRUE (restored.getTuningFiles().isEqualTemperament()) << c.what;
        EXPECT_NEAR (restored.getParameterForId ("sld_Volume")->getValue(), savedVolume, 1.0e-6f) << c.what;
        EXPECT_TRUE (restored.takeRecoveryNotices().startsWith (c.notice)) << c.what;
        EXPECT_NEAR (renderedInterval (restored, 60, 64), 400.0, 1.0) << c.what;
    }
}

TEST (TuningState, NewInstancesStartInTheDefaultTuningAndAStateRestoresOverIt)
{
    const FreshSettings fresh;
    juce::MemoryBlock equalState;
    {
        CorvaneAudioProcessor first;
        equalState = stateOf (first);
        EXPECT_TRUE (first.isTuningTheDefault());      // equal temperament, and none stored

        ASSERT_EQ (first.loadTuning (nineteenTone()), juce::String());
        EXPECT_FALSE (first.isTuningTheDefault());
        EXPECT_TRUE (first.setTuningAsDefault (true));
        EXPECT_TRUE (first.isTuningTheDefault());
    }

    CorvaneAudioProcessor second;
    EXPECT_TRUE (second.getTuningFiles() == nineteenTone());
    EXPECT_NEAR (renderedInterval (second, 60, 64), stepCents (19, 4), 1.0);

    restore (second, equalState);
    EXPECT_TRUE (second.getTuningFiles().isEqualTemperament());
    EXPECT_FALSE (second.isTuningTheDefault());

    // No longer the default: the next instance starts in equal temperament again.
    ASSERT_EQ (second.loadTuning (nineteenTone()), juce::String());
    EXPECT_TRUE (second.setTuningAsDefault (false));
    CorvaneAudioProcessor third;
    EXPECT_TRUE (third.getTuningFiles().isEqualTemperament());
}

TEST (TuningState, LoadAndResetActOnARunningInstance)
{
    const FreshSettings fresh;
    CorvaneAudioProcessor processor;

    // Loaded while it plays, the tuning reaches the voice at the next block.
    const auto loadThenPlay = [&] (int key)
    {
        return renderedPitch (processor, key, [] (CorvaneAudioProcessor& p, int sample)
        {
            if (sample == beforeTheNote)
            {
                ASSERT_EQ (p.loadTuning (nineteenTone()), juce::String());
            }
        });
    };

    EXPECT_NEAR (ratioCents (loadThenPlay (64) / loadThenPlay (60)), stepCents (19, 4), 1.0);

    // Reset while it plays, the voice's own tuning comes back.
    const auto resetThenPlay = [&] (int key)
    {
        EXPECT_EQ (processor.loadTuning (nineteenTone()), juce::String());

        return renderedPitch (processor, key, [] (CorvaneAudioProcessor& p, int sample)
        {
            if (sample == beforeTheNote)
                p.resetTuning();
        });
    };

    EXPECT_NEAR (ratioCents (resetThenPlay (64) / resetThenPlay (60)), 400.0, 1.0);
    EXPECT_TRUE (processor.getTuningFiles().isEqualTemperament());
    EXPECT_EQ (processor.getTuningDescription(), juce::String());
}
