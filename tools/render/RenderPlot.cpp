/*
 * Draws a finished render as one 1400 × 900 image. addBlock gathers the mono mix of every block
 * into samples. draw, called once all blocks are in, lays out the title, then the waveform with
 * its time axis, then the spectrogram with its time and frequency axes. The spectrogram is rebuilt
 * on each draw: spectrogramColumns runs one windowed FFT per pixel column, and drawSpectrogram
 * maps those decibel levels onto log-spaced pixel rows and colours set relative to the loudest
 * level. Every axis takes its span from lengthSeconds and highestFrequency, so the ticks line up
 * with the pictures above them.
 */
#include "tools/render/RenderPlot.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
    constexpr int imageWidth = 1400;
    constexpr int imageHeight = 900;
    // The left margin holds the amplitude and frequency labels, drawn up to 88 px left of each
    // panel; the panels are 1400 − 90 − 30 = 1280 px wide, so the spectrogram has 1280 columns.
    constexpr int leftMargin = 90;
    constexpr int rightMargin = 30;
    constexpr int axisLabelHeight = 30;

    constexpr int fftOrder = 12; // 4096 points: about 12 Hz per bin at 48 kHz, enough to resolve a tuba's low notes
    constexpr int fftSize = 1 << fftOrder;
    constexpr double lowestPlottedFrequency = 30.0;
    constexpr double highestPlottedFrequency = 16000.0;
    // Levels more than this far below the loudest level of the whole render all get the gradient's
    // first colour.
    constexpr float dynamicRangeDecibels = 90.0f;

    const juce::Colour background { 0xff14161a };
    const juce::Colour panel { 0xff1d2026 };
    const juce::Colour text { 0xffd8d8d8 };
    const juce::Colour grid { 0x30ffffff };
    const juce::Colour wave { 0xffe0a040 };

    juce::ColourGradient heatMap()
    {
        juce::ColourGradient gradient (juce::Colour (0xff000004), 0.0f, 0.0f, juce::Colour (0xfffcffa4), 1.0f, 0.0f, false);
        gradient.addColour (0.25, juce::Colour (0xff420a68));
        gradient.addColour (0.50, juce::Colour (0xff932667));
        gradient.addColour (0.75, juce::Colour (0xffdd513a));
        gradient.addColour (0.90, juce::Colour (0xfffca50a));
        return gradient;
    }

    /** A tick spacing from the 1-2-5 series that gives at most maxTicks ticks over the span. */
    double tickSpacing (double span, int maxTicks)
    {
        // The first spacing whose tick count fits is returned. For a 7.3 s render and 15 ticks,
        // 0.01 through 0.2 give too many (730 … 36.5), and 0.5 gives 14.6, so ticks fall every
        // half second. The loop ends for any finite positive span, and drawTimeAxis only calls it
        // with one.
        for (double decade = 0.01;; decade *= 10.0)
            for (auto multiple : { 1.0, 2.0, 5.0 })
                if (span / (decade * multiple) <= maxTicks)
                    return decade * multiple;
    }

    juce::String frequencyLabel (double hz)
    {
        // From 1000 Hz up, the label is in kHz with a "k" suffix; below that, it is truncated to
        // whole hertz.
        return hz >= 1000.0 ? juce::String (hz / 1000.0) + "k" : juce::String ((int) hz);
    }

    float decibels (float magnitude)
    {
        // The tiny offset keeps log10 finite for a zero magnitude, which gives about −180 dB, the
        // floor used for silent columns.
        return 20.0f * std::log10 (magnitude + 1.0e-9f);
    }
}

RenderPlot::RenderPlot (const juce::String& titleToShow, double rate)
    : title (titleToShow), sampleRate (rate)
{
}

void RenderPlot::addBlock (const juce::AudioBuffer<float>& block)
{
    const auto numChannels = block.getNumChannels();

    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        float sum = 0.0f;

        for (int channel = 0; channel < numChannels; ++channel)
            sum += block.getSample (channel, i);

        // The channels are averaged, not summed, so a stereo full-scale signal stays within ±1 on
        // the waveform.
        samples.push_back (sum / (float) numChannels);
    }
}

double RenderPlot::lengthSeconds() const
{
    return (double) samples.size() / sampleRate;
}

double RenderPlot::highestFrequency() const
{
    // Capped at the Nyquist frequency; at 22050 Hz the axis tops out at 11025 Hz instead of 16000.
    return juce::jmin (highestPlottedFrequency, sampleRate * 0.5);
}

juce::Image RenderPlot::draw() const
{
    juce::Image image (juce::Image::RGB, imageWidth, imageHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);

    auto area = juce::Rectangle<int> (imageWidth, imageHeight).withTrimmedLeft (leftMargin).withTrimmedRight (rightMargin);
    g.setColour (text);
    g.setFont (18.0f);
    g.drawText (title, area.removeFromTop (40), juce::Justification::centredLeft);

    // Vertically, 900 px become a 40 px title, a 230 px waveform, a 40 px band for its time axis
    // and a 20 px gap. The spectrogram gets what remains minus 70 px (570 − 70 = 500 px), then a
    // 30 px time axis and a 30 px "Time (s)" caption.
    const auto waveformArea = area.removeFromTop (230);
    drawWaveform (g, waveformArea);
    drawTimeAxis (g, area.removeFromTop (axisLabelHeight + 10).withHeight (axisLabelHeight).withX (waveformArea.getX()).withWidth (waveformArea.getWidth()));

    area.removeFromTop (20);
    const auto spectrogramArea = area.removeFromTop (area.getHeight() - 2 * axisLabelHeight - 10);
    drawSpectrogram (g, spectrogramArea);
    drawTimeAxis (g, area.removeFromTop (axisLabelHeight).withX (spectrogramArea.getX()).withWidth (spectrogramArea.getWidth()));
    g.setFont (15.0f);
    g.drawText ("Time (s)", area.removeFromTop (axisLabelHeight), juce::Justification::centred);
    return image;
}

void RenderPlot::drawWaveform (juce::Graphics& g, juce::Rectangle<int> area) const
{
    g.setColour (panel);
    g.fillRect (area);

    const auto centre = (float) area.getCentreY();
    const auto halfHeight = (float) area.getHeight() * 0.5f;
    const auto numSamples = samples.size();

    g.setColour (wave);

    for (int x = 0; x < area.getWidth() && numSamples > 0; ++x)
    {
        // Pixel column x covers the samples [first, last) and draws their minimum-to-maximum span;
        // first + 1 makes sure every column gets at least one sample when there are fewer samples
        // than pixels. With 480000 samples over 1280 px, each column covers 375 samples.
        const auto first = numSamples * (size_t) x / (size_t) area.getWidth();
        const auto last = juce::jmax (first + 1, numSamples * (size_t) (x + 1) / (size_t) area.getWidth());
        const auto range = juce::FloatVectorOperations::findMinAndMax (samples.data() + first, (int) (juce::jmin (last, numSamples) - first));
        // Screen y grows downward, so the maximum sets the top. Clamping to ±1 pins overs to the
        // panel edge, and the 1 px minimum height keeps silence visible as a flat line.
        const auto top = centre - juce::jlimit (-1.0f, 1.0f, range.getEnd()) * halfHeight;
        const auto bottom = centre - juce::jlimit (-1.0f, 1.0f, range.getStart()) * halfHeight;
        g.drawVerticalLine (area.getX() + x, top, juce::jmax (bottom, top + 1.0f));
    }

    g.setColour (grid);
    g.drawHorizontalLine ((int) centre, (float) area.getX(), (float) area.getRight());
    g.setColour (text);
    g.setFont (14.0f);

    for (auto level : { 1.0f, 0.0f, -1.0f })
        g.drawText (juce::String (level, 0), area.getX() - 50, (int) (centre - level * halfHeight) - 8, 42, 16, juce::Justification::centredRight);

    g.drawText ("Amplitude", area.getX() - 88, area.getY() - 22, 120, 18, juce::Justification::centredLeft);
}

void RenderPlot::drawTimeAxis (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto length = lengthSeconds();

    if (length <= 0.0)
        return;

    const auto spacing = tickSpacing (length, 15);
    g.setColour (text);
    g.setFont (14.0f);

    // The 1e-9 slack lets a tick that lands exactly on the end survive rounding in the repeated
    // additions. Spacings under a second get one decimal, so 7.3 s gives labels 0.0, 0.5 … 7.0.
    for (double seconds = 0.0; seconds <= length + 1.0e-9; seconds += spacing)
    {
        const auto x = area.getX() + (int) std::lround (seconds / length * area.getWidth());
        g.drawVerticalLine (x, (float) area.getY(), (float) area.getY() + 5.0f);
        g.drawText (juce::String (seconds, spacing < 1.0 ? 1 : 0), x - 30, area.getY() + 6, 60, 18, juce::Justification::centred);
    }
}

void RenderPlot::drawSpectrogram (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto columns = spectrogramColumns (area.getWidth());
    const auto binWidth = sampleRate / fftSize;
    const auto logLow = std::log (lowestPlottedFrequency);
    const auto logSpan = std::log (highestFrequency()) - logLow;
    const auto colours = heatMap();

    // The colour scale is relative to the loudest level anywhere in the render, so the
    // unnormalised FFT scale cancels out.
    float loudest = -1000.0f;

    for (const auto& column : columns)
        for (auto level : column)
            loudest = juce::jmax (loudest, level);

    juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());

    // Row 0 is the highest frequency, and rows are spaced logarithmically. At 48 kHz (bins 11.72
    // Hz wide, 500 rows), the bottom row spans 30 to 30.4 Hz and reads bins 2 to 3, so low rows
    // repeat the same few bins. Clamping lastBin to at least firstBin keeps the max_element range
    // non-empty.
    for (int y = 0; y < area.getHeight(); ++y)
    {
        // Each pixel row covers a band of bins; its brightest bin keeps thin partials visible.
        const auto rowTop = std::exp (logLow + logSpan * (1.0 - (double) y / area.getHeight()));
        const auto rowBottom = std::exp (logLow + logSpan * (1.0 - (double) (y + 1) / area.getHeight()));
        const auto firstBin = juce::jlimit (0, fftSize / 2 - 1, (int) std::floor (rowBottom / binWidth));
        const auto lastBin = juce::jlimit (firstBin, fftSize / 2 - 1, (int) std::ceil (rowTop / binWidth));

        for (int x = 0; x < (int) columns.size(); ++x)
        {
            const auto& column = columns[(size_t) x];
            const auto level = *std::max_element (column.begin() + firstBin, column.begin() + lastBin + 1);
            // For a loudest level of 40 dB, a level of −5 dB sits at position 0.5, and anything at
            // or below −50 dB sits at 0.
            const auto position = juce::jlimit (0.0f, 1.0f, (level - (loudest - dynamicRangeDecibels)) / dynamicRangeDecibels);
            picture.setPixelAt (x, y, colours.getColourAtPosition (position));
        }
    }

    g.drawImageAt (picture, area.getX(), area.getY());
    drawFrequencyAxis (g, area);
}

void RenderPlot::drawFrequencyAxis (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto logLow = std::log (lowestPlottedFrequency);
    const auto logSpan = std::log (highestFrequency()) - logLow;
    g.setFont (14.0f);

    for (auto hz : { 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0 })
    {
        if (hz > highestFrequency())
            continue;

        // Uses the same log mapping as the spectrogram rows, measured up from the bottom. In a 500
        // px panel at 48 kHz, 1000 Hz lands (ln 1000 − ln 30) / ln (16000 / 30) ≈ 0.56 of the way
        // up, about 279 px. Lines above the highest plotted frequency are skipped, as with 10 kHz
        // at a 16 kHz sample rate.
        const auto y = area.getBottom() - (int) std::lround ((std::log (hz) - logLow) / logSpan * area.getHeight());
        g.setColour (grid);
        g.drawHorizontalLine (y, (float) area.getX(), (float) area.getRight());
        g.setColour (text);
        g.drawText (frequencyLabel (hz), area.getX() - 50, y - 8, 42, 16, juce::Justification::centredRight);
    }

    g.drawText ("Frequency (Hz)", area.getX() - 88, area.getY() - 22, 160, 18, juce::Justification::centredLeft);
}

std::vector<std::vector<float>> RenderPlot::spectrogramColumns (int numColumns) const
{
    juce::dsp::FFT fft (fftOrder);
    juce::dsp::WindowingFunction<float> window (fftSize, juce::dsp::WindowingFunction<float>::hann, false);
    // The frequency-only transform works in place and needs twice the FFT size of room; only the
    // first fftSize / 2 magnitudes are read back.
    std::vector<float> frame ((size_t) fftSize * 2);
    // Each column starts at the decibel floor, so columns stay silent when there are no samples.
    std::vector<std::vector<float>> columns ((size_t) numColumns, std::vector<float> ((size_t) fftSize / 2, decibels (0.0f)));
    const auto numSamples = (juce::int64) samples.size();

    for (int x = 0; x < numColumns && numSamples > 0; ++x)
    {
        // This is the midpoint of column x's time slice, computed in 64 bits so that numSamples ×
        // (2x + 1) cannot overflow on long renders. For 480000 samples and 1280 columns, column 0
        // is centred at sample 187.
        const auto centre = numSamples * (2 * x + 1) / (2 * numColumns);
        std::fill (frame.begin(), frame.end(), 0.0f);

        // The 4096-point frame is centred on that sample and zero-padded wherever it runs past
        // either end of the render.
        for (int i = 0; i < fftSize; ++i)
            if (const auto index = centre - fftSize / 2 + i; index >= 0 && index < numSamples)
                frame[(size_t) i] = samples[(size_t) index];

        // The Hann window tapers the frame's edges so a strong partial does not smear into distant
        // bins.
        window.multiplyWithWindowingTable (frame.data(), fftSize);
        fft.performFrequencyOnlyForwardTransform (frame.data(), true);

        for (int bin = 0; bin < fftSize / 2; ++bin)
            columns[(size_t) x][(size_t) bin] = decibels (frame[(size_t) bin]);
    }

    return columns;
}
