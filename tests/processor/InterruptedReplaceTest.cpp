/*
 * Tests that a text replace interrupted after its temporary file is complete and flushed, but
 * before the rename, leaves the old target in place. It also checks that recovery at the next
 * start deals correctly with the temporary that was left. A scoped switch turns on one of the
 * writer's static test flags for the length of a single replace. Each parameterised case can
 * backdate the leftover, runs recovery with a completeness check, and then inspects the target,
 * the temporaries and the set-aside file. Two further tests cover the fallback when the first
 * replace way fails, and a program bank whose store was cut short.
 */
#include <gtest/gtest.h>

#include "processor/CorvaneAudioProcessor.h"
#include "programs/AtomicFileWriter.h"
#include "programs/ProgramBank.h"

/* A crash between the steps of a replace (the new file complete and flushed, the rename not
   yet done) must leave the newest complete file once the next instance starts, on every
   system: the Windows build runs these under Wine. */
namespace
{
    /** Sets a test switch of the writer for as long as it lives. */
    struct Switched
    {
        // Setting the flag here and clearing it in the destructor means a failing ASSERT inside
        // the scope still turns the switch off before later tests run.
        explicit Switched (std::atomic<bool>& switchToSet) : flag (switchToSet)  { flag = true; }
        ~Switched()                                                             { flag = false; }
        std::atomic<bool>& flag;
    };

    // The search is not recursive and matches names that begin with a dot and contain ".tmp-".
    juce::Array<juce::File> temporaryFilesIn (const juce::File& folder)
    {
        return folder.findChildFiles (juce::File::findFiles, false, ".*.tmp-*");
    }

    // One case: the text the interrupted replace leaves, whether to backdate that leftover, the
    // target text expected after recovery, and whether a "file.txt.incomplete" copy should remain.
    struct Leftover
    {
        const char* name;
        const char* content;        // what the interrupted write left
        bool olderThanTarget;
        const char* expectedTarget;
        bool keptAside;
    };
}

class InterruptedReplace : public ::testing::TestWithParam<Leftover>
{
protected:
    // Removing the folder in the destructor cleans up even when an ASSERT ends the test early.
    ~InterruptedReplace() override   { folder.deleteRecursively(); }

    // A name that does not exist yet gives each case its own folder, so leftovers from one case
    // never meet another.
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("replace", {}) };
    juce::File target { folder.getChildFile ("file.txt") };
};

TEST_P (InterruptedReplace, TheNextStartKeepsTheNewestCompleteFile)
{
    const auto& leftover = GetParam();
    ASSERT_TRUE (folder.createDirectory());
    // The target has to exist with known text first, so the interrupted replace has something to
    // keep.
    ASSERT_TRUE (AtomicFileWriter::replaceWithText (target, "old"));
    {
        const Switched crash (AtomicFileWriter::interruptBeforeRename);
        // With the switch on, the replace stops before its rename and reports failure, leaving its
        // temporary as a crash would.
        EXPECT_FALSE (AtomicFileWriter::replaceWithText (target, leftover.content));
    }

    EXPECT_EQ (target.loadFileAsString(), juce::String ("old"));
    const auto left = temporaryFilesIn (folder);
    ASSERT_EQ (left.size(), 1);

    if (leftover.olderThanTarget)
    {
        // Backdating by 60 seconds makes the leftover older than the target. In the case
        // olderIsDeleted the target then stays "old" and nothing is set aside, even though the
        // text starts with "complete".
        ASSERT_TRUE (left[0].setLastModificationTime (target.getLastModificationTime() - juce::RelativeTime::seconds (60)));
    }

    // The callback judges completeness: "complete new" passes and replaces the target when newer,
    // while "cut sho" fails and is kept aside as file.txt.incomplete.
    AtomicFileWriter::recoverLeftovers (target, [] (const juce::File& file) { return file.loadFileAsString().startsWith ("complete"); });

    EXPECT_EQ (target.loadFileAsString(), juce::String (leftover.expectedTarget));
    // Whatever the outcome, no temporary may remain after recovery.
    EXPECT_TRUE (temporaryFilesIn (folder).isEmpty());
    EXPECT_EQ (folder.getChildFile ("file.txt.incomplete").existsAsFile(), leftover.keptAside);
}

// The case name becomes the test name, so each outcome is reported on its own.
INSTANTIATE_TEST_SUITE_P (Leftovers, InterruptedReplace, ::testing::Values (
    Leftover { "completeAndNewerBecomesTheFile", "complete new", false, "complete new", false },
    Leftover { "incompleteAndNewerIsKeptAside",  "cut sho",      false, "old",          true },
    Leftover { "olderIsDeleted",                 "complete new", true,  "old",          false }
), [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (AtomicReplace, TheFallbackReplacesWhenTheFirstWayFails)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("fallback", {});
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("file.txt");
    ASSERT_TRUE (AtomicFileWriter::replaceWithText (target, "old"));

    bool replaced;
    {
        // Only the first way of replacing is made to fail, so a platform with a second way can
        // still succeed.
        const Switched firstFails (AtomicFileWriter::failFirstReplace);
        replaced = AtomicFileWriter::replaceWithText (target, "new");
    }

   #if JUCE_WINDOWS
    EXPECT_TRUE (replaced);
    EXPECT_EQ (target.loadFileAsString(), juce::String ("new"));
   #else
    // rename has no second way: the replace fails whole.
    EXPECT_FALSE (replaced);
    EXPECT_EQ (target.loadFileAsString(), juce::String ("old"));
   #endif
    // Exactly one file in both branches shows the failed first attempt left no temporary behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
    folder.deleteRecursively();
}

TEST (AtomicReplace, AStoreCutShortBeforeItsRenameIsInTheBankAtTheNextStart)
{
    const CorvaneAudioProcessor processor;
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("bank", {});
    ASSERT_TRUE (folder.createDirectory());
    const auto path = folder.getFullPathName() + juce::File::getSeparatorString();
    {
        // The inner scope destroys this bank before the second one opens the same folder, as a
        // host restart would.
        ProgramBank bank (path, "Corvane", processor.getParameters());
        const Switched crash (AtomicFileWriter::interruptBeforeRename);
        // The store reports writeFailed because its rename never happens, though the program's
        // file is already complete.
        EXPECT_EQ (bank.writeProgram ("Newest"), ProgramBank::writeFailed);
    }

    ProgramBank restarted (path, "Corvane", processor.getParameters());

    // The restarted bank must list "Newest" as its last program and leave no temporary, so opening
    // the folder takes up the completed leftover.
    EXPECT_EQ (restarted.getProgramName (restarted.getNumPrograms() - 1), juce::String ("Newest"));
    EXPECT_TRUE (temporaryFilesIn (folder).isEmpty());
    folder.deleteRecursively();
}
