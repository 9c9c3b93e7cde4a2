#pragma once

/** The controller that plays the instrument's dynamics (its Expression), and how its travel is
    shaped: a breath controller, an expression pedal, channel pressure, any controller, alone or
    as a 14-bit pair (the coarse value on the controller, the fine one 32 numbers higher, as MIDI
    defines).

    Shaping, in order: invert, the input range (what lies below its minimum is none, what lies
    above its maximum is full), then a curve of one parameter that bends the travel toward soft
    (more of it spent on quiet playing) or toward loud. At its defaults the shaped value is the
    controller's value / 127 exactly.

    Audio thread only; the options come from the instance's global settings.
*/
class DynamicsSource
{
public:
    /** The source number of channel pressure; controllers are themselves (0 ... 119). */
    static constexpr int channelPressure = -1;

    /** MIDI's level controllers, which rest at full rather than at none. */
    static constexpr int channelVolume = 7;
    static constexpr int expressionController = 11;

    struct Options
    {
        int source = expressionController;
        bool fourteenBit = false;
        float minimum = 0.0f;
        float maximum = 1.0f;
        float curve = 0.0f;         // -1 (toward soft) ... 0 (linear) ... +1 (toward loud)
        bool invert = false;
    };

    void setOptions (const Options& newOptions) noexcept;
    const Options& getOptions() const noexcept      { return options; }

    /** Whether this controller number moves the source, as its value or the fine half of it. */
    bool isMovedBy (int controller) const noexcept;

    /** A controller that isMovedBy; returns the shaped value 0 ... 1. */
    float takeController (int controller, int value) noexcept;

    /** Channel pressure, when the source is channelPressure; returns the shaped value. */
    float takePressure (int value) noexcept;

    /** The value where the source rests when MIDI resets the controllers, as played (not
        shaped again): the level controllers (volume, expression) at full, every other source
        (breath, pressure, a wheel) at none. */
    float takeRest() noexcept;

    /** The value 0 ... 1 shaped by invert, range and curve. */
    float shaped (float position) const noexcept;

private:
    bool hasFineHalf() const noexcept;

    Options options;
    int coarse = 0;
    int fine = 0;
};
