#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class EditorConnection;

/** The settings page: the controls that show and change the options shared by every instance
    (tuning, receive channel, expression and vibrato controllers, program change, and how the
    dynamics are played: a way of playing and its parts, breath start, the pedal's polarity).
    Message thread. */
namespace GlobalSettingsControls
{
    /** Stores the option of a settings control; false when the ID is no settings control.
        @param onSaveFailed  called when the settings file could not be written */
    bool handleChange (EditorConnection& processor, const juce::String& controlId, double value,
                       const std::function<void()>& onSaveFailed);

    /** Sets every settings control from the stored options, through a setter that reports
        nothing back, so no option is written while the page is being filled. */
    void refresh (const EditorConnection& processor,
                  const std::function<void (const juce::String& controlId, double value)>& setControlValue);
}
