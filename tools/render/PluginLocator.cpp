#include "tools/render/PluginLocator.h"

#include "tools/render/RenderError.h"

namespace
{
    juce::File inHome (const char* relativePath)
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (relativePath);
    }
}

juce::Array<juce::File> PluginLocator::candidates (PluginFormatKind format)
{
    switch (format)
    {
        case PluginFormatKind::vst3:   return { juce::File (CORVANE_BUILT_VST3_PATH), inHome (".vst3/Corvane.vst3") };
        case PluginFormatKind::vst2:   return { juce::File (CORVANE_BUILT_VST2_PATH), inHome (".vst/Corvane.so"), inHome (".vst/libCorvane.so") };
        case PluginFormatKind::lv2:    return { juce::File (CORVANE_BUILT_LV2_PATH), inHome (".lv2/Corvane.lv2") };
    }

    return {};
}

juce::File PluginLocator::findDefault (PluginFormatKind format)
{
    const auto places = candidates (format);

    for (const auto& place : places)
        if (place.exists())
            return place;

    juce::StringArray searched;

    for (const auto& place : places)
        searched.add (place.getFullPathName());

    throw RenderError (ExitCode::pluginFailed,
                       ("no " + describe (format) + " plug-in found (looked at " + searched.joinIntoString (", ")
                        + "); build it or give --plugin PATH").toStdString());
}

juce::String PluginLocator::describe (PluginFormatKind format)
{
    switch (format)
    {
        case PluginFormatKind::vst3:   return "VST3";
        case PluginFormatKind::vst2:   return "VST2";
        case PluginFormatKind::lv2:    return "LV2";
    }

    return {};
}
