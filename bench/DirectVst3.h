#pragma once

#include "Vst3EventList.h"
#include "Vst3ParameterChanges.h"

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <vector>

/** A built VST3 binary driven the way a host's audio thread drives it, without the framework's
    hosting classes: the component's process() is called directly, with the block's notes, an
    empty list of parameter changes and the transport standing still. Its edit controller is
    connected to it, as a host connects them: the framework's wrapper selects a program there. What a block costs here is
    the plug-in's own share, the VST3 wrapper and the processor, without the host's per-block
    work around it (the hosting classes, for one, look at every parameter's change flag). */
class DirectVst3
{
public:
    DirectVst3 (const juce::File& bundle, double sampleRate, int blockSize);
    ~DirectVst3();

    bool isReady() const noexcept                      { return processor != nullptr; }

    /** Takes effect with the next block, as a host's program change does. */
    void selectProgram (int program);
    double tailSeconds() const;

    /** At the start of the next block. */
    void noteOn (int note, int velocity);
    void noteOff (int note);

    /** One block; its output stays in the buffers until the next. */
    void process();

    /** CPU time of the next `seconds` in microseconds. */
    double play (double seconds);

private:
    bool open (const juce::File& bundle);
    bool createComponent();
    bool createController();
    bool startProcessing();
    int numPrograms() const;

    juce::DynamicLibrary library;
    bool entered = false;
    Steinberg::IPtr<Steinberg::IPluginFactory> factory;
    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processor;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller;

    double rate;
    int blockSize;
    std::vector<std::vector<float>> channels;
    std::vector<float*> channelPointers;
    Steinberg::Vst::AudioBusBuffers outputBus;
    Steinberg::Vst::ProcessContext context {};
    Vst3EventList events;
    Vst3ParameterChanges inputChanges, outputChanges;
    Steinberg::Vst::ProcessData data;
};
