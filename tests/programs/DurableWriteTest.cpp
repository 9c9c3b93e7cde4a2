#include "programs/BankTestSupport.h"
#include "programs/GlobalSettingsStore.h"
#include "model/WellFormedText.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace
{
    constexpr int writesPerKind = 200;
    constexpr int maximumKills = 500;

    // Long enough for a few writes of each kind, so the run gets through in some dozen kills.
    constexpr int maximumWriteMilliseconds = 300;
    constexpr int processTimeoutMilliseconds = 60000;

    std::unique_ptr<juce::XmlElement> parseSafely (const juce::File& file)
    {
        return WellFormedText::isFileSafeXml (file) ? juce::parseXML (file) : nullptr;
    }

    /** The n of the last "Crash <n>" program, checking that all of 0 ... n are there and whole. */
    int lastCompleteCrashProgram (const juce::XmlElement& bank)
    {
        int last = -1;

        for (auto* program : bank.getChildWithTagNameIterator ("Program"))
        {
            const auto name = program->getStringAttribute ("Name");

            if (! name.startsWith ("Crash "))
                continue;

            EXPECT_EQ (name, "Crash " + juce::String (last + 1));
            EXPECT_EQ (program->getNumChildElements(), numParameters) << name;
            last = name.getTrailingIntValue();
        }

        return last;
    }

    int storedCounter (const juce::XmlElement& settings)
    {
        const auto* value = settings.getChildByAttribute ("name", "Counter");
        return value != nullptr ? value->getIntAttribute ("val") : -1;
    }
}

using DurableWrites = BankFixture;

// The other process stores "Crash <i>" and then sets "Counter" to i, for i = 0 ... 199, picking
// up after the last counter it finds; it is killed at random moments until it gets through.
TEST_F (DurableWrites, AProcessKilledWhileWritingLeavesTheOldOrTheNewFile)
{
    juce::Random random;
    int kills = 0;

    // After maximumKills (a slow build may need them all) the writer is left to finish.
    for (bool finished = false; ! finished;)
    {
        folder.getChildFile ("ready-crash").deleteFile();
        juce::ChildProcess writer;
        ASSERT_TRUE (startBankWriter (writer, { "crash", folderPath(), juce::String (writesPerKind) }));
        ASSERT_TRUE (waitForFile (folder.getChildFile ("ready-crash")));

        juce::Thread::sleep (random.nextInt (maximumWriteMilliseconds));
        const auto killNow = kills < maximumKills && writer.isRunning();

        if (killNow)
        {
            writer.kill();   // SIGKILL: no destructor, no flush
            ++kills;
        }

        ASSERT_TRUE (writer.waitForProcessToFinish (processTimeoutMilliseconds));
        finished = ! killNow;

        if (finished)
        {
            EXPECT_EQ (writer.getExitCode(), 0u);
        }

        const auto bank = parseSafely (bankFile());
        const auto settings = parseSafely (folder.getChildFile ("Corvane.globals"));
        ASSERT_NE (bank, nullptr) << "after " << kills << " kills";
        ASSERT_NE (settings, nullptr) << "after " << kills << " kills";
        ASSERT_EQ (bank->getTagName(), juce::String ("Corvane"));
        ASSERT_EQ (settings->getTagName(), juce::String ("PROPERTIES"));

        // Each step writes the bank first: a kill between the two writes leaves the counter one behind.
        const auto lastProgram = lastCompleteCrashProgram (*bank);
        const auto counter = storedCounter (*settings);
        EXPECT_TRUE (lastProgram == counter || lastProgram == counter + 1) << lastProgram << " / " << counter;
    }

    EXPECT_EQ (storedCounter (*juce::parseXML (folder.getChildFile ("Corvane.globals"))), writesPerKind - 1);
    EXPECT_GT (kills, 0);

    // No start-up ever found a damaged file to set aside, and each swept up the temporary
    // files the last kill left.
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false, "*.unreadable-*").isEmpty());
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false, ".*.tmp-*").isEmpty());
}

/** The fixture's folder as a file system of 64 KiB, where the test may mount one (as root);
    otherwise the folder made read-only. */
class FullDisk : public BankFixture
{
protected:
    FullDisk()
    {
        mounted = ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=64k") == 0;
    }

    ~FullDisk() override
    {
        folder.setReadOnly (false, false);

        if (mounted)
            ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
    }

    /** After this no write can succeed in the folder; false when the test cannot arrange that. */
    bool fillTheDisk()
    {
        if (! mounted)
            return folder.setReadOnly (true, false) && ::geteuid() != 0;

        const auto filler = ::open (folder.getChildFile ("filler").getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const char block[1024] = {};

        while (::write (filler, block, sizeof (block)) > 0)
            continue;

        return ::close (filler) == 0;
    }

    void emptyTheDisk()
    {
        folder.setReadOnly (false, false);
        folder.getChildFile ("filler").deleteFile();
    }

    bool mounted = false;
};

TEST_F (FullDisk, AWriteThatDoesNotFitFailsAndKeepsTheOldFile)
{
    auto bank = openBank();
    GlobalSettingsStore settings (folder.getChildFile ("Corvane.globals"), bankFile());
    ASSERT_TRUE (settings.setValue ("MidiChannel", "3"));
    const auto bankBefore = bankFile().loadFileAsString();
    const auto backupBefore = backupFile().loadFileAsString();
    const auto settingsBefore = settings.getFile().loadFileAsString();

    if (! fillTheDisk())
        GTEST_SKIP() << "neither a small file system nor a read-only folder can be made here";

    EXPECT_EQ (bank->writeProgram ("Does not fit"), -1);
    EXPECT_EQ (bank->getNumPrograms(), 10);
    EXPECT_EQ (bankFile().loadFileAsString(), bankBefore);
    EXPECT_EQ (backupFile().loadFileAsString(), backupBefore);

    EXPECT_FALSE (settings.setValue ("MidiChannel", "5"));
    EXPECT_EQ (settings.getValue ("MidiChannel"), juce::String ("5"));
    EXPECT_EQ (settings.getFile().loadFileAsString(), settingsBefore);

    // The change that failed goes out with the next one that succeeds.
    emptyTheDisk();
    ASSERT_TRUE (settings.setValue ("GlobalTuning", "12"));
    const auto stored = juce::parseXML (settings.getFile());
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getChildByAttribute ("name", "MidiChannel")->getStringAttribute ("val"), juce::String ("5"));
}
