#include <gtest/gtest.h>

#include "support/TemporaryHome.h"

int main (int argc, char** argv)
{
    // No test may touch the files of the person running it. The framework-free code touches no
    // files at all; on Windows, where the profile cannot be moved, these programs leave it alone
    // and run beside the ones that take the scratch profile in turn.
   #ifndef _WIN32
    TemporaryHome home;
   #endif
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
