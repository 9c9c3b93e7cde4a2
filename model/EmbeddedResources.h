#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The bytes of one file compiled into the plug-in; they live as long as the program. */
struct EmbeddedResource
{
    const char* data;
    int size;
};

/** The name under which the resource compiler files an embedded file: every "." becomes "_"
    and every "-" is dropped ("Corvane.xml" is "Corvane_xml"). */
juce::String embeddedResourceName (const juce::String& fileName);

/** Looks an embedded file up by its file name; nothing when no such file was compiled in.
    Safe on any thread: the table is constant. */
std::optional<EmbeddedResource> findEmbeddedResource (const juce::String& fileName);
