/*
 * Keeps an asset's SysEx bytes and the summary fields read from them in step. The setSysexData
 * overloads all end in the one taking a shared buffer, which compares, stores, classifies,
 * refreshes the summary and writes the file, in that order. For a preset, the summary comes from
 * decoding the words into a patch, listing its grid and then having listPatchContents look up the
 * amplifier and cabinet blocks found there. The isModified flag carries a change from call to call
 * until a write succeeds.
 */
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
    // The info goes first, since storing the bytes then overwrites the fields derived from them.
    // The new record holds no bytes yet, so isModified stays as copied.
    setAssetInfo (&other.info);
    setSysexData (other.sysexData, true, false);
}

const std::vector<uint8_t>& QMDBObject::noBytes() noexcept
{
    static const std::vector<uint8_t> none;
    return none;
}

void QMDBObject::setAssetInfo (const AssetInfo* source)
{
    if (source == nullptr || source == &info)
        return;

    info = *source;
}

juce::Result QMDBObject::setSysexData (const uint8_t* data, int length, bool updateInfo, bool writeFile)
{
    // A null pointer is accepted with length 0 only, which stands for no bytes; a negative length
    // must stop here, before the casts to size_t turn it into a huge one.
    if (length < 0 || (data == nullptr && length > 0))
        return juce::Result::fail ("No SysEx bytes");

    // Bytes equal to the held ones keep the held buffer (and whoever shares it); anything else is copied into a new
    // buffer before the old one is let go, which also covers a source inside the record's own bytes.
    const auto& held = getSysexData();
    const bool same =
        ! held.empty() && static_cast<size_t> (length) == held.size() && std::equal (data, data + length, held.begin());
    // Equal bytes still pass through, because a change whose write failed earlier leaves
    // isModified set and this call can then write it.
    if (same)
        return setSysexData (sysexData, updateInfo, writeFile);
    return setSysexData (length > 0 ? std::make_shared<const std::vector<uint8_t>> (data, data + length) : nullptr,
                         updateInfo, writeFile);
}

juce::Result QMDBObject::setSysexData (std::vector<uint8_t>&& bytes, bool updateInfo, bool writeFile)
{
    if (bytes.empty())
        return setSysexData (Bytes(), updateInfo, writeFile);
    return setSysexData (std::make_shared<const std::vector<uint8_t>> (std::move (bytes)), updateInfo, writeFile);
}

juce::Result QMDBObject::setSysexData (Bytes bytes, bool updateInfo, bool writeFile)
{
    if (bytes != nullptr && bytes->empty())
        bytes = nullptr;

    const bool hadBytes = sysexData != nullptr;
    const bool same = hadBytes && bytes != nullptr && (bytes == sysexData || *bytes == *sysexData);

    // The first bytes a record gets are a load, not a change; replacing or removing held bytes is
    // one.
    if (hadBytes && ! same)
        info.isModified = true;

    if (! same)
    {
        sysexData = std::move (bytes);
        info.fileSize = static_cast<int64_t> (getSysexData().size());
        classify();
    }

    if (updateInfo && sysexData != nullptr && (info.isModified || ! hadBytes))
        updateInfoFromData();

    // A first load is not written even with writeFile, unless the info already had isModified set.
    // After a failed write the flag stays, so the next call with writeFile tries again.
    if (writeFile && info.isModified)
    {
        const auto& stored = getSysexData();
        const auto result = SafeFileWriter::write (juce::File (info.path), stored.data(), stored.size());
        if (result.failed())
            return result;
        info.isModified = false;
    }
    return juce::Result::ok();
}

void QMDBObject::classify()
{
    info.assetType = utilities->getAssetType (getSysexData());
    info.sysexType = utilities->getSysexType (getSysexData());
}

bool QMDBObject::getAssetData (std::vector<int>& into) const
{
    // The preset decoder writes every word it is given, so a reused buffer of the right size is not cleared first
    // (a bank's is 2 MiB).
    switch (info.sysexType)
    {
        case SysexTypes::PRESET2:
            into.resize (static_cast<size_t> (AssetUtilities::presetWords2));
            if (! utilities->getPresetDataFromSysex2 (getSysexData(), into))
                into.clear();
            return ! into.empty();
        case SysexTypes::CAB2:
            into.clear();
            into.resize (static_cast<size_t> (AssetUtilities::cabWords2));
            if (! utilities->getCabDataFromSysex2 (getSysexData(), into))
                into.clear();
            return ! into.empty();
        case SysexTypes::BANK2:
        {
            // Each slot decodes straight into its own part: slot 2 fills words 8192 to 12287 of
            // 524288.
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
            into = utilities->getAssetDataFromSysex (getSysexData());
            return ! into.empty();
    }
}

bool QMDBObject::getBankPresetData (int slot, std::span<int> into) const
{
    const auto imageSize = static_cast<size_t> (AssetUtilities::presetImageSize2);
    // The length test asks for the images up to this slot, not the whole bank: slot 0 needs one,
    // slot 127 needs 128, so a cut-off bank still gives its early presets.
    if (info.sysexType != SysexTypes::BANK2 || slot < 0 || slot >= AssetUtilities::presetsPerBank
        || into.size() < static_cast<size_t> (AssetUtilities::presetWords2)
        || getSysexData().size() < (static_cast<size_t> (slot) + 1) * imageSize)
        return false;
    const auto image =
        std::span<const uint8_t> (getSysexData()).subspan (static_cast<size_t> (slot) * imageSize, imageSize);
    return utilities->getPresetDataFromSysex2 (image, into.first (static_cast<size_t> (AssetUtilities::presetWords2)));
}

void QMDBObject::updateInfoFromData()
{
    // fileSize can come from setAssetInfo and differ from the buffer, so the smaller counts and a
    // negative size counts as 0: a fileSize of 500 with 300 bytes held reads 300.
    const std::span<const uint8_t> bytes (
        getSysexData().data(),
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

    // The lists start as { 0 } and are filled by appending, so they are emptied before each
    // reading. A preset of a product other than 0, 1 and 3 keeps them empty.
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

        // A cell takes two words, the id first: cell 5 is read at patchGridWord + 10. Ids outside
        // 1 to 199 are left out, and an effect on two cells is listed twice.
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
                // This patch gives one set per block, so set 1 yields null. rawFirst counts 32-bit
                // words from the start of the patch, and a block with fewer words than the caller
                // reads is refused.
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
    // effectsUsed must be filled before this method runs, as a block that is not on the grid is
    // skipped even if the patch holds parameters for it.
    auto onGrid = [this] (int id)
    { return std::find (info.effectsUsed.begin(), info.effectsUsed.end(), id) != info.effectsUsed.end(); };

    for (const int amp : { 106, 107 })
    {
        if (! onGrid (amp))
            continue;
        for (int set = 0; set < 2; ++set)
        {
            // Index 31 is the highest read, hence the 32. Both lists grow together, so entry n of
            // each comes from the same block and set.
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
            // Word 2 is listed too when word 12 is not 0: words 0, 2 and 12 of 5, 9 and 1 give 5
            // and 9, but with word 12 at 0 they give 5 alone.
            if (const auto* p = parameters (cab, set, 13))
            {
                info.cabsUsed.push_back (p[0]);
                if (p[12] != 0)
                    info.cabsUsed.push_back (p[2]);
            }
        }
    }
}
