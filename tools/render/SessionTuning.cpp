#include "tools/render/SessionTuning.h"

#include "tools/render/RenderError.h"

namespace
{
    [[noreturn]] void fail (const char* reason)
    {
        throw RenderError (ExitCode::pluginFailed, std::string ("cannot give the plug-in the tuning: ") + reason);
    }
}

void SessionTuning::restoreWith (juce::AudioPluginInstance& plugin, const juce::String& tuningXml)
{
    // The VST3 host keeps the plug-in's own state in base64 inside an element of its own.
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    const auto hostState = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    auto* component = hostState != nullptr ? hostState->getChildByName ("IComponent") : nullptr;

    if (component == nullptr)
        fail ("its state is not a VST3 host's");

    // The plug-in's XML comes first; what the framework's wrapper appends after it (the bypass
    // switch, which the plug-in has none of) is left out.
    juce::MemoryBlock pluginState;
    pluginState.fromBase64Encoding (component->getAllSubText());
    const auto own = juce::AudioProcessor::getXmlFromBinary (pluginState.getData(), (int) pluginState.getSize());
    auto tuning = juce::parseXML (tuningXml);

    if (own == nullptr || tuning == nullptr)
        fail ("its state holds no XML");

    own->deleteAllChildElementsWithTagName (tuning->getTagName());
    own->addChildElement (tuning.release());

    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*own, edited);
    component->deleteAllTextElements();
    component->addTextElement (edited.toBase64Encoding());

    juce::AudioProcessor::copyXmlToBinary (*hostState, state);
    plugin.setStateInformation (state.getData(), (int) state.getSize());
}
