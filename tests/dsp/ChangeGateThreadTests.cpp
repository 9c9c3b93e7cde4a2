#include <gtest/gtest.h>

#include "engine/ChangeGate.h"

#include <chrono>
#include <thread>
#include <vector>

// Built once with -DCORVANE_SANITIZER=thread, these also prove the gate free of data races.

namespace
{
    constexpr int numProducers = 4;

    /** The values one producer's changes carried, in the order they ran on the consumer. */
    struct ProducerLog
    {
        std::vector<float> values;

        static void apply (void* context, float value)
        {
            static_cast<ProducerLog*> (context)->values.push_back (value);
        }
    };

    /** Ticks the gate, as the audio thread does, until every producer's last value has run. */
    bool consumeUntilLastValues (ChangeGate& gate, const std::vector<ProducerLog>& logs, float lastValue)
    {
        const auto done = [&]
        {
            for (const auto& log : logs)
                if (log.values.empty() || log.values.back() != lastValue)
                    return false;
            return true;
        };

        for (long sample = 0; sample < 200'000'000; ++sample)
        {
            float l = 1.0f, r = 1.0f;
            gate.processSample (l, r);
            if (done())
                return true;
        }
        return false;
    }

    /** Starts numProducers threads that each enqueue values 0 ... perProducer - 1 of their own
        kind while a consumer thread ticks the gate; returns the per-producer logs. */
    std::vector<ProducerLog> runProducersAndConsumer (int capacity, int perProducer)
    {
        // A low rate keeps the 50 ms wait short, so the gate drains while producers still run.
        ChangeGate gate (1000.0f, capacity);
        std::vector<ProducerLog> logs (numProducers);
        for (auto& log : logs)
            log.values.reserve ((std::size_t) perProducer);

        bool drained = false;
        std::thread consumer ([&]
        {
            drained = consumeUntilLastValues (gate, logs, (float) (perProducer - 1));
        });

        std::vector<std::thread> producers;
        for (auto& log : logs)
        {
            producers.emplace_back ([&gate, &log, perProducer]
            {
                for (int i = 0; i < perProducer; ++i)
                {
                    EXPECT_TRUE (gate.enqueue ({ &ProducerLog::apply, &log, (float) i }));
                    // Pauses longer than the wait let the gate drain in between.
                    if (i % 64 == 0)
                        std::this_thread::sleep_for (std::chrono::microseconds (200));
                }
            });
        }

        for (auto& producer : producers)
            producer.join();

        consumer.join();
        EXPECT_TRUE (drained);
        return logs;
    }
}

TEST (ChangeGateThreads, EveryChangeFromSeveralProducersRunsOnceInProducerOrder)
{
    constexpr int perProducer = 2000;
    const auto logs = runProducersAndConsumer (numProducers * perProducer, perProducer);

    for (const auto& log : logs)
    {
        ASSERT_EQ (log.values.size(), (std::size_t) perProducer);
        for (int i = 0; i < perProducer; ++i)
            ASSERT_EQ (log.values[(std::size_t) i], (float) i);
    }
}

TEST (ChangeGateThreads, FullRingUnderContentionStillRunsEachProducersFinalValue)
{
    constexpr int perProducer = 5000;
    const auto logs = runProducersAndConsumer (8, perProducer);

    // Each producer has its own kind of change: coalescing may skip values, never reorder them.
    for (const auto& log : logs)
    {
        ASSERT_FALSE (log.values.empty());
        EXPECT_EQ (log.values.back(), (float) (perProducer - 1));
        for (std::size_t i = 1; i < log.values.size(); ++i)
            ASSERT_LT (log.values[i - 1], log.values[i]);
    }
}
