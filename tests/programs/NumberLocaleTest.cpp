// Hosts built on Qt or GTK set the system's locale for the whole process, and under a locale with
// a decimal comma the C library reads "0.5" as 0. Some hosts set the C++ global locale as well,
// and then every stream made afterwards writes "0,5". Files and states must read and write the
// same whatever the locale in force.

#include "programs/BankTestSupport.h"
#include "model/NumberText.h"
#include "programs/ProgramFile.h"

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
    /** A locale as a host puts it in force: for the C library only, or as the C++ global
        locale too (which sets the C library's as well). */
    struct HostLocale
    {
        std::string name;
        bool cppGlobal;
    };

    /** Puts a locale in force for the whole process, as such a host does, until destroyed. */
    class ScopedLocale
    {
    public:
        explicit ScopedLocale (const HostLocale& locale)
            : previous (std::setlocale (LC_ALL, nullptr))
        {
            if (! locale.cppGlobal)
            {
                inForce = std::setlocale (LC_ALL, locale.name.c_str()) != nullptr;
                return;
            }

            try
            {
                previousGlobal = std::locale::global (std::locale (locale.name));
                inForce = true;
            }
            catch (const std::runtime_error&)
            {
            }
        }

        ~ScopedLocale()
        {
            if (inForce && previousGlobal.has_value())
                std::locale::global (*previousGlobal);

            std::setlocale (LC_ALL, previous.c_str());
        }

        bool isInForce() const noexcept    { return inForce; }

    private:
        std::string previous;
        std::optional<std::locale> previousGlobal;
        bool inForce = false;
    };

    /** Builds a missing UTF-8 locale, as a fresh machine lacks all but C. Not into the system's
        archive: this process has mapped that already and would not see the addition. It goes
        into a folder of its own, which LOCPATH names (read at every setlocale); a new folder
        for each, as the C library remembers a locale it did not find in a folder. */
    bool makeLocaleAvailable (const std::string& name)
    {
        if (ScopedLocale ({ name, false }).isInForce())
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
        return ScopedLocale ({ name, false }).isInForce();
    }

    juce::String valuesText (const juce::Array<StoredValue>& values)
    {
        juce::StringArray texts;

        for (const auto& value : values)
            texts.add (value.id + "=" + numberText (value.value));

        return texts.joinIntoString (" ");
    }

    juce::String parameterValues (CorvaneAudioProcessor& processor)
    {
        juce::StringArray texts;

        for (auto* parameter : processor.getParameters())
            texts.add (numberText (parameter->getValue()));

        return texts.joinIntoString (" ");
    }

    juce::String stateText (const juce::MemoryBlock& state)
    {
        return juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9);
    }

    /** What one pass of writing and reading gave: a stored program exported and imported, read
        back from the bank by another instance, a state saved and restored into it, and the
        bank and settings files as written. */
    struct Outcome
    {
        juce::String exportedText;
        juce::String storedValues;
        juce::String importedValues;
        juce::String bankValues;
        juce::String savedState;
        juce::String restoredState;
        juce::String bankFile;
        juce::String settingsFile;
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

        processor.setGlobalSetting ("Playing", "1");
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
        outcome.savedState = stateText (state);

        CorvaneAudioProcessor other;
        other.setCurrentProgram (position);
        outcome.bankValues = parameterValues (other);

        other.setStateInformation (state.getData(), (int) state.getSize());
        juce::MemoryBlock restored;
        other.getStateInformation (restored);
        outcome.restoredState = stateText (restored);
        outcome.bankFile = processorSettingsFolder().getChildFile ("Corvane.programs").loadFileAsString();
        outcome.settingsFile = processorSettingsFolder().getChildFile ("Corvane.globals").loadFileAsString();
        return outcome;
    }
}

class NumberLocale : public testing::TestWithParam<HostLocale> {};

TEST_P (NumberLocale, FilesAndStatesReadAndWriteAsUnderC)
{
    if (! makeLocaleAvailable (GetParam().name))
        GTEST_SKIP() << GetParam().name << " is not installed and localedef could not make it";

    const auto expected = writeAndReadEverything();

    const ScopedLocale locale (GetParam());
    ASSERT_TRUE (locale.isInForce());
    const auto outcome = writeAndReadEverything();

    EXPECT_EQ (outcome.exportedText, expected.exportedText);
    EXPECT_EQ (outcome.importedValues, outcome.storedValues);
    EXPECT_EQ (outcome.importedValues, expected.importedValues);
    EXPECT_EQ (outcome.bankValues, expected.bankValues);
    EXPECT_EQ (outcome.savedState, expected.savedState);
    EXPECT_EQ (outcome.restoredState, expected.restoredState);
    EXPECT_EQ (outcome.bankFile, expected.bankFile);
    EXPECT_EQ (outcome.settingsFile, expected.settingsFile);
    processorSettingsFolder().deleteRecursively();
}

INSTANTIATE_TEST_SUITE_P (CommaAndPointLocales, NumberLocale,
                          testing::Values (HostLocale { "C", false }, HostLocale { "de_DE.UTF-8", false },
                                           HostLocale { "fr_FR.UTF-8", false }, HostLocale { "de_DE.UTF-8", true }),
                          [] (const auto& testCase)
                          {
                              const auto letters = juce::String (testCase.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
                              return (testCase.param.cppGlobal ? letters + "CppGlobal" : letters).toStdString();
                          });

// Files written by earlier versions are compared byte for byte with what is written now, so the
// text of a number is the one the framework's writer gave under the C locale, for every size:
// whole, plain, with an exponent, negative, and at the edges between these forms.
TEST (NumberText, WritesWhatTheFrameworkWroteUnderC)
{
    std::vector<double> values { 0.0, -0.0, 1.0, -1.0, 0.5, 0.25, 2.5, 123456.0, 999999.0, 1.0e6, 1.5e6, -2.0e7, 1.0e39,
                                 1.0e-5, 1.0e-4, 1.0e-3, 0.01, 0.1, 10.0, 0.099999999999999992, 1.0e-6, 1.2345e-7, -3.0e-300,
                                 (double) 0.8f, (double) 0.1f, (double) 0.61f, 1.0 / 3.0, 123456.789, 0.0833333358168602 };

    // Floats across every size a parameter or a setting may take, as a bank holds them.
    for (float value = 1.0e-7f; value < 1.0e8f; value *= 1.37f)
    {
        values.push_back ((double) value);
        values.push_back ((double) -value);
    }

    for (const auto value : values)
    {
        juce::XmlElement element ("Parameter");
        element.setAttribute ("Value", value);
        EXPECT_EQ (numberText (value), element.getStringAttribute ("Value")) << "for " << value;
    }
}

// Every float must read back as itself from the text, or a program would drift at each store.
TEST (NumberText, ReadsBackEveryFloatExactly)
{
    for (float value = 1.0e-7f; value < 1.0e8f; value *= 1.0137f)
        for (const auto signedValue : { value, -value })
            EXPECT_EQ ((float) parseNumber (numberText (signedValue)).value_or (0.0), signedValue) << "for " << signedValue;
}
