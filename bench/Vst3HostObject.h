#pragma once

#include <pluginterfaces/base/funknown.h>

/** What a host hands a VST3 plug-in for the length of one process call (its event list, its
    parameter changes) lives on the host's side for as long as the host needs it, so counting
    references to it would only cost time: the plug-in may ask for the interface, nothing more. */
template <typename Interface>
class Vst3HostObject : public Interface
{
public:
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual (wanted, Interface::iid)
             || Steinberg::FUnknownPrivate::iidEqual (wanted, Steinberg::FUnknown::iid))
        {
            *object = static_cast<Interface*> (this);
            return Steinberg::kResultOk;
        }

        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override     { return 1; }
    Steinberg::uint32 PLUGIN_API release() override    { return 1; }

protected:
    ~Vst3HostObject() = default;
};
