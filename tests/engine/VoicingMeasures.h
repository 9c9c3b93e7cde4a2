#pragma once

#include "EngineTestSupport.h"
#include "tools/levels/LevelScan.h"

#include <algorithm>
#include <cmath>
#include <vector>

/** Measurements of rendered notes shared by the voicing and sample-rate tests: pitch settling,
    the treble band, attack times and harmonic levels. */
namespace VoicingMeasures
{
    inline std::vector<float> render (TrumpetEngine& engine, double seconds)
    {
        std::vector<float> samples ((std::size_t) std::lround (seconds * engine.getSampleRate()));
        engine.renderBlock (samples.data(), (int) samples.size());
        return samples;
    }

    inline void append (std::vector<float>& to, const std::vector<float>& more)
    {
        to.insert (to.end(), more.begin(), more.end());
    }

    /** Normalised autocorrelation of samples [start, start + window) at a lag. */
    inline double correlation (const std::vector<float>& x, int start, int window, int lag)
    {
        double product = 0.0, energyA = 0.0, energyB = 0.0;

        for (int i = start; i < start + window; ++i)
        {
            const double a = x[(std::size_t) i], b = x[(std::size_t) (i + lag)];
            product += a * b;
            energyA += a * a;
            energyB += b * b;
        }

        return energyA > 0.0 && energyB > 0.0 ? product / std::sqrt (energyA * energyB) : 0.0;
    }

    /** Seconds from changeAt until the last short window (two periods of the new note) whose
        period is not the new note's within 10 cents, or is not a single clear period: a second
        pitch sounding beside it lowers the correlation. */
    inline double pitchSettleSeconds (const std::vector<float>& x, double rate, int changeAt, double targetHz,
                                      double searchSeconds = 0.5)
    {
        constexpr double toleranceCents = 10.0, clearPeriod = 0.9;
        const auto period = rate / targetHz;
        const auto window = (int) std::lround (2.0 * period);
        const auto shortestLag = (int) std::floor (period * 0.8), longestLag = (int) std::ceil (period * 1.25);
        const auto hop = std::max (1, (int) (rate * 0.0005));
        const auto end = std::min ((int) x.size() - window - longestLag - 2, changeAt + (int) (searchSeconds * rate));
        auto lastStray = changeAt;

        for (int start = changeAt - window / 2; start < end; start += hop)
        {
            int bestLag = shortestLag;
            double best = -1.0;

            for (int lag = shortestLag; lag <= longestLag; ++lag)
            {
                const auto r = correlation (x, start, window, lag);

                if (r > best)
                {
                    best = r;
                    bestLag = lag;
                }
            }

            const auto left = correlation (x, start, window, bestLag - 1), right = correlation (x, start, window, bestLag + 1);
            const auto curvature = left - 2.0 * best + right;
            const auto lag = bestLag + (curvature != 0.0 ? 0.5 * (left - right) / curvature : 0.0);
            const auto cents = 1200.0 * std::log2 (rate / lag / targetHz);

            if (best < clearPeriod || std::abs (cents) > toleranceCents)
                lastStray = start + window / 2;
        }

        return (lastStray - changeAt) / rate;
    }

    /** The samples above 10 kHz: a fourth-order Butterworth high-pass, run forwards. */
    inline std::vector<float> trebleBand (const std::vector<float>& x, double rate)
    {
        constexpr double pi = 3.14159265358979323846, cornerHz = 10000.0;
        std::vector<double> y (x.begin(), x.end());

        for (const double q : { 0.54119610, 1.30656296 })
        {
            const auto w = 2.0 * pi * cornerHz / rate, alpha = std::sin (w) / (2.0 * q), c = std::cos (w);
            const auto a0 = 1.0 + alpha;
            const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, b2 = b0, a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
            double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

            for (auto& s : y)
            {
                const auto out = b0 * s + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1; x1 = s; y2 = y1; y1 = out;
                s = out;
            }
        }

        return { y.begin(), y.end() };
    }

    /** The loudest 20 ms of x in [begin, end), in dB: long enough to hold a whole period of the
        lowest note, so a level is not read off the loud part of one period. */
    inline double loudestStretchDb (const std::vector<float>& x, double rate, int begin, int end)
    {
        const auto stretch = (int) (0.02 * rate);
        auto loudest = -300.0;

        for (int start = begin; start + stretch <= end; start += stretch / 2)
            loudest = std::max (loudest, LevelScan::rmsDb (x, start, start + stretch));

        return loudest;
    }

    /** Seconds from 10 % to 90 % of the loudest level (RMS over 5 ms) of a note's start. */
    inline double attackSeconds (const std::vector<float>& x, double rate)
    {
        const auto stretch = (int) (0.005 * rate), hop = (int) (0.001 * rate);
        std::vector<double> level;

        for (int start = 0; start + stretch <= (int) x.size(); start += hop)
            level.push_back (std::pow (10.0, LevelScan::rmsDb (x, start, start + stretch) / 20.0));

        const auto peak = *std::max_element (level.begin(), level.end());
        const auto firstAbove = [&] (double share)
        {
            return (double) (std::find_if (level.begin(), level.end(), [&] (double l) { return l >= share * peak; }) - level.begin());
        };

        return (firstAbove (0.9) - firstAbove (0.1)) * hop / rate;
    }

    /** Level in dB of the component at hz, by a Hann-windowed single-frequency transform. */
    inline double componentDb (const std::vector<float>& x, int begin, int end, double rate, double hz)
    {
        constexpr double twoPi = 6.28318530717958647692;
        double re = 0.0, im = 0.0;
        const auto n = end - begin;

        for (int i = 0; i < n; ++i)
        {
            const auto w = 0.5 - 0.5 * std::cos (twoPi * i / n);
            const auto phase = twoPi * hz * i / rate;
            re += w * x[(std::size_t) (begin + i)] * std::cos (phase);
            im += w * x[(std::size_t) (begin + i)] * std::sin (phase);
        }

        return 20.0 * std::log10 (std::max (std::sqrt (re * re + im * im) * 4.0 / n, 1.0e-15));
    }
}
