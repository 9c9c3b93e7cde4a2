#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The editor's pages: a tabbed component whose tab bar is kept at zero depth, so a page is
    switched by name from code only, and which reports every switch. Message thread only. */
class ZelTabbedComponent : public juce::TabbedComponent
{
public:
    ZelTabbedComponent();
    ~ZelTabbedComponent() override;

    /** Raised after the current page changed, with its index and name. */
    std::function<void (int, const juce::String&)> onTabChanged;

    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelTabbedComponent)
};
