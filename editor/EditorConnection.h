#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "model/TuningFiles.h"

#include <bitset>
#include <utility>

class ProgramBank;

/** What the editor may ask of the instrument it shows, and nothing more: the parameters by
    index, the programs, the global settings and what the display shows of the sound. The
    processor implements it; the editor never sees the processor's class, so nothing on screen
    can reach into the sound path.

    Every function is for the message thread unless it says otherwise.
*/
class EditorConnection
{
public:
    virtual ~EditorConnection() = default;

    /** Sent to the editor on its broadcaster: a parameter changed outside the editor
        ("UpdateParameter=<index>"), or the current program did. */
    static inline const juce::String updateParameterPrefix { "UpdateParameter=" };
    static inline const juce::String programChangedMessage { "ProgramChanged" };
    static inline const juce::String settingsChangedMessage { "SettingsChanged" };

    /** Where the instrument tells the editor of changes it did not make itself. */
    virtual juce::ActionBroadcaster& getEditorMessages() = 0;

    /** Parameter `index` of the table, for reading, setting and gestures. */
    virtual juce::AudioProcessorParameter& getParameterAt (int index) = 0;

    //==============================================================================
    virtual int getCurrentProgram() = 0;
    virtual void setCurrentProgram (int index) = 0;

    /** The stored programs: the editor stores, deletes, renames, imports and restores through it. */
    virtual ProgramBank& getProgramBank() noexcept = 0;

    //==============================================================================
    /** The stored text of a global setting, or `defaultText` when none is stored. */
    virtual juce::String getSetting (const juce::String& key, const juce::String& defaultText) const = 0;

    /** Stores one option for every instance. False when the file could not be written; the
        option is in force all the same. */
    virtual bool setGlobalSetting (const juce::String& key, const juce::String& text) = 0;

    /** Reads the settings file again (another instance may have changed it). */
    virtual void loadGlobalSettings() = 0;

    /** What had to be set aside or recovered in the user's files since last asked, once. */
    virtual juce::String takeRecoveryNotices() = 0;

    //==============================================================================
    /** The tuning in force (no files: twelve-tone equal temperament), part of the instance's
        state, and the description line of its scale. */
    virtual TuningFiles getTuningFiles() const = 0;
    virtual juce::String getTuningDescription() const = 0;

    /** Puts the files' tuning in force, or refuses it whole and changes nothing.
        @returns empty, or one line saying why, naming the file and its line */
    virtual juce::String loadTuning (const TuningFiles& files) = 0;

    /** Back to twelve-tone equal temperament. */
    virtual void resetTuning() = 0;

    /** Whether new instances start in the tuning in force (equal temperament is the default
        when none is stored); making it so, or not, is a global option. False when the settings
        file could not be written; the option is in force all the same. */
    virtual bool isTuningTheDefault() const = 0;
    virtual bool setTuningAsDefault (bool shouldBeDefault) = 0;

    //==============================================================================
    /** The output level for the meter. Any thread. */
    virtual float getOutputLevel() const = 0;

    /** The keys the voice held at the end of the last block. Any thread. */
    virtual std::bitset<128> getSoundingNotes() const noexcept = 0;

    /** The lowest and highest key the current instrument plays. Any thread. */
    virtual std::pair<int, int> getPlayingRange() const = 0;

    /** A note of an on-screen keyboard, for the audio thread's next block. */
    virtual void addKeyboardMidi (const juce::MidiMessage& message) = 0;

    /** Without a host there may be no MIDI keyboard: the editor then shows its own. */
    virtual bool isStandaloneApplication() const noexcept = 0;

    /** MIDI learn for a parameter's control: the next controller moved is bound to it, or its
        binding is forgotten; bindings are global options. */
    virtual void learnMidiController (int parameterIndex) = 0;
    virtual void forgetMidiController (int parameterIndex) = 0;

    /** The learned controllers in words, joined by commas ("CC 30: Delay Level, CC 2: Volume"). */
    virtual juce::String describeLearnedControllers() const = 0;
};
