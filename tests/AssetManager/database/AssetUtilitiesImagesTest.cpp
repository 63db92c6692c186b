/*
 * Pins the byte layout of the preset, cabinet and effect images that AssetUtilities encodes, and
 * checks that its decoders give back the words that went in, or an empty result for damaged input.
 * Most tests make words from a fixed seed, encode them, look at single bytes of the raw image,
 * then decode and compare. Some images are put together by PresetFixtures instead, so the encoder
 * and the decoder are not only checked against each other. The tests share one AssetUtilities
 * instance, and one of them also changes the global gQOR_FX_MODEL_NUM and has to put it back.
 */
#include "AssetManager/database/AssetUtilities.h"
#include "PresetFixtures.h"
#include "core/SettingsKeys.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
AssetUtilities& utilities()
{
    return *AssetUtilities::getInstance();
}

/** Every message of a second-generation image is framed and carries the right checksum; no byte inside a message
    has its top bit set. */
void expectValidMessages (const std::vector<uint8_t>& image, int startSize, int dataSize, int dataCount, int endSize)
{
    // Pairs of offset and size, laid end to end. A preset is 12 + 32 x 202 + 11 = 6487 bytes, a
    // cabinet 11 + 64 x 170 + 13 = 10904.
    std::vector<std::pair<int, int>> messages { { 0, startSize } };
    for (int m = 0; m < dataCount; ++m)
        messages.emplace_back (startSize + m * dataSize, dataSize);
    messages.emplace_back (startSize + dataCount * dataSize, endSize);

    for (const auto& [offset, size] : messages)
    {
        SCOPED_TRACE (offset);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ (image[(size_t) offset], 0xF0);
        ASSERT_EQ (image[(size_t) (offset + size - 1)], 0xF7);
        // The sum is the exclusive OR from the start byte 0xF0 up to the byte before the checksum.
        // The start byte sets the top bit, so the result is cut to 7 bits before it is compared.
        uint8_t sum = 0;
        for (int i = 0; i < size - 2; ++i)
            sum ^= image[(size_t) (offset + i)];
        EXPECT_EQ (image[(size_t) (offset + size - 2)], sum & 0x7F);
        for (int i = 1; i < size - 1; ++i)
            ASSERT_LT (image[(size_t) (offset + i)], 0x80);
    }
}

// Reads one transported word of a preset image straight from its bytes, without the decoder. Each
// data message has 8 bytes of header, 64 words of three 7-bit groups, low group first, then
// checksum and end byte: 8 + 192 + 2 = 202. Word 1024 is thus the first word of message 16, at
// offset 12 + 3232 + 8 = 3252. The index must lie in 0 to 2047; nothing checks it.
int wordOf (const std::vector<uint8_t>& image, int word)
{
    const auto* p = image.data() + 12 + 202 * (word / 64) + 8 + 3 * (word % 64);
    return p[0] | (p[1] << 7) | (p[2] << 14);
}
} // namespace

TEST (PresetImage2, IsLaidOutAsTheUnitExpects)
{
    std::mt19937 random (1);
    const auto words = PresetFixtures::presetWords2 (random, 258, { 106, 139, 140, 141 }, false);
    const auto image = utilities().createSysex2FromPresetData (words, 200, false);

    ASSERT_EQ (image.size(), 6487u);
    expectValidMessages (image, 12, 202, 32, 11);
    EXPECT_EQ (image[5], 0x77);
    EXPECT_EQ (image[6], 1); // 200 = bank 1, slot 72
    EXPECT_EQ (image[7], 72);
    // Read as 7-bit groups, low first, these two bytes give 0x10 x 128 = 2048, the 32 x 64 words
    // that follow. Bytes 6 and 7 of each data message give its own 64 in the same way.
    EXPECT_EQ (image[8], 0x00);
    EXPECT_EQ (image[9], 0x10);
    for (int m = 0; m < 32; ++m)
    {
        const auto* message = image.data() + 12 + 202 * m;
        EXPECT_EQ (message[5], 0x78);
        EXPECT_EQ (message[6], 0x40);
        EXPECT_EQ (message[7], 0x00);
    }
    EXPECT_EQ (image[12 + 202 * 32 + 5], 0x79);
    EXPECT_EQ (wordOf (image, 0), 258);

    const auto editBuffer = utilities().createSysex2FromPresetData (words, -1, false);
    EXPECT_EQ (editBuffer[6], 127);
    EXPECT_EQ (editBuffer[7], 0);
    // The flag wins over the number: preset 5 would otherwise have 0 in this byte.
    EXPECT_EQ (utilities().createSysex2FromPresetData (words, 5, true)[6], 127);
    EXPECT_EQ (utilities().getAssetPresetNumberFromSysex (editBuffer), -1);
    EXPECT_EQ (utilities().getAssetPresetIsFromEditBuffer (editBuffer), 1);
}

TEST (PresetImage2, RoundTripsEveryFormat)
{
    struct Case
    {
        const char* name;
        int version;
        std::vector<int> effects;
        bool toneMatch;
        int number;
        bool expectCompressed;
    };
    // With version 520, neither the tone-match block with a short list nor a list without the
    // block is compressed; the block and the long list together are. Compression shows as a word 1
    // other than 0.
    const Case cases[] = {
        { "older format", 258, PresetFixtures::longEffectList(), false, 5, false },
        { "compressing format without tone match", 520, { 106, 107, 130, 153, 112, 113, 114 }, false, 5, false },
        { "tone match, short list", 520, PresetFixtures::shortEffectList(), true, 383, false },
        { "tone match, long list: compressed", 520, PresetFixtures::longEffectList(), true, 0, true },
        { "compressed into the edit buffer", 600, PresetFixtures::longEffectList(), true, -1, true },
        { "system bank slot: never compressed", 520, { 106, 139 }, false, 400, false },
    };

    std::mt19937 random (2);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The cases draw from one generator in turn, so adding or moving a case changes the words
        // of those after it.
        const auto words = PresetFixtures::presetWords2 (random, c.version, c.effects, c.toneMatch);
        const auto image = utilities().createSysex2FromPresetData (words, c.number, false);
        ASSERT_EQ (image.size(), 6487u);
        expectValidMessages (image, 12, 202, 32, 11);
        EXPECT_EQ (wordOf (image, 1) != 0, c.expectCompressed);
        EXPECT_EQ (utilities().getPresetDataFromSysex2 (image), words);
        EXPECT_EQ (utilities().getAssetPresetNumberFromSysex (image), c.number);
    }
}

namespace
{
struct UnitPresetCase
{
    // Word index of the list's end mark. The list data are words 34 to end - 1, so 1025 means 991
    // words.
    int end;
    bool toneMatch;
    int number; // -1 for the edit buffer
    unsigned seed;
};

/** How many stray bytes the zero bits that pad the stream of a hand-made image decode to, and whether any of them is
    not 0: those would land on the end mark and the words after it. */
std::pair<int, bool> straysOf (const std::vector<int>& transported, int end)
{
    // Word 1 gives the stream's length in bytes. From word 34 on, each word holds two of them, low
    // byte first: byte 3 is the upper byte of word 35.
    std::vector<uint8_t> stream ((size_t) transported[1]);
    for (size_t k = 0; k < stream.size(); ++k)
        stream[k] = static_cast<uint8_t> ((transported[34 + k / 2] >> (8 * (k % 2))) & 0xFF);
    // Room for words 34 to 2047 at two bytes each: 2 x 2014 = 4028.
    std::vector<uint8_t> plain (4028, 0);
    const auto decoded = Huffman_UncompressAvailable (stream.data(), plain.data(), (unsigned) stream.size(), 4028u);
    const auto dataBytes = 2 * (end - 34);
    // Taking the larger of the two counts makes the range empty, not reversed, when the stream
    // decodes to fewer bytes than the list has.
    const bool nonZero = std::any_of (plain.begin() + dataBytes, plain.begin() + std::max (decoded, dataBytes),
                                      [] (uint8_t b) { return b != 0; });
    return { decoded - dataBytes, nonZero };
}
} // namespace

TEST (PresetImage2, ReadsAndWritesPresetsCompressedUpToTheListEnd)
{
    // With the tone-match block, the curve fills transported words 1024 to 2047, so a list that
    // ends at 1025 or later cannot travel plain. Without it the upper half is free for the list,
    // up to an end mark in the last word, 2047.
    const UnitPresetCase cases[] = {
        { 1025, true, 5, 11 },  { 1500, true, -1, 12 },   { 2047, true, 300, 13 },
        { 1025, false, 5, 14 }, { 1500, false, 130, 15 }, { 2047, false, 383, 16 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "list end " << c.end << (c.toneMatch ? ", tone match" : ""));
        std::mt19937 random (c.seed);
        const auto words = PresetFixtures::wordsWithListEnd (random, c.end, c.toneMatch);
        // Checks the fixture first: the end and the presence of block 170 must be what
        // AssetUtilities finds in the words, or the comparisons below would test another case than
        // the one named.
        ASSERT_EQ (utilities().getEffectInfoFromPatchBuff2 (words, -1, PatchInfoIDs::LIST_END), c.end);
        ASSERT_EQ (utilities().getEffectInfoFromPatchBuff2 (words, 170, PatchInfoIDs::IS_PRESENT), c.toneMatch ? 1 : 0);

        const auto transported = PresetFixtures::transportedAsTheUnitSendsThem (words, c.end, c.toneMatch);
        ASSERT_EQ (transported[1] > 0, c.toneMatch); // only a preset with the tone-match block is compressed
        // Below the curve, words 34 to 1023 are left for the stream: 990 words, or 1980 bytes.
        ASSERT_LE (transported[1], 2 * (1024 - 34));
        // For example, 300 becomes bank 2, slot 44, and the edit buffer is bank 127, slot 0.
        const auto bank = static_cast<uint8_t> (c.number < 0 ? 127 : c.number / 128);
        const auto slot = static_cast<uint8_t> (c.number < 0 ? 0 : c.number % 128);
        const auto image = PresetFixtures::presetImageByHand (transported, bank, slot);
        ASSERT_EQ (image.size(), 6487u);

        // Both directions are held against the same hand-made image, so an error shared by encoder
        // and decoder cannot cancel out. The second check also needs the encoder to produce the
        // very same stream, bit for bit.
        EXPECT_EQ (utilities().getPresetDataFromSysex2 (image), words);
        EXPECT_EQ (utilities().createSysex2FromPresetData (words, c.number, false), image);
    }
}

TEST (PresetImage2, StraySymbolsFromTheStreamsPaddingNeverReachTheWordsAfterTheList)
{
    // Lists whose streams end with padding bits that decode to bytes other than 0, onto the end mark itself.
    int withStrays = 0;
    for (const int end : { 1025, 1500, 2047 })
        for (unsigned seed = 1; seed <= 30; ++seed)
        {
            std::mt19937 random (seed);
            const auto words = PresetFixtures::wordsWithListEnd (random, end, true);
            const auto transported = PresetFixtures::transportedAsTheUnitSendsThem (words, end, true);
            const auto [strays, nonZero] = straysOf (transported, end);
            // Padding that decodes to nothing, or to zeros only, could not show the problem, so
            // such lists are passed over. The count at the end keeps the test from passing with
            // none left out of the 90 tried.
            if (! nonZero)
                continue;

            SCOPED_TRACE (testing::Message() << "list end " << end << ", seed " << seed << ", " << strays << " strays");
            ++withStrays;
            const auto decoded =
                utilities().getPresetDataFromSysex2 (PresetFixtures::presetImageByHand (transported, 0, 9));
            ASSERT_EQ (decoded.size(), 4096u);
            EXPECT_EQ (decoded, words);
        }
    EXPECT_GE (withStrays, 3) << "the fixture no longer makes streams whose padding decodes to stray bytes";
}

TEST (PresetImage2, CarriesTheToneMatchCurveInTheUpperHalf)
{
    std::mt19937 random (3);
    const auto words = PresetFixtures::presetWords2 (random, 520, PresetFixtures::shortEffectList(), true);
    const auto image = utilities().createSysex2FromPresetData (words, 7, false);
    EXPECT_EQ (wordOf (image, 1), 0);
    // Words 3072 to 4095 of the preset travel as words 1024 to 2047, so index w in the upper half
    // holds preset word w + 2048.
    EXPECT_EQ (wordOf (image, 1024), words[3072]);
    EXPECT_EQ (wordOf (image, 2047), words[4095]);
}

TEST (PresetImage2, NeverDecompressesTheOlderFormat)
{
    std::mt19937 random (4);
    auto words = PresetFixtures::presetWords2 (random, 300, PresetFixtures::longEffectList(), false);
    words[1] = 1234; // whatever word 1 holds
    const auto image = utilities().createSysex2FromPresetData (words, 1, false);

    // Word 1 is set by hand: 1234 = 82 + 9 x 128, so the groups are 82 and 9, and the third is not
    // needed. A decoder that looked only at word 1, and not at the version, would take this for a
    // stream of 1234 bytes.
    auto patched = image;
    auto* p = patched.data() + 12 + 8 + 3; // word 1
    p[0] = 1234 & 0x7F;
    p[1] = (1234 >> 7) & 0x7F;
    ASSERT_TRUE (utilities().updateAssetChecksumInSysex (patched));
    const auto decoded = utilities().getPresetDataFromSysex2 (patched);
    ASSERT_EQ (decoded.size(), 4096u);
    EXPECT_EQ (decoded[1], 1234);
    // The list must come back untouched; unpacking it as a stream would overwrite the words from
    // 34 on.
    EXPECT_TRUE (std::equal (words.begin() + 34, words.begin() + 2048, decoded.begin() + 34));
}

TEST (PresetImage2, RefusesAPatchThatDoesNotCompressIntoItsRoom)
{
    std::mt19937 random (5);
    const auto words = PresetFixtures::presetWords2 (random, 520, PresetFixtures::longEffectList(), true, true);
    // An empty result is how the encoder reports that the list does not fit, so a caller must test
    // for it before indexing into the image.
    EXPECT_TRUE (utilities().createSysex2FromPresetData (words, 3, false).empty());
}

TEST (PresetImage2, RefusesDamagedImages)
{
    std::mt19937 random (6);
    const auto words = PresetFixtures::presetWords2 (random, 520, PresetFixtures::longEffectList(), true);
    const auto image = utilities().createSysex2FromPresetData (words, 3, false);
    ASSERT_EQ (image.size(), 6487u);

    auto countTooLarge = image;
    countTooLarge[12 + 6] = 0x7F; // first data message claims 127 + 128 x 1 words
    countTooLarge[12 + 7] = 0x01;
    auto countsOverrun = image;
    for (int m = 0; m < 32; ++m)
        countsOverrun[(size_t) (12 + 202 * m + 6)] = 0x41; // 65 words each: more than 2048 in all
    auto streamTooLong = image;
    // The length becomes at least 127 x 128 + 127 x 16384 = 2097024 bytes, against a room of 1980.
    streamTooLong[12 + 8 + 3 + 1] = 0x7F; // word 1, the stream length, far beyond its room
    streamTooLong[12 + 8 + 3 + 2] = 0x7F;
    auto streamCutShort = image;
    streamCutShort[12 + 8 + 3] = 0; // word 1: the stream's length, halved, so the list runs past what it holds
    // Dropping the low group rounds the half down to a multiple of 128: a length of 1900 would
    // become 950, then 7 x 128 = 896.
    streamCutShort[12 + 8 + 3 + 1] = static_cast<uint8_t> ((wordOf (image, 1) / 2) >> 7);
    streamCutShort[12 + 8 + 3 + 2] = 0;
    auto streamDamaged = image;
    // Words 34 to 59 all lie in the first data message, so one base offset serves for the whole
    // loop. Only the low 7 bits of each word are cleared.
    for (int w = 34; w < 60; ++w)
        streamDamaged[(size_t) (12 + 8 + 3 * w)] = 0; // the tree's first bits: every bit an inner node

    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        { "count past the image", countTooLarge },
        { "counts past 2048 words", countsOverrun },
        { "stream longer than its room", streamTooLong },
        { "stream cut short", streamCutShort },
        { "damaged stream", streamDamaged },
        { "one byte short", std::vector<uint8_t> (image.begin(), image.end() - 1) },
        { "empty", {} },
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_TRUE (utilities().getPresetDataFromSysex2 (bytes).empty()) << name;
}

TEST (CabImage2, IsLaidOutAsTheUnitExpects)
{
    std::vector<int> words (2048);
    std::mt19937 random (7);
    int sum = 0;
    for (auto& w : words)
    {
        w = static_cast<int> (random());
        sum ^= w;
    }

    const auto image = utilities().createSysex2FromCabData (words, 3, false);
    ASSERT_EQ (image.size(), 10904u);
    EXPECT_EQ (image[5], 0x7A);
    EXPECT_EQ (image[6], 3);
    EXPECT_EQ (image[7], 0x00);
    EXPECT_EQ (image[8], 0x10);
    for (int m = 0; m < 64; ++m)
    {
        // A message holds 32 words of five 7-bit groups, 35 bits for each 32-bit word: 8 + 160 + 2
        // = 170 bytes.
        const auto* message = image.data() + 11 + 170 * m;
        EXPECT_EQ (message[5], 0x7B);
        EXPECT_EQ (message[6], 32);
        EXPECT_EQ (message[7], 0x00);
    }

    const auto* end = image.data() + 11 + 170 * 64;
    EXPECT_EQ (end[5], 0x7C);
    // The end message carries the exclusive OR of every word; the top group's spare bits fall off.
    uint32_t endWord = 0;
    for (int g = 0; g < 5; ++g)
        endWord |= static_cast<uint32_t> (end[6 + g]) << (7 * g);
    EXPECT_EQ (endWord, static_cast<uint32_t> (sum));
}

TEST (CabImage2, RoundTripsFullWordsAndKeepsTheEditBufferMark)
{
    std::vector<int> words (2048);
    std::mt19937 random (8);
    for (auto& w : words)
        w = static_cast<int> (random());
    // A negative word shows how the sign travels in the three spare bits of the top group, which
    // is checked below.
    words[5] = -1;

    const auto image = utilities().createSysex2FromCabData (words, 12, false);
    ASSERT_EQ (image.size(), 10904u);
    expectValidMessages (image, 11, 170, 64, 13);
    EXPECT_EQ (utilities().getSysexType (image), SysexTypes::CAB2);
    EXPECT_EQ (image[6], 12);
    EXPECT_EQ (utilities().getCabDataFromSysex2 (image), words);

    // Word 5 starts 5 x 5 bytes into the first message's data. The fifth group is 0x7F and not
    // 0x0F, so the sign is carried into the spare bits; a shift of the unsigned value would leave
    // them 0.
    const auto* minusOne = image.data() + 11 + 8 + 5 * 5;
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ (minusOne[g], 0x7F);

    auto editBuffer = utilities().createSysex2FromCabData (words, 12, true);
    EXPECT_EQ (editBuffer[6], 127);
    // Refreshing checksums that are already right must change nothing, the edit-buffer mark in
    // byte 6 included.
    const auto before = editBuffer;
    ASSERT_TRUE (utilities().updateAssetChecksumInSysex (editBuffer));
    EXPECT_EQ (editBuffer, before);
    EXPECT_TRUE (utilities().getCabDataFromSysex2 (std::vector<uint8_t> (10903, 0)).empty());
}

TEST (ImageChecksums, AreRefreshedWithoutChangingAnythingElse)
{
    std::mt19937 random (9);
    const auto words = PresetFixtures::presetWords2 (random, 520, PresetFixtures::longEffectList(), true);
    const auto image = utilities().createSysex2FromPresetData (words, 17, false);

    auto same = image;
    ASSERT_TRUE (utilities().updateAssetChecksumInSysex (same));
    EXPECT_EQ (same, image);

    auto renamed = image;
    // The name lies before word 34, outside the compressed stretch, so it can be changed in place
    // and needs only new checksums. 'Z' is below 0x80 and fits in the low group.
    renamed[12 + 8 + 3 * 2] = 'Z'; // word 2, the name's first character
    ASSERT_TRUE (utilities().updateAssetChecksumInSysex (renamed));
    expectValidMessages (renamed, 12, 202, 32, 11);
    auto expectedWords = words;
    expectedWords[2] = 'Z';
    EXPECT_EQ (utilities().getPresetDataFromSysex2 (renamed), expectedWords);

    auto broken = image;
    broken[12 + 202 * 3] = 0x00; // a data message without its start byte is not touched
    // This leaves the first message's checksum stale while the fault is in the fourth. The
    // unchanged result shows that no checksum is written once any message fails the framing check,
    // not even in a message before it.
    broken[12 + 8 + 3 * 2] = 'Z';
    const auto brokenBefore = broken;
    EXPECT_FALSE (utilities().updateAssetChecksumInSysex (broken));
    EXPECT_EQ (broken, brokenBefore);

    auto unknown = PresetFixtures::framed (2145, 0x77);
    const auto unknownBefore = unknown;
    EXPECT_FALSE (utilities().updateAssetChecksumInSysex (unknown));
    EXPECT_EQ (unknown, unknownBefore);
}

TEST (PresetImage1, EncodesWordsAsNibblesWithTheirChecksum)
{
    // The model number ends up in byte 4 of the image, so the test sets it to a known value. Other
    // tests in the process share this global, which is why the old value is put back at the end.
    const auto savedModel = gQOR_FX_MODEL_NUM;
    gQOR_FX_MODEL_NUM = 1;

    // Words of 0 give a checksum of 0, so the two bytes at 9 + 2048 = 2057 can be checked as plain
    // zeros.
    std::vector<int> words (1024, 0);
    const auto empty = utilities().createSysexFromPresetData (words, 100);
    ASSERT_EQ (empty.size(), 2060u);
    EXPECT_EQ (empty[4], 1);
    EXPECT_EQ (empty[5], 3);
    EXPECT_EQ (empty[6], 1);
    EXPECT_EQ (empty[7], 100);
    EXPECT_EQ (empty[8], 6);
    EXPECT_EQ (empty[2057], 0);
    EXPECT_EQ (empty[2058], 0);
    EXPECT_EQ (utilities().getAssetPresetNumberFromSysex (empty), 100);
    EXPECT_EQ (utilities().getAssetPresetIsFromEditBuffer (empty), 0);

    std::mt19937 random (10);
    for (auto& w : words)
        w = static_cast<int> (random() % 256);
    const auto image = utilities().createSysexFromPresetData (words, 200);
    for (size_t i = 1; i + 1 < image.size(); ++i)
        ASSERT_LT (image[i], 0x80) << i;
    EXPECT_EQ (utilities().getAssetPresetNumberFromSysex (image), 200);
    EXPECT_EQ (utilities().getAssetDataFromSysex (image), words);

    int sum = 0;
    for (const auto w : words)
        sum ^= w;
    // The checksum is the exclusive OR of the words, split like them into two halves, low one
    // first: 0xA5 is stored as 5, then 10.
    EXPECT_EQ (image[2057] | (image[2058] << 4), sum);

    const auto editBuffer = utilities().createSysexFromPresetData (words, -1);
    EXPECT_EQ (editBuffer[6], 0);
    EXPECT_EQ (utilities().getAssetPresetIsFromEditBuffer (editBuffer), 1);
    gQOR_FX_MODEL_NUM = savedModel;
}

TEST (EffectFile, RoundTripsAndIsRecognised)
{
    for (const int effectId : { 106, 170 })
    {
        SCOPED_TRACE (effectId);
        std::vector<int> words ((size_t) AssetUtilities::getEffectDataSize (effectId));
        std::mt19937 random (11);
        for (auto& w : words)
            w = static_cast<int> (random() % 65535);
        // The encoder is given no effect id besides the words, so word 33 has to carry it. It is
        // set after the random fill, which would otherwise overwrite it.
        words[33] = effectId;

        const auto file = utilities().createSysexFromEffectData (words);
        ASSERT_EQ ((int) file.size(), AssetUtilities::getEffectSysexFileSize (effectId));
        EXPECT_EQ (utilities().getAssetType (file), AssetTypes::EFFECT);
        EXPECT_EQ (AssetUtilities::getSysexEffectID (file), effectId);
        for (size_t i = 1; i + 1 < file.size(); ++i)
            ASSERT_LT (file[i], 0x80) << i;
        EXPECT_EQ (utilities().getAssetDataFromSysex (file), words);

        auto refreshed = file;
        ASSERT_TRUE (utilities().updateAssetChecksumInSysex (refreshed));
        EXPECT_EQ (refreshed, file);
    }
}

TEST (AssetData, DecodesTheAcceptedKindsOnly)
{
    // The last column is the number of words expected; 0 means the image is refused. A
    // first-generation preset has two bytes to a word, (2060 - 12) / 2 = 1024, and the tone-match
    // file three, (4725 - 12) / 3 = 1571.
    const std::tuple<const char*, std::vector<uint8_t>, size_t> cases[] = {
        { "first-generation preset", PresetFixtures::framed (2060, 3, 0, 1), 1024 },
        { "first-generation bank", PresetFixtures::framed (262156, 4, 0, 2), 131072 },
        { "raw second-generation preset", PresetFixtures::framed (6487, 0x77, 3), 1365 },
        { "raw second-generation bank", PresetFixtures::framed (830336, 0x77, 3, 1), 174762 },
        { "first-generation cabinet", PresetFixtures::framed (8204, 10, 0), 4096 },
        { "effect 663", PresetFixtures::framed (663, 17, 0), 325 },
        { "effect 689", PresetFixtures::framed (689, 18, 0), 338 },
        { "effect 1687", PresetFixtures::framed (1687, 18), 558 },
        { "effect 2157", PresetFixtures::framed (2157, 18), 715 },
        { "tone match", PresetFixtures::framed (4725, 18), 1571 },
        { "second-generation cabinet", PresetFixtures::framed (10904, 0x7A), 0 },
        { "second-generation preset of model 0", PresetFixtures::framed (6487, 0x77, 0), 0 },
        { "first-generation cabinet function 0x7A", PresetFixtures::framed (8204, 0x7A, 0), 0 },
        { "unframed", std::vector<uint8_t> (2060, 0), 0 },
    };
    for (const auto& [name, bytes, words] : cases)
        EXPECT_EQ (utilities().getAssetDataFromSysex (bytes).size(), words) << name;
}

TEST (AssetData, ConvertsBetweenBytesAndWords)
{
    // Bytes widen without a sign, so 0x80 becomes 128 and not -128; the way back keeps only the
    // low 8 bits.
    EXPECT_EQ (AssetUtilities::convertToInt (std::vector<uint8_t> { 0x7F, 0x80 }), (std::vector<int> { 127, 128 }));
    EXPECT_EQ (AssetUtilities::convertToUint8 (std::vector<int> { 0x17F, -1 }), (std::vector<uint8_t> { 0x7F, 0xFF }));

    const std::vector<int> words { 0x1234, 0x7F };
    // With two bytes to a word only the low 8 bits travel: 0x1234 is cut to 0x34 and sent as 4,
    // then 3.
    EXPECT_EQ (AssetUtilities::createSysexFromAssetData (words, 2), (std::vector<uint8_t> { 4, 3, 15, 7 }));
    // Three bytes carry 21 bits: 0x1234 = 0x34 + 0x24 x 128, with nothing left for the third
    // group.
    EXPECT_EQ (AssetUtilities::createSysexFromAssetData (words, 3),
               (std::vector<uint8_t> { 0x34, 0x24, 0x00, 0x7F, 0x00, 0x00 }));
    EXPECT_TRUE (AssetUtilities::createSysexFromAssetData (words, 6).empty());
}
