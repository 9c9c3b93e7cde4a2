/*
 * Unit tests for the engine's building blocks, each exercised alone at 48 kHz. Covered are the
 * envelope stages and retrigger, the lag smoother's time constant, the resonant lowpass's
 * clamping, the delay buffer's length and history rules, the onset delay matching a delay buffer,
 * the damped delay line's echoes, the sine oscillator's table, frequency and phase wrapping, and
 * the random source's range and repeatability.
 */
#include "engine/DampedDelayLine.h"
#include "engine/DelayBuffer.h"
#include "engine/Envelope.h"
#include "engine/LagSmoother.h"
#include "engine/OnsetDelay.h"
#include "engine/RandomSource.h"
#include "engine/ResonantLowpass.h"
#include "engine/SineOscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{
    constexpr float rate = 48000.0f;

    /** Ticks until the envelope goes idle; returns the number of ticks, or -1. */
    int ticksUntilIdle (Envelope& envelope, int limit)
    {
        // Counting starts at 1 and checks after each tick, so an envelope that goes idle on its
        // first tick returns 1. Hitting the limit returns -1.
        for (int n = 1; n <= limit; ++n)
        {
            envelope.tick();

            if (envelope.isIdle())
                return n;
        }

        return -1;
    }
}

TEST (Envelope, DecayToZeroLastsExactlyTheDecayTimeWhateverThePeak)
{
    for (const float peak : { 1.0f, 0.3f, 0.05f })
    {
        SCOPED_TRACE (peak);
        Envelope envelope (rate);
        // Times are given in seconds. At 48 kHz, a 0.01 s attack is 480 ticks and a 0.5 s decay is
        // 24000 ticks.
        envelope.setTimes (0.01f, 0.5f, 0.0f, 0.02f);
        envelope.trigger (peak);

        int attackTicks = 0;

        while (envelope.getState() == Envelope::attack)
        {
            envelope.tick();
            ++attackTicks;
        }

        EXPECT_NEAR (attackTicks, 0.01 * rate, 1.0);

        // The attack may overshoot the peak by up to one attack step and the float steps
        // accumulate rounding: allow half a percent.
        EXPECT_NEAR (ticksUntilIdle (envelope, (int) rate), 0.5 * rate, 0.5 * rate * 0.005);
    }
}

TEST (Envelope, OutputIsTheSquareOfItsValue)
{
    Envelope envelope (rate);
    envelope.setTimes (0.001f, 1.0f, 0.5f, 0.02f);
    envelope.trigger (0.8f);

    for (int i = 0; i < 200; ++i)
    {
        const auto output = envelope.tick();
        EXPECT_FLOAT_EQ (output, envelope.getValue() * envelope.getValue());
    }
}

TEST (Envelope, HoldsAtItsSustainLevelUntilReleased)
{
    Envelope envelope (rate);
    envelope.setTimes (0.001f, 0.002f, 0.6f, 0.1f);
    envelope.trigger (1.0f);

    // 1000 ticks is well past the 48-tick attack and 96-tick decay, so the envelope has reached
    // sustain at 0.6.
    for (int i = 0; i < 1000; ++i)
        envelope.tick();

    EXPECT_EQ (envelope.getState(), Envelope::sustain);
    EXPECT_NEAR (envelope.getValue(), 0.6f, 0.02f);

    envelope.startRelease();
    // A 0.1 s release is 4800 ticks, measured from the sustain level.
    EXPECT_NEAR (ticksUntilIdle (envelope, (int) rate), 0.1 * rate, 2.0);
}

TEST (Envelope, RetriggerContinuesFromThePresentValue)
{
    Envelope envelope (rate);
    envelope.setTimes (0.01f, 1.0f, 0.0f, 0.02f);
    envelope.trigger (1.0f);

    // 240 ticks is halfway through the 480-tick attack.
    for (int i = 0; i < 240; ++i)
        envelope.tick();

    const auto before = envelope.getValue();
    envelope.trigger (1.0f);
    envelope.tick();

    EXPECT_GT (envelope.getValue(), before);
    // A retrigger keeps the present value and adds one attack step, 1 / 480, on the next tick.
    EXPECT_NEAR (envelope.getValue(), before + 1.0f / (0.01f * rate), 1e-6);
}

TEST (Envelope, ReleaseWhileIdleEndsOnTheNextTick)
{
    Envelope envelope (rate);
    envelope.setTimes (0.08f, 0.002f, 1.0f, 0.1f);
    envelope.startRelease();

    EXPECT_EQ (envelope.getState(), Envelope::release);
    // Releasing from idle has nothing to fade, so the next tick outputs 0 and the envelope is idle
    // again.
    EXPECT_EQ (envelope.tick(), 0.0f);
    EXPECT_TRUE (envelope.isIdle());
}

TEST (LagSmoother, OnePercentOfAStepRemainsAfterItsTime)
{
    for (const float ms : { 10.0f, 50.0f, 173.6f, 600.0f })
    {
        SCOPED_TRACE (ms);
        LagSmoother smoother (rate);
        smoother.setTime (ms);

        // For example, 10 ms is 480 samples. After that many steps toward 1 from 0, the value must
        // be 0.99.
        const auto samples = (int) std::lround (ms * 0.001f * rate);

        for (int i = 0; i < samples; ++i)
            smoother.step (1.0f);

        EXPECT_NEAR (smoother.getValue(), 0.99f, 1e-3f);
    }
}

TEST (LagSmoother, ZeroTimeJumpsToTheTargetInOneStep)
{
    LagSmoother smoother (rate);
    smoother.setValue (100.0f);
    smoother.setTime (0.0f);

    // A zero time gives a coefficient of 0, so the first step lands exactly on the target.
    EXPECT_EQ (smoother.getCoefficient(), 0.0f);
    EXPECT_EQ (smoother.step (440.0f), 440.0f);
}

TEST (ResonantLowpass, CutoffIsScaledAndClampedToTheStableRange)
{
    struct Case { float cutoff, ratio, expected; };

    // The coefficient is the cutoff times the ratio, clamped to 0.0001 to 0.9999. For example, 0.8
    // x 6 = 4.8 clamps to 0.9999, and 0 x 1 clamps up to 0.0001.
    for (const auto& c : { Case { 0.26f, 1.0f, 0.26f }, Case { 0.26f, 0.5f, 0.13f },
                           Case { 0.8f, 6.0f, 0.9999f }, Case { 0.0f, 1.0f, 0.0001f } })
    {
        ResonantLowpass filter;
        filter.configure (c.cutoff, 0.3f, c.ratio);

        EXPECT_FLOAT_EQ (filter.getCutoffCoefficient(), c.expected);
        // Feedback is resonance / (1 - coefficient) + resonance; for 0.26 that is 0.3 / 0.74 + 0.3
        // = 0.705.
        EXPECT_FLOAT_EQ (filter.getFeedback(), 0.3f / (1.0f - c.expected) + 0.3f);
    }
}

TEST (ResonantLowpass, PassesDirectCurrentAndClearsItsState)
{
    ResonantLowpass filter;
    filter.configure (0.2f, 0.5f, 1.0f);

    float y = 0.0f;

    for (int i = 0; i < 5000; ++i)
        y = filter.process (0.25f);

    // After 5000 samples of a constant 0.25, the output must settle on 0.25, so the gain at direct
    // current is 1.
    EXPECT_NEAR (y, 0.25f, 1e-4f);

    filter.clear();
    EXPECT_NEAR (filter.process (0.0f), 0.0f, 1e-7f);
}

TEST (DelayBuffer, WriteThenReadDelaysByOneLessThanItsLength)
{
    for (const int length : { 1, 2, 5, 64 })
    {
        SCOPED_TRACE (length);
        DelayBuffer delay (100);
        delay.setLengthKeepingHistory (length);

        for (int n = 0; n < 3 * length + 5; ++n)
        {
            // With length 5, the value written on call n comes back on call n + 4. With length 1
            // it comes back on the same call, and before the first lap only zeros are read.
            const auto out = delay.writeThenRead ((float) (n + 1));
            const int source = n - (length - 1);
            EXPECT_EQ (out, source >= 0 ? (float) (source + 1) : 0.0f);
            EXPECT_LT (delay.getWriteIndex(), delay.getLength());
        }
    }
}

TEST (DelayBuffer, GrowingKeepsOldEntriesAndZeroesNewOnes)
{
    DelayBuffer delay (16);
    delay.setLengthKeepingHistory (8);

    for (int n = 0; n < 8; ++n)
        delay.writeAndAdvance (1.0f);

    // Shrinking to 4 keeps the entries already written, and the next four writes overwrite them
    // with 2.
    delay.setLengthKeepingHistory (4);

    for (int n = 0; n < 4; ++n)
        delay.writeAndAdvance (2.0f);

    delay.setLengthKeepingHistory (6);

    // Growing to 6 keeps the four entries of 2 and one earlier entry of 1, and the slot newly
    // included reads 0.
    const float expected[] = { 2.0f, 2.0f, 2.0f, 2.0f, 1.0f, 0.0f };

    for (const auto value : expected)
    {
        EXPECT_EQ (delay.read(), value);
        delay.writeAndAdvance (0.0f);
    }
}

TEST (DelayBuffer, ZeroLengthStillDelaysByNothing)
{
    DelayBuffer delay (8);
    delay.setLengthKeepingHistory (0);

    // A requested length of 0 is raised to 1, which is the shortest length that still returns the
    // value just written.
    EXPECT_EQ (delay.getLength(), 1);
    EXPECT_EQ (delay.writeThenRead (3.0f), 3.0f);
}

TEST (DelayBuffer, ClearZeroesAndRewinds)
{
    DelayBuffer delay (8);
    delay.setLengthKeepingHistory (8);

    for (int n = 0; n < 5; ++n)
        delay.writeAndAdvance (1.0f);

    delay.clear();

    // clear rewinds the write position to the start as well as zeroing the stored values.
    EXPECT_EQ (delay.getWriteIndex(), 0);

    for (int n = 0; n < 8; ++n)
        EXPECT_EQ (delay.writeThenRead (0.0f), 0.0f);
}

TEST (OnsetDelay, AnswersExactlyAsADelayBufferFedTheSameValue)
{
    // Clears in the middle of the first lap, right after a wrap and much later.
    for (const int length : { 0, 1, 2, 7, 100 })
    {
        DelayBuffer line (length);
        line.setLengthKeepingHistory (length);
        OnsetDelay onset (length);

        for (int n = 0; n < 400; ++n)
        {
            // Clears at call 3, right after the first wrap at length + 1, and at call 250, so both
            // the fresh and the wrapped states are compared.
            if (n == 3 || n == length + 1 || n == 250)
            {
                line.clear();
                onset.clear();
            }

            ASSERT_EQ (onset.writeThenRead (0.015f), line.writeThenRead (0.015f)) << "length " << length << ", call " << n;
        }

        EXPECT_EQ (onset.getLength(), line.getLength());
    }
}

TEST (DampedDelayLine, EchoesAfterItsLengthWithDampedFeedback)
{
    DampedDelayLine comb (32);
    comb.setLength (10);
    comb.setLoop (0.5f, 0.0f, 1.0f);

    std::vector<float> output;

    for (int n = 0; n < 31; ++n)
        output.push_back (comb.process (n == 0 ? 1.0f : 0.0f));

    // The impulse first leaves the line after 10 samples. With this loop setting each pass halves
    // it, so 1, 0.5 and 0.25 appear at 10, 20 and 30, with zeros in between.
    EXPECT_EQ (output[10], 1.0f);
    EXPECT_EQ (output[20], 0.5f);
    EXPECT_EQ (output[30], 0.25f);
    EXPECT_EQ (comb.getLastOutput(), 0.25f);
    EXPECT_EQ (output[15], 0.0f);
}

TEST (SineOscillator, TableHoldsHalfASineWithGuardEntries)
{
    const SineOscillator oscillator (rate);

    EXPECT_EQ (oscillator.getTableEntry (0), 0.0f);
    // Entry 128 is a quarter cycle and reads 0.5, while entry 384 is three quarters and reads
    // -0.5, so a cycle spans 512 entries at amplitude 0.5.
    EXPECT_NEAR (oscillator.getTableEntry (128), 0.5f, 1e-7f);
    EXPECT_NEAR (oscillator.getTableEntry (384), -0.5f, 1e-7f);
    // Entries 512 and 513 repeat 0 and 1, so reading one step past the cycle end stays inside the
    // table.
    EXPECT_EQ (oscillator.getTableEntry (512), oscillator.getTableEntry (0));
    EXPECT_EQ (oscillator.getTableEntry (513), oscillator.getTableEntry (1));
}

TEST (SineOscillator, RunsAtTheFrequencyOfItsIncrement)
{
    SineOscillator oscillator (rate);
    // An increment of 1000 x 2 pi / rate radians per sample gives 1000 Hz.
    oscillator.setPhaseIncrement (1000.0f * SineOscillator::twoPi * oscillator.getInverseSampleRate());

    int upwardCrossings = 0;
    float previous = oscillator.step();

    for (int n = 1; n < (int) rate; ++n)
    {
        const auto value = oscillator.step();
        upwardCrossings += (previous < 0.0f && value >= 0.0f) ? 1 : 0;
        previous = value;
    }

    // Over one second, 1000 Hz gives 1000 upward zero crossings, allowing one either way for where
    // the count starts.
    EXPECT_NEAR (upwardCrossings, 1000, 1);
}

TEST (SineOscillator, PhaseStaysInsideOneCycleForAnyIncrement)
{
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // Includes a negative full cycle, several wraps, very large values, both infinities and NaN.
    const float increments[] = { -0.01f, -6.0f, -6.2831855f, -7.0f, -5000.0f, 6.2831855f, 7.0f, 12.6f, 1.0e4f,
                                 3.0e7f, infinity, -infinity, std::numeric_limits<float>::quiet_NaN() };

    for (const auto increment : increments)
    {
        SCOPED_TRACE (increment);
        SineOscillator oscillator (rate);
        oscillator.setPhaseIncrement (increment);

        for (int n = 0; n < 2000; ++n)
        {
            const auto value = oscillator.step();
            ASSERT_GE (oscillator.getPhase(), 0.0f);
            ASSERT_LE (oscillator.getPhase(), SineOscillator::twoPi);
            // Even for these increments, the phase must stay within 0 to 2 pi and the output
            // within the table's amplitude of 0.5.
            ASSERT_LE (std::abs (value), 0.5f);
        }
    }
}

TEST (SineOscillator, NegativeIncrementRunsTheSineBackwards)
{
    SineOscillator forwards (rate), backwards (rate);
    forwards.setPhaseIncrement (0.05f);
    backwards.setPhaseIncrement (-0.05f);

    for (int n = 0; n < 500; ++n)
        EXPECT_NEAR (backwards.step(), -forwards.step(), 2e-3f);
}

TEST (RandomSource, GivesFifteenBitValuesSpreadOverTheRange)
{
    RandomSource random (1234);
    std::set<int> distinct;
    double sum = 0.0;

    for (int n = 0; n < 20000; ++n)
    {
        const auto value = random.next();
        ASSERT_GE (value, 0);
        // maximum is the top of the range each value must fall in.
        ASSERT_LE (value, RandomSource::maximum);
        distinct.insert (value);
        sum += value;
    }

    EXPECT_GT (distinct.size(), 14000u);
    // With over 14000 distinct values out of 20000 and a mean near 16383.5, the midpoint of 0 to
    // 32767, the values cover the whole range.
    EXPECT_NEAR (sum / 20000.0, 16383.5, 250.0);
}

TEST (RandomSource, SameSeedRepeatsTheSequence)
{
    RandomSource a (99), b (99), c (100);
    bool allEqual = true, anyDifferent = false;

    for (int n = 0; n < 100; ++n)
    {
        const auto value = a.next();
        allEqual = allEqual && value == b.next();
        // Seeds 99 and 99 must match on every value; seed 100 must differ on at least one.
        anyDifferent = anyDifferent || value != c.next();
    }

    EXPECT_TRUE (allEqual);
    EXPECT_TRUE (anyDifferent);
}

TEST (DelayBuffer, SetLengthSilencesWhatAnyEarlierLengthLeft)
{
    // The effects re-size their lines when the room or time changes; an old echo must not
    // come back from entries a longer setting wrote.
    DelayBuffer delay (16);

    for (int n = 0; n < 16; ++n)
        delay.writeAndAdvance (1.0f);

    // Unlike setLengthKeepingHistory, setLength clears the line. The 1.0 entries written at length
    // 16 therefore must not come back after a shrink to 4 and a regrowth to 12.
    delay.setLength (4);
    delay.setLength (12);

    for (int n = 0; n < 12; ++n)
        EXPECT_EQ (delay.writeThenRead (0.0f), 0.0f) << n;
}
