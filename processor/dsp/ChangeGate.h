#pragma once
// Placeholder until the gate lands.
class ChangeGate
{
public:
    struct Change { void (*run) (void*, bool); void* context; bool on; };
    explicit ChangeGate (float) {}
    void enqueue (Change c) { c.run (c.context, c.on); }
    void process (float&, float&) {}
};
