#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Fades and slides of the widgets, all run by the desktop's component animator so that
    every widget moves with the same timing and can ask whether something is still moving.
    Message thread only.
*/
namespace WidgetAnimations
{
    /** Makes the component visible and fades it from transparent to opaque. */
    void fadeIn (juce::Component& component, int milliseconds);

    /** Fades the component out through a proxy image and hides it at once, so it takes no
        further clicks while the fade runs; a component that is not on screen is just hidden. */
    void fadeOut (juce::Component& component, int milliseconds);

    /** Moves the component to new bounds, starting and ending at rest. */
    void slideTo (juce::Component& component, juce::Rectangle<int> bounds, int milliseconds);

    /** True while the desktop's animator moves this component. */
    bool isMoving (juce::Component& component);
}
