/*
 * Stores programs into one bank file from several writers at once and checks that none are lost or
 * given clashing IDs. The writers are either two ProgramBank objects on two threads of this
 * process, or child processes started with startBankWriter alongside a bank here. The test waits
 * for a "ready-" file from each child and only then creates "go". The file must then hold every
 * expected name once, the ten factory programs, and distinct IDs. A third test has two processes
 * change different settings and checks that each key's last value survives.
 */
#include "programs/BankTestSupport.h"

#include <set>
#include <thread>

namespace
{
    // Each writer stores 25 names, its prefix followed by 0 to 24, for example "Left 0" to "Left
    // 24".
    constexpr int storesPerWriter = 25;
    constexpr int processTimeoutMilliseconds = 60000;

    juce::StringArray namesFor (const juce::String& prefix)
    {
        juce::StringArray names;

        for (int i = 0; i < storesPerWriter; ++i)
            names.add (prefix + juce::String (i));

        return names;
    }
}

class ConcurrentStores : public BankFixture
{
protected:
    /** Every expected name is in the file once, and no two programs share an ID. */
    void expectBankHolds (const juce::StringArray& expectedNames)
    {
        const auto elements = programElementsInFile();
        juce::StringArray names;
        std::set<int> ids;

        for (const auto& element : elements)
        {
            names.add (element->getStringAttribute ("Name"));
            ids.insert (element->getIntAttribute ("ID"));
        }

        for (const auto& name : expectedNames)
            EXPECT_EQ (std::count (names.begin(), names.end(), name), 1) << name;

        // The ten extra elements are the factory programs the fresh folder starts with.
        EXPECT_EQ (elements.size(), (size_t) expectedNames.size() + 10);
        // A set drops repeated IDs, so its size equals the element count only when every ID is
        // distinct.
        EXPECT_EQ (ids.size(), elements.size());
    }

    /** All begin together once every other process is up. */
    void startTogether (const juce::StringArray& readyNames)
    {
        for (const auto& name : readyNames)
            ASSERT_TRUE (waitForFile (folder.getChildFile ("ready-" + name))) << name;

        // "go" is created only after every writer's ready file exists.
        ASSERT_TRUE (folder.getChildFile ("go").create());
    }

    static void expectAllFinishedWell (juce::OwnedArray<juce::ChildProcess>& writers)
    {
        for (auto* writer : writers)
        {
            ASSERT_TRUE (writer->waitForProcessToFinish (processTimeoutMilliseconds));
            EXPECT_EQ (writer->getExitCode(), 0u);
        }
    }
};

TEST_F (ConcurrentStores, TwoInstancesOnTwoThreadsLoseNothing)
{
    auto first = openBank();
    auto second = openBank();

    std::thread other ([&]
    {
        for (const auto& name : namesFor ("Second "))
            second->writeProgram (name);
    });

    for (const auto& name : namesFor ("First "))
        first->writeProgram (name);

    other.join();
    // Both banks must report their waiting changes done within the timeout before the file is
    // read.
    ASSERT_TRUE (first->waitForWaitingChanges (processTimeoutMilliseconds));
    ASSERT_TRUE (second->waitForWaitingChanges (processTimeoutMilliseconds));

    auto expected = namesFor ("First ");
    expected.addArray (namesFor ("Second "));
    expectBankHolds (expected);
}

TEST_F (ConcurrentStores, TwoProcessesStoringAtOnceLoseNothing)
{
    auto bank = openBank();
    const juce::StringArray prefixes { "Left ", "Right " };
    juce::OwnedArray<juce::ChildProcess> writers;

    for (const auto& prefix : prefixes)
        ASSERT_TRUE (startBankWriter (*writers.add (new juce::ChildProcess()),
                                      { folderPath(), prefix, juce::String (storesPerWriter) }));

    startTogether (prefixes);

    for (const auto& name : namesFor ("Here "))
        bank->writeProgram (name);

    expectAllFinishedWell (writers);
    ASSERT_TRUE (bank->waitForWaitingChanges (processTimeoutMilliseconds));

    auto expected = namesFor ("Here ");

    for (const auto& prefix : prefixes)
        expected.addArray (namesFor (prefix));

    expectBankHolds (expected);
}

TEST_F (ConcurrentStores, TwoProcessesChangingDifferentSettingsKeepEachOthersLastValues)
{
    constexpr int changesPerWriter = 100;
    const juce::StringArray keys { "MidiChannel", "GlobalTuning" };
    juce::OwnedArray<juce::ChildProcess> writers;

    for (const auto& key : keys)
        ASSERT_TRUE (startBankWriter (*writers.add (new juce::ChildProcess()),
                                      { "settings", folderPath(), key, juce::String (changesPerWriter) }));

    startTogether (keys);
    expectAllFinishedWell (writers);

    const auto stored = juce::parseXML (folder.getChildFile ("Corvane.globals"));
    ASSERT_NE (stored, nullptr);

    for (const auto& key : keys)
    {
        const auto* value = stored->getChildByAttribute ("name", key);
        ASSERT_NE (value, nullptr) << key;
        // Each key must hold 99, one less than the 100 changes its writer was told to make.
        EXPECT_EQ (value->getStringAttribute ("val"), juce::String (changesPerWriter - 1)) << key;
    }
}
