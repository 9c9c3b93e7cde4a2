#pragma once

#include <juce_core/juce_core.h>

/** The files a tuning is made of, as their text and their file names: a Scala scale (".scl")
    and optionally a keyboard map (".kbm"). The text itself is kept, not only the path, so that a
    session or a default reopens in the same tuning when the files have moved or changed.

    No scale text means the twelve-tone scale (a map alone lays it out differently); neither
    text means twelve-tone equal temperament, the instrument's own tuning. Any thread. */
struct TuningFiles
{
    juce::String scaleText, scaleName;
    juce::String mapText, mapName;

    bool isEqualTemperament() const noexcept    { return scaleText.isEmpty() && mapText.isEmpty(); }

    /** Reads a scale's or a map's file: UTF-8 (without its byte-order mark), or else Latin-1, in
        which many older Scala files are written. Any thread but audio.
        @returns empty, or one line naming the file and why it cannot be a tuning file */
    static juce::String readText (const juce::File& file, juce::String& text);

    /** The file names as the editor shows them ("19-edo.scl + 19-edo.kbm"). */
    juce::String describeNames() const
    {
        juce::StringArray names { scaleName, mapName };
        names.removeEmptyStrings();
        return names.joinIntoString (" + ");
    }

    bool operator== (const TuningFiles& other) const
    {
        return scaleText == other.scaleText && mapText == other.mapText
            && scaleName == other.scaleName && mapName == other.mapName;
    }

    bool operator!= (const TuningFiles& other) const   { return ! operator== (other); }
};
