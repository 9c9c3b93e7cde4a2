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
    bank_writer replace <folder> <name to delete> <name to store>
        deletes the program of the first name from that folder's bank and stores one under the
        second, as another instance would while this one still lists the first.
    bank_writer hold <folder>
        takes that folder's bank lock, announces itself with "ready-hold" and keeps the lock
        until the file "release" appears (a hung or slow instance).
*/
namespace
{
    constexpr int startTimeoutMilliseconds = 30000;
    constexpr int landingTimeoutMilliseconds = 60000;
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
            if (bank.writeProgram (prefix + juce::String (i)) == ProgramBank::writeFailed)
                return 1;

        return bank.waitForWaitingChanges (landingTimeoutMilliseconds) ? 0 : 1;
    }

    int changeSetting (const juce::String& folder, const juce::String& key, int count)
    {
        const auto settings = openSettings (folder);

        if (! announceAndWait (folder, key))
            return 3;

        // A change the other writers' lock kept waiting goes out with the next one.
        for (int i = 0; i < count; ++i)
            settings->setValue (key, juce::String (i));

        return settings->writePendingChanges (BankFileLock::waitUntilFree) ? 0 : 1;
    }

    /** A run killed after its store but before its counter left the program there: it is
        stored again in its place, not beside it. */
    int storeOrReplace (ProgramBank& bank, const juce::String& name)
    {
        for (int position = 0; position < bank.getNumPrograms(); ++position)
            if (bank.getProgramName (position) == name)
                return bank.overwriteProgram (bank.getProgram (position));

        return bank.writeProgram (name);
    }

    int writeUntilKilled (const juce::String& folder, int count)
    {
        CorvaneAudioProcessor processor;
        ProgramBank bank (folder, bankName, processor.getParameters());
        const auto settings = openSettings (folder);
        const auto counter = settings->getValue ("Counter");
        juce::File (folder).getChildFile ("ready-crash").create();

        for (int i = counter.isEmpty() ? 0 : counter.getIntValue() + 1; i < count; ++i)
            if (storeOrReplace (bank, "Crash " + juce::String (i)) == ProgramBank::writeFailed
                || ! bank.waitForWaitingChanges (landingTimeoutMilliseconds)
                || ! settings->setValue ("Counter", juce::String (i))
                || ! settings->writePendingChanges (BankFileLock::waitUntilFree))
                return 1;

        return 0;
    }

    int replaceProgram (const juce::String& folder, const juce::String& nameToDelete, const juce::String& nameToStore)
    {
        CorvaneAudioProcessor processor;
        ProgramBank bank (folder, bankName, processor.getParameters());

        for (int position = 0; position < bank.getNumPrograms(); ++position)
            if (bank.getProgramName (position) == nameToDelete)
                return bank.deleteProgram (position) && bank.writeProgram (nameToStore) >= 0 ? 0 : 1;

        return 1;
    }

    int holdLock (const juce::String& folder)
    {
        BankFileLock lock (ProgramBank::bankFileFor (folder, bankName));
        const BankFileLock::ScopedHold hold (lock, BankFileLock::waitUntilFree);
        juce::File (folder).getChildFile ("ready-hold").create();

        while (! juce::File (folder).getChildFile ("release").exists())
            juce::Thread::sleep (5);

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

    if (arguments.size() == 4 && arguments[0] == "replace")
        return replaceProgram (arguments[1], arguments[2], arguments[3]);

    if (arguments.size() == 2 && arguments[0] == "hold")
        return holdLock (arguments[1]);

    if (arguments.size() == 3 && arguments[0] == "crash")
        return writeUntilKilled (arguments[1], arguments[2].getIntValue());

    if (arguments.size() == 3)
        return storePrograms (arguments[0], arguments[1], arguments[2].getIntValue());

    return 2;
}
