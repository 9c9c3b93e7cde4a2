#include "editor/ZelTabbedComponent.h"

ZelTabbedComponent::ZelTabbedComponent()
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
    // A page is drawn in the skin's own coordinates, edge to edge: the framework's default
    // outline would move every page a pixel right and cut its last column and row.
    setOutline (0);
    setColour (juce::TabbedComponent::outlineColourId, juce::Colours::transparentBlack);
}

ZelTabbedComponent::~ZelTabbedComponent() = default;

void ZelTabbedComponent::currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName)
{
    if (onTabChanged != nullptr)
        onTabChanged (newCurrentTabIndex, newCurrentTabName);
}
