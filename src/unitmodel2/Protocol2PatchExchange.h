#pragma once

// The second-generation preset buffer `patchBuff` and its exchange with the edit buffer `patch` and with preset
// images: savePatch writes a patch record into the compact buffer (records of the modifiers and the blocks in use),
// recallPatch rebuilds the whole model from the buffer, midiDumpPatch and midiRcvPatch turn the buffer into a 6487-byte
// image and back. Message thread; callers hold the processor's callback lock, as for every model write.

#include "unitmodel2/Protocol2Records.h"

#include <cstdint>
#include <span>
#include <vector>

namespace PROTOCOL2
{
extern int patchEdited; // 1 when the edit buffer differs from the stored preset
extern int globalMute;  // set while a preset is recalled; the second generation never clears it
extern int processHalt; // set while a preset is recalled; the second generation never clears it

/** Writes record into the 4096-word buffer (its first 2048 words; words 3072 .. 4095, the tone-match curve, are left
    alone). With a null buffer or record it writes the model's `patch` into `patchBuff`. Returns false when a record
    did not fit below word 2048: it and the records after it are left out and the end mark closes the list. */
bool savePatch (int preset, int32_t* buffer, PATCH* record, bool ignoreLinks);

/** Rebuilds the model from `patchBuff`: modifiers, every block's values, the grid and its routes. preset -1 .. 383;
    any other value does nothing. */
void recallPatch (int preset);

/** The 6487-byte image of `patchBuff` for a preset slot (kind 0: the edit buffer); empty when it can't be built. */
std::vector<uint8_t> midiDumpPatch (int kind, int preset);

/** Takes an image into `patchBuff`; for kind 1 (the edit buffer) and kind 6 also into the model. A kind above 6, a
    preset above 384 or an image that does not decode changes nothing and gives false. */
bool midiRcvPatch (int kind, int preset, std::span<const uint8_t> image);
} // namespace PROTOCOL2
