#include "support/VirtualDisplay.h"

// Xlib last: its macros (None, Bool, Status...) collide with names in the framework's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
    // What the framework asks for with "only if it exists" when it creates and manages windows.
    constexpr const char* windowManagerAtoms[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
        "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
        "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE",
        "_NET_WM_STATE_FULLSCREEN", "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA",
        "_MOTIF_WM_HINTS", "_WIN_HINTS", "KWM_WIN_DECORATION", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"
    };

    int ignoreError (Display*, XErrorEvent*)   { return 0; }

    /** One connection for the whole program: atoms live as long as the server does not reset,
        and Xvfb resets when its last client leaves. */
    Display* display()
    {
        static Display* const connection = XOpenDisplay (nullptr);
        return connection;
    }
}

void VirtualDisplay::prepare()
{
    static const bool prepared = []
    {
        XSetErrorHandler (ignoreError);

        if (auto* connection = display())
        {
            for (auto* name : windowManagerAtoms)
                XInternAtom (connection, name, False);

            XSync (connection, False);
        }

        return true;
    }();

    juce::ignoreUnused (prepared);
}

juce::Image VirtualDisplay::capture (juce::Rectangle<int> area)
{
    auto* connection = display();

    if (connection == nullptr || area.isEmpty())
        return {};

    XSync (connection, False);
    auto* xImage = XGetImage (connection, DefaultRootWindow (connection), area.getX(), area.getY(),
                              (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    if (xImage == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            pixels.setPixelColour (x, y, juce::Colour ((juce::uint32) XGetPixel (xImage, x, y)).withAlpha ((juce::uint8) 0xff));

    XDestroyImage (xImage);
    return image;
}
