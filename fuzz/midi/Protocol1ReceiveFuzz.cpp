// The first-generation receive path on bytes from the unit.

#include "ReceiveFuzz.h"
#include "midi/QorFxMIDIProtocol.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return fuzzReceivePath<QorFxMIDIProtocol> (data, size, 1);
}
