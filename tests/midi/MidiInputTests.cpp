/*
 * Drives MidiInput with raw bytes and checks the calls it makes on a RecordingSink, which records
 * each call as text: receive-channel filtering, the held keys that let note-offs through after a
 * channel change, the call made for each kind of message, the options for dynamics source, vibrato
 * controller, pedal polarity and program changes, learned controllers and controller learning, the
 * wind-controller mode where breath starts and ends notes, and, when allocation counting is built
 * in, that handling bytes never allocates. Each test builds a fresh Fixture, so options and held
 * keys start from their defaults.
 */
#include <gtest/gtest.h>

#include "midi/MidiInput.h"
#include "midi/RecordingSink.h"
#include "support/AllocationCounter.h"

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    /** Controller 7 moves parameter 23 and controller 93 parameter 15, as in the instrument. */
    MidiInput::ControllerMap someControllers()
    {
        MidiInput::ControllerMap map;
        // Every controller starts unmapped at -1; only 7 and 93 reach a parameter, as the
        // setControllerParameter 23 and 15 calls below show.
        map.fill (-1);
        map[7] = 23;
        map[93] = 15;
        return map;
    }

    struct Fixture
    {
        RecordingSink sink;
        // The sink is declared first, so it is constructed before the input that is given it.
        MidiInput input { sink, someControllers() };

        void send (std::initializer_list<std::uint8_t> bytes)   { input.handle (bytes.begin(), (int) bytes.size()); }

        void listenTo (int channel)
        {
            // Reads the current options back so that only the receive channel changes.
            auto options = input.getOptions();
            options.receiveChannel = channel;
            input.setOptions (options);
        }
    };

    using Calls = std::vector<std::string>;
}

TEST (MidiInput, TheReceiveChannelFiltersEveryChannelMessage)
{
    struct Case { int receiveChannel; std::uint8_t status; bool passes; };
    // Channels are numbered 1 to 16 from the status's low nibble plus one; 17 listens to all and 0
    // to none.
    const Case cases[] = {
        { 3,  0x92, true },     // channel 3 while listening to 3
        { 3,  0x90, false },    // channel 1 while listening to 3
        { 17, 0x90, true },     // all channels hear channel 1 ...
        { 17, 0x9F, true },     // ... and channel 16
        { 0,  0x90, false },    // a channel no message has hears none
    };

    for (const auto& c : cases)
    {
        Fixture f;
        f.listenTo (c.receiveChannel);
        f.send ({ c.status, 60, 100 });
        // A pitch bend on the same channel as the note, so a passing channel makes two calls and
        // two wakes and a filtered one makes neither.
        f.send ({ (std::uint8_t) (0xE0 | (c.status & 0x0F)), 0, 0x40 });

        EXPECT_EQ (f.sink.calls.size(), c.passes ? 2u : 0u) << c.receiveChannel << " " << (int) c.status;
        EXPECT_EQ (f.sink.wakes, c.passes ? 2 : 0);
    }
}

TEST (MidiInput, ANoteOffEndsItsNoteWhateverTheReceiveChannelHasBecome)
{
    struct Case { const char* what; int channelAtNoteOn; std::uint8_t noteOn; int channelAtNoteOff; std::uint8_t noteOff; bool ends; };
    // The input remembers keys it let through, so their note-off passes after the channel changes;
    // a note-off on channel 5 for a key struck on channel 1 is still filtered while listening to
    // 2.
    const Case cases[] = {
        { "channel changed between on and off",     1,  0x90, 2,  0x80, true },
        { "all channels, then another channel",     17, 0x93, 1,  0x83, true },
        { "velocity zero counts as a note-off",     1,  0x90, 2,  0x90, true },
        { "a note-off on a channel it never came on", 1, 0x90, 2, 0x84, false },
    };

    for (const auto& c : cases)
    {
        Fixture f;
        f.listenTo (c.channelAtNoteOn);
        f.send ({ c.noteOn, 60, 100 });
        f.listenTo (c.channelAtNoteOff);
        f.send ({ c.noteOff, 60, 0 });

        const auto expected = c.ends ? Calls { "noteOn 60 100", "noteOff 60" } : Calls { "noteOn 60 100" };
        EXPECT_EQ (f.sink.take(), expected) << c.what;
        EXPECT_EQ (f.input.isKeyDown (60), ! c.ends) << c.what;
    }

    // Once ended, the key no longer lets a note-off from its old channel through.
    Fixture f;
    f.listenTo (1);
    f.send ({ 0x90, 60, 100 });
    f.send ({ 0x80, 60, 0 });
    f.listenTo (2);
    f.send ({ 0x80, 60, 0 });
    EXPECT_EQ (f.sink.take(), (Calls { "noteOn 60 100", "noteOff 60" }));
}

TEST (MidiInput, EachMessageMakesItsCall)
{
    struct Case { std::vector<std::uint8_t> bytes; Calls expected; };
    // The bend is the 14-bit value over 16383 minus 0.5, so 0 gives -0.5 and 16383 gives 0.5;
    // Reset All Controllers (121) centres it at 8192, giving 0.5 / 16383, about 3.05e-5. The pedal
    // is down from 64 up. 121 also sends the expression source's rest, 1 for controller 11.
    const Case cases[] = {
        { { 0x90, 64, 127 },  { "noteOn 64 127" } },
        { { 0x80, 64, 30 },   { "noteOff 64" } },                  // release velocity unused
        { { 0xE0, 0, 0 },     { "setPitchBend -0.5" } },
        { { 0xE0, 127, 127 }, { "setPitchBend 0.5" } },
        { { 0xD0, 127 },      { "setAftertouch 1" } },
        { { 0xA0, 60, 100 },  {} },                                 // key pressure is not used
        { { 0xB0, 11, 127 },  { "setExpression 1" } },              // the expression controller
        { { 0xB0, 1, 0 },     { "setVibratoDepth 0" } },            // the vibrato controller
        { { 0xB0, 64, 64 },   { "setPedal 1" } },                   // 64 / 127 is down ...
        { { 0xB0, 64, 63 },   { "setPedal 0" } },                   // ... 63 / 127 up
        { { 0xB0, 7, 0 },     { "setControllerParameter 23 0" } },
        { { 0xB0, 93, 127 },  { "setControllerParameter 15 1" } },
        { { 0xB0, 32, 5 },    {} },                                 // a controller nothing uses
        { { 0xB0, 123, 0 },   { "releaseAllKeys" } },
        { { 0xB0, 120, 0 },   { "silenceAllSound" } },
        { { 0xB0, 121, 0 },   { "setPitchBend 3.05176e-05", "setAftertouch 0", "setVibratoDepth 0",
                                "setPedal 0", "setExpression 1" } },
        { { 0xC0, 5 },        { "selectProgram 5" } },
        { { 0xF0, 1, 2, 3, 0xF7 }, {} },                            // system messages pass unread
        { { 0xF8 },           {} },
    };

    for (const auto& c : cases)
    {
        Fixture f;
        f.input.handle (c.bytes.data(), (int) c.bytes.size());
        EXPECT_EQ (f.sink.take(), c.expected) << std::hex << (int) c.bytes[0] << " " << (int) c.bytes[1];
    }
}

TEST (MidiInput, TheOptionsChooseTheControllersAndProgramChanges)
{
    Fixture f;
    auto options = f.input.getOptions();
    // Source 2 rests at 0, so the reset below sends setExpression 0; controller 11 now moves the
    // vibrato and the program change makes no call.
    options.dynamics.source = 2;
    options.vibratoController = 11;
    options.receiveProgramChange = false;
    f.input.setOptions (options);

    f.send ({ 0xB0, 2, 127 });
    f.send ({ 0xB0, 11, 127 });
    f.send ({ 0xC0, 3 });
    f.send ({ 0xB0, 121, 0 });      // breath rests at none

    EXPECT_EQ (f.sink.take(), (Calls { "setExpression 1", "setVibratoDepth 1", "setPitchBend 3.05176e-05",
                                       "setAftertouch 0", "setVibratoDepth 0", "setPedal 0", "setExpression 0" }));
}

TEST (MidiInput, TheChannelModeMessagesForgetTheHeldKeys)
{
    // Both All Sound Off (120) and All Notes Off (123) clear the held keys.
    for (const std::uint8_t controller : { std::uint8_t { 120 }, std::uint8_t { 123 } })
    {
        Fixture f;
        f.listenTo (1);
        f.send ({ 0x90, 60, 100 });
        f.send ({ 0xB0, controller, 0 });
        EXPECT_FALSE (f.input.isKeyDown (60)) << (int) controller;

        // With the key forgotten, its late note-off from another channel no longer passes.
        f.listenTo (2);
        // Discards the calls so far, so only the late note-off is checked.
        f.sink.take();
        f.send ({ 0x80, 60, 0 });
        EXPECT_TRUE (f.sink.take().empty()) << (int) controller;
    }
}

TEST (MidiInput, TheEditorsNotesAreAddressedToTheReceiveChannel)
{
    struct Case { int receiveChannel; std::uint8_t status; std::uint8_t expected; };
    // The status keeps its kind and takes the receive channel's nibble: 5 gives 0x94 and 16 gives
    // 0x8F, while all (17) and none (0) fall back to channel 1.
    const Case cases[] = { { 5, 0x90, 0x94 }, { 16, 0x83, 0x8F }, { 17, 0x97, 0x90 }, { 0, 0x92, 0x90 } };

    for (const auto& c : cases)
    {
        Fixture f;
        f.listenTo (c.receiveChannel);
        EXPECT_EQ (f.input.addressedToInstrument (c.status), c.expected) << c.receiveChannel;
    }
}

TEST (MidiInput, WithBreathStartTheBreathStartsAndEndsTheNotesTheKeysChoose)
{
    using Step = std::pair<std::vector<std::uint8_t>, Calls>;
    // Breath 20 is taken to be above the threshold and 5 below it; the cases expect notes to start
    // on the first and end on the second.
    const std::vector<std::uint8_t> breathUp { 0xB0, 2, 20 }, breathDown { 0xB0, 2, 5 };
    const auto keyDown = [] (std::uint8_t note) { return std::vector<std::uint8_t> { 0x90, note, 80 }; };
    const auto keyUp = [] (std::uint8_t note) { return std::vector<std::uint8_t> { 0x80, note, 0 }; };

    struct Case { const char* what; std::vector<Step> steps; };
    const Case cases[] = {
        { "key, then breath", { { keyDown (60), {} }, { breathUp, { "noteOn 60 80" } }, { breathDown, { "noteOff 60" } } } },
        { "breath, then key", { { breathUp, {} }, { keyDown (60), { "noteOn 60 80" } }, { keyUp (60), { "noteOff 60" } } } },
        { "breath dropping with the key held, and again", { { keyDown (60), {} }, { breathUp, { "noteOn 60 80" } },
                                                            { breathDown, { "noteOff 60" } }, { breathUp, { "noteOn 60 80" } } } },
        { "a key change above the threshold is legato", { { keyDown (60), {} }, { breathUp, { "noteOn 60 80" } },
                                                          { keyDown (62), { "noteOn 62 80", "noteOff 60" } },
                                                          { keyUp (60), {} }, { keyUp (62), { "noteOff 62" } } } },
        { "letting go of the sounding key goes back legato", { { keyDown (60), {} }, { keyDown (62), {} },
                                                               { breathUp, { "noteOn 62 80" } },
                                                               { keyUp (62), { "noteOn 60 80", "noteOff 62" } },
                                                               { keyUp (60), { "noteOff 60" } } } },
        { "breath without a key is silent", { { breathUp, {} }, { breathDown, {} } } },
        { "keys without breath are silent", { { keyDown (60), {} }, { keyUp (60), {} }, { breathUp, {} } } },
        { "the keys are let go with All Notes Off", { { keyDown (60), {} }, { breathUp, { "noteOn 60 80" } },
                                                      { { 0xB0, 123, 0 }, { "releaseAllKeys" } }, { breathDown, {} } } },
    };

    for (const auto& c : cases)
    {
        Fixture f;
        f.input.setOptions (MidiInput::withPlaying (f.input.getOptions(), MidiInput::Playing::windController));

        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            // Clears earlier calls so that each step is compared alone; setExpression calls are
            // filtered out because breath also sets the level here.
            f.sink.take();
            f.input.handle (c.steps[i].first.data(), (int) c.steps[i].first.size());

            Calls notes;
            for (const auto& call : f.sink.take())
                if (call.rfind ("setExpression", 0) != 0)
                    notes.push_back (call);

            EXPECT_EQ (notes, c.steps[i].second) << c.what << ", step " << i;
        }
    }
}

TEST (MidiInput, TheWaysOfPlayingChooseTheSourceAndHowBreathActs)
{
    struct Case { MidiInput::Playing playing; int source; bool breathSetsLevel; bool breathStart; };
    const Case cases[] = {
        { MidiInput::Playing::keyboard,         11, false, false },
        { MidiInput::Playing::breathController, 2,  true,  false },
        { MidiInput::Playing::windController,   2,  true,  true },
    };

    for (const auto& c : cases)
    {
        MidiInput::Options shaped;
        // Sets a curve first to show that withPlaying puts it back to 0 for every way of playing.
        shaped.dynamics.curve = 0.5f;   // the ways of playing start from the plain travel
        const auto options = MidiInput::withPlaying (shaped, c.playing);
        EXPECT_EQ (options.dynamics.source, c.source);
        EXPECT_EQ (options.dynamics.curve, 0.0f);
        EXPECT_EQ (options.breathSetsLevel, c.breathSetsLevel);
        EXPECT_EQ (options.breathStart, c.breathStart);
    }
}

TEST (MidiInput, APedalOfTheOtherPolarityIsDownAtZero)
{
    Fixture f;
    auto options = f.input.getOptions();
    options.pedalInverted = true;
    f.input.setOptions (options);

    // Inverted, 0 puts the pedal down and 127 lifts it; the reset lifts it either way.
    f.send ({ 0xB0, 64, 0 });
    f.send ({ 0xB0, 64, 127 });
    f.send ({ 0xB0, 121, 0 });      // reset lifts it whichever way it is wired
    EXPECT_EQ (f.sink.take(), (Calls { "setPedal 1", "setPedal 0", "setPitchBend 3.05176e-05", "setAftertouch 0",
                                       "setVibratoDepth 0", "setPedal 0", "setExpression 1" }));
}

TEST (MidiInput, ChannelPressureAsTheSourcePlaysTheDynamicsInsteadOfPressure)
{
    Fixture f;
    auto options = f.input.getOptions();
    options.dynamics.source = DynamicsSource::channelPressure;
    f.input.setOptions (options);

    // Pressure 127 becomes setExpression 1 instead of setAftertouch, and controller 11 then makes
    // no call.
    f.send ({ 0xD0, 127 });
    f.send ({ 0xB0, 11, 0 });       // the keyboard's expression controller is now nothing
    EXPECT_EQ (f.sink.take(), (Calls { "setExpression 1" }));
}

TEST (MidiInput, ALearnedControllerGoesBeforeItsOtherUsesButNotTheChannelModeMessages)
{
    Fixture f;
    auto options = f.input.getOptions();
    // Learned controllers come before the hard-wired 7, the expression 11 and the pedal 64,
    // sending their value over 127; 123 still releases all keys, and 93 keeps its hard-wired
    // parameter.
    options.learnedControllers[7] = 4;      // over a hard-wired controller
    options.learnedControllers[11] = 5;     // over the expression controller
    options.learnedControllers[64] = 6;     // over the pedal
    options.learnedControllers[123] = 7;    // never over a channel-mode message
    f.input.setOptions (options);

    f.send ({ 0xB0, 7, 127 });
    f.send ({ 0xB0, 11, 0 });
    f.send ({ 0xB0, 64, 127 });
    f.send ({ 0xB0, 123, 0 });
    f.send ({ 0xB0, 93, 127 });             // the others keep their uses

    EXPECT_EQ (f.sink.take(), (Calls { "setControllerParameter 4 1", "setControllerParameter 5 0", "setControllerParameter 6 1",
                                       "releaseAllKeys", "setControllerParameter 15 1" }));
}

TEST (MidiInput, AParameterWaitingToLearnHearsOfTheFirstControllerMovedOnce)
{
    Fixture f;
    auto options = f.input.getOptions();
    // The first controller moved after this wait is learned, 30 here; notes and the wheel teach
    // nothing, and handing over the same wait again does not restart it.
    options.learningParameter = 9;
    f.input.setOptions (options);

    f.send ({ 0x90, 60, 100 });             // notes and wheels teach nothing
    f.send ({ 0xE0, 0, 64 });
    f.send ({ 0xB0, 30, 5 });
    f.send ({ 0xB0, 31, 5 });
    f.input.setOptions (options);           // the same wait, handed over again a block later
    f.send ({ 0xB0, 32, 5 });

    Calls learned;
    for (const auto& call : f.sink.take())
        if (call.rfind ("controllerLearned", 0) == 0)
            learned.push_back (call);

    EXPECT_EQ (learned, (Calls { "controllerLearned 30 9" }));

    // A new wait learns again.
    options.learningParameter = 3;
    f.input.setOptions (options);
    f.send ({ 0xB0, 40, 5 });
    EXPECT_EQ (f.sink.take().front(), "controllerLearned 40 3");
}

#if CORVANE_COUNT_ALLOCATIONS
namespace
{
    // Counts every call except wake, so the test can show that handling reached the sink.
    class CountingSink : public MidiSink
    {
    public:
        int calls = 0;

        void wake() override                            {}
        void noteOn (int, int) override                 { ++calls; }
        void noteOff (int) override                     { ++calls; }
        void releaseAllKeys() override                  { ++calls; }
        void silenceAllSound() override                 { ++calls; }
        void setPitchBend (float) override              { ++calls; }
        void setAftertouch (float) override             { ++calls; }
        void setVibratoDepth (float) override           { ++calls; }
        void setPedal (bool) override                   { ++calls; }
        void setExpression (float) override             { ++calls; }
        void setNoteBend (float) override               { ++calls; }
        void setBrightness (float) override             { ++calls; }
        void mpeSwitched (bool) override                { ++calls; }
        void setControllerParameter (int, float) override { ++calls; }
        void selectProgram (int) override               { ++calls; }
        void controllerLearned (int, int) override      { ++calls; }
        void retuneKey (int, double) override           { ++calls; }
        void retuneKeyFromEqualTemperament (int, double) override { ++calls; }
    };
}

TEST (MidiInput, NothingAllocates)
{
    CountingSink sink;
    MidiInput input (sink, someControllers());
    auto windController = MidiInput::withPlaying (input.getOptions(), MidiInput::Playing::windController);
    windController.dynamics.fourteenBit = true;
    windController.dynamics.curve = -0.5f;
    auto perNote = input.getOptions();
    perNote.mpe = true;
    // Counting starts here, after the sink, the input and the option sets are built.
    AllocationCounter counter;

    // Every status byte with every data pair the bytes allow, malformed ones included, played
    // from a keyboard, from a wind controller and with per-note expression.
    for (const auto& options : { input.getOptions(), windController, perNote })
    {
        input.setOptions (options);

        // Every status from 0x80 to 0xFF with first data bytes 0, 3, up to 255 and second 255
        // minus the first, so data bytes above 127 are fed as well: 128 * 86 = 11008 messages for
        // each set of options.
        for (int status = 0x80; status < 0x100; ++status)
            for (int data = 0; data < 256; data += 3)
            {
                const std::uint8_t bytes[] { (std::uint8_t) status, (std::uint8_t) data, (std::uint8_t) (255 - data) };
                input.handle (bytes, 3);
            }
    }

    EXPECT_EQ (counter.count(), 0u);
    // A positive count shows that the messages made calls, so zero allocations was not reached by
    // doing nothing.
    EXPECT_GT (sink.calls, 0);
}
#endif
