#pragma once

#include <array>

/** The controllers the settings page lists for expression and vibrato ("Expression Control",
    "Vibrato Control"), stored by their place in the list. The expression list is also a view of
    the dynamics' source: it shows the listed controller that is the source, or no item. */
namespace ListedControllers
{
    inline constexpr std::array<int, 4> controllers { 1, 2, 4, 11 };

    /** The controller at a stored place; a place off the list reads as the nearest end. */
    constexpr int controllerAt (int place)
    {
        const auto last = (int) controllers.size() - 1;
        return controllers[(std::size_t) (place < 0 ? 0 : place > last ? last : place)];
    }

    /** The stored place of a controller, or -1 when the list does not have it. */
    constexpr int placeOf (int controller)
    {
        for (std::size_t place = 0; place < controllers.size(); ++place)
            if (controllers[place] == controller)
                return (int) place;
        return -1;
    }
}
