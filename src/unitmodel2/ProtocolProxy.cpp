/*
 * Sends each request of the preset manager and the editor to one of two unit models and evens out
 * their differences: buffer sizes, record layouts, parameter numbers and result types. Nothing
 * about the choice is cached, so a change of model takes effect with the next call, and pointers
 * obtained before it still belong to the other generation. Name and grid edits write straight into
 * the edit record of the model in use, which editRecord looks up anew each time. The buffer
 * getters return what setPresetSide was given, and null before that.
 */
#include "unitmodel2/ProtocolProxy.h"

#include "AssetManager/database/AssetUtilities.h"
#include "core/ProfileManager.h"
#include "core/SettingsKeys.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/BlockUpdate.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/ParameterClipboard.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/PatchSysex.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel2/Protocol2Clipboard.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Modifiers.h"
#include "unitmodel2/Protocol2PatchExchange.h"
#include "unitmodel2/Protocol2Records.h"
#include "unitmodel2/Protocol2Routing.h"

#include <cstring>

QE_IMPLEMENT_SINGLETON (ProtocolProxy)

namespace
{
constexpr int firstGenerationImageBytes = 2060;
constexpr int secondGenerationImageBytes = 6487;

/** The 32 name bytes and the 48 routing pairs of the edit buffer in use; both records share the layout. */
struct EditRecord
{
    char* name;
    int32_t* grid;
};

// The pointers lead into the live edit record, so writing through them changes the patch. Fetch
// them for each operation instead of keeping them across a model change.
EditRecord editRecord() noexcept
{
    if (ProtocolProxy::isSecondGeneration())
    {
        auto* words = PROTOCOL2::getPatch();
        return { reinterpret_cast<char*> (words + PROTOCOL2::patchNameWord), words + PROTOCOL2::patchGridWord };
    }
    auto* patch = PROTOCOL1::getPatchStruct();
    return { patch->name, &patch->grid[0][0] };
}

// Bit r stands for input row r: inputs from rows 0 and 2 give 1 + 4 = 5. A link to the null block
// counts as no connection.
template <typename Block>
int maskOf (const Block* block, const Block* nullBlock) noexcept
{
    int mask = 0;
    for (int r = 0; r < 4; ++r)
        if (block->inputs[r] != nullptr && block->inputs[r] != nullBlock)
            mask |= 1 << r;
    return mask;
}

// Shared by both generations, whose block types differ; find supplies the matching lookup. pairs
// must have room for 96 words, two for each of the 48 cells.
template <typename Block, typename Find>
void gridToPairs (Block* const* grid, const Block* nullBlock, int32_t* pairs, Find&& find)
{
    for (int cell = 0; cell < 48; ++cell)
    {
        auto* pair = pairs + 2 * cell;
        // Cleared first, so a cell skipped by one of the checks below reads as empty and keeps no
        // old id or mask.
        pair[0] = 0;
        pair[1] = 0;
        const auto* block = grid[cell];
        if (block == nullptr || block->id <= 0)
            continue;
        const auto* found = find (block->id);
        if (found == nullptr)
            continue;
        pair[0] = found->id;
        // Cells 0 .. 3 are column 0, which has no column to its left to take a signal from.
        if (cell >= 4)
            pair[1] = maskOf (block, nullBlock);
    }
}
} // namespace

bool ProtocolProxy::isSecondGeneration() noexcept
{
    return gQOR_FX_MODEL_NUM == 3;
}

int ProtocolProxy::getPatchBufferSizeFromModel() const noexcept
{
    return isSecondGeneration() ? secondGenerationImageBytes : firstGenerationImageBytes;
}

uint8_t* ProtocolProxy::getDiskTempBuffFromModel() const noexcept
{
    // Both generations share this one buffer, unlike the other images.
    return presetSide.diskBuff2;
}

uint8_t* ProtocolProxy::getEditBuffFromModel() const noexcept
{
    return isSecondGeneration() ? presetSide.editBuff2 : presetSide.editBuff;
}

uint8_t** ProtocolProxy::getPatchBufferFromModel() const noexcept
{
    return isSecondGeneration() ? presetSide.patchBuffer2 : presetSide.patchBuffer;
}

uint8_t* ProtocolProxy::getPatchTempBuffFromModel() const noexcept
{
    return isSecondGeneration() ? presetSide.patchTempBuff2 : presetSide.patchTempBuff;
}

int ProtocolProxy::getFirstEffectFromModel() const noexcept
{
    return 100;
}

int ProtocolProxy::getLastEffectFromModel() const noexcept
{
    return isSecondGeneration() ? PROTOCOL2::lastEffectId : 168;
}

juce::String ProtocolProxy::getPresetNameFromModel() const
{
    const auto* name = editRecord().name;
    // The name may fill all 32 bytes without a closing zero, so the search for its end must be
    // bounded.
    const auto length = static_cast<int> (strnlen (name, 32));
    return juce::String (juce::CharPointer_ASCII (name), static_cast<size_t> (length));
}

void ProtocolProxy::updateNameForModel (const juce::String& name)
{
    const auto legal = AssetUtilities::getLegalPresetNameFromString (name);
    auto* field = editRecord().name;
    std::memset (field, 0, 32);
    // Copies 32 bytes whatever the length of the name, so the legal form has to be at least that
    // long.
    std::memcpy (field, legal.data(), 32);
}

void ProtocolProxy::updateGridForModel()
{
    if (isSecondGeneration())
        gridToPairs (PROTOCOL2::getEffectsGrid(), PROTOCOL2::getNullEffect(), editRecord().grid,
                     [] (int id) { return PROTOCOL2::findEffect (id); });
    else
        gridToPairs (PROTOCOL1::getEffectsGrid(), PROTOCOL1::getNullEffect(), editRecord().grid,
                     [] (int id) { return PROTOCOL1::findEffect (id); });
}

// With the first-generation model in use this does nothing.
void ProtocolProxy::copyXYParamsToBuffForModel (int effect)
{
    if (isSecondGeneration())
        PROTOCOL2::copyXYParamsToBuff (effect);
}

void ProtocolProxy::pasteXYParamsFromBuffForModel (int effect, int d, int e, int kind)
{
    if (isSecondGeneration())
        PROTOCOL2::pasteXYParamsFromBuff (effect, d, e, kind);
    // The notice goes out for either generation, even though only the second one pastes anything.
    // It is skipped while no preset manager has supplied a callback.
    if (presetSide.sendChange != nullptr)
        presetSide.sendChange();
}

void ProtocolProxy::copyEffectParamsToBuffForModel (int effect, int buffer)
{
    if (isSecondGeneration())
        PROTOCOL2::copyEffectParamsToBuff (effect, buffer);
    else
        PROTOCOL1::copyEffectParamsToBuff (effect, buffer);
}

// source and version matter to the second generation only; the first ignores them.
void ProtocolProxy::pasteEffectParamsToBuffForModel (int effect, int buffer, int source, int version)
{
    if (isSecondGeneration())
        PROTOCOL2::pasteEffectParamsToBuff (effect, buffer, source, version);
    else
        PROTOCOL1::pasteEffectParamsToBuff (effect, buffer);
}

void ProtocolProxy::updateEffectForModel (int effect)
{
    if (isSecondGeneration())
    {
        // An id without a record is ignored, here and in the first-generation branch.
        if (auto* block = PROTOCOL2::findEffect (effect))
            PROTOCOL2::updateEffect (block, 23);
    }
    else if (auto* block = PROTOCOL1::findEffect (effect))
        PROTOCOL1::updateEffect (block, 23);
}

// The same setting can have a different number in each generation, so the caller passes both and
// the one for the model in use is looked up.
int ProtocolProxy::findModifierForModel (int effect, int firstGenerationParameter, int secondGenerationParameter)
{
    if (isSecondGeneration())
        return PROTOCOL2::findModifier (effect, secondGenerationParameter);
    return PROTOCOL1::findModifier (effect, firstGenerationParameter);
}

void ProtocolProxy::returnEffectForModel (int cell)
{
    // The grid is indexed directly below, so a cell outside its 48 entries must stop here.
    if (! juce::isPositiveAndBelow (cell, 48))
        return;
    if (isSecondGeneration())
    {
        if (auto* block = PROTOCOL2::getEffectsGrid()[cell])
            PROTOCOL2::returnEffect (block);
    }
    else
        PROTOCOL1::returnEffect (PROTOCOL1::getEffectsGrid()[cell]);
}

std::vector<uint8_t> ProtocolProxy::dumpPatchForModel (int kind, int preset)
{
    return isSecondGeneration() ? PROTOCOL2::midiDumpPatch (kind, preset) : PROTOCOL1::midiDumpPatch (kind, preset);
}

void ProtocolProxy::savePatchForModel (int preset)
{
    if (isSecondGeneration())
        PROTOCOL2::savePatch (preset, nullptr, nullptr, false);
    else
        PROTOCOL1::savePatch (preset);
}

// Reduces two kinds of answer to one: for the first generation, any result other than ok counts as
// refused.
bool ProtocolProxy::receivePatchFromModel (int kind, int preset, std::span<const uint8_t> image)
{
    if (isSecondGeneration())
        return PROTOCOL2::midiRcvPatch (kind, preset, image);
    return PROTOCOL1::midiRcvPatch (kind, preset, image.data(), image.size()) == PROTOCOL1::PatchReceive::ok;
}

int ProtocolProxy::isFromEditBuffer (std::span<const uint8_t> image) const
{
    const auto size = static_cast<size_t> (getPatchBufferSizeFromModel());
    // Only the part that belongs to the current generation is examined: a 7000-byte buffer is cut
    // to 6487 bytes for the second one, while a shorter image is passed whole.
    return AssetUtilities::getInstance()->getAssetPresetIsFromEditBuffer (image.first (std::min (image.size(), size)));
}

int ProtocolProxy::getPresetNumberFromModel (std::span<const uint8_t> image) const
{
    const auto size = static_cast<size_t> (getPatchBufferSizeFromModel());
    return AssetUtilities::getInstance()->getAssetPresetNumberFromSysex (image.first (std::min (image.size(), size)));
}

// Works out both names on each call, whichever was asked for, because ampNamesChanged takes the
// pair. Even a plain query therefore sends the notice, and a callback that called this method
// again would recurse without end.
juce::String ProtocolProxy::getAmpNameFromModel (unsigned amp)
{
    juce::String names[2];
    for (int k = 0; k < 2; ++k)
    {
        const int id = 106 + k;
        bool inUse = false;
        int type = 0;
        if (isSecondGeneration())
        {
            const auto* block = PROTOCOL2::findEffect (id);
            inUse = block != nullptr && block->inUse != 0;
            const auto* words = PROTOCOL2::getPatch();
            // Any nonzero selection word means the second of the two settings sets.
            const int set = words[PROTOCOL2::patchSelectedSetBase + id] != 0 ? 1 : 0;
            // The second set lies 82 words after the first: the type is in word 1078 or 1160 for
            // id 106, and in word 1242 or 1324 for id 107.
            type = words[(k == 0 ? 1078 : 1242) + 82 * set];
        }
        else
        {
            const auto* block = PROTOCOL1::findEffect (id);
            inUse = block != nullptr && block->inUse != 0;
            // 619 and 658 are word numbers in the whole patch, while params starts at
            // patchParamsFirstWord, so that offset is taken off.
            type = PROTOCOL1::patch.params[(k == 0 ? 619 : 658) - PROTOCOL1::patchParamsFirstWord];
        }
        names[k] = inUse ? ProfileManager::getInstance()->getAmpName (type, 0) : juce::String ("(NOT USED)");
    }
    if (presetSide.ampNamesChanged != nullptr)
        presetSide.ampNamesChanged (names[0], names[1]);
    return amp == 1 ? names[0] : names[1];
}
