#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#if defined (__SSE__)
 #include <pmmintrin.h>
 #include <xmmintrin.h>
#endif

/** Shared pieces of the benchmark programs: every program measures Corvane and a reference in
    the same run and prints their ratio, so the figures do not depend on the machine. */
namespace BenchmarkSupport
{
    /** Declares how many output samples one iteration renders. */
    inline void countSamples (benchmark::State& state, std::int64_t samplesPerIteration)
    {
        state.SetItemsProcessed (state.iterations() * samplesPerIteration);
    }

    /** The power in a run of output samples, so that a case can show it played what it should. */
    inline double sumOfSquares (const float* samples, int count)
    {
        double sum = 0.0;

        for (int i = 0; i < count; ++i)
            sum += (double) samples[i] * samples[i];

        return sum;
    }

    /** The processor flushes denormals while it renders; measure under the same mode. */
    inline void flushDenormals()
    {
       #if defined (__SSE__)
        _MM_SET_FLUSH_ZERO_MODE (_MM_FLUSH_ZERO_ON);
        _MM_SET_DENORMALS_ZERO_MODE (_MM_DENORMALS_ZERO_ON);
       #endif
    }

    /** Prints the usual table and keeps each benchmark's CPU time per sample (CPU time, because
        wall-clock time on a shared machine says more about the neighbours than about us). */
    class PerSampleReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);

            for (const auto& run : runs)
            {
                const auto rate = run.counters.find ("items_per_second");

                if (run.run_type == Run::RT_Iteration && rate != run.counters.end() && rate->second.value > 0.0)
                    nanoseconds[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)]
                        = 1.0e9 / rate->second.value;
            }
        }

        bool has (const std::string& name) const        { return nanoseconds.count (name) != 0; }
        double perSample (const std::string& name) const { return nanoseconds.at (name); }

    private:
        std::map<std::string, double> nanoseconds;
    };

    /** Runs the registered benchmarks with the per-sample reporter and hands it to report. */
    template <typename Report>
    int runAndReport (int argc, char** argv, Report&& report)
    {
        flushDenormals();
        benchmark::Initialize (&argc, argv);

        PerSampleReporter reporter;
        benchmark::RunSpecifiedBenchmarks (&reporter);
        benchmark::Shutdown();

        report (reporter);
        return 0;
    }
}
