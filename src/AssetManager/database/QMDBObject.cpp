#include "AssetManager/database/QMDBObject.h"

#include "framework/SafeFileWriter.h"

#include <algorithm>
#include <functional>
#include <memory>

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

    info = *source;
}

juce::Result QMDBObject::setSysexData (const uint8_t* data, int length, bool updateInfo, bool writeFile)
{
    if (length < 0 || (data == nullptr && length > 0))
        return juce::Result::fail ("No SysEx bytes");

    const bool hadBytes = ! sysexData.empty();
    const bool same = hadBytes && static_cast<size_t> (length) == sysexData.size()
                      && std::equal (data, data + length, sysexData.begin());

    if (hadBytes && ! same)
        info.isModified = true;

    if (! same || ! hadBytes)
    {
        // The bytes are taken into the record's own storage, which is reused; only a source inside that storage
        // needs a copy first.
        const std::less<const uint8_t*> before;
        const bool inside = length > 0 && ! before (data, sysexData.data())
                            && before (data, sysexData.data() + sysexData.size());
        if (inside)
            sysexData = std::vector<uint8_t> (data, data + length);
        else
            sysexData.assign (data, data + length);
        if (sysexData.capacity() > 2 * sysexData.size())
            sysexData.shrink_to_fit(); // a preset replacing a bank does not keep the bank's room
        info.fileSize = static_cast<int64_t> (sysexData.size());
        classify();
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

void QMDBObject::classify()
{
    info.assetType = utilities->getAssetType (sysexData);
    info.sysexType = utilities->getSysexType (sysexData);
}

bool QMDBObject::getAssetData (std::vector<int>& into) const
{
    // The preset decoder writes every word it is given, so a reused buffer of the right size is not cleared first
    // (a bank's is 2 MiB).
    switch (info.sysexType)
    {
        case SysexTypes::PRESET2:
            into.resize (static_cast<size_t> (AssetUtilities::presetWords2));
            if (! utilities->getPresetDataFromSysex2 (sysexData, into))
                into.clear();
            return ! into.empty();
        case SysexTypes::CAB2:
            into.clear();
            into.resize (static_cast<size_t> (AssetUtilities::cabWords2));
            if (! utilities->getCabDataFromSysex2 (sysexData, into))
                into.clear();
            return ! into.empty();
        case SysexTypes::BANK2:
        {
            into.resize (static_cast<size_t> (AssetUtilities::presetsPerBank * AssetUtilities::presetWords2));
            for (int slot = 0; slot < AssetUtilities::presetsPerBank; ++slot)
            {
                const auto words = std::span<int> (into).subspan (static_cast<size_t> (slot * AssetUtilities::presetWords2),
                                                                  static_cast<size_t> (AssetUtilities::presetWords2));
                if (! getBankPresetData (slot, words))
                {
                    into.clear(); // one damaged preset: the bank's words are not trusted
                    return false;
                }
            }
            return true;
        }
        default:
            into = utilities->getAssetDataFromSysex (sysexData);
            return ! into.empty();
    }
}

bool QMDBObject::getBankPresetData (int slot, std::span<int> into) const
{
    const auto imageSize = static_cast<size_t> (AssetUtilities::presetImageSize2);
    if (info.sysexType != SysexTypes::BANK2 || slot < 0 || slot >= AssetUtilities::presetsPerBank
        || into.size() < static_cast<size_t> (AssetUtilities::presetWords2)
        || sysexData.size() < (static_cast<size_t> (slot) + 1) * imageSize)
        return false;
    const auto image = std::span<const uint8_t> (sysexData).subspan (static_cast<size_t> (slot) * imageSize, imageSize);
    return utilities->getPresetDataFromSysex2 (image, into.first (static_cast<size_t> (AssetUtilities::presetWords2)));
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

    if (info.product != 0 && info.product != 1 && info.product != 3)
        return;

    // The words and the decoded patch live only while the summary is read, in buffers each thread keeps for the next
    // record (a folder scan reads thousands in a row).
    thread_local std::vector<int> words;
    if (! getAssetData (words))
        words.clear();

    if (info.product == 3)
    {
        const auto legal = AssetUtilities::getLegalPresetNameFromString (info.assetName);
        info.assetName = juce::String (legal.data());

        thread_local auto patch2 = std::make_unique<PROTOCOL2::PATCH>();
        utilities->getPatchInfo2 (words, *patch2);

        for (int cell = 0; cell < PROTOCOL2::numGridCells; ++cell)
        {
            const auto id = patch2->words[PROTOCOL2::patchGridWord + 2 * cell];
            if (id >= 1 && id <= 199)
                info.effectsUsed.push_back (id);
        }

        listPatchContents ([p = patch2.get()] (int effectId, int set, int) -> const int*
                           { return AssetUtilities::getEffectParamPointer2 (p, effectId, set); });
    }
    else
    {
        thread_local auto patch = std::make_unique<PROTOCOL1::PATCH>();
        utilities->getPatchInfo (words, *patch);

        for (const auto& cell : patch->grid)
            if (cell[0] >= 1 && cell[0] <= 199)
                info.effectsUsed.push_back (cell[0]);

        listPatchContents (
            [p = patch.get()] (int effectId, int set, int minimumWords) -> const int*
            {
                const auto index = PROTOCOL1::poolIndexOfId (effectId);
                if (set != 0 || index < 0)
                    return nullptr;
                const auto& entry = PROTOCOL1::pool[index];
                if (entry.rawFirst < 0 || entry.rawWords < minimumWords)
                    return nullptr;
                return reinterpret_cast<const int32_t*> (p) + entry.rawFirst;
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
