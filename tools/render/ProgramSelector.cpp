/*
 * Resolves --program to a program position and lists the programs for --list-programs, using only
 * the plug-in's program count and names. Text that parses as a whole number is taken as a position
 * and checked against the count. Any other text is matched against the names, first exactly, then
 * ignoring case and surrounding blanks, and it must match only one program. Every refusal is
 * thrown as badArguments and points to --list-programs.
 */
#include "tools/render/ProgramSelector.h"

#include "model/NumberText.h"
#include "tools/render/RenderError.h"

namespace
{
    [[noreturn]] void reject (const juce::String& message)
    {
        throw RenderError (ExitCode::badArguments, message.toStdString());
    }

    juce::String countOf (int numPrograms)
    {
        // Example: 1 gives "1 program", and 3 gives "3 programs".
        return juce::String (numPrograms) + (numPrograms == 1 ? " program" : " programs");
    }

    juce::Array<int> positionsNamed (juce::AudioPluginInstance& plugin, const juce::String& name, bool loosely)
    {
        juce::Array<int> matches;

        for (int position = 0; position < plugin.getNumPrograms(); ++position)
        {
            const auto programName = plugin.getProgramName (position);
            // Loose matching trims both names and ignores case; strict matching compares them
            // exactly as given.
            const auto matched = loosely ? programName.trim().equalsIgnoreCase (name.trim()) : programName == name;

            if (matched)
                matches.add (position);
        }

        return matches;
    }

    int resolvePosition (juce::AudioPluginInstance& plugin, int position)
    {
        const auto numPrograms = plugin.getNumPrograms();

        if (position < 0 || position >= numPrograms)
            reject ("program " + juce::String (position) + " does not exist: the plug-in has " + countOf (numPrograms)
                    + ", numbered from 0 (--list-programs shows them)");

        return position;
    }

    int resolveName (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        auto matches = positionsNamed (plugin, name, false);

        // Loose matching is tried only when nothing matches exactly, so an exact name wins over
        // names that differ from it only in case or blanks.
        if (matches.isEmpty())
            matches = positionsNamed (plugin, name, true);

        if (matches.isEmpty())
            reject ("unknown program \"" + name + "\" (--list-programs shows the " + countOf (plugin.getNumPrograms()) + ")");

        // Several matches are refused rather than resolved to the first one.
        if (matches.size() > 1)
            reject ("program name \"" + name + "\" is ambiguous: give its position instead (--list-programs)");

        return matches.getFirst();
    }
}

int ProgramSelector::resolve (juce::AudioPluginInstance& plugin, const juce::String& choice)
{
    // Any text that parses as a whole number is taken as a position, so a program whose name is a
    // number can be chosen only by its position.
    if (const auto position = parseWholeNumber (choice))
        return resolvePosition (plugin, *position);

    return resolveName (plugin, choice);
}

juce::String ProgramSelector::describePrograms (juce::AudioPluginInstance& plugin)
{
    if (plugin.getNumPrograms() == 0)
        return "the plug-in reports no programs\n";

    juce::String text;

    // Positions are right-aligned to three characters, for example "  7  " followed by the name.
    for (int position = 0; position < plugin.getNumPrograms(); ++position)
        text << juce::String (position).paddedLeft (' ', 3) << "  " << plugin.getProgramName (position) << "\n";

    return text;
}
