/*
 * Writes an output through a juce::TemporaryFile beside the target. The constructor checks the
 * target and opens the temporary file at once. Callers then write through stream or take the
 * stream over, and commit flushes it, closes it and replaces the target. Every failure is thrown
 * as outputFailed with the target's full path.
 */
#include "tools/render/PendingFile.h"

#include "tools/render/RenderError.h"

PendingFile::PendingFile (const juce::File& targetFile)
    : target (targetFile), temporary (targetFile)
{
    if (target.isDirectory())
        fail ("it is a folder");

    if (! target.getParentDirectory().isDirectory())
        fail ("the folder " + target.getParentDirectory().getFullPathName() + " does not exist");

    // Opened here rather than at the first write, so an unwritable folder fails before any
    // rendering.
    output = temporary.getFile().createOutputStream();

    if (output == nullptr || output->failedToOpen())
        fail (output != nullptr ? output->getStatus().getErrorMessage() : juce::String ("the folder is not writable"));
}

std::unique_ptr<juce::FileOutputStream> PendingFile::takeStream()
{
    return std::move (output);
}

juce::FileOutputStream& PendingFile::stream()
{
    return *output;
}

void PendingFile::commit()
{
    // The stream is null when takeStream handed it away; then its new owner has to finish writing
    // before commit moves the file.
    if (output != nullptr)
    {
        output->flush();
        // The status is read before the stream is closed, so a write or flush error is still
        // reported and the target is left untouched.
        const auto status = output->getStatus();
        output.reset();

        if (status.failed())
            fail (status.getErrorMessage());
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        fail ("the finished file could not be moved into place");
}

void PendingFile::fail (const juce::String& reason) const
{
    throw RenderError (ExitCode::outputFailed, ("cannot write " + target.getFullPathName() + ": " + reason).toStdString());
}
