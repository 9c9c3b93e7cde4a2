/*
 * Checks properties the sound must keep however the host delivers the audio: the same MIDI gives
 * identical output at any block size, a note starts on its own sample inside a large block, a held
 * note survives changes that set values again unchanged, and changes that restart or switch the
 * sound neither click nor jump in level. Most tests render a fixed list of timed events through
 * render and compare renders with firstDifference, rms, peak or largestStep over sample ranges.
 * Disturbances come either as timed MIDI events or from a callback that render is given, which
 * receives the processor and a sample position. The callbacks compare that position with a
 * multiple of the block size, so the change lands in the block holding the chosen sample.
 */
#include <gtest/gtest.h>

#include "processor/RenderSupport.h"

#include <algorithm>
#include <cstdio>

using juce::MidiMessage;
using namespace RenderSupport;
using BlockRender::noteAt;
using BlockRender::phraseAcrossBlockBoundaries;

namespace
{
    // Every render here runs at this rate, so the sample counts from samplesFor line up with the
    // audio that render produces.
    constexpr double rate = 44100.0;

    // Truncates toward zero, so 1.6 s gives 70560 samples and 0.05 s gives 2205.
    int samplesFor (double seconds)    { return (int) (seconds * rate); }
}

TEST (MusicalInvariants, TheSameMidiGivesTheSameOutputAtAnyBlockSize)
{
    const auto length = samplesFor (1.6);
    // Blocks of 32 serve as the reference that every other block size must match sample for
    // sample.
    const auto reference = render (phraseAcrossBlockBoundaries(), length, { 32 });

    // The sizes cover single samples, a size that is not a power of two (480), sizes larger than
    // the whole phrase's typical block, and a mixed list, so no result may depend on where block
    // edges fall.
    const std::vector<std::vector<int>> blockSizes = {
        { 1 }, { 64 }, { 480 }, { 512 }, { 4096 }, { 8192 }, { 1, 17, 333, 8192, 64, 2, 1000 },
    };

    for (const auto& sizes : blockSizes)
    {
        const auto other = render (phraseAcrossBlockBoundaries(), length, sizes);

        // A result of -1 is read as no differing sample; the message names only the first size of
        // a mixed list.
        EXPECT_EQ (firstDifference (other, reference), -1) << "blocks of " << sizes.front() << (sizes.size() > 1 ? " and more" : "");
    }
}

TEST (MusicalInvariants, TheVoicingControlsGiveTheSameOutputAtAnyBlockSize)
{
    // Full voicing, with a fast legato at full velocity and pressure added to the phrase.
    const auto renderVoiced = [] (const std::vector<int>& sizes)
    {
        // Each call builds a fresh processor, so renders at different block sizes start from the
        // same state.
        CorvaneAudioProcessor processor;

        // A normalised 1.0 puts each of these voicing controls at the top of its range.
        for (const auto* id : { "sld_LegatoClarity", "sld_DynamicRange", "sld_RegisterBalance", "sld_Volume", "sld_Expression" })
            processor.getParameterForId (id)->setValueNotifyingHost (1.0f);

        // The type has five steps and a plain value of four times the normalised one, so 0.25
        // gives step 1.
        processor.getParameterForId ("cmb_Type")->setValueNotifyingHost (0.25f);   // harmon mute

        auto events = phraseAcrossBlockBoundaries();
        // The added events fall on odd samples that are not multiples of the tested block sizes,
        // so they land inside blocks rather than on their edges.
        events.push_back ({ 35001, MidiMessage::channelPressureChange (1, 127) });
        events.push_back ({ 40003, MidiMessage::noteOn (1, 67, (juce::uint8) 127) });
        // Key 72 starts at 46001, before key 67 is let go at 46999, so the two notes overlap.
        events.push_back ({ 46001, MidiMessage::noteOn (1, 72, (juce::uint8) 127) });   // legato
        events.push_back ({ 46999, MidiMessage::noteOff (1, 67) });
        events.push_back ({ 65003, MidiMessage::noteOff (1, 72) });
        // The phrase and the appended events are merged by sample; stable_sort keeps events that
        // share a sample in the order they were added.
        std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.sample < b.sample; });
        return render (processor, events, samplesFor (1.6), sizes, rate);
    };

    const auto reference = renderVoiced ({ 32 });

    for (const auto& sizes : std::vector<std::vector<int>> { { 1 }, { 480 }, { 8192 }, { 1, 17, 333, 8192, 64, 2, 1000 } })
        EXPECT_EQ (firstDifference (renderVoiced (sizes), reference), -1) << "blocks of " << sizes.front();
}

TEST (MusicalInvariants, ANoteStartsAtItsSampleInsideALargeBlock)
{
    // The onset is the first sample where the render departs from the same render without the note.
    const auto silence = render ({}, 3 * 8192, { 8192 });

    // The positions include the first sample of the block (0) and its last (8191).
    for (const auto position : { 0, 1, 511, 4095, 6000, 8191 })
    {
        // Each note is rendered in blocks of 8192, and its onset is found by comparing against the
        // silent render of the same length.
        const auto start = onset (render (noteAt (position, 2000), 3 * 8192, { 8192 }), silence);

        // The onset may come on the note's sample or one sample later, never earlier.
        EXPECT_GE (start, position) << position;
        EXPECT_LE (start, position + 1) << position;
    }
}

TEST (MusicalInvariants, ANoteBeginningAndEndingInsideOneBlockSounds)
{
    // The window 6000 to 8000 covers the note, which ends before sample 8192, so both its start
    // and its end fall in the first block.
    const auto out = render (noteAt (6000, 2000), 2 * 8192, { 8192 });

    EXPECT_GT (peak (out, 6000, 8000), 0.05f);
    EXPECT_LT (peak (out, 0, 6000), 1.0e-4f);
}

TEST (MusicalInvariants, AHeldNoteSurvivesWhatDoesNotChangeTheSound)
{
    // The note must not be cut by values that are set again unchanged: a program change to the
    // program in force (its switches included), a state restore while the note sounds, and a
    // host preparing again at the same rate before the note.
    struct Case
    {
        const char* what;
        std::vector<TimedEvent> extraEvents;
        BeforeBlock beforeBlock;
    };

    // At 44100 Hz the note starts at sample 2205, the restore falls at 6615, and the render lasts
    // 44100 samples.
    const auto noteStart = samplesFor (0.05);
    const auto restoreAt = samplesFor (0.15);
    const auto length = samplesFor (1.0);
    const std::vector<TimedEvent> note { { noteStart, MidiMessage::noteOn (1, 60, (juce::uint8) 100) } };

    const auto undisturbed = render (note, length, { 64 });
    // The level is measured from 0.25 s (sample 11025), after the note has settled and after each
    // disturbance.
    const auto reference = rms (undisturbed, samplesFor (0.25), length);
    // Ensures the undisturbed note actually sounds, or the dB comparison below would prove
    // nothing.
    ASSERT_GT (reference, 0.01);

    // The program change sits on the note's own sample; with no callback, beforeBlock is left
    // empty.
    const Case cases[] = {
        { "program change", { { noteStart, MidiMessage::programChange (1, 0) } }, {} },
        { "state restore", {}, [restoreAt] (CorvaneAudioProcessor& p, int sample)
            {
                // With blocks of 64 the callback only sees multiples of 64, so 6615 is rounded
                // down to 6592 (103 × 64) to hit the block that contains the restore time.
                if (sample != restoreAt / 64 * 64)
                    return;
                juce::MemoryBlock state;
                p.getStateInformation (state);
                p.setStateInformation (state.getData(), (int) state.getSize());
            } },
        { "prepare again", {}, [] (CorvaneAudioProcessor& p, int sample)
            {
                // Position 0 runs before the first block, so the processor is prepared again
                // before the note starts.
                if (sample == 0)
                    p.prepareToPlay (rate, 64);
            } },
    };

    for (const auto& c : cases)
    {
        // The case's events are placed before the note, and stable_sort keeps the program change
        // ahead of the note-on that shares sample 2205.
        auto events = c.extraEvents;
        events.insert (events.end(), note.begin(), note.end());
        std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.sample < b.sample; });

        const auto disturbed = render (events, length, { 64 }, rate, c.beforeBlock);
        const auto level = rms (disturbed, samplesFor (0.25), length);

        // The disturbed level must stay within 1 dB of the undisturbed one.
        EXPECT_NEAR (juce::Decibels::gainToDecibels (level / reference), 0.0, 1.0) << c.what;
    }
}

TEST (MusicalInvariants, ChangesThatRestartTheSoundDoNotClick)
{
    // For each change: the largest sample-to-sample step across the change, against the largest
    // step of the steady sound around it (the held note before, whatever sounds once it settled).
    struct Case
    {
        const char* what;
        std::function<void (CorvaneAudioProcessor&)> change;
        std::vector<TimedEvent> events;
    };

    // 0.5 s plus 13 gives sample 22063, off any block edge; the callback fires for the block
    // starting at 22016 (344 × 64).
    const auto changeAt = samplesFor (0.5) + 13;
    // Builds a callback that sets one parameter to a normalised value, so parameter cases and
    // other cases share one Case form.
    const auto setNormalised = [] (const char* id, float value)
    {
        return [id, value] (CorvaneAudioProcessor& p) { p.getParameterForId (id)->setValueNotifyingHost (value); };
    };

    // Each case brings either a callback or a timed MIDI event, and the other is left empty;
    // controllers 25 and 12 are the ones the parameter table gives reverb size and timbre.
    const Case cases[] = {
        { "program change",   {}, { { changeAt, MidiMessage::programChange (1, 3) } } },
        { "instrument type",  setNormalised ("cmb_Type", 1.0f), {} },
        { "tuning",           [] (CorvaneAudioProcessor& p) { p.setGlobalSetting ("GlobalTuning", "2"); }, {} },
        { "reverb size",      {}, { { changeAt, MidiMessage::controllerEvent (1, 25, 120) } } },
        { "timbre",           {}, { { changeAt, MidiMessage::controllerEvent (1, 12, 127) } } },
        { "pedal bending",    setNormalised ("btn_PedalBend", 1.0f), {} },
    };

    for (const auto& c : cases)
    {
        std::vector<TimedEvent> events { { 100, MidiMessage::noteOn (1, 60, (juce::uint8) 110) } };
        events.insert (events.end(), c.events.begin(), c.events.end());

        CorvaneAudioProcessor processor;
        // Raised reverb and delay keep the effects sounding through the change, so their output is
        // part of what must not click.
        processor.getParameterForId ("sld_ReverbLevel")->setValueNotifyingHost (0.8f);
        processor.getParameterForId ("sld_DelayLevel")->setValueNotifyingHost (0.5f);

        const auto out = render (processor, events, samplesFor (1.0), { 64 }, rate, [&c, changeAt] (CorvaneAudioProcessor& p, int sample)
        {
            if (c.change != nullptr && sample == changeAt / 64 * 64)
                c.change (p);
        });

        // settled is 0.3 s after the change (sample 35293); the steady step is the larger of the
        // step before the change (from 0.3 s up to 64 samples before it) and the step after
        // settled.
        const auto settled = changeAt + samplesFor (0.3);
        const auto steady = juce::jmax (largestStep (out, samplesFor (0.3), changeAt - 64),
                                        largestStep (out, settled, samplesFor (1.0)));
        // The span across the change starts one block early, so it includes the block in which the
        // callback applies the change.
        const auto across = largestStep (out, changeAt - 64, settled);

        // Requires a sound to be present, so a silent output cannot pass the comparison below.
        ASSERT_GT (steady, 0.001f) << c.what;
        EXPECT_LE (across, 1.5f * steady) << c.what << ": steady " << steady;
    }
}

TEST (MusicalInvariants, AProgramChangeEndsTheHeldNoteAndTheNextNotePlaysTheNewProgram)
{
    // The program changes at sample 13230 and the next note starts at 22050.
    const auto changeAt = samplesFor (0.3);
    const auto nextNote = samplesFor (0.5);
    const std::vector<TimedEvent> events {
        { 100, MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
        { changeAt, MidiMessage::programChange (1, 1) },
        { nextNote, MidiMessage::noteOn (1, 62, (juce::uint8) 100) },
    };

    CorvaneAudioProcessor processor;
    const auto out = render (processor, events, samplesFor (0.8), { 64 });

    // Checked from 0.1 s after the change, leaving the held note that long to die away.
    EXPECT_LT (peak (out, changeAt + samplesFor (0.1), nextNote), 1.0e-3f);   // the held note has stopped
    EXPECT_GT (peak (out, nextNote, out.size()), 0.05f);                      // the next one sounds

    // The values in force are the stored program's, as a host's program change loads them.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (processor.getCurrentProgram(), 1);

    // A second processor switched to program 1 through setCurrentProgram gives the values that the
    // MIDI program change must match for every parameter.
    CorvaneAudioProcessor viaHost;
    viaHost.setCurrentProgram (1);

    for (int i = 0; i < numParameters; ++i)
        EXPECT_FLOAT_EQ (processor.getParameters()[i]->getValue(), viaHost.getParameters()[i]->getValue()) << i;
}

TEST (MusicalInvariants, SwitchesUnderSoundKeepItsLevelAndAddNoClick)
{
    // Each switch, under a held note and in the reverb's tail after it: every 20 ms from the
    // change until 100 ms after it (when the new setting's own sound has taken over) lies within
    // 3 dB of what the old or the new setting would have given there, and over 300 ms no step is
    // larger than 1.5 times the largest of those two steady renders. The same MIDI gives the
    // same output at any block size.
    struct Setting
    {
        const char* id;
        float before, after;
        int controller;     // the change arrives as this MIDI controller
    };

    // Each setting is switched in both directions, and the values 0.2 and 0.9 land between steps
    // of the 127-value controller.
    const Setting settings[] = {
        { "btn_Timbre",     0.0f, 1.0f, 12 },
        { "btn_Timbre",     1.0f, 0.0f, 12 },
        { "sld_ReverbSize", 0.2f, 0.9f, 25 },
        { "sld_ReverbSize", 0.9f, 0.2f, 25 },
    };

    // The note is let go at 17640, the render lasts 52920 samples, and level windows are 882
    // samples long.
    const auto noteOffAt = samplesFor (0.4);
    const auto length = samplesFor (1.2);
    const auto window = samplesFor (0.02);

    for (const auto& setting : settings)
    {
        for (const bool inTail : { false, true })
        {
            // Under the note the change falls at 13243; in the tail it falls at 22063, after the
            // note-off at 17640.
            const auto changeAt = (inTail ? samplesFor (0.5) : samplesFor (0.3)) + 13;
            SCOPED_TRACE (testing::Message() << setting.id << " " << setting.before << " to " << setting.after
                                             << (inTail ? " in the tail" : " under the note"));

            // Each render uses a fresh processor, so the old, new and changed renders differ only
            // in the setting and the controller event.
            const auto renderWith = [&] (float initial, bool change, const std::vector<int>& blocks)
            {
                std::vector<TimedEvent> events { { 100, MidiMessage::noteOn (1, 60, (juce::uint8) 110) } };
                if (inTail)
                    events.push_back ({ noteOffAt, MidiMessage::noteOff (1, 60) });
                if (change)
                    events.push_back ({ changeAt, MidiMessage::controllerEvent (1, setting.controller, (int) std::lround (setting.after * 127.0f)) });
                std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.sample < b.sample; });

                CorvaneAudioProcessor processor;
                processor.getParameterForId ("sld_ReverbLevel")->setValueNotifyingHost (0.8f);
                processor.getParameterForId ("sld_Randomness")->setValueNotifyingHost (0.0f);   // the three renders play alike
                processor.getParameterForId (setting.id)->setValueNotifyingHost (initial);
                return render (processor, events, length, blocks, rate);
            };

            const auto oldSetting = renderWith (setting.before, false, { 64 });
            // The new setting's render starts from the value the controller actually delivers, so
            // 0.9 becomes 114/127 (about 0.898).
            const auto newSetting = renderWith (std::round (setting.after * 127.0f) / 127.0f, false, { 64 });
            const auto changed = renderWith (setting.before, true, { 64 });

            // Both start at 0 dB, so they only record levels falling below the quieter steady
            // render or rising above the louder one.
            auto deepest = 0.0, highest = 0.0;

            // Windows run from one window before the change up to 0.1 s after it: six windows,
            // starting at offsets -882, 0, 882, 1764, 2646 and 3528 from the change.
            for (int from = changeAt - window; from + window <= changeAt + samplesFor (0.1); from += window)
            {
                const auto a = rms (oldSetting, from, from + window), b = rms (newSetting, from, from + window);
                const auto level = rms (changed, from, from + window);
                // Measured against the quieter of the two steady renders for the lower bound and
                // the louder for the upper, so any level between them counts as 0 dB; -200 dB is
                // the floor for a silent window.
                deepest = juce::jmin (deepest, juce::Decibels::gainToDecibels (level / juce::jmin (a, b), -200.0));
                highest = juce::jmax (highest, juce::Decibels::gainToDecibels (level / juce::jmax (a, b), -200.0));
            }

            // The span starts 64 samples before the change, so it includes the step from the old
            // setting into the new one.
            const auto span = [&] (const Render& r) { return largestStep (r, changeAt - 64, changeAt + samplesFor (0.3)); };
            const auto steady = juce::jmax (span (oldSetting), span (newSetting));
            std::printf ("%s %.1f to %.1f %-11s level %+.1f / %+.1f dB against the steady sounds, largest step %.2f x theirs\n",
                         setting.id, setting.before, setting.after, inTail ? "in the tail" : "under note", deepest, highest,
                         span (changed) / steady);

            EXPECT_GE (deepest, -3.0);
            EXPECT_LE (highest, 3.0);
            ASSERT_GT (steady, 1.0e-4f);
            EXPECT_LE (span (changed), 1.5f * steady) << "steady " << steady;

            // The changed render with mixed block sizes must equal the one with blocks of 64.
            EXPECT_EQ (firstDifference (renderWith (setting.before, true, { 1, 17, 333, 4096 }), changed), -1);
        }
    }
}
