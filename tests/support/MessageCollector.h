#pragma once

#include <juce_events/juce_events.h>

/** Records the processor's action messages, as an editor would receive them. */
class MessageCollector : public juce::ActionListener
{
public:
    void actionListenerCallback (const juce::String& message) override   { messages.add (message); }

    juce::StringArray messages;
};

/** Delivers the messages posted so far, as the message thread would. */
inline void deliverPendingMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}
