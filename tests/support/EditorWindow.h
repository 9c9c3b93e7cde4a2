#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/VirtualDisplay.h"

/** What a host puts around a plug-in's editor: a top-level window on the desktop of the virtual
    display that holds the editor and takes its size. */
class EditorWindow : public juce::Component
{
public:
    EditorWindow (juce::Component& editor, juce::Point<int> position)
    {
        VirtualDisplay::prepare();
        addAndMakeVisible (editor);
        setBounds (editor.getBounds().withPosition (position));
        setOpaque (true);
        addToDesktop (0);
        setVisible (true);
    }

    ~EditorWindow() override
    {
        // The editor goes first, while the window is still on the desktop: a host's editor that
        // a click gave the keyboard focus hands it back to its embedded window as it leaves,
        // which needs that window to exist.
        removeAllChildren();
        removeFromDesktop();
    }

    void paint (juce::Graphics& g) override   { g.fillAll (juce::Colours::black); }

    void childBoundsChanged (juce::Component* child) override
    {
        setSize (child->getWidth(), child->getHeight());
    }
};
