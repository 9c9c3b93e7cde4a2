#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "juce_lv2_config.h"
#include "lilv/lilv/lilv.h"

#include <map>
#include <memory>

namespace
{
    constexpr auto lv2Core = "http://lv2plug.in/ns/lv2core#";

    constexpr auto rdfType = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type";
    constexpr auto rdfValue = "http://www.w3.org/1999/02/22-rdf-syntax-ns#value";
    constexpr auto rdfsLabel = "http://www.w3.org/2000/01/rdf-schema#label";

    juce::String lv2Term (const char* term)    { return juce::String (lv2Core) + term; }

    using NodePointer = std::unique_ptr<LilvNode, decltype (&lilv_node_free)>;

    /** What the built bundle tells a host about its ports, read from its manifest.ttl and
        dsp.ttl alone. The LV2 core data is deliberately not loaded: many hosts run without it and
        must still see an instrument from the ports. */
    struct BundlePorts
    {
        int audioInputs = 0;
        int audioOutputs = 0;
        int midiInputs = 0;
    };

    class Lv2Bundle : public testing::Test
    {
    protected:
        void SetUp() override
        {
            const auto bundleFolder = juce::File (CORVANE_LV2_PATH).getFullPathName() + juce::File::getSeparatorString();
            const NodePointer bundle { lilv_new_file_uri (world, nullptr, bundleFolder.toRawUTF8()), lilv_node_free };
            lilv_world_load_bundle (world, bundle.get());

            plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri.get());
            ASSERT_NE (plugin, nullptr) << "no " << CORVANE_LV2_URI << " in " << bundleFolder;
        }

        void TearDown() override
        {
            pluginUri.reset();
            lilv_world_free (world);
        }

        NodePointer uri (const juce::String& text) const
        {
            return { lilv_new_uri (world, text.toRawUTF8()), lilv_node_free };
        }

        /** The first object of a subject's property, or null. */
        NodePointer objectOf (const LilvNode* subject, const juce::String& property) const
        {
            return { lilv_world_get (world, subject, uri (property).get(), nullptr), lilv_node_free };
        }

        /** Calls `visit` with every object of a subject's property. */
        template <typename Visit>
        void forEachObject (const LilvNode* subject, const juce::String& property, Visit&& visit) const
        {
            auto* objects = lilv_world_find_nodes (world, subject, uri (property).get(), nullptr);

            LILV_FOREACH (nodes, i, objects)
                visit (lilv_nodes_get (objects, i));

            lilv_nodes_free (objects);
        }

        /** Calls `visit` with each parameter the bundle declares and its label. The ports must have
            been counted first: that makes the library load dsp.ttl, where the parameters live. */
        template <typename Visit>
        void forEachParameter (Visit&& visit) const
        {
            const auto type = uri (rdfType);
            const auto parameterClass = uri (lv2Term ("Parameter"));
            auto* parameters = lilv_world_find_nodes (world, nullptr, type.get(), parameterClass.get());

            LILV_FOREACH (nodes, p, parameters)
            {
                const auto* parameter = lilv_nodes_get (parameters, p);
                const auto label = objectOf (parameter, rdfsLabel);
                visit (parameter, juce::String (label != nullptr ? lilv_node_as_string (label.get()) : ""));
            }

            lilv_nodes_free (parameters);
        }

        /** Calls `visit` with the label and value of each scale point of a parameter. */
        template <typename Visit>
        void forEachScalePoint (const LilvNode* parameter, Visit&& visit) const
        {
            forEachObject (parameter, lv2Term ("scalePoint"), [&] (const LilvNode* point)
            {
                const auto label = objectOf (point, rdfsLabel);
                const auto value = objectOf (point, rdfValue);

                if (label != nullptr && value != nullptr)
                    visit (juce::String (lilv_node_as_string (label.get())), lilv_node_as_float (value.get()));
            });
        }

        BundlePorts countPorts() const
        {
            const auto input = uri (lv2Term ("InputPort"));
            const auto output = uri (lv2Term ("OutputPort"));
            const auto audio = uri (lv2Term ("AudioPort"));
            const auto atom = uri ("http://lv2plug.in/ns/ext/atom#AtomPort");
            const auto midiEvent = uri ("http://lv2plug.in/ns/ext/midi#MidiEvent");

            BundlePorts ports;

            for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
            {
                const auto* port = lilv_plugin_get_port_by_index (plugin, index);
                const auto isA = [&] (const NodePointer& type) { return lilv_port_is_a (plugin, port, type.get()); };

                if (isA (audio))
                {
                    ports.audioInputs += isA (input) ? 1 : 0;
                    ports.audioOutputs += isA (output) ? 1 : 0;
                }
                else if (isA (atom) && isA (input) && lilv_port_supports_event (plugin, port, midiEvent.get()))
                {
                    ++ports.midiInputs;
                }
            }

            return ports;
        }

        LilvWorld* world = lilv_world_new();
        NodePointer pluginUri = uri (CORVANE_LV2_URI);
        const LilvPlugin* plugin = nullptr;
    };
}

TEST_F (Lv2Bundle, DeclaresTheInstrumentClass)
{
    const auto type = uri (rdfType);
    const auto instrument = uri (lv2Term ("InstrumentPlugin"));

    // Asking the plug-in, not the world, makes the library read dsp.ttl as a host does.
    auto* types = lilv_plugin_get_value (plugin, type.get());
    EXPECT_TRUE (lilv_nodes_contains (types, instrument.get()));
    lilv_nodes_free (types);
}

TEST_F (Lv2Bundle, PortsAloneMakeAnInstrument)
{
    // A host that cannot resolve the class counts an audio input as the sign of an effect.
    const auto ports = countPorts();

    EXPECT_EQ (ports.audioInputs, 0);
    EXPECT_EQ (ports.audioOutputs, 2);
    EXPECT_EQ (ports.midiInputs, 1);
}

TEST_F (Lv2Bundle, ChoicesAndSwitchesAreNamedInWords)
{
    ASSERT_GT (lilv_plugin_get_num_ports (plugin), 0u);

    juce::StringArray labels;

    forEachParameter ([&] (const LilvNode* parameter, const juce::String&)
    {
        forEachScalePoint (parameter, [&] (const juce::String& label, float) { labels.add (label); });
    });

    for (const auto* word : { "Trumpet", "Harmon mute", "Cup mute", "Trombone", "Tuba", "Warm", "Shrill", "Off", "On" })
        EXPECT_TRUE (labels.contains (word)) << word << " among " << labels.joinIntoString (", ");
}

TEST_F (Lv2Bundle, ScalePointsAreInTheParametersOwnUnits)
{
    // A host names a value, and sets one, by its scale points: they must be in the units of the
    // parameter's range, not the framework's normalised 0 … 1.
    ASSERT_GT (lilv_plugin_get_num_ports (plugin), 0u);

    struct Point { const char* parameter; const char* label; float value; };
    const Point expected[] = {
        { "Instrument Type", "Trumpet", 0.0f }, { "Instrument Type", "Harmon mute", 1.0f },
        { "Instrument Type", "Tuba", 4.0f }, { "Bender Up Range", "+12 semitones", 12.0f },
        { "Bender Down Range", "-1 semitones", 1.0f }, { "Timbre", "Shrill", 1.0f },
    };

    std::map<juce::String, float> points;

    forEachParameter ([&] (const LilvNode* parameter, const juce::String& name)
    {
        forEachScalePoint (parameter, [&] (const juce::String& label, float value) { points[name + ": " + label] = value; });
    });

    for (const auto& point : expected)
    {
        const auto key = juce::String (point.parameter) + ": " + point.label;
        SCOPED_TRACE (key);
        ASSERT_EQ (points.count (key), 1u);
        EXPECT_FLOAT_EQ (points[key], point.value);
    }
}

TEST_F (Lv2Bundle, DeclaresTheTablesDefaultsWhileANewInstanceStartsOnTheFirstProgram)
{
    // The declared default is each parameter's own neutral value, what a host's "reset to
    // default" gives. A new instance plays the first program of the user's bank instead (a
    // first start: the first factory program, 12 semitones of bend up), which the user may
    // change at any time and a bundle written at build time cannot follow; the instance side
    // is checked through the VST3 and VST2 binaries (PluginLoading).
    ASSERT_GT (lilv_plugin_get_num_ports (plugin), 0u);

    struct Declared { const char* label; float plainDefault; };
    const Declared expected[] = {
        { "Bender Up Range", 2.0f }, { "Bender Down Range", 1.0f }, { "Instrument Type", 0.0f },
        { "Volume", 0.8f }, { "Velocity Sensitivity", 0.5f }, { "Output Ceiling", 1.0f },
    };

    std::map<juce::String, float> declared;

    forEachParameter ([&] (const LilvNode* parameter, const juce::String& name)
    {
        if (const auto value = objectOf (parameter, lv2Term ("default")))
            declared[name] = lilv_node_as_float (value.get());
    });

    for (const auto& row : expected)
    {
        SCOPED_TRACE (row.label);
        ASSERT_EQ (declared.count (row.label), 1u);
        EXPECT_NEAR (declared[row.label], row.plainDefault, 1.0e-6f);
    }
}
