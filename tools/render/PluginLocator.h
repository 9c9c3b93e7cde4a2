#pragma once

#include "tools/render/PluginFormatKind.h"

#include <juce_core/juce_core.h>

/** Where corvane-render looks for the plug-in when no --plugin is given: the binary its own build
    made, when the tool runs from that build folder (so a fresh build is what you hear); then the
    installation the tool belongs to (/usr for /usr/bin/corvane-render, or wherever a package was
    unpacked); then the user's folders; then the system's. */
class PluginLocator
{
public:
    /** The places searched for a format, in order. */
    static juce::Array<juce::File> candidates (PluginFormatKind format);

    /** The first candidate that exists; throws RenderError naming every place looked at. */
    static juce::File findDefault (PluginFormatKind format);

    static juce::String describe (PluginFormatKind format);
};
