#include "AssetManager/database/QMDBObject.h"

#include "framework/SafeFileWriter.h"

#include <algorithm>

QMDBObject::QMDBObject()
  : utilities (AssetUtilities::getInstance())
{
}

QMDBObject::QMDBObject (const QMDBObject& other)
  : QMDBObject()
{
    setAssetInfo (&other.info);
    setSysexData (other.sysexData.data(), other.getSysexLength(), true, false);
}

void QMDBObject::setAssetInfo (const AssetInfo* source)
{
    if (source == nullptr || source == &info)
        return;

    // Everything but the two decoded patches, which belong to the bytes.
    auto patch = info.patch;
    auto patch2 = info.patch2;
    info = *source;
    info.patch = patch;
    info.patch2 = patch2;
}

juce::Result QMDBObject::setSysexData (const uint8_t* data, int length, bool updateInfo, bool writeFile)
{
    if (length < 0 || (data == nullptr && length > 0))
        return juce::Result::fail ("No SysEx bytes");

    // A copy first: data may point into this record's own bytes.
    std::vector<uint8_t> incoming (data, data + length);
    const bool hadBytes = ! sysexData.empty();

    if (hadBytes && incoming != sysexData)
        info.isModified = true;

    if (incoming != sysexData || ! hadBytes)
    {
        sysexData = std::move (incoming);
        info.fileSize = static_cast<int64_t> (sysexData.size());
        decode();
    }

    if (updateInfo && ! sysexData.empty() && (info.isModified || ! hadBytes))
        updateInfoFromData();

    if (writeFile && info.isModified)
    {
        const auto result = SafeFileWriter::write (juce::File (info.path), sysexData.data(), sysexData.size());
        if (result.failed())
            return result;
        info.isModified = false;
    }
    return juce::Result::ok();
}

void QMDBObject::decode()
{
    info.assetType = utilities->getAssetType (sysexData);
    info.sysexType = utilities->getSysexType (sysexData);
    assetData.clear();

    switch (info.sysexType)
    {
        case SysexTypes::PRESET2:
            assetData = utilities->getPresetDataFromSysex2 (sysexData);
            break;
        case SysexTypes::CAB2:
            assetData = utilities->getCabDataFromSysex2 (sysexData);
            break;
        case SysexTypes::BANK2:
        {
            assetData.assign (static_cast<size_t> (AssetUtilities::presetsPerBank * AssetUtilities::presetWords2), 0);
            for (size_t i = 0; i < static_cast<size_t> (AssetUtilities::presetsPerBank); ++i)
            {
                const auto image = std::span<const uint8_t> (sysexData).subspan (i * AssetUtilities::presetImageSize2,
                                                                                 AssetUtilities::presetImageSize2);
                const auto words =
                    std::span<int> (assetData).subspan (i * AssetUtilities::presetWords2, AssetUtilities::presetWords2);
                if (! utilities->getPresetDataFromSysex2 (image, words))
                {
                    assetData.clear(); // one damaged preset: the bank's bytes are kept, its words are not trusted
                    break;
                }
            }
            break;
        }
        default:
            assetData = utilities->getAssetDataFromSysex (sysexData);
            break;
    }
}

void QMDBObject::updateInfoFromData()
{
    const std::span<const uint8_t> bytes (
        sysexData.data(),
        static_cast<size_t> (std::max<int64_t> (0, std::min<int64_t> (info.fileSize, getSysexLength()))));

    info.assetName = utilities->getAssetNameFromSysex (bytes);
    info.productVersion = AssetUtilities::getAssetProductVersionFromSysex (bytes);
    info.presetNumber = utilities->getAssetPresetNumberFromSysex (bytes);
    info.product = AssetUtilities::getAssetProductFromSysex (bytes);

    if (info.assetType == AssetTypes::EFFECT)
    {
        info.effectType = AssetUtilities::getSysexEffectID (bytes);
        return;
    }

    if (info.assetType != AssetTypes::PRESET)
        return;

    info.effectsUsed.clear();
    info.ampsUsed.clear();
    info.globalAmps.clear();
    info.cabsUsed.clear();

    if (info.product == 3)
    {
        const auto legal = AssetUtilities::getLegalPresetNameFromString (info.assetName);
        info.assetName = juce::String (legal.data());
        utilities->getPatchInfo2 (assetData, info.patch2);

        for (int cell = 0; cell < PROTOCOL2::numGridCells; ++cell)
        {
            const auto id = info.patch2.words[PROTOCOL2::patchGridWord + 2 * cell];
            if (id >= 1 && id <= 199)
                info.effectsUsed.push_back (id);
        }

        listPatchContents ([this] (int effectId, int set, int) -> const int*
                           { return AssetUtilities::getEffectParamPointer2 (&info.patch2, effectId, set); });
    }
    else if (info.product == 0 || info.product == 1)
    {
        utilities->getPatchInfo (assetData, info.patch);

        for (const auto& cell : info.patch.grid)
            if (cell[0] >= 1 && cell[0] <= 199)
                info.effectsUsed.push_back (cell[0]);

        listPatchContents (
            [this] (int effectId, int set, int minimumWords) -> const int*
            {
                const auto index = PROTOCOL1::poolIndexOfId (effectId);
                if (set != 0 || index < 0)
                    return nullptr;
                const auto& entry = PROTOCOL1::pool[index];
                if (entry.rawFirst < 0 || entry.rawWords < minimumWords)
                    return nullptr;
                return reinterpret_cast<const int32_t*> (&info.patch) + entry.rawFirst;
            });
    }
}

void QMDBObject::listPatchContents (
    const std::function<const int*(int effectId, int set, int minimumWords)>& parameters)
{
    auto onGrid = [this] (int id)
    { return std::find (info.effectsUsed.begin(), info.effectsUsed.end(), id) != info.effectsUsed.end(); };

    for (const int amp : { 106, 107 })
    {
        if (! onGrid (amp))
            continue;
        for (int set = 0; set < 2; ++set)
        {
            if (const auto* p = parameters (amp, set, 32))
            {
                info.ampsUsed.push_back (p[0]);
                info.globalAmps.push_back (p[31]);
            }
        }
    }

    for (const int cab : { 108, 109 })
    {
        if (! onGrid (cab))
            continue;
        for (int set = 0; set < 2; ++set)
        {
            if (const auto* p = parameters (cab, set, 13))
            {
                info.cabsUsed.push_back (p[0]);
                if (p[12] != 0)
                    info.cabsUsed.push_back (p[2]);
            }
        }
    }
}
