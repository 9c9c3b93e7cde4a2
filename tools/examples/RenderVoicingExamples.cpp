#include "engine/TrumpetEngine.h"
#include "midi/Tuning.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

/* Writes short WAV files into the folder named on the command line (examples/ in the source
   tree), each playing one phrase on the voice alone twice: first with a voicing control at 0,
   the written sound, then at 1; then a phrase from a keyboard and from a breath controller; then
   a phrase in equal temperament and in a tuning read from the folder's Scala files (the
   19-tone phrase plays the same scale on the keys that give it there). Mono, 16-bit, 44.1 kHz,
   a few seconds each. */

namespace
{
    constexpr float sampleRate = 44100.0f;
    constexpr double gapSeconds = 0.4;

    // Each file is scaled as a whole, so that both halves keep their levels against each other.
    const double peakLevel = std::pow (10.0, -1.0 / 20.0);

    struct Note
    {
        double start, length;
        int key, velocity;
    };

    using Setup = std::function<void (TrumpetEngine&, float)>;

    /** A controller stream played with the notes: called every controllerInterval samples with
        the time in seconds since the phrase began. */
    using Stream = std::function<void (TrumpetEngine&, float, double)>;
    constexpr int controllerInterval = 32;

    /** Plays the notes on a fresh, steady voice; notes that overlap are played legato. */
    void play (std::vector<float>& out, int instrumentType, const std::vector<Note>& notes, const Setup& setup, float control,
               const Stream& stream = {})
    {
        TrumpetEngine engine (sampleRate, 440.0f);
        engine.setInstrumentType (instrumentType);
        engine.setRandomness (0.0f);
        setup (engine, control);

        double end = 0.0;

        for (const auto& note : notes)
            end = std::max (end, note.start + note.length);

        const auto total = (int) ((end + 0.3) * sampleRate);

        for (int n = 0; n < total; ++n)
        {
            if (stream && n % controllerInterval == 0)
                stream (engine, control, n / (double) sampleRate);

            for (const auto& note : notes)
            {
                if ((int) (note.start * sampleRate) == n)
                    engine.noteOn (note.key, note.velocity);

                if ((int) ((note.start + note.length) * sampleRate) == n)
                    engine.noteOff (note.key);
            }

            out.push_back (engine.renderSample());
        }
    }

    void writeLittleEndian (std::ofstream& file, std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            file.put ((char) ((value >> (8 * i)) & 0xff));
    }

    bool writeWav (const std::string& path, const std::vector<float>& samples)
    {
        float peak = 1.0e-9f;

        for (auto s : samples)
            peak = std::max (peak, std::abs (s));

        const auto gain = peakLevel / peak;
        const auto dataBytes = (std::uint32_t) (samples.size() * 2);
        std::ofstream file (path, std::ios::binary);

        file << "RIFF";
        writeLittleEndian (file, 36 + dataBytes, 4);
        file << "WAVEfmt ";
        writeLittleEndian (file, 16, 4);
        writeLittleEndian (file, 1, 2);                           // PCM
        writeLittleEndian (file, 1, 2);                           // mono
        writeLittleEndian (file, (std::uint32_t) sampleRate, 4);
        writeLittleEndian (file, (std::uint32_t) sampleRate * 2, 4);
        writeLittleEndian (file, 2, 2);
        writeLittleEndian (file, 16, 2);
        file << "data";
        writeLittleEndian (file, dataBytes, 4);

        for (auto s : samples)
            writeLittleEndian (file, (std::uint32_t) (std::int16_t) std::lround (std::clamp (s * gain, -1.0, 1.0) * 32767.0), 2);

        return file.good();
    }

    /** The first phrase with the control at 0, a gap, the second with it at 1. */
    bool renderHalves (const std::string& path, int instrumentType, const std::vector<Note>& first, const std::vector<Note>& second,
                       const Setup& setup, const Stream& stream = {})
    {
        std::vector<float> samples;
        play (samples, instrumentType, first, setup, 0.0f, stream);
        samples.insert (samples.end(), (std::size_t) (gapSeconds * sampleRate), 0.0f);
        play (samples, instrumentType, second, setup, 1.0f, stream);

        const auto written = writeWav (path, samples);
        std::printf ("%s: %.1f s\n", path.c_str(), (double) samples.size() / (double) sampleRate);
        return written;
    }

    bool renderComparison (const std::string& path, int instrumentType, const std::vector<Note>& notes, const Setup& setup,
                           const Stream& stream = {})
    {
        return renderHalves (path, instrumentType, notes, notes, setup, stream);
    }

    /** Fast legato leaps at velocity 120, each note overlapping the next. */
    std::vector<Note> slurs()
    {
        std::vector<Note> notes;
        const int keys[] = { 65, 72, 67, 74, 69 };

        for (int i = 0; i < 5; ++i)
            notes.push_back ({ 0.3 * i, i == 4 ? 0.6 : 0.32, keys[i], 120 });

        return notes;
    }

    /** One key struck detached from soft to loud. */
    std::vector<Note> velocities()
    {
        std::vector<Note> notes;
        const int velocity[] = { 20, 45, 70, 95, 127 };

        for (int i = 0; i < 5; ++i)
            notes.push_back ({ 0.4 * i, 0.34, 67, velocity[i] });

        return notes;
    }

    /** A phrase of four notes: from a keyboard its velocities shape it; from a breath controller
        the same velocities shape only the attacks, and the breath alone the level, swelling and
        fading within each note. */
    std::vector<Note> swells()
    {
        return { { 0.0, 0.9, 67, 70 }, { 1.0, 0.9, 72, 110 }, { 2.0, 0.5, 71, 90 }, { 2.5, 1.4, 67, 127 } };
    }

    void keyboardOrBreath (TrumpetEngine& engine, float fromBreath)
    {
        engine.setBreathSetsLevel (fromBreath > 0.0f);
        engine.setExpression (0.5f);
    }

    /** The breath of the swells: rising and falling over each note, lowest between them. */
    void breathOfTheSwells (TrumpetEngine& engine, float fromBreath, double seconds)
    {
        if (fromBreath <= 0.0f)
            return;

        const auto starts = { 0.0, 1.0, 2.0, 2.5 };
        const auto lengths = { 0.9, 0.9, 0.5, 1.4 };
        auto breath = 0.0;

        for (auto start = starts.begin(), length = lengths.begin(); start != starts.end(); ++start, ++length)
            if (seconds >= *start && seconds < *start + *length)
                breath = std::sin (3.14159265 * (seconds - *start) / *length);

        engine.setExpression ((float) breath);
    }

    /** A detached chromatic run over the harmon mute's most uneven stretch. */
    std::vector<Note> chromaticRun()
    {
        std::vector<Note> notes;

        for (int i = 0; i < 13; ++i)
            notes.push_back ({ 0.14 * i, 0.12, 64 + i, 100 });

        return notes;
    }

    /** A file's text, or nothing when it cannot be read. */
    std::optional<std::string> readText (const std::string& path)
    {
        std::ifstream file (path, std::ios::binary);
        std::string text { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
        return file.good() || file.eof() ? std::optional<std::string> (text) : std::nullopt;
    }

    /** The key table of a Scala scale (and map) in the folder, or nothing, having said why. */
    std::optional<TrumpetEngine::KeyTable> keyTableOf (const std::string& folder, const std::string& scaleName, const std::string& mapName = {})
    {
        const auto scaleText = readText (folder + "/" + scaleName);
        const auto mapText = mapName.empty() ? std::optional<std::string> ("") : readText (folder + "/" + mapName);

        if (! scaleText || ! mapText)
        {
            std::fprintf (stderr, "cannot read %s or its map\n", scaleName.c_str());
            return std::nullopt;
        }

        const auto scale = ScalaScale::read (*scaleText);
        const auto map = KeyboardMapping::read (*mapText);

        if (! scale.isValid() || (! mapName.empty() && ! map.isValid()))
        {
            std::fprintf (stderr, "%s: %s%s\n", scaleName.c_str(), scale.getError().c_str(), map.getError().c_str());
            return std::nullopt;
        }

        const Tuning tuning (scale.get(), mapName.empty() ? nullptr : &map.get(), 440.0f);
        TrumpetEngine::KeyTable table {};

        for (int key = 0; key < Tuning::numKeys; ++key)
            table[(std::size_t) key] = tuning.getFrequency (key);

        return table;
    }

    /** Plays the tuning at 1; at 0 the voice keeps equal temperament. */
    Setup tuningAtOne (const TrumpetEngine::KeyTable& table)
    {
        return [table] (TrumpetEngine& engine, float inTuning)
        {
            if (inTuning > 0.0f)
                engine.setKeyFrequencies (table);
        };
    }

    /** Keys played a step apart, each slurred into the next unless that one is marked detached;
        the last held longer. */
    std::vector<Note> phrase (const std::vector<int>& keys, const std::vector<bool>& detached, double step)
    {
        std::vector<Note> notes;
        double start = 0.0;

        for (std::size_t i = 0; i < keys.size(); ++i)
        {
            const auto last = i + 1 == keys.size();
            const auto slurred = ! last && ! detached[i + 1];
            notes.push_back ({ start, last ? 2.5 * step : step * (slurred ? 1.1 : 0.8), keys[i], 100 });
            start += step;
        }

        return notes;
    }

    /** A major arpeggio and its way back, slurred, with a detached leap to the top: the thirds
        and sixths are where just intonation and equal temperament part most. */
    std::vector<Note> arpeggio()
    {
        return phrase ({ 60, 64, 67, 72, 76, 72, 69, 65, 64, 60 },
                       { false, false, false, false, true, false, false, false, false, false }, 0.35);
    }

    /** The major scale up and a detached leap of a fifth: on the twelve-tone keys, then on the
        keys that play it in 19 steps to the octave (3, 3, 2, 3, 3, 3, 2 steps). */
    std::vector<Note> majorScale (bool nineteenSteps)
    {
        const std::vector<int> twelve { 60, 62, 64, 65, 67, 69, 71, 72, 60, 67 };
        const std::vector<int> nineteen { 60, 63, 66, 68, 71, 74, 77, 79, 60, 71 };
        return phrase (nineteenSteps ? nineteen : twelve,
                       { false, false, false, false, false, false, false, false, true, true }, 0.35);
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: corvane-voicing-examples <examples folder>\n");
        return 2;
    }

    const std::string folder (argv[1]);
    auto ok = renderComparison (folder + "/legato-clarity-0-vs-1.wav", 0, slurs(),
                                [] (TrumpetEngine& e, float x) { e.setLegatoClarity (x); });
    ok = renderComparison (folder + "/dynamic-range-0-vs-1.wav", 0, velocities(),
                           [] (TrumpetEngine& e, float x) { e.setDynamicRange (x); }) && ok;
    ok = renderComparison (folder + "/register-balance-0-vs-1.wav", 1, chromaticRun(),
                           [] (TrumpetEngine& e, float x) { e.setRegisterBalance (x); }) && ok;
    ok = renderComparison (folder + "/keyboard-vs-breath.wav", 0, swells(), &keyboardOrBreath, &breathOfTheSwells) && ok;

    const auto just = keyTableOf (folder, "just-intonation.scl");
    const auto nineteen = keyTableOf (folder, "19-edo.scl", "19-edo.kbm");

    if (! just || ! nineteen)
        return 1;

    ok = renderComparison (folder + "/equal-vs-just-intonation.wav", 0, arpeggio(), tuningAtOne (*just)) && ok;
    ok = renderHalves (folder + "/equal-vs-19-edo.wav", 0, majorScale (false), majorScale (true), tuningAtOne (*nineteen)) && ok;
    return ok ? 0 : 1;
}
