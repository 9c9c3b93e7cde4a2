#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include "engine/AudioThreadGuard.h"
#include "processor/ParameterTable.h"
#include "programs/GlobalSettingsStore.h"
#include "programs/ProgramBank.h"

#include <array>
#include <atomic>
#include <memory>
#include <utility>

class TrumpetEngine;
class StereoDelay;
class TankReverb;
class OutputStage;
class ChangeGate;

/** The object the host talks to: identity, parameters, the sound path and the message channel to
    the editor ("UpdateParameter=<index>" and "ProgramChanged").

    Threads: the sound objects are touched only while `soundGuard` is held. The audio thread only
    ever tries to take it; parameter changes made on other threads while it renders wait in
    `pendingValues` and are applied at the start of the next block. */
class CorvaneAudioProcessor : public juce::AudioProcessor,
                              public juce::ActionBroadcaster,
                              private juce::AudioProcessorParameter::Listener
{
public:
    CorvaneAudioProcessor();
    ~CorvaneAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Builds a new engine, delay, reverb, output stage and change gate for the rate and swaps
        them in where the audio thread cannot be using the old ones. */
    void createDspObjects (float sampleRate);

    /** The processor's parameter for a table identifier, or nullptr. */
    juce::AudioProcessorParameter* getParameterForId (const juce::String& id) const;

    /** The output level for the editor's display; safe from any thread. */
    float getOutputLevel() const;

    /** Calls inspector (engine, stereoDelay, reverb, outputStage) with the audio thread kept
        out, for diagnostics and tests. Never from the audio thread outside processBlock. */
    template <typename Inspector>
    void inspectSoundObjects (Inspector&& inspector)
    {
        withSoundObjects ([&] { inspector (std::as_const (*engine), std::as_const (*stereoDelay),
                                           std::as_const (*reverb), std::as_const (*outputStage)); });
    }

    //==============================================================================
    /** The stored text of a global setting, or `defaultText` when none is stored. */
    juce::String getSetting (const juce::String& key, const juce::String& defaultText) const;

    /** Re-reads the settings file and decodes all five options. */
    void loadGlobalSettings();

    /** Stores one option in the settings file shared by all instances and decodes it.
        Message thread.
        @returns false when the file could not be written; the option is in force all the same */
    bool setGlobalSetting (const juce::String& key, const juce::String& text);

    /** The stored programs; the editor stores, deletes, renames and restores through it. */
    ProgramBank& getProgramBank() noexcept          { return *programBank; }

    /** The folder of the bank and settings files, ending in a separator. */
    const juce::String& getSettingsFolder() const noexcept { return settingsFolder; }

    int getMidiChannel() const noexcept             { return midiChannel; }
    bool getReceiveProgramChange() const noexcept   { return receiveProgramChange; }
    int getExpressionCC() const noexcept            { return expressionCC; }
    int getVibratoCC() const noexcept               { return vibratoCC; }
    float getGlobalTuning() const noexcept          { return globalTuning; }

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    void renderSamples (juce::AudioBuffer<float>& buffer);
    void handleMidiEvent (const juce::MidiMessage& message);
    void handleController (int controller, float value);

    void applyParameter (int index, float normalisedValue);
    static void applyShrillTimbre (void* processor, float x);
    static void applyPedalBend (void* processor, float x);
    void postParameterValue (int index, float normalisedValue);
    void applyPendingValues();

    /** Runs function with the sound objects to itself: at once on the audio thread inside
        processBlock (it holds the guard already), otherwise after taking the guard. */
    template <typename Function>
    void withSoundObjects (Function&& function)
    {
        if (isRenderingOnThisThread())
        {
            function();
            return;
        }

        const AudioThreadGuard::Scope scope (soundGuard);
        function();
    }

    bool isRenderingOnThisThread() const noexcept;

    void retuneEngine();
    void silenceSoundObjects();

    //==============================================================================
    // Built after the parameters and the sound objects, which its start-up applies a program to.
    std::unique_ptr<ProgramBank> programBank;

    std::unique_ptr<TrumpetEngine> engine;
    std::unique_ptr<StereoDelay> stereoDelay;
    std::unique_ptr<TankReverb> reverb;
    std::unique_ptr<OutputStage> outputStage;
    std::unique_ptr<ChangeGate> changeGate;

    juce::String settingsFolder;
    std::unique_ptr<GlobalSettingsStore> settingsStore;

    // Written by the editor on the message thread, read by the audio thread.
    std::atomic<bool> receiveProgramChange { true };
    std::atomic<int> midiChannel { 17 };
    std::atomic<int> expressionCC { 11 };
    std::atomic<int> vibratoCC { 1 };
    std::atomic<float> globalTuning { 440.0f };

    AudioThreadGuard soundGuard;
    std::atomic<bool> soundObjectsBuilt { false };

    // The output stage's level as of the last block: the editor may read it while the stage is
    // being replaced.
    std::atomic<float> outputLevel { 0.0f };

    // Events of a block the audio thread could not render, handled with the next one.
    juce::MidiBuffer deferredMidi;

    // Parameter values waiting for the audio thread, one slot per parameter.
    std::array<std::atomic<float>, numParameters> pendingValues {};
    std::atomic<std::uint32_t> pendingMask { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneAudioProcessor)
};
