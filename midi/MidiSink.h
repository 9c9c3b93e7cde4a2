#pragma once

/** What the instrument does on MIDI's behalf: the calls MidiInput makes once it has read a
    message. The processor implements it over the voice, its parameters and its program switch,
    so that MidiInput itself knows no framework, and a test can record what it asks for.

    Thread: audio, as every call comes from MidiInput::handle.
*/
class MidiSink
{
public:
    virtual ~MidiSink() = default;

    /** A message for this instrument arrived (before anything it asks for): a resting sound
        path wakes, so that its smoothers follow. */
    virtual void wake() = 0;

    virtual void noteOn (int note, int velocity) = 0;
    virtual void noteOff (int note) = 0;

    /** Every held key is let go at once, each ending as its note-off would (release, tail). */
    virtual void releaseAllKeys() = 0;

    /** The voice and the effects fall silent within a few milliseconds, without a click, and
        the instrument is ready for the next note; every key is let go. */
    virtual void silenceAllSound() = 0;

    /** -0.5 ... +0.5; the wheel's centre gives +0.0000305, not exactly 0. */
    virtual void setPitchBend (float bend) = 0;
    virtual void setAftertouch (float pressure) = 0;
    virtual void setVibratoDepth (float depth) = 0;
    virtual void setPedal (bool down) = 0;

    /** The sounding note's own bend in semitones, on top of everything else that sets its
        pitch (an expressive controller's finger moving sideways); 0 leaves the pitch alone. */
    virtual void setNoteBend (float semitones) = 0;

    /** How bright the tone is, 0 (as the Timbre switch sets it) ... 1 (the shrill timbre). */
    virtual void setBrightness (float amount) = 0;

    /** A configuration message from the controller switched the per-note mode on or off. */
    virtual void mpeSwitched (bool on) = 0;

    /** The Expression parameter's new normalised value, 0 ... 1. */
    virtual void setExpression (float value) = 0;

    /** A hard-wired controller moved the parameter at this index to a normalised value. */
    virtual void setControllerParameter (int parameterIndex, float value) = 0;

    /** A program change, by bank position; the sink ignores a position past its bank's end. */
    virtual void selectProgram (int program) = 0;

    /** A key's new pitch in Hz, from a MIDI tuning message; the key keeps it until the tuning
        changes again. */
    virtual void retuneKey (int key, double hz) = 0;

    /** A key's new pitch: its pitch in twelve-tone equal temperament at the instrument's
        reference A, moved by cents (the scale/octave tuning messages). */
    virtual void retuneKeyFromEqualTemperament (int key, double cents) = 0;

    /** While a parameter waits to learn its controller: the controller that moved first. */
    virtual void controllerLearned (int controller, int parameterIndex) = 0;
};
