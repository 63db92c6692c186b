/*
 * Packs one block's stored settings into a flat word buffer and rebuilds them on a block. Copying
 * flattens the grid into the patch words, calls savePatch, then walks the image's records for the
 * block's values and for modifiers aimed at it. Pasting reads the same word offsets back, rescales
 * first-generation values, replaces the block's modifiers and updates the block. The X/Y functions
 * bypass the image and move words directly between the stored sets and static areas. The buffers
 * keep their content between calls, so a paste uses whatever was last written there.
 */
#include "unitmodel2/Protocol2Clipboard.h"

#include "core/ProfileManager.h"
#include "unitmodel1/core/ParameterClipboard.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Modifiers.h"
#include "unitmodel2/Protocol2Params.h"
#include "unitmodel2/Protocol2PatchExchange.h"
#include "unitmodel2/Protocol2Records.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace PROTOCOL2
{
int32_t effectParamBuff2[pasteBufferWords] = {};
int32_t paramMemory[2][xyAreaWords] = {};
// Scratch space for the swap in pasteXYParamsFromBuff; paramMemory above is the lasting X/Y
// clipboard.
int32_t paramBuffer[2][xyAreaWords] = {};

namespace
{
// firstRecordWord, transportedWords and toneCurveImageWord index the patch image;
// modifierEffectSetting counts from the start of a modifier record; the other offsets index a
// paste buffer.
constexpr int firstRecordWord = 130;
constexpr int transportedWords = 2048;
constexpr int setWord = 32;
constexpr int idWord = 33;
constexpr int countWord = 34;
constexpr int valuesWord = 35;
constexpr int toneCurveWord = 67;
constexpr int toneCurveWords = 1024;
constexpr int toneCurveImageWord = 3072;
constexpr int modifiersWord = 235;
constexpr int toneModifiersWord = 1091;
constexpr int modifierEffectSetting = 8;
// Upper bound for copied values: 32 + 1024 = 1056 words, ending just before the tone-match
// modifiers at word 1091.
constexpr int valueRoom = toneCurveWord - valuesWord + toneCurveWords; // words 35 .. 1090
// Both buffers are used with the same offsets and bounds, so their sizes must agree.
static_assert (PROTOCOL1::clipboardWords == pasteBufferWords);

// The tone curve fills words 67 to 1090, so that block's modifiers start behind it. Copy and paste
// both ask here, which keeps their offsets equal.
int modifiersStart (int effect) noexcept
{
    return effect == idToneMatch ? toneModifiersWord : modifiersWord;
}

// Writes two words per grid cell: the block id, then a bit mask of its connected inputs. Inputs 0
// and 2 give 1 + 4 = 5. An empty cell or an unknown id leaves both words zero.
void routingFromGrid() noexcept
{
    auto* words = getPatch();
    auto** grid = getEffectsGrid();
    for (int cell = 0; cell < numGridCells; ++cell)
    {
        auto* pair = words + patchGridWord + 2 * cell;
        pair[0] = 0;
        pair[1] = 0;
        const auto* block = grid[cell];
        if (block == nullptr || block->id <= 0 || findEffect (block->id) == nullptr)
            continue;
        pair[0] = block->id;
        // The first four cells keep a zero mask, whatever their inputs hold.
        if (cell < 4)
            continue;
        for (int r = 0; r < 4; ++r)
            if (block->inputs[r] != nullptr && block->inputs[r] != getNullEffect())
                pair[1] |= 1 << r;
    }
}

// Guards the indexing of the two-element arrays paramMemory and paramBuffer.
bool isSet (int set) noexcept
{
    return set == 0 || set == 1;
}

/** Copies n words of a set into another area, n bounded by the block's own count. */
void copyWords (int32_t* to, const int32_t* from, int n) noexcept
{
    // memmove, since kind 2 with equal d and e copies a set onto itself.
    if (to != nullptr && from != nullptr && n > 0)
        std::memmove (to, from, static_cast<size_t> (n) * sizeof (int32_t));
}

// Words in one set, held to the room its layout gives; without a layout the result is 0 and no
// values are copied.
int perSet (const BLOCK* block) noexcept
{
    const auto* layout = getBlockLayout (block->id);
    return std::clamp (block->numParams, 0, layout != nullptr ? layout->wordsPerSet : 0);
}
} // namespace

int32_t* getPasteBuffer (int buffer) noexcept
{
    return buffer == 0 ? PROTOCOL1::effectParamBuff : effectParamBuff2;
}

void copyEffectParamsToBuff (int effect, int buffer)
{
    int32_t* out = getPasteBuffer (buffer);
    // The routing words must be current before savePatch runs, because the image is read after it.
    routingFromGrid();
    savePatch (-1, nullptr, nullptr, false);
    // the whole buffer: tone-match modifier records lie beyond the bytes that effect files carry
    std::fill (out, out + pasteBufferWords, 0);

    const int32_t* image = getPatchBuff();
    const auto* block = findEffect (effect);
    // A record is a header word, a count word and count values; a zero header ends the list. A
    // record with 20 values moves the walk on by 22 words.
    int w = firstRecordWord;
    while (w + 1 < transportedWords && image[w] != 0 && (image[w] & 0xFF) != effect)
    {
        if (image[w + 1] < 0)
            break;
        w += 2 + image[w + 1];
    }
    // A walk stopped by a negative count still stands on another id, so this test fails and no
    // values are copied.
    if (block != nullptr && w + 1 < transportedWords && image[w] != 0 && (image[w] & 0xFF) == effect)
    {
        const int limit = (block->hasXY + 1) * perSet (block);
        const int count = std::clamp (std::min ({ image[w + 1], limit, transportedWords - (w + 2) }), 0, valueRoom);
        // The header holds the id in its low byte and the selected set from bit 15 up: 0x806A
        // gives id 106 and set 1.
        out[setWord] = image[w] >> 15;
        out[idWord] = effect;
        out[countWord] = count;
        std::copy_n (image + w + 2, count, out + valuesWord);
        if (effect == idToneMatch)
            std::copy_n (image + toneCurveImageWord, toneCurveWords, out + toneCurveWord);
    }

    // Modifier records have keys 1 to 24 and lead the list; the first other key ends this scan.
    // Matches are packed without gaps at a stride of modifierSlotWords, and the zeros left behind
    // them tell paste where to stop.
    int place = modifiersStart (effect);
    for (int v = firstRecordWord; v + 1 < transportedWords;)
    {
        const int32_t key = image[v];
        const int32_t count = image[v + 1];
        if (key < 1 || key >= 25 || count < 0 || v + 2 + count > transportedWords)
            break;
        // The count must exceed 8 before the target at index 8 may be read.
        if (count > modifierEffectSetting && image[v + 2 + modifierEffectSetting] == effect
            && place + modifierSlotWords <= pasteBufferWords)
        {
            std::copy_n (image + v + 2, std::min (count, modifierSlotWords), out + place);
            place += modifierSlotWords;
        }
        v += 2 + count;
    }
}

void pasteEffectParamsToBuff (int effect, int buffer, int source, int version)
{
    const int32_t* in = getPasteBuffer (buffer);
    auto* block = findEffect (effect);
    if (block == nullptr)
        return;
    auto* words = getPatch();
    // Set X stays selected through both updateEffect calls; the copied selection is written as the
    // last step.
    words[patchSelectedSetBase + effect] = 0;
    updateEffect (block, 23);

    // the copy holds set X then set Y of equal length; each goes to its own set, never past the block's room
    const auto* layout = getBlockLayout (effect);
    const int room = layout != nullptr ? layout->wordsPerSet : 0;
    const int sets = block->hasXY != 0 ? 2 : 1;
    const int count = std::clamp (in[countWord], 0, std::min (sets * room, valueRoom));
    const bool firstGeneration = source >= 0 && source <= 2; // one set of 8-bit values
    const int filled = firstGeneration ? 1 : sets;
    // With two sets, 40 copied words make n = 20: buffer words 35 to 54 go to X and 55 to 74 to Y.
    // First-generation content fills X alone.
    const int n = filled == 2 ? count / 2 : std::min (count, room);
    auto* x = getEffectParamPointer2 (&getPatchStruct(), effect, 0);
    auto* y = getEffectParamPointer2 (&getPatchStruct(), effect, 1);
    for (int i = 0; i < filled * n; ++i)
    {
        int32_t* target = i < n ? (x != nullptr ? x + i : nullptr) : (y != nullptr ? y + (i - n) : nullptr);
        if (target != nullptr)
            *target = in[valuesWord + i];
    }

    // LIN and LOG values are stretched from 0 .. 255 to 0 .. 65535, so 51 becomes 13107; other
    // types keep their number. Parameters past the copied ones take the profile's default, and
    // those without profile data stay as they are.
    if (firstGeneration && x != nullptr)
    {
        auto* profiles = ProfileManager::getInstance();
        for (int i = 0; i < std::min (std::max (n, block->numParams), room); ++i)
        {
            ParameterInfo info;
            if (profiles == nullptr || ! profiles->getParameterInfo (block->type, i, info))
                continue;
            if (i < n)
            {
                if (info.paramType == "LIN" || info.paramType == "LOG")
                    x[i] = static_cast<int32_t> (static_cast<double> (x[i]) / 255.0 * 65535.0);
            }
            else
                x[i] = static_cast<int32_t> (info.defaultValue);
        }
    }

    // The block's old modifiers go first, so that the pasted ones replace them instead of adding
    // to them.
    auto* mods = getModifiers();
    for (int k = 0; k < numModifiers; ++k)
        if (mods[k].effect == effect && mods[k].source != 0)
            disconnectModifier (firstModifierId + k);

    if (effect == idToneMatch)
        std::copy_n (in + toneCurveWord, toneCurveWords, getPatchBuff() + toneCurveImageWord);

    // The stride must match the content, or each record after the first is read from a shifted
    // place.
    int recordWords = 13;
    int maxRecords = numModifiers;
    if (firstGeneration)
    {
        recordWords = 11;
        maxRecords = 16;
    }
    else if (version > 1 || (buffer == 0 && source == -1))
        recordWords = 15;

    const int start = modifiersStart (effect);
    for (int r = 0; r < maxRecords; ++r)
    {
        const int at = start + r * recordWords;
        if (at + recordWords > pasteBufferWords)
            break;
        int32_t record[modifierSlotWords] = {};
        std::copy_n (in + at, recordWords, record);
        // A record aimed at another block is accepted if that block exists and has the same type;
        // its target is then rewritten to this block. A zero target, as in an empty slot, ends the
        // list.
        const int32_t other = recordWords > modifierEffectSetting ? record[modifierEffectSetting] : 0;
        if (effect > 0 && other > 0 && other != effect)
        {
            const auto* from = findEffect (other);
            if (from == nullptr || from->type != block->type)
                break;
            record[modifierEffectSetting] = effect;
        }
        else if (other != effect)
            break;

        const int id = getFreeModifier();
        // Without a free slot the record is dropped and nothing is written for it.
        if (id < firstModifierId || id >= firstModifierId + numModifiers)
            continue;
        std::copy_n (record, recordWords, words + patchModifierWord + modifierSlotWords * (id - firstModifierId));
        modifier_update (id - firstModifierId, 0);
    }

    updateEffect (block, 0);
    words[patchSelectedSetBase + effect] = in[setWord] != 0 ? 1 : 0;
}

void copyXYParamsToBuff (int effect)
{
    auto* block = findEffect (effect);
    if (block == nullptr)
        return;
    // Clearing first keeps a longer earlier copy from remaining behind a shorter set.
    for (auto& area : paramMemory)
        std::fill (area, area + xyClearedWords, 0);
    const int n = std::min (perSet (block), xyClearedWords);
    copyWords (paramMemory[0], getEffectParamPointer2 (&getPatchStruct(), effect, 0), n);
    copyWords (paramMemory[1], getEffectParamPointer2 (&getPatchStruct(), effect, 1), n);
}

// Changes stored words alone; no updateEffect call is made here.
void pasteXYParamsFromBuff (int effect, int d, int e, int kind)
{
    auto* block = findEffect (effect);
    if (block == nullptr || ! isSet (d) || ! isSet (e))
        return;
    const int n = std::min (perSet (block), xyClearedWords);
    auto* setD = getEffectParamPointer2 (&getPatchStruct(), effect, d);
    auto* setE = getEffectParamPointer2 (&getPatchStruct(), effect, e);
    if (setD == nullptr || setE == nullptr)
        return;
    switch (kind)
    {
        case 1:
            copyWords (setD, paramMemory[e], n);
            break;
        case 2:
            copyWords (setD, setE, n);
            break;
        case 3:
            // Set d is parked in paramBuffer, because the next copy overwrites it before set e has
            // received it.
            std::fill (paramBuffer[d], paramBuffer[d] + xyClearedWords, 0);
            copyWords (paramBuffer[d], setD, n);
            copyWords (setD, setE, n);
            copyWords (setE, paramBuffer[d], n);
            break;
        default:
            break;
    }
}
} // namespace PROTOCOL2
