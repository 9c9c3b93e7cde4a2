/*
 * Accepts a sample rate and settings but leaves the samples untouched; every member does nothing.
 */
#pragma once
// Placeholder until the reverb lands.
class TankReverb
{
public:
    explicit TankReverb (float) {}
    void process (float&, float&) {}
    void clear() {}
    void setLevel (float) {}
    void setDecay (float) {}
    void setDamping (float) {}
    void setSize (float) {}
};
