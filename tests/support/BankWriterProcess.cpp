#include "processor/CorvaneAudioProcessor.h"
#include "support/TemporaryHome.h"

/** The other process of the cross-process bank test.

    Usage: bank_writer <bank folder> <name prefix> <count>. Announces itself with the file
    "ready-<prefix>" in the folder, waits for the file "go", then stores the programs
    <prefix>0 ... <prefix><count - 1> into that folder's bank as fast as it can.
*/
int main (int argc, char** argv)
{
    constexpr int startTimeoutMilliseconds = 30000;

    if (argc != 4)
        return 2;

    // Its own processor's bank and settings stay out of the way.
    TemporaryHome home;
    const juce::ScopedJuceInitialiser_GUI framework;

    const auto folder = juce::String::fromUTF8 (argv[1]);
    const auto prefix = juce::String::fromUTF8 (argv[2]);
    const auto count = juce::String (argv[3]).getIntValue();

    CorvaneAudioProcessor processor;
    ProgramBank bank (folder, "Corvane", processor.getParameters());

    const juce::File bankFolder (folder);
    bankFolder.getChildFile ("ready-" + prefix).create();
    const auto start = juce::Time::getMillisecondCounter();

    while (! bankFolder.getChildFile ("go").exists())
    {
        if (juce::Time::getMillisecondCounter() - start > (juce::uint32) startTimeoutMilliseconds)
            return 3;

        juce::Thread::sleep (1);
    }

    for (int i = 0; i < count; ++i)
        if (bank.writeProgram (prefix + juce::String (i)) < 0)
            return 1;

    return 0;
}
