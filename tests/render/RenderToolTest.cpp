#include "render/RenderToolHarness.h"

#include <cmath>
#include <map>

namespace
{
    constexpr double pitchTolerance = 0.005; // half a percent, about nine cents

    /** The fundamental of a steady tone from its autocorrelation: the shortest lag whose
        correlation comes within 10 % of the best one, refined between samples by a parabola.
        Shortest, because a tone repeats at every multiple of its period as well. */
    double estimateFundamental (const float* samples, int numSamples, double sampleRate)
    {
        const auto minimumLag = (int) (sampleRate / 2000.0);
        const auto maximumLag = (int) (sampleRate / 40.0);
        const auto window = numSamples - maximumLag - 1;
        std::vector<double> correlation ((size_t) maximumLag + 2, 0.0);

        for (int lag = minimumLag - 1; lag <= maximumLag + 1; ++lag)
            for (int i = 0; i < window; ++i)
                correlation[(size_t) lag] += (double) samples[i] * samples[i + lag];

        const auto best = *std::max_element (correlation.begin() + minimumLag, correlation.begin() + maximumLag + 1);

        for (int lag = minimumLag; lag <= maximumLag; ++lag)
        {
            const auto before = correlation[(size_t) lag - 1], here = correlation[(size_t) lag], after = correlation[(size_t) lag + 1];

            if (here >= 0.9 * best && here >= before && here >= after)
                return sampleRate / (lag + 0.5 * (before - after) / (before - 2.0 * here + after));
        }

        return 0.0;
    }
}

//==============================================================================
struct LengthCase
{
    double sampleRate;
    int blockSize;
    double tailSeconds;
    int bits;
};

static void PrintTo (const LengthCase& c, std::ostream* stream)
{
    *stream << c.sampleRate << " Hz, block " << c.blockSize << ", tail " << c.tailSeconds << " s, " << c.bits << " bits";
}

class RenderLength : public RenderToolHarness, public ::testing::WithParamInterface<LengthCase> {};

// Three tracks: the tempo map (120 then 60 beats per minute from beat 2), a note, and a
// controller whose track ends last. The score lasts 2 s only when the tracks are merged and
// the tempo change is honoured (one tempo would give 1.5 s, the note's track alone 1 s).
TEST_P (RenderLength, IsTheScoreWithItsTempoMapPlusTheTail)
{
    const auto& param = GetParam();

    juce::MidiMessageSequence tempoMap, notes, controllers;
    tempoMap.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    tempoMap.addEvent (juce::MidiMessage::tempoMetaEvent (1000000), 2.0 * ticksPerBeat);
    notes.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0.0);
    notes.addEvent (juce::MidiMessage::noteOff (1, 69), 2.0 * ticksPerBeat);
    controllers.addEvent (juce::MidiMessage::controllerEvent (1, 11, 100), 3.0 * ticksPerBeat);

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerBeat);
    midi.addTrack (tempoMap);
    midi.addTrack (notes);
    midi.addTrack (controllers);
    writeMidi (file ("score.mid"), midi);

    const auto run = runTool ({ file ("score.mid").getFullPathName(), file ("out.wav").getFullPathName(),
                                "--rate", juce::String (param.sampleRate), "--block", juce::String (param.blockSize),
                                "--tail", juce::String (param.tailSeconds), "--bits", juce::String (param.bits) });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto reader = openWav (file ("out.wav"));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, (juce::int64) std::llround ((2.0 + param.tailSeconds) * param.sampleRate));
    EXPECT_EQ (reader->sampleRate, param.sampleRate);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, (unsigned int) param.bits);
    EXPECT_EQ (reader->usesFloatingPointData, param.bits == 32);
    EXPECT_TRUE (run.output.contains ("wrote " + file ("out.wav").getFullPathName())) << run.output;
}

INSTANTIATE_TEST_SUITE_P (RateBlockTailAndFormat, RenderLength,
                          ::testing::Values (LengthCase { 48000.0, 512, 1.0, 32 },
                                             LengthCase { 44100.0, 100, 0.5, 16 },
                                             LengthCase { 96000.0, 4096, 0.0, 24 }),
                          [] (const auto& testCase)
                          {
                              return std::to_string ((int) testCase.param.sampleRate) + "Hz_" + std::to_string (testCase.param.bits) + "bit";
                          });

//==============================================================================
class NoteTiming : public RenderToolHarness, public ::testing::WithParamInterface<int> {};

// The plug-in plays every event of a block at the block's first sample; a note at 0.5 s falls
// inside a 4096-sample block, and still has to start at sample 24000.
TEST_P (NoteTiming, NoteStartsOnItsOwnSampleWhateverTheBlockSize)
{
    writeMidi (file ("note.mid"), singleNote (69, 1.0, 1.0));
    const auto run = runTool ({ file ("note.mid").getFullPathName(), file ("note.wav").getFullPathName(),
                                "--block", juce::String (GetParam()), "--tail", "0" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto sound = readWav (file ("note.wav"));
    int onset = 0;

    while (onset < sound.getNumSamples() && std::abs (sound.getSample (0, onset)) < 1.0e-6f)
        ++onset;

    constexpr int noteSample = 24000;
    EXPECT_GE (onset, noteSample);
    EXPECT_LT (onset, noteSample + 48); // within a millisecond
}

INSTANTIATE_TEST_SUITE_P (SmallAndLargeBlocks, NoteTiming, ::testing::Values (64, 4096));

//==============================================================================
struct PitchCase
{
    const char* format;
    const char* program;    ///< empty: the plug-in's start-up program
    int key;
    double expectedHz;
};

static void PrintTo (const PitchCase& c, std::ostream* stream)
{
    *stream << c.format << ", program '" << c.program << "', key " << c.key << ", " << c.expectedHz << " Hz";
}

class RenderedPitch : public RenderToolHarness, public ::testing::WithParamInterface<PitchCase> {};

// Randomness off removes the per-note detune, automatic vibrato off keeps the tone steady;
// the measured stretch lies after the automatic bend-up of the first note.
TEST_P (RenderedPitch, FundamentalMatchesTheKey)
{
    const auto& param = GetParam();

    if (juce::String (param.program).isNotEmpty() && listPrograms().size() <= juce::String (param.program).getIntValue())
        GTEST_SKIP() << "the plug-in's bank does not hold program " << param.program << " yet";

    writeMidi (file ("note.mid"), singleNote (param.key, 0.0, 2.4));

    juce::StringArray arguments { file ("note.mid").getFullPathName(), file ("note.wav").getFullPathName(),
                                  "--format", param.format, "--tail", "0" };

    if (juce::String (param.program).isNotEmpty())
        arguments.addArray ({ "--program", param.program });

    arguments.addArray ({ "--set", "sld_Randomness=0", "--set", "btn_Vibrato=0" });

    const auto run = runTool (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto sound = readWav (file ("note.wav"));
    constexpr double rate = 48000.0;
    ASSERT_GE (sound.getNumSamples(), (int) (1.0 * rate));

    const auto start = (int) (0.5 * rate);
    const auto measured = estimateFundamental (sound.getReadPointer (0) + start, (int) (0.5 * rate), rate);
    EXPECT_NEAR (measured, param.expectedHz, param.expectedHz * pitchTolerance);
}

INSTANTIATE_TEST_SUITE_P (FormatsAndKeys, RenderedPitch,
                          ::testing::Values (PitchCase { "vst3", "", 69, 440.0 },
                                             PitchCase { "vst3", "", 57, 220.0 },
                                             PitchCase { "vst2", "", 69, 440.0 },
                                             PitchCase { "lv2", "", 69, 440.0 },
                                             PitchCase { "vst3", "9", 69, 220.0 }), // the tuba sounds an octave below
                          [] (const auto& testCase)
                          {
                              const auto program = std::string (testCase.param.program);
                              return std::string (testCase.param.format) + "_key" + std::to_string (testCase.param.key)
                                   + (program.empty() ? "" : "_program" + program);
                          });

//==============================================================================
class ParameterSetting : public RenderToolHarness, public ::testing::WithParamInterface<const char*> {};

// The same note at two volumes: the louder render's peak is four times the quieter one's only
// when --set reaches the plug-in before the first note.
TEST_P (ParameterSetting, ReachesThePluginBeforeTheFirstNote)
{
    writeMidi (file ("note.mid"), singleNote (69, 0.0, 1.0));

    std::map<juce::String, float> peaks;

    for (const juce::String volume : { "0.2", "0.8" })
    {
        const auto run = runTool ({ file ("note.mid").getFullPathName(), file ("note.wav").getFullPathName(),
                                    "--format", GetParam(), "--set", "sld_Volume=" + volume });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto sound = readWav (file ("note.wav"));
        peaks[volume] = sound.getMagnitude (0, sound.getNumSamples());
    }

    ASSERT_GT (peaks["0.2"], 0.0f);
    EXPECT_NEAR (peaks["0.8"] / peaks["0.2"], 4.0f, 0.04f);
}

INSTANTIATE_TEST_SUITE_P (EveryFormat, ParameterSetting, ::testing::Values ("vst3", "vst2", "lv2"),
                          [] (const auto& testCase) { return std::string (testCase.param); });
