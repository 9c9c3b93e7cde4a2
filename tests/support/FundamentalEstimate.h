#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

/** The pitch of a rendered stretch, for the voice's own tests and the hosted binaries' alike;
    plain C++, so that either side includes it without the other's code. */
namespace FundamentalEstimate
{
    /** Fundamental of a steady stretch by normalised autocorrelation: the first peak that
        comes close to the best one, refined by a parabola through its neighbours. */
    inline double estimateFundamental (const std::vector<float>& samples, double sampleRate,
                                       double lowestHz = 30.0, double highestHz = 2000.0)
    {
        const auto shortestLag = (int) std::floor (sampleRate / highestHz);
        const auto longestLag = (int) std::ceil (sampleRate / lowestHz);
        const auto window = (int) samples.size() - longestLag - 1;

        if (window <= 0)
            return 0.0;

        auto correlation = [&] (int lag)
        {
            double product = 0.0, energyA = 0.0, energyB = 0.0;

            for (int i = 0; i < window; ++i)
            {
                const double a = samples[(std::size_t) i], b = samples[(std::size_t) (i + lag)];
                product += a * b;
                energyA += a * a;
                energyB += b * b;
            }

            return energyA > 0.0 && energyB > 0.0 ? product / std::sqrt (energyA * energyB) : 0.0;
        };

        std::vector<double> r ((std::size_t) longestLag + 2, 0.0);

        for (int lag = shortestLag - 1; lag <= longestLag + 1; ++lag)
            r[(std::size_t) lag] = correlation (lag);

        const double best = *std::max_element (r.begin() + shortestLag, r.begin() + longestLag + 1);

        for (int lag = shortestLag; lag <= longestLag; ++lag)
        {
            const auto left = r[(std::size_t) lag - 1], centre = r[(std::size_t) lag], right = r[(std::size_t) lag + 1];

            if (centre >= 0.9 * best && centre >= left && centre >= right)
            {
                const double curvature = left - 2.0 * centre + right;
                const double offset = curvature != 0.0 ? 0.5 * (left - right) / curvature : 0.0;
                return sampleRate / ((double) lag + offset);
            }
        }

        return 0.0;
    }
}
