#pragma once
// Placeholder until the voice lands.
class TrumpetEngine
{
public:
    TrumpetEngine (float, float) {}
    float renderSample() { return 0.0f; }
    void noteOn (int, int) {}
    void noteOff (int) {}
    void setPitchBend (float) {}
    void setAftertouch (float) {}
    void setVibratoDepth (float) {}
    void setPedal (bool) {}
    void reset() {}
    void setTuning (float) {}
    void setExpression (float) {}
    void setInstrumentType (int) {}
    void setShrillTimbre (bool) {}
    void setNoteDuration (float) {}
    void setAutoVibratoEnabled (bool) {}
    void setVibratoRate (float) {}
    void setAutoBendTime (float) {}
    void setBendUpRange (int) {}
    void setBendDownRange (int) {}
    void setRandomness (float) {}
    void setAlternateKeyEnabled (bool) {}
    void setPedalBendEnabled (bool) {}
    void setVelocitySensitivity (float) {}
    void setAftertouchSensitivity (float) {}
    void setAftertouchLag (float) {}
};
