#pragma once

#include <juce_events/juce_events.h>

/** Records the processor's action messages, as an editor would receive them. */
class MessageCollector : public juce::ActionListener
{
public:
    void actionListenerCallback (const juce::String& message) override   { messages.add (message); }

    juce::StringArray messages;
};

/** Delivers the messages posted so far, as the message thread would. Some reach the message
    thread through the processor's timer; under Windows (Wine) a timer and a sleep run late by up
    to a tick of the system clock (15.6 ms) each, so the wait there is longer. */
inline void deliverPendingMessages()
{
   #ifdef _WIN32
    constexpr int deliveryMilliseconds = 200;
   #else
    constexpr int deliveryMilliseconds = 50;
   #endif
    juce::MessageManager::getInstance()->runDispatchLoopUntil (deliveryMilliseconds);
}
