#pragma once

// The process-wide SysEx buffers of the second-generation dumps. The receive path fills
// them on the MIDI input thread at the end of a successful run, under getDumpBufferLock(); readers on the message
// thread copy them under the same lock after the change message.

#include <juce_core/juce_core.h>

#include <cstdint>

inline constexpr int gPresetImageBytes2 = 6487;
inline constexpr int gCabImageBytes2 = 10904;

extern int32_t gPatchData2[4096];                   // decoded words of the last single preset dump (16384 bytes)
extern uint8_t gPatchBuff2[gPresetImageBytes2];     // image of the last single preset dump
extern uint8_t gBankBuff2[128][gPresetImageBytes2]; // images of a bank dump, by slot
extern int32_t gGlobalData[2][2048];                // decoded first 8192 bytes of the two presets of a global pair
extern uint8_t gGlobalBuff[2][gPresetImageBytes2];  // images of the global pair
extern int32_t gCabIRData[4096];                    // words of the last cabinet that passed its checksum
extern uint8_t gCabBuff[gCabImageBytes2];           // image of the last cabinet that passed its checksum

/** Guards every buffer above against a dump arriving while a reader copies. */
juce::CriticalSection& getDumpBufferLock();
