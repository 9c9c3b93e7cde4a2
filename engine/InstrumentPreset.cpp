#include "engine/InstrumentPreset.h"

// The output filter's feedback is q / (1 - f) + q for q = 0.1, 0.1, 0.1, 0.2, 0.1, and the
// resonator gains are 1 - pole in single precision, both stored precomputed.
const std::array<InstrumentPreset, 5> InstrumentPreset::all {{
    // offset, range,  noise filter,   shaper filter,  output filter,     noise envelope,                shape envelope,               excitation, resonator, feedback, pole, gain,   mix,    comb,  gain
    { -12, 24, 84, { 0.26f, 0.8f }, { 0.18f, 0.2f }, 0.15f, 0.21764706f, { 0.005f, 0.05f, 0.15f, 0.02f }, { 0.015f, 0.08f, 0.2f, 0.02f },  0.06f, 0.015f,    0.85f, 0.6f, 0.39999998f, 0.175f, 0.002f, 0.65f },
    { -12, 24, 84, { 0.26f, 0.8f }, { 0.28f, 0.0f }, 0.15f, 0.21764706f, { 0.005f, 0.05f, 0.25f, 0.05f }, { 0.015f, 0.08f, 0.2f, 0.05f },  0.06f, 0.0005f,   0.92f, 0.6f, 0.39999998f, 1.7f,   0.002f, 0.65f },
    { -12, 24, 84, { 0.26f, 0.8f }, { 0.22f, 0.0f }, 0.15f, 0.21764706f, { 0.005f, 0.05f, 0.15f, 0.05f }, { 0.015f, 0.08f, 0.2f, 0.05f },  0.06f, 0.000875f, 0.75f, 0.8f, 0.19999999f, 1.3f,   0.002f, 0.65f },
    { -12, 24, 72, { 0.18f, 0.6f }, { 0.09f, 0.3f }, 0.012f, 0.40242916f, { 0.008f, 0.05f, 0.25f, 0.03f }, { 0.01f, 0.18f, 0.2f, 0.03f },  0.1f,  0.015f,    0.85f, 0.6f, 0.39999998f, 0.175f, 0.003f, 0.42f },
    { -24, 12, 60, { 0.16f, 0.8f }, { 0.04f, 0.1f }, 0.001f, 0.2001001f,  { 0.004f, 0.1f, 0.3f, 0.03f },   { 0.02f, 0.12f, 0.25f, 0.03f }, 0.2f,  0.015f,    0.85f, 0.6f, 0.39999998f, 0.175f, 0.004f, 0.35f },
}};
