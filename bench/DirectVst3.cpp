/*
 * Loads a built VST3 bundle's shared library by hand and drives its component as a host's audio
 * thread would. The constructor runs four steps in order: open the library and enter the module,
 * create and initialize the audio-effect component, create its edit controller and connect the
 * two, then set up and start processing. A failure at any step leaves processor null, which
 * isReady() reports. Afterwards noteOn, noteOff and selectProgram queue events and parameter
 * changes that the next process() hands over through the one ProcessData and then clears, and the
 * destructor undoes the steps in reverse.
 */
#include "DirectVst3.h"

#include "ThreadClock.h"

#include <pluginterfaces/vst/ivstunits.h>

#include <string>

using namespace Steinberg;

namespace
{
    // The framework's VST3 wrapper hands the program list to the host as this parameter.
    constexpr Vst::ParamID programParameterId = 0x70727374;

    /** The binary inside a bundle, in its one architecture folder (Contents/x86_64-linux/...). */
    juce::File moduleIn (const juce::File& bundle)
    {
        // Takes the first folder under Contents whose name ends in "-linux" and returns the .so
        // named after the bundle inside it; with no such folder it returns an empty File.
        for (const auto& folder : bundle.getChildFile ("Contents").findChildFiles (juce::File::findDirectories, false, "*-linux"))
            return folder.getChildFile (bundle.getFileNameWithoutExtension() + ".so");

        return {};
    }
}

DirectVst3::DirectVst3 (const juce::File& bundle, double sampleRate, int samplesPerBlock)
    : rate (sampleRate), blockSize (samplesPerBlock)
{
    // The && chain short-circuits, so each step runs only if the previous one succeeded; clearing
    // processor also keeps the destructor from stopping a component that never started.
    if (! (open (bundle) && createComponent() && createController() && startProcessing()))
        processor = nullptr;
}

DirectVst3::~DirectVst3()
{
    // Processing is stopped and the component deactivated before anything is released, reversing
    // the end of startProcessing.
    if (processor != nullptr)
    {
        processor->setProcessing (false);
        component->setActive (false);
    }

    // Interfaces are dropped in reverse order of creation: the processor (queried from the
    // component) first, then the controller, the component and the factory.
    processor = nullptr;

    if (controller != nullptr)
    {
        // The two connection points are disconnected both ways, mirroring the two connect calls in
        // createController, before the controller is terminated.
        FUnknownPtr<Vst::IConnectionPoint> (component)->disconnect (FUnknownPtr<Vst::IConnectionPoint> (controller));
        FUnknownPtr<Vst::IConnectionPoint> (controller)->disconnect (FUnknownPtr<Vst::IConnectionPoint> (component));
        controller->terminate();
    }

    controller = nullptr;

    if (component != nullptr)
        component->terminate();

    component = nullptr;
    factory = nullptr;

    // ModuleExit is called only when ModuleEntry returned true, pairing the two.
    if (entered)
        if (auto* moduleExit = (bool (*)()) library.getFunction ("ModuleExit"))
            moduleExit();
}

bool DirectVst3::open (const juce::File& bundle)
{
    if (! library.open (moduleIn (bundle).getFullPathName()))
        return false;

    auto* moduleEntry = (bool (*) (void*)) library.getFunction ("ModuleEntry");
    auto* getFactory = (IPluginFactory* (PLUGIN_API*)()) library.getFunction ("GetPluginFactory");

    if (moduleEntry == nullptr || getFactory == nullptr || ! moduleEntry (library.getNativeHandle()))
        return false;

    entered = true;
    // owned() adopts the reference GetPluginFactory returns instead of adding one more.
    factory = owned (getFactory());
    return factory != nullptr;
}

bool DirectVst3::createComponent()
{
    // The first class whose category is the audio-effect class is instantiated and no later one is
    // tried; false comes back if none matches or creation fails.
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo info;

        if (factory->getClassInfo (i, &info) != kResultOk || std::string (info.category) != kVstAudioEffectClass)
            continue;

        Vst::IComponent* created = nullptr;

        if (factory->createInstance (info.cid, Vst::IComponent::iid, (void**) &created) != kResultOk || created == nullptr)
            return false;

        component = owned (created);
        return component->initialize (nullptr) == kResultOk;
    }

    return false;
}

bool DirectVst3::createController()
{
    // The component names its controller's class id, and the same factory creates the controller
    // from it.
    TUID controllerId {};
    Vst::IEditController* created = nullptr;

    if (component->getControllerClassId (controllerId) != kResultOk
         || factory->createInstance (controllerId, Vst::IEditController::iid, (void**) &created) != kResultOk || created == nullptr)
        return false;

    controller = owned (created);
    FUnknownPtr<Vst::IConnectionPoint> componentSide (component), controllerSide (controller);

    // Both sides must expose IConnectionPoint and connect to each other; a missing interface or
    // refused connection fails the whole setup.
    return controller->initialize (nullptr) == kResultOk && componentSide != nullptr && controllerSide != nullptr
        && componentSide->connect (controllerSide) == kResultOk && controllerSide->connect (componentSide) == kResultOk;
}

bool DirectVst3::startProcessing()
{
    processor = FUnknownPtr<Vst::IAudioProcessor> (component);

    // At least one audio output bus is required; bus 0's channel count sizes the buffers below.
    if (processor == nullptr || component->getBusCount (Vst::kAudio, Vst::kOutput) < 1)
        return false;

    Vst::BusInfo bus;
    component->getBusInfo (Vst::kAudio, Vst::kOutput, 0, bus);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
    component->activateBus (Vst::kEvent, Vst::kInput, 0, true);

    // Realtime mode and 32-bit float samples at the constructor's block size and rate;
    // setupProcessing precedes setActive(true), and setProcessing(true) follows activation.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, rate };

    if (processor->setupProcessing (setup) != kResultOk || component->setActive (true) != kResultOk)
        return false;

    processor->setProcessing (true);

    // One blockSize buffer per output channel; channelPointers points into them, so channels must
    // keep its size from here on.
    channels.assign ((size_t) bus.channelCount, std::vector<float> ((size_t) blockSize));
    for (auto& channel : channels)
        channelPointers.push_back (channel.data());

    outputBus.numChannels = bus.channelCount;
    outputBus.channelBuffers32 = channelPointers.data();

    // Only the rate is set in the context; process() advances projectTimeSamples, and the rest
    // stays zeroed, so the transport stands still.
    context.sampleRate = rate;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = blockSize;
    data.numOutputs = 1;
    data.outputs = &outputBus;
    data.inputParameterChanges = &inputChanges;
    data.outputParameterChanges = &outputChanges;
    data.inputEvents = &events;
    data.processContext = &context;
    return true;
}

// The count comes from the component's first program list through IUnitInfo; without that
// interface or list it is 0.
int DirectVst3::numPrograms() const
{
    FUnknownPtr<Vst::IUnitInfo> units (component);
    Vst::ProgramListInfo list {};

    if (units == nullptr || units->getProgramListCount() < 1 || units->getProgramListInfo (0, list) != kResultOk)
        return 0;

    return list.programCount;
}

void DirectVst3::selectProgram (int program)
{
    const auto count = numPrograms();

    // With fewer than two programs there is nothing to switch to, and count - 1 below would be
    // zero.
    if (count < 2)
        return;

    // As a host does: the controller takes the value at once (the wrapper switches the program
    // there), and the component hears of it with the next block.
    const auto value = (double) program / (count - 1);
    // With 10 programs, program 3 is sent as 3 / 9 ≈ 0.333 to the controller now and to the
    // component in the next block.
    controller->setParamNormalized (programParameterId, value);
    inputChanges.set (programParameterId, value);
}

double DirectVst3::tailSeconds() const
{
    // The tail comes back in samples and is turned into seconds at the setup's rate.
    return processor->getTailSamples() / rate;
}

void DirectVst3::noteOn (int note, int velocity)
{
    // Velocity 0–127 is scaled to 0–1; both note events sit at offset 0, the start of the next
    // block.
    events.addNoteOn (note, (float) velocity / 127.0f, 0);
}

void DirectVst3::noteOff (int note)
{
    events.addNoteOff (note, 0);
}

void DirectVst3::process()
{
    // After the block the position moves on by one block, and the queued events and changes are
    // cleared, so each reaches the plug-in exactly once.
    processor->process (data);
    context.projectTimeSamples += blockSize;
    events.clear();
    inputChanges.clear();
}

double DirectVst3::play (double seconds)
{
    const auto start = ThreadClock::microseconds();

    // Whole blocks run until seconds × rate samples are covered: 1 s at 48000 Hz in 512-sample
    // blocks is 94 blocks, 48128 samples.
    for (int n = 0; n < (int) (seconds * rate); n += blockSize)
        process();

    return ThreadClock::microseconds() - start;
}
