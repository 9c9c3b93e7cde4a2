#pragma once

#include <juce_core/juce_core.h>

#include "programs/Program.h"

#include <optional>

/** A program, or a whole bank, in a file of its own, for users to pass programs to each other.

    A program file (".corvane") is one program element as the bank stores it (name, description
    and a value for every parameter) with a format version on it; a bank file (".corvanebank")
    holds several under a root carrying the version. Reading checks all of a file before anything
    is handed out, so a file is taken whole or refused whole. Needs only the framework's core, so
    the render tool reads program files with the very code the editor imports them with. Any
    thread but the audio thread. */
class ProgramFile
{
public:
    enum class Kind
    {
        program,
        bank
    };

    /** The version written into every file; a file of a later version is refused. */
    static constexpr int formatVersion = 1;

    static const juce::String programExtension;
    static const juce::String bankExtension;

    /** What a file holds, or why it is refused. */
    struct Contents
    {
        /** Each with a value for every parameter, in table order, normalised and within 0 ... 1. */
        juce::Array<Program> programs;

        /** One line naming the file and what is wrong with it; nothing is to be taken when set. */
        juce::String error;

        /** One line on what reading changed (values brought into range); empty when nothing. */
        juce::String notice;

        bool isRefused() const noexcept     { return error.isNotEmpty(); }
    };

    /** The kind a file's extension names (ignoring case), or nothing for any other file. */
    static std::optional<Kind> kindOf (const juce::File& file);

    /** The file's text; each program must hold a value for every parameter (the bank's
        getCompleteProgram gives such programs). */
    static juce::String createText (Kind kind, const juce::Array<Program>& programs);

    /** Reads a file of the kind its extension names; another extension is refused. */
    static Contents read (const juce::File& file);

    /** Reads a file's bytes as the given kind; `fileName` only names it in the messages. */
    static Contents parse (Kind kind, const juce::MemoryBlock& content, const juce::String& fileName);

    /** The file name a program is exported under by default: its name made safe for a file. */
    /** Text from a file, or a file's name, in quotes and on one line whatever characters it
        holds: how every message about a file names what it read. */
    static juce::String quoted (const juce::String& text);

    static juce::String suggestedFileName (const juce::String& programName, Kind kind);
};
