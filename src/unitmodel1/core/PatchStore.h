#pragma once

// First-generation unit model: the patch store. savePatch turns the edit buffer patch into the 1024-word image
// patchBuff (header, name, grid, then modifier and block entries); recallPatch rebuilds the whole model from an
// image (blocks, grid, routes, modifiers), bringing older layouts (format codes 48 .. 52) up to date.
// Message thread; callers hold the model lock (nothing here locks). processHalt, globalMute and delayDeglitch
// announce a recall in progress.

#include "unitmodel1/core/BlockFramework.h"

#include <cstdint>

namespace PROTOCOL1
{
inline constexpr int patchImageWords = 1024;
inline constexpr int patchImageEntriesFirstWord = 130;
inline constexpr int modifierSlots = 17;
inline constexpr int modifierSettings = 13;
inline constexpr int oldestFormatCode = 48;
inline constexpr int newestFormatCode = 53;
inline constexpr int configPresetWord = 1;
inline constexpr int configPresetHighWord = 685;

extern int32_t patchBuff[patchImageWords]; // the patch image, one byte value per word

// Flags of the store
extern int32_t patchEdited;   // set when the edit buffer changed or was received
extern int32_t processHalt;   // raised while a recall or a dump runs
extern int32_t globalMute;    // raised while a recall rebuilds the blocks
extern int32_t delayDeglitch; // raised while a recall runs

/** Old to new cabinet type numbers of format code 48 images (index = old number). */
extern const int32_t cab_map[52];

PATCH* getPatchStruct() noexcept;
BLOCK** getEffectsPool() noexcept;
BLOCK** getEffectsGrid() noexcept;
BLOCK* getNullEffect() noexcept;
/** The unit's battery-backed storage is not modelled. */
void enableSRAM (int) noexcept;

/** 0x34, or 0x35 when the unit's firmware major version is above 8. */
int32_t currentFormatCode() noexcept;

/** Writes patchBuff from patch and the placed blocks; clears patchEdited for a preset number of 0 or more.
    An entry that would not fit whole into the image (a very full preset) is left out, so the image always stays
    readable; the result is false when anything was left out. */
bool savePatch (int presetNumber) noexcept;

/** Rebuilds the model from patchBuff. Accepts -1 .. 383 (does nothing otherwise); for 0 .. 383 also records the
    number as the current preset and clears patchEdited. An image whose format code is outside 48 .. 53 recalls as
    an empty patch. Entries are never read past the end of the image. */
void recallPatch (int presetNumber) noexcept;
} // namespace PROTOCOL1
