/*
 * Converts between the model's patch record and a compact buffer: a version, the name and the grid
 * at fixed places, then key, count and value records closed by a zero key. Saving walks the
 * modifier slots and the block pool; recalling decodes the buffer into the record, then rebuilds
 * grid, routes, blocks and modifiers from it. Both directions share the patch record, the buffer
 * and the edited flag. Images pass through the buffer, so edits must be saved there before a dump
 * and recalled from there after a receive.
 */
#include "unitmodel2/Protocol2PatchExchange.h"

#include "AssetManager/database/AssetUtilities.h"
#include "core/SettingsKeys.h"
#include "unitmodel2/Protocol2Controllers.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Modifiers.h"
#include "unitmodel2/Protocol2Params.h"
#include "unitmodel2/Protocol2Routing.h"

#include <algorithm>
#include <cstring>

namespace PROTOCOL2
{
int patchEdited = 0;
int globalMute = 0;
int processHalt = 0;

namespace
{
constexpr int transportedWords = 2048;
constexpr int firstRecordWord = 130;

// Major versions 1 and 2 force their own layout number. Major version 3 only raises old numbers:
// 256 becomes 258, while 300 stays 300. Other versions keep the record's number.
int layoutVersion (int recordVersion) noexcept
{
    switch (gQOR_FX_FIRMWARE_VERSION_MAJOR)
    {
        case 1:
            return 256;
        case 2:
            return 257;
        case 3:
            return recordVersion <= 257 ? 258 : recordVersion;
        default:
            return recordVersion;
    }
}

bool isShunt (const BLOCK* block) noexcept
{
    return block->id >= firstShuntId && block->id <= lastShuntId;
}

/** The emptiness test of the preset manager: no word greater than 0. */
bool isPresetEmpty (const int32_t* values, int count) noexcept
{
    // The version word counts too: a buffer with 256 in word 0 and zeros elsewhere is not empty.
    return count <= 0 || std::none_of (values, values + count, [] (int32_t v) { return v > 0; });
}

void setUpFixedBlocksOfAnEmptyPreset()
{
    controllers_init();
    initEffect (idOutput, false);
    initEffect (idNoiseGate, false);
}
} // namespace

bool savePatch (int preset, int32_t* buffer, PATCH* record, bool ignoreLinks)
{
    // One null argument replaces both, so a caller's buffer is never paired with the model's
    // record or the reverse.
    if (buffer == nullptr || record == nullptr)
    {
        buffer = getPatchBuff();
        record = &getPatchStruct();
    }

    auto* words = record->words;
    const auto version = layoutVersion (words[patchVersionWord]);
    buffer[0] = version;
    words[patchVersionWord] = version;

    // Each name character takes one word. The signed char cast gives the same words whether plain
    // char is signed or not.
    for (int c = 0; c < 32; ++c)
        buffer[2 + c] = static_cast<signed char> (reinterpret_cast<const char*> (words + patchNameWord)[c]);
    std::copy_n (words + patchGridWord, 2 * numGridCells, buffer + 34);

    int at = firstRecordWord;
    bool allFit = true;
    auto append = [&] (int key, int count, auto&& valueAt)
    {
        // At word 2000 a record of 45 values ends at 2046 and leaves word 2047 for the end mark;
        // one of 46 is refused. After a refusal, smaller records are refused as well.
        if (! allFit || at + 2 + count >= transportedWords) // room for the record and the end mark after it
        {
            allFit = false;
            return;
        }
        buffer[at++] = key;
        buffer[at++] = count;
        for (int v = 0; v < count; ++v)
            buffer[at++] = valueAt (v);
    };

    for (int k = 0; k < numModifiers; ++k)
    {
        const auto* slot = words + patchModifierWord + k * modifierSlotWords;
        if (slot[0] != 0)
            append (k + 1, modifierSlotWords, [slot] (int v) { return slot[v]; });
    }

    auto** pool = getEffectsPool();
    for (int i = 0; i < numPoolEntries; ++i)
    {
        auto* block = pool[i];
        if (block == nullptr || block->inUse == 0 || block->id < firstEffectId || block->id > lastEffectId)
            continue;

        const int id = block->id;
        const int sets = block->hasXY != 0 ? 2 : 1;
        const auto* layout = getBlockLayout (id);
        // The clamp keeps a block's parameter count from reading into the next block's area.
        const int perSet = std::clamp (block->numParams, 0, layout != nullptr ? layout->wordsPerSet : 0);

        const int link = words[patchLinkWordBase + id];
        int key = ! ignoreLinks && link != 0 ? (link & 0xFFF) : id;
        // The selected set travels in the key: AMP 1 with set Y selected has key 106 + 32768 =
        // 32874 when no link replaces its id. The values hold all of set X, then all of set Y.
        if (sets == 2)
            key += 32768 * (words[patchSelectedSetBase + id] != 0 ? 1 : 0);

        const int* x = getEffectParamPointer2 (record, id, 0);
        const int* y = getEffectParamPointer2 (record, id, 1);
        append (key, sets * perSet, [=] (int v) { return v < perSet ? x[v] : y[v - perSet]; });
    }

    // Writes the end mark and clears what a longer earlier save left behind.
    std::fill (buffer + at, buffer + transportedWords, 0);

    if (preset >= 0 && buffer == getPatchBuff())
        patchEdited = 0;
    return allFit;
}

void recallPatch (int preset)
{
    if (preset < -1 || preset > 383)
        return;

    modifier_init();
    globalMute = 1;
    delayDeglitch = 1;
    processHalt = 1;

    auto** pool = getEffectsPool();
    for (int i = 0; i < numPoolEntries; ++i)
        if (auto* block = pool[i];
            block != nullptr && block->id >= firstEffectId && block->id <= lastEffectId && block->id != idControllers)
            updateEffect (block, actionSetValue);

    auto* buffer = getPatchBuff();
    const bool empty = isPresetEmpty (buffer, patchBuffWords);
    auto& record = getPatchStruct();
    AssetUtilities::getInstance()->getPatchInfo2 (std::span<const int> (buffer, patchBuffWords), record);

    // All old cells are handed back before any new one is taken; in a single loop, a block just
    // placed could be returned again through its old cell.
    auto** grid = getEffectsGrid();
    for (int c = 0; c < numGridCells; ++c)
        if (grid[c] != nullptr)
            returnEffect (grid[c]);

    for (int c = 0; c < numGridCells; ++c)
    {
        grid[c] = getNullEffect();
        auto& id = record.words[patchGridWord + 2 * c];
        if (auto* block = findEffect (id))
            grid[c] = getEffect (block);
        else
            id = 0;
    }

    refreshRoutes();

    if (empty)
        setUpFixedBlocksOfAnEmptyPreset();

    // Blocks in use are updated before the modifiers, unused ones after them. Shunts are left out
    // of both passes.
    for (int i = 0; i < numPoolEntries; ++i)
        if (auto* block = pool[i]; block != nullptr && ! isShunt (block) && block->inUse != 0)
            updateEffect (block, 0);

    for (int k = 0; k < numModifiers; ++k)
        modifier_update (k, 0);

    for (int i = 0; i < numPoolEntries; ++i)
        if (auto* block = pool[i]; block != nullptr && ! isShunt (block) && block->inUse == 0)
            updateEffect (block, actionSetValue);

    // Repeated so that the initial values are the last ones written.
    if (empty)
        setUpFixedBlocksOfAnEmptyPreset();
}

std::vector<uint8_t> midiDumpPatch (int kind, int preset)
{
    return AssetUtilities::getInstance()->createSysex2FromPresetData (
        std::span<const int> (getPatchBuff(), patchBuffWords), preset, kind == 0);
}

bool midiRcvPatch (int kind, int preset, std::span<const uint8_t> image)
{
    if (kind > 6 || preset > 384)
        return false;

    std::vector<int> words (patchBuffWords);
    if (! AssetUtilities::getInstance()->getPresetDataFromSysex2 (image, words))
        return false; // a damaged image leaves the buffer and the model as they were

    std::copy (words.begin(), words.end(), getPatchBuff());

    if (kind == 1)
    {
        patchEdited = 1;
        recallPatch (-1);
        patchEdited = 1;
    }
    else if (kind == 6)
    {
        recallPatch (preset);
        patchEdited = 1;
    }
    return true;
}
} // namespace PROTOCOL2
