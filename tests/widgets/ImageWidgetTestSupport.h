#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Pictures, paintings and synthesised mouse events for the widget tests. */
namespace ImageWidgetTestSupport
{
    /** The colour that marks frame k of a test film strip; every frame is one flat colour. */
    inline juce::Colour frameColour (int frame)
    {
        return juce::Colour::fromRGB ((juce::uint8) (frame * 8), 100, 200);
    }

    /** Reads back which frame a pixel painted from a test film strip shows. */
    inline int frameOf (juce::Colour pixel)
    {
        return pixel.getRed() / 8;
    }

    inline juce::Image makeFilmStrip (int frames, int width, int frameHeight)
    {
        juce::Image strip (juce::Image::ARGB, width, frames * frameHeight, true);
        juce::Graphics g (strip);

        for (int frame = 0; frame < frames; ++frame)
        {
            g.setColour (frameColour (frame));
            g.fillRect (0, frame * frameHeight, width, frameHeight);
        }

        return strip;
    }

    inline juce::Image makeFlatPicture (int width, int height, juce::Colour colour)
    {
        juce::Image picture (juce::Image::ARGB, width, height, true);
        picture.clear (picture.getBounds(), colour);
        return picture;
    }

    /** Paints the component with its children, as the screen would, into a transparent image. */
    inline juce::Image paintToImage (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        return image;
    }

    inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                        juce::Point<float> downPosition, bool wasDragged,
                                        juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition, now, 1, wasDragged };
    }

    /** A press and release at one point, as a plain click. */
    inline void click (juce::Component& component, juce::Point<float> at,
                       juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
    {
        component.mouseDown (mouseEvent (component, at, at, false, modifiers));
        component.mouseUp (mouseEvent (component, at, at, false, modifiers));
    }

    /** A press at one point, a drag to another and the release there. */
    inline void drag (juce::Component& component, juce::Point<float> from, juce::Point<float> to)
    {
        component.mouseDown (mouseEvent (component, from, from, false));
        component.mouseDrag (mouseEvent (component, to, from, true));
        component.mouseUp (mouseEvent (component, to, from, true));
    }
}
