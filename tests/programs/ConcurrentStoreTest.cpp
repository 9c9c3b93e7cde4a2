#include "programs/BankTestSupport.h"

#include <set>
#include <thread>

namespace
{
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

        EXPECT_EQ (elements.size(), (size_t) expectedNames.size() + 10);
        EXPECT_EQ (ids.size(), elements.size());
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
    {
        auto* writer = writers.add (new juce::ChildProcess());
        ASSERT_TRUE (writer->start (juce::StringArray { CORVANE_BANK_WRITER_PATH, folderPath(), prefix,
                                                        juce::String (storesPerWriter) }, 0));
    }

    // All three begin together once both writers are up.
    const auto start = juce::Time::getMillisecondCounter();

    for (const auto& prefix : prefixes)
        while (! folder.getChildFile ("ready-" + prefix).exists())
        {
            ASSERT_LT (juce::Time::getMillisecondCounter() - start, (juce::uint32) processTimeoutMilliseconds);
            juce::Thread::sleep (5);
        }

    ASSERT_TRUE (folder.getChildFile ("go").create());

    for (const auto& name : namesFor ("Here "))
        bank->writeProgram (name);

    for (auto* writer : writers)
    {
        ASSERT_TRUE (writer->waitForProcessToFinish (processTimeoutMilliseconds));
        EXPECT_EQ (writer->getExitCode(), 0u);
    }

    auto expected = namesFor ("Here ");

    for (const auto& prefix : prefixes)
        expected.addArray (namesFor (prefix));

    expectBankHolds (expected);
}
