/*
 * Copies the mono input to both outputs unchanged; reset and every setter do nothing.
 */
#pragma once
// Placeholder until the delay lands.
class StereoDelay
{
public:
    explicit StereoDelay (float) {}
    void process (float x, float& l, float& r) { l = x; r = x; }
    void reset() {}
    void setLevel (float) {}
    void setTime (float) {}
    void setFeedback (float) {}
    void setSpread (float) {}
};
