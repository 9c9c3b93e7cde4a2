#include "widgets/WidgetAnimations.h"

namespace WidgetAnimations
{
    static juce::ComponentAnimator& animator()
    {
        return juce::Desktop::getInstance().getAnimator();
    }

    void fadeIn (juce::Component& component, int milliseconds)
    {
        component.setAlpha (0.0f);
        component.setVisible (true);
        animator().animateComponent (&component, component.getBounds(), 1.0f, milliseconds, false, 1.0, 1.0);
    }

    void fadeOut (juce::Component& component, int milliseconds)
    {
        if (! component.isVisible())
            return;

        // The proxy is a snapshot of what is on screen; with nothing on screen there is
        // nothing to fade, and the snapshot would need a display.
        if (! component.isShowing())
        {
            component.setVisible (false);
            return;
        }

        animator().animateComponent (&component, component.getBounds(), 0.0f, milliseconds, true, 1.0, 1.0);
        component.setVisible (false);
    }

    void slideTo (juce::Component& component, juce::Rectangle<int> bounds, int milliseconds)
    {
        animator().animateComponent (&component, bounds, component.getAlpha(), milliseconds, false, 0.0, 0.0);
    }

    bool isMoving (juce::Component& component)
    {
        return animator().isAnimating (&component);
    }
}
