// Hosts built on Qt or GTK set the system's locale for the whole process, and under a locale with
// a decimal comma the C library reads "0.5" as 0. Files and states must read and write the same
// whatever the locale in force.

#include "programs/BankTestSupport.h"
#include "programs/ProgramFile.h"

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <string>

namespace
{
    /** Sets the C library's locale of the process, as such a host does, until destroyed. */
    class ScopedLocale
    {
    public:
        explicit ScopedLocale (const std::string& name)
            : previous (std::setlocale (LC_ALL, nullptr))
        {
            inForce = std::setlocale (LC_ALL, name.c_str()) != nullptr;
        }

        ~ScopedLocale()
        {
            std::setlocale (LC_ALL, previous.c_str());
        }

        bool isInForce() const noexcept    { return inForce; }

    private:
        std::string previous;
        bool inForce = false;
    };

    /** Builds a missing UTF-8 locale, as a fresh machine lacks all but C. Not into the system's
        archive: this process has mapped that already and would not see the addition. It goes
        into a folder of its own, which LOCPATH names (read at every setlocale); a new folder
        for each, as the C library remembers a locale it did not find in a folder. */
    bool makeLocaleAvailable (const std::string& name)
    {
        if (ScopedLocale (name).isInForce())
            return true;

        constexpr int localedefTimeoutMs = 120000;
        const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("locale-" + name);
        const auto language = name.substr (0, name.find ('.'));
        juce::ChildProcess localedef;

        if (! folder.createDirectory()
            || ! localedef.start (juce::StringArray { "localedef", "-i", language, "-f", "UTF-8", folder.getChildFile (name).getFullPathName() }, 0))
            return false;

        localedef.waitForProcessToFinish (localedefTimeoutMs);
        setenv ("LOCPATH", folder.getFullPathName().toRawUTF8(), 1);
        return ScopedLocale (name).isInForce();
    }

    juce::String valuesText (const juce::Array<StoredValue>& values)
    {
        juce::StringArray texts;

        for (const auto& value : values)
            texts.add (value.id + "=" + juce::String (value.value));

        return texts.joinIntoString (" ");
    }

    juce::String parameterValues (CorvaneAudioProcessor& processor)
    {
        juce::StringArray texts;

        for (auto* parameter : processor.getParameters())
            texts.add (juce::String (parameter->getValue()));

        return texts.joinIntoString (" ");
    }

    juce::String stateText (const juce::MemoryBlock& state)
    {
        return juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9);
    }

    /** What one pass of writing and reading gave: a stored program exported and imported, read
        back from the bank by another instance, and a state saved and restored into it. */
    struct Outcome
    {
        juce::String exportedText;
        juce::String storedValues;
        juce::String importedValues;
        juce::String bankValues;
        juce::String restoredState;
    };

    Outcome writeAndReadEverything()
    {
        processorSettingsFolder().deleteRecursively();
        Outcome outcome;

        CorvaneAudioProcessor processor;
        const auto& parameters = processor.getParameters();

        // Fractions with many digits, so a misread decimal separator cannot go unnoticed.
        for (int i = 0; i < parameters.size(); ++i)
            parameters[i]->setValueNotifyingHost (std::fmod (0.1373f * (float) (i + 1), 1.0f));

        auto& bank = processor.getProgramBank();
        const auto position = bank.writeProgram ("Odd values");
        const auto stored = bank.getCompleteProgram (position);
        outcome.exportedText = ProgramFile::createText (ProgramFile::Kind::program, { stored });
        outcome.storedValues = valuesText (stored.values);

        const auto bytes = outcome.exportedText.toStdString();
        const auto imported = ProgramFile::parse (ProgramFile::Kind::program, { bytes.data(), bytes.size() }, "odd.corvane");
        outcome.importedValues = imported.isRefused() ? imported.error : valuesText (imported.programs[0].values);

        juce::MemoryBlock state;
        processor.getStateInformation (state);

        CorvaneAudioProcessor other;
        other.setCurrentProgram (position);
        outcome.bankValues = parameterValues (other);

        other.setStateInformation (state.getData(), (int) state.getSize());
        juce::MemoryBlock restored;
        other.getStateInformation (restored);
        outcome.restoredState = stateText (restored);
        return outcome;
    }
}

class NumberLocale : public testing::TestWithParam<std::string> {};

TEST_P (NumberLocale, FilesAndStatesReadAndWriteAsUnderC)
{
    if (! makeLocaleAvailable (GetParam()))
        GTEST_SKIP() << GetParam() << " is not installed and localedef could not make it";

    const auto expected = writeAndReadEverything();

    const ScopedLocale locale (GetParam());
    ASSERT_TRUE (locale.isInForce());
    const auto outcome = writeAndReadEverything();

    EXPECT_EQ (outcome.exportedText, expected.exportedText);
    EXPECT_EQ (outcome.importedValues, outcome.storedValues);
    EXPECT_EQ (outcome.importedValues, expected.importedValues);
    EXPECT_EQ (outcome.bankValues, expected.bankValues);
    EXPECT_EQ (outcome.restoredState, expected.restoredState);
    processorSettingsFolder().deleteRecursively();
}

INSTANTIATE_TEST_SUITE_P (CommaAndPointLocales, NumberLocale, testing::Values ("C", "de_DE.UTF-8", "fr_FR.UTF-8"),
                          [] (const auto& testCase)
                          {
                              return juce::String (testCase.param).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString();
                          });
