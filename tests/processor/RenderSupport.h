#pragma once

#include "processor/CorvaneAudioProcessor.h"
#include "support/BlockRender.h"

/** Offline renders of the plug-in's own processor, cut into blocks the way a host cuts them. */
namespace RenderSupport
{
    using BlockRender::TimedEvent;
    using BlockRender::Render;
    using BlockRender::firstDifference;
    using BlockRender::rms;
    using BlockRender::largestStep;
    using BlockRender::firstAbove;
    using BlockRender::peak;
    using BlockRender::onset;

    /** Called before the block that starts at `sample`, on the rendering thread. */
    using BeforeBlock = std::function<void (CorvaneAudioProcessor&, int sample)>;

    /** Renders `totalSamples` of `events` through `processor` (prepared here), in blocks whose
        sizes cycle through `blockSizes`. */
    inline Render render (CorvaneAudioProcessor& processor, const std::vector<TimedEvent>& events, int totalSamples,
                          const std::vector<int>& blockSizes, double sampleRate = 44100.0,
                          const BeforeBlock& beforeBlock = {})
    {
        std::function<void (int)> beforeEachBlock;

        if (beforeBlock)
            beforeEachBlock = [&processor, &beforeBlock] (int sample) { beforeBlock (processor, sample); };

        return BlockRender::render (processor, events, totalSamples, blockSizes, sampleRate, beforeEachBlock);
    }

    inline Render render (const std::vector<TimedEvent>& events, int totalSamples, const std::vector<int>& blockSizes,
                          double sampleRate = 44100.0, const BeforeBlock& beforeBlock = {})
    {
        CorvaneAudioProcessor processor;
        return render (processor, events, totalSamples, blockSizes, sampleRate, beforeBlock);
    }
}
