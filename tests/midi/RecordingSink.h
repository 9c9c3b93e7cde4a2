/*
 * Stands in for a MidiSink and turns each call except wake into one text entry in calls, kept in
 * call order, while wake only increments a counter. A test reads calls directly or through take,
 * which hands back the entries so far and empties the list, so each check sees only what its own
 * input caused. Subclasses can override single calls to keep numbers instead of text.
 */
#pragma once

#include "midi/MidiSink.h"

#include <sstream>
#include <string>
#include <vector>

/** Writes down every call, as "noteOn 60 100", in order. Wakes are counted apart, since every
    message for the instrument brings one. */
class RecordingSink : public MidiSink
{
public:
    /* One entry per call: the name, then each argument after a space, so setControllerParameter
       (3, 0.5f) is stored as "setControllerParameter 3 0.5". */
    std::vector<std::string> calls;
    int wakes = 0;

    void wake() override                                    { ++wakes; }
    void noteOn (int note, int velocity) override           { record ("noteOn", note, velocity); }
    void noteOff (int note) override                        { record ("noteOff", note); }
    void releaseAllKeys() override                          { record ("releaseAllKeys"); }
    void silenceAllSound() override                         { record ("silenceAllSound"); }
    void setPitchBend (float bend) override                 { record ("setPitchBend", bend); }
    void setAftertouch (float pressure) override            { record ("setAftertouch", pressure); }
    void setVibratoDepth (float depth) override             { record ("setVibratoDepth", depth); }
    void setPedal (bool down) override                      { record ("setPedal", down ? 1 : 0); }
    void setExpression (float value) override               { record ("setExpression", value); }
    void setNoteBend (float semitones) override             { record ("setNoteBend", semitones); }
    void setBrightness (float amount) override              { record ("setBrightness", amount); }
    void mpeSwitched (bool on) override                     { record ("mpeSwitched", on ? 1 : 0); }
    void setControllerParameter (int index, float value) override { record ("setControllerParameter", index, value); }
    void selectProgram (int program) override               { record ("selectProgram", program); }
    void controllerLearned (int controller, int index) override { record ("controllerLearned", controller, index); }
    void retuneKey (int key, double hz) override             { record ("retuneKey", key, hz); }
    void retuneKeyFromEqualTemperament (int key, double cents) override { record ("retuneKeyFromEqualTemperament", key, cents); }

    /** The calls since last asked, once. */
    std::vector<std::string> take()                         { auto taken = calls; calls.clear(); return taken; }

private:
    /* The fold expression writes a space and then each value, in argument order; with no values
       the entry is the bare name. Floats and doubles print with the stream's default six
       significant digits. */
    template <typename... Values>
    void record (const char* name, Values... values)
    {
        std::ostringstream text;
        text << name;
        ((text << ' ' << values), ...);
        calls.push_back (text.str());
    }
};
