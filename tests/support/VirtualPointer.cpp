#include "support/VirtualPointer.h"

// Xlib last: its macros (None, Bool, Status...) collide with names in the framework's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
    constexpr unsigned int leftButton = 1;

    /** A connection of its own, open for the whole program: the server injects the events
        whatever connection asks, so the display's other users are not disturbed. */
    Display* display()
    {
        static Display* const connection = XOpenDisplay (nullptr);
        return connection;
    }
}

bool VirtualPointer::isAvailable()
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    auto* connection = display();
    return connection != nullptr && XTestQueryExtension (connection, &eventBase, &errorBase, &major, &minor);
}

void VirtualPointer::moveTo (juce::Point<int> screenPosition)
{
    if (auto* connection = display())
    {
        XTestFakeMotionEvent (connection, -1, screenPosition.x, screenPosition.y, CurrentTime);
        XFlush (connection);   // sent now, not when the buffer fills
    }
}

void VirtualPointer::pressLeftButton()
{
    if (auto* connection = display())
    {
        XTestFakeButtonEvent (connection, leftButton, True, CurrentTime);
        XFlush (connection);   // sent now, not when the buffer fills
    }
}

void VirtualPointer::releaseLeftButton()
{
    if (auto* connection = display())
    {
        XTestFakeButtonEvent (connection, leftButton, False, CurrentTime);
        XFlush (connection);   // sent now, not when the buffer fills
    }
}
