// The VST 2.4 interface comes from the free fst headers.
#include <pluginterfaces/fst/aeffectx.h>
