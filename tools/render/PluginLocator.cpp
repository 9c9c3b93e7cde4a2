#include "tools/render/PluginLocator.h"

#include "tools/render/RenderError.h"

namespace
{
    /** Where a format lives: under the home folder, and under the lib folder of an installation. */
    struct FormatFolders
    {
        const char* inHome;
        const char* inPrefix;
        juce::StringArray fileNames;
    };

    FormatFolders foldersOf (PluginFormatKind format)
    {
        switch (format)
        {
            case PluginFormatKind::vst3:   return { ".vst3", "lib/vst3", { "Corvane.vst3" } };
           #if JUCE_WINDOWS
            case PluginFormatKind::vst2:   return { ".vst", "lib/vst", { "Corvane.dll" } };
           #else
            case PluginFormatKind::vst2:   return { ".vst", "lib/vst", { "Corvane.so", "libCorvane.so" } };
           #endif
            case PluginFormatKind::lv2:    return { ".lv2", "lib/lv2", { "Corvane.lv2" } };
        }

        return {};
    }

    juce::File builtPlugin (PluginFormatKind format)
    {
        switch (format)
        {
            case PluginFormatKind::vst3:   return juce::File (CORVANE_BUILT_VST3_PATH);
            case PluginFormatKind::vst2:   return juce::File (CORVANE_BUILT_VST2_PATH);
            case PluginFormatKind::lv2:    return juce::File (CORVANE_BUILT_LV2_PATH);
        }

        return {};
    }

    juce::File toolFolder()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    }

    /** The installation the tool belongs to, when it runs from a "bin" folder: its plug-ins are
        the ones packaged with it, wherever the package was unpacked. */
    juce::Array<juce::File> installationPrefixes()
    {
        juce::Array<juce::File> prefixes;

        if (toolFolder().getFileName() == "bin")
            prefixes.add (toolFolder().getParentDirectory());

        return prefixes;
    }

   #if JUCE_WINDOWS
    juce::File commonVst3Folder()
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable ("CommonProgramFiles", "C:\\Program Files\\Common Files"))
                   .getChildFile ("VST3");
    }
   #endif

    void addPlaces (juce::Array<juce::File>& places, const juce::File& folder, const juce::StringArray& fileNames)
    {
        for (const auto& name : fileNames)
            places.addIfNotAlreadyThere (folder.getChildFile (name));
    }
}

juce::Array<juce::File> PluginLocator::candidates (PluginFormatKind format)
{
    const auto folders = foldersOf (format);
    juce::Array<juce::File> places;

    // An installed tool must not pick up whatever a build folder on this machine holds.
    if (toolFolder() == juce::File (CORVANE_BUILD_FOLDER))
        places.add (builtPlugin (format));

    for (const auto& prefix : installationPrefixes())
        addPlaces (places, prefix.getChildFile (folders.inPrefix), folders.fileNames);

   #if JUCE_WINDOWS
    // Windows has no prefix layout: the zip holds the plug-ins beside the tool, and VST3 hosts
    // share one folder. A VST2 folder is whichever the user chose.
    addPlaces (places, toolFolder(), folders.fileNames);

    if (format == PluginFormatKind::vst3)
        addPlaces (places, commonVst3Folder(), folders.fileNames);
   #else
    addPlaces (places, juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (folders.inHome), folders.fileNames);

    for (const auto* systemPrefix : { "/usr/local", "/usr" })
        addPlaces (places, juce::File (systemPrefix).getChildFile (folders.inPrefix), folders.fileNames);
   #endif

    return places;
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
                        + "); build or install it, or give --plugin PATH").toStdString());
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
