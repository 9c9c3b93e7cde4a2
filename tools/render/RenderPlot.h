#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

/** A picture of a render for a reader without speakers: the waveform above a spectrogram on a
    logarithmic frequency axis, both against time, with labelled axes. Drawn off-screen with
    the framework's software renderer, so it needs no display. */
class RenderPlot
{
public:
    RenderPlot (const juce::String& title, double sampleRate);

    /** Collects the mono mix of a block, in render order. */
    void addBlock (const juce::AudioBuffer<float>& block);

    juce::Image draw() const;

private:
    void drawWaveform (juce::Graphics& g, juce::Rectangle<int> area) const;
    void drawSpectrogram (juce::Graphics& g, juce::Rectangle<int> area) const;
    void drawTimeAxis (juce::Graphics& g, juce::Rectangle<int> area) const;
    void drawFrequencyAxis (juce::Graphics& g, juce::Rectangle<int> area) const;
    std::vector<std::vector<float>> spectrogramColumns (int numColumns) const;
    double lengthSeconds() const;
    double highestFrequency() const;

    juce::String title;
    double sampleRate;
    std::vector<float> samples;
};
