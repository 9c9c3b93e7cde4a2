#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <random>
#include <vector>

/** Blocks of MIDI carrying every kind of event the instrument acts on or passes over: notes and
    legato, wheel, channel and key pressure, the pedal, the expression, breath and vibrato
    controllers (alone and as 14-bit pairs), every hard-wired controller, the channel-mode
    messages (All Sound Off, Reset All Controllers, All Notes Off), controllers it ignores,
    program changes (some past the bank's end), long SysEx and bursts of controllers, and an
    expressive controller's: the configuration message switching per-note mode on and off, bend
    ranges, and notes with their own bend, pressure and slide on every channel; built in
    advance, so building them is not counted. */
inline std::vector<juce::MidiBuffer> everyKindOfMidi (int numBlocks, int blockSize, unsigned seed,
                                                      bool withSysEx = true, bool withProgramChanges = true)
{
    std::mt19937 random (seed);
    const auto below = [&random] (int limit) { return (int) (random() % (unsigned) limit); };

    // Vibrato, expression, breath, the pedal, the channel-mode messages, bank select, and the
    // controllers wired to parameters.
    const std::vector<int> controllers { 1, 2, 11, 64, 120, 121, 123, 0, 32, 7, 12, 13, 14, 20, 21, 22, 23, 24, 25, 91, 93 };
    const std::vector<int> fourteenBitControllers { 1, 2, 7, 11 };

    std::vector<juce::uint8> longSysEx (300, 0x11);
    std::vector<juce::MidiBuffer> blocks ((size_t) numBlocks);
    int note = 60;

    for (auto& block : blocks)
    {
        const auto position = below (blockSize);

        switch (below (14))
        {
            case 0:  block.addEvent (juce::MidiMessage::noteOff (1, note), position);
                     note = 48 + below (30);
                     block.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (1 + below (127))), position); break;
            case 1:  block.addEvent (juce::MidiMessage::noteOn (1, 48 + below (30), (juce::uint8) 90), position); break;
            case 2:  block.addEvent (juce::MidiMessage::pitchWheel (1, below (16384)), position); break;
            case 3:  block.addEvent (juce::MidiMessage::channelPressureChange (1, below (128)), position); break;
            case 4:  block.addEvent (juce::MidiMessage::aftertouchChange (1, note, below (128)), position); break;
            case 5:
            case 6:  block.addEvent (juce::MidiMessage::controllerEvent (1, controllers[(size_t) below ((int) controllers.size())], below (128)), position); break;
            case 7:  if (withProgramChanges) block.addEvent (juce::MidiMessage::programChange (1, below (12)), position); break;
            case 8:  if (withSysEx) block.addEvent (juce::MidiMessage::createSysExMessage (longSysEx.data(), (int) longSysEx.size()), position); break;
            case 9:  for (int i = 0; i < 40; ++i)   // a burst, as a controller sweep gives
                         block.addEvent (juce::MidiMessage::controllerEvent (1, 11, below (128)), below (blockSize));
                     break;
            case 10: {  // a 14-bit pair: the coarse value, then the fine one 32 numbers higher
                         const auto coarse = fourteenBitControllers[(size_t) below ((int) fourteenBitControllers.size())];
                         block.addEvent (juce::MidiMessage::controllerEvent (1, coarse, below (128)), position);
                         block.addEvent (juce::MidiMessage::controllerEvent (1, coarse + 32, below (128)), position);
                         break;
                     }
            case 11: {  // registered parameter 6 (zones) on a manager channel, or 0 (bend range) anywhere
                         const auto channel = below (3) == 0 ? 1 + below (16) : (below (2) == 0 ? 1 : 16);
                         const auto parameter = channel == 1 || channel == 16 ? 6 * below (2) : 0;
                         block.addEvent (juce::MidiMessage::controllerEvent (channel, 101, 0), position);
                         block.addEvent (juce::MidiMessage::controllerEvent (channel, 100, parameter), position);
                         block.addEvent (juce::MidiMessage::controllerEvent (channel, 6, below (16)), position);
                         block.addEvent (juce::MidiMessage::controllerEvent (channel, 38, below (100)), position);
                         break;
                     }
            case 12: {  // a finger on a channel of its own: bend, pressure and slide, then its note
                         const auto channel = 2 + below (15);
                         block.addEvent (juce::MidiMessage::pitchWheel (channel, below (16384)), position);
                         block.addEvent (juce::MidiMessage::channelPressureChange (channel, below (128)), position);
                         block.addEvent (juce::MidiMessage::controllerEvent (channel, 74, below (128)), position);
                         if (below (2) == 0)
                             block.addEvent (juce::MidiMessage::noteOn (channel, 48 + below (30), (juce::uint8) (1 + below (127))), position);
                         else
                             block.addEvent (juce::MidiMessage::noteOff (channel, 48 + below (30)), position);
                         break;
                     }
            default: break;
        }
    }

    return blocks;
}

