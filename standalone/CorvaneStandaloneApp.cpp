#include "standalone/CorvaneStandaloneApp.h"

#include "model/WellFormedText.h"
#include "programs/UnreadableFile.h"

#if JucePlugin_Build_Standalone

namespace
{
    constexpr int quitRetryDelayMs = 100;
}

CorvaneStandaloneApp::CorvaneStandaloneApp()
{
    // Where the framework's own standalone application keeps them, so earlier choices carry over.
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
   #if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
   #endif
    appProperties.setStorageParameters (options);

    // The framework reads this file with its own XML reader when it is first asked for it; a
    // damaged one that reader cannot take (see WellFormedText) is renamed aside, never deleted,
    // and the app starts with its defaults.
    const auto settingsFile = options.getDefaultFile();

    if (! WellFormedText::isFileSafeXml (settingsFile))
        UnreadableFile::keepAside (settingsFile);
}

const juce::String CorvaneStandaloneApp::getApplicationName()    { return JucePlugin_Name; }
const juce::String CorvaneStandaloneApp::getApplicationVersion() { return JucePlugin_VersionString; }

void CorvaneStandaloneApp::initialise (const juce::String&)
{
    mainWindow = std::make_unique<CorvaneStandaloneWindow> (*appProperties.getUserSettings());
    mainWindow->setVisible (true);
}

void CorvaneStandaloneApp::shutdown()
{
    mainWindow = nullptr;
    appProperties.saveIfNeeded();
}

void CorvaneStandaloneApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    // A dialog still open gets the chance to close before the application goes.
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        juce::Timer::callAfterDelay (quitRetryDelayMs, []
        {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
        return;
    }

    quit();
}

// The framework's standalone entry point asks for the application here.
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new CorvaneStandaloneApp(); }

#endif
