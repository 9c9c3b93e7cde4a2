// The editor may use the widgets and the bank, but reaches the processor only through its connection.
#include "widgets/ZelCustomSlider.h"
#include "programs/ProgramBank.h"
#include "processor/CorvaneAudioProcessor.h"
