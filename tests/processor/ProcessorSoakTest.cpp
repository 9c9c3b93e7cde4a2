#include <gtest/gtest.h>

#include "processor/CorvaneAudioProcessor.h"
#include "support/OutputChecks.h"

#include <ctime>
#include <random>

namespace
{
    // Simulated time, rendered as fast as the machine goes.
    constexpr double soakSeconds = 600.0;

    // Each cycle plays, then stays silent long enough for the delay and reverb tails to decay
    // towards the denormal range; the end of each silence is what gets timed against playing.
    constexpr double playingSeconds = 45.0;
    constexpr double silentSeconds = 105.0;
    constexpr double timedTailSeconds = 30.0;

    constexpr int maximumBlockSize = 4096;

    // A silent tail may cost somewhat more or less than playing (other branches, cache), but
    // denormal arithmetic costs tens of times more.
    constexpr double slowdownLimit = 5.0;

    double threadCpuSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
    }

    /** A random player and automation host: notes across the whole keyboard on any channel,
        wheel, pressure, pedal, the hard-wired and assignable controllers, program changes, and
        any of the parameters moved to any value. */
    class RandomHost
    {
    public:
        explicit RandomHost (unsigned seed) : random (seed) {}

        /** Mostly ordinary block sizes, often tiny ones, every size from 1 to 4096 possible. */
        int nextBlockSize()
        {
            return chance (4) ? between (1, 32) : between (1, maximumBlockSize);
        }

        void addPlayingEvents (juce::MidiBuffer& midi, int blockSize)
        {
            const auto numEvents = between (0, 3);

            for (int i = 0; i < numEvents; ++i)
                midi.addEvent (nextEvent(), between (0, blockSize - 1));
        }

        void automate (CorvaneAudioProcessor& processor)
        {
            if (! chance (3))
                return;

            const auto& parameters = processor.getParameters();
            const auto numChanges = between (1, 3);

            for (int i = 0; i < numChanges; ++i)
                parameters[between (0, numParameters - 1)]->setValueNotifyingHost (unit (random));
        }

        /** Every key up on every channel, pedal up, wheel centred, pressure off. */
        static void addSilence (juce::MidiBuffer& midi)
        {
            for (int channel = 1; channel <= 16; ++channel)
            {
                midi.addEvent (juce::MidiMessage::controllerEvent (channel, 64, 0), 0);
                midi.addEvent (juce::MidiMessage::pitchWheel (channel, 8192), 0);
                midi.addEvent (juce::MidiMessage::channelPressureChange (channel, 0), 0);

                for (int note = 0; note < 128; ++note)
                    midi.addEvent (juce::MidiMessage::noteOff (channel, note), 0);
            }
        }

    private:
        juce::MidiMessage nextEvent()
        {
            const auto channel = between (1, 16);

            switch (between (0, 9))
            {
                case 0:
                case 1:
                case 2:  return juce::MidiMessage::noteOn (channel, between (0, 127), (juce::uint8) between (0, 127));
                case 3:
                case 4:  return juce::MidiMessage::noteOff (channel, between (0, 127));
                case 5:  return juce::MidiMessage::pitchWheel (channel, between (0, 16383));
                case 6:  return juce::MidiMessage::channelPressureChange (channel, between (0, 127));
                case 7:  return juce::MidiMessage::controllerEvent (channel, nextController(), between (0, 127));
                case 8:  return juce::MidiMessage::programChange (channel, between (0, 15));
                default: return juce::MidiMessage::controllerEvent (channel, 64, between (0, 127));
            }
        }

        int nextController()
        {
            if (chance (2))
                return between (0, 127);

            const auto& row = parameterTable[(size_t) between (0, numParameters - 1)];
            return row.midiCC >= 0 ? row.midiCC : 11;
        }

        int between (int low, int high)     { return std::uniform_int_distribution<int> (low, high) (random); }
        bool chance (int oneIn)             { return between (1, oneIn) == 1; }

        std::mt19937 random;
        std::uniform_real_distribution<float> unit { 0.0f, 1.0f };
    };

    /** CPU time and samples of one kind of stretch. */
    struct Cost
    {
        double seconds = 0.0;
        double samples = 0.0;

        double perSample() const { return seconds / samples; }
    };
}

class ProcessorSoak : public testing::TestWithParam<double> {};

TEST_P (ProcessorSoak, TenMinutesOfRandomPlayingAndAutomationStayFiniteBoundedAndFreeOfDenormalSlowdown)
{
    const auto sampleRate = GetParam();
    CorvaneAudioProcessor processor;
    processor.prepareToPlay (sampleRate, maximumBlockSize);

    RandomHost host ((unsigned) sampleRate);
    juce::AudioBuffer<float> buffer (2, maximumBlockSize);
    juce::MidiBuffer midi;

    const auto cycleSeconds = playingSeconds + silentSeconds;
    Cost playing, silentTail;
    double renderedSamples = 0.0;
    bool wasPlaying = false;

    while (renderedSamples < soakSeconds * sampleRate)
    {
        const auto secondsIntoCycle = std::fmod (renderedSamples / sampleRate, cycleSeconds);
        const auto isPlaying = secondsIntoCycle < playingSeconds;
        const auto blockSize = host.nextBlockSize();

        midi.clear();

        if (isPlaying)
        {
            host.automate (processor);
            host.addPlayingEvents (midi, blockSize);
        }
        else if (wasPlaying)
        {
            RandomHost::addSilence (midi);
        }

        wasPlaying = isPlaying;
        buffer.setSize (2, blockSize, false, false, true);

        const auto started = threadCpuSeconds();
        processor.processBlock (buffer, midi);
        const auto elapsed = threadCpuSeconds() - started;

        ASSERT_TRUE (isOutputSane (buffer)) << "at " << renderedSamples / sampleRate << " s, block of " << blockSize << " magnitude " << buffer.getMagnitude (0, 0, blockSize) << " " << buffer.getMagnitude (1, 0, blockSize) << " playing " << isPlaying;

        if (isPlaying)
            playing = { playing.seconds + elapsed, playing.samples + blockSize };
        else if (secondsIntoCycle >= cycleSeconds - timedTailSeconds)
            silentTail = { silentTail.seconds + elapsed, silentTail.samples + blockSize };

        renderedSamples += blockSize;
    }

    ASSERT_GT (silentTail.samples, 0.0);
    const auto ratio = silentTail.perSample() / playing.perSample();
    RecordProperty ("silentTailToPlayingCostRatio", juce::String (ratio, 3).toStdString());
    EXPECT_LT (ratio, slowdownLimit) << "playing " << playing.perSample() * 1.0e9 << " ns per sample, silent tail "
                                     << silentTail.perSample() * 1.0e9 << " ns per sample";
}

INSTANTIATE_TEST_SUITE_P (HostRates, ProcessorSoak, testing::Values (44100.0, 48000.0, 96000.0),
                          [] (const auto& parameter) { return std::to_string ((int) parameter.param) + "Hz"; });
