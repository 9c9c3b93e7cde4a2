// Scala scale and keyboard map files, as a user may drop any file on the instrument: whatever the
// text, reading returns either a value or one line naming a line number, and a tuning built from
// what was read gives every playable key a positive, finite frequency.
//
// Input format: the scale file's text, then optionally a zero byte and the map file's text (see
// the seeds in corpus/scala).

#include "fuzz/FuzzCheck.h"
#include "midi/Tuning.h"

#include <cmath>
#include <string_view>

namespace
{
    constexpr float referenceHz = 440.0f;

    bool isOneLineNamingItsLine (const std::string& error)
    {
        return error.rfind ("line ", 0) == 0 && error.find ('\n') == std::string::npos;
    }

    template <typename Value>
    bool isSane (const ParseResult<Value>& result)
    {
        return result.isValid() ? result.getError().empty() : isOneLineNamingItsLine (result.getError());
    }

    void checkTuning (const Tuning& tuning)
    {
        for (int key = 0; key < Tuning::numKeys; ++key)
        {
            const auto frequency = tuning.getFrequency (key);
            fuzzCheck (tuning.isMapped (key) ? std::isfinite (frequency) && frequency > 0.0f : frequency == 0.0f);
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string_view input (reinterpret_cast<const char*> (data), size);
    const auto split = input.find ('\0');
    const auto scale = ScalaScale::read (input.substr (0, split));
    const auto hasMap = split != std::string_view::npos;
    const auto map = KeyboardMapping::read (hasMap ? input.substr (split + 1) : std::string_view());

    fuzzCheck (isSane (scale) && isSane (map));

    if (scale.isValid() && (! hasMap || map.isValid()))
        checkTuning (Tuning (scale.get(), hasMap ? &map.get() : nullptr, referenceHz));

    return 0;
}
