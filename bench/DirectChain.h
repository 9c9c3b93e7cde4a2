#pragma once

#include "engine/OutputStage.h"
#include "engine/StereoDelay.h"
#include "engine/TankReverb.h"
#include "engine/TrumpetEngine.h"

#include "BenchmarkSupport.h"
#include "NotePattern.h"

#include <algorithm>
#include <vector>

/** The shared pattern's events as the processor hands them to the voice. */
inline void applyToEngine (TrumpetEngine& engine, const NotePattern::Event& e) noexcept
{
    using NotePattern::Event;

    switch (e.type)
    {
        case Event::noteOn:     engine.noteOn (e.note, e.velocity); break;
        case Event::noteOff:    engine.noteOff (e.note); break;
        case Event::pitchWheel: engine.setPitchBend (e.value); break;
        case Event::vibrato:    engine.setVibratoDepth (e.value); break;
    }
}

/** The voice and the effects driven directly, as the processor's sound path runs them (the voice
    renders a chunk up to the next event, then the delay, the reverb and the output stage take
    it), without the processor around them: what the sound itself costs, without the events'
    route, the parameters, the switches and the rest checks. */
class DirectChain
{
public:
    DirectChain (float sampleRate, int blockSize, float effectLevel)
        : engine (sampleRate, 440.0f), delay (sampleRate), reverb (sampleRate), output (sampleRate),
          left ((size_t) blockSize), right ((size_t) blockSize), rate (sampleRate)
    {
        delay.setLevel (effectLevel);
        reverb.setLevel (effectLevel);
    }

    /** Plays the pattern once in blocks; returns the sum of squares of the output. */
    double playPattern()
    {
        using namespace NotePattern;
        auto next = pattern().begin();
        const auto blockSize = (int) left.size();
        const auto blocks = patternSamples (rate) / blockSize;
        double energy = 0.0;

        for (int block = 0; block < blocks; ++block)
        {
            const auto blockStart = block * blockSize;

            for (int position = 0; position < blockSize;)
            {
                for (; next != pattern().end() && samplesAt (next->seconds, rate) <= blockStart + position; ++next)
                    applyToEngine (engine, *next);

                const auto nextEvent = next != pattern().end() ? samplesAt (next->seconds, rate) - blockStart : blockSize;
                const auto end = std::clamp (nextEvent, position + 1, blockSize);
                render (position, end - position);
                position = end;
            }

            energy += BenchmarkSupport::sumOfSquares (left.data(), blockSize) + BenchmarkSupport::sumOfSquares (right.data(), blockSize);
        }

        return energy;
    }

private:
    void render (int start, int count) noexcept
    {
        auto* l = left.data() + start;
        auto* r = right.data() + start;
        // The delay takes the voice from the left channel and writes both.
        engine.renderBlock (l, count);
        delay.processBlock (l, r, count);
        reverb.processBlock (l, r, count);
        output.processBlock (l, r, count);
    }

    TrumpetEngine engine;
    StereoDelay delay;
    TankReverb reverb;
    OutputStage output;
    std::vector<float> left, right;
    double rate;
};
