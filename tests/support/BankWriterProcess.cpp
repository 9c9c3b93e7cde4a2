#include "processor/CorvaneAudioProcessor.h"
#include "programs/GlobalSettingsStore.h"
#include "support/TemporaryHome.h"

/** The other process of the cross-process bank and settings tests. Three uses:

    bank_writer <folder> <name prefix> <count>
        announces itself with the file "ready-<prefix>" in the folder, waits for the file "go",
        then stores the programs <prefix>0 ... <prefix><count - 1> into that folder's bank.
    bank_writer settings <folder> <key> <count>
        announces itself with "ready-<key>", waits for "go", then sets the key of that folder's
        settings file to 0 ... <count - 1>.
    bank_writer crash <folder> <count>
        announces itself with "ready-crash", then for i up to <count> - 1 stores the program
        "Crash <i>" and sets the setting "Counter" to i, for a test that kills it at random
        moments; it starts after the counter it finds, so a new run goes on where the last died.
*/
namespace
{
    constexpr int startTimeoutMilliseconds = 30000;
    const juce::String bankName ("Corvane");

    bool announceAndWait (const juce::File& folder, const juce::String& name)
    {
        folder.getChildFile ("ready-" + name).create();
        const auto start = juce::Time::getMillisecondCounter();

        while (! folder.getChildFile ("go").exists())
        {
            if (juce::Time::getMillisecondCounter() - start > (juce::uint32) startTimeoutMilliseconds)
                return false;

            juce::Thread::sleep (1);
        }

        return true;
    }

    std::unique_ptr<GlobalSettingsStore> openSettings (const juce::String& folder)
    {
        return std::make_unique<GlobalSettingsStore> (juce::File (folder).getChildFile ("Corvane.globals"),
                                                      ProgramBank::bankFileFor (folder, bankName));
    }

    int storePrograms (const juce::String& folder, const juce::String& prefix, int count)
    {
        CorvaneAudioProcessor processor;
        ProgramBank bank (folder, bankName, processor.getParameters());

        if (! announceAndWait (folder, prefix))
            return 3;

        for (int i = 0; i < count; ++i)
            if (bank.writeProgram (prefix + juce::String (i)) < 0)
                return 1;

        return 0;
    }

    int changeSetting (const juce::String& folder, const juce::String& key, int count)
    {
        const auto settings = openSettings (folder);

        if (! announceAndWait (folder, key))
            return 3;

        for (int i = 0; i < count; ++i)
            if (! settings->setValue (key, juce::String (i)))
                return 1;

        return 0;
    }

    int writeUntilKilled (const juce::String& folder, int count)
    {
        CorvaneAudioProcessor processor;
        ProgramBank bank (folder, bankName, processor.getParameters());
        const auto settings = openSettings (folder);
        const auto counter = settings->getValue ("Counter");
        juce::File (folder).getChildFile ("ready-crash").create();

        for (int i = counter.isEmpty() ? 0 : counter.getIntValue() + 1; i < count; ++i)
            if (bank.writeProgram ("Crash " + juce::String (i)) < 0 || ! settings->setValue ("Counter", juce::String (i)))
                return 1;

        return 0;
    }
}

int main (int argc, char** argv)
{
    // Its own processor's bank and settings stay out of the way.
    TemporaryHome home;
    const juce::ScopedJuceInitialiser_GUI framework;

    const juce::StringArray arguments (argv + 1, argc - 1);

    if (arguments.size() == 4 && arguments[0] == "settings")
        return changeSetting (arguments[1], arguments[2], arguments[3].getIntValue());

    if (arguments.size() == 3 && arguments[0] == "crash")
        return writeUntilKilled (arguments[1], arguments[2].getIntValue());

    if (arguments.size() == 3)
        return storePrograms (arguments[0], arguments[1], arguments[2].getIntValue());

    return 2;
}
