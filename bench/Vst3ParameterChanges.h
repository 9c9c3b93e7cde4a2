#pragma once

#include "Vst3HostObject.h"

#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <vector>

/** A block's parameter changes as a VST3 host hands them over, one value per parameter at the
    block's start; empty, as a host's list is in a block where nothing moved. The plug-in's own
    changes, handed back the same way, are not kept. */
class Vst3ParameterChanges final : public Vst3HostObject<Steinberg::Vst::IParameterChanges>
{
public:
    Vst3ParameterChanges()                             { queues.reserve (8); }

    void set (Steinberg::Vst::ParamID id, double normalisedValue)   { queues.push_back ({ id, normalisedValue }); }
    void clear() noexcept                              { queues.clear(); }

    Steinberg::int32 PLUGIN_API getParameterCount() override      { return (Steinberg::int32) queues.size(); }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &queues[(size_t) index] : nullptr;
    }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID&, Steinberg::int32& index) override
    {
        index = -1;
        return nullptr;
    }

private:
    /** One parameter's single value at the block's start. */
    class Queue final : public Vst3HostObject<Steinberg::Vst::IParamValueQueue>
    {
    public:
        Queue (Steinberg::Vst::ParamID parameterId, double normalisedValue) : id (parameterId), value (normalisedValue) {}

        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override  { return id; }
        Steinberg::int32 PLUGIN_API getPointCount() override          { return 1; }

        Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                                Steinberg::Vst::ParamValue& pointValue) override
        {
            if (index != 0)
                return Steinberg::kInvalidArgument;

            sampleOffset = 0;
            pointValue = value;
            return Steinberg::kResultOk;
        }

        Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32, Steinberg::Vst::ParamValue, Steinberg::int32& index) override
        {
            index = -1;
            return Steinberg::kResultFalse;
        }

    private:
        Steinberg::Vst::ParamID id;
        double value;
    };

    std::vector<Queue> queues;
};
