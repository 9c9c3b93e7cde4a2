#include <gtest/gtest.h>

#include "engine/OutputCeiling.h"
#include "engine/TrumpetEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
    constexpr float rate = 44100.0f;
    constexpr double pi = 3.14159265358979323846;

    using Samples = std::vector<float>;

    int samplesFor (double seconds)     { return (int) (seconds * rate); }

    float peakOf (const Samples& x)
    {
        auto peak = 0.0f;
        for (auto s : x)
            peak = std::max (peak, std::abs (s));
        return peak;
    }

    Samples scaledToPeak (Samples x, float decibels)
    {
        const auto gain = std::pow (10.0f, decibels / 20.0f) / peakOf (x);
        for (auto& s : x)
            s *= gain;
        return x;
    }

    /** A 441 Hz sine that swells in over 10 ms, as a note would. */
    Samples sine()
    {
        Samples x ((size_t) samplesFor (1.0));
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (float) (std::min (1.0, (double) i / (0.01 * rate)) * std::sin (2.0 * pi * 441.0 * (double) i / rate));
        return x;
    }

    /** A held B-flat on the harmon mute, without vibrato or randomness so that it stays steady. */
    Samples harmonNote()
    {
        TrumpetEngine engine (rate, 440.0f);
        engine.setInstrumentType (1);
        engine.setRandomness (0.0f);
        engine.setAutoVibratoEnabled (false);
        engine.noteOn (70, 127);

        Samples x ((size_t) samplesFor (1.0));
        engine.renderBlock (x.data(), (int) x.size());
        return x;
    }

    struct Limited
    {
        Samples left, right;
    };

    /** The signal on the left and at half its level on the right, through a ceiling run in
        blocks of `blockSize`. */
    Limited limit (const Samples& x, int blockSize = 512)
    {
        Limited out { x, x };
        for (auto& s : out.right)
            s *= 0.5f;

        OutputCeiling ceiling (rate);
        for (int start = 0; start < (int) x.size(); start += blockSize)
            ceiling.processBlock (out.left.data() + start, out.right.data() + start, std::min (blockSize, (int) x.size() - start));

        return out;
    }

    /** THD+N in percent of what the ceiling added, the largest over 50 ms stretches of the
        steady part: the output against the input scaled down cleanly, by the gain that matches
        them best over the stretch. A note's level is never quite still, and the gain may follow
        it slowly (a gain gliding through the stretch adds no harmonics), so the gain fitted may
        glide linearly too. */
    double addedDistortion (const Samples& x, const Samples& y, int from, int to)
    {
        const auto length = samplesFor (0.05);
        double largest = 0.0;

        for (auto start = from; start + length <= to; start += length)
        {
            // Least squares for y = (a + b t) x, t from -1 to 1 over the stretch.
            double xx = 0.0, txx = 0.0, ttxx = 0.0, xy = 0.0, txy = 0.0;

            for (int i = start; i < start + length; ++i)
            {
                const auto t = 2.0 * (i - start) / length - 1.0;
                const auto xi = (double) x[(size_t) i], yi = (double) y[(size_t) i];
                xx += xi * xi;
                txx += t * xi * xi;
                ttxx += t * t * xi * xi;
                xy += xi * yi;
                txy += t * xi * yi;
            }

            const auto determinant = xx * ttxx - txx * txx;
            const auto a = (xy * ttxx - txy * txx) / determinant;
            const auto b = (txy * xx - xy * txx) / determinant;
            double residual = 0.0, clean = 0.0;

            for (int i = start; i < start + length; ++i)
            {
                const auto t = 2.0 * (i - start) / length - 1.0;
                const auto scaled = (a + b * t) * x[(size_t) i];
                residual += std::pow (y[(size_t) i] - scaled, 2.0);
                clean += scaled * scaled;
            }

            largest = std::max (largest, 100.0 * std::sqrt (residual / clean));
        }

        return largest;
    }

    /** The longest run of equal samples at the ceiling (within 0.1 dB of it). */
    int longestFlatTop (const Samples& y)
    {
        int longest = 0, run = 0;
        for (size_t i = 0; i < y.size(); ++i)
        {
            const auto atCeiling = std::abs (y[i]) >= OutputCeiling::ceiling * 0.9886f;
            run = atCeiling && i > 0 && y[i] == y[i - 1] ? run + 1 : (atCeiling ? 1 : 0);
            longest = std::max (longest, run);
        }
        return longest;
    }

    double meanOf (const Samples& x, int from, int to)
    {
        double sum = 0.0;
        for (int i = from; i < to; ++i)
            sum += x[(size_t) i];
        return sum / (to - from);
    }

    double rmsOf (const Samples& x, int from, int to)
    {
        double sum = 0.0;
        for (int i = from; i < to; ++i)
            sum += (double) x[(size_t) i] * x[(size_t) i];
        return std::sqrt (sum / (to - from));
    }

    /** The largest difference, over consecutive 100 ms stretches after the first (the attack,
        where the gain is still finding the peak), between the output's mean and the input's
        mean scaled by the gain the stretch was given. */
    double largestDcShift (const Samples& x, const Samples& y)
    {
        const auto length = samplesFor (0.1);
        double largest = 0.0;

        for (int from = length; from + length <= (int) x.size(); from += length)
        {
            const auto gain = rmsOf (y, from, from + length) / rmsOf (x, from, from + length);
            largest = std::max (largest, std::abs (meanOf (y, from, from + length) - gain * meanOf (x, from, from + length)));
        }

        return largest;
    }
}

TEST (OutputCeiling, TurnsLoudSoundDownWithoutChangingItsShape)
{
    struct Case
    {
        const char* what;
        Samples (*source)();
        float peakDecibels;
    };

    const Case cases[] = {
        { "sine",        sine,       -6.0f }, { "sine",        sine,       -1.0f }, { "sine",        sine,        0.0f },
        { "sine",        sine,        6.0f }, { "sine",        sine,       16.0f },
        { "harmon note", harmonNote, -6.0f }, { "harmon note", harmonNote, -1.0f }, { "harmon note", harmonNote,  0.0f },
        { "harmon note", harmonNote,  6.0f }, { "harmon note", harmonNote, 16.0f },
    };

    // After the attack: the note has settled and the gain with it.
    const auto steadyFrom = samplesFor (0.4), steadyTo = samplesFor (1.0);
    std::printf ("%-12s %6s  %9s %9s %9s %14s\n", "input", "dBFS", "peak", "flat run", "DC shift", "THD+N added");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.what << " at " << c.peakDecibels << " dBFS");
        const auto x = scaledToPeak (c.source(), c.peakDecibels);
        const auto y = limit (x);

        const auto thd = addedDistortion (x, y.left, steadyFrom, steadyTo);
        const auto peak = std::max (peakOf (y.left), peakOf (y.right));
        const auto flat = longestFlatTop (y.left);
        const auto dc = largestDcShift (x, y.left);

        std::printf ("%-12s %+6.1f  %+7.2f dB %9d %9.5f %12.4f %%\n", c.what, c.peakDecibels,
                     20.0 * std::log10 (peak), flat, dc, thd);

        EXPECT_LE (peak, OutputCeiling::ceiling);
        EXPECT_LE (flat, 2);
        EXPECT_LE (dc, 0.001);
        EXPECT_LE (thd, 1.0);

        // One gain for both sides: the right stays at half the left.
        const auto sides = rmsOf (y.left, 0, (int) x.size()) / rmsOf (y.right, 0, (int) x.size());
        EXPECT_NEAR (20.0 * std::log10 (sides / 2.0), 0.0, 0.1);

        if (c.peakDecibels <= -1.0f)
        {
            EXPECT_EQ (y.left, x);
        }
    }
}

TEST (OutputCeiling, TheGainComesBackToExactlyOneAfterAPeak)
{
    // A loud burst, then a quiet sound: within a fifth of a second the quiet sound passes bit
    // for bit again, and on the way back no step in the gain is larger than the sound's own.
    auto x = scaledToPeak (sine(), -6.0f);
    for (int i = samplesFor (0.2); i < samplesFor (0.25); ++i)
        x[(size_t) i] *= 8.0f;

    const auto y = limit (x);
    const auto backAt = samplesFor (0.25 + 0.2);

    for (int i = backAt; i < (int) x.size(); ++i)
        ASSERT_EQ (y.left[(size_t) i], x[(size_t) i]) << "sample " << i;

    // Not at once, though: just after the burst the quiet sound is still turned down.
    EXPECT_LT (rmsOf (y.left, samplesFor (0.27), samplesFor (0.29)), 0.9 * rmsOf (x, samplesFor (0.27), samplesFor (0.29)));
    EXPECT_EQ (Samples (y.left.begin(), y.left.begin() + samplesFor (0.2)), Samples (x.begin(), x.begin() + samplesFor (0.2)));
}

TEST (OutputCeiling, BlocksOfAnySizeAndSilenceGiveTheSameOutput)
{
    const auto x = scaledToPeak (harmonNote(), 12.0f);
    const auto reference = limit (x, 1);

    for (const auto blockSize : { 7, 64, 512, 4096 })
        EXPECT_EQ (limit (x, blockSize).left, reference.left) << blockSize;

    // Silence passed over gives the gain the same way back as silence processed.
    Samples withSilence (x.begin(), x.begin() + samplesFor (0.5));
    withSilence.resize ((size_t) samplesFor (0.6), 0.0f);
    withSilence.insert (withSilence.end(), x.begin() + samplesFor (0.5), x.end());

    OutputCeiling processed (rate), passed (rate);
    auto a = withSilence, b = withSilence, a2 = withSilence, b2 = withSilence;
    const auto silenceFrom = samplesFor (0.5), silenceTo = samplesFor (0.6);
    processed.processBlock (a.data(), a2.data(), (int) a.size());
    passed.processBlock (b.data(), b2.data(), silenceFrom);
    passed.passSilence (silenceTo - silenceFrom);
    passed.processBlock (b.data() + silenceTo, b2.data() + silenceTo, (int) b.size() - silenceTo);

    EXPECT_EQ (a, b);
}

TEST (OutputCeiling, SwitchedOffItPassesEverything)
{
    OutputCeiling ceiling (rate);
    ceiling.setEnabled (false);
    auto left = scaledToPeak (sine(), 16.0f), right = scaledToPeak (sine(), -3.0f);
    const auto leftIn = left, rightIn = right;

    ceiling.processBlock (left.data(), right.data(), (int) left.size());

    EXPECT_EQ (left, leftIn);
    EXPECT_EQ (right, rightIn);
}
