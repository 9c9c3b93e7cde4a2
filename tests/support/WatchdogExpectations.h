#pragma once

#include <gtest/gtest.h>

#include "support/AudioThreadWatchdog.h"

/** Fails the test for every kind of call the watchdog counted since `before`, and says where the
    first ones came from. */
inline void expectNothingCountedSince (const AudioThreadWatchdog::Counts& before)
{
    const auto after = AudioThreadWatchdog::counts();
    SCOPED_TRACE (AudioThreadWatchdog::describeFirstCalls());
    EXPECT_EQ (after.allocations - before.allocations, 0u);
    EXPECT_EQ (after.contendedLocks - before.contendedLocks, 0u);
    EXPECT_EQ (after.fileCalls - before.fileCalls, 0u);
    EXPECT_EQ (after.blockingWaits - before.blockingWaits, 0u);
}
