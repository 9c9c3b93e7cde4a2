// Program and bank files: users pass them to each other and drop them on the editor, so any bytes
// must be either refused in one line, with the bank untouched, or imported whole without ever
// damaging the bank they join.

#include "fuzz/FuzzEnvironment.h"

#include "programs/ProgramFile.h"

namespace
{
    void checkAccepted (const ProgramFile::Contents& contents)
    {
        for (const auto& program : contents.programs)
        {
            fuzzCheck (program.name.trim().isNotEmpty());
            fuzzCheck (program.values.size() == numParameters);

            for (const auto& value : program.values)
                fuzzCheck (value.value >= 0.0f && value.value <= 1.0f);
        }
    }

    /** What was accepted comes back the same from the file an export writes of it. */
    void checkRoundTrip (ProgramFile::Kind kind, const ProgramFile::Contents& contents)
    {
        const auto text = ProgramFile::createText (kind, contents.programs);
        const auto again = ProgramFile::parse (kind, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), "again");

        fuzzCheck (! again.isRefused() && again.notice.isEmpty());
        fuzzCheck (again.programs.size() == contents.programs.size());

        for (int i = 0; i < contents.programs.size(); ++i)
        {
            fuzzCheck (again.programs[i].name == contents.programs[i].name);

            for (int row = 0; row < numParameters; ++row)
                fuzzCheck (again.programs[i].values[row].value == contents.programs[i].values[row].value);
        }
    }

    /** An import adds exactly its programs, and the bank file still reads with all of them. */
    void checkImport (const ProgramFile::Contents& contents)
    {
        FuzzEnvironment::get().removeUserFiles();
        CorvaneAudioProcessor processor;
        auto& bank = processor.getProgramBank();
        const auto before = bank.getNumPrograms();

        const auto imported = bank.importPrograms (contents.programs);
        fuzzCheck (imported.firstPosition == before);
        fuzzCheck (bank.loadBank());
        fuzzCheck (bank.getNumPrograms() == before + contents.programs.size());

        for (int i = 0; i < imported.names.size(); ++i)
            fuzzCheck (bank.getProgramName (before + i) == imported.names[i]);
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzEnvironment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const juce::MemoryBlock content (data, size);

    for (const auto kind : { ProgramFile::Kind::program, ProgramFile::Kind::bank })
    {
        const auto contents = ProgramFile::parse (kind, content, "fuzzed");

        if (contents.isRefused())
        {
            fuzzCheck (contents.programs.isEmpty() && ! contents.error.containsAnyOf ("\r\n"));
            continue;
        }

        checkAccepted (contents);
        checkRoundTrip (kind, contents);
        checkImport (contents);
    }

    return 0;
}
