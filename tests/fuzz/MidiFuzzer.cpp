// MIDI streams with host automation and host block sizes: any sequence of raw MIDI bytes,
// parameter values (including ones no well-behaved host sends), sample rates and block sizes
// from 0 to 4096 must give finite, bounded output.
//
// Input format, read from the front (see make_midi_seeds.py): one byte choosing the sample rate,
// then commands, each an opcode byte and its operands:
//   0 block    two bytes little-endian: the block size modulo 4097; renders the waiting events
//   1 event    one byte n (1 ... 8), n raw MIDI bytes, one byte position within the next block
//   2 value    one byte parameter index, one byte value / 255
//   3 raw      one byte parameter index, four bytes of a float, used as they are (NaN, infinity)
//   4 prepare  one byte choosing a new sample rate
//   5 release  releaseResources

#include "fuzz/FuzzEnvironment.h"

#include <cstring>

namespace
{
    constexpr int maximumBlockSize = 4096;
    constexpr int maximumEventSize = 8;
    constexpr double sampleRates[] { 44100.0, 48000.0, 96000.0, 22050.0, 8000.0, 192000.0 };

    class InputReader
    {
    public:
        InputReader (const std::uint8_t* bytes, std::size_t count) : data (bytes), size (count) {}

        bool isExhausted() const noexcept   { return position >= size; }
        std::uint8_t next() noexcept        { return isExhausted() ? 0 : data[position++]; }

        float nextRawFloat() noexcept
        {
            std::uint32_t bits = 0;

            for (int i = 0; i < 4; ++i)
                bits |= (std::uint32_t) next() << (8 * i);

            float value;
            std::memcpy (&value, &bits, sizeof (value));
            return value;
        }

        double nextSampleRate() noexcept    { return sampleRates[next() % std::size (sampleRates)]; }

        int nextBlockSize() noexcept
        {
            const int low = next();
            const int high = next();
            return (low | (high << 8)) % (maximumBlockSize + 1);
        }

    private:
        const std::uint8_t* data;
        std::size_t size;
        std::size_t position = 0;
    };

    /** One processor for the whole run, brought back to its defaults before every input, so
        that an input's outcome does not depend on the inputs before it. */
    class Player
    {
    public:
        Player()
        {
            buffer.setSize (2, maximumBlockSize);
            midi.ensureSize (4096);
        }

        void play (InputReader& input)
        {
            resetParameters();
            processor.prepareToPlay (input.nextSampleRate(), maximumBlockSize);
            midi.clear();

            while (! input.isExhausted())
                runCommand (input);

            renderBlock (maximumBlockSize);
        }

    private:
        void runCommand (InputReader& input)
        {
            switch (input.next() % 6)
            {
                case 0:  renderBlock (input.nextBlockSize()); break;
                case 1:  addEvent (input); break;
                case 2:  setParameter (input.next(), (float) input.next() / 255.0f); break;
                case 3:  setParameter (input.next(), input.nextRawFloat()); break;
                case 4:  processor.prepareToPlay (input.nextSampleRate(), maximumBlockSize); break;
                default: processor.releaseResources(); break;
            }
        }

        void addEvent (InputReader& input)
        {
            std::uint8_t bytes[maximumEventSize];
            const auto count = 1 + input.next() % maximumEventSize;

            for (int i = 0; i < count; ++i)
                bytes[i] = input.next();

            midi.addEvent (bytes, count, input.next());
        }

        void setParameter (int index, float value)
        {
            const auto& parameters = processor.getParameters();
            parameters[index % parameters.size()]->setValueNotifyingHost (value);
        }

        void renderBlock (int numSamples)
        {
            buffer.setSize (2, numSamples, false, false, true);
            processor.processBlock (buffer, midi);
            midi.clear();
            fuzzCheck (isOutputSane (buffer));
        }

        void resetParameters()
        {
            for (auto* parameter : processor.getParameters())
                parameter->setValueNotifyingHost (parameter->getDefaultValue());
        }

        CorvaneAudioProcessor processor;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
    };

    Player& player()
    {
        static Player instance;
        return instance;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzEnvironment::get();
    player();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    InputReader input (data, size);
    player().play (input);
    return 0;
}
