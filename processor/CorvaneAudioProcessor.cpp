#include "processor/CorvaneAudioProcessor.h"

#include "editor/CorvaneAudioProcessorEditor.h"
#include "engine/TrumpetEngine.h"
#include "processor/dsp/ChangeGate.h"
#include "processor/dsp/OutputStage.h"
#include "processor/dsp/StereoDelay.h"
#include "processor/dsp/TankReverb.h"
#include "processor/WellFormedText.h"

namespace
{
    constexpr float constructionSampleRate = 44100.0f;
    constexpr int allChannels = 17;
    constexpr size_t deferredMidiCapacity = 8192;

    const juce::String bankName { "Corvane" };
    const juce::String programChangedMessage { "ProgramChanged" };
    const juce::String nameAttribute { "Name" };

    // The processor whose sound objects this thread is rendering right now (it holds their guard).
    thread_local const CorvaneAudioProcessor* renderingProcessor = nullptr;

    struct RenderingScope
    {
        explicit RenderingScope (const CorvaneAudioProcessor* processor) noexcept  { renderingProcessor = processor; }
        ~RenderingScope() noexcept                                                  { renderingProcessor = nullptr; }
    };

    namespace SettingKeys
    {
        const juce::String globalTuning { "GlobalTuning" };
        const juce::String midiChannel { "MidiChannel" };
        const juce::String expressionCC { "ExpressionCC" };
        const juce::String vibratoCC { "VibratoCC" };
        const juce::String receiveMidiPC { "ReceiveMidiPC" };
    }

    // The controllers a user can choose for expression and vibrato, by their stored index.
    constexpr std::array<int, 4> selectableControllers { 1, 2, 4, 11 };

    int decodeController (const juce::String& storedIndex)
    {
        const auto index = juce::jlimit (0, (int) selectableControllers.size() - 1, storedIndex.getIntValue());
        return selectableControllers[(size_t) index];
    }

    float decodeTuning (const juce::String& storedStep)
    {
        // Step 1 is A = 430 Hz, step 11 is 440 Hz, step 21 is 450 Hz.
        return (float) storedStep.getIntValue() + 430.0f - 1.0f;
    }

    const juce::String settingsFileName { "Corvane.globals" };

    juce::String buildSettingsFolder()
    {
        const auto separator = juce::File::getSeparatorString();
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName()
             + separator + "Brindlework" + separator + "Corvane" + separator;
    }
}

//==============================================================================
CorvaneAudioProcessor::CorvaneAudioProcessor()
    : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                       .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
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
    programBank->loadProgram (0);

    deferredMidi.ensureSize (deferredMidiCapacity);
}

CorvaneAudioProcessor::~CorvaneAudioProcessor()
{
    settingsStore.reset();

    changeGate.reset();
    outputStage.reset();
    reverb.reset();
    stereoDelay.reset();
    engine.reset();
    programBank.reset();
}

//==============================================================================
const juce::String CorvaneAudioProcessor::getName() const   { return "Corvane"; }
double CorvaneAudioProcessor::getTailLengthSeconds() const   { return 0.0; }
bool CorvaneAudioProcessor::acceptsMidi() const              { return true; }
bool CorvaneAudioProcessor::producesMidi() const             { return false; }
bool CorvaneAudioProcessor::isMidiEffect() const             { return false; }
bool CorvaneAudioProcessor::hasEditor() const                { return true; }

bool CorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // A stereo instrument: the input is never read, so it may be stereo or switched off.
    const auto input = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && (input == juce::AudioChannelSet::stereo() || input.isDisabled());
}

//==============================================================================
void CorvaneAudioProcessor::createDspObjects (float sampleRate)
{
    // Build everything first, off the audio thread's path, then swap under the guard; the old
    // objects die after the guard is released.
    auto newEngine = std::make_unique<TrumpetEngine> (sampleRate, globalTuning.load());
    auto newDelay = std::make_unique<StereoDelay> (sampleRate);
    auto newReverb = std::make_unique<TankReverb> (sampleRate);
    auto newOutputStage = std::make_unique<OutputStage> (sampleRate);
    auto newChangeGate = std::make_unique<ChangeGate> (sampleRate);

    withSoundObjects ([&]
    {
        std::swap (engine, newEngine);
        std::swap (stereoDelay, newDelay);
        std::swap (reverb, newReverb);
        std::swap (outputStage, newOutputStage);
        std::swap (changeGate, newChangeGate);

        // Values that were waiting belong to the old objects; prepareToPlay applies them all again.
        pendingMask.store (0);
    });

    soundObjectsBuilt = true;
}

void CorvaneAudioProcessor::prepareToPlay (double sampleRate, int)
{
    createDspObjects ((float) sampleRate);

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
    engine->reset();
    stereoDelay->reset();
    reverb->clear();
}

//==============================================================================
bool CorvaneAudioProcessor::isRenderingOnThisThread() const noexcept
{
    return renderingProcessor == this;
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
        // Another thread is replacing or rebuilding the sound objects: this block stays silent,
        // and its events wait so that no note-off is lost.
        deferredMidi.addEvents (midiMessages, 0, -1, 0);
        return;
    }

    const RenderingScope rendering (this);

    applyPendingValues();

    for (const auto metadata : deferredMidi)
        handleMidiEvent (metadata.getMessage());

    deferredMidi.clear();

    for (const auto metadata : midiMessages)
        handleMidiEvent (metadata.getMessage());

    renderSamples (buffer);
}

void CorvaneAudioProcessor::renderSamples (juce::AudioBuffer<float>& buffer)
{
    // Hosts that offer fewer than two outputs get nothing rather than a write past the buffer.
    if (buffer.getNumChannels() < 2)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    auto& voice = *engine;
    auto& delay = *stereoDelay;
    auto& room = *reverb;
    auto& output = *outputStage;
    auto& gate = *changeGate;

    // Each object renders a chunk before the next one takes it, which keeps its state in
    // registers. A chunk ends where the gate runs deferred changes, so the engine hears them
    // from the next sample on, exactly as if everything ran sample by sample.
    for (int start = 0, numSamples = buffer.getNumSamples(); start < numSamples;)
    {
        const auto count = gate.beginChunk (numSamples - start);
        auto* l = left + start;
        auto* r = right + start;

        voice.renderBlock (l, count);
        delay.processBlock (l, r, count);
        room.processBlock (l, r, count);
        output.processBlock (l, r, count);
        gate.processChunk (l, r, count);

        start += count;
    }

    outputLevel.store (output.getOutputLevel(), std::memory_order_relaxed);
}

//==============================================================================
void CorvaneAudioProcessor::handleMidiEvent (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const auto size = message.getRawDataSize();

    if (size < 1)
        return;

    const auto status = bytes[0];
    const auto kind = status & 0xF0;
    const int data1 = size > 1 ? bytes[1] : 0;
    const int data2 = size > 2 ? bytes[2] : 0;

    const int channel = kind == 0xF0 ? 0 : (status & 0x0F) + 1;
    const int receiveChannel = midiChannel.load();

    if (receiveChannel < allChannels && channel != receiveChannel)
        return;

    if (kind == 0x90 && data2 != 0)
        engine->noteOn (data1, data2);

    if (kind == 0x80 || (kind == 0x90 && data2 == 0))
        engine->noteOff (data1);

    if (kind == 0xE0)
        engine->setPitchBend ((float) ((data2 * 128) + data1) / 16383.0f - 0.5f);

    if (kind == 0xD0)
        engine->setAftertouch ((float) data1 / 127.0f);

    if (kind == 0xB0)
        handleController (data1, (float) data2 / 127.0f);

    if (kind == 0xC0 && receiveProgramChange.load() && data1 < getNumPrograms())
        setCurrentProgram (data1);
}

void CorvaneAudioProcessor::handleController (int controller, float value)
{
    constexpr int sustainPedal = 64;

    if (controller == expressionCC.load())
    {
        getParameterForId ("sld_Expression")->setValueNotifyingHost (value);
        return;
    }

    if (controller == vibratoCC.load())
    {
        engine->setVibratoDepth (value);
        return;
    }

    if (controller == sustainPedal)
    {
        engine->setPedal (value >= 0.5f);
        return;
    }

    for (const auto& row : parameterTable)
        if (row.midiCC == controller)
            getParameterForId (row.id)->setValueNotifyingHost (value);
}

//==============================================================================
void CorvaneAudioProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    if (! soundObjectsBuilt.load() || ! juce::isPositiveAndBelow (parameterIndex, numParameters))
        return;

    sendActionMessage ("UpdateParameter=" + juce::String (parameterIndex));

    // A damaged preset, bank or host state may carry any number; the sound path only ever sees 0 ... 1.
    const auto value = std::isnan (newValue) ? 0.0f : juce::jlimit (0.0f, 1.0f, newValue);

    if (isRenderingOnThisThread())
    {
        applyParameter (parameterIndex, value);
        return;
    }

    postParameterValue (parameterIndex, value);

    // When the audio thread is not rendering, apply at once; otherwise it picks the value up at
    // its next block.
    const AudioThreadGuard::TryScope guard (soundGuard);

    if (guard.isLocked())
        applyPendingValues();
}

void CorvaneAudioProcessor::postParameterValue (int index, float normalisedValue)
{
    pendingValues[(size_t) index].store (normalisedValue);
    pendingMask.fetch_or (std::uint32_t { 1 } << index);
}

void CorvaneAudioProcessor::applyPendingValues()
{
    auto mask = pendingMask.exchange (0);

    for (int index = 0; mask != 0; ++index, mask >>= 1)
        if ((mask & 1) != 0)
            applyParameter (index, pendingValues[(size_t) index].load());
}

void CorvaneAudioProcessor::applyParameter (int index, float x)
{
    const auto& row = parameterTable[(size_t) index];
    const auto m = plainValue (row, x);
    const auto& id = row.id;

    if (id == "sld_Expression")           engine->setExpression (x);
    else if (id == "cmb_Type")            engine->setInstrumentType ((int) m);
    else if (id == "btn_Timbre")          changeGate->enqueue ({ &CorvaneAudioProcessor::applyShrillTimbre, this, x });
    else if (id == "sld_Duration")        engine->setNoteDuration (x);
    else if (id == "btn_Vibrato")         engine->setAutoVibratoEnabled (x > 0.0f);
    else if (id == "sld_VibratoRate")     engine->setVibratoRate (x * 2.0f + 4.0f);
    else if (id == "sld_BendRate")        engine->setAutoBendTime (x * 150.0f + 100.0f);
    else if (id == "sld_BendUpRange")     engine->setBendUpRange ((int) m);
    else if (id == "sld_BendDnRange")     engine->setBendDownRange ((int) m);
    else if (id == "sld_Randomness")      engine->setRandomness (x);
    else if (id == "btn_AltKey")          engine->setAlternateKeyEnabled (x > 0.0f);
    else if (id == "btn_PedalBend")       changeGate->enqueue ({ &CorvaneAudioProcessor::applyPedalBend, this, x });
    else if (id == "sld_VelocitySens")    engine->setVelocitySensitivity (x);
    else if (id == "sld_AftertouchSens")  engine->setAftertouchSensitivity (x);
    else if (id == "sld_AftertouchLag")   engine->setAftertouchLag (x);
    else if (id == "sld_DelayLevel")      stereoDelay->setLevel (x);
    else if (id == "sld_DelayTime")       stereoDelay->setTime (x);
    else if (id == "sld_DelayFeedback")   stereoDelay->setFeedback (x);
    else if (id == "sld_DelaySpread")     stereoDelay->setSpread (x);
    else if (id == "sld_ReverbLevel")     reverb->setLevel (x);
    else if (id == "sld_ReverbDecay")     reverb->setDecay (x);
    else if (id == "sld_ReverbDamp")      reverb->setDamping (x);
    else if (id == "sld_ReverbSize")      reverb->setSize (x + 0.5f);
    else if (id == "sld_Volume")          outputStage->setVolume (x);
}

// Deferred changes run on the audio thread at silence, on whatever engine is current then.
void CorvaneAudioProcessor::applyShrillTimbre (void* processor, float x)
{
    static_cast<CorvaneAudioProcessor*> (processor)->engine->setShrillTimbre (x > 0.0f);
}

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

//==============================================================================
juce::String CorvaneAudioProcessor::getSetting (const juce::String& key, const juce::String& defaultText) const
{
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

    // Opening the settings page reloads too; a reset there would cut a sounding note.
    if (soundObjectsBuilt.load() && globalTuning.load() != previousTuning)
        retuneEngine();
}

bool CorvaneAudioProcessor::setGlobalSetting (const juce::String& key, const juce::String& text)
{
    const bool written = settingsStore->setValue (key, text);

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
        expressionCC = decodeController (getSetting (SettingKeys::expressionCC, "3"));
    }
    else if (key == SettingKeys::vibratoCC)
    {
        vibratoCC = decodeController (getSetting (SettingKeys::vibratoCC, "0"));
    }

    return written;
}

void CorvaneAudioProcessor::retuneEngine()
{
    withSoundObjects ([this]
    {
        engine->reset();
        engine->setTuning (globalTuning.load());
    });
}

//==============================================================================
juce::AudioProcessorEditor* CorvaneAudioProcessor::createEditor()
{
    auto* editor = new CorvaneAudioProcessorEditor (*this);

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
    return programBank->getCurrentProgramIndex();
}

void CorvaneAudioProcessor::setCurrentProgram (int index)
{
    // The old program's tail must not ring on into the new sound.
    withSoundObjects ([this] { silenceSoundObjects(); });

    programBank->loadProgram (index);

    // Only once the values have changed: a VST3 host re-reads every parameter and the current
    // program when it hears of it, and would otherwise keep showing the old program.
    updateHostDisplay (ChangeDetails().withLatencyChanged (true)
                                      .withParameterInfoChanged (true)
                                      .withProgramChanged (true));
    sendActionMessage (programChangedMessage);
}

const juce::String CorvaneAudioProcessor::getProgramName (int index)
{
    return programBank->getProgramName (index);
}

void CorvaneAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    programBank->setProgramAttribute (index, nameAttribute, newName);
}

void CorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto state = juce::parseXML (programBank->createStateXml()))
        copyXmlToBinary (*state, destData);
}

void CorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A text the framework's XML reader cannot take safely is a state that does not parse.
    constexpr int stateHeaderSize = 8;

    if (sizeInBytes > stateHeaderSize
        && ! WellFormedText::isSafeXml (static_cast<const char*> (data) + stateHeaderSize, (size_t) (sizeInBytes - stateHeaderSize)))
        return;

    // A restore only brings values back: unlike a program switch it leaves the sound running.
    const auto state = getXmlFromBinary (data, sizeInBytes);

    if (state == nullptr)
        return;

    programBank->restoreStateXml (state->toString());
    sendActionMessage (programChangedMessage);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CorvaneAudioProcessor();
}
