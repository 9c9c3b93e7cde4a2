// corvane-scale-icon: writes the product icon at the sizes a desktop menu asks for, at build time,
// so the package's icons always come from the one product icon in resources/.
// Usage: corvane-scale-icon SOURCE.png SIZE OUTPUT.png

#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{
    /** Halving at a time keeps every source pixel in the average, which one large bilinear step
        would skip, and so keeps the edges smooth. */
    juce::Image scaledDown (juce::Image image, int size)
    {
        while (image.getWidth() / 2 >= size)
            image = image.rescaled (image.getWidth() / 2, image.getHeight() / 2, juce::Graphics::highResamplingQuality);

        return image.getWidth() == size ? image : image.rescaled (size, size, juce::Graphics::highResamplingQuality);
    }

    int fail (const juce::String& message)
    {
        std::cerr << "corvane-scale-icon: " << message << std::endl;
        return 1;
    }
}

int main (int argc, char* argv[])
{
    if (argc != 4)
        return fail ("usage: corvane-scale-icon SOURCE.png SIZE OUTPUT.png");

    const juce::File source (juce::String::fromUTF8 (argv[1]));
    const auto size = juce::String (argv[2]).getIntValue();
    const juce::File output (juce::String::fromUTF8 (argv[3]));

    const auto image = juce::ImageFileFormat::loadFrom (source);

    if (! image.isValid() || image.getWidth() != image.getHeight())
        return fail ("not a square picture: " + source.getFullPathName());

    if (size < 1 || size > image.getWidth())
        return fail ("size must be from 1 to " + juce::String (image.getWidth()));

    output.deleteFile();
    juce::FileOutputStream stream (output);

    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (scaledDown (image, size), stream))
        return fail ("cannot write " + output.getFullPathName());

    return 0;
}
