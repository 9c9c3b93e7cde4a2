#pragma once

#include <juce_graphics/juce_graphics.h>

/** The X display the GUI tests run on: a bare Xvfb, with no window manager. */
namespace VirtualDisplay
{
    /** Makes the display fit for desktop windows, once per program. Without a window manager
        atoms such as WM_STATE and WM_PROTOCOLS do not exist, so the framework's window set-up
        (in this program and in every plug-in binary it loads, each with its own copy of the
        framework) sends requests naming atom 0, and Xlib's default error handler ends the
        program. The atoms are created here and kept alive by a connection held open; any
        other protocol error is ignored, as a host's own handler would. */
    void prepare();

    /** The pixels the X server shows inside an area of the screen, whichever program and
        whichever copy of the framework drew them. Invalid when there is no display. */
    juce::Image capture (juce::Rectangle<int> area);
}
