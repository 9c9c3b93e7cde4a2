#include "programs/ProgramFile.h"

#include "model/NumberText.h"
#include "model/ParameterTable.h"
#include "model/WellFormedText.h"
#include "programs/ProgramXml.h"

const juce::String ProgramFile::programExtension { ".corvane" };
const juce::String ProgramFile::bankExtension { ".corvanebank" };

namespace
{
    using namespace ProgramXml;

    const juce::String bankTag ("Corvane");
    const juce::String versionAttribute ("FormatVersion");

    // A bank of a thousand programs is well under a megabyte; anything far larger is not one.
    constexpr juce::int64 largestFileBytes = 16 * 1024 * 1024;

    constexpr int noProgramChange = -1;

    juce::String kindName (ProgramFile::Kind kind)
    {
        return kind == ProgramFile::Kind::bank ? "bank" : "program";
    }

    juce::String rootTagOf (ProgramFile::Kind kind)
    {
        return kind == ProgramFile::Kind::bank ? bankTag : programTag;
    }

    std::unique_ptr<juce::XmlElement> createProgramElement (const Program& program)
    {
        auto element = std::make_unique<juce::XmlElement> (programTag);
        element->setAttribute (nameAttribute, program.name);
        element->setAttribute (descriptionAttribute, program.description);

        for (const auto& value : program.values)
        {
            auto* parameter = element->createNewChildElement (parameterTag);
            parameter->setAttribute (idAttribute, value.id);
            parameter->setAttribute (nameAttribute, value.name);
            parameter->setAttribute (valueAttribute, numberText (value.value));
        }

        return element;
    }

    /** Reads the programs of a file, all or none; the first fault found ends the reading. */
    class ContentReader
    {
    public:
        ContentReader (ProgramFile::Kind kindToRead, const juce::String& fileNameToReport)
            : kind (kindToRead), fileName (ProgramFile::quoted (fileNameToReport))
        {
        }

        ProgramFile::Contents read (const juce::MemoryBlock& content)
        {
            if (content.isEmpty())
                return refuse ("is empty");

            const auto parsed = WellFormedText::parseXml (content);

            if (parsed.root == nullptr)
                return refuse ("is damaged: " + parsed.fault);

            const auto& root = parsed.root;

            if (root->getTagName() != rootTagOf (kind) || ! root->hasAttribute (versionAttribute))
                return refuse ("is not a Corvane " + kindName (kind) + " file");

            const auto version = parseWholeNumber (root->getStringAttribute (versionAttribute));

            if (! version.has_value() || *version < 1)
                return refuse ("is damaged: its format version is not a whole number");

            if (*version > ProgramFile::formatVersion)
                return refuse ("comes from a newer Corvane (format " + juce::String (*version) + "); update Corvane to read it");

            if (kind == ProgramFile::Kind::program)
                readProgram (*root);
            else
                readBank (*root);

            if (contents.isRefused())
                return contents;

            if (contents.programs.isEmpty())
                return refuse ("holds no programs");

            if (clampedValues > 0)
                contents.notice = juce::String (clampedValues) + (clampedValues == 1 ? " value was" : " values were")
                                + " outside its range and brought to the nearest end.";

            return contents;
        }

    private:
        ProgramFile::Contents refuse (const juce::String& fault)
        {
            contents.programs.clear();
            contents.error = fileName + " " + fault + ".";
            return contents;
        }

        void readBank (const juce::XmlElement& root)
        {
            for (auto* child : root.getChildIterator())
                if (child->getTagName() == programTag && ! contents.isRefused())
                    readProgram (*child);
        }

        void readProgram (const juce::XmlElement& element)
        {
            Program program;
            program.name = element.getStringAttribute (nameAttribute);
            program.description = element.getStringAttribute (descriptionAttribute);
            program.programChange = noProgramChange;

            const auto which = kind == ProgramFile::Kind::bank ? "program " + juce::String (contents.programs.size() + 1) + " "
                                                               : juce::String();

            // A blank name (older versions let one be stored) gets the name of a new program, so
            // an exported bank always imports.
            if (program.name.trim().isEmpty())
                program.name = unnamedProgramName;

            for (const auto& row : parameterTable)
            {
                const auto value = readValue (element, row);

                if (! value.has_value())
                {
                    refuse ("is damaged: " + which + ProgramFile::quoted (program.name) + " has no valid value for " + row.name);
                    return;
                }

                program.values.add ({ row.id, row.name, *value, {} });
            }

            contents.programs.add (program);
        }

        /** The normalised value stored for a row, brought into 0 ... 1; nothing when it is not a
            number, or missing from a row the file should hold. */
        std::optional<float> readValue (const juce::XmlElement& programElement, const ParameterInfo& row)
        {
            for (auto* child : programElement.getChildIterator())
            {
                if (child->getTagName() != parameterTag || ! child->compareAttribute (idAttribute, row.id))
                    continue;

                const auto value = parseNumber (child->getStringAttribute (valueAttribute));

                if (! value.has_value())
                    return std::nullopt;

                const auto inRange = juce::jlimit (0.0, 1.0, *value);

                if (inRange != *value)
                    ++clampedValues;

                return (float) inRange;
            }

            // Only a row appended after the file was written may be missing: it takes its default.
            return valueWhenMissing (parameterIndexForId (row.id));
        }

        ProgramFile::Kind kind;
        juce::String fileName;
        ProgramFile::Contents contents;
        int clampedValues = 0;
    };
}

std::optional<ProgramFile::Kind> ProgramFile::kindOf (const juce::File& file)
{
    if (file.hasFileExtension (programExtension))
        return Kind::program;

    if (file.hasFileExtension (bankExtension))
        return Kind::bank;

    return std::nullopt;
}

juce::String ProgramFile::createText (Kind kind, const juce::Array<Program>& programs)
{
    if (kind == Kind::program)
    {
        const auto element = createProgramElement (programs.getFirst());
        element->setAttribute (versionAttribute, formatVersion);
        return element->toString();
    }

    juce::XmlElement root (bankTag);
    root.setAttribute (versionAttribute, formatVersion);

    for (const auto& program : programs)
        root.addChildElement (createProgramElement (program).release());

    return root.toString();
}

ProgramFile::Contents ProgramFile::read (const juce::File& file)
{
    const auto kind = kindOf (file);
    const auto fileName = quoted (file.getFileName());
    Contents refused;


    if (! kind.has_value())
        refused.error = fileName + " is neither a Corvane program (" + programExtension + ") nor a bank (" + bankExtension + ").";
    else if (! file.existsAsFile())
        refused.error = fileName + " does not exist.";
    else if (file.getSize() > largestFileBytes)
        refused.error = fileName + " is too large to be a Corvane " + kindName (*kind) + " file.";

    juce::MemoryBlock content;

    if (! refused.isRefused() && ! file.loadFileAsData (content))
        refused.error = fileName + " cannot be read.";

    if (refused.isRefused())
        return refused;

    return parse (*kind, content, file.getFileName());
}

ProgramFile::Contents ProgramFile::parse (Kind kind, const juce::MemoryBlock& content, const juce::String& fileName)
{
    return ContentReader (kind, fileName).read (content);
}

juce::String ProgramFile::quoted (const juce::String& text)
{
    juce::String oneLine;

    for (auto character = text.getCharPointer(); ! character.isEmpty();)
    {
        const auto c = character.getAndAdvance();
        oneLine << (c < 0x20 || c == 0x7f ? juce::juce_wchar (' ') : c);
    }

    return "\"" + oneLine + "\"";
}

juce::String ProgramFile::suggestedFileName (const juce::String& programName, Kind kind)
{
    const auto extension = kind == Kind::bank ? bankExtension : programExtension;
    const auto safeName = juce::File::createLegalFileName (programName.trim()).trim();
    return (safeName.isNotEmpty() ? safeName : juce::String ("Corvane")) + extension;
}
