#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include "editor/EditorConnection.h"
#include "processor/AudioThreadGuard.h"
#include "processor/KeyboardEventQueue.h"
#include "processor/LoadedTuning.h"
#include "processor/PlayingSettings.h"
#include "engine/OutputCeiling.h"
#include "midi/MidiEventQueue.h"
#include "midi/MidiInput.h"
#include "midi/MidiSink.h"
#include "model/ParameterTable.h"
#include "processor/ParameterMask.h"
#include "processor/ProgramSnapshot.h"
#include "processor/SnapshotExchange.h"
#include "processor/SoundingNotes.h"
#include "programs/GlobalSettingsStore.h"
#include "programs/ProgramBank.h"

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

class TrumpetEngine;
class StereoDelay;
class TankReverb;
class OutputStage;
class ChangeGate;
class SwitchFade;
class ChainRest;

/** The object the host talks to: identity, parameters, the sound path and the message channel to
    the editor ("UpdateParameter=<index>", "ProgramChanged" and "SettingsChanged").

    Threads. The audio thread (processBlock) never blocks, allocates, reads or writes a file or
    posts a message, and no other thread ever delays or silences it:
    - The sound objects (engine, delay, reverb, output stage, gates) belong to the audio thread.
      The one exception is replacing them (prepareToPlay, a new rate): `soundGuard` is held
      while the pointers are swapped, and a block that finds it taken stays silent with its
      MIDI kept for the next block. Nothing else ever takes the guard.
    - Parameter values set on any other thread (host automation, the editor, a state restore,
      a host program change) go into a per-parameter mailbox that the audio thread empties at
      the start of its next block. A value a MIDI controller sets on the audio thread applies
      at its sample and supersedes an older value still waiting in the mailbox.
    - A MIDI program change is served from `programSnapshot`, the bank's programs parsed in
      advance and published without a lock whenever the bank is re-read.
    - The audio thread tells the message thread what changed (parameters to show again, a new
      current program) through atomics that a timer of the processor turns into the editor's
      messages and the host's display update.
    - Changes that would cut the sound (a program, the instrument, the tuning) fade the output
      out over a few milliseconds, run at silence and fade in; events that follow such a change
      act after it.
    - Notes played on the editor's keyboards come from the message thread through a wait-free
      queue of preallocated events (`keyboardEvents`). The audio thread drains it at the start of
      a block and handles them at the block's first sample, before the block's own events, on the
      channel the instrument listens to; from there they are MIDI like any other. What the queue
      cannot take waits on the message thread (`keyboardBacklog`) for a later block.
    - The keys the voice holds reach the keyboard display through `soundingNotes`, atomic words
      the audio thread rewrites after each block and the message thread polls.
    - A tuning loaded from files (or restored with the state, or the default) is read and turned
      into a table of key frequencies off the audio thread, and published through `keyTables`;
      the audio thread hands a new table to the voice at the start of its next block.
    Every MIDI event acts at its own sample: a block is rendered up to each event, then the
    event is handled.
*/
class CorvaneAudioProcessor : public juce::AudioProcessor,
                              public juce::ActionBroadcaster,
                              public EditorConnection,
                              private MidiSink,
                              private juce::AudioProcessorParameter::Listener,
                              private juce::Timer
{
public:
    // Every public function names the threads that may call it, last in its comment:
    //   "Thread: audio."          the host's audio thread, inside processBlock;
    //   "Thread: message."        the message thread (the editor, the host's editor and program calls);
    //   "Thread: any."            any thread, the audio thread included, without waiting on another;
    //   "Thread: any but audio."  any thread except the audio thread (it may read files or wait).
    // Host calls that JUCE's wrappers make (construction, preparation, state) come on whatever
    // thread the host chooses, never the audio thread and never during processBlock.

    /** Thread: any but audio. */
    CorvaneAudioProcessor();
    ~CorvaneAudioProcessor() override;

    /** Thread: any. */
    const juce::String getName() const override;

    /** A new rate or block size: the sound objects are rebuilt and swapped in. Thread: any but audio. */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    /** Thread: any but audio. */
    void releaseResources() override;
    /** Thread: any but audio. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Thread: audio. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    /** From the last note-off until the output is below -90 dBFS, at the current settings. Thread: any. */
    double getTailLengthSeconds() const override;
    /** Thread: any. */
    bool acceptsMidi() const override;
    /** Thread: any. */
    bool producesMidi() const override;
    /** Thread: any. */
    bool isMidiEffect() const override;
    bool supportsMPE() const override;

    /** The newest editor is the only one that hears from the processor. Thread: message. */
    juce::AudioProcessorEditor* createEditor() override;
    /** Thread: any. */
    bool hasEditor() const override;

    /** Read without the bank's lock. Thread: any. */
    int getNumPrograms() override;
    /** Read without the bank's lock. Thread: any. */
    int getCurrentProgram() override;

    /** From the host or the editor: loads the stored program at once. Inside processBlock (a
        MIDI program change): switches to it from the snapshot at the next silence.
        Thread: any. */
    void setCurrentProgram (int index) override;
    /** Thread: any but audio. */
    const juce::String getProgramName (int index) override;
    /** Thread: any but audio. */
    void changeProgramName (int index, const juce::String& newName) override;

    /** Thread: any but audio. */
    void getStateInformation (juce::MemoryBlock& destData) override;
    /** Thread: any but audio. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Builds a new engine, delay, reverb, output stage and gates for the rate, sets them to the
        current parameter values and swaps them in where the audio thread cannot be using the old
        ones. Thread: any but audio. */
    void createDspObjects (float sampleRate);

    /** The processor's parameter for a table identifier, or nullptr. Thread: any. */
    juce::AudioProcessorParameter* getParameterForId (const juce::String& id) const;

    /** The output level for the editor's display. Thread: any. */
    float getOutputLevel() const override;

    /** Whether the sound path may stop computing once nothing audible is left (it may unless
        told otherwise): a path that never rests is what a resting one is compared against. The
        audio thread takes it at its next block. Thread: any. */
    void setChainMayRest (bool mayRest) noexcept    { chainMayRest.store (mayRest); }

    /** Whether the sound path ended the last block resting. Thread: any. */
    bool isChainResting() const noexcept            { return chainResting.load (std::memory_order_relaxed); }

    /** A note of the editor's keyboards (note on or note off), for the audio thread's next block.
        Its channel is replaced by the one the instrument listens to. The queue has one
        producer. Thread: message. */
    void addKeyboardMidi (const juce::MidiMessage& message) override;

    /** The keys the voice held at the end of the last block, from any source. Thread: any. */
    SoundingNotes::Set getSoundingNotes() const noexcept override   { return soundingNotes.get(); }

    /** The lowest and highest MIDI note the current instrument plays. Thread: any. */
    std::pair<int, int> getPlayingRange() const override;

    /** Calls inspector (engine, stereoDelay, reverb, outputStage) with the audio thread kept
        out, for diagnostics and tests. Thread: any but audio. */
    template <typename Inspector>
    void inspectSoundObjects (Inspector&& inspector)
    {
        withSoundObjects ([&] { inspector (std::as_const (*engine), std::as_const (*stereoDelay),
                                           std::as_const (*reverb), std::as_const (*outputStage)); });
    }

    //==============================================================================
    /** The stored text of a global setting, or `defaultText` when none is stored. Thread: message. */
    juce::String getSetting (const juce::String& key, const juce::String& defaultText) const override;

    /** Re-reads the settings file and decodes all five options. Thread: message. */
    void loadGlobalSettings() override;

    /** Stores one option in the settings file shared by all instances and decodes it.
        @returns false when the file could not be written; the option is in force all the same
        Thread: message. */
    bool setGlobalSetting (const juce::String& key, const juce::String& text) override;

    /** What the bank and the settings store had to set aside or recover since last asked, once.
        Thread: message. */
    juce::String takeRecoveryNotices() override;

    /** The stored programs; the editor stores, deletes, renames and restores through it. Thread: message. */
    ProgramBank& getProgramBank() noexcept override { return *programBank; }

    /** Where the processor tells the editor of changes. Thread: message. */
    juce::ActionBroadcaster& getEditorMessages() override           { return *this; }
    /** Parameter `index` of the table. Thread: any. */
    juce::AudioProcessorParameter& getParameterAt (int index) override { return *getParameters()[index]; }
    /** Thread: any. */
    bool isStandaloneApplication() const noexcept override          { return wrapperType == wrapperType_Standalone; }

    /** The folder of the bank and settings files, ending in a separator. Thread: any. */
    const juce::String& getSettingsFolder() const noexcept { return settingsFolder; }

    /** MIDI learn: the next controller moved is bound to the parameter, stored with the global
        options (the binding goes before the controller's other uses). Thread: message. */
    void learnMidiController (int parameterIndex) override;

    /** Removes the parameter's learned controller. Thread: message. */
    void forgetMidiController (int parameterIndex) override;

    /** Thread: message. */
    juce::String describeLearnedControllers() const override;

    /** The parameter waiting to learn a controller, or -1. Thread: any. */
    int getLearningParameter() const noexcept       { return learningParameter.load(); }

    //==============================================================================
    /** The tuning in force: its files, or none for twelve-tone equal temperament. Thread: any but audio. */
    TuningFiles getTuningFiles() const override;
    /** The description line of the scale in force, empty in equal temperament. Thread: any but audio. */
    juce::String getTuningDescription() const override;

    /** Reads the files and puts their tuning in force; a sounding note glides to its new pitch.
        @returns empty, or the one line saying why the files were refused (nothing changed)
        Thread: message. */
    juce::String loadTuning (const TuningFiles& files) override;

    /** Twelve-tone equal temperament again, behind a short fade. Thread: message. */
    void resetTuning() override;

    /** Whether new instances start in the tuning in force. Thread: message. */
    bool isTuningTheDefault() const override;

    /** Stores the tuning in force as the default for new instances, or stores none (they start
        in equal temperament). @returns false when the settings file could not be written
        Thread: message. */
    bool setTuningAsDefault (bool shouldBeDefault) override;

    /** The decoded global options. Thread: any. */
    int getMidiChannel() const noexcept             { return midiChannel; }
    bool getReceiveProgramChange() const noexcept   { return receiveProgramChange; }
    int getExpressionCC() const noexcept            { return expressionCC; }
    int getVibratoCC() const noexcept               { return vibratoCC; }
    float getGlobalTuning() const noexcept          { return globalTuning; }

private:
    /** The buses the wrapper creating this instance gets: the LV2 build has no audio input. */
    static BusesProperties busesFor (WrapperType wrapper);

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void timerCallback() override;

    // Audio thread: the block, rendered event by event.
    void renderWithEvents (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midiMessages);
    int renderUntil (juce::AudioBuffer<float>& buffer, int start, int end);
    void takeMidiOptions();
    void takeRequestsFromOtherThreads();
    void takeKeyboardEvents();
    void sendKeyboardBacklog();

    // Audio thread: what MIDI asks of the instrument, from midiInput.
    void wake() override;
    void noteOn (int note, int velocity) override;
    void noteOff (int note) override;
    void releaseAllKeys() override;
    void silenceAllSound() override;
    void setPitchBend (float bend) override;
    void setAftertouch (float pressure) override;
    void setVibratoDepth (float depth) override;
    void setPedal (bool down) override;
    void setExpression (float value) override;
    void setNoteBend (float semitones) override;
    void setBrightness (float amount) override;
    void mpeSwitched (bool on) override;
    void setControllerParameter (int parameterIndex, float value) override;
    void selectProgram (int program) override;
    void controllerLearned (int controller, int parameterIndex) override;
    void retuneKey (int key, double hz) override;
    void retuneKeyFromEqualTemperament (int key, double cents) override;
    void storeLearnedController();
    void publishMidiOptions();
    static MidiInput::ControllerMap controllerParameters() noexcept;

    // Audio thread: changes that fade the sound out first.
    void requestSwitch();
    void runSwitch();
    bool isOutputSilent() const noexcept;
    void trackSilence (const float* left, const float* right, int count) noexcept;

    // Audio thread: the chain stops computing once nothing audible is left, and any event wakes it.
    void renderAfterTheVoice (float* left, float* right, int count);
    void passSilence (float* left, float* right, int count);
    void restChainOnceTheTailsHaveDied();
    void wakeChain();
    double effectTailSeconds (float attenuation) const;
    float getSampleRateInUse() const noexcept;
    void applyProgramValues (int index);

    void setParameterOnAudioThread (int index, float normalisedValue);
    void applyNewestValue (int index, float normalisedValue);
    static float sanitised (float value) noexcept;
    void applyParameter (int index, float normalisedValue);
    void applyMailbox (ParameterMask::Word mask);
    void applyGatedSwitch (int& state, int on, void (*apply) (void*, float));
    static void applyPedalBend (void* processor, float x);
    void announceParameter (int index);

    /** Runs function with the sound objects to itself: at once on the audio thread inside
        processBlock, otherwise after taking the guard, which keeps the audio thread out. */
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

    void silenceSoundObjects();
    void retuneEngine();
    void putTuningInForce (std::optional<LoadedTuning> tuning);
    void publishKeyTable();
    void restoreInstanceOptions (const juce::XmlElement& state);
    void restoreTuning (const juce::XmlElement& state);
    void loadDefaultTuning();
    std::optional<LoadedTuning> storedDefaultTuning() const;
    void takeKeyTable();
    void rebuildProgramSnapshot();
    void syncCurrentProgram();
    void checkSharedFiles();

    //==============================================================================
    // Built after the parameters and the sound objects, which its start-up applies a program to.
    std::unique_ptr<ProgramBank> programBank;

    std::unique_ptr<TrumpetEngine> engine;
    std::unique_ptr<StereoDelay> stereoDelay;
    std::unique_ptr<TankReverb> reverb;
    std::unique_ptr<OutputStage> outputStage;
    std::unique_ptr<ChangeGate> changeGate;
    std::unique_ptr<SwitchFade> switchFade;
    std::unique_ptr<ChainRest> chainRest;
    OutputCeiling outputCeiling;

    juce::String settingsFolder;
    std::unique_ptr<GlobalSettingsStore> settingsStore;

    // Written by the editor on the message thread, read by the audio thread.
    std::atomic<bool> receiveProgramChange { true };
    std::atomic<int> midiChannel { 17 };
    std::atomic<int> expressionCC { 11 };
    std::atomic<int> vibratoCC { 1 };
    std::atomic<float> globalTuning { 440.0f };

    AudioThreadGuard soundGuard;

    // The thread inside processBlock, and the message thread while its timer passes the audio
    // thread's values to their listeners; null otherwise.
    std::atomic<juce::Thread::ThreadID> renderingThread { nullptr };
    std::atomic<juce::Thread::ThreadID> notifyingThread { nullptr };
    std::atomic<bool> soundObjectsBuilt { false };
    std::atomic<bool> chainMayRest { true };
    std::atomic<bool> chainResting { false };

    // The output stage's level as of the last block: the editor may read it while the stage is
    // being replaced.
    std::atomic<float> outputLevel { 0.0f };

    // Parameter values waiting for the audio thread, one slot per parameter.
    std::array<std::atomic<float>, numParameters> pendingValues {};
    std::atomic<ParameterMask::Word> pendingMask { 0 };

    // Requests from other threads that the audio thread takes at the start of a block.
    std::atomic<bool> hostProgramSwitch { false };
    std::atomic<bool> retuneRequested { false };

    // What the audio thread has to tell the message thread: values it set (for every listener of
    // the parameter) and values other threads set (for the editor).
    std::atomic<ParameterMask::Word> parametersToNotify { 0 };
    std::atomic<ParameterMask::Word> parametersToAnnounce { 0 };
    std::atomic<int> programSwitchedByMidi { -1 };
    std::atomic<bool> programChangeToAnnounce { false };

    SnapshotExchange<ProgramSnapshot> programSnapshot;

    // How MIDI plays the instrument, decoded from the global options on the message thread and
    // taken by the audio thread at the start of each block.
    SnapshotExchange<MidiInput::Options> midiOptions;
    // Audio thread: the options last handed to the MIDI input and the voice. Options are replaced,
    // never changed in place, and a replaced object outlives every block that could still see it,
    // so another address is always other options; null when new sound objects need them again.
    const MidiInput::Options* appliedMidiOptions = nullptr;

    // The tuning in force, on the message thread and whatever thread a host saves or restores
    // the state on (tuningLock; never taken by the audio thread), and what a damaged one in a
    // restored state had to say.
    juce::CriticalSection tuningLock;
    std::optional<LoadedTuning> tuningInForce;
    juce::String tuningNotice;

    // Its key table for the audio thread, none in equal temperament, built whenever the tuning
    // or the reference A changes.
    SnapshotExchange<LoadedTuning::KeyFrequencies> keyTables;

    // MIDI learn: the parameter waiting for a controller (message thread to audio thread, through
    // midiOptions), and the controller the audio thread saw moved for it, packed with the
    // parameter into one int for the timer to store (-1 when none).
    std::atomic<int> learningParameter { -1 };
    std::atomic<int> learnedBinding { -1 };

    // Per-note expression is an option of this instance: it starts as the settings have it, the
    // settings page and the instance's saved state set it, and so does a controller's
    // configuration message on the audio thread, which leaves the rest to the timer.
    std::atomic<bool> mpeMode { false };
    std::atomic<bool> mpeSwitchToAnnounce { false };

    KeyboardEventQueue keyboardEvents;
    juce::Array<MidiEventQueue::Event> keyboardBacklog;     // message thread only
    int intervalsSinceFileCheck = 0;                        // message thread only
    bool noticeAnnounced = false;                           // message thread only
    SoundingNotes soundingNotes;

    //==============================================================================
    // The audio thread's own state. createDspObjects resets the switch state while it holds the
    // guard; the kept events are the audio thread's alone, also in a block the guard kept out.
    struct SwitchRequest
    {
        int program = -1;               // a MIDI program change
        bool hostProgram = false;       // values of a host's program change wait in heldValues
        bool instrumentType = false;
        bool tuning = false;
        bool soundOff = false;          // MIDI's All Sound Off
    };

    /** The switches as last applied or requested, so that only a change is acted on. */
    struct SwitchState
    {
        int instrumentType = -1;
        int timbre = -1;
        int pedalBend = -1;
        float tuning = 0.0f;
    };

    MidiInput midiInput { *this, controllerParameters() };
    MidiEventQueue carriedEvents;
    const ProgramSnapshot* blockSnapshot = nullptr;
    const LoadedTuning::KeyFrequencies* appliedKeyTable = nullptr;    // the table the voice plays, or none
    SwitchRequest switchRequest;
    SwitchState switches;
    ParameterMask::Word heldValues = 0;
    int samplesSinceAudible = 0;
    bool switchingNow = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneAudioProcessor)
};
