#include "processor/CorvaneAudioProcessor.h"

#include "editor/CorvaneAudioProcessorEditor.h"
#include "engine/InstrumentPreset.h"
#include "engine/TrumpetEngine.h"
#include "engine/ChainRest.h"
#include "engine/ChangeGate.h"
#include "engine/OutputCeiling.h"
#include "engine/OutputStage.h"
#include "engine/StereoDelay.h"
#include "engine/SwitchFade.h"
#include "engine/TankReverb.h"
#include "model/ListedControllers.h"
#include "model/WellFormedText.h"
#include "programs/ProgramXml.h"

namespace
{
    constexpr float constructionSampleRate = 44100.0f;

    // How often the message thread passes on what the audio thread flagged.
    constexpr int announceIntervalMilliseconds = 15;

    // How often, in those intervals (about half a second), it looks whether other instances
    // changed the shared files, and tries again what had to wait for them.
    constexpr int sharedFileCheckIntervals = 33;

    // A change that would cut the sound runs at once when the output has stayed below this
    // level (-100 dBFS) for this many samples; otherwise the sound fades out first.
    constexpr float audibleLevel = 1.0e-5f;
    constexpr int silentSamplesForSwitch = 256;

    // A learned controller and its parameter travel from the audio thread to the timer in one
    // atomic int, as controller * learnedBindingBase + parameter; every parameter index fits below it.
    constexpr int learnedBindingBase = 256;
    static_assert (numParameters <= learnedBindingBase);

    // The tail ends when the sound has fallen 90 dB below full scale, from as much as +12 dBFS.
    constexpr float tailAttenuation = 3.1622777e-5f / 4.0f;

    // The longest a voice rings after its last note-off (envelope release and bell resonator),
    // measured on the lowest and highest notes of every instrument with margin.
    constexpr double voiceReleaseSeconds = 1.0;

    // Reverb Size 0 ... 1 is a size factor of 0.5 ... 1.5.

    const juce::String bankName { "Corvane" };

    /** Marks the calling thread as the one rendering (or notifying) for its processor while alive.
        A thread id rather than a thread_local: in a plug-in library the first use of a
        thread_local on a new thread may allocate. */
    struct ThreadMark
    {
        explicit ThreadMark (std::atomic<juce::Thread::ThreadID>& markToSet) noexcept
            : mark (markToSet)  { mark.store (juce::Thread::getCurrentThreadId()); }
        ~ThreadMark() noexcept  { mark.store (nullptr); }

        std::atomic<juce::Thread::ThreadID>& mark;
    };

    namespace SettingKeys
    {
        const juce::String globalTuning { "GlobalTuning" };
        const juce::String midiChannel { "MidiChannel" };
        const juce::String expressionCC { "ExpressionCC" };
        const juce::String vibratoCC { "VibratoCC" };
        const juce::String receiveMidiPC { "ReceiveMidiPC" };
        const juce::String playing { "Playing" };
        const juce::String dynamicsSource { "DynamicsSource" };
        const juce::String midiLearn { "MidiLearn" };
        const juce::String mpeMode { "MpeMode" };
        const juce::String defaultTuning { "DefaultTuning" };
    }

    int decodeController (const juce::String& storedPlace)
    {
        return ListedControllers::controllerAt (storedPlace.getIntValue());
    }

    float decodeTuning (const juce::String& storedStep)
    {
        // Step 1 is A = 430 Hz, step 11 is 440 Hz, step 21 is 450 Hz.
        return (float) storedStep.getIntValue() + 430.0f - 1.0f;
    }

    const juce::String settingsFileName { "Corvane.globals" };

    // The element of the instance's saved state that holds its own options.
    const juce::String instanceOptionsTag { "InstanceOptions" };

    juce::String buildSettingsFolder()
    {
        const auto separator = juce::File::getSeparatorString();
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName()
             + separator + "Brindlework" + separator + "Corvane" + separator;
    }
}

//==============================================================================
// The instrument never reads its input. An LV2 host that cannot resolve the plug-in's class (the
// LV2 core data is often not installed) tells an instrument by its ports alone and takes any audio
// input for an effect's, and the LV2 wrapper writes a port for every input channel, enabled or not:
// so the LV2 build has no input bus. Nor has the VST3 build: the framework's VST3 wrapper copies the
// channel map of every input bus, enabled or not, on every block, which allocates on the audio
// thread. Nor has the standalone application: with an input its window would open the system's
// input device and warn that the input is muted. The VST2 build keeps the stereo input its hosts'
// saved sessions were made with.
juce::AudioProcessor::BusesProperties CorvaneAudioProcessor::busesFor (WrapperType wrapper)
{
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto outputOnly = BusesProperties().withOutput ("Output", stereo, true);

    if (wrapper == wrapperType_LV2 || wrapper == wrapperType_VST3 || wrapper == wrapperType_Standalone)
        return outputOnly;

    return outputOnly.withInput ("Input", stereo, true);
}

CorvaneAudioProcessor::CorvaneAudioProcessor()
    // The wrapper announces its type before it creates the processor (the LV2 turtle generator
    // goes through the same path), and the base class takes its buses only when constructed.
    : AudioProcessor (busesFor (juce::PluginHostType::getPluginLoadedAs()))
{
    settingsFolder = buildSettingsFolder();
    settingsStore = std::make_unique<GlobalSettingsStore> (juce::File (settingsFolder + settingsFileName),
                                                           ProgramBank::bankFileFor (settingsFolder, bankName));

    for (const auto& row : parameterTable)
    {
        auto parameter = createParameter (row);
        parameter->addListener (this);
        addParameter (parameter.release());
    }

    loadGlobalSettings();
    createDspObjects (constructionSampleRate);

    programBank = std::make_unique<ProgramBank> (settingsFolder, bankName, getParameters());

    // Whenever the bank re-reads its file (here, in the editor's operations, in a host's program
    // calls, or on the bank's writer thread after a wait for another instance), the audio thread
    // gets a fresh copy of the programs for MIDI program changes.
    programBank->setOnProgramsReloaded ([this] { rebuildProgramSnapshot(); });
    rebuildProgramSnapshot();
    programBank->loadProgram (0);
    loadDefaultTuning();

    startTimer (announceIntervalMilliseconds);
}

CorvaneAudioProcessor::~CorvaneAudioProcessor()
{
    stopTimer();
    settingsStore.reset();

    chainRest.reset();
    switchFade.reset();
    changeGate.reset();
    outputStage.reset();
    reverb.reset();
    stereoDelay.reset();
    engine.reset();
    programBank.reset();
}

//==============================================================================
const juce::String CorvaneAudioProcessor::getName() const   { return "Corvane"; }
bool CorvaneAudioProcessor::acceptsMidi() const              { return true; }
bool CorvaneAudioProcessor::producesMidi() const             { return false; }
bool CorvaneAudioProcessor::isMidiEffect() const             { return false; }
bool CorvaneAudioProcessor::supportsMPE() const              { return true; }
bool CorvaneAudioProcessor::hasEditor() const                { return true; }

bool CorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // A stereo instrument: the input is never read, so it may be stereo or switched off.
    const auto input = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && (input == juce::AudioChannelSet::stereo() || input.isDisabled());
}

double CorvaneAudioProcessor::getTailLengthSeconds() const
{
    // The voice's release rings through both effects, which run one after the other.
    return voiceReleaseSeconds + effectTailSeconds (tailAttenuation);
}

double CorvaneAudioProcessor::effectTailSeconds (float attenuation) const
{
    // An effect at level 0 is not heard, so it adds no tail.
    const auto value = [this] (ParameterIndex index) { return sanitised (getParameters()[(int) index]->getValue()); };

    const auto echoes = StereoDelay::tailSeconds (value (ParameterIndex::delayLevel), value (ParameterIndex::delayTime),
                                                  value (ParameterIndex::delayFeedback), value (ParameterIndex::delaySpread),
                                                  attenuation);
    const auto room = value (ParameterIndex::reverbLevel) > 0.0f
                          ? TankReverb::tailSeconds (getSampleRateInUse(), value (ParameterIndex::reverbDecay),
                                                     reverbSizeFactor (value (ParameterIndex::reverbSize)), attenuation)
                          : 0.0f;

    return (double) echoes + (double) room;
}

float CorvaneAudioProcessor::getSampleRateInUse() const noexcept
{
    return getSampleRate() > 0.0 ? (float) getSampleRate() : constructionSampleRate;
}

//==============================================================================
void CorvaneAudioProcessor::createDspObjects (float sampleRate)
{
    // Build everything first, off the audio thread's path, then swap under the guard; the old
    // objects die after the guard is released.
    const auto newEngineTuning = globalTuning.load();
    auto newEngine = std::make_unique<TrumpetEngine> (sampleRate, newEngineTuning);
    auto newDelay = std::make_unique<StereoDelay> (sampleRate);
    auto newReverb = std::make_unique<TankReverb> (sampleRate);
    auto newOutputStage = std::make_unique<OutputStage> (sampleRate);
    auto newChangeGate = std::make_unique<ChangeGate> (sampleRate);
    auto newSwitchFade = std::make_unique<SwitchFade> (sampleRate);
    auto newChainRest = std::make_unique<ChainRest> (sampleRate);

    withSoundObjects ([&]
    {
        std::swap (engine, newEngine);
        std::swap (stereoDelay, newDelay);
        std::swap (reverb, newReverb);
        std::swap (outputStage, newOutputStage);
        std::swap (changeGate, newChangeGate);
        std::swap (switchFade, newSwitchFade);
        std::swap (chainRest, newChainRest);
        outputCeiling = OutputCeiling (sampleRate);
        appliedMidiOptions = nullptr;   // the new voice has not heard them

        // New objects are silent: every value, switches included, applies to them at once.
        switches = {};
        switches.tuning = newEngineTuning;
        appliedKeyTable = nullptr;      // the new voice plays equal temperament until the next block
        switchRequest = {};
        heldValues = 0;
        samplesSinceAudible = silentSamplesForSwitch;
        switchingNow = true;

        for (int index = 0; index < numParameters; ++index)
            applyParameter (index, sanitised (getParameters()[index]->getValue()));

        switchingNow = false;
    });

    soundObjectsBuilt = true;
}

void CorvaneAudioProcessor::prepareToPlay (double sampleRate, int)
{
    createDspObjects ((float) sampleRate);

    // The editor and the host hear of every value again.
    for (auto* parameter : getParameters())
    {
        const auto value = parameter->getValue();
        parameter->setValue (value);
        parameter->sendValueChangedMessageToListeners (value);
    }
}

void CorvaneAudioProcessor::releaseResources()
{
    withSoundObjects ([this] { silenceSoundObjects(); });
}

void CorvaneAudioProcessor::silenceSoundObjects()
{
    // Emptied lines alone are not silence: the delay's last output and the reverb's damping
    // filters feed back into them, and would bring the old sound back as faint echoes.
    engine->reset();
    stereoDelay->reset();
    stereoDelay->silence();
    reverb->silence();
    outputCeiling.reset();
}

//==============================================================================
bool CorvaneAudioProcessor::isRenderingOnThisThread() const noexcept
{
    return renderingThread.load() == juce::Thread::getCurrentThreadId();
}

void CorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const juce::ScopedNoDenormals noDenormals;
    const AudioThreadGuard::TryScope guard (soundGuard);

    // Input audio is discarded. The two channels the sound path renders are overwritten anyway.
    const auto firstSilentChannel = guard.isLocked() && buffer.getNumChannels() >= 2 ? 2 : 0;

    for (int channel = firstSilentChannel; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    if (! guard.isLocked())
    {
        // Another thread is replacing the sound objects: this block stays silent, and its events
        // wait so that no note-off is lost.
        for (const auto metadata : midiMessages)
            carriedEvents.push (metadata.data, metadata.numBytes);

        return;
    }

    const ThreadMark rendering (renderingThread);
    blockSnapshot = programSnapshot.acquire();

    chainRest->setEnabled (chainMayRest.load());
    takeMidiOptions();

    takeKeyTable();
    takeRequestsFromOtherThreads();
    takeKeyboardEvents();
    renderWithEvents (buffer, midiMessages);

    outputLevel.store (outputStage->getOutputLevel(), std::memory_order_relaxed);
    chainResting.store (chainRest->isResting(), std::memory_order_relaxed);
    const auto& voice = *engine;

    if (voice.getNumKeysHeld() == 0)
        soundingNotes.clear();
    else
        soundingNotes.update ([&voice] (int note) { return voice.isKeyHeld (note); });
}

void CorvaneAudioProcessor::takeMidiOptions()
{
    // Nearly every block finds the options it already applied: a resting instance skips them.
    const auto* options = midiOptions.acquire();

    if (options == nullptr || options == appliedMidiOptions)
        return;

    midiInput.setOptions (*options);
    engine->setBreathSetsLevel (midiInput.breathSetsLevel());
    appliedMidiOptions = options;
}

void CorvaneAudioProcessor::takeRequestsFromOtherThreads()
{
    // The mask is taken before the program flag is read: a host program change raises its flag
    // before it sets any value, so a value seen here belongs to it whenever the flag is set.
    const auto mask = pendingMask.exchange (0);

    if (hostProgramSwitch.exchange (false))
    {
        switchRequest.hostProgram = true;
        requestSwitch();
    }

    if (switchRequest.hostProgram)
        heldValues |= mask;     // the new program's values apply together, at silence
    else
        applyMailbox (mask);

    if (retuneRequested.exchange (false) && globalTuning.load() != switches.tuning)
    {
        switchRequest.tuning = true;
        requestSwitch();
    }
}

void CorvaneAudioProcessor::takeKeyboardEvents()
{
    // The keyboards' notes join the events kept from earlier blocks, which act at this block's
    // first sample. The player meant them for this instrument: they carry the channel it listens
    // to now. Whatever does not fit stays in the queue for the next block.
    keyboardEvents.pop (MidiEventQueue::capacity - carriedEvents.size(), [&] (MidiEventQueue::Event event)
    {
        event.bytes[0] = midiInput.addressedToInstrument (event.bytes[0]);
        carriedEvents.push (event.bytes, event.size);
    });
}

void CorvaneAudioProcessor::renderWithEvents (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midiMessages)
{
    // Events kept from earlier blocks come first, at the block's first sample; then this block's
    // own, each at its sample. While a switch is fading the sound out, the events after it wait.
    const auto numSamples = buffer.getNumSamples();
    const auto canRender = buffer.getNumChannels() >= 2;
    int carriedDone = 0;
    auto next = midiMessages.cbegin();
    const auto end = midiMessages.cend();
    int position = 0;

    for (;;)
    {
        if (switchFade->isAtSilence() || (switchFade->isPending() && ! canRender))
        {
            runSwitch();
            continue;
        }

        if (! switchFade->isPending())
        {
            if (carriedDone < carriedEvents.size())
            {
                const auto event = carriedEvents.message (carriedDone++);
                midiInput.handle (event.data, event.size);
                continue;
            }

            if (next != end)
            {
                const auto metadata = *next;
                const auto eventPosition = juce::jlimit (position, numSamples, metadata.samplePosition);

                if (eventPosition == position || ! canRender)
                {
                    midiInput.handle (metadata.data, metadata.numBytes);
                    ++next;
                    continue;
                }

                position = renderUntil (buffer, position, eventPosition);
                continue;
            }
        }

        if (position >= numSamples || ! canRender)
            break;

        position = renderUntil (buffer, position, numSamples);
    }

    // A switch still fading at the end of the block keeps the events after it for the next one.
    if (carriedDone > 0)
        carriedEvents.removeFirst (carriedDone);

    for (; next != end; ++next)
        carriedEvents.push ((*next).data, (*next).numBytes);
}

int CorvaneAudioProcessor::renderUntil (juce::AudioBuffer<float>& buffer, int start, int end)
{
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    auto& voice = *engine;
    auto& gate = *changeGate;
    auto& fade = *switchFade;
    auto& rest = *chainRest;

    // Each object renders a chunk before the next one takes it, which keeps its state in
    // registers. A chunk ends where a gate runs deferred changes, a switch reaches silence or the
    // chain comes to rest, so the engine hears them from the next sample on, exactly as if
    // everything ran sample by sample.
    while (start < end)
    {
        const auto count = fade.beginChunk (gate.beginChunk (rest.chunkLength (end - start, voice.getSampleClock())));
        auto* l = left + start;
        auto* r = right + start;

        // A resting voice writes zeros without computing.
        voice.renderBlock (l, count);

        if (rest.isResting())
            passSilence (l, r, count);
        else
            renderAfterTheVoice (l, r, count);

        start += count;

        if (voice.isResting())
            restChainOnceTheTailsHaveDied();

        if (fade.isAtSilence())
            break;
    }

    return start;
}

void CorvaneAudioProcessor::renderAfterTheVoice (float* left, float* right, int count)
{
    stereoDelay->processBlock (left, right, count);
    reverb->processBlock (left, right, count);
    outputStage->processBlock (left, right, count);
    changeGate->processChunk (left, right, count);
    switchFade->processChunk (left, right, count);
    outputCeiling.processBlock (left, right, count);
    trackSilence (left, right, count);
}

void CorvaneAudioProcessor::passSilence (float* left, float* right, int count)
{
    // The voice wrote zeros to the left channel; the effects have nothing left to play.
    std::fill (right, right + count, 0.0f);
    outputStage->passSilence (count);
    outputCeiling.passSilence (count);
    samplesSinceAudible = juce::jmin (samplesSinceAudible + count, silentSamplesForSwitch);

    // Silence passes an open gate and a finished fade unchanged; only running ones need it.
    if (! changeGate->isOpen())
        changeGate->processChunk (left, right, count);

    switchFade->processChunk (left, right, count);
}

void CorvaneAudioProcessor::restChainOnceTheTailsHaveDied()
{
    // What the lines hold reaches the output at the effects' present levels, the delay's echoes
    // also through the reverb. A muted effect is not heard, as the reported tail has it: a muted
    // delay's echoes pass only at its level smoother's floor, 80 dB down, so it is emptied at the
    // first look rather than keep the reverb ringing for seconds below -110 dBFS; emptied, it no
    // longer plays what it held when its level is raised again.
    const auto effectsAreQuiet = [this]
    {
        if (stereoDelay->getHeardLevel() <= 0.0f)
            stereoDelay->silence();

        const auto room = reverb->getWetLevel() * ChainRest::roomGain;
        return reverb->holdsNothingAbove (ChainRest::quietContentFor (room))
            && stereoDelay->holdsNothingAbove (ChainRest::quietContentFor (stereoDelay->getHeardLevel() * (1.0f + room)));
    };

    if (chainRest->shouldRestNow (engine->getSampleClock(), engine->getRestStart(), effectsAreQuiet))
    {
        // Whatever is left lies below the rest level; emptied, it can never come back.
        stereoDelay->silence();
        reverb->silence();
    }
}

void CorvaneAudioProcessor::wakeChain()
{
    engine->wake();
    chainRest->wake (engine->getSampleClock());
}

void CorvaneAudioProcessor::trackSilence (const float* left, const float* right, int count) noexcept
{
    // Counted to the sample, so that how a block is cut into chunks never decides whether a
    // switch waits for a fade.
    for (int i = count; --i >= 0;)
    {
        if (std::abs (left[i]) > audibleLevel || std::abs (right[i]) > audibleLevel)
        {
            samplesSinceAudible = count - 1 - i;
            return;
        }
    }

    samplesSinceAudible = juce::jmin (samplesSinceAudible + count, silentSamplesForSwitch);
}

//==============================================================================
void CorvaneAudioProcessor::requestSwitch()
{
    switchFade->request (isOutputSilent());
}

bool CorvaneAudioProcessor::isOutputSilent() const noexcept
{
    return samplesSinceAudible >= silentSamplesForSwitch;
}

void CorvaneAudioProcessor::runSwitch()
{
    // At silence: whatever the changes cut can no longer be heard.
    const auto request = std::exchange (switchRequest, SwitchRequest {});
    switchingNow = true;
    wakeChain();

    if (request.program >= 0 || request.hostProgram || request.soundOff)
        silenceSoundObjects();

    if (request.tuning)
    {
        switches.tuning = globalTuning.load();
        engine->setTuning (switches.tuning);

        // That lays equal temperament on the keys: a tuning in force goes back on top.
        if (appliedKeyTable != nullptr)
            engine->setKeyFrequencies (*appliedKeyTable);
    }

    if (request.program >= 0)
        applyProgramValues (request.program);

    applyMailbox (std::exchange (heldValues, ParameterMask::Word { 0 }));

    if (request.instrumentType)
        engine->setInstrumentType (switches.instrumentType);

    switchingNow = false;
    switchFade->changed();
}

void CorvaneAudioProcessor::applyProgramValues (int index)
{
    if (blockSnapshot == nullptr || ! juce::isPositiveAndBelow (index, blockSnapshot->size()))
        return;

    const auto& values = blockSnapshot->programs[(size_t) index];

    for (int i = 0; i < numParameters; ++i)
        if (ProgramSnapshot::isStored (values[(size_t) i]))
            setParameterOnAudioThread (i, values[(size_t) i]);

    // The bank learns of its new current program on the message thread (see syncCurrentProgram).
    programSwitchedByMidi.store (index);
    programChangeToAnnounce.store (true);
}

//==============================================================================
MidiInput::ControllerMap CorvaneAudioProcessor::controllerParameters() noexcept
{
    auto map = MidiInput::noControllers();

    for (int index = 0; index < numParameters; ++index)
        if (juce::isPositiveAndBelow (parameterTable[(size_t) index].midiCC, (int) map.size()))
            map[(size_t) parameterTable[(size_t) index].midiCC] = (std::int8_t) index;

    return map;
}

void CorvaneAudioProcessor::wake()                                  { wakeChain(); }
void CorvaneAudioProcessor::noteOn (int note, int velocity)         { engine->noteOn (note, velocity); }
void CorvaneAudioProcessor::noteOff (int note)                      { engine->noteOff (note); }
void CorvaneAudioProcessor::setPitchBend (float bend)               { engine->setPitchBend (bend); }
void CorvaneAudioProcessor::setAftertouch (float pressure)          { engine->setAftertouch (pressure); }
void CorvaneAudioProcessor::setVibratoDepth (float depth)           { engine->setVibratoDepth (depth); }
void CorvaneAudioProcessor::setPedal (bool down)                    { engine->setPedal (down); }
void CorvaneAudioProcessor::setExpression (float value)             { setParameterOnAudioThread ((int) ParameterIndex::expression, value); }
void CorvaneAudioProcessor::setControllerParameter (int index, float value) { setParameterOnAudioThread (index, value); }
void CorvaneAudioProcessor::setNoteBend (float semitones)           { engine->setNoteBend (semitones); }
void CorvaneAudioProcessor::setBrightness (float amount)            { engine->setBrightness (amount); }

void CorvaneAudioProcessor::mpeSwitched (bool on)
{
    // The pressure plays the level from this message on; the timer publishes options that
    // agree, so that the next change of any option does not switch the mode back.
    engine->setBreathSetsLevel (midiInput.breathSetsLevel());
    mpeMode.store (on);
    mpeSwitchToAnnounce.store (true);
}

// MIDI tuning messages retune the voice's keys in place, on the audio thread as they arrive; the
// scale/octave forms count from equal temperament at the reference the voice was built with.
void CorvaneAudioProcessor::retuneKey (int key, double hz)
{
    engine->retuneKey (key, (float) hz);
}

void CorvaneAudioProcessor::retuneKeyFromEqualTemperament (int key, double cents)
{
    constexpr int referenceKey = 69;    // A4
    constexpr double centsPerSemitone = 100.0, semitonesPerOctave = 12.0;
    const auto semitones = key - referenceKey + cents / centsPerSemitone;
    engine->retuneKey (key, (float) (switches.tuning * std::exp2 (semitones / semitonesPerOctave)));
}

void CorvaneAudioProcessor::releaseAllKeys()
{
    // The sounding key goes last: let go while others are held, the voice would glide to one of
    // them instead of releasing.
    auto& voice = *engine;
    const auto sounding = voice.getCurrentNote() - voice.getNoteOffset();

    for (int note = 0; note < 128; ++note)
        if (note != sounding && voice.isKeyHeld (note))
            voice.noteOff (note);

    if (voice.isKeyHeld (sounding))
        voice.noteOff (sounding);
}

void CorvaneAudioProcessor::silenceAllSound()
{
    // The switch fade takes the output down in a few milliseconds; at silence the voice, the
    // delay and the reverb are emptied, and the events after this one act from there.
    switchRequest.soundOff = true;
    requestSwitch();
}

void CorvaneAudioProcessor::controllerLearned (int controller, int parameterIndex)
{
    // The settings file is the message thread's: the timer stores the binding.
    learnedBinding.store (controller * learnedBindingBase + parameterIndex);
}

void CorvaneAudioProcessor::selectProgram (int program)
{
    if (blockSnapshot != nullptr && program < blockSnapshot->size())
        setCurrentProgram (program);
}

void CorvaneAudioProcessor::setParameterOnAudioThread (int index, float normalisedValue)
{
    // The parameter's own value is an atomic; its listeners (the host's wrapper among them) are
    // called under a lock that another thread may hold, so they hear of it from the timer.
    auto* parameter = getParameters()[index];
    parameter->setValue (normalisedValue);
    applyNewestValue (index, normalisedValue);
    parametersToNotify.fetch_or (ParameterMask::bitFor (index));
}

void CorvaneAudioProcessor::applyNewestValue (int index, float normalisedValue)
{
    // This value is newer than any from another thread still waiting in the mailbox.
    const auto bit = ParameterMask::bitFor (index);
    pendingMask.fetch_and (~bit);
    heldValues &= ~bit;
    applyParameter (index, sanitised (normalisedValue));
}

//==============================================================================
void CorvaneAudioProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    if (! soundObjectsBuilt.load() || ! juce::isPositiveAndBelow (parameterIndex, numParameters))
        return;

    announceParameter (parameterIndex);

    // The timer passing on a value the audio thread has already applied: nothing to apply again.
    if (notifyingThread.load() == juce::Thread::getCurrentThreadId())
        return;

    if (isRenderingOnThisThread())
    {
        applyNewestValue (parameterIndex, newValue);
        return;
    }

    pendingValues[(size_t) parameterIndex].store (sanitised (newValue));
    pendingMask.fetch_or (ParameterMask::bitFor (parameterIndex));
}

float CorvaneAudioProcessor::sanitised (float value) noexcept
{
    // A damaged preset, bank or host state may carry any number; the sound path only ever sees 0 ... 1.
    return std::isnan (value) ? 0.0f : juce::jlimit (0.0f, 1.0f, value);
}

void CorvaneAudioProcessor::announceParameter (int index)
{
    // The message thread tells the editor itself; the audio thread and any other thread leave
    // it to the timer.
    if (! isRenderingOnThisThread() && juce::MessageManager::existsAndIsCurrentThread())
        sendActionMessage (updateParameterPrefix + juce::String (index));
    else
        parametersToAnnounce.fetch_or (ParameterMask::bitFor (index));
}

void CorvaneAudioProcessor::applyMailbox (ParameterMask::Word mask)
{
    ParameterMask::forEach (mask, [this] (int index) { applyParameter (index, pendingValues[(size_t) index].load()); });
}

void CorvaneAudioProcessor::applyParameter (int index, float normalisedValue)
{
    const auto& row = parameterTable[(size_t) index];

    wakeChain();

    // What the host shows and saves is what plays: discrete values act at their step.
    const auto x = steppedValue (row, normalisedValue);
    const auto m = plainValue (row, x);
    const auto on = x > 0.0f ? 1 : 0;

    switch ((ParameterIndex) index)
    {
        case ParameterIndex::expression:            engine->setExpression (x); break;
        case ParameterIndex::noteDuration:          engine->setNoteDuration (x); break;
        case ParameterIndex::autoVibrato:           engine->setAutoVibratoEnabled (on != 0); break;
        case ParameterIndex::vibratoRate:           engine->setVibratoRate (valueInUnit (index, x)); break;
        case ParameterIndex::bendRate:              engine->setAutoBendTime (valueInUnit (index, x)); break;
        case ParameterIndex::bendUpRange:           engine->setBendUpRange ((int) m); break;
        case ParameterIndex::bendDownRange:         engine->setBendDownRange ((int) m); break;
        case ParameterIndex::randomness:            engine->setRandomness (x); break;
        case ParameterIndex::alternateKey:          engine->setAlternateKeyEnabled (on != 0); break;
        case ParameterIndex::velocitySensitivity:   engine->setVelocitySensitivity (x); break;
        case ParameterIndex::aftertouchSensitivity: engine->setAftertouchSensitivity (x); break;
        case ParameterIndex::aftertouchLag:         engine->setAftertouchLag (x); break;
        case ParameterIndex::delayLevel:            stereoDelay->setLevel (x); break;
        case ParameterIndex::delayTime:             stereoDelay->setTime (x); break;
        case ParameterIndex::delayFeedback:         stereoDelay->setFeedback (x); break;
        case ParameterIndex::delaySpread:           stereoDelay->setSpread (x); break;
        case ParameterIndex::reverbLevel:           reverb->setLevel (x); break;
        case ParameterIndex::reverbDecay:           reverb->setDecay (x); break;
        case ParameterIndex::reverbDamping:         reverb->setDamping (x); break;
        case ParameterIndex::volume:                outputStage->setVolume (x); break;
        case ParameterIndex::legatoClarity:         engine->setLegatoClarity (x); break;
        case ParameterIndex::dynamicRange:          engine->setDynamicRange (x); break;
        case ParameterIndex::registerBalance:       engine->setRegisterBalance (x); break;
        case ParameterIndex::outputCeiling:         outputCeiling.setEnabled (on != 0); break;

        case ParameterIndex::reverbSize:
            // Resizing empties the tank: at silence at once, otherwise behind a fade of the wet sound.
            if (switchingNow)
                reverb->setSize (reverbSizeFactor (x));
            else
                reverb->requestSize (reverbSizeFactor (x));
            break;

        case ParameterIndex::instrumentType:
            if (switches.instrumentType == (int) m)
                break;

            switches.instrumentType = (int) m;

            if (switchingNow)
            {
                engine->setInstrumentType ((int) m);
                switchRequest.instrumentType = false;
            }
            else
            {
                switchRequest.instrumentType = true;
                requestSwitch();
            }
            break;

        case ParameterIndex::timbre:
            // The voice crossfades the two timbres itself under sound; at silence it switches at once.
            if (std::exchange (switches.timbre, on) != on)
                engine->setShrillTimbre (on != 0, switchingNow);
            break;

        case ParameterIndex::pedalBend: applyGatedSwitch (switches.pedalBend, on, &CorvaneAudioProcessor::applyPedalBend); break;
    }
}

void CorvaneAudioProcessor::applyGatedSwitch (int& state, int on, void (*apply) (void*, float))
{
    // Only a change passes the gate: a switch set again unchanged (a program with the same
    // switches, a state restore, prepareToPlay) must not fade out and reset a sounding note.
    if (std::exchange (state, on) == on)
        return;

    if (switchingNow)
        apply (this, (float) on);
    else
        changeGate->enqueue ({ apply, this, (float) on });
}

// Changes through the gate run on the audio thread at silence, on whatever engine is current then.
void CorvaneAudioProcessor::applyPedalBend (void* processor, float x)
{
    static_cast<CorvaneAudioProcessor*> (processor)->engine->setPedalBendEnabled (x > 0.0f);
}

juce::AudioProcessorParameter* CorvaneAudioProcessor::getParameterForId (const juce::String& id) const
{
    const auto index = parameterIndexForId (id);
    const auto& parameters = getParameters();
    return juce::isPositiveAndBelow (index, parameters.size()) ? parameters[index] : nullptr;
}

float CorvaneAudioProcessor::getOutputLevel() const
{
    return outputLevel.load (std::memory_order_relaxed);
}

std::pair<int, int> CorvaneAudioProcessor::getPlayingRange() const
{
    const auto& row = parameterTable[(size_t) ParameterIndex::instrumentType];
    const auto type = (int) plainValue (row, steppedValue (row, sanitised (getParameters()[(int) ParameterIndex::instrumentType]->getValue())));
    const auto& preset = InstrumentPreset::all[(size_t) juce::jlimit (0, (int) InstrumentPreset::all.size() - 1, type)];

    // The engine plays key k = note + offset for k in its range.
    return { preset.lowestNote - preset.noteOffset, preset.highestNote - preset.noteOffset };
}

//==============================================================================
void CorvaneAudioProcessor::addKeyboardMidi (const juce::MidiMessage& message)
{
    if (! (message.isNoteOn (true) || message.isNoteOff (true)))
        return;

    MidiEventQueue::Event event;
    std::copy (message.getRawData(), message.getRawData() + 3, event.bytes);
    event.size = 3;

    keyboardBacklog.add (event);
    sendKeyboardBacklog();
}

void CorvaneAudioProcessor::sendKeyboardBacklog()
{
    // Oldest first, and none past one the queue refused: the audio thread sees them in the order
    // they were played. The timer tries again with what is left.
    int sent = 0;

    while (sent < keyboardBacklog.size() && keyboardEvents.push (keyboardBacklog.getReference (sent)))
        ++sent;

    keyboardBacklog.removeRange (0, sent);
}

//==============================================================================
void CorvaneAudioProcessor::timerCallback()
{
    sendKeyboardBacklog();
    storeLearnedController();

    if (mpeSwitchToAnnounce.exchange (false))
    {
        publishMidiOptions();
        sendActionMessage (settingsChangedMessage);
    }

    if (++intervalsSinceFileCheck >= sharedFileCheckIntervals)
    {
        intervalsSinceFileCheck = 0;
        checkSharedFiles();
    }

    // The message thread's side of what the audio thread could only flag. Values it set are
    // passed to the parameters' listeners (the host's wrapper, this processor's editor) here.
    const auto& parameters = getParameters();
    {
        const ThreadMark notifying (notifyingThread);

        ParameterMask::forEach (parametersToNotify.exchange (0), [&] (int index)
        {
            parameters[index]->sendValueChangedMessageToListeners (parameters[index]->getValue());
        });
    }

    ParameterMask::forEach (parametersToAnnounce.exchange (0), [this] (int index)
    {
        sendActionMessage (updateParameterPrefix + juce::String (index));
    });

    if (programChangeToAnnounce.exchange (false))
    {
        syncCurrentProgram();
        updateHostDisplay (ChangeDetails().withProgramChanged (true));
        sendActionMessage (programChangedMessage);
    }
}

void CorvaneAudioProcessor::storeLearnedController()
{
    const auto binding = learnedBinding.exchange (-1);
    const auto parameterIndex = binding % learnedBindingBase;

    if (binding < 0 || parameterIndex != learningParameter.load())
        return;

    learningParameter = -1;
    setGlobalSetting (SettingKeys::midiLearn, PlayingSettings::withLearned (getSetting (SettingKeys::midiLearn, {}),
                                                                            binding / learnedBindingBase, parameterIndex));
    sendActionMessage (settingsChangedMessage);
}

juce::String CorvaneAudioProcessor::describeLearnedControllers() const
{
    return PlayingSettings::describeLearned (getSetting (SettingKeys::midiLearn, {}));
}

void CorvaneAudioProcessor::learnMidiController (int parameterIndex)
{
    if (! juce::isPositiveAndBelow (parameterIndex, numParameters))
        return;

    learningParameter = parameterIndex;
    publishMidiOptions();
}

void CorvaneAudioProcessor::forgetMidiController (int parameterIndex)
{
    if (learningParameter.load() == parameterIndex)
        learningParameter = -1;

    setGlobalSetting (SettingKeys::midiLearn, PlayingSettings::withoutLearned (getSetting (SettingKeys::midiLearn, {}), parameterIndex));
}

/** Other instances and processes change the bank and the settings: this instance's list, the
    host's display and the editor follow without waiting for this instance's next operation. A
    settings change that had to wait for another instance's lock is tried again (without
    waiting), and what the bank has to tell (a change that waited and landed) goes to the
    editor. Never waits for another instance. */
void CorvaneAudioProcessor::checkSharedFiles()
{
    settingsStore->writePendingChanges (0);

    const auto reread = programBank->refreshIfChanged();
    const auto newNotice = programBank->hasNotice() && ! noticeAnnounced;
    noticeAnnounced = programBank->hasNotice();

    if (reread)
        updateHostDisplay (ChangeDetails().withProgramChanged (true));

    if (reread || newNotice)
        sendActionMessage (programChangedMessage);
}

void CorvaneAudioProcessor::syncCurrentProgram()
{
    const auto index = programSwitchedByMidi.exchange (-1);

    if (index >= 0)
        programBank->setCurrentProgramIndex (index);
}

void CorvaneAudioProcessor::rebuildProgramSnapshot()
{
    programSnapshot.publish (ProgramSnapshot::fromBank (*programBank));
}

//==============================================================================
juce::String CorvaneAudioProcessor::getSetting (const juce::String& key, const juce::String& defaultText) const
{
    if (key == SettingKeys::mpeMode)
        return mpeMode.load() ? "1" : "0";

    const auto stored = settingsStore->getValue (key);
    return stored.isNotEmpty() ? stored : defaultText;
}

void CorvaneAudioProcessor::loadGlobalSettings()
{
    // Other instances may have changed options since; an unreadable file leaves them as they are.
    settingsStore->reload();
    const auto previousTuning = globalTuning.load();

    midiChannel = getSetting (SettingKeys::midiChannel, "17").getIntValue();
    receiveProgramChange = getSetting (SettingKeys::receiveMidiPC, "1") == "1";
    expressionCC = decodeController (getSetting (SettingKeys::expressionCC, "3"));
    vibratoCC = decodeController (getSetting (SettingKeys::vibratoCC, "0"));
    globalTuning = decodeTuning (getSetting (SettingKeys::globalTuning, "11"));

    // Later reloads leave the instance's own mode as it is.
    if (! soundObjectsBuilt.load())
        mpeMode = settingsStore->getValue (SettingKeys::mpeMode) == "1";

    publishMidiOptions();

    // Opening the settings page reloads too; a reset there would cut a sounding note.
    if (soundObjectsBuilt.load() && globalTuning.load() != previousTuning)
        retuneEngine();
}

void CorvaneAudioProcessor::publishMidiOptions()
{
    const auto getter = [this] (const juce::String& key, const juce::String& defaultText) { return getSetting (key, defaultText); };
    auto options = PlayingSettings::decode (getter, midiChannel.load(), receiveProgramChange.load(), expressionCC.load(), vibratoCC.load());
    options.learningParameter = learningParameter.load();
    midiOptions.publish (std::make_unique<MidiInput::Options> (options));
}

bool CorvaneAudioProcessor::setGlobalSetting (const juce::String& key, const juce::String& text)
{
    bool written = settingsStore->setValue (key, text);

    if (key == SettingKeys::globalTuning)
    {
        globalTuning = decodeTuning (text);
        retuneEngine();
    }
    else if (key == SettingKeys::midiChannel)
    {
        midiChannel = text.getIntValue();
    }
    else if (key == SettingKeys::receiveMidiPC)
    {
        receiveProgramChange = text == "1";
    }
    else if (key == SettingKeys::expressionCC)
    {
        // The expression controller is the dynamics' source, whichever control chose it.
        expressionCC = decodeController (getSetting (SettingKeys::expressionCC, "3"));
        written = settingsStore->setValue (SettingKeys::dynamicsSource, juce::String (expressionCC.load())) && written;
    }
    else if (key == SettingKeys::dynamicsSource && ListedControllers::placeOf (text.getIntValue()) >= 0)
    {
        // A listed controller chosen as the source is the expression controller too, which the
        // keyboard's way of playing returns to.
        expressionCC = text.getIntValue();
        written = settingsStore->setValue (SettingKeys::expressionCC, juce::String (ListedControllers::placeOf (expressionCC.load()))) && written;
    }
    else if (key == SettingKeys::vibratoCC)
    {
        vibratoCC = decodeController (getSetting (SettingKeys::vibratoCC, "0"));
    }
    else if (key == SettingKeys::mpeMode)
    {
        mpeMode = text == "1";
    }

    // A way of playing sets all the dynamics' parts; the player may then change any of them.
    if (key == SettingKeys::playing)
    {
        const auto parts = PlayingSettings::partsOf (text, expressionCC.load());

        for (const auto& part : parts.getAllKeys())
            written = settingsStore->setValue (part, parts[part]) && written;
    }

    if (key != SettingKeys::globalTuning)
        publishMidiOptions();

    return written;
}

juce::String CorvaneAudioProcessor::takeRecoveryNotices()
{
    juce::String notice;
    {
        const juce::ScopedLock sl (tuningLock);
        notice = std::exchange (tuningNotice, {});
    }

    return (programBank->takeRecoveryNotice() + "\n" + settingsStore->takeRecoveryNotice() + "\n" + notice).trim();
}

void CorvaneAudioProcessor::retuneEngine()
{
    // The audio thread compares and retunes at its next block, behind a short fade. A scale
    // without a keyboard map has its A at the reference too: its keys move with it.
    retuneRequested = true;
    publishKeyTable();
}

//==============================================================================
juce::AudioProcessorEditor* CorvaneAudioProcessor::createEditor()
{
    auto* editor = new CorvaneAudioProcessorEditor (*this, *this);

    // The newest editor is the only one that hears from the processor.
    removeAllActionListeners();
    addActionListener (editor);
    return editor;
}

//==============================================================================
int CorvaneAudioProcessor::getNumPrograms()
{
    return programBank->getNumPrograms();
}

int CorvaneAudioProcessor::getCurrentProgram()
{
    // Lock-free, as hosts may ask from any thread: a MIDI program change the message thread has
    // not yet passed to the bank is already the current program.
    const auto switchedByMidi = programSwitchedByMidi.load();
    return switchedByMidi >= 0 ? switchedByMidi : programBank->getCurrentProgramIndex();
}

void CorvaneAudioProcessor::setCurrentProgram (int index)
{
    if (isRenderingOnThisThread())
    {
        // A MIDI program change: the sound fades out, and the program's values come from the
        // snapshot at silence. The host and the editor hear of it from the timer.
        switchRequest.program = index;
        requestSwitch();
        return;
    }

    // The flag goes up before any value changes (see takeRequestsFromOtherThreads): the audio
    // thread then holds the new values back, fades out, silences the old program's tail and
    // applies them together.
    hostProgramSwitch = true;
    programSwitchedByMidi = -1;     // this choice is newer than any MIDI switch not yet passed on
    programBank->loadProgram (index);

    updateHostDisplay (ChangeDetails().withProgramChanged (true));
    sendActionMessage (programChangedMessage);
}

const juce::String CorvaneAudioProcessor::getProgramName (int index)
{
    return programBank->getProgramName (index);
}

void CorvaneAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    programBank->setProgramAttribute (index, ProgramXml::nameAttribute, newName);
}

void CorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    syncCurrentProgram();

    if (const auto state = WellFormedText::parseXml (programBank->createStateXml()).root)
    {
        // The instance's own option beside the program, never in it; after it, where a
        // version that knows no such option passes it over.
        state->createNewChildElement (instanceOptionsTag)->setAttribute (SettingKeys::mpeMode, mpeMode.load() ? 1 : 0);

        // The tuning belongs to the session, never to a program: it sits beside the program's
        // element, which a restore and older versions look for by name.
        {
            const juce::ScopedLock sl (tuningLock);

            if (tuningInForce.has_value())
                state->addChildElement (tuningInForce->toXml().release());
        }

        copyXmlToBinary (*state, destData);
    }
}

void CorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The framework's binary wrapper (copyXmlToBinary) is unwrapped here rather than by
    // getXmlFromBinary, so that exactly the text it holds goes through the checks before parsing.
    constexpr std::uint32_t wrapperMagic = 0x21324356;
    constexpr int wrapperHeaderSize = 8;

    if (data == nullptr || sizeInBytes <= wrapperHeaderSize
        || juce::ByteOrder::littleEndianInt (data) != wrapperMagic)
        return;

    const auto* text = static_cast<const char*> (data) + wrapperHeaderSize;
    const auto textSize = juce::jmin ((std::uint32_t) (sizeInBytes - wrapperHeaderSize), juce::ByteOrder::littleEndianInt (text - 4));

    // A restore only brings values back: unlike a program switch it leaves the sound running.
    const auto state = WellFormedText::parseXml (text, textSize).root;

    if (state == nullptr)
        return;

    programSwitchedByMidi = -1;
    programBank->restoreStateXml (state->toString());

    // Another product's state changes nothing here, neither the mode nor the tuning.
    if (programBank->isOwnRoot (state.get()))
    {
        restoreInstanceOptions (*state);
        restoreTuning (*state);
    }

    sendActionMessage (programChangedMessage);
}

//==============================================================================
TuningFiles CorvaneAudioProcessor::getTuningFiles() const
{
    const juce::ScopedLock sl (tuningLock);
    return tuningInForce.has_value() ? tuningInForce->getFiles() : TuningFiles {};
}

juce::String CorvaneAudioProcessor::getTuningDescription() const
{
    const juce::ScopedLock sl (tuningLock);
    return tuningInForce.has_value() ? tuningInForce->getDescription() : juce::String();
}

juce::String CorvaneAudioProcessor::loadTuning (const TuningFiles& files)
{
    auto loaded = LoadedTuning::read (files);

    if (! loaded.isValid())
        return juce::String::fromUTF8 (loaded.getError().c_str());

    putTuningInForce (loaded.get());
    return {};
}

void CorvaneAudioProcessor::resetTuning()
{
    putTuningInForce (std::nullopt);
}

void CorvaneAudioProcessor::putTuningInForce (std::optional<LoadedTuning> tuning)
{
    // Files without text are the instrument's own tuning, not a scale laid over it.
    if (tuning.has_value() && tuning->getFiles().isEqualTemperament())
        tuning.reset();

    {
        const juce::ScopedLock sl (tuningLock);
        tuningInForce = std::move (tuning);
    }

    publishKeyTable();
    sendActionMessage (settingsChangedMessage);
}

void CorvaneAudioProcessor::publishKeyTable()
{
    // The table is built here, off the audio thread, and handed over whole: the audio thread
    // takes the newest at the start of a block and never waits for this lock (see takeKeyTable).
    // Built and published under the lock, so two threads changing the tuning cannot publish
    // their tables in the opposite order to the one they put them in force.
    const juce::ScopedLock sl (tuningLock);

    if (tuningInForce.has_value())
        keyTables.publish (std::make_unique<LoadedTuning::KeyFrequencies> (tuningInForce->buildKeyFrequencies (globalTuning.load())));
    else
        keyTables.publish (nullptr);
}

void CorvaneAudioProcessor::takeKeyTable()
{
    // A table, once published, is never changed, and lives until a later block has started: the
    // pointer tells whether it is a new one. Keeping no table at all as long as there is none is
    // what keeps equal temperament exactly as the voice has always played it.
    const auto* table = keyTables.acquire();

    if (table == appliedKeyTable)
        return;

    appliedKeyTable = table;

    if (table != nullptr)
    {
        engine->setKeyFrequencies (*table);
    }
    else
    {
        // The voice's own tuning comes back at silence, as when the reference A changes.
        switchRequest.tuning = true;
        requestSwitch();
    }
}

void CorvaneAudioProcessor::restoreInstanceOptions (const juce::XmlElement& state)
{
    // A state from before the option leaves the instance's mode as it is.
    const auto* instanceOptions = state.getChildByName (instanceOptionsTag);

    if (instanceOptions != nullptr && instanceOptions->hasAttribute (SettingKeys::mpeMode))
    {
        mpeMode = instanceOptions->getIntAttribute (SettingKeys::mpeMode) == 1;
        publishMidiOptions();
        sendActionMessage (settingsChangedMessage);
    }
}

void CorvaneAudioProcessor::restoreTuning (const juce::XmlElement& state)
{
    // A state saved before tunings were kept with it was made in equal temperament.
    const auto* element = state.getChildByName (LoadedTuning::xmlTag);

    if (element == nullptr)
    {
        putTuningInForce (std::nullopt);
        return;
    }

    auto loaded = LoadedTuning::fromXml (*element);

    if (! loaded.isValid())
    {
        {
            const juce::ScopedLock sl (tuningLock);
            tuningNotice = "The tuning this session was saved with could not be read ("
                         + juce::String::fromUTF8 (loaded.getError().c_str()) + "). It plays in equal temperament.";
        }

        putTuningInForce (std::nullopt);
        return;
    }

    putTuningInForce (loaded.get());
}

void CorvaneAudioProcessor::loadDefaultTuning()
{
    // A default that no longer reads (a damaged settings file) is no default.
    if (auto stored = storedDefaultTuning())
        putTuningInForce (std::move (stored));
}

std::optional<LoadedTuning> CorvaneAudioProcessor::storedDefaultTuning() const
{
    const auto element = WellFormedText::parseXml (getSetting (SettingKeys::defaultTuning, {})).root;

    if (element == nullptr || ! element->hasTagName (LoadedTuning::xmlTag))
        return std::nullopt;

    auto loaded = LoadedTuning::fromXml (*element);
    return loaded.isValid() ? std::optional<LoadedTuning> (loaded.get()) : std::nullopt;
}

bool CorvaneAudioProcessor::isTuningTheDefault() const
{
    const auto stored = storedDefaultTuning();
    return (stored.has_value() ? stored->getFiles() : TuningFiles {}) == getTuningFiles();
}

bool CorvaneAudioProcessor::setTuningAsDefault (bool shouldBeDefault)
{
    juce::String text;
    {
        const juce::ScopedLock sl (tuningLock);

        if (shouldBeDefault && tuningInForce.has_value())
            text = tuningInForce->toXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    return settingsStore->setValue (SettingKeys::defaultTuning, text);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CorvaneAudioProcessor();
}
