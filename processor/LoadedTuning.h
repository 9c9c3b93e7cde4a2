#pragma once

#include <juce_core/juce_core.h>

#include "midi/KeyboardMapping.h"
#include "midi/ParseResult.h"
#include "midi/ScalaScale.h"
#include "model/TuningFiles.h"

#include <array>
#include <memory>

/** A tuning whose files have been read and found valid: what the processor keeps in force, writes
    into the host's state and stores as the default for new instances.

    Thread: any but audio (it allocates); the audio thread gets only the key table it builds.
*/
class LoadedTuning
{
public:
    /** The frequency of every MIDI key in Hz, 0 for a key that plays nothing. */
    using KeyFrequencies = std::array<float, 128>;

    /** The element a tuning is written as, in a host's state and in the default-tuning option. */
    static const juce::String xmlTag;

    /** Reads both texts; a refused one gives one line naming the file and the line in it, for
        example "19-edo.kbm: line 12: ...". */
    static ParseResult<LoadedTuning> read (const TuningFiles& files);

    /** Reads a tuning written by toXml; damaged text is refused as read() refuses it. */
    static ParseResult<LoadedTuning> fromXml (const juce::XmlElement& element);

    std::unique_ptr<juce::XmlElement> toXml() const;

    /** The scale laid on the keys by the map; without a map, degree 0 on middle C and A4 at the
        reference frequency (the global tuning option). */
    KeyFrequencies buildKeyFrequencies (float referenceHz) const;

    const TuningFiles& getFiles() const noexcept          { return files; }

    /** The scale's own description line (for the twelve-tone scale a map alone uses, its name). */
    juce::String getDescription() const;

private:
    LoadedTuning (TuningFiles files, std::shared_ptr<const ScalaScale> scale, std::shared_ptr<const KeyboardMapping> map);

    TuningFiles files;
    std::shared_ptr<const ScalaScale> scale;
    std::shared_ptr<const KeyboardMapping> map;     // null: none given
};
