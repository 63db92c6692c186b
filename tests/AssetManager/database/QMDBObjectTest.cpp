/*
 * Checks how a record describes the sysex bytes it is given, when it saves them, how it decodes
 * them into words and how copies share them. Setting the bytes comes first on every path: it
 * derives type, number, name and effect lists, and flags the record as modified when different
 * bytes replace earlier ones. Words are decoded later, on request. Each test first creates a
 * FullRoomBlocks, because the block parameter counts are static and narrower ones left by another
 * test would change how the sets are read.
 */
#include "AssetManager/database/QMDBObject.h"
#include "PresetFixtures.h"
#include "framework/SafeFileWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
AssetUtilities& utilities()
{
    return *AssetUtilities::getInstance();
}

/** A model-3 preset with amplifier 1 (cell 0) and cabinet 1 (cell 5) on its grid. */
std::vector<uint8_t> presetWithAmpAndCab()
{
    // Grid cell n keeps its effect id in word 34 + 2n, so cell 5 is word 44. The effect records
    // start at word 130, each an id, a count and that many values.
    std::vector<int> words (4096, 0);
    words[0] = 258;
    words[34] = 106;
    words[34 + 2 * 5] = 108;
    words[34 + 2 * 7] = 250; // a shunt: not an effect
    size_t at = 130;
    // The id word carries 32768 on top of the id; the record must still be recognised as effect
    // 106 for its amplifiers to be listed.
    words[at++] = 106 + 32768;
    words[at++] = 164;
    // The 164 values are two sets of 82. Word 0 of a set is the amplifier model and word 31 its
    // global link, so the sets give models 7 and 9 with links 1 and 2.
    for (int v = 0; v < 164; ++v)
        words[at + (size_t) v] = v == 0 ? 7 : v == 31 ? 1 : v == 82 ? 9 : v == 82 + 31 ? 2 : 0;
    at += 164;
    words[at++] = 108;
    words[at++] = 56;
    // Two sets of 28 values. The first has word 12 at 1 and yields two cabinets, 40 and 41; the
    // second has it at 0 and yields only 50.
    for (int v = 0; v < 56; ++v)
        words[at + (size_t) v] = v == 0 ? 40 : v == 2 ? 41 : v == 12 ? 1 : v == 28 ? 50 : 0;
    auto image = utilities().createSysex2FromPresetData (words, 12, false);
    // The name is patched into the encoded image, so this has to follow the encoding.
    utilities().setAssetNameInSysex ("Stack", image);
    return image;
}

// createTempFile only picks an unused name, so the constructor has to create the folder. The
// destructor also cleans up when a failed ASSERT leaves the test early.
struct TempFolder
{
    juce::File folder = juce::File::createTempFile ("qmdb");
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
};
} // namespace

TEST (QMDBObject, DescribesASecondGenerationPreset)
{
    const PresetFixtures::FullRoomBlocks room;
    auto record = std::make_unique<QMDBObject>();
    const auto image = presetWithAmpAndCab();
    ASSERT_TRUE (record->setSysexData (image.data(), (int) image.size(), true, false).wasOk());

    const auto* info = record->getAssetInfo();
    EXPECT_EQ (info->assetType, AssetTypes::PRESET);
    EXPECT_EQ (info->sysexType, SysexTypes::PRESET2);
    EXPECT_EQ (info->fileSize, 6487);
    EXPECT_EQ (info->product, 3);
    EXPECT_EQ (info->productVersion, 258);
    EXPECT_EQ (info->presetNumber, 12);
    // Names come back padded with spaces to 31 characters: 5 for "Stack" and 26 blanks.
    EXPECT_EQ (info->assetName, "Stack" + juce::String::repeatedString (" ", 26));
    EXPECT_EQ (info->effectsUsed, (std::vector<int> { 106, 108 }));
    EXPECT_EQ (info->ampsUsed, (std::vector<int> { 7, 9 }));
    EXPECT_EQ (info->globalAmps, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (info->cabsUsed, (std::vector<int> { 40, 41, 50 }));
    std::vector<int> words;
    EXPECT_TRUE (record->getAssetData (words));
    EXPECT_EQ (words.size(), 4096u);
    EXPECT_EQ (words, utilities().getPresetDataFromSysex2 (image)) << "decoded on demand to the same words";
    EXPECT_FALSE (info->isModified);
}

TEST (QMDBObject, WritesChangedBytesOnceAndKeepsAFailedWriteModified)
{
    const PresetFixtures::FullRoomBlocks room;
    TempFolder temp;
    const auto file = temp.folder.getChildFile ("preset.syx");
    auto record = std::make_unique<QMDBObject>();
    record->getAssetInfo()->path = file.getFullPathName();

    auto image = presetWithAmpAndCab();
    ASSERT_TRUE (record->setSysexData (image.data(), (int) image.size(), true, true).wasOk());
    EXPECT_FALSE (file.exists()) << "a first assignment writes nothing";

    const auto copy = image;
    ASSERT_TRUE (record->setSysexData (copy.data(), (int) copy.size(), true, true).wasOk());
    EXPECT_FALSE (file.exists()) << "equal bytes are no change";

    // The new name changes the bytes, and with a path set and the last argument true this call
    // writes the file.
    utilities().setAssetNameInSysex ("Renamed", image);
    ASSERT_TRUE (record->setSysexData (image.data(), (int) image.size(), true, true).wasOk());
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_FALSE (record->getAssetInfo()->isModified);
    EXPECT_TRUE (record->getAssetInfo()->assetName.startsWith ("Renamed"));
    juce::MemoryBlock written;
    file.loadFileAsData (written);
    EXPECT_EQ (written.getSize(), image.size());

    // With the file gone, a needless write would bring it back and be noticed.
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (record->setSysexData (image.data(), (int) image.size(), true, true).wasOk());
    EXPECT_FALSE (file.exists()) << "a second call with the same bytes writes nothing";

    // A plain file stands where the target's parent folder would have to be, so the write must
    // fail.
    const auto blocker = temp.folder.getChildFile ("plain file");
    ASSERT_TRUE (SafeFileWriter::writeText (blocker, "not a folder").wasOk());
    record->getAssetInfo()->path = blocker.getChildFile ("x.syx").getFullPathName(); // can't be written
    utilities().setAssetNameInSysex ("Again", image);
    EXPECT_TRUE (record->setSysexData (image.data(), (int) image.size(), true, true).failed());
    // The flag was clear before this call, so it can only come from the write that failed.
    EXPECT_TRUE (record->getAssetInfo()->isModified) << "the unwritten change is not forgotten";
}

TEST (QMDBObject, CopiesShareBytesAndRederiveTheLists)
{
    const PresetFixtures::FullRoomBlocks room;
    auto source = std::make_unique<QMDBObject>();
    const auto image = presetWithAmpAndCab();
    source->setSysexData (image.data(), (int) image.size(), true, false);
    auto* info = source->getAssetInfo();
    // These four fields are set by hand and must be carried over to the copy, unlike ampsUsed,
    // which the copy works out again from the bytes.
    info->isSelected = true;
    info->description = "warm";
    info->dateUploaded = juce::Time (123456789);
    info->userCabsUsed = { 4, 5 };

    source->getAssetInfo()->ampsUsed = { 1 }; // stale: the copy decodes its own lists
    auto copy = std::make_unique<QMDBObject> (*source);
    EXPECT_EQ (copy->getSysexData().data(), source->getSysexData().data()) << "one buffer for both";
    EXPECT_EQ (copy->getSysexData(), image);
    EXPECT_TRUE (copy->getAssetInfo()->isSelected);
    EXPECT_EQ (copy->getAssetInfo()->description, "warm");
    EXPECT_EQ (copy->getAssetInfo()->dateUploaded, juce::Time (123456789));
    EXPECT_EQ (copy->getAssetInfo()->userCabsUsed, (std::vector<int> { 4, 5 }));
    EXPECT_EQ (copy->getAssetInfo()->ampsUsed, (std::vector<int> { 7, 9 }));
}

TEST (QMDBObject, AWriteGivesTheRecordItsOwnBytesAndLeavesItsCopiesAlone)
{
    const PresetFixtures::FullRoomBlocks room;
    const auto image = presetWithAmpAndCab();
    auto renamed = image;
    ASSERT_TRUE (utilities().setAssetNameInSysex ("Other", renamed));

    // Every way a record's bytes are written; each must leave the records that shared them as they were.
    const std::pair<const char*, std::function<void (QMDBObject&)>> writes[] = {
        { "copied from a pointer",
          [&] (QMDBObject& r) { r.setSysexData (renamed.data(), (int) renamed.size(), true, false); } },
        { "taken over from a vector",
          [&] (QMDBObject& r) { r.setSysexData (std::vector<uint8_t> (renamed), true, false); } },
        { "shared from another record",
          [&] (QMDBObject& r)
          {
              // This record is gone when the lambda returns, so the target must hold a share of
              // the buffer and not just a pointer into it.
              QMDBObject other;
              other.setSysexData (renamed.data(), (int) renamed.size(), false, false);
              r.setSysexData (other.getSharedSysexData(), true, false);
          } },
        { "a part of its own bytes",
          [] (QMDBObject& r) { r.setSysexData (r.getSysexData().data() + 1, r.getSysexLength() - 1, true, false); } },
        { "emptied", [] (QMDBObject& r) { r.setSysexData (nullptr, 0, true, false); } },
    };

    for (const auto& [name, write] : writes)
    {
        SCOPED_TRACE (name);
        QMDBObject original;
        original.setSysexData (image.data(), (int) image.size(), true, false);
        const QMDBObject kept (original);
        auto edited = std::make_unique<QMDBObject> (original);
        // The buffer's address is how the test tells sharing from equal content: it must stay the
        // same for the untouched records.
        const auto* shared = original.getSysexData().data();
        ASSERT_EQ (edited->getSysexData().data(), shared);

        write (*edited);

        EXPECT_NE (edited->getSysexData(), image);
        EXPECT_TRUE (edited->getAssetInfo()->isModified);
        EXPECT_EQ (edited->getSysexLength(), (int) edited->getAssetInfo()->fileSize);
        for (const QMDBObject* other : std::initializer_list<const QMDBObject*> { &original, &kept })
        {
            EXPECT_EQ (other->getSysexData().data(), shared);
            EXPECT_EQ (other->getSysexData(), image);
            EXPECT_FALSE (other->getAssetInfo()->isModified);
        }
        // The edited record goes first, to show that its destruction does not take the shared
        // buffer with it.
        edited.reset();
        EXPECT_EQ (kept.getSysexData(), image) << "the copies keep the bytes alive";
    }

    // Equal bytes are no write: the record keeps the shared buffer.
    QMDBObject original;
    original.setSysexData (image.data(), (int) image.size(), true, false);
    QMDBObject copy (original);
    // A separate vector with the same content: the comparison has to go by bytes, since the
    // addresses differ.
    const auto again = image;
    copy.setSysexData (again.data(), (int) again.size(), true, false);
    copy.setSysexData (std::vector<uint8_t> (image), true, false);
    EXPECT_EQ (copy.getSysexData().data(), original.getSysexData().data());
    EXPECT_FALSE (copy.getAssetInfo()->isModified);
}

TEST (QMDBObject, DecodesBanksCabinetsAndEffects)
{
    const PresetFixtures::FullRoomBlocks room;
    auto record = std::make_unique<QMDBObject>();
    const auto bank = utilities().createEmptyAsset (SysexTypes::BANK2, 1, {});
    record->setSysexData (bank.data(), (int) bank.size(), true, false);
    std::vector<int> words;
    EXPECT_TRUE (record->getAssetData (words));
    // 128 presets of 4096 words each.
    EXPECT_EQ (words.size(), 524288u);
    EXPECT_EQ (record->getAssetInfo()->assetType, AssetTypes::BANK);
    EXPECT_EQ (record->getAssetInfo()->presetNumber, 1);

    // The same record is used again, so words decoded from the bank must not survive the change to
    // a cabinet.
    const auto cab = utilities().createSysex2FromCabData (std::vector<int> (2048, 3), 4, false);
    record->setSysexData (cab.data(), (int) cab.size(), true, false);
    EXPECT_TRUE (record->getAssetData (words));
    EXPECT_EQ (words, std::vector<int> (2048, 3));
    EXPECT_TRUE (record->getAssetInfo()->isModified);

    std::vector<int> effectWords (715, 1);
    // Word 33 of the effect data holds the effect's id, which comes back as effectType.
    effectWords[33] = 112;
    const auto effect = utilities().createSysexFromEffectData (effectWords);
    record->setSysexData (effect.data(), (int) effect.size(), true, false);
    EXPECT_EQ (record->getAssetInfo()->effectType, 112);
    EXPECT_TRUE (record->getAssetData (words));
    EXPECT_EQ (words, effectWords);

    // Bytes of no known kind are still taken in, but the description falls back to a plain file,
    // the product to -1, and decoding fails with the caller's vector emptied.
    const std::vector<uint8_t> junk { 1, 2, 3 };
    record->setSysexData (junk.data(), 3, true, false);
    EXPECT_FALSE (record->getAssetData (words));
    EXPECT_TRUE (words.empty());
    EXPECT_EQ (record->getAssetInfo()->assetType, AssetTypes::FILE);
    EXPECT_EQ (record->getAssetInfo()->sysexType, SysexTypes::UNKNOWN);
    EXPECT_EQ (record->getAssetInfo()->product, -1);
}

TEST (QMDBObject, DecodesABankWhosePresetsCameCompressedFromTheUnit)
{
    const PresetFixtures::FullRoomBlocks room;
    // Slots 0, 1 and 2 hold presets compressed only up to their list ends, framed by hand; the others are blanks.
    std::vector<std::vector<int>> unitWords;
    auto bank = utilities().createEmptyAsset (SysexTypes::BANK2, 0, {});
    ASSERT_EQ (bank.size(), 830336u);
    std::mt19937 random (21);
    // The list ends range from just past word 1024 to 2047, the last word that the record area can
    // use.
    for (const int end : { 1025, 1500, 2047 })
    {
        const auto slot = unitWords.size();
        unitWords.push_back (PresetFixtures::wordsWithListEnd (random, end, true));
        const auto image = PresetFixtures::presetImageByHand (
            PresetFixtures::transportedAsTheUnitSendsThem (unitWords.back(), end, true), 0, (uint8_t) slot);
        // Slot n begins at n * 6487, so slot 2 goes to byte 12974.
        std::copy (image.begin(), image.end(), bank.begin() + (std::ptrdiff_t) (slot * image.size()));
    }

    auto record = std::make_unique<QMDBObject>();
    ASSERT_TRUE (record->setSysexData (bank.data(), (int) bank.size(), true, false).wasOk());
    std::vector<int> data;
    ASSERT_TRUE (record->getAssetData (data));
    ASSERT_EQ (data.size(), 128u * 4096u);
    for (size_t slot = 0; slot < unitWords.size(); ++slot)
        EXPECT_TRUE (
            std::equal (unitWords[slot].begin(), unitWords[slot].end(), data.begin() + (std::ptrdiff_t) (slot * 4096)))
            << "slot " << slot;
    // Slot 3 is the first blank; the last slot must decode to the same words, whatever its number.
    const auto blank = utilities().getPresetDataFromSysex2 (std::span<const uint8_t> (bank).subspan (3 * 6487, 6487));
    EXPECT_TRUE (std::equal (blank.begin(), blank.end(), data.begin() + 127 * 4096));

    // Each slot decodes on its own into the caller's buffer, to the same words as the whole bank.
    std::vector<int> slotWords (4096);
    for (int slot = 0; slot < 128; ++slot)
    {
        ASSERT_TRUE (record->getBankPresetData (slot, slotWords)) << "slot " << slot;
        ASSERT_TRUE (std::equal (slotWords.begin(), slotWords.end(), data.begin() + slot * 4096)) << "slot " << slot;
    }
    // One word short of a preset, to show that the buffer's size is checked before decoding.
    std::vector<int> shortBuffer (4095);
    EXPECT_FALSE (record->getBankPresetData (128, slotWords));
    EXPECT_FALSE (record->getBankPresetData (-1, slotWords));
    EXPECT_FALSE (record->getBankPresetData (0, shortBuffer));

    // One damaged preset (its first message claims more words than a preset holds): that slot and the whole bank
    // refuse, the other slots still decode.
    bank[5 * 6487 + 12 + 6] = 0x7F;
    bank[5 * 6487 + 12 + 7] = 0x7F;
    // Setting the bytes still succeeds, as the damage only comes to light when slot 5 is decoded.
    ASSERT_TRUE (record->setSysexData (bank.data(), (int) bank.size(), true, false).wasOk());
    EXPECT_FALSE (record->getBankPresetData (5, slotWords));
    EXPECT_TRUE (record->getBankPresetData (4, slotWords));
    EXPECT_FALSE (record->getAssetData (data));
    EXPECT_TRUE (data.empty());
}

TEST (QMDBObject, DescribesAFirstGenerationPreset)
{
    const PresetFixtures::FullRoomBlocks room;
    std::vector<int> words (1024, 0);
    words[0] = 0x35;
    words[34] = 106;
    size_t at = 130;
    words[at++] = 106;
    // A single set of 39 values, with the model at word 0 and the global link at word 31 as in the
    // second generation.
    words[at++] = 39;
    words[at] = 12;     // amplifier model
    words[at + 31] = 3; // global link
    auto image = utilities().createSysexFromPresetData (words, 2);
    // The product is read from this model byte. It is changed after encoding, so the checksum is
    // renewed before the record gets the image.
    image[4] = 1;
    utilities().updateAssetChecksumInSysex (image);

    auto record = std::make_unique<QMDBObject>();
    record->setSysexData (image.data(), (int) image.size(), true, false);
    EXPECT_EQ (record->getAssetInfo()->product, 1);
    EXPECT_EQ (record->getAssetInfo()->effectsUsed, (std::vector<int> { 106 }));
    EXPECT_EQ (record->getAssetInfo()->ampsUsed, (std::vector<int> { 12 }));
    EXPECT_EQ (record->getAssetInfo()->globalAmps, (std::vector<int> { 3 }));
}
