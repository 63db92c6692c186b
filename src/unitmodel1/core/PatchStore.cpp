/*
 * Converts between the live model and a flat image of words, in both directions. Saving puts the
 * format code, name and grid at fixed positions, then appends entries of varying length, modifiers
 * before blocks, up to a closing zero. Recall works in stages that build on each other: raw
 * settings, grid placement, reapplying the blocks, upgrades for older codes, and last the
 * modifiers that drive those blocks. Both share patchBuff and patch, so an image has to be in
 * patchBuff before it can be recalled.
 */
#include "unitmodel1/core/PatchStore.h"

#include "core/SettingsKeys.h"
#include "unitmodel1/core/BlockUpdate.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel1/core/ValueConversions.h"

#include <algorithm>
#include <iterator>

namespace PROTOCOL1
{
int32_t patchBuff[patchImageWords] = {};
int32_t patchEdited = 0;
int32_t processHalt = 0;
int32_t globalMute = 0;
int32_t delayDeglitch = 0;

// clang-format off
const int32_t cab_map[52] = {
    0, 1, 2, 3, 4, 5, 6, 12, 13, 14, 20, 21, 23, 24, 25, 26, 27, 15, 28, 19, 36, 35, 7, 8, 9, 10,
    11, 16, 17, 18, 22, 29, 30, 31, 32, 33, 34, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 0, 0, 0,
};
// clang-format on

namespace
{
constexpr int nameWordsFirst = 2;
constexpr int gridWordsFirst = 34;
constexpr int modifierEntryWords = 2 + modifierSettings;
constexpr int controllersType = 37;
constexpr int shuntType = 1;
constexpr int lastEntryWord = patchImageWords - 1; // one zero word always ends the entries

void setWithAction (BLOCK* block, int parameter, float value) noexcept
{
    if (block != nullptr && block->set != nullptr)
        block->set (block, parameter, actionSetReal, value);
}

/** Appends one entry when it fits whole before the closing zero word. */
class ImageWriter
{
public:
    // Keeps word 1023 free, so a reader meets a zero after the last entry even in a full image. An
    // entry ending at word 1022 still fits.
    bool fits (int words) const noexcept { return position + words <= lastEntryWord; }

    void put (int32_t word) noexcept
    {
        if (position < patchImageWords)
            patchBuff[position++] = word;
    }

    // Clears what a longer earlier image left behind, which would otherwise be read as further
    // entries.
    void fillRest() noexcept { std::fill (patchBuff + position, patchBuff + patchImageWords, 0); }

    int position = patchImageEntriesFirstWord;
};

// A number of 1 to 17 means a modifier slot until the first block entry; from then on the numbers
// are taken as block IDs. Reading ends at a zero, at an unknown ID, or after an entry whose count
// runs past the image. A negative count copies nothing and moves on by two words.
void readEntries() noexcept
{
    int w = patchImageEntriesFirstWord;
    bool blockEntries = false;
    while (w < patchImageWords)
    {
        const int32_t first = patchBuff[w];
        if (first == 0 || w + 1 >= patchImageWords)
            break;
        const int32_t count = patchBuff[w + 1];
        const int available = patchImageWords - (w + 2);

        if (! blockEntries && first >= 1 && first <= modifierSlots)
        {
            const int n = std::min ({ count, modifierSettings, available });
            for (int k = 0; k < n; ++k)
                patch.modifiers[first - 1][k] = patchBuff[w + 2 + k];
        }
        else
        {
            blockEntries = true;
            auto* block = findEffect (first);
            if (block == nullptr)
                break;
            // The reset comes before the copy, so parameters past a short entry's count keep their
            // reset values and not those of the previous preset.
            if (block->type != controllersType)
                updateEffect (block, actionSetReal);
            if (block->params != nullptr)
            {
                const int n = std::min ({ count, block->numParams, available });
                for (int k = 0; k < n; ++k)
                    block->params[k] = patchBuff[w + 2 + k];
            }
        }
        if (count > available)
            break; // the entry claims more words than the image holds
        w += 2 + std::max (count, 0);
    }
}

// Changes the raw words before the blocks are reapplied, so the cabinets come up with the new
// numbers. Old type 7 becomes 12, and 49 to 51 become 0; values outside 0 to 51 stay as they are.
void mapOldCabinetTypes() noexcept
{
    for (int id : { 108, 109 })
        if (auto* cabinet = findEffect (id); cabinet != nullptr && cabinet->params != nullptr)
            for (int word : { 0, 2 })
                if (word < cabinet->numParams && cabinet->params[word] >= 0 && cabinet->params[word] < 52)
                    cabinet->params[word] = cab_map[cabinet->params[word]];
}

bool isInEarlierCell (const BLOCK* block, int cell) noexcept
{
    for (int earlier = 0; earlier < cell; ++earlier)
        if (effects_grid[earlier] == block)
            return true;
    return false;
}

void rebuildGrid() noexcept
{
    // The cells are all returned before any block is taken; doing both cell by cell could give
    // back a block that had just been placed in an earlier cell.
    for (int cell = 0; cell < gridCells; ++cell)
        returnEffect (effects_grid[cell]);

    for (int cell = 0; cell < gridCells; ++cell)
    {
        effects_grid[cell] = &nulleff;
        const int id = patch.grid[cell][0];
        // An ID that fails the test below is also cleared in patch.grid, so the patch and
        // effects_grid agree on which cells are empty.
        auto* block = id != 0 ? findEffect (id) : nullptr;
        // the fixed blocks are always placed and never take a cell; a block sits in one cell only
        if (block != nullptr && block->type != 0 && block->type < 35 && ! isInEarlierCell (block, cell))
            effects_grid[cell] = getEffect (block);
        else
            patch.grid[cell][0] = 0;
    }
    refreshRoutes();
}

// The steps add up: code 50 skips the first and gets B and C, plus D when the firmware major
// version is above 8. Code 53 gets none.
void upgrade (int32_t code) noexcept
{
    if (code <= 49)
    {
        if (auto* enhancer = findEffect (135))
        {
            setWithAction (enhancer, 4, -1.0f);
            setWithAction (enhancer, 5, 1.0f);
        }
        for (int id : { 112, 113 })
        {
            auto* delay = findEffect (id);
            if (delay == nullptr || delay->params == nullptr || delay->numParams <= 42)
                continue;
            // Word 41 must be tested before it is set to 0 below, or its old value could no longer
            // decide what happens to word 42.
            if (delay->params[41] == 0)
                setWithAction (delay, 42, 0.0f);
            setWithAction (delay, 41, 0.0f);
        }
        if (modelHooks.upgradeBlocks != nullptr)
            modelHooks.upgradeBlocks ('A');
    }
    if (code <= 50 && modelHooks.upgradeBlocks != nullptr)
        modelHooks.upgradeBlocks ('B');
    if (code <= 51 && modelHooks.upgradeBlocks != nullptr)
        modelHooks.upgradeBlocks ('C');
    if (code <= 52 && gQOR_FX_FIRMWARE_VERSION_MAJOR > 8)
    {
        if (modelHooks.upgradeBlocks != nullptr)
            modelHooks.upgradeBlocks ('D');
        for (int id : { 120, 121 })
            setWithAction (findEffect (id), 10, 0.5f);
    }
}
} // namespace

PATCH* getPatchStruct() noexcept
{
    return &patch;
}

BLOCK** getEffectsPool() noexcept
{
    return effects_pool;
}

BLOCK** getEffectsGrid() noexcept
{
    return effects_grid;
}

BLOCK* getNullEffect() noexcept
{
    return &nulleff;
}

void enableSRAM (int) noexcept {}

int32_t currentFormatCode() noexcept
{
    return gQOR_FX_FIRMWARE_VERSION_MAJOR > 8 ? 0x35 : 0x34;
}

bool savePatch (int presetNumber) noexcept
{
    const int32_t code = currentFormatCode();
    patch.format = code;
    patch.header = 0;
    patchBuff[0] = code;
    patchBuff[1] = 0;
    // A character such as 0xE4 is stored as -28; recallPatch masks with 0xFF and gets 0xE4 back.
    for (int i = 0; i < 32; ++i)
        patchBuff[nameWordsFirst + i] = static_cast<int32_t> (static_cast<signed char> (patch.name[i]));
    for (int cell = 0; cell < gridCells; ++cell)
    {
        patchBuff[gridWordsFirst + 2 * cell] = patch.grid[cell][0];
        patchBuff[gridWordsFirst + 2 * cell + 1] = patch.grid[cell][1];
    }

    ImageWriter out;
    bool complete = true;
    // Modifiers take at most 17 x 15 = 255 words, 130 to 384, which leaves at least 638 words for
    // blocks. readEntries relies on them coming first to tell slots from blocks.
    for (int s = 0; s < modifierSlots; ++s)
    {
        if (patch.modifiers[s][0] == 0)
            continue;
        if (! out.fits (modifierEntryWords))
        {
            complete = false;
            continue;
        }
        out.put (s + 1);
        out.put (modifierSettings);
        for (int k = 0; k < modifierSettings; ++k)
            out.put (patch.modifiers[s][k]);
    }
    for (int i = 0; i < poolSize; ++i)
    {
        const auto* block = effects_pool[i];
        if (block == nullptr || block->inUse == 0 || block->id < 100 || block->id > 168)
            continue;
        const int n = block->params != nullptr ? std::max (block->numParams, 0) : 0;
        if (! out.fits (2 + n))
        {
            // A later, smaller block may still fit, so the loop goes on.
            complete = false;
            continue;
        }
        out.put (block->id);
        out.put (n);
        for (int k = 0; k < n; ++k)
            out.put (k == 0 && modelHooks.savedFirstWord != nullptr ? modelHooks.savedFirstWord (block)
                                                                    : block->params[k]);
    }
    out.fillRest();

    if (presetNumber >= 0)
        patchEdited = 0;
    return complete;
}

void recallPatch (int presetNumber) noexcept
{
    if (presetNumber < -1 || presetNumber > 383)
        return;

    if (modelHooks.modifier_init != nullptr)
        modelHooks.modifier_init();
    globalMute = 1;
    delayDeglitch = 1;
    processHalt = 1;

    // A rejected image is cleared whole, so its code, name and grid read as zero and readEntries
    // stops at once.
    if (patchBuff[0] < oldestFormatCode || patchBuff[0] > newestFormatCode)
        std::fill (std::begin (patchBuff), std::end (patchBuff), 0);
    // Kept apart because patch.format is overwritten with the current code before upgrade needs
    // the code the image came with.
    const int32_t code = patchBuff[0];

    patch.format = patchBuff[0];
    patch.header = patchBuff[1];
    for (int i = 0; i < 32; ++i)
        patch.name[i] = static_cast<char> (patchBuff[nameWordsFirst + i] & 0xFF);
    for (int cell = 0; cell < gridCells; ++cell)
    {
        patch.grid[cell][0] = patchBuff[gridWordsFirst + 2 * cell];
        patch.grid[cell][1] = patchBuff[gridWordsFirst + 2 * cell + 1];
    }
    for (auto& record : patch.modifiers)
        std::fill (std::begin (record), std::end (record), 0);

    readEntries();

    if (code <= oldestFormatCode)
        mapOldCabinetTypes();
    rebuildGrid();

    for (int i = 0; i < effectsPoolUsed; ++i)
    {
        auto* block = effects_pool[i];
        if (block != nullptr && block->type != shuntType && block->type != controllersType && block->inUse != 0)
            updateEffect (block, actionReapply);
    }

    if (patch.format != 0)
        updateEffect (findEffect (141), actionReapply);
    else
    {
        controllers_init();
        auto* output = findEffect (140);
        if (const auto* type = findBlockType (36); output != nullptr && type != nullptr && type->init != nullptr)
            type->init (output);
    }
    patch.format = currentFormatCode();

    upgrade (code);

    // Runs after the upgrades, so slots are applied to blocks whose parameters are already up to
    // date.
    if (modelHooks.modifier_update != nullptr)
        for (int slot = 0; slot < modifierSlots; ++slot)
            modelHooks.modifier_update (slot, actionReapply);

    processHalt = 0;
    delayDeglitch = 0;
    globalMute = 0;
    gui_page = 0;

    // Blocks not in use are reset too, so settings from an earlier preset do not show up when one
    // is placed later.
    for (int i = 0; i < effectsPoolUsed; ++i)
    {
        auto* block = effects_pool[i];
        if (block != nullptr && block->type != shuntType && block->inUse == 0)
            updateEffect (block, actionSetReal);
    }

    if (presetNumber >= 0)
    {
        config[configPresetWord] = presetNumber;
        config[configPresetHighWord] = presetNumber >> 8;
        patchEdited = 0;
    }
}
} // namespace PROTOCOL1
