#include <gtest/gtest.h>

#include "midi/MidiInput.h"
#include "midi/RecordingSink.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
    /** The calls as a voice that holds keys would take them: which keys it holds, the newest
        struck, and the note bend, expression and brightness last given. */
    class VoiceModel : public RecordingSink
    {
    public:
        std::set<int> held;
        int key = -1;
        float noteBend = 0.0f;
        float expression = -1.0f;
        float brightness = 0.0f;
        bool mpeOn = false;
        int mostHeld = 0;

        void noteOn (int note, int velocity) override
        {
            RecordingSink::noteOn (note, velocity);
            held.insert (note);
            key = note;
            mostHeld = std::max (mostHeld, (int) held.size());
        }

        void noteOff (int note) override
        {
            RecordingSink::noteOff (note);
            held.erase (note);
        }

        void releaseAllKeys() override                  { RecordingSink::releaseAllKeys(); held.clear(); }
        void setNoteBend (float semitones) override     { RecordingSink::setNoteBend (semitones); noteBend = semitones; }
        void setExpression (float value) override       { RecordingSink::setExpression (value); expression = value; }
        void setBrightness (float amount) override      { RecordingSink::setBrightness (amount); brightness = amount; }
        void mpeSwitched (bool on) override             { RecordingSink::mpeSwitched (on); mpeOn = on; }

        /** Semitones of the sounding note with its bend, or -1 while no key is held. */
        float pitch() const                             { return held.count (key) != 0 ? (float) key + noteBend : -1.0f; }
    };

    using Bytes = std::vector<std::uint8_t>;
    using Phrase = std::vector<Bytes>;

    /** A message or a run of them, so that a script lists both alike. */
    struct Part
    {
        Part (Bytes message) : messages { std::move (message) } {}
        Part (Phrase phrase) : messages (std::move (phrase)) {}
        Phrase messages;
    };

    using Script = std::vector<Part>;

    Bytes on (int channel, int key, int velocity = 100)   { return { (std::uint8_t) (0x8F + channel), (std::uint8_t) key, (std::uint8_t) velocity }; }
    Bytes off (int channel, int key)                        { return { (std::uint8_t) (0x7F + channel), (std::uint8_t) key, 0 }; }
    Bytes pressure (int channel, int value)                 { return { (std::uint8_t) (0xCF + channel), (std::uint8_t) value }; }
    Bytes controller (int channel, int number, int value)   { return { (std::uint8_t) (0xAF + channel), (std::uint8_t) number, (std::uint8_t) value }; }

    /** A wheel at this fraction of its travel, -1 ... +1. */
    Bytes bend (int channel, double fraction)
    {
        const auto value = 8192 + (int) std::lround (fraction * (fraction > 0 ? 8191.0 : 8192.0));
        return { (std::uint8_t) (0xDF + channel), (std::uint8_t) (value & 0x7F), (std::uint8_t) (value >> 7) };
    }

    /** A member's wheel giving these semitones at the default per-note range. */
    Bytes bendBy (int channel, double semitones)    { return bend (channel, semitones / 48.0); }

    /** A registered parameter's selection and data entry, each message of it a step. */
    Phrase registered (int channel, int parameter, int value)
    {
        return { controller (channel, 101, 0), controller (channel, 100, parameter), controller (channel, 6, value) };
    }

    Phrase configuration (int managerChannel, int members)   { return registered (managerChannel, 6, (std::uint8_t) members); }

    struct Fixture
    {
        VoiceModel voice;
        MidiInput input { voice, MidiInput::noControllers() };

        explicit Fixture (bool mpe = true, float noteRange = 0.0f)
        {
            auto options = input.getOptions();
            options.mpe = mpe;
            options.mpeNoteRange = noteRange;
            input.setOptions (options);
            voice.take();
        }

        void send (const Bytes& bytes)          { input.handle (bytes.data(), (int) bytes.size()); }
        void send (const Script& script)
        {
            for (const auto& part : script)
                for (const auto& bytes : part.messages)
                    send (bytes);
        }
    };

    constexpr float silent = -1.0f;
}

TEST (MpeInput, EachFingerBendsItsOwnNoteAndTheNewestSounds)
{
    struct Step { Script messages; float pitch; };
    struct Case { const char* what; std::vector<Step> steps; };

    const std::vector<Case> cases {
        { "two overlapping fingers, each with its own bend, and back to the first",
          { { { bendBy (2, 1.0), on (2, 60) }, 61.0f },
            { { bendBy (3, 2.5), on (3, 61) }, 63.5f },
            { { off (3, 61) }, 61.0f },
            { { bendBy (2, 2.0) }, 62.0f } } },
        { "a bend on the finger not sounding waits until it sounds again",
          { { { on (2, 60), on (3, 64) }, 64.0f },
            { { bendBy (2, -3.0) }, 64.0f },
            { { off (3, 64) }, 57.0f } } },
        { "the newest finger left sounds, not the nearest key",
          { { { on (2, 60), on (3, 70), on (4, 62) }, 62.0f },
            { { off (4, 62) }, 70.0f },
            { { off (3, 70) }, 60.0f },
            { { off (2, 60) }, silent } } },
        { "a note-off ends only the finger on its own channel",
          { { { on (2, 60), bendBy (3, 1.0), on (3, 60) }, 61.0f },
            { { off (2, 60) }, 61.0f },
            { { off (4, 60) }, 61.0f },
            { { off (3, 60) }, silent } } },
        { "the same key released on the sounding channel returns to the other finger's bend",
          { { { bendBy (2, 0.5), on (2, 60), on (3, 60) }, 60.0f },
            { { off (3, 60) }, 60.5f } } },
        { "a reused channel starts from nothing once its note ended",
          { { { bendBy (2, 1.0), on (2, 60), off (2, 60) }, silent },
            { { on (2, 60) }, 60.0f } } },
        { "the manager's bend moves every note of its zone by its own range",
          { { { bendBy (2, 1.0), on (2, 60) }, 61.0f },
            { { bend (1, 0.5) }, 62.0f },
            { { on (3, 64) }, 65.0f } } },
        { "registered parameter 0 on a member sets the per-note range of every member",
          { { { registered (2, 0, 24), bend (3, 0.5), on (3, 60) }, 72.0f } } },
        { "registered parameter 0 with cents on the manager sets the manager's range",
          { { { registered (1, 0, 1), controller (1, 38, 50), bend (1, 1.0), on (2, 60) }, 61.5f } } },
        { "the configuration message brings both ranges back to their defaults",
          { { { registered (2, 0, 12), registered (1, 0, 12), configuration (1, 15) }, silent },
            { { bend (2, 0.5), bend (1, 0.5), on (2, 60) }, 85.0f } } },
        { "the upper zone's manager is channel 16 and its members count down from 15",
          { { { configuration (16, 3), bend (16, 1.0), bendBy (13, 1.0), on (13, 60) }, 63.0f },
            { { bend (1, 1.0) }, 63.0f } } },
        { "a channel outside both zones bends by its own wheel alone",
          { { { configuration (16, 3), configuration (1, 0), bend (1, 1.0), bendBy (2, 1.0), on (2, 60) }, 61.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Fixture f;

        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            SCOPED_TRACE ("step " + std::to_string (i + 1));
            f.send (c.steps[i].messages);
            EXPECT_NEAR (f.voice.pitch(), c.steps[i].pitch, 0.005f);
        }

        // The voice holds the sounding key alone, and the next one only while it glides there.
        EXPECT_LE (f.voice.mostHeld, 2);
    }
}

TEST (MpeInput, TheNewKeyGoesDownBeforeTheOldOneIsLetGoWithItsValuesFirst)
{
    Fixture f;
    f.send ({ on (2, 60), bend (3, -0.5), pressure (3, 127), controller (3, 74, 127) });
    f.voice.take();
    f.send (on (3, 62));

    const std::vector<std::string> expected { "setNoteBend -24", "setExpression 1", "setBrightness 1", "noteOn 62 100", "noteOff 60" };
    EXPECT_EQ (f.voice.take(), expected);
}

TEST (MpeInput, OnlyTheSoundingFingersPressureAndSlideAreHeard)
{
    Fixture f;
    auto options = f.input.getOptions();
    options.dynamics.curve = -1.0f;
    f.input.setOptions (options);

    f.send ({ pressure (2, 127), controller (2, 74, 127), on (2, 60), pressure (3, 0), on (3, 62) });
    EXPECT_EQ (f.voice.expression, 0.0f);
    EXPECT_EQ (f.voice.brightness, 0.0f);

    f.voice.take();
    f.send ({ pressure (2, 64), controller (2, 74, 10) });
    EXPECT_TRUE (f.voice.take().empty()) << "a finger that is not sounding changes nothing";

    // The pressure plays the dynamics through the source's curve, as breath does.
    f.send (pressure (3, 64));
    DynamicsSource shaping;
    shaping.setOptions (options.dynamics);
    EXPECT_FLOAT_EQ (f.voice.expression, shaping.shaped (64.0f / 127.0f));
    EXPECT_LT (f.voice.expression, 0.1f);

    // Back to the first finger: its own present values, the ones it sent while not sounding.
    f.send (off (3, 62));
    EXPECT_FLOAT_EQ (f.voice.expression, shaping.shaped (64.0f / 127.0f));
    EXPECT_FLOAT_EQ (f.voice.brightness, 10.0f / 127.0f);
    EXPECT_TRUE (f.input.breathSetsLevel());
}

TEST (MpeInput, ANoteOnTheManagerChannelHasNoPressureOfItsOwnAndSoundsAtFullBreath)
{
    Fixture f;
    DynamicsSource shaping;
    shaping.setOptions (f.input.getOptions().dynamics);

    // The editor's keyboard plays on the channel the instrument listens to, the manager's.
    f.send (Bytes { f.input.addressedToInstrument (0x90), 60, 100 });
    EXPECT_EQ (f.voice.pitch(), 60.0f);
    EXPECT_FLOAT_EQ (f.voice.expression, shaping.shaped (1.0f));

    // A finger on a member channel is its own pressure, none yet; let go, the manager's note
    // comes back at full breath.
    f.send (on (2, 64));
    EXPECT_EQ (f.voice.expression, 0.0f);
    f.send (off (2, 64));
    EXPECT_EQ (f.voice.pitch(), 60.0f);
    EXPECT_FLOAT_EQ (f.voice.expression, shaping.shaped (1.0f));
}

TEST (MpeInput, ControllersOtherThanTheSlideComeFromTheManagerOnly)
{
    Fixture f;
    auto options = f.input.getOptions();
    options.receiveChannel = 5;         // a receive channel plays no part in the per-note mode
    f.input.setOptions (options);
    f.voice.take();

    f.send ({ controller (3, 64, 127), Bytes { 0xC2, 4 }, controller (3, 1, 127) });
    EXPECT_TRUE (f.voice.take().empty());

    f.send ({ controller (1, 64, 127), Bytes { 0xC0, 4 }, controller (1, 1, 127) });
    const std::vector<std::string> expected { "setPedal 1", "selectProgram 4", "setVibratoDepth 1" };
    EXPECT_EQ (f.voice.take(), expected);

    // The channel-mode messages still mean what they mean on any channel.
    f.send ({ on (2, 60), controller (7, 123, 0) });
    EXPECT_TRUE (f.voice.held.empty());
    f.send (off (2, 60));
    EXPECT_TRUE (f.voice.take().back() == "releaseAllKeys") << "a key already let go is not let go again";
}

TEST (MpeInput, TheConfigurationMessageSwitchesTheModeOnAndOff)
{
    Fixture f (false);

    // Off, the wheel is the instrument's and notes on any channel play as always.
    f.send ({ bend (2, 0.5), on (2, 60) });
    EXPECT_EQ (f.voice.take().front().rfind ("setPitchBend", 0), 0u);
    EXPECT_FALSE (f.input.isMpeOn());

    f.send ({ configuration (1, 15) });
    EXPECT_TRUE (f.input.isMpeOn());
    EXPECT_TRUE (f.voice.mpeOn);
    EXPECT_TRUE (f.voice.held.empty()) << "keys held before the switch are let go";

    f.send ({ bendBy (2, 1.0), on (2, 60) });
    EXPECT_NEAR (f.voice.pitch(), 61.0f, 0.005f);

    // No members in the lower zone (the upper has none either): off again.
    f.send ({ configuration (1, 0) });
    EXPECT_FALSE (f.input.isMpeOn());
    EXPECT_FALSE (f.voice.mpeOn);
    EXPECT_EQ (f.voice.noteBend, 0.0f);
    f.voice.take();
    f.send (bend (2, 0.5));
    EXPECT_EQ (f.voice.take().front().rfind ("setPitchBend", 0), 0u);
}

TEST (MpeInput, TheConfigurationIsHeardWhateverTheReceiveChannel)
{
    Fixture f (false);
    auto options = f.input.getOptions();
    options.receiveChannel = 3;
    f.input.setOptions (options);

    f.send ({ configuration (16, 15) });
    EXPECT_TRUE (f.input.isMpeOn());
}

TEST (MpeInput, TheOptionSwitchesAndItsRangeOverridesTheControllers)
{
    Fixture f (true, 24.0f);
    f.send ({ registered (2, 0, 96), bend (2, 1.0), on (2, 60) });
    EXPECT_NEAR (f.voice.pitch(), 84.0f, 0.005f);

    // Switched off by the option, the sink hears nothing of a configuration; the keys go.
    auto options = f.input.getOptions();
    options.mpe = false;
    f.input.setOptions (options);
    EXPECT_FALSE (f.input.isMpeOn());
    EXPECT_TRUE (f.voice.held.empty());
    EXPECT_FALSE (f.voice.mpeOn);
}
