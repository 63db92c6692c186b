#pragma once

// Second-generation copy and paste of effect parameters: a whole block with the modifiers aimed at it into one of two
// paste buffers (buffer 0 is shared with the first-generation model) and back into a block of the same kind, with
// first-generation values translated; and the X/Y set copy, paste and swap of two-set blocks.
// Message thread; callers hold the processor's callback lock.

#include <cstdint>

namespace PROTOCOL2
{
inline constexpr int pasteBufferWords = 1576;
inline constexpr int xyAreaWords = 1056;
inline constexpr int xyClearedWords = 1032;

extern int32_t effectParamBuff2[pasteBufferWords];
extern int32_t paramMemory[2][xyAreaWords];
extern int32_t paramBuffer[2][xyAreaWords];

/** The paste buffer of a number: 0 the first-generation model's buffer, any other value effectParamBuff2. */
int32_t* getPasteBuffer (int buffer) noexcept;

/** Packs block effect (its stored words, both sets, and the modifiers aimed at it) into paste buffer `buffer`. */
void copyEffectParamsToBuff (int effect, int buffer);

/** Unpacks paste buffer `buffer` into block effect; source 0 .. 2 marks first-generation content, version above 1
    modifier records of 15 words. An unknown block changes nothing. */
void pasteEffectParamsToBuff (int effect, int buffer, int source, int version);

/** The block's X set into paramMemory area 0 and its Y set into area 1. */
void copyXYParamsToBuff (int effect);

/** kind 1: paramMemory area e into set d; kind 2: set e into set d; kind 3: swap sets d and e. Sets are 0 (X) and
    1 (Y); anything else, or an unknown block, changes nothing. */
void pasteXYParamsFromBuff (int effect, int d, int e, int kind);
} // namespace PROTOCOL2
