#pragma once

#include "engine/DampedDelayLine.h"
#include "engine/DelayBuffer.h"
#include "engine/InstrumentPreset.h"
#include "engine/Envelope.h"
#include "engine/LagSmoother.h"
#include "engine/OnePoleLowpass.h"
#include "engine/OnsetDelay.h"
#include "engine/RandomSource.h"
#include "engine/ResonantLowpass.h"
#include "engine/SineOscillator.h"
#include "engine/WaveShaper.h"

#include <array>
#include <cstddef>
#include <cstdint>

/** One monophonic physical-modelling brass voice: a sine lip oscillator driven by breath,
    a chaotic breath noise, a waveshaper, a product term that keeps the even harmonics,
    a bell or mute resonator and an output high-pass.

    The object is single-threaded: every call belongs to the thread that renders it (the
    processor's audio thread). setInstrumentType, setTuning, reset and setPedalBendEnabled
    rewrite buffers that rendering reads, and cut a sounding note: the processor runs them at
    silence. Nothing here allocates after construction.

    Threads, in the processor's vocabulary: the constructor "Thread: any but audio" (it
    allocates); every other public function "Thread: audio", as each section below repeats.
*/
class TrumpetEngine
{
public:
    static constexpr int numInstrumentTypes = 5;

    /** Thread: any but audio. */
    TrumpetEngine (float sampleRate, float tuningHz);

    //==============================================================================
    // Rendering. Thread: audio.

    /** Returns the next mono output sample; call exactly once per sample at the engine's rate. */
    float renderSample() noexcept;

    /** renderSample for each of numSamples samples, into output. */
    void renderBlock (float* output, int numSamples) noexcept;

    //==============================================================================
    // Resting. Thread: audio.

    /** The voice rests once no key is held, every envelope is idle, its smoothers have settled
        and its output has stayed below restLevel for restHoldSeconds. A resting voice writes
        zeros without computing and keeps its oscillators and breath noise where they stopped,
        so that the length of a silence never changes the note after it. The voice decides only
        at multiples of restGrain samples of its own clock, which no block size moves. */
    bool isResting() const noexcept                         { return resting; }

    /** Ends a rest at once. Notes, the pedal, the wheel, pressure and expression wake the voice
        themselves, so that its smoothers follow them; whoever changes another setting while it
        rests wakes it too. */
    void wake() noexcept;

    /** Samples rendered since construction, resting or not, and the clock when the present
        rest began. */
    std::int64_t getSampleClock() const noexcept            { return sampleClock; }
    std::int64_t getRestStart() const noexcept              { return restStart; }

    static constexpr int restGrain = 64;
    static constexpr float restLevel = 1.0e-7f;     // -140 dBFS
    static constexpr float restHoldSeconds = 0.05f;

    //==============================================================================
    // Notes and the instrument. Thread: audio.
    void noteOn (int note, int velocity) noexcept;
    void noteOff (int note) noexcept;

    /** Silences the voice, releases every key and clears envelopes, delay lines and filters. */
    void reset() noexcept;

    /** Resets the voice, then rebuilds the note table for a new reference A. */
    void setTuning (float tuningHz) noexcept;

    /** Placeholder until the voice takes key tables itself: copies the table (0 = unmapped key). */
    void setKeyFrequencies (const std::array<float, 128>& hzByKey) noexcept  { noteFrequencies = hzByKey; }

    /** Applies one of the five instrument presets (any other value only resets). */
    void setInstrumentType (int type) noexcept;

    //==============================================================================
    // Playing controls and settings. Thread: audio.

    /** bend runs from -0.5 to +0.5; +-0.5 gives exactly the chosen up or down range. */
    void setPitchBend (float bend) noexcept;
    void setBendUpRange (int semitones) noexcept;
    void setBendDownRange (int semitones) noexcept;

    void setExpression (float x) noexcept;
    void setAftertouch (float x) noexcept;
    void setAftertouchSensitivity (float x) noexcept;
    void setAftertouchLag (float x) noexcept;
    void setNoteDuration (float x) noexcept;
    void setVibratoRate (float hz) noexcept;
    void setVibratoDepth (float x) noexcept;
    void setAutoVibratoEnabled (bool on) noexcept;
    void setAutoBendTime (float milliseconds) noexcept;
    void setRandomness (float x) noexcept;
    void setAlternateKeyEnabled (bool on) noexcept;
    /** Switches the soft clipper after the shaper. Under sound the two timbres crossfade over
        timbreCrossfadeSeconds, so the switch neither clicks nor leaves a hole; atOnce (for a
        voice that is silent anyway) switches on the next sample. */
    void setShrillTimbre (bool on, bool atOnce = false) noexcept;
    static constexpr float timbreCrossfadeSeconds = 0.03f;
    void setVelocitySensitivity (float x) noexcept;

    //==============================================================================
    // Voicing beyond the written model; each leaves the written sound at 0. Thread: audio.

    /** 0 ... 1: scales the delayed excitation, which smears slurs, down to none at 1. */
    void setLegatoClarity (float x) noexcept;

    /** 0 ... 1: widens the velocity-to-level response of detached notes towards 30 dB from
        velocity 20 to 127 and lengthens the breath attack of soft ones. */
    void setDynamicRange (float x) noexcept;

    /** 0 ... 1: evens the steady level from key to key by the measured correction. */
    void setRegisterBalance (float x) noexcept;

    /** Played from a breath controller: expression then runs from silence (0) to full, a held
        note keeps the level the breath gives it instead of dying away, and velocity shapes only
        the attack (its breath noise and, with Dynamic Range, its length) and the legato glide,
        never the sustained level. Off, the voice is the keyboard's. */
    void setBreathSetsLevel (bool on) noexcept;

    /** Resets the voice before switching, so the change is never heard mid-note. */
    void setPedalBendEnabled (bool on) noexcept;
    void setPedal (bool down) noexcept;

    /** Reseeds the per-note random source, for reproducible renders. */
    void setRandomSeed (unsigned int seed) noexcept;

    //==============================================================================
    // Read-only views of the voice's state, for tests and diagnostics. Thread: audio (or any
    // thread while nothing renders).
    float getSampleRate() const noexcept                    { return sampleRate; }
    float getNoteFrequency (int offsetNote) const           { return noteFrequencies[(std::size_t) offsetNote]; }
    int getNoteOffset() const noexcept                      { return noteOffset; }
    int getLowestNote() const noexcept                      { return lowestNote; }
    int getHighestNote() const noexcept                     { return highestNote; }
    int getCurrentNote() const noexcept                     { return currentNote; }

    /** How many keys are held down. */
    int getNumKeysHeld() const noexcept                     { return keysHeld; }

    /** Whether the MIDI note's key is held down (false outside the instrument's range). */
    bool isKeyHeld (int note) const noexcept
    {
        const int k = note + noteOffset;
        return k >= lowestNote && k <= highestNote && keyHeld[(std::size_t) k];
    }
    float getTargetFrequency() const noexcept               { return targetFrequency; }
    float getSoundingFrequency() const noexcept;
    float getLipFrequency() const noexcept;
    bool isAutoBendActive() const noexcept                  { return autoBendActive; }
    float getBendFactor() const noexcept                    { return bendFactor; }
    float getBendUpRange() const noexcept                   { return bendUpRange; }
    float getBendDownRange() const noexcept                 { return bendDownRange; }
    float getDelayMixTarget() const noexcept                { return delayMixTarget; }
    float getBreathNoiseLevel() const noexcept              { return breathNoiseLevel; }
    float getExpression() const noexcept                    { return expression; }
    float getPressure() const noexcept                      { return pressure; }
    float getAftertouch() const noexcept                    { return aftertouch; }
    bool isShrillTimbre() const noexcept                    { return shrillTimbre; }
    bool isPedalBendEnabled() const noexcept                { return pedalBendEnabled; }
    float getLaggedAftertouch() const noexcept              { return aftertouchSmoother.getValue(); }
    float getControllerVibratoDepth() const noexcept        { return controllerVibratoDepth; }
    float getVibratoCentre() const noexcept                 { return vibratoCentre; }
    float getAutoVibratoDepth() const noexcept              { return autoVibratoDepth; }
    float getResonatorMix() const noexcept                  { return resonatorMix; }
    float getOutputGain() const noexcept                    { return outputGain; }
    float getVoicingGainTarget() const noexcept             { return voicingGainTarget; }

    const SineOscillator& getLipOscillator() const noexcept { return lipOscillator; }
    const SineOscillator& getVibratoLfo() const noexcept    { return vibratoLfo; }
    const Envelope& getBreathEnvelope() const noexcept      { return breathEnvelope; }
    const Envelope& getSwellEnvelope() const noexcept       { return swellEnvelope; }
    const Envelope& getNoiseEnvelope() const noexcept       { return noiseEnvelope; }
    const Envelope& getShapeEnvelope() const noexcept       { return shapeEnvelope; }
    const Envelope& getPedalEnvelope() const noexcept       { return pedalEnvelope; }
    const DelayBuffer& getExcitationDelay() const noexcept    { return excitationDelay; }
    const OnsetDelay& getVibratoOnsetDelay() const noexcept { return vibratoOnsetDelay; }
    const DampedDelayLine& getResonator() const noexcept    { return resonator; }
    const DampedDelayLine& getNoiseComb() const noexcept    { return noiseComb; }
    const ResonantLowpass& getNoiseFilter() const noexcept  { return noiseFilter; }
    const ResonantLowpass& getShaperFilter() const noexcept { return shaperFilter; }
    const ResonantLowpass& getOutputFilter() const noexcept { return outputFilter; }
    const WaveShaper& getWaveShaper() const noexcept        { return waveShaper; }

private:
    void renderSamples (float* output, int numSamples) noexcept;
    bool mayRest() const noexcept;
    bool hasSettled() const noexcept;
    void trackRest (const float* output, int numSamples) noexcept;

    void buildNoteFrequencies (float tuningHz) noexcept;
    void configureAtRate (ResonantLowpass& filter, const InstrumentPreset::FilterSetting& setting) const noexcept;
    void startDetachedNote (int offsetNote, float normalisedVelocity) noexcept;
    void restartVibrato() noexcept;
    void setDelayMixTarget (float writtenTarget) noexcept;
    void updateVoicingGain() noexcept;
    float randomUnit() noexcept;
    float randomBetween (float low, float high) noexcept;

    float sampleRate;
    float rateScale;
    OnePoleLowpass smoother;
    int instrumentType = 0;
    std::array<float, 128> noteFrequencies {};
    int currentNote = 0;
    float targetFrequency = 0.0f;
    int previousNote = 0;
    std::array<bool, 128> keyHeld {};
    int keysHeld = 0;
    int noteOffset = 0;
    int lowestNote = 0, highestNote = 0;
    float bendFactor = 1.0f;
    float bendUpRange = 2.0f, bendDownRange = 0.16666667f;
    float delayMixTarget = 1.0f;
    float writtenDelayMixTarget = 1.0f;
    float delayMix = 0.0f;
    float breathNoiseLevel = 0.01f;
    float velocitySensitivity = 0.5f;
    float aftertouchSensitivity = 0.5f;
    float aftertouch = 0.0f;
    float expression = 1.1f;
    float expressionAmount = 1.0f;
    float noteDurationAmount = 0.0f;
    bool breathSetsLevel = false;
    float pressure = 1.0f;
    float vibratoRate = 4.9f;
    float controllerVibratoDepth = 0.0f;
    float vibratoCentre = 1.0f;
    float autoVibratoDepth = 0.0f;
    float autoVibratoSmooth = 0.0f;
    float randomness = 0.5f;
    bool autoBendActive = false;
    bool autoVibratoEnabled = true;
    bool shrillTimbre = false;
    float shrillMix = 0.0f;     // 0 warm ... 1 shrill, moving towards shrillTimbre
    bool alternateKeyEnabled = true;
    bool pedalBendEnabled = true;
    float resonatorMix = 0.0f;
    float outputGain = 0.0f;
    float legatoClarity = 0.0f;
    float dynamicRange = 0.0f;
    float registerBalance = 0.0f;
    float velocityLevelDb = 0.0f;
    float voicingGainTarget = 1.0f;
    bool startVoicingGainAtTarget = false;
    double chaosState = 19.19191919191919;

    SineOscillator lipOscillator, vibratoLfo;
    Envelope breathEnvelope, swellEnvelope, noiseEnvelope, shapeEnvelope, pedalEnvelope;
    LagSmoother bendSmoother, aftertouchSmoother, glideSmoother, voicingGainSmoother;
    ResonantLowpass noiseFilter, shaperFilter, outputFilter;
    DelayBuffer excitationDelay;
    OnsetDelay vibratoOnsetDelay;
    DampedDelayLine resonator, noiseComb;
    WaveShaper waveShaper;
    RandomSource random;

    std::int64_t sampleClock = 0, restStart = 0;
    int quietSamples = 0;
    float grainPeak = 0.0f;
    int restHoldSamples;
    float shrillMixStep;
    bool resting = false;
};
