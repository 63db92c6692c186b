/*
 * Moves one effect between the unit model in use and a SysEx image or a stored asset. Both
 * directions go through paste buffer 1. A copy lets the model proxy fill the buffer, puts the name
 * over its start and encodes the words as 7-bit bytes into the manager's effect image. A paste
 * first finds the effect instance to write to, then loads the asset's words into the buffer and
 * lets the proxy hand them to that instance. The models' lock is held while the buffer is in use.
 */
#include "EffectPresets.h"

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetUtilities.h"
#include "core/IdleNews.h"
#include "core/SettingsKeys.h"
#include "core/UnitModelLock.h"
#include "grid/GridFilterGraph.h"
#include "presets/PresetManager.h"
#include "unitmodel1/core/ParameterClipboard.h"
#include "unitmodel2/Protocol2Clipboard.h"
#include "unitmodel2/ProtocolProxy.h"

#include <algorithm>

namespace
{
// One character per word: 31 characters and a closing zero.
constexpr int nameWords = 32;
constexpr int effectFunction = 0x12;
constexpr int effectImageVersion = 2;
// Bytes 0 to 8 are the start byte, three id bytes, the model number, the function, the effect
// number in two halves and the version.
constexpr int firstDataByte = 9;
} // namespace

int32_t* EffectPresets::getPasteBufferOfModel() noexcept
{
    return gQOR_FX_MODEL_NUM == 3 ? PROTOCOL2::getPasteBuffer (1) : PROTOCOL1::effectParamBuff2;
}

// The result points into the manager's own effect image, which the next successful call clears and
// fills again, so a caller that keeps the data has to copy it.
uint8_t* EffectPresets::getSysexDataFromCurrentlySelectedEffect (const juce::String& name)
{
    auto* graph = GridFilterGraph::getInstance();
    const auto selected = graph != nullptr ? graph->getCurrentlySelectedBlockID() : 0;
    auto* block = selected > 0 ? graph->getFilterBlockByID ((juce::uint32) selected) : nullptr;
    if (block == nullptr || block->blockType != FilterBlock::effectBlock || block->filterId == 0)
        return nullptr;

    const int effectId = (int) block->filterId;
    const auto effectName = name.isNotEmpty() ? name : block->type;
    const UnitModelLock::Scope modelLocked; // the clock thread steps the block being read
    // The copy has to come first, because the name then replaces the first 32 words of the buffer.
    // The lock stays held until the image is complete.
    ProtocolProxy::getInstance()->copyEffectParamsToBuffForModel (effectId, 1);

    auto* words = getPasteBufferOfModel();
    // Padding to 32 and cutting to 31 keeps every index below valid for a name of any length: a
    // 6-character name gets 25 spaces.
    const auto padded = effectName.paddedRight (' ', nameWords).substring (0, nameWords - 1);
    for (int i = 0; i < nameWords - 1; ++i)
        words[i] = (int32_t) (padded[i] & 0x7F);
    words[nameWords - 1] = 0;
    if (gQOR_FX_MODEL_NUM != 3)
        words[nameWords] = 1;

    const int dataWords = AssetUtilities::getEffectDataSize (effectId);
    const int dataBytes = AssetUtilities::getEffectSysexSize (effectId);
    // Each word becomes three bytes of 7 bits, low bits first, so 715 words give 2145 bytes.
    const auto data =
        AssetUtilities::createSysexFromAssetData (std::span<const int> (words, (size_t) dataWords), 3);
    jassert ((int) data.size() == dataBytes);

    auto* image = manager.getEffectImage();
    // Clearing the whole image keeps the tail of a longer earlier effect from remaining behind a
    // shorter one.
    std::fill_n (image, PresetManager::effectImageSize, (uint8_t) 0);
    const int id = manager.getSysexId();
    image[0] = 0xF0;
    image[1] = (uint8_t) ((id >> 16) & 0xFF);
    image[2] = (uint8_t) ((id >> 8) & 0xFF);
    image[3] = (uint8_t) (id & 0xFF);
    image[4] = (uint8_t) (manager.getModelNumber() & 0xFF);
    image[5] = (uint8_t) effectFunction;
    // SysEx data bytes have to stay below 0x80, so effect 139 is sent as 11 and 1.
    image[6] = (uint8_t) (effectId & 0x7F);
    image[7] = (uint8_t) ((effectId >> 7) & 0x7F);
    image[8] = (uint8_t) effectImageVersion;
    std::copy (data.begin(), data.end(), image + firstDataByte);

    int checksum = 0;
    // The XOR runs over the words put together again from their three bytes. Only its low 8 bits
    // are sent, as two nibbles with the low one first: 0x95 becomes 5 and 9.
    for (size_t i = 0; i + 2 < data.size(); i += 3)
        checksum ^= data[i] | (data[i + 1] << 7) | (data[i + 2] << 14);
    image[firstDataByte + dataBytes] = (uint8_t) (checksum & 0x0F);
    image[firstDataByte + dataBytes + 1] = (uint8_t) ((checksum >> 4) & 0x0F);
    image[firstDataByte + dataBytes + 2] = 0xF7;
    // The 12 are nine header bytes, two checksum bytes and the end byte.
    manager.effectImageLength = dataBytes + 12;
    return image;
}

void EffectPresets::setCurrentlySelectedBlockToEffect (AssetDB* db, int index)
{
    auto* graph = GridFilterGraph::getInstance();
    const auto cell = graph != nullptr ? graph->getCurrentlySelectedBlockID() : 0;
    if (cell <= 0 || graph->getFilterBlockByID ((juce::uint32) cell) == nullptr || db == nullptr)
        return;

    auto* asset = db->getAsset (index, AssetTypes::ANY);
    if (asset == nullptr)
        return;

    std::vector<int> words;
    asset->getAssetData (words);

    const auto* info = asset->getAssetInfo();
    const int effectId = info->effectType;
    const auto* instance = graph->getFilterListFilterByUID (effectId);
    // Tested before the grid is touched, so a refusal here leaves the cell as it was.
    if (instance != nullptr && graph->getNextAvailableFilterUIDOfType (instance->type) < 1)
        return;

    int target = effectId;
    // Effects 139 to 141 skip the swap: their branch leaves the grid alone and only picks the
    // instance that the paste writes to.
    if (effectId < 139 || effectId > 141)
    {
        // A block of another kind is swapped for a free instance of the asset's kind, keeping the cell's bypass.
        if (instance == nullptr)
            return;
        const auto type = instance->type;
        graph->setShuntBlock ((juce::uint32) cell, true);
        // Looked up only once the cell is a shunt. The paste below goes to this instance, not to
        // the effect number stored in the asset.
        target = graph->getNextAvailableFilterUIDOfType (type);
        const auto* free = graph->getFilterListFilterByUID (target);
        if (free == nullptr)
            return;
        graph->setFilterBlock ((juce::uint32) cell, *free, false, true);
        if (const auto* placed = graph->getFilterBlockByID ((juce::uint32) cell))
            graph->setBypassBlock ((juce::uint32) cell, placed->bypass, false);
    }
    else if (instance != nullptr)
    {
        const auto next = graph->getNextAvailableFilterUIDOfType (instance->type);
        target = next > 0 ? next : effectId;
    }

    {
        // The paste writes the block that the clock thread steps: under the models' lock, as the grid's paste does.
        // Only the asset's own words: an effect holds 715 (the tone-match block 1571), and a fixed-size copy would
        // read past the one and cut the other. The rest of the buffer is cleared so nothing of an earlier paste
        // remains.
        const UnitModelLock::Scope modelLocked;
        auto* buffer = getPasteBufferOfModel();
        // An asset of 715 words leaves 861 to clear; a longer one than the buffer is cut to 1576.
        const auto count = std::min (words.size(), (size_t) pasteBufferWords);
        std::copy_n (words.begin(), count, buffer);
        std::fill (buffer + count, buffer + pasteBufferWords, 0);
        ProtocolProxy::getInstance()->pasteEffectParamsToBuffForModel (
            target, 1, info->product, AssetUtilities::getEffectVersionFromSysex (asset->getSysexData()));
    }

    // This depends on hasChanged, so it has to run before the flag is set below.
    if (manager.getCurrentlyLoadedDatabase() != nullptr && ! manager.hasChanged())
        manager.setPresetIsBeingEdited (manager.getCurrentPresetIndex(), true, true);
    manager.presetHasChanged = true;
    IdleNews::editState().sendChangeMessage();
    manager.presetWasLoaded = true;
    manager.sendChangeMessage();
}
