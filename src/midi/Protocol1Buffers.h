#pragma once

// The process-wide SysEx buffers of the first-generation protocol and the staging buffer of every multi-part transfer.
// The receive path writes gPatchBuff and gBankBuff on the MIDI input thread under getProtocol1BufferLock(); readers on
// the message thread copy them under the same lock after the change message. gTempBuff belongs to the sending side of
// the one protocol object that sends at a time.

#include <juce_core/juce_core.h>

#include <cstdint>

inline constexpr int gPatchBuffBytes = 2080;
inline constexpr int gBankBuffBytes = 262176;
inline constexpr int gTempBuffBytes = 2234568;

extern uint8_t gPatchBuff[gPatchBuffBytes]; // a received preset dump, or the patch message built for the edit buffer
extern uint8_t gBankBuff[gBankBuffBytes];   // a received bank dump
extern uint8_t gTempBuff[gTempBuffBytes];   // staging copy of a multi-part transfer

/** Guards gPatchBuff and gBankBuff against a dump arriving while a reader copies. */
juce::CriticalSection& getProtocol1BufferLock();
