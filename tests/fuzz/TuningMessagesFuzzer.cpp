// MIDI tuning messages, as any host or device may send any system-exclusive bytes: whatever
// arrives, every key retuned is a MIDI key, every pitch lies within what the messages can say
// (MIDI's keys 0 ... 127 and a fraction; -100 ... +100 cents), only a message framed from F0 to
// F7 retunes anything, and the queue that keeps events for a later block gives the bytes back
// unchanged.
//
// Input format: one byte choosing the receive channel (modulo 18: 0 hears none, 17 every channel),
// then the message's bytes (see the seeds in corpus/tuningmessages, from make_seed_corpus.py).

#include "fuzz/FuzzCheck.h"
#include "midi/MidiEventQueue.h"
#include "midi/MidiInput.h"

#include <algorithm>
#include <cmath>

namespace
{
    // MIDI's key 0 and its key 127 plus the largest fraction, in Hz.
    constexpr double lowestHz = 8.17;
    constexpr double highestHz = 13290.0;

    class CheckingSink : public MidiSink
    {
    public:
        int retunes = 0;

        void wake() override {}
        void noteOn (int, int) override {}
        void noteOff (int) override {}
        void releaseAllKeys() override {}
        void silenceAllSound() override {}
        void setPitchBend (float) override {}
        void setAftertouch (float) override {}
        void setVibratoDepth (float) override {}
        void setPedal (bool) override {}
        void setExpression (float) override {}
        void setNoteBend (float) override {}
        void setBrightness (float) override {}
        void mpeSwitched (bool) override {}
        void setControllerParameter (int, float) override {}
        void selectProgram (int) override {}
        void controllerLearned (int, int) override {}

        void retuneKey (int key, double hz) override
        {
            fuzzCheck (isKey (key) && std::isfinite (hz) && hz >= lowestHz && hz <= highestHz);
            ++retunes;
        }

        void retuneKeyFromEqualTemperament (int key, double cents) override
        {
            fuzzCheck (isKey (key) && std::isfinite (cents) && std::abs (cents) <= 100.0);
            ++retunes;
        }

    private:
        static bool isKey (int key) { return key >= 0 && key < 128; }
    };
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;

    CheckingSink sink;
    MidiInput input (sink, MidiInput::noControllers());
    auto options = input.getOptions();
    options.receiveChannel = data[0] % (MidiInput::allChannels + 1);
    input.setOptions (options);

    const auto* message = data + 1;
    const auto length = (int) std::min<std::size_t> (size - 1, MidiEventQueue::exclusiveCapacity);
    input.handle (message, length);

    const auto isFramed = length >= 2 && message[0] == 0xF0 && message[length - 1] == 0xF7;
    fuzzCheck (isFramed || sink.retunes == 0);

    MidiEventQueue queue;

    if (queue.push (message, length))
    {
        const auto kept = queue.message (0);
        fuzzCheck (kept.size <= length && std::equal (kept.data, kept.data + kept.size, message));
    }

    return 0;
}
