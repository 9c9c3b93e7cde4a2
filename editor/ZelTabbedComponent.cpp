#include "editor/ZelTabbedComponent.h"

ZelTabbedComponent::ZelTabbedComponent()
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
    setColour (juce::TabbedComponent::outlineColourId, juce::Colours::transparentBlack);
}

ZelTabbedComponent::~ZelTabbedComponent() = default;

void ZelTabbedComponent::currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName)
{
    if (onTabChanged != nullptr)
        onTabChanged (newCurrentTabIndex, newCurrentTabName);
}
