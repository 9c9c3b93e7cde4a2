#pragma once

// The fst headers give VstSpeakerArrangement a flexible speakers[] array, but the framework's
// VST2 hosting code sizes that struct with sizeof, which then leaves no room for any speaker and
// corrupts the heap. Hosting needs the classic layout with room for eight speakers; the memory
// layout is otherwise the same, and plug-ins never see the difference.
#define speakers speakers[8]; char fixedSpeakerArrayEnd
#include <pluginterfaces/fst/aeffect.h>
#undef speakers
