#pragma once

#include "tools/render/PluginFormatKind.h"

#include <juce_core/juce_core.h>

/** Where corvane-render looks for the plug-in when no --plugin is given: the binary this build
    made first (so a fresh build is what you hear), then the user's install folders. */
class PluginLocator
{
public:
    /** The places searched for a format, in order. */
    static juce::Array<juce::File> candidates (PluginFormatKind format);

    /** The first candidate that exists; throws RenderError naming every place looked at. */
    static juce::File findDefault (PluginFormatKind format);

    static juce::String describe (PluginFormatKind format);
};
