#pragma once

// A control that reaches into the sound path: what the layer check must refuse.
#include "processor/CorvaneAudioProcessor.h"
