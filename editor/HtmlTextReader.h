#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

/** Reads the small HTML subset of the help pages into styled text and picture placements.

    The reader keeps the document's running state (current and saved style, character index,
    links) between calls, because a page may be appended in several parts and a cleared view
    may keep its style. Where the text goes is the Target's business, so the reading can be
    checked without a text editor. Message thread. */
class HtmlTextReader
{
public:
    /** Style flags as the framework's Font takes them. */
    enum StyleFlags
    {
        bold = 1,
        italic = 2,
        underline = 4
    };

    struct Style
    {
        juce::String face { "Verdana" };
        int size = 18;
        int flags = 0;
        juce::Colour colour { 0xFFFFFFFF };

        bool operator== (const Style& other) const;
        bool operator!= (const Style& other) const { return ! operator== (other); }
    };

    /** A link over the characters start .. end - 1 of the shown text. */
    struct Link
    {
        juce::String target;
        int start = 0;
        int end = 0;
    };

    /** Where the reader puts what it reads. */
    class Target
    {
    public:
        virtual ~Target() = default;

        virtual void insertText (const juce::String& text, const Style& style) = 0;

        /** Places the embedded picture `source` below the caret line, `width` wide when positive.
            Returns how many line breaks the text needs to continue below it; 0 when there is no
            such picture. */
        virtual int placePicture (const juce::String& source, int width) = 0;
    };

    HtmlTextReader();

    /** Appends a document (or part of one) to what was read before. */
    void read (const juce::String& html, Target& target);

    /** Forgets the text, its links and any unfinished link; with resetStyle the style starts
        over as well. */
    void reset (bool resetStyle);

    const Style& getStyle() const noexcept { return style; }
    const std::vector<Link>& getLinks() const noexcept { return links; }
    int getCharacterIndex() const noexcept { return characterIndex; }

    static bool isWebLink (const juce::String& target);

    /** The value of name="value" in a tag; empty when the value is not in double quotes. */
    static juce::String attributeValue (const juce::String& tag, const juce::String& name);

private:
    void appendPlainCharacter (juce::juce_wchar character);
    void flushPendingRun (Target& target);
    void insert (const juce::String& text, Target& target);
    void insertEntity (const juce::String& name, Target& target);
    void processTag (const juce::String& tag, Target& target);

    void startLink (const juce::String& tag);
    void endLink();
    void applyFontTag (const juce::String& tag);
    void applyStyleDeclarations (const juce::String& declarations);
    void restoreSavedStyle();
    void placePicture (const juce::String& tag, Target& target);

    Style style, saved;
    int characterIndex = 0;
    juce::juce_wchar previousCharacter = '\n';
    bool preformatted = false;
    std::basic_string<juce::juce_wchar> pendingRun;   // grows geometrically, unlike juce::String

    juce::String linkTarget;
    int linkStart = 0;
    bool linkOpen = false;
    std::vector<Link> links;

    JUCE_DECLARE_NON_COPYABLE (HtmlTextReader)
};
