#pragma once

#include <juce_graphics/juce_graphics.h>

/** The mouse of the virtual display, moved and pressed through the X server's test extension.
    The server delivers the events to whichever window is under the pointer, as it does a
    person's: a plug-in's copy of the framework receives them on its own connection, when the
    message loop that serves it next runs. */
namespace VirtualPointer
{
    /** False when there is no display or the server lacks the test extension. */
    bool isAvailable();

    void moveTo (juce::Point<int> screenPosition);
    void pressLeftButton();
    void releaseLeftButton();
    void pressRightButton();
    void releaseRightButton();
}
