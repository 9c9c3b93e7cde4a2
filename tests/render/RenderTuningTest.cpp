/*
 * Runs the render tool with --tuning and --keyboard-map and checks two things. First, a rendered
 * interval must match the cents that the Scala scale and map imply. Each case writes a two-note
 * MIDI file, a scale and a map. It renders the notes, estimates each note's pitch from the left
 * channel, and compares the interval to within one cent. Second, unusable tuning options must make
 * the tool exit with code 2, print a message naming the problem, and write no WAV.
 */
#include "render/RenderToolHarness.h"

#include "engine/EngineTestSupport.h"

#include <cmath>

/* --tuning and --keyboard-map: a render in a Scala scale through the built VST3, and the files it
   refuses before loading the plug-in. */

namespace
{
    constexpr double rate = 44100.0;
    constexpr double secondsPerBeat = 0.5;     // the harness's MIDI files play at 120 beats per minute
    // Each note lasts two beats (one second), and one beat of silence follows it, so the second
    // note starts at beat 3, 1.5 s in.
    constexpr double noteBeats = 2.0;
    constexpr double gapBeats = 1.0;

    /** The pitch of the note that starts at the beat, over a stretch after its attack. */
    double pitchOfNoteAt (const juce::AudioBuffer<float>& sound, double startBeat)
    {
        // Skips 0.4 s past the note's start to get beyond the attack, then measures 0.3 s: for the
        // note at beat 3 that runs from sample (3 × 0.5 + 0.4) × 44100 = 83790 for 13230 samples.
        const auto from = (int) ((startBeat * secondsPerBeat + 0.4) * rate);
        const auto* left = sound.getReadPointer (0);
        return EngineTestSupport::estimateFundamental ({ left + from, left + from + (int) (0.3 * rate) }, rate);
    }

    // Builds Scala text for `steps` equal divisions of the octave: a description, the count, steps
    // − 1 cent values to five decimals, then 2/1 to close the octave; for 19 the first value is
    // 63.15789.
    juce::String equalScale (int steps)
    {
        juce::String text = "equal steps\n" + juce::String (steps) + "\n";

        for (int step = 1; step < steps; ++step)
            text << juce::String (step * 1200.0 / steps, 5) << "\n";

        return text + "2/1\n";
    }
}

TEST_F (RenderToolHarness, RendersInTheScaleAndMapGiven)
{
    struct Case { const char* what; juce::String scale, map; int first, second; double cents; };
    // With 19 equal steps, keys 60 and 64 are four steps apart, 252.63 cents; the map puts key 62
    // as both middle and reference note with a 12-degree octave, so key 69 is degree 7 of the just
    // scale, 3/2, about 701.96 cents.
    const Case cases[] = {
        { "19 tones, no map", equalScale (19), {}, 60, 64, 4 * 1200.0 / 19 },
        { "a just fifth on D", "just\n12\n16/15\n9/8\n6/5\n5/4\n4/3\n45/32\n3/2\n8/5\n5/3\n9/5\n15/8\n2/1\n",
          "0\n0\n127\n62\n62\n293.3\n12\n", 62, 69, 1200.0 * std::log2 (1.5) },
    };

    for (const auto& c : cases)
    {
        // Two detached notes, each held long enough to settle.
        writeMidi (file ("notes.mid"), notesOf ({ { c.first, 0.0, noteBeats }, { c.second, noteBeats + gapBeats, noteBeats } }));
        file ("scale.scl").replaceWithText (c.scale);
        file ("map.kbm").replaceWithText (c.map);

        juce::StringArray arguments { file ("notes.mid").getFullPathName(), file ("notes.wav").getFullPathName(),
                                      "--rate", "44100", "--tuning", file ("scale.scl").getFullPathName(),
                                      "--set", "sld_Randomness=0", "--set", "btn_Vibrato=0",
                                      "--set", "sld_DelayLevel=0", "--set", "sld_ReverbLevel=0" };

        // Only the second case passes a map; the first is rendered with the scale alone.
        if (c.map.isNotEmpty())
            arguments.addArray ({ "--keyboard-map", file ("map.kbm").getFullPathName() });

        const auto run = runTool (arguments);
        // ASSERT rather than EXPECT, so a failed render ends the test before it reads a WAV that
        // was never written.
        ASSERT_EQ (run.exitCode, 0) << c.what << ": " << run.output;

        const auto sound = readWav (file ("notes.wav"));
        // A ratio of the two pitches, so the result depends on the interval alone, not on the
        // reference frequency or the first note's tuning.
        const auto cents = 1200.0 * std::log2 (pitchOfNoteAt (sound, noteBeats + gapBeats) / pitchOfNoteAt (sound, 0.0));
        EXPECT_NEAR (cents, c.cents, 1.0) << c.what;
    }
}

TEST_F (RenderToolHarness, RefusesATuningItCannotUseBeforeLoadingThePlugIn)
{
    writeMidi (file ("note.mid"), singleNote (60, 0.0, 1.0));
    // The third line, 0/1, is a zero ratio; the expected message names the file and that line.
    file ("zero.scl").replaceWithText ("zero\n2\n0/1\n2/1\n");
    file ("good.scl").replaceWithText (equalScale (19));
    // Only the first three lines of a map, so it ends before the middle note and the lines after
    // it.
    file ("short.kbm").replaceWithText ("0\n0\n127\n");

    struct Case { const char* what; juce::StringArray options; const char* message; };
    const Case cases[] = {
        { "a ratio of zero",       { "--tuning", file ("zero.scl").getFullPathName() },  "zero.scl: line 3" },
        { "a map cut short",       { "--tuning", file ("good.scl").getFullPathName(), "--keyboard-map", file ("short.kbm").getFullPathName() },
          "short.kbm: line" },
        { "no scale file",         { "--tuning", file ("gone.scl").getFullPathName() },  "tuning file not found" },
        { "a map without a scale", { "--keyboard-map", file ("short.kbm").getFullPathName() }, "--keyboard-map needs" },
        { "another format",        { "--tuning", file ("good.scl").getFullPathName(), "--format", "vst2" }, "needs the VST3 format" },
    };

    for (const auto& c : cases)
    {
        juce::StringArray arguments { file ("note.mid").getFullPathName(), file ("note.wav").getFullPathName() };
        arguments.addArray (c.options);
        const auto run = runTool (arguments, true);

        EXPECT_EQ (run.exitCode, 2) << c.what;
        EXPECT_TRUE (run.output.contains (c.message)) << c.what << ": " << run.output;
        // Every case must stop before rendering, so note.wav must still be absent after each one.
        EXPECT_FALSE (file ("note.wav").exists()) << c.what;
    }
}
