#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** What the host tests that act on the built plug-in's editor find by name: a parameter as the
    host lists it, a control where the skin puts it, and time for the plug-in's copy of the
    framework to serve the display. */
namespace EditorControls
{
    inline juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (64) == name)
                return parameter;
        return nullptr;
    }

    /** Where the skin puts a control of the main panel, in the editor's coordinates. */
    inline juce::Rectangle<int> skinBoundsOf (const juce::String& controlId)
    {
        const auto skin = juce::XmlDocument::parse (juce::File (CORVANE_RESOURCE_FOLDER).getChildFile ("Corvane.xml"));

        if (skin != nullptr)
            if (auto* panel = skin->getChildByName ("MainWindow")->getChildByAttribute ("ID", "panel_main"))
                if (auto* control = panel->getChildByAttribute ("ID", controlId))
                    return { control->getIntAttribute ("PosX"), control->getIntAttribute ("PosY"),
                             control->getIntAttribute ("Width"), control->getIntAttribute ("Height") };
        return {};
    }

    /** Each step of the pointer is read by the plug-in's copy of the framework from its own
        connection to the display, when this thread's message loop serves it; its timers, which
        tell the host of values the audio thread set, run there too. */
    inline void letTheMessageThreadRun (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}
