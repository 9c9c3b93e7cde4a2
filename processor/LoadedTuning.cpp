/*
 * Turns a scale text and an optional keyboard-map text into a parsed, validated tuning, and writes
 * it to XML and reads it back. read parses the scale first, using a built-in twelve-tone equal
 * scale when no scale text is given, then the map if one is given. Any refusal carries the file's
 * name. fromXml rebuilds the four texts from attributes and passes them through read, so stored
 * text is checked exactly as loaded text is. buildKeyFrequencies lays the parsed scale on the keys
 * through a Tuning and samples every key.
 */
#include "processor/LoadedTuning.h"

#include "midi/Tuning.h"

#include <utility>

const juce::String LoadedTuning::xmlTag { "Tuning" };

namespace
{
    const juce::String scaleAttribute { "Scale" };
    const juce::String scaleNameAttribute { "ScaleName" };
    const juce::String mapAttribute { "Map" };
    const juce::String mapNameAttribute { "MapName" };

    /** The scale a keyboard map given alone lays on the keys. */
    std::string twelveToneScaleText()
    {
        // Description line, degree count, then degrees 1 to 11 as 100.0 ... 1100.0 cents, with 2/1
        // closing the octave as the twelfth.
        std::string text = "12-tone equal temperament\n12\n";

        for (int step = 1; step < 12; ++step)
            text += std::to_string (step * 100) + ".0\n";

        return text + "2/1\n";
    }

    /** Parses one file's text, naming the file in front of the reader's reason. */
    template <typename Reader>
    auto readFile (const juce::String& text, const juce::String& fileName, const char* fallbackName, Reader&& reader)
    {
        // The result type is deduced from whatever the reader returns, so one helper serves both
        // ScalaScale::read and KeyboardMapping::read.
        auto result = reader (text.toStdString());
        using Result = decltype (result);

        if (result.isValid())
            return result;

        const auto name = fileName.isNotEmpty() ? fileName : juce::String (fallbackName);
        return Result::failure ((name + ": " + juce::String::fromUTF8 (result.getError().c_str())).toStdString());
    }
}

LoadedTuning::LoadedTuning (TuningFiles f, std::shared_ptr<const ScalaScale> s, std::shared_ptr<const KeyboardMapping> m)
    : files (std::move (f)), scale (std::move (s)), map (std::move (m))
{
}

ParseResult<LoadedTuning> LoadedTuning::read (const TuningFiles& files)
{
    // Only the parsed scale gets the substitute; files keep the empty text, so toXml writes it
    // empty and a later read substitutes again.
    const auto scaleText = files.scaleText.isNotEmpty() ? files.scaleText : juce::String (twelveToneScaleText());
    const auto scale = readFile (scaleText, files.scaleName, "the scale", &ScalaScale::read);

    if (! scale.isValid())
        return ParseResult<LoadedTuning>::failure (scale.getError());

    std::shared_ptr<const KeyboardMapping> map;

    // Without map text, map stays null and buildKeyFrequencies hands Tuning a null map.
    if (files.mapText.isNotEmpty())
    {
        const auto mapping = readFile (files.mapText, files.mapName, "the keyboard map", &KeyboardMapping::read);

        if (! mapping.isValid())
            return ParseResult<LoadedTuning>::failure (mapping.getError());

        map = std::make_shared<const KeyboardMapping> (mapping.get());
    }

    // The files are kept as given, not as substituted.
    return ParseResult<LoadedTuning>::success ({ files, std::make_shared<const ScalaScale> (scale.get()), std::move (map) });
}

ParseResult<LoadedTuning> LoadedTuning::fromXml (const juce::XmlElement& element)
{
    TuningFiles files;
    // A missing attribute reads as an empty string, which read treats as "not given".
    files.scaleText = element.getStringAttribute (scaleAttribute);
    files.scaleName = element.getStringAttribute (scaleNameAttribute);
    files.mapText = element.getStringAttribute (mapAttribute);
    files.mapName = element.getStringAttribute (mapNameAttribute);
    return read (files);
}

std::unique_ptr<juce::XmlElement> LoadedTuning::toXml() const
{
    // Attributes, as the program descriptions are kept: the framework writes line breaks and
    // other control characters in them as character references, which read back exactly.
    auto element = std::make_unique<juce::XmlElement> (xmlTag);
    element->setAttribute (scaleAttribute, files.scaleText);
    element->setAttribute (scaleNameAttribute, files.scaleName);
    element->setAttribute (mapAttribute, files.mapText);
    element->setAttribute (mapNameAttribute, files.mapName);
    return element;
}

LoadedTuning::KeyFrequencies LoadedTuning::buildKeyFrequencies (float referenceHz) const
{
    const Tuning tuning (*scale, map.get(), referenceHz);
    KeyFrequencies table {};

    for (int key = 0; key < Tuning::numKeys; ++key)
        table[(std::size_t) key] = tuning.isMapped (key) ? tuning.getFrequency (key) : 0.0f;

    return table;
}

juce::String LoadedTuning::getDescription() const
{
    return juce::String::fromUTF8 (scale->getDescription().c_str());
}
