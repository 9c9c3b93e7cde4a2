// Allowed: the processor creates the editor and uses the dsp tree.
#include "editor/CorvaneAudioProcessorEditor.h"
#include "engine/ChainRest.h"
#include "engine/TrumpetEngine.h"
