/*
 * Defines the zero-filled shared SysEx buffers and a lock created on first use.
 */
#include "Protocol1Buffers.h"

uint8_t gPatchBuff[gPatchBuffBytes] {};
uint8_t gBankBuff[gBankBuffBytes] {};
uint8_t gTempBuff[gTempBuffBytes] {};

juce::CriticalSection& getProtocol1BufferLock()
{
    static juce::CriticalSection lock;
    return lock;
}
