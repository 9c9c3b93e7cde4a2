#include "processor/CorvaneAudioProcessor.h"
#include "programs/ProgramBank.h"

#include <chrono>
#include <cstdio>

/* Importing many programs of one name ("Init") into a bank that already holds them, as a user
   importing the same bank file again does: every one needs a free numbered name. Prints the
   time per program at 500 and 2,000 programs and their ratio, which is near 1 when the import
   grows linearly (it was about 23 when each name was found by scanning all names again). */

namespace
{
    const juce::String programName ("Init");

    juce::Array<Program> programsNamedAlike (const ProgramBank& bank, int count)
    {
        juce::Array<Program> programs;
        auto program = bank.makeNewProgram();
        program.name = programName;

        for (int i = 0; i < count; ++i)
            programs.add (program);

        return programs;
    }

    /** Seconds per program of the second import: the first fills the bank with the names. */
    double secondsPerProgram (const CorvaneAudioProcessor& processor, int count)
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("import-bench", {});
        folder.createDirectory();
        ProgramBank bank (folder.getFullPathName() + juce::File::getSeparatorString(), "Corvane", processor.getParameters());
        const auto programs = programsNamedAlike (bank, count);
        bank.importPrograms (programs);

        const auto start = std::chrono::steady_clock::now();
        const auto imported = bank.importPrograms (programs);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

        folder.deleteRecursively();
        return imported.firstPosition >= 0 ? took.count() / count : -1.0;
    }
}

int main()
{
    const juce::ScopedJuceInitialiser_GUI framework;
    const CorvaneAudioProcessor processor;

    const auto small = secondsPerProgram (processor, 500);
    const auto large = secondsPerProgram (processor, 2000);

    std::printf ("import of programs of one name, per program:\n");
    std::printf ("  500 programs:   %8.1f us\n", small * 1.0e6);
    std::printf ("  2000 programs:  %8.1f us\n", large * 1.0e6);
    std::printf ("  ratio 2000/500: %8.2f  (1 is linear; 4 quadratic, 16 cubic)\n", large / small);
    return small > 0.0 && large > 0.0 ? 0 : 1;
}
