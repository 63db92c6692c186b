/*
 * Defines the zero-filled storage that the second-generation dumps share and its one lock, built
 * on the first call.
 */
#include "Protocol2Buffers.h"

int32_t gPatchData2[4096] {};
uint8_t gPatchBuff2[gPresetImageBytes2] {};
uint8_t gBankBuff2[128][gPresetImageBytes2] {};
int32_t gGlobalData[2][2048] {};
uint8_t gGlobalBuff[2][gPresetImageBytes2] {};
int32_t gCabIRData[4096] {};
uint8_t gCabBuff[gCabImageBytes2] {};

juce::CriticalSection& getDumpBufferLock()
{
    static juce::CriticalSection lock;
    return lock;
}
