/*
 * Runs each test against a second process started by startBankWriter with "hold" and the settings
 * folder. That process marks that it holds the lock by creating ready-hold there, and release()
 * creates a release file for it to see. SetUp waits for the ready-hold marker. TearDown releases
 * the lock, waits up to a minute for the holder to exit, and deletes both marker files so the next
 * SetUp cannot see a stale one. Timings are checked against a half-second bound for calls made
 * while the lock is held, and waits after release are bounded at 20 seconds.
 */
#include "programs/BankTestSupport.h"
#include "programs/GlobalSettingsStore.h"

#include <chrono>
#include <sys/stat.h>

/* Another process holds the bank's lock for longer than the test needs (hung, or stopped in a
   debugger): a new instance still starts at once and plays, and a store waits on a thread of
   its own, says so, and lands when the lock is free. */
namespace
{
    constexpr int blockSize = 256;
    // The limit for both an instance's construction and writeProgram's return while the lock is
    // held.
    constexpr double longestConstructionSeconds = 0.5;
    constexpr juce::uint32 landingTimeoutMilliseconds = 20000;

    float peakOfANote (CorvaneAudioProcessor& processor)
    {
        // processBlock needs prepareToPlay first for this sample rate and block size.
        processor.prepareToPlay (44100.0, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // The note-on goes only into the first block: the buffer is cleared after each call, so
        // later blocks carry the sounding note without new events.
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        float peak = 0.0f;

        // 40 blocks of 256 samples make 10240 samples, about 0.23 s at 44.1 kHz.
        for (int block = 0; block < 40; ++block)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            midi.clear();
            // Measures channel 0 only and keeps the largest block magnitude seen.
            peak = juce::jmax (peak, buffer.getMagnitude (0, blockSize));
        }

        return peak;
    }

    bool waitUntil (const std::function<bool()>& condition)
    {
        const auto start = juce::Time::getMillisecondCounter();

        while (! condition())
        {
            // The unsigned difference stays correct even if the millisecond counter wraps between
            // the two reads.
            if (juce::Time::getMillisecondCounter() - start > landingTimeoutMilliseconds)
                return false;

            juce::Thread::sleep (10);
        }

        return true;
    }
}

class HeldBankLock : public BankFixture
{
protected:
    void SetUp() override
    {
        // The folder is passed with a trailing separator.
        ASSERT_TRUE (startBankWriter (holder, { "hold", settings.getFullPathName() + juce::File::getSeparatorString() }));
        ASSERT_TRUE (waitForFile (settings.getChildFile ("ready-hold")));
    }

    void TearDown() override
    {
        release();
        holder.waitForProcessToFinish (60000);
        // Removing the markers keeps the next SetUp from mistaking a stale ready-hold for a fresh
        // holder.
        settings.getChildFile ("ready-hold").deleteFile();
        settings.getChildFile ("release").deleteFile();
    }

    void release()      { settings.getChildFile ("release").create(); }

    // The fixture's processor made the folder and its bank before the lock was taken.
    juce::File settings = processorSettingsFolder();
    juce::ChildProcess holder;
};

TEST_F (HeldBankLock, ANewInstanceStartsAtOnceAndPlays)
{
    const auto start = std::chrono::steady_clock::now();
    auto instance = std::make_unique<CorvaneAudioProcessor>();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    EXPECT_LT (took.count(), longestConstructionSeconds);
    // The instance must show the same number of programs as the fixture's processor even though
    // the lock is held.
    EXPECT_EQ (instance->getNumPrograms(), processor.getNumPrograms());
    // A peak above 0.01 shows the note actually sounds.
    EXPECT_GT (peakOfANote (*instance), 0.01f);

    // Its start-up finishes once the lock is free, before it closes.
    release();
    // Waits, with a timeout, for the instance's held-back start-up work to finish after release.
    EXPECT_TRUE (instance->getProgramBank().waitForWaitingChanges (landingTimeoutMilliseconds));
}

TEST_F (HeldBankLock, AStoreSaysItWaitsAndLandsWhenTheLockIsFree)
{
    auto& bank = processor.getProgramBank();
    const auto start = std::chrono::steady_clock::now();

    // Returns the waitingForBank marker at once, instead of a program position.
    EXPECT_EQ (bank.writeProgram ("Stored while held"), ProgramBank::waitingForBank);

    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_LT (took.count(), longestConstructionSeconds);
    // The notice comes from the waiting thread, so it is polled rather than expected at once.
    ASSERT_TRUE (waitUntil ([&] { return bank.hasNotice(); }));
    EXPECT_TRUE (bank.takeRecoveryNotice().contains ("\"Stored while held\" waits"));
    // Until the lock is free the bank file must not contain the new program's name.
    EXPECT_FALSE (ProgramBank::bankFileFor (settings.getFullPathName() + "/", "Corvane").loadFileAsString().contains ("Stored while held"));

    release();

    // A second notice reports completion, after which the stored program is the last in the bank.
    ASSERT_TRUE (waitUntil ([&] { return bank.hasNotice(); }));
    EXPECT_TRUE (bank.takeRecoveryNotice().contains ("\"Stored while held\" is done"));
    EXPECT_EQ (bank.getProgramName (bank.getNumPrograms() - 1), juce::String ("Stored while held"));
}

TEST_F (HeldBankLock, ASettingChangedMeanwhileIsInForceAndWrittenWhenTheLockIsFree)
{
    GlobalSettingsStore store (settings.getChildFile ("Corvane.globals"),
                               ProgramBank::bankFileFor (settings.getFullPathName() + "/", "Corvane"));

    // The value is in force at once, but writing it with a zero wait fails while the lock is held.
    EXPECT_TRUE (store.setValue ("MidiChannel", "5"));
    EXPECT_EQ (store.getValue ("MidiChannel"), juce::String ("5"));
    EXPECT_FALSE (store.writePendingChanges (0));

    release();

    // waitUntilFree blocks until the lock is taken, so the pending value reaches the file.
    EXPECT_TRUE (store.writePendingChanges (BankFileLock::waitUntilFree));
    EXPECT_TRUE (store.getFile().loadFileAsString().contains ("name=\"MidiChannel\" val=\"5\""));
}

TEST_F (HeldBankLock, TheLockFileIsTheUsersOwnBesideTheBank)
{
    const auto lockFile = BankFileLock::lockFileFor (ProgramBank::bankFileFor (settings.getFullPathName() + "/", "Corvane"));
    struct stat status {};

    EXPECT_EQ (lockFile.getParentDirectory(), settings);
    ASSERT_EQ (::stat (lockFile.getFullPathName().toRawUTF8(), &status), 0);
    // Masking with 077 keeps the group and other permission bits, and all of them must be clear.
    EXPECT_EQ (status.st_mode & 077, 0u);   // no other account may open it, let alone lock it
}
