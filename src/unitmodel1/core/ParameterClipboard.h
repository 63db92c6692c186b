#pragma once

// First-generation unit model: the two parameter clipboards. Buffer 0 serves the grid editor's block copy and paste,
// buffer 1 the effect files. A copy holds one block's raw values (from a freshly saved image) and the modifiers
// driving it; a paste resets the target block, writes the values and re-creates the modifiers in free slots,
// retargeted to the target block when it is of the same type. Message thread; callers hold the model lock.

#include <cstdint>

namespace PROTOCOL1
{
inline constexpr int clipboardWords = 1576;
inline constexpr int clipboardExchangedBytes = 3011; // the bytes a copy clears and effect files carry
inline constexpr int clipboardIdWord = 33;
inline constexpr int clipboardCountWord = 34;
inline constexpr int clipboardValuesWord = 35;
inline constexpr int clipboardValueRoom = 200;
inline constexpr int clipboardModifiersWord = 235;

extern int32_t effectParamBuff[clipboardWords];
extern int32_t effectParamBuff2[clipboardWords];

/** Fills buffer which (0, or 1 for any other value) from the block with ID blockID. */
void copyEffectParamsToBuff (int blockID, int which) noexcept;

/** Applies buffer which to the block with ID blockID; an unknown ID does nothing. */
void pasteEffectParamsToBuff (int blockID, int which) noexcept;
} // namespace PROTOCOL1
