// The firmware file check on any file: it refuses or accepts, reading nothing outside the bytes, and what it accepts
// is whole SysEx messages for the unit's model.

#include "controlunit/FirmwareFileCheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    for (int model : { 0, 1, 3 })
        if (FirmwareFileCheck::check (data, size, model).wasOk())
            if (size < FirmwareFileCheck::minimumBytes || data[0] != 0xF0 || data[size - 1] != 0xF7
                || data[4] != model)
                std::abort(); // accepted what is no run of messages for this model
    return 0;
}
