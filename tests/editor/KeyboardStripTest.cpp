/*
 * Tests playing the editor's keyboard strip from the computer keyboard, end to end, with the
 * framework's key events replayed by hand. The fixture shows the strip and points its key-state
 * query at a set the test controls. It also wraps the surface's MIDI hook, so every message is
 * both recorded as text and still handed on to the processor. Rendering blocks then lets the voice
 * act on the queued notes before the held notes are read back. Steps must follow the framework's
 * order: the key set changes first, then the state-change call.
 */
#include "tests/editor/EditorTestHarness.h"

#include "editor/KeyboardStrip.h"

#include <set>
#include <vector>

/* The keyboard strip played from the computer keyboard, end to end: the strip's key handlers (as
   the framework calls them), the surface's keyboard state, the editor's connection, the
   processor's keyboard queue and the voice. */

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 256;

    /** What the test does on the computer keyboard. */
    struct Step
    {
        enum Kind { press, release, loseFocus } kind;
        int keyCode = 0;
    };

    Step press (int keyCode)    { return { Step::press, keyCode }; }
    Step release (int keyCode)  { return { Step::release, keyCode }; }
    Step loseFocus()            { return { Step::loseFocus, 0 }; }

    class KeyboardPath : public EditorHarness
    {
    protected:
        KeyboardPath()
        {
            // The processor is prepared before any test runs, so every render finds it ready.
            processor->prepareToPlay (sampleRate, blockSize);
            editor->setKeyboardStripVisible (true);
            // The strip learns which keys are still down by asking this, so the test's set stands
            // in for the real keyboard state.
            strip().isKeyDown = [this] (int keyCode) { return keysDown.count (keyCode) > 0; };

            // Listen in on what the editor hands the processor, and pass it on.
            auto toProcessor = ui().onKeyboardMidi;
            // The handler the editor installed is copied first. Replacing it without calling the
            // copy would stop notes reaching the processor.
            ui().onKeyboardMidi = [this, toProcessor] (const juce::MidiMessage& message)
            {
                sent.add (describe (message));
                toProcessor (message);
            };
        }

        KeyboardStrip& strip()   { return *editor->getKeyboardStrip(); }

        static juce::String describe (const juce::MidiMessage& message)
        {
            // Any message that is not a note-on is written "off"; the strip sends only note-ons
            // and note-offs in these tests.
            return (message.isNoteOn() ? "on " : "off ") + juce::String (message.getNoteNumber());
        }

        /** What the framework calls for a key going down (again, when it repeats) or up. */
        void perform (const Step& step)
        {
            if (step.kind == Step::press)
            {
                // The key joins the set before keyStateChanged, so the strip sees it down when it
                // asks. Calling press again for a held key is how a key repeat arrives.
                keysDown.insert (step.keyCode);
                strip().keyStateChanged (true);
                strip().keyPressed (juce::KeyPress (step.keyCode));
            }
            else if (step.kind == Step::release)
            {
                // A release has no key event of its own; the strip only notices it by finding the
                // key gone from the set.
                keysDown.erase (step.keyCode);
                strip().keyStateChanged (false);
            }
            else
            {
                strip().focusLost (juce::Component::focusChangedDirectly);
            }
        }

        /** Renders the given time and returns the loudest sample of its last block. */
        float render (double seconds)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer none;
            float last = 0.0f;

            // Whole blocks are rendered until the given time is covered. For example, 0.05 s is
            // 2205 samples, which takes nine 256-sample blocks.
            for (int done = 0; done < (int) (seconds * sampleRate); done += blockSize)
            {
                processor->processBlock (buffer, none);
                // Only channel 0 of the last block counts, so the result reflects the sound at the
                // end of the time, not its peak.
                last = buffer.getMagnitude (0, blockSize);
            }

            return last;
        }

        std::vector<int> heldNotes() const
        {
            std::vector<int> notes;
            // There is one flag per MIDI note, and the 128 entries are scanned into an ascending
            // list.
            const auto held = processor->getSoundingNotes();

            for (int note = 0; note < 128; ++note)
                if (held[(size_t) note])
                    notes.push_back (note);

            return notes;
        }

        std::set<int> keysDown;
        juce::StringArray sent;
    };
}

TEST_F (KeyboardPath, KeysPlayTheNotesOfTheirRowAndOctave)
{
    // The lower row starts at the strip's C (middle C to begin with), the upper row an octave up.
    ASSERT_EQ (strip().getBaseNote(), 60);

    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        const char* expectedMidi;
        std::vector<int> expectedHeld;
    };

    const int right = juce::KeyPress::rightKey;
    // Each case starts from a quiet keyboard at base 60. On the lower row z and c give 60 and 64,
    // while q and 2 give 72 and 73 on the upper row. A repeated press sends one note-on only, and
    // losing focus releases every held note in the order they started. After the right arrow
    // raises the octave, x gives 74, while z's release still turns off the 60 it started.
    const Case cases[] = {
        { "key down",          { press ('z') },                               "on 60",                       { 60 } },
        { "key up",            { press ('z'), release ('z') },                "on 60, off 60",               {} },
        { "upper row",         { press ('q'), press ('2'), release ('q') },   "on 72, on 73, off 72",        { 73 } },
        { "legato pair",       { press ('z'), press ('c') },                  "on 60, on 64",                { 60, 64 } },
        { "legato released",   { press ('z'), press ('c'), release ('z') },   "on 60, on 64, off 60",        { 64 } },
        { "key repeat",        { press ('z'), press ('z'), press ('z') },     "on 60",                       { 60 } },
        { "focus loss",        { press ('z'), press ('c'), loseFocus() },     "on 60, on 64, off 60, off 64", {} },
        { "octave with a key held", { press ('z'), press (right), release (right), press ('x'), release ('z') },
                                                                              "on 60, on 74, off 60",        { 74 } },
        { "a key that plays nothing", { press ('a'), press ('k') },           "",                            {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sent.clear();

        for (const auto& step : c.steps)
            perform (step);

        // Rendering lets the processor take the queued messages before its sounding notes are
        // read.
        render (0.05);
        EXPECT_EQ (sent.joinIntoString (", "), juce::String (c.expectedMidi));
        EXPECT_EQ (heldNotes(), c.expectedHeld);

        // Back to a quiet, unshifted keyboard for the next case.
        keysDown.clear();
        // This releases anything still held; then the octave is pinned to its lowest and stepped
        // back up.
        strip().focusLost (juce::Component::focusChangedDirectly);
        strip().shiftOctave (-10);
        // The lowest base is a whole octave, so the difference from 60 divides by 12 exactly and
        // the strip is back on 60 for the next case.
        strip().shiftOctave ((60 - strip().getBaseNote()) / 12);
        // The note-offs from the reset must be rendered before the check that nothing is held.
        render (0.05);
        ASSERT_TRUE (heldNotes().empty());
    }
}

TEST_F (KeyboardPath, AKeyMakesSoundAndLosingTheFocusEndsIt)
{
    // This is the reference: the processor must be silent before any key is pressed.
    EXPECT_LT (render (0.5), 1.0e-4f) << "silent before any key";

    perform (press ('z'));
    const auto playing = render (0.5);
    EXPECT_GT (playing, 0.01f);

    perform (press ('c'));
    perform (loseFocus());
    // Three seconds give the release tails time to end before both notes are checked gone and the
    // level is measured again.
    render (3.0);
    EXPECT_TRUE (heldNotes().empty());
    EXPECT_LT (render (0.1), 0.05f * playing) << "the notes die away once the focus is gone";
}

TEST_F (KeyboardPath, KeyboardNotesPassWhateverChannelTheInstrumentListensTo)
{
    // The instrument is set to listen on channel 5, and both the note-on and the note-off from the
    // strip must still reach the voice.
    processor->setGlobalSetting ("MidiChannel", "5");

    perform (press ('z'));
    render (0.05);
    EXPECT_EQ (heldNotes(), std::vector<int> { 60 });

    perform (release ('z'));
    render (0.05);
    EXPECT_TRUE (heldNotes().empty()) << "the note-off passes the same filter as its note-on";
}

TEST_F (KeyboardPath, TheOctaveStaysInsideThePlayingRangeAndIsShown)
{
    // A base note of 60 is shown as C4.
    EXPECT_EQ (strip().getOctaveLabel().getText(), juce::String ("Octave C4")) << "middle C, as the manual names it";

    const auto [lowest, highest] = processor->getPlayingRange();
    EXPECT_EQ (strip().getKeys().getRangeStart(), lowest);
    EXPECT_EQ (strip().getKeys().getRangeEnd(), highest);

    strip().shiftOctave (-10);
    // Shifting far down stops at the lowest whole octave not below the lowest playable note; for
    // example, a lowest note of 52 gives (52 + 11) / 12 × 12 = 60. Shifting far up stops at the
    // highest note rounded down to an octave.
    EXPECT_EQ (strip().getBaseNote(), (lowest + 11) / 12 * 12);
    strip().shiftOctave (10);
    EXPECT_EQ (strip().getBaseNote(), highest / 12 * 12);

    // The tuba plays lower and less high than the trumpet: the keys follow the instrument.
    change ("cmb_Type", 5);
    // After the instrument type changes, the strip's keys and base note must follow the new
    // playing range.
    const auto [tubaLowest, tubaHighest] = processor->getPlayingRange();
    EXPECT_LT (tubaHighest, highest);
    EXPECT_EQ (strip().getKeys().getRangeEnd(), tubaHighest);
    EXPECT_LE (strip().getBaseNote(), tubaHighest);
}

TEST_F (KeyboardPath, KeysTheVoiceHoldsFromElsewhereAreMarked)
{
    // A note from a MIDI device reaches the processor with the host's block, not through the strip.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer fromDevice;
    // A note-on for 67 at sample 10 on channel 1 goes straight into processBlock, bypassing the
    // strip and its hook.
    fromDevice.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 90), 10);
    processor->processBlock (buffer, fromDevice);

    // With no message loop running, the timer tick is called by hand; after it the strip is
    // expected to show 67 as sounding.
    editor->timerCallback();
    EXPECT_TRUE (strip().getKeys().isSounding (67));
    EXPECT_FALSE (strip().getKeys().isSounding (60));
    EXPECT_TRUE (sent.isEmpty()) << "a marked key sends nothing back";
}

TEST_F (KeyboardPath, TheStripMakesTheEditorTallerAndGoesAwayWithTheSwitch)
{
    EXPECT_EQ (editor->getHeight(), CorvaneAudioProcessorEditor::baseHeight + KeyboardStrip::stripHeight);
    EXPECT_EQ (strip().getBounds(), juce::Rectangle<int> (0, CorvaneAudioProcessorEditor::baseHeight,
                                                          CorvaneAudioProcessorEditor::baseWidth, KeyboardStrip::stripHeight));

    perform (press ('z'));
    // Hiding the strip while z is down must release that key, and the strip is destroyed rather
    // than hidden.
    editor->setKeyboardStripVisible (false);
    EXPECT_EQ (editor->getKeyboardStrip(), nullptr);
    EXPECT_EQ (editor->getHeight(), CorvaneAudioProcessorEditor::baseHeight);
    EXPECT_EQ (sent.joinIntoString (", "), juce::String ("on 60, off 60")) << "a strip going away releases its keys";
}

TEST_F (KeyboardPath, AClickAnywhereOnTheStripGivesTheStripTheFocus)
{
    // A part that wanted the focus would take it from a click, and the strip would not hear the
    // focus leave: held keys would sound on.
    std::function<void (juce::Component&)> expectNoPartWantsFocus = [&] (juce::Component& part)
    {
        // The std::function lets the lambda call itself on each child's children, so the strip's
        // whole tree is covered.
        for (auto* child : part.getChildren())
        {
            EXPECT_FALSE (child->getWantsKeyboardFocus()) << child->getName() << " " << child->getComponentID();
            expectNoPartWantsFocus (*child);
        }
    };

    EXPECT_TRUE (strip().getWantsKeyboardFocus());
    expectNoPartWantsFocus (strip());
}

TEST (KeyboardStripInHosts, IsOffByDefault)
{
    // The processor is built without the harness, as a host would build it, so the strip's default
    // state is what shows.
    CorvaneAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto* corvaneEditor = dynamic_cast<CorvaneAudioProcessorEditor*> (editor.get());
    ASSERT_NE (corvaneEditor, nullptr);

    EXPECT_EQ (corvaneEditor->getKeyboardStrip(), nullptr);
    EXPECT_EQ (editor->getHeight(), CorvaneAudioProcessorEditor::baseHeight);
}
