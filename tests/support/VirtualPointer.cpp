#include "support/VirtualPointer.h"

// Xlib last: its macros (None, Bool, Status...) collide with names in the framework's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
    constexpr unsigned int leftButton = 1;
    constexpr unsigned int rightButton = 3;

    /** A connection of its own, open for the whole program: the server injects the events
        whatever connection asks, so the display's other users are not disturbed. */
    Display* display()
    {
        static Display* const connection = XOpenDisplay (nullptr);
        return connection;
    }

    void sendButton (unsigned int button, bool isDown)
    {
        if (auto* connection = display())
        {
            XTestFakeButtonEvent (connection, button, isDown ? True : False, CurrentTime);
            XFlush (connection);   // sent now, not when the buffer fills
        }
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

void VirtualPointer::pressLeftButton()     { sendButton (leftButton, true); }
void VirtualPointer::releaseLeftButton()   { sendButton (leftButton, false); }
void VirtualPointer::pressRightButton()    { sendButton (rightButton, true); }
void VirtualPointer::releaseRightButton()  { sendButton (rightButton, false); }
