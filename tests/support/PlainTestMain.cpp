#include <gtest/gtest.h>

#include "support/TemporaryHome.h"

int main (int argc, char** argv)
{
    // No test may touch the files of the person running it.
    TemporaryHome home;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
