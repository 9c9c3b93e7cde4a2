#pragma once

#include <gtest/gtest.h>

#include "processor/CorvaneAudioProcessor.h"
#include "model/EmbeddedResources.h"
#include "programs/ProgramBank.h"

/** The folder every processor of this test program keeps its bank and settings in. */
inline juce::File processorSettingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Brindlework/Corvane");
}

/** Starts the tests' other process (tests/support/BankWriterProcess.cpp) with these arguments. */
inline bool startBankWriter (juce::ChildProcess& process, const juce::StringArray& arguments)
{
    juce::StringArray command { CORVANE_BANK_WRITER_PATH };
    command.addArray (arguments);
    return process.start (command, 0);
}

/** Waits for another process to create the file; false after a minute. */
inline bool waitForFile (const juce::File& file)
{
    constexpr juce::uint32 timeoutMilliseconds = 60000;
    const auto start = juce::Time::getMillisecondCounter();

    while (! file.exists())
    {
        if (juce::Time::getMillisecondCounter() - start > timeoutMilliseconds)
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}

/** A bank file's text holding the given program elements. */
inline juce::String bankText (const juce::String& programElements)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Corvane>" + programElements + "</Corvane>\r\n";
}

/** The live parameters of a processor, and an empty folder of the test's own for the bank under
    test, so that no test sees another's files. */
class BankFixture : public testing::Test
{
protected:
    BankFixture()           { folder.createDirectory(); }
    ~BankFixture() override { folder.deleteRecursively(); }

    juce::String folderPath() const   { return folder.getFullPathName() + juce::File::getSeparatorString(); }
    juce::File bankFile() const       { return folder.getChildFile ("Corvane.programs"); }
    juce::File backupFile() const     { return folder.getChildFile ("Corvane.programs.bak"); }

    std::unique_ptr<ProgramBank> openBank()
    {
        return std::make_unique<ProgramBank> (folderPath(), "Corvane", processor.getParameters());
    }

    std::unique_ptr<ProgramBank> openBank (const juce::String& text)
    {
        bankFile().replaceWithText (text, false, false, nullptr);
        return openBank();
    }

    juce::AudioProcessorParameter& parameter (const juce::String& id)   { return *processor.getParameterForId (id); }

    /** The bank file's "Program" elements, in file order. */
    std::vector<std::unique_ptr<juce::XmlElement>> programElementsInFile() const
    {
        std::vector<std::unique_ptr<juce::XmlElement>> elements;

        if (auto root = juce::parseXML (bankFile()))
            for (auto* child : root->getChildWithTagNameIterator ("Program"))
                elements.push_back (std::make_unique<juce::XmlElement> (*child));

        return elements;
    }

    CorvaneAudioProcessor processor;
    juce::File folder { juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("bank", {}) };
};
