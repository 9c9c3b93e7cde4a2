#include "tools/render/HostedPlugin.h"

#include "tools/render/PluginLocator.h"
#include "tools/render/RenderError.h"

#include <cstdlib>

namespace
{
    [[noreturn]] void fail (const juce::String& message)
    {
        throw RenderError (ExitCode::pluginFailed, message.toStdString());
    }

   #if JUCE_WINDOWS
    /** On Windows the framework's LV2 host reads the system's LV2 folders, which no variable
        moves (and Corvane has no Windows LV2 build): the bundle given is loaded as it is. */
    struct ScopedHomeWithoutPlugins { ScopedHomeWithoutPlugins() {} };
   #else
    /** The framework's LV2 host always loads ~/.lv2 first, and LV2 keeps the first bundle it
        meets for a plug-in URI; while this object lives, HOME points at an empty folder, so the
        bundle the user chose is the one that is loaded. The plug-in itself is created after
        HOME is restored and keeps its files in the usual place. */
    class ScopedHomeWithoutPlugins
    {
    public:
        ScopedHomeWithoutPlugins()
        {
            if (const auto* home = std::getenv ("HOME"))
                previousHome = home;

            emptyHome.createDirectory();
            setenv ("HOME", emptyHome.getFullPathName().toRawUTF8(), 1);
        }

        ~ScopedHomeWithoutPlugins()
        {
            if (previousHome.isNotEmpty())
                setenv ("HOME", previousHome.toRawUTF8(), 1);
            else
                unsetenv ("HOME");

            emptyHome.deleteRecursively();
        }

    private:
        juce::String previousHome;
        juce::File emptyHome { juce::File::createTempFile ("corvane-render-home") };
    };
   #endif

    /** The framework's VST3 host loads the module file itself on Windows, where hosts are given
        the bundle folder (Corvane.vst3/Contents/x86_64-win/Corvane.vst3): this takes either. */
    juce::File loadableModule (PluginFormatKind kind, const juce::File& binary)
    {
       #if JUCE_WINDOWS
        if (kind == PluginFormatKind::vst3 && binary.isDirectory())
            return binary.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (binary.getFileName());
       #else
        juce::ignoreUnused (kind);
       #endif

        return binary;
    }

    std::unique_ptr<juce::AudioPluginFormat> createFormat (PluginFormatKind kind)
    {
        switch (kind)
        {
            case PluginFormatKind::vst3:   return std::make_unique<juce::VST3PluginFormat>();
            case PluginFormatKind::vst2:   return std::make_unique<juce::VSTPluginFormat>();
            case PluginFormatKind::lv2:
            {
                const ScopedHomeWithoutPlugins home;
                return std::make_unique<juce::LV2PluginFormat>();
            }
        }

        return {};
    }
}

HostedPlugin::HostedPlugin (PluginFormatKind kindToLoad, const juce::File& binary, double sampleRate, int blockSize)
    : kind (kindToLoad), format (createFormat (kindToLoad))
{
    if (! binary.exists())
        fail ("plug-in not found: " + binary.getFullPathName());

    juce::String error;
    plugin = format->createInstanceFromDescription (describe (binary), sampleRate, blockSize, error);

    if (plugin == nullptr)
        fail ("cannot load " + binary.getFullPathName() + ": " + (error.isNotEmpty() ? error : juce::String ("the plug-in refused to start")));
}

juce::PluginDescription HostedPlugin::describe (const juce::File& binary)
{
    juce::OwnedArray<juce::PluginDescription> found;

    if (kind == PluginFormatKind::lv2)
    {
        // LV2 loads whole folders of bundles and names plug-ins by URI: a folder linking only
        // the chosen bundle keeps its neighbours (and their complaints) out, then the URI finds it.
        if (! binary.getChildFile ("manifest.ttl").existsAsFile())
            fail (binary.getFullPathName() + " is not a loadable LV2 plug-in (an LV2 bundle is a folder with a manifest.ttl)");

        bundleFolder.getFile().createDirectory();
        binary.createSymbolicLink (bundleFolder.getFile().getChildFile (binary.getFileName()), true);
        format->searchPathsForPlugins (juce::FileSearchPath (bundleFolder.getFile().getFullPathName()), false, false);
        format->findAllTypesForFile (found, CORVANE_LV2_URI);
    }
    else
    {
        format->findAllTypesForFile (found, loadableModule (kind, binary).getFullPathName());
    }

    if (found.isEmpty())
        fail (binary.getFullPathName() + " is not a loadable " + PluginLocator::describe (kind) + " plug-in");

    return *found.getFirst();
}
