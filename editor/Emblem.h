#pragma once

#include <juce_graphics/juce_graphics.h>

/** The product's emblem, a trumpet seen from the side, shared by the logo and the about
    screen. */
namespace Emblem
{
    /** The emblem outline in a 100 x 100 box; callers scale it to where it is shown. */
    juce::Path createPath();
}
