#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/VirtualDisplay.h"

#include <memory>

/** Helpers that let widget tests paint components into images and drive them with mouse
    events, headless where possible and through a real window where the widget needs to be
    on screen. */
namespace WidgetTestSupport
{
    /** The component and its children as they would appear on screen, on a transparent image. */
    inline juce::Image paintToImage (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        return image;
    }

    /** A mouse event in the component's own coordinates, as the framework would deliver it
        during a gesture that was pressed at pressPosition. */
    inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                        juce::Point<float> pressPosition,
                                        juce::ModifierKeys modifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                        bool wasDragged = false)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, now,
                                 pressPosition, now, 1, wasDragged);
    }

    /** Lets timers, animations and posted messages run for the given time. */
    inline void runMessageLoop (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Lets the message loop run until the condition holds or the time is up; the first
        window of a test program can take a while to appear. */
    template <typename Condition>
    bool runMessageLoopUntil (Condition condition, int timeoutMilliseconds = 2000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            runMessageLoop (5);
        }

        return true;
    }

    /** True when two colours differ by at most one step per channel: what premultiplied
        image storage loses on translucent pixels. */
    inline bool nearlyEqual (juce::Colour actual, juce::Colour expected, int tolerance = 1)
    {
        auto close = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };
        return close (actual.getAlpha(), expected.getAlpha()) && close (actual.getRed(), expected.getRed())
            && close (actual.getGreen(), expected.getGreen()) && close (actual.getBlue(), expected.getBlue());
    }

    /** A top-level window holding the widgets under test, so that they are showing and real
        mouse gestures reach them through the framework's dispatch. Needs a display (Xvfb). */
    class DesktopHost : public juce::Component
    {
    public:
        DesktopHost (int width, int height)
        {
            VirtualDisplay::prepare();
            setSize (width, height);
            setOpaque (true);
            addToDesktop (0);
            setVisible (true);
        }

        ~DesktopHost() override
        {
            removeFromDesktop();
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

        void press (juce::Point<float> position, juce::ModifierKeys buttons = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
        {
            // Far enough from the last gesture that two clicks never make a double-click.
            eventTime += 1000;
            send (position, buttons);
        }

        void dragTo (juce::Point<float> position)
        {
            send (position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        }

        void release (juce::Point<float> position)
        {
            send (position, juce::ModifierKeys());
        }

        /** A press and release without movement. */
        void click (juce::Point<float> position)
        {
            press (position);
            release (position);
        }

    private:
        void send (juce::Point<float> position, juce::ModifierKeys modifiers)
        {
            // Within a gesture, events follow quickly: a press held for 300 ms counts as a drag.
            eventTime += 10;
            getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                                         juce::MouseInputSource::defaultPressure,
                                         juce::MouseInputSource::defaultOrientation, eventTime);
        }

        juce::int64 eventTime = juce::Time::currentTimeMillis();
    };
}
