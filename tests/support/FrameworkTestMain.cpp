#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/CrashReport.h"
#include "support/TemporaryHome.h"

int main (int argc, char** argv)
{
    // HOME first: the framework reads it whenever it looks for the user's folders.
    TemporaryHome home;
    CrashReport::install();
    testing::InitGoogleTest (&argc, argv);

    const juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
