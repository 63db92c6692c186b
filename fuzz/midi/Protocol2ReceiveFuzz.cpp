// The second-generation receive path on bytes from the unit.

#include "ReceiveFuzz.h"
#include "midi/QorFxMIDIProtocol2.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return fuzzReceivePath<QorFxMIDIProtocol2> (data, size, 3);
}
