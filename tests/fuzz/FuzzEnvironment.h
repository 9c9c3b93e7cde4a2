#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "fuzz/FuzzCheck.h"
#include "processor/CorvaneAudioProcessor.h"
#include "support/OutputChecks.h"
#include "support/TemporaryHome.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

/** What every fuzz target needs before its first input: a throw-away HOME, so that no input ever
    reaches the real user's bank or settings, and the framework initialised as a host has it.

    Built once per fuzzing process by LLVMFuzzerInitialize; the fuzzer's thread plays the message
    thread throughout. */
class FuzzEnvironment
{
public:
    static FuzzEnvironment& get()
    {
        static FuzzEnvironment environment;
        return environment;
    }

    /** The folder every processor keeps its bank and settings files in (it exists once a first
        processor was built, which this does). */
    const juce::File& getSettingsFolder() const noexcept     { return settingsFolder; }

    juce::File getBankFile() const       { return settingsFolder.getChildFile ("Corvane.programs"); }
    juce::File getSettingsFile() const   { return settingsFolder.getChildFile ("Corvane.globals"); }

    /** Puts the user's files back as a first start finds them: no bank, no settings. */
    void removeUserFiles() const
    {
        settingsFolder.deleteRecursively();
        settingsFolder.createDirectory();
    }

private:
    FuzzEnvironment()
    {
        // The framework's list of objects to delete at shutdown is a static of its own; made
        // now, it outlives this environment, whose framework shutdown still needs it.
        juce::Desktop::getInstance();
        settingsFolder = juce::File (CorvaneAudioProcessor().getSettingsFolder());
    }

    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI framework;
    juce::File settingsFolder;
};
