#pragma once

#include "engine/TrumpetEngine.h"
#include "processor/CorvaneAudioProcessor.h"
#include "engine/OutputStage.h"
#include "engine/StereoDelay.h"
#include "engine/TankReverb.h"
#include "support/MessageCollector.h"

#include <functional>

/** A prepared processor driven block by block, as a host drives it, with its messages collected. */
class ProcessorHarness
{
public:
    static constexpr double sampleRate = 44100.0;
    static constexpr int blockSize = 512;

    ProcessorHarness()
    {
        processor.prepareToPlay (sampleRate, blockSize);
        processor.addActionListener (&collector);
        runThroughGate();   // let the output stage fade in
        deliverPendingMessages();
        collector.messages.clear();
    }

    ~ProcessorHarness()
    {
        processor.removeActionListener (&collector);
    }

    /** One block carrying the given events, all at the given sample position. */
    void runBlock (std::initializer_list<juce::MidiMessage> events, int position = 0)
    {
        juce::MidiBuffer midi;
        for (const auto& event : events)
            midi.addEvent (event, position);

        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    void runBlocks (int count)
    {
        for (int i = 0; i < count; ++i)
            runBlock ({});
    }

    /** Blocks enough for a deferred change to pass the gate: wait, fade-out, change, fade-in. */
    void runThroughGate()     { runBlocks ((int) (sampleRate * 0.2) / blockSize + 1); }

    /** Sets a parameter as the editor or the host does, then runs the block that applies it. */
    void setParameter (const juce::String& id, float normalisedValue)
    {
        processor.getParameterForId (id)->setValueNotifyingHost (normalisedValue);
        runBlock ({});
    }

    float parameterValue (const juce::String& id)
    {
        return processor.getParameterForId (id)->getValue();
    }

    const TrumpetEngine& engine()   { return *inspect (&captured.engine); }
    const StereoDelay& delay()      { return *inspect (&captured.delay); }
    const TankReverb& reverb()      { return *inspect (&captured.reverb); }
    const OutputStage& output()     { return *inspect (&captured.output); }

    juce::StringArray takeMessages()
    {
        deliverPendingMessages();
        auto messages = collector.messages;
        collector.messages.clear();
        return messages;
    }

    float peakOf (int channel) const    { return buffer.getMagnitude (channel, 0, blockSize); }

    CorvaneAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    MessageCollector collector;

private:
    struct Captured
    {
        const TrumpetEngine* engine = nullptr;
        const StereoDelay* delay = nullptr;
        const TankReverb* reverb = nullptr;
        const OutputStage* output = nullptr;
    } captured;

    // The objects stay valid until the next prepareToPlay; tests read them between blocks.
    template <typename Object>
    Object* inspect (Object** slot)
    {
        processor.inspectSoundObjects ([this] (const auto& e, const auto& d, const auto& r, const auto& o)
        {
            captured = { &e, &d, &r, &o };
        });
        return *slot;
    }
};
