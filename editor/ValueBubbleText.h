#pragma once

#include <juce_core/juce_core.h>

/** The words the value bubble shows for a control: a percentage for sliders, and the sound's
    own units (seconds, Hz, milliseconds, semitones) where a plain percentage would tell the
    player nothing, and what the Output Ceiling does. Message thread. */
namespace ValueBubbleText
{
    /** The bubble's text for a value in the parameter's own range (combo-box offset already
        undone); empty for controls that show no bubble. */
    juce::String forControl (const juce::String& controlId, double value);
}
