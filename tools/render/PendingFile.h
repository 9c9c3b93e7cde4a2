#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** An output written to a temporary file beside its target and moved over the target only by
    commit(), so a render that fails or is interrupted never leaves a half-written file under
    the name the user asked for. Opened at once, so an unwritable target fails before the
    render starts rather than after it. */
class PendingFile
{
public:
    /** Throws RenderError (outputFailed) when the target cannot be written. */
    explicit PendingFile (const juce::File& target);

    /** The stream to write to; a caller that needs to own it (an audio writer) takes it. */
    std::unique_ptr<juce::FileOutputStream> takeStream();
    juce::FileOutputStream& stream();

    /** Closes the stream if still held and moves the file into place; throws RenderError
        (outputFailed) when either step fails. */
    void commit();

    const juce::File& getTarget() const noexcept    { return target; }

private:
    [[noreturn]] void fail (const juce::String& reason) const;

    juce::File target;
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::FileOutputStream> output;
};
