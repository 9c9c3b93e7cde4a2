#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A left click at the middle of a component, as the framework would deliver it, for components
    that are never put on screen. */
inline juce::MouseEvent leftClickOn (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    const auto centre = component.getLocalBounds().getCentre().toFloat();

    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, centre, now, 1, false);
}
