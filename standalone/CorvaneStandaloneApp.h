#pragma once

#include "standalone/CorvaneStandaloneWindow.h"

#if JucePlugin_Build_Standalone

/** The standalone application: one Corvane window, its device choices and instrument state kept
    in the user's settings between runs. Message thread. */
class CorvaneStandaloneApp : public juce::JUCEApplication
{
public:
    CorvaneStandaloneApp();

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override          { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<CorvaneStandaloneWindow> mainWindow;
};

#endif
