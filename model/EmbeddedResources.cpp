/*
 * Turns a file name into the resource compiler's symbol name and looks its bytes up in the
 * generated table, giving pointer and size or nothing.
 */
#include "model/EmbeddedResources.h"

#include <BinaryData.h>

juce::String embeddedResourceName (const juce::String& fileName)
{
    return fileName.replaceCharacter ('.', '_').removeCharacters ("-");
}

std::optional<EmbeddedResource> findEmbeddedResource (const juce::String& fileName)
{
    int size = 0;

    if (const auto* data = CorvaneResources::getNamedResource (embeddedResourceName (fileName).toRawUTF8(), size))
        return EmbeddedResource { data, size };

    return std::nullopt;
}
