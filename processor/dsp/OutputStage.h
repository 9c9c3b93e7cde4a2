#pragma once
// Placeholder until the output stage lands.
class OutputStage
{
public:
    explicit OutputStage (float) {}
    void process (float&, float&) {}
    void setVolume (float) {}
    float getOutputLevel() const { return 0.0f; }
};
