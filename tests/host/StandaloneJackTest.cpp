#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include "support/VirtualDisplay.h"
#include "support/VirtualPointer.h"

#include <jack/jack.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

/* The built standalone app on a JACK server of its own (the dummy backend: no sound card), as a
   Linux musician runs it: it joins the server by itself, a recorder connected to its outputs
   hears a note played on its keyboard strip, and quitting it leaves no client behind. */

namespace
{
    const char* const jackServer = "/usr/bin/jackd";
    const char* const appClientName = "Corvane";
    const char* const appOutputs = "^Corvane:";
    constexpr int waitStepMs = 100;
    constexpr int serverStartMs = 10000;
    constexpr int appStartMs = 60000;
    constexpr int noteLengthMs = 1000;
    constexpr float audibleLevel = 0.01f;   // -40 dBFS

    /** Polls until `ready` holds or the time is up. */
    template <typename Condition>
    bool waitFor (int timeoutMs, Condition&& ready)
    {
        for (int waited = 0; waited < timeoutMs; waited += waitStepMs)
        {
            if (ready())
                return true;

            juce::Thread::sleep (waitStepMs);
        }

        return ready();
    }

    /** A child program that is ended when the test leaves, however it leaves: asked to stop
        first, so that a JACK server removes its files as it goes. */
    class OwnedProcess
    {
    public:
        explicit OwnedProcess (std::vector<std::string> arguments)
        {
            std::vector<char*> argv;

            for (auto& argument : arguments)
                argv.push_back (argument.data());

            argv.push_back (nullptr);

            if (posix_spawn (&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
                pid = 0;
        }

        ~OwnedProcess()
        {
            if (! isRunning())
                return;

            ::kill (pid, SIGTERM);

            if (! waitForExit (serverStartMs))
            {
                ::kill (pid, SIGKILL);
                waitpid (pid, nullptr, 0);
            }
        }

        bool started() const    { return pid > 0; }
        bool isRunning() const  { return started() && ! exited; }

        bool waitForExit (int timeoutMs)
        {
            return waitFor (timeoutMs, [this] { return exited = exited || waitpid (pid, nullptr, WNOHANG) == pid; });
        }

    private:
        pid_t pid = 0;
        bool exited = false;
    };

    /** A JACK client of the test with two audio inputs; its process callback (JACK's thread)
        keeps the highest sample it has seen, read by the test's thread. */
    class Recorder
    {
    public:
        ~Recorder()
        {
            if (client != nullptr)
                jack_client_close (client);
        }

        bool open()
        {
            client = jack_client_open ("corvane-test-recorder", JackNoStartServer, nullptr);

            if (client == nullptr)
                return false;

            for (auto* name : { "in_1", "in_2" })
                inputs.push_back (jack_port_register (client, name, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));

            jack_set_process_callback (client, process, this);
            return jack_activate (client) == 0;
        }

        juce::StringArray portsOf (const char* pattern) const
        {
            juce::StringArray names;

            if (const char** ports = jack_get_ports (client, pattern, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput))
            {
                for (auto** port = ports; *port != nullptr; ++port)
                    names.add (*port);

                jack_free (ports);
            }

            return names;
        }

        bool hasClient (const char* name) const
        {
            char* uuid = jack_get_uuid_for_client_name (client, name);
            const auto present = uuid != nullptr;

            if (present)
                jack_free (uuid);

            return present;
        }

        /** False until the server takes every connection: it refuses them while the app's
            client, whose ports exist from its start, is not yet active. */
        bool connectFrom (const juce::StringArray& sources)
        {
            if (sources.size() != (int) inputs.size())
                return false;

            for (size_t i = 0; i < inputs.size(); ++i)
            {
                const auto result = jack_connect (client, sources[(int) i].toRawUTF8(), jack_port_name (inputs[i]));

                if (result != 0 && result != EEXIST)
                    return false;
            }

            return true;
        }

        float peak() const      { return highest.load(); }

    private:
        static int process (jack_nframes_t frames, void* self)
        {
            auto& recorder = *static_cast<Recorder*> (self);
            auto level = recorder.highest.load (std::memory_order_relaxed);

            for (auto* port : recorder.inputs)
            {
                const auto* samples = static_cast<const float*> (jack_port_get_buffer (port, frames));

                for (jack_nframes_t i = 0; i < frames; ++i)
                    level = std::max (level, std::abs (samples[i]));
            }

            recorder.highest.store (level, std::memory_order_relaxed);
            return 0;
        }

        jack_client_t* client = nullptr;
        std::vector<jack_port_t*> inputs;
        std::atomic<float> highest { 0.0f };
    };

    /** The app's top-level window on the display, found by its title. */
    struct AppWindow
    {
        Window window = 0;
        juce::Rectangle<int> bounds;
    };

    /** The window's WM_NAME, which the framework writes as UTF-8 text (XFetchName reads only the
        Latin-1 kind). */
    juce::String titleOf (Display* display, Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long length = 0, remaining = 0;
        unsigned char* text = nullptr;

        if (XGetWindowProperty (display, window, XA_WM_NAME, 0, 256, False, AnyPropertyType,
                                &type, &format, &length, &remaining, &text) != Success || text == nullptr)
            return {};

        const auto title = juce::String::fromUTF8 (reinterpret_cast<const char*> (text), (int) length);
        XFree (text);
        return title;
    }

    std::optional<AppWindow> findWindow (Display* display, Window parent, const char* title)
    {
        Window root = 0, parentOfParent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) == 0)
            return std::nullopt;

        std::optional<AppWindow> found;

        for (unsigned int i = 0; i < count && ! found; ++i)
        {
            XWindowAttributes attributes;

            if (titleOf (display, children[i]) == title && XGetWindowAttributes (display, children[i], &attributes) != 0
                 && attributes.map_state == IsViewable)
            {
                int x = 0, y = 0;
                Window child = 0;
                XTranslateCoordinates (display, children[i], root, 0, 0, &x, &y, &child);
                found = AppWindow { children[i], { x, y, attributes.width, attributes.height } };
            }

            if (! found)
                found = findWindow (display, children[i], title);
        }

        if (children != nullptr)
            XFree (children);

        return found;
    }

    /** Asks the window to close, as a window manager's close button does. */
    void requestClose (Display* display, Window window)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, window, False, NoEventMask, &event);
        XFlush (display);
    }
}

TEST (StandaloneOnJack, JoinsTheServerPlaysANoteFromItsStripAndLeavesNoClientWhenQuit)
{
    if (! juce::File (jackServer).existsAsFile())
        GTEST_SKIP() << "no JACK server to run (tools/install-dependencies.sh installs jackd2)";

    VirtualDisplay::prepare();

    if (! VirtualPointer::isAvailable())
        GTEST_SKIP() << "the display has no test extension to move its pointer";

    // A server of the test's own, which the app and the recorder find through the environment
    // they share; no one else's JACK session is touched.
    const auto serverName = "corvane-test-" + juce::String (juce::Time::currentTimeMillis());
    setenv ("JACK_DEFAULT_SERVER", serverName.toRawUTF8(), 1);

    OwnedProcess server ({ jackServer, "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256" });
    ASSERT_TRUE (server.started());

    Recorder recorder;
    ASSERT_TRUE (waitFor (serverStartMs, [&] { return recorder.open(); })) << "the JACK server did not start";

    // An ALSA output that opens without a sound card (this home is the test's own): the framework
    // opens ALSA first, as on a desktop, and the app must move to JACK by itself.
    ASSERT_TRUE (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".asoundrc")
                     .replaceWithText ("pcm.corvane_test_sink { type null hint { show on description \"Test sink\" } }\n"));

    OwnedProcess app ({ CORVANE_STANDALONE_PATH });
    ASSERT_TRUE (app.started());

    ASSERT_TRUE (waitFor (appStartMs, [&] { return recorder.connectFrom (recorder.portsOf (appOutputs)); }))
        << "the app's outputs on the server: " << recorder.portsOf (appOutputs).joinIntoString (", ");

    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    std::optional<AppWindow> window;
    ASSERT_TRUE (waitFor (appStartMs, [&] { return (window = findWindow (display, DefaultRootWindow (display), appClientName)).has_value(); }));

    // Silence before the note: the level heard afterwards is the note's.
    juce::Thread::sleep (noteLengthMs);
    EXPECT_LT (recorder.peak(), audibleLevel);

    // Low on a key of the strip, along the window's bottom edge: a loud note.
    VirtualPointer::moveTo ({ window->bounds.getCentreX(), window->bounds.getBottom() - 12 });
    VirtualPointer::pressLeftButton();
    juce::Thread::sleep (noteLengthMs);
    VirtualPointer::releaseLeftButton();

    const auto peak = recorder.peak();
    std::cout << "recorded peak " << 20.0f * std::log10 (std::max (peak, 1.0e-6f)) << " dBFS" << std::endl;
    EXPECT_GT (peak, audibleLevel);

    requestClose (display, window->window);
    XCloseDisplay (display);

    EXPECT_TRUE (app.waitForExit (appStartMs)) << "the app did not quit";
    EXPECT_TRUE (waitFor (serverStartMs, [&] { return ! recorder.hasClient (appClientName); }))
        << "the app's client stayed on the server";
}
