#include "engine/TrumpetEngine.h"

#include "engine/InstrumentPreset.h"
#include "engine/MeasuredLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
    constexpr float referenceRate = 48000.0f;

    // The rate at which the constants written in samples (the filters, the fixed one-pole, the
    // resonator's length) were tuned; at any other rate they are worked out from their values
    // there, so that the voice sounds the same.
    constexpr float tunedRate = 44100.0f;
    constexpr float twoPi = SineOscillator::twoPi;

    // 1/127 in single precision: velocity 127 gives exactly 1.0.
    constexpr float midiScale = 0.007874016f;

    // The single-precision value just below 1/32768, so random values stay below 1.
    constexpr float randomScale = 3.051757e-5f;

    // The fixed one-pole behind the delayed-excitation mix, the pressure and the automatic
    // vibrato: a time constant of 2000 samples at 44.1 kHz, the same time at any rate.
    constexpr OnePoleLowpass fixedSmoother { 0.9995f, 0.00050002337f };

    // The loop filter of the breath noise comb.
    constexpr OnePoleLowpass noiseCombLoop { 0.5f, 0.5f };
    constexpr float noiseCombFeedback = 0.977f;

    // The time of the glide of the voicing gain between notes that overlap.
    constexpr float voicingGlideMilliseconds = 5.0f;

    constexpr float writtenBreathAttackSeconds = 0.012f;

    // Dynamic Range at 1: the span from velocity 20 to 127 it aims at, and the breath attack of
    // a velocity-20 note.
    constexpr float widenedVelocitySpanDb = 30.0f;
    constexpr float softestBreathAttackSeconds = 0.12f;
    constexpr float softestVelocity = 20.0f;

    // Played from breath: full breath gives the keyboard's full expression, no breath silence;
    // and a sustain above any envelope's peak, so that a held note holds its level.
    constexpr float breathExpressionScale = 1.1f;
    constexpr float heldSustain = 2.0f;

    // The voice's twelve-tone semitone: the step of its equal-tempered table, and the interval
    // an automatic bend rises by.
    constexpr double temperedSemitone = 1.059463094359;

    // A neighbour this close to a tempered semitone below is one (in a float's precision).
    constexpr float semitoneTolerance = 1.0e-5f;

    constexpr float autoVibratoTarget = 0.015f;
    // Every note-on retriggers the shape envelope to an output peak of 0.3 (the square root).
    constexpr float shapePeak = 0.5477226f;

    /** A chaotic map instead of a random generator: one multiplication per sample, and the
        state stays between 19 and 20, so its square lies between 361 and 400. Returns -1 ... 1. */
    float chaoticNoise (double& state) noexcept
    {
        const double square = state * state;
        const double fraction = square - (double) (long long) square;
        state = fraction + 19.0;
        return (float) (2.0 * (fraction - 0.5));
    }

    /** Bend ranges are stored so that a wheel value of 0.5 gives exactly the range. */
    float bendRangeFromSemitones (int semitones) noexcept
    {
        return (float) std::clamp (semitones, 0, 12) / 12.0f * 2.0f;
    }

    float squareRoot (float x) noexcept
    {
        return (float) std::sqrt ((double) x);
    }

    /** Only a positive finite frequency is a key that plays. */
    float playableOrNone (float hz) noexcept
    {
        return hz > 0.0f && std::isfinite (hz) ? hz : 0.0f;
    }

    /** Storage for a delay line must hold the longest length any preset asks for. */
    int longestPresetLength (float sampleRate, float InstrumentPreset::* seconds) noexcept
    {
        int longest = 1;

        for (const auto& preset : InstrumentPreset::all)
            longest = std::max (longest, InstrumentPreset::lengthInSamples (sampleRate, preset.*seconds));

        return longest;
    }
}

//==============================================================================
TrumpetEngine::TrumpetEngine (float rate, float tuningHz)
    : sampleRate (rate),
      rateScale (tunedRate / rate),
      smoother (fixedSmoother.atRate (rateScale)),
      lipOscillator (rate),
      vibratoLfo (rate),
      breathEnvelope (rate),
      swellEnvelope (rate),
      noiseEnvelope (rate),
      shapeEnvelope (rate),
      pedalEnvelope (rate),
      bendSmoother (rate),
      aftertouchSmoother (rate),
      glideSmoother (rate),
      voicingGainSmoother (rate),
      noteBendSmoother (rate),
      retuneSmoother (rate),
      excitationDelay (longestPresetLength (rate, &InstrumentPreset::excitationDelaySeconds)),
      vibratoOnsetDelay ((int) rate),
      resonator (longestPresetLength (rate, &InstrumentPreset::resonatorSeconds) + 1),
      noiseComb (longestPresetLength (rate, &InstrumentPreset::noiseCombSeconds)),
      restHoldSamples ((int) std::ceil (restHoldSeconds * rate)),
      shrillMixStep (1.0f / std::max (1.0f, timbreCrossfadeSeconds * rate))
{
    buildEqualTemperament (tuningHz);

    glideSmoother.setTime (10.0f);
    retuneSmoother.setTime (retuneMilliseconds);
    retuneSmoother.setValue (1.0f);
    bendSmoother.setTime (220.0f);
    aftertouchSmoother.setTime (325.0f);

    pedalEnvelope.setTimes (0.08f, 0.002f, 1.0f, 0.1f);
    setNoteDuration (0.0f);

    const auto combLoop = noiseCombLoop.atRate (rateScale);
    noiseComb.setLoop (noiseCombFeedback, combLoop.pole, combLoop.gain);

    voicingGainSmoother.setTime (voicingGlideMilliseconds);
    voicingGainSmoother.setValue (1.0f);
    noteBendSmoother.setTime (noteBendMilliseconds);
    noteBendSmoother.setValue (1.0f);

    setInstrumentType (0);
}

// Six octaves and three semitones below A4, then one rounded semitone step at a time. The voice
// once kept this table by its own note numbers, an octave (the tuba two) below the keys, and
// read a key's lip frequency there; half a key's entry is the same float for every reference the
// tuning option offers, so renders kept their bits when the table moved to the keys.
void TrumpetEngine::buildEqualTemperament (float tuningHz) noexcept
{
    double frequency = (double) tuningHz * 0.015625 * temperedSemitone * temperedSemitone * temperedSemitone;
    keyFrequencies[0] = (float) frequency;

    for (std::size_t n = 1; n < keyFrequencies.size(); ++n)
    {
        frequency *= temperedSemitone;
        keyFrequencies[n] = (float) frequency;
    }
}

void TrumpetEngine::setKeyFrequencies (const KeyTable& hzByKey) noexcept
{
    std::transform (hzByKey.begin(), hzByKey.end(), keyFrequencies.begin(), playableOrNone);
    retuneSoundingNote();
}

void TrumpetEngine::retuneKey (int key, float hz) noexcept
{
    if (key < 0 || key >= (int) keyFrequencies.size())
        return;

    keyFrequencies[(std::size_t) key] = playableOrNone (hz);

    if (key == currentNote - noteOffset)
        retuneSoundingNote();
}

float TrumpetEngine::lipFrequencyOf (int offsetNote) const noexcept
{
    return getKeyLipFrequency (offsetNote - noteOffset);
}

void TrumpetEngine::retuneSoundingNote() noexcept
{
    const auto retuned = lipFrequencyOf (currentNote);

    if (keysHeld == 0 || retuned <= 0.0f || retuned == currentNoteFrequency)
        return;

    // The glide (or bend) moves by the key's ratio, landing on the new pitch at its own pace, and
    // the retune factor takes the ratio back at first: the pitch does not jump, it slides.
    const auto ratio = retuned / currentNoteFrequency;
    currentNoteFrequency = retuned;
    targetFrequency *= ratio;
    glideSmoother.setValue (glideSmoother.getValue() * ratio);
    bendSmoother.setValue (bendSmoother.getValue() * ratio);
    retuneSmoother.setValue (retuneSmoother.getValue() / ratio);
}

void TrumpetEngine::settleRetune() noexcept
{
    // A new note starts from the pitch that sounds, with no retune still under way.
    auto& glide = autoBendActive ? bendSmoother : glideSmoother;
    glide.setValue (glide.getValue() * retuneSmoother.getValue());
    retuneSmoother.setValue (1.0f);
}

void TrumpetEngine::setInstrumentType (int type) noexcept
{
    if (type >= 0 && type < numInstrumentTypes)
    {
        const auto& preset = InstrumentPreset::all[(std::size_t) type];

        noteOffset = preset.noteOffset;
        // A key's lip frequency is its pitch noteOffset semitones (whole octaves) down: one
        // octave for the lips, which buzz at half the sound's fundamental, and for the tuba one
        // more, since it sounds its keys an octave low.
        keyToLip = std::ldexp (1.0f, noteOffset / 12);
        lowestNote = preset.lowestNote;
        highestNote = preset.highestNote;

        configureAtRate (noiseFilter, preset.noiseFilter);
        configureAtRate (shaperFilter, preset.shaperFilter);
        outputFilter.setCoefficients (preset.outputFilterCoefficient, preset.outputFilterFeedback, rateScale);

        const auto& noise = preset.noiseEnvelope;
        noiseEnvelope.setTimes (noise.attack, noise.decay, noise.sustain, noise.release);
        const auto& shape = preset.shapeEnvelope;
        shapeEnvelope.setTimes (shape.attack, shape.decay, shape.sustain, shape.release);

        excitationDelay.setLengthKeepingHistory (InstrumentPreset::lengthInSamples (sampleRate, preset.excitationDelaySeconds));
        resonator.setLength (InstrumentPreset::tunedLengthInSamples (tunedRate, sampleRate, preset.resonatorSeconds));
        const auto loop = OnePoleLowpass { preset.resonatorPole, preset.resonatorGain }.atRate (rateScale);
        resonator.setLoop (preset.resonatorFeedback, loop.pole, loop.gain);
        noiseComb.setLength (InstrumentPreset::lengthInSamples (sampleRate, preset.noiseCombSeconds));

        resonatorMix = preset.resonatorMix;
        outputGain = preset.outputGain;
        instrumentType = type;
    }

    reset();
}

void TrumpetEngine::configureAtRate (ResonantLowpass& filter, const InstrumentPreset::FilterSetting& setting) const noexcept
{
    // The preset cutoffs are written for 48 kHz and were scaled to 44.1 kHz, where the voice
    // was tuned; from there each filter keeps its response at the present rate.
    filter.configure (setting.cutoff, setting.resonance, referenceRate / tunedRate);
    filter.setCoefficients (filter.getCutoffCoefficient(), filter.getFeedback(), rateScale);
}

void TrumpetEngine::reset() noexcept
{
    for (int n = 127; n >= 0; --n)
    {
        keyHeld[(std::size_t) n] = false;
        noteOff (n);
    }

    keysHeld = 0;

    setPitchBend (0.0f);

    for (auto* envelope : { &breathEnvelope, &swellEnvelope, &noiseEnvelope, &shapeEnvelope, &pedalEnvelope })
        envelope->clear();

    excitationDelay.clear();
    resonator.clear();
    noiseComb.clear();
    vibratoOnsetDelay.clear();

    noiseFilter.clear();
    shaperFilter.clear();
    outputFilter.clear();
    settleRetune();
}

void TrumpetEngine::setTuning (float tuningHz) noexcept
{
    reset();
    buildEqualTemperament (tuningHz);
}

//==============================================================================
float TrumpetEngine::renderSample() noexcept
{
    float sample;
    renderBlock (&sample, 1);
    return sample;
}

void TrumpetEngine::renderBlock (float* output, int numSamples) noexcept
{
    while (numSamples > 0)
    {
        if (resting)
        {
            std::fill (output, output + numSamples, 0.0f);
            sampleClock += numSamples;
            return;
        }

        // Once no key is held the voice renders up to each grain boundary, where it decides on
        // the state it has there, however the host cuts its blocks. Keys are let go only by
        // events, which fall on the same sample at any block size.
        const auto count = keysHeld == 0 ? std::min (numSamples, restGrain - (int) (sampleClock % restGrain))
                                         : numSamples;
        renderSamples (output, count);
        trackRest (output, count);
        output += count;
        numSamples -= count;
    }
}

bool TrumpetEngine::mayRest() const noexcept
{
    return keysHeld == 0 && breathEnvelope.isIdle() && swellEnvelope.isIdle() && noiseEnvelope.isIdle()
        && shapeEnvelope.isIdle() && pedalEnvelope.isIdle();
}

void TrumpetEngine::trackRest (const float* output, int numSamples) noexcept
{
    sampleClock += numSamples;

    if (keysHeld > 0)
    {
        quietSamples = 0;
        grainPeak = 0.0f;
        return;
    }

    for (int i = 0; i < numSamples; ++i)
        grainPeak = std::max (grainPeak, std::abs (output[i]));

    if (sampleClock % restGrain != 0)
        return;

    quietSamples = mayRest() && grainPeak < restLevel ? quietSamples + restGrain : 0;
    grainPeak = 0.0f;

    if (quietSamples >= restHoldSamples && hasSettled())
    {
        resting = true;
        restStart = sampleClock;
    }
}

bool TrumpetEngine::hasSettled() const noexcept
{
    // Settled means that one more step would not move them: frozen, they are exactly where
    // computing on would have kept them.
    const auto lagged = aftertouchSmoother.getValue();
    const auto& glide = autoBendActive ? bendSmoother : glideSmoother;
    return aftertouchSmoother.wouldStay (aftertouch) && glide.wouldStay (targetFrequency)
        && retuneSmoother.wouldStay (1.0f)
        && smoother.process (pressure, lagged + expression) == pressure
        && smoother.process (delayMix, delayMixTarget) == delayMix
        && voicingGainSmoother.wouldStay (voicingGainTarget)
        && noteBendSmoother.wouldStay (noteBendFactor)
        && shrillMix == shrillTarget();
}

void TrumpetEngine::wake() noexcept
{
    resting = false;
    quietSamples = 0;
    grainPeak = 0.0f;
}

void TrumpetEngine::renderSamples (float* output, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        if (! pedalEnvelope.isIdle())
            setPitchBend (0.5f * pedalEnvelope.tick());

        const auto lfo = vibratoLfo.step();
        const auto vib = lfo * (controllerVibratoDepth + autoVibratoDepth) + vibratoCentre;

        // Between retunes the factor is exactly 1 and stays there without a step.
        const auto retune = retuneSmoother.getValue() != 1.0f ? retuneSmoother.step (1.0f) : 1.0f;
        const auto freq = (autoBendActive ? bendSmoother.step (targetFrequency)
                                          : glideSmoother.step (targetFrequency))
                          * retune;

        const auto laggedAftertouch = aftertouchSmoother.step (aftertouch);
        pressure = smoother.process (pressure, laggedAftertouch + expression);

        const auto swell = swellEnvelope.tick();
        const auto breathDrive = breathEnvelope.tick();
        const auto drive = (swell + breathDrive) * pressure * vib;

        const auto noise = chaoticNoise (chaosState) * breathNoiseLevel;
        const auto colouredNoise = noiseFilter.process (noiseComb.process (noise));
        // Played from breath, the breath noise is as strong as the breath that makes it.
        const auto noiseDrive = breathSetsLevel ? pressure * (1.0f / breathExpressionScale) : 1.0f;
        const auto breath = noiseEnvelope.tick() * colouredNoise * noiseDrive;

        // At no note bend the factor is exactly 1, and the pitch is the bits it always was; a
        // settled bend costs no smoothing.
        const auto noteBend = noteBendSmoother.getValue() != noteBendFactor ? noteBendSmoother.step (noteBendFactor) : noteBendFactor;
        lipOscillator.setPhaseIncrement (freq * bendFactor * noteBend * vib * twoPi * lipOscillator.getInverseSampleRate());
        const auto lip = lipOscillator.step();

        delayMix = smoother.process (delayMix, delayMixTarget);

        const auto excitation = lip * drive + breath;
        const auto delayed = excitationDelay.writeThenRead (excitation);

        const auto shape = shapeEnvelope.tick();
        const auto shaperInput = (shapeEnvelope.getValue() * 0.5f + 1.0f) * excitation + shape * delayMix * delayed;

        auto y = waveShaper.process (shaperInput);

        // The mix moves at the crossfade's pace wherever its target goes, so it never clicks.
        if (const auto target = shrillTarget(); shrillMix != target)
            shrillMix = shrillMix < target ? std::min (target, shrillMix + shrillMixStep) : std::max (target, shrillMix - shrillMixStep);

        // Either timbre alone is computed as it always was; only a crossfade mixes the two.
        if (shrillMix >= 1.0f)
            y = WaveShaper::softClip (y);
        else if (shrillMix > 0.0f)
            y += shrillMix * (WaveShaper::softClip (y) - y);

        // Both factors are odd in the lip oscillation, so their product keeps its even
        // harmonics: the sound's fundamental is twice the lip frequency.
        const auto sum = y + excitation;
        const auto product = (shaperFilter.process (sum) - sum) * y;

        resonator.process (product);
        const auto out = resonatorMix * breathEnvelope.getValue() * resonator.getLastOutput() + product;

        if (autoVibratoEnabled)
        {
            autoVibratoSmooth = smoother.process (autoVibratoSmooth, vibratoOnsetDelay.writeThenRead (autoVibratoTarget));
            autoVibratoDepth = autoVibratoSmooth;
        }

        output[i] = (out - outputFilter.process (out)) * outputGain * voicingGainSmoother.step (voicingGainTarget);
    }
}

//==============================================================================
void TrumpetEngine::noteOn (int note, int velocity) noexcept
{
    const int k = note + noteOffset;

    if (k < lowestNote || k > highestNote || lipFrequencyOf (k) <= 0.0f)
        return;

    wake();
    settleRetune();
    keysHeld += keyHeld[(std::size_t) k] ? 0 : 1;
    keyHeld[(std::size_t) k] = true;

    bool legato = false;

    for (int j = lowestNote; j <= highestNote; ++j)
        legato = legato || (j != k && keyHeld[(std::size_t) j]);

    restartVibrato();

    const auto previousTarget = targetFrequency;
    currentNoteFrequency = lipFrequencyOf (k);
    targetFrequency = currentNoteFrequency * ((randomUnit() * 0.01f - 0.005f) * randomness + 1.0f);
    currentNote = k;

    const auto vn = (float) velocity * midiScale;

    if (! legato)
        startDetachedNote (k, vn);

    updateVoicingGain();

    shapeEnvelope.trigger (shapePeak);

    const int interval = k - previousNote;
    previousNote = k;
    autoBendActive = false;

    if (std::abs (interval) <= 2)
    {
        glideSmoother.setTime (10.0f);
        setDelayMixTarget (1.0f);
    }
    else if (! legato)
    {
        // Detached jumps start a semitone below the undetuned pitch and bend up.
        glideSmoother.setValue (currentNoteFrequency);
        bendSmoother.setValue (bendStartBelow (currentNote));
        autoBendActive = true;
        setDelayMixTarget (1.0f);
    }
    else if (alternateKeyEnabled && std::abs (interval) >= 12)
    {
        // An octave or more legato stays near the old pitch, as an alternate fingering would.
        targetFrequency = interval > 0 ? previousTarget + randomBetween (1.0f, 5.0f)
                                       : previousTarget - randomBetween (1.0f, 5.0f);
    }
    else
    {
        glideSmoother.setTime ((1.0f - vn) * (interval > 0 ? 350.0f : 150.0f));
        setDelayMixTarget (5.0f);
    }
}

float TrumpetEngine::bendStartBelow (int offsetNote) const noexcept
{
    // A twelve-tone semitone below the tuned note, whatever the scale. Where the key below is
    // that semitone (equal temperament), its own entry is the start, to the bit as it always was.
    const auto target = lipFrequencyOf (offsetNote);
    const auto below = lipFrequencyOf (offsetNote - 1);
    const auto isTemperedSemitone = below > 0.0f && std::abs (target / below - (float) temperedSemitone) <= semitoneTolerance;

    return isTemperedSemitone ? below : (float) (target / temperedSemitone);
}

void TrumpetEngine::startDetachedNote (int offsetNote, float vn) noexcept
{
    glideSmoother.setValue (targetFrequency);

    const auto kn = (float) offsetNote * midiScale;
    const auto registerGain = offsetNote <= 60 ? 1.1f : 0.8f;

    const auto softness = std::clamp ((1.0f - vn) / (1.0f - softestVelocity * midiScale), 0.0f, 1.0f);
    const auto widening = dynamicRange * softness;
    const auto attack = writtenBreathAttackSeconds + widening * (softestBreathAttackSeconds - writtenBreathAttackSeconds);
    breathEnvelope.setTimes (attack, breathEnvelope.getDecayTime(), breathEnvelope.getSustainLevel(), breathEnvelope.getReleaseTime());
    // Played from breath, the level is the breath's: every velocity sounds as the loudest.
    const auto levelVelocity = breathSetsLevel ? 1.0f : vn;
    velocityLevelDb = breathSetsLevel ? 0.0f
                                      : -widening * std::max (0.0f, widenedVelocitySpanDb - MeasuredLevels::velocitySpanDb[(std::size_t) instrumentType]);

    // A note after silence starts at its own level rather than gliding from the last one's.
    startVoicingGainAtTarget = breathEnvelope.isIdle();

    breathEnvelope.trigger (squareRoot ((1.0f - velocitySensitivity * (1.0f - levelVelocity)) * (1.0f - kn) * registerGain));
    swellEnvelope.trigger (squareRoot (levelVelocity * 0.2f));
    noiseEnvelope.trigger (squareRoot (vn * 0.5f));
}

void TrumpetEngine::updateVoicingGain() noexcept
{
    const auto balanceDb = registerBalance * MeasuredLevels::registerCorrectionDb[(std::size_t) instrumentType][(std::size_t) currentNote];
    voicingGainTarget = (float) std::pow (10.0, (double) (velocityLevelDb + balanceDb) / 20.0);

    if (startVoicingGainAtTarget)
        voicingGainSmoother.setValue (voicingGainTarget);

    startVoicingGainAtTarget = false;
}

void TrumpetEngine::setDelayMixTarget (float writtenTarget) noexcept
{
    writtenDelayMixTarget = writtenTarget;
    delayMixTarget = writtenTarget * (1.0f - legatoClarity);
}

void TrumpetEngine::restartVibrato() noexcept
{
    const auto rate = (randomUnit() - 0.7f) * randomness + vibratoRate;
    vibratoLfo.setPhaseIncrement (rate * twoPi * vibratoLfo.getInverseSampleRate());

    autoVibratoDepth = 0.0f;
    vibratoOnsetDelay.clear();
    autoVibratoSmooth = 0.0f;
}

void TrumpetEngine::noteOff (int note) noexcept
{
    const int k = note + noteOffset;

    if (k < lowestNote || k > highestNote)
        return;

    keysHeld -= keyHeld[(std::size_t) k] ? 1 : 0;
    keyHeld[(std::size_t) k] = false;

    if (k != currentNote)
        return;

    int heldKey = -1;

    // A held key that has since become unmapped has no pitch to fall back to.
    const auto canFallBackTo = [this] (int j) { return keyHeld[(std::size_t) j] && lipFrequencyOf (j) > 0.0f; };

    for (int j = k; j >= lowestNote && heldKey < 0; --j)
        if (canFallBackTo (j))
            heldKey = j;

    for (int j = k; j <= highestNote && heldKey < 0; ++j)
        if (canFallBackTo (j))
            heldKey = j;

    if (heldKey >= 0)
    {
        // Fall back to the held key without a new attack.
        settleRetune();
        currentNote = heldKey;
        previousNote = heldKey;
        currentNoteFrequency = lipFrequencyOf (heldKey);
        targetFrequency = currentNoteFrequency * ((randomUnit() * 0.008f - 0.004f) * randomness + 1.0f);
        glideSmoother.setTime (50.0f);
        updateVoicingGain();
        return;
    }

    breathEnvelope.startRelease();
    swellEnvelope.startRelease();
    noiseEnvelope.startRelease();
    shapeEnvelope.startRelease();
}

float TrumpetEngine::getSoundingFrequency() const noexcept
{
    return (autoBendActive ? bendSmoother.getValue() : glideSmoother.getValue()) * retuneSmoother.getValue();
}

float TrumpetEngine::getLipFrequency() const noexcept
{
    return lipOscillator.getPhaseIncrement() * sampleRate / twoPi;
}

float TrumpetEngine::randomUnit() noexcept
{
    return (float) random.next() * randomScale;
}

float TrumpetEngine::randomBetween (float low, float high) noexcept
{
    return randomUnit() * (high - low) + low;
}

void TrumpetEngine::setRandomSeed (unsigned int seed) noexcept
{
    random.setSeed (seed);
}

//==============================================================================
void TrumpetEngine::setPitchBend (float bend) noexcept
{
    wake();

    if (bend > 0.01f)
    {
        setDelayMixTarget (5.0f);
        bendFactor = (float) std::pow (2.0, (double) (bend * bendUpRange));
    }
    else if (bend < -0.01f)
    {
        setDelayMixTarget (3.5f);
        breathNoiseLevel = (1.0f - 2.0f * bend) * 0.01f;
        bendFactor = (float) std::pow (2.0, (double) (bend * bendDownRange));
    }
    else
    {
        setDelayMixTarget (1.0f);
        bendFactor = 1.0f;
    }
}

void TrumpetEngine::setBendUpRange (int semitones) noexcept
{
    bendUpRange = bendRangeFromSemitones (semitones);
}

void TrumpetEngine::setBendDownRange (int semitones) noexcept
{
    bendDownRange = bendRangeFromSemitones (semitones);
}

//==============================================================================
void TrumpetEngine::setExpression (float x) noexcept
{
    wake();
    expressionAmount = x;
    expression = breathSetsLevel ? x * breathExpressionScale : x * 0.75f + 0.35f;
}

void TrumpetEngine::setBreathSetsLevel (bool on) noexcept
{
    if (breathSetsLevel == on)
        return;

    breathSetsLevel = on;
    setExpression (expressionAmount);
    setNoteDuration (noteDurationAmount);
}
void TrumpetEngine::setAftertouch (float x) noexcept             { wake(); aftertouch = x * aftertouchSensitivity; }
void TrumpetEngine::setAftertouchSensitivity (float x) noexcept  { aftertouchSensitivity = x; }
void TrumpetEngine::setAftertouchLag (float x) noexcept          { aftertouchSmoother.setTime (x * 550.0f + 50.0f); }
void TrumpetEngine::setVibratoRate (float hz) noexcept           { vibratoRate = hz; }
void TrumpetEngine::setAutoVibratoEnabled (bool on) noexcept     { autoVibratoEnabled = on; }
void TrumpetEngine::setAutoBendTime (float milliseconds) noexcept { bendSmoother.setTime (milliseconds); }
void TrumpetEngine::setRandomness (float x) noexcept             { randomness = x; }
void TrumpetEngine::setAlternateKeyEnabled (bool on) noexcept    { alternateKeyEnabled = on; }
void TrumpetEngine::setShrillTimbre (bool on, bool atOnce) noexcept
{
    shrillTimbre = on;

    if (atOnce)
        shrillMix = shrillTarget();
}

void TrumpetEngine::setBrightness (float x) noexcept
{
    wake();
    brightness = std::clamp (x, 0.0f, 1.0f);
}

void TrumpetEngine::setNoteBend (float semitones) noexcept
{
    wake();
    noteBendFactor = (float) std::pow (2.0, (double) semitones / 12.0);

    if (keysHeld == 0)
        noteBendSmoother.setValue (noteBendFactor);
}
void TrumpetEngine::setVelocitySensitivity (float x) noexcept    { velocitySensitivity = x; }
void TrumpetEngine::setDynamicRange (float x) noexcept           { dynamicRange = x; }
void TrumpetEngine::setRegisterBalance (float x) noexcept        { registerBalance = x; }

void TrumpetEngine::setLegatoClarity (float x) noexcept
{
    legatoClarity = x;
    setDelayMixTarget (writtenDelayMixTarget);
}

void TrumpetEngine::setNoteDuration (float x) noexcept
{
    // Played from breath, the envelopes hold their peak: the breath alone lets the note fall.
    noteDurationAmount = x;
    const auto sustain = breathSetsLevel ? heldSustain : 0.0f;
    breathEnvelope.setTimes (0.012f, std::max (0.002f, x * 8.0f + 8.0f), sustain, 0.02f);
    swellEnvelope.setTimes (0.85f, std::max (0.002f, x * 5.1f + 5.1f), sustain, 0.02f);
}

void TrumpetEngine::setVibratoDepth (float x) noexcept
{
    const auto h = x * x * x * 0.083333336f;
    controllerVibratoDepth = 3.0f * h;
    vibratoCentre = 1.0f + h;
}

void TrumpetEngine::setPedalBendEnabled (bool on) noexcept
{
    reset();
    pedalBendEnabled = on;
}

void TrumpetEngine::setPedal (bool down) noexcept
{
    if (! pedalBendEnabled)
        return;

    wake();

    if (down)
        pedalEnvelope.trigger (1.0f);
    else
        pedalEnvelope.startRelease();
}
