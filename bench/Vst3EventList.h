/*
 * Collects one block's note-on and note-off events in a vector that a VST3 plug-in reads through
 * IEventList, while query and reference counting come from Vst3HostObject. The caller fills it
 * with addNoteOn and addNoteOff, hands it to the plug-in's process call, then clears it for the
 * next block; events keep the order they were added in.
 */
#pragma once

#include "Vst3HostObject.h"

#include <pluginterfaces/vst/ivstevents.h>

#include <vector>

/** The notes of one block as a VST3 host hands them over, each at its sample in the block. */
class Vst3EventList final : public Vst3HostObject<Steinberg::Vst::IEventList>
{
public:
    Vst3EventList()                                    { events.reserve (64); }

    void addNoteOn (int note, float velocity, int sampleOffset)
    {
        auto& e = add (Steinberg::Vst::Event::kNoteOnEvent, sampleOffset);
        /* In the struct's field order: channel 0, the pitch, no tuning, the velocity, no length
           and a note ID of -1. */
        e.noteOn = { 0, (Steinberg::int16) note, 0.0f, velocity, 0, -1 };
    }

    void addNoteOff (int note, int sampleOffset)
    {
        auto& e = add (Steinberg::Vst::Event::kNoteOffEvent, sampleOffset);
        e.noteOff = { 0, (Steinberg::int16) note, 0.0f, -1, 0.0f };
    }

    void clear() noexcept                              { events.clear(); }

    Steinberg::int32 PLUGIN_API getEventCount() override { return (Steinberg::int32) events.size(); }

    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& e) override
    {
        if (index < 0 || index >= getEventCount())
            return Steinberg::kInvalidArgument;

        e = events[(size_t) index];
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event& e) override
    {
        events.push_back (e);
        return Steinberg::kResultOk;
    }

private:
    /* The returned reference stays valid only until the next push_back reallocates the vector. */
    Steinberg::Vst::Event& add (Steinberg::uint16 type, int sampleOffset)
    {
        Steinberg::Vst::Event e {};
        e.type = type;
        e.sampleOffset = sampleOffset;
        events.push_back (e);
        return events.back();
    }

    std::vector<Steinberg::Vst::Event> events;
};
