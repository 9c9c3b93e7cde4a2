/*
 * Renders a phrase broken by long silences through the processor twice, once allowed to rest and
 * once forced to keep computing, and compares the two outputs sample by sample. The helpers in the
 * anonymous namespace form one path: phraseWithSilences builds the events and silence spans,
 * setUpSound sets every parameter from its default and then the effects, and renderPhrase counts
 * the blocks in which the processor reports resting. Other cases check that block size does not
 * move the rest or wake samples, that an event wakes the chain at its own sample, that ChainRest
 * looks at the effects on a fixed grid, and that a delay line holding a large value, NaN or
 * infinity is not counted as quiet.
 */
#include <gtest/gtest.h>

#include "processor/RenderSupport.h"
#include "engine/ChainRest.h"
#include "engine/StereoDelay.h"

#include <algorithm>
#include <cmath>
#include <limits>

using juce::MidiMessage;
using namespace RenderSupport;

/* A silent instance stops computing: these tests hold it to sounding exactly as one that never
   rests, to below -120 dBFS, and to waking at the sample of the event that ends the rest. */

namespace
{
    constexpr float inaudible = 1.0e-6f;   // -120 dBFS

    struct Phrase
    {
        std::vector<TimedEvent> events;
        int totalSamples = 0;
        std::vector<std::pair<int, int>> silences;   // [start, end) after each note's tails
    };

    /** Short phrases, each followed by a longer silence: 1, 5 and 20 s, then a last note. */
    Phrase phraseWithSilences (double rate)
    {
        // Truncates to a sample index, so at 44100 Hz a time of 0.15 s becomes 6615.
        const auto at = [rate] (double seconds) { return (int) (seconds * rate); };
        Phrase p;
        double t = 0.1;

        // Four phrases of 0.4 s each: starting at t = 0.1, the silences span [0.5, 1.5), [1.9,
        // 6.9) and [7.3, 27.3) seconds, and the last entry is the empty span [27.7, 27.7), which
        // marks where the final phrase ends.
        for (auto silence : { 1.0, 5.0, 20.0, 0.0 })
        {
            p.events.push_back ({ at (t), MidiMessage::noteOn (1, 60, (juce::uint8) 100) });
            p.events.push_back ({ at (t + 0.15), MidiMessage::noteOn (1, 65, (juce::uint8) 80) });   // legato
            p.events.push_back ({ at (t + 0.2), MidiMessage::noteOff (1, 60) });
            // Sent on the same sample as key 60's release, so a controller change falls inside
            // each phrase.
            p.events.push_back ({ at (t + 0.2), MidiMessage::controllerEvent (1, 1, 90) });
            p.events.push_back ({ at (t + 0.4), MidiMessage::noteOff (1, 65) });
            t += 0.4;
            p.silences.push_back ({ at (t), at (t + silence) });
            t += silence;
        }

        // Two seconds of output after the final phrase, 29.7 s in all.
        p.totalSamples = at (t + 2.0);
        return p;
    }

    void setUpSound (CorvaneAudioProcessor& processor, int instrument)
    {
        // Every parameter is set back to its default first, so each render starts from the same
        // state whatever program the processor began with.
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

        const auto set = [&] (const char* id, float value) { processor.getParameterForId (id)->setValueNotifyingHost (value); };
        // Maps instruments 0 to 4 onto 0, 0.25, 0.5, 0.75 and 1.0.
        set ("cmb_Type", (float) instrument / 4.0f);
        // Echoes and a room that fall below the rest level within about 13 s of the last note.
        set ("sld_DelayLevel", 0.5f);
        set ("sld_DelayFeedback", 0.2f);
        set ("sld_ReverbLevel", 0.5f);
    }

    struct RestRender
    {
        Render out;
        // One count for each callback in which isChainResting was true.
        int restingBlocks = 0;
    };

    RestRender renderPhrase (const Phrase& phrase, int instrument, double rate, bool mayRest,
                             const std::vector<int>& blockSizes = { 512 })
    {
        CorvaneAudioProcessor processor;
        // With false the chain never rests, which gives the reference that resting must match.
        processor.setChainMayRest (mayRest);
        setUpSound (processor, instrument);
        RestRender result;
        result.out = render (processor, phrase.events, phrase.totalSamples, blockSizes, rate,
                             [&result] (CorvaneAudioProcessor& p, int) { result.restingBlocks += p.isChainResting() ? 1 : 0; });
        return result;
    }

    float largestDifference (const Render& a, const Render& b)
    {
        float largest = 0.0f;

        // Only the overlap of the two renders is compared, and two empty renders give 0.
        for (int i = 0; i < std::min (a.size(), b.size()); ++i)
            largest = std::max ({ largest, std::abs (a.left[(size_t) i] - b.left[(size_t) i]),
                                  std::abs (a.right[(size_t) i] - b.right[(size_t) i]) });

        return largest;
    }
}

TEST (ChainRest, RestingSoundsLikeComputingThroughEverySilence)
{
    for (auto rate : { 44100.0, 96000.0 })
    {
        const auto phrase = phraseWithSilences (rate);

        for (int instrument = 0; instrument < 5; ++instrument)
        {
            const auto resting = renderPhrase (phrase, instrument, rate, true);
            const auto computing = renderPhrase (phrase, instrument, rate, false);

            // The rest must cover more than 5 s of 512-sample blocks: at 44100 Hz that is more
            // than 430 blocks.
            EXPECT_GT (resting.restingBlocks, (int) (5.0 * rate / 512)) << rate << " Hz, instrument " << instrument;
            EXPECT_EQ (computing.restingBlocks, 0);
            EXPECT_LT (largestDifference (resting.out, computing.out), inaudible) << rate << " Hz, instrument " << instrument;
            // The 0.3 s before the final phrase ends, from 27.4 to 27.7 s, lies inside its notes,
            // which come after the 20 s silence.
            EXPECT_GT (peak (resting.out, phrase.silences.back().first - (int) (0.3 * rate), phrase.silences.back().first), 0.01f)
                << "the last phrase sounds after the longest silence";
        }
    }
}

TEST (ChainRest, RestsAndWakesOnTheSameSamplesAtAnyBlockSize)
{
    constexpr double rate = 44100.0;
    const auto phrase = phraseWithSilences (rate);
    const auto reference = renderPhrase (phrase, 0, rate, true, { 512 });
    // Without any rest in the reference, matching it would say nothing about where resting starts
    // and stops.
    ASSERT_GT (reference.restingBlocks, 0);

    for (const auto& sizes : std::vector<std::vector<int>> { { 1, 17, 333 }, { 64 }, { 8192 }, { 1000, 4096, 7 } })
        EXPECT_EQ (firstDifference (renderPhrase (phrase, 0, rate, true, sizes).out, reference.out), -1) << "blocks of " << sizes.front();
}

TEST (ChainRest, AnEventEndsTheRestAtItsSample)
{
    constexpr double rate = 48000.0;
    // 1440000 is 30 s at 48 kHz; with 8192-sample blocks the note falls 1209 samples into the
    // block that starts at 1441792.
    constexpr int noteAt = 1440000 + 3001;   // 30 s in, inside a large block
    const auto note = MidiMessage::noteOn (1, 60, (juce::uint8) 100);

    struct Case { const char* what; std::vector<TimedEvent> events; bool sounds; };
    const Case cases[] = {
        { "a note", { { noteAt, note } }, true },
        { "the wheel, then a note", { { noteAt - 100, MidiMessage::pitchWheel (1, 12000) }, { noteAt, note } }, true },
        { "a controller alone", { { noteAt, MidiMessage::controllerEvent (1, 11, 30) } }, false },
    };

    for (const auto& c : cases)
    {
        const auto renderEvents = [&c] (bool mayRest, bool& restedBeforeTheEvent)
        {
            CorvaneAudioProcessor processor;
            processor.setChainMayRest (mayRest);
            setUpSound (processor, 0);
            return render (processor, c.events, noteAt + 24000, { 8192 }, rate, [&] (CorvaneAudioProcessor& p, int start)
            {
                // Selects the one block whose span holds noteAt, so the flag records the state of
                // that block.
                if (start + 8192 > noteAt && start <= noteAt)
                    restedBeforeTheEvent = p.isChainResting();
            });
        };

        bool rested = false, computingRested = false;
        const auto resting = renderEvents (true, rested);
        const auto computing = renderEvents (false, computingRested);
        const auto firstEvent = c.events.front().sample;

        EXPECT_TRUE (rested) << c.what;
        // A resting chain outputs exact zeros in the 8192 samples before the first event.
        EXPECT_EQ (peak (resting, firstEvent - 8192, firstEvent), 0.0f) << c.what;
        EXPECT_LT (largestDifference (resting, computing), inaudible) << c.what;

        // Woken, the voice plays from the event's own sample, as one that never rested does.
        const auto start = firstAbove (resting, firstEvent, 1.0e-4f);
        // The computing render gives the expected sample; for the controller alone both renders
        // must give -1.
        EXPECT_EQ (start, firstAbove (computing, firstEvent, 1.0e-4f)) << c.what;

        if (c.sounds)
        {
            EXPECT_GE (start, noteAt) << c.what;
            // 0.005 s at 48 kHz allows up to 240 samples between the note and the first sample
            // above 1e-4.
            EXPECT_LE (start, noteAt + (int) (0.005 * rate)) << c.what;
        }
        else
        {
            EXPECT_EQ (start, -1) << c.what;
        }
    }
}

TEST (ChainRest, LooksAtTheEffectsAtFixedSamplesUntilTheyAreQuiet)
{
    constexpr float rate = 44100.0f;
    // 88200 samples, two seconds at 44100 Hz.
    const auto voiceRestStart = (std::int64_t) (2 * rate);
    ChainRest rest (rate);
    rest.wake (0);
    std::vector<std::int64_t> looks;
    // The callback reports quiet only once the count of looks exceeds 3, so the chain should rest
    // on the fourth look.
    int quietFrom = 3;

    // Chunks as a host's odd blocks cut them: the looks still fall on the same samples.
    for (std::int64_t now = voiceRestStart; now < 20 * (std::int64_t) rate && ! rest.isResting();)
    {
        // Each step asks for 777 samples but advances by what chunkLength grants, and the checks
        // below require the looks to land on fixed samples despite that.
        now += rest.chunkLength (777, now);
        rest.shouldRestNow (now, voiceRestStart, [&] { looks.push_back (now); return (int) looks.size() > quietFrom; });
    }

    ASSERT_TRUE (rest.isResting());
    ASSERT_EQ ((int) looks.size(), quietFrom + 1);
    // The first look comes longestChunk samples after the voice rested, and each later one
    // checkInterval after the previous one.
    EXPECT_EQ (looks.front(), voiceRestStart + ChainRest::longestChunk);

    for (size_t i = 1; i < looks.size(); ++i)
        EXPECT_EQ (looks[i] - looks[i - 1], ChainRest::checkInterval);
}

TEST (ChainRest, LinesHoldingANumberAboveTheLimitOrNoNumberAreNotQuiet)
{
    StereoDelay delay (44100.0f);
    delay.setLevel (1.0f);
    delay.setFeedback (0.5f);
    // The quiet limit derived for a level of 1.
    const auto limit = ChainRest::quietContentFor (1.0f);

    // Twice the limit, NaN and infinity are each written as a single left sample into a line set
    // to full level and half feedback.
    for (auto held : { 2.0f * limit, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        // Emptied before each case, so only that case's single sample is held.
        delay.silence();
        float left = held, right = 0.0f;
        delay.processBlock (&left, &right, 1);
        EXPECT_FALSE (delay.holdsNothingAbove (limit)) << held;
    }

    delay.silence();
    EXPECT_TRUE (delay.holdsNothingAbove (limit));
    // An emptied line also passes the limit derived for a level of 0.
    EXPECT_TRUE (delay.holdsNothingAbove (ChainRest::quietContentFor (0.0f)));
}

TEST (ChainRest, EffectValuesAHostSentAsNoNumberStillLetTheChainRest)
{
    constexpr double rate = 44100.0;
    const auto phrase = phraseWithSilences (rate);
    CorvaneAudioProcessor processor;
    setUpSound (processor, 0);

    // NaN is sent to the five effect parameters that set times, feedback, spread, size and decay.
    for (const auto* id : { "sld_DelayTime", "sld_DelayFeedback", "sld_DelaySpread", "sld_ReverbSize", "sld_ReverbDecay" })
        processor.getParameterForId (id)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    int restingBlocks = 0;
    const auto out = render (processor, phrase.events, phrase.totalSamples, { 512 }, rate,
                             [&restingBlocks] (CorvaneAudioProcessor& p, int) { restingBlocks += p.isChainResting() ? 1 : 0; });

    // The same bound as the main test: more than 430 resting blocks at 44100 Hz.
    EXPECT_GT (restingBlocks, (int) (5.0 * rate / 512));
    // Only the left channel is checked for finite samples.
    EXPECT_TRUE (std::all_of (out.left.begin(), out.left.end(), [] (float x) { return std::isfinite (x); }));
}
