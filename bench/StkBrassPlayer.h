#pragma once

#include "NotePattern.h"

#include <stk/Brass.h>

#include <cmath>

/** STK's Brass playing the shared note pattern the way a plain MIDI synth would: legato notes
    only move the pitch, the wheel bends by up to two semitones, the controller sets vibrato. */
class StkBrassPlayer
{
public:
    explicit StkBrassPlayer (double sampleRate)
    {
        stk::Stk::setSampleRate (sampleRate);
    }

    void apply (const NotePattern::Event& e)
    {
        using Event = NotePattern::Event;

        switch (e.type)
        {
            case Event::noteOn:
                frequency = 440.0 * std::pow (2.0, (e.note - 69) / 12.0);

                if (e.legato)
                    brass.setFrequency (frequency);
                else
                    brass.noteOn (frequency, e.velocity / 127.0);
                break;

            case Event::noteOff:
                if (! e.legato)
                    brass.noteOff (0.5);
                break;

            case Event::pitchWheel:
                brass.setFrequency (frequency * std::pow (2.0, e.value * 2.0 * 2.0 / 12.0));
                break;

            case Event::vibrato:
                brass.controlChange (1, e.value * 128.0);
                break;
        }
    }

    double tick()   { return brass.tick(); }

private:
    stk::Brass brass { 20.0 };
    double frequency = 440.0;
};
