/*
 * Builds the product emblem as one juce::Path from fixed SVG path data, in which each subpath is
 * one closed shape of the drawing within a 100 x 100 box.
 */
#include "editor/Emblem.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Emblem
{
    namespace
    {
        /** Mouthpiece, lead pipe flaring into the bell, the three valves with their caps and the
            tuning slide below. */
        constexpr auto pathData =
            "M 2 41 L 9 46 L 9 54 L 2 59 Z "
            "M 8 45 L 52 45 C 68 45 80 36 92 12 L 92 88 C 80 64 68 55 52 55 L 8 55 Z "
            "M 20 29 L 26 29 L 26 45 L 20 45 Z "
            "M 31 29 L 37 29 L 37 45 L 31 45 Z "
            "M 42 29 L 48 29 L 48 45 L 42 45 Z "
            "M 18 23 L 28 23 L 28 27 L 18 27 Z "
            "M 29 23 L 39 23 L 39 27 L 29 27 Z "
            "M 40 23 L 50 23 L 50 27 L 40 27 Z "
            "M 14 55 L 14 69 Q 14 76 21 76 L 45 76 Q 52 76 52 69 L 52 55 L 47 55 L 47 69 "
            "Q 47 71 45 71 L 21 71 Q 19 71 19 69 L 19 55 Z";
    }

    juce::Path createPath()
    {
        // The data is parsed again on each call, so every caller gets its own path to scale or
        // transform.
        auto path = juce::Drawable::parseSVGPath (pathData);
        // The overlapping shapes, such as the mouthpiece's end inside the lead pipe, run the same
        // way round, so non-zero filling keeps their overlap filled where even-odd filling would
        // leave it empty.
        path.setUsingNonZeroWinding (true);
        return path;
    }
}
