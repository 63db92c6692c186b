/*
 * Copies a block's settings through the saved patch image instead of reading the block directly. A
 * copy rebuilds patch.grid from the placed blocks, saves into patchBuff, then walks the entries
 * twice: once for the block's values, once for the modifiers aimed at it. A paste skips the image
 * and writes straight into block->params and patch.modifiers before reapplying both. A copy
 * therefore replaces whatever patchBuff held.
 */
#include "unitmodel1/core/ParameterClipboard.h"

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/BlockUpdate.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel1/core/ValueConversions.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace PROTOCOL1
{
int32_t effectParamBuff[clipboardWords] = {};
int32_t effectParamBuff2[clipboardWords] = {};

namespace
{
constexpr int modifierSourceSetting = 0;
constexpr int modifierBlockSetting = 6;

int32_t* bufferOf (int which) noexcept
{
    return which == 0 ? effectParamBuff : effectParamBuff2;
}

// Input k sets bit k, so a cell fed by inputs 0 and 2 stores 1 + 4 = 5. Inputs that are null or
// point at nulleff count as unconnected, and the first gridRows cells store 0 whatever their
// inputs hold.
void gridFromBlocks() noexcept
{
    for (int cell = 0; cell < gridCells; ++cell)
    {
        const auto* block = effects_grid[cell];
        patch.grid[cell][0] = block != nullptr && block->id > 0 ? block->id : 0;
        int word = 0;
        if (cell >= gridRows && block != nullptr)
            for (int k = 0; k < gridRows; ++k)
                if (block->inputs[k] != nullptr && block->inputs[k] != &nulleff)
                    word |= 1 << k;
        patch.grid[cell][1] = word;
    }
}

void releaseSlot (int slot) noexcept
{
    if (modelHooks.disconnectModifier != nullptr)
        modelHooks.disconnectModifier (slot);
    else
        std::fill (std::begin (patch.modifiers[slot]), std::end (patch.modifiers[slot]), 0);
}

int freeSlot() noexcept
{
    if (modelHooks.getFreeModifier != nullptr)
        return modelHooks.getFreeModifier();
    for (int slot = 0; slot < modifierSlots; ++slot)
        if (patch.modifiers[slot][modifierSourceSetting] == 0)
            return slot;
    return -1;
}
} // namespace

void copyEffectParamsToBuff (int blockID, int which) noexcept
{
    int32_t* buffer = bufferOf (which);
    gridFromBlocks();
    // -1 refreshes the image without clearing patchEdited, so copying a block does not make an
    // edited preset look saved.
    savePatch (-1);
    std::memset (buffer, 0, clipboardExchangedBytes);

    // Each entry is a number, a count and the values, so the next one starts 2 + count words on; a
    // modifier entry with 13 settings moves w by 15.
    int w = patchImageEntriesFirstWord;
    while (w + 1 < patchImageWords && patchBuff[w] != 0 && patchBuff[w] != blockID)
    {
        const int32_t count = patchBuff[w + 1];
        if (count < 0 || count > patchImageWords)
            break;
        w += 2 + count;
    }
    const auto* block = findEffect (blockID);
    if (block != nullptr && w + 1 < patchImageWords && patchBuff[w] == blockID && blockID != 0)
    {
        const int n = std::min ({ patchBuff[w + 1], block->numParams, clipboardValueRoom, patchImageWords - (w + 2) });
        buffer[clipboardIdWord] = blockID;
        buffer[clipboardCountWord] = std::max (n, 0);
        for (int k = 0; k < n; ++k)
            buffer[clipboardValuesWord + k] = patchBuff[w + 2 + k];
    }

    // modifiers come first among the entries; their slot numbers are 1 .. 17
    int record = 0;
    // Stops at the first word that is not a slot number, which is the first block ID (100 or more)
    // or the closing zero.
    for (int v = patchImageEntriesFirstWord; v + 1 < patchImageWords;)
    {
        const int32_t slot = patchBuff[v];
        const int32_t count = patchBuff[v + 1];
        if (slot < 1 || slot > modifierSlots || count < 0 || v + 2 + count > patchImageWords)
            break;
        if (count > modifierBlockSetting && patchBuff[v + 2 + modifierBlockSetting] == blockID
            && record < modifierSlots)
        {
            for (int k = 0; k < std::min (count, modifierSettings); ++k)
                buffer[clipboardModifiersWord + modifierSettings * record + k] = patchBuff[v + 2 + k];
            ++record;
        }
        v += 2 + count;
    }
}

void pasteEffectParamsToBuff (int blockID, int which) noexcept
{
    const int32_t* buffer = bufferOf (which);
    auto* block = findEffect (blockID);
    if (block == nullptr)
        return;
    updateEffect (block, actionSetReal);

    const int n = std::clamp (std::min (buffer[clipboardCountWord], block->numParams), 0, clipboardValueRoom);
    if (block->params != nullptr)
        for (int k = 0; k < n; ++k)
            block->params[k] = buffer[clipboardValuesWord + k];

    // Slots already driving the target are freed first; otherwise old and pasted modifiers would
    // both move it, and fewer slots would be left for the records.
    for (int slot = 0; slot < modifierSlots; ++slot)
        if (patch.modifiers[slot][modifierBlockSetting] == blockID && patch.modifiers[slot][modifierSourceSetting] != 0)
            releaseSlot (slot);

    for (int k = 0; k < modifierSlots; ++k)
    {
        const int32_t* record = buffer + clipboardModifiersWord + modifierSettings * k;
        const int32_t b = record[modifierBlockSetting];
        // A record from another block is retargeted only when both types match: one for 112 pasted
        // to 113 then gets block word 113. An empty record has block word 0 and is skipped.
        int32_t target = 0;
        if (b == blockID)
            target = b;
        else if (b > 0 && blockID > 0)
            if (const auto* source = findEffect (b); source != nullptr && source->type == block->type)
                target = blockID;
        if (target == 0)
            continue;
        const int slot = freeSlot();
        if (slot < 0 || slot >= modifierSlots)
            continue;
        std::copy (record, record + modifierSettings, patch.modifiers[slot]);
        patch.modifiers[slot][modifierBlockSetting] = target;
        if (modelHooks.modifier_update != nullptr)
            modelHooks.modifier_update (slot, actionReapply);
    }
    // The values went into params directly, past the setters, so this reapply is what brings the
    // block in line with them.
    updateEffect (block, actionReapply);
}
} // namespace PROTOCOL1
