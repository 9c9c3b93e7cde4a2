#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

/** The one way in for XML from outside the plug-in (program and bank files, the settings file,
    host state, the skin): the bytes are checked before the framework's XML reader sees them,
    because that reader mishandles text any edited, damaged or hostile file can hold:
    - a malformed UTF-8 sequence is stepped over by its lead byte alone while the text is
      measured by whole characters, so the reader runs past its end;
    - a processing instruction inside an element followed by text makes it loop for ever;
    - an entity declared in a DOCTYPE that refers to itself recurses without end, and an external
      one names a file to read;
    - an unfinished hexadecimal character reference steps over the terminating zero, so the
      reader goes on into whatever follows (past the buffer, or into bytes after a zero byte that
      the framework keeps in the string);
    - elements nest by recursion, so deep enough nesting overflows the stack.
    The plug-in writes none of these, so refusing them costs no file of ours. Any thread. */
namespace WellFormedText
{
    /** Generous bounds: the shipped skin and factory bank are about 20 kB and 3 levels deep,
        and a bank of ten thousand programs stays well under the size. */
    constexpr std::size_t maximumXmlBytes = 32 * 1024 * 1024;
    constexpr int maximumXmlDepth = 64;

    /** True when the bytes, up to their end or their first zero byte, are well-formed UTF-8:
        shortest forms of Unicode scalar values only. */
    bool isUtf8 (const void* data, std::size_t numBytes);

    /** Why the framework's XML reader must not see these bytes, as one line that completes
        "... is damaged: " (for example "it declares a document type or an entity"); empty when
        it may. */
    juce::String findXmlFault (const void* data, std::size_t numBytes);

    /** True when findXmlFault finds nothing. */
    bool isSafeXml (const void* data, std::size_t numBytes);

    /** True when the file is missing or isSafeXml holds for its content (reads the whole file). */
    bool isFileSafeXml (const juce::File& file);

    /** The element read, or nullptr and a one-line reason that completes "... is damaged: ". */
    struct ParsedXml
    {
        std::unique_ptr<juce::XmlElement> root;
        juce::String fault;
    };

    /** Checks the bytes, then parses exactly them (a leading byte-order mark is skipped). */
    ParsedXml parseXml (const void* data, std::size_t numBytes);
    ParsedXml parseXml (const juce::MemoryBlock& content);

    /** As above for text already in a string, as far as its first zero character. */
    ParsedXml parseXml (const juce::String& text);

    /** As above for a file's whole content; a file that cannot be read is a fault too. */
    ParsedXml parseXmlFile (const juce::File& file);
}
