/*
 * Checks how AssetUtilities tells kinds of image apart by length, frame bytes and header bytes,
 * and how it reads single header fields. getSysexType gives the exact kind and getAssetType the
 * broader file type; tables of images built with framed run through both. Wrong lengths and short
 * arrays have to give "unknown" or a fixed fallback value instead of a guess. The remaining tests
 * pin down lookups by model, effect id and effect type.
 */
#include "AssetManager/database/AssetUtilities.h"
#include "PresetFixtures.h"

#include <gtest/gtest.h>

using PresetFixtures::framed;

namespace
{
AssetUtilities& utilities()
{
    return *AssetUtilities::getInstance();
}
} // namespace

// Length alone does not decide: function, model and number byte must fit as well. The two results
// can also differ, since a 2145-byte preset message has the preset kind but only counts as a plain
// file.
TEST (AssetRecognition, ClassifiesEveryKindAtItsExactLength)
{
    // The name is used only in the failure message, to tell which row went wrong.
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int sysexType, assetType;
    };

    // Valid rows stand beside near misses. At 830336 bytes, model 3 with number 3 is the system
    // bank, number 1 is a normal bank, and model 0 is nothing known. A first-generation bank needs
    // number byte 2, while its presets accept 0 and 1 but not 2. The last two rows are too short
    // to have a header.
    const Case cases[] = {
        { "second-generation preset", framed (6487, 0x77), SysexTypes::PRESET2, AssetTypes::PRESET },
        { "preset one byte short", framed (6486, 0x77), SysexTypes::UNKNOWN, AssetTypes::FILE },
        { "preset one byte long", framed (6488, 0x77), SysexTypes::UNKNOWN, AssetTypes::FILE },
        { "preset, function 3", framed (6487, 3), SysexTypes::PRESET2, AssetTypes::PRESET },
        { "preset, function 4", framed (6487, 4), SysexTypes::PRESET2, AssetTypes::PRESET },
        { "preset, function 5", framed (6487, 5), SysexTypes::UNKNOWN, AssetTypes::FILE },
        { "2145-byte preset message", framed (2145, 0x77), SysexTypes::PRESET2, AssetTypes::FILE },
        { "system bank", framed (830336, 0x77, 3, 3), SysexTypes::SYSTEM2, AssetTypes::SYSTEM },
        { "second-generation bank", framed (830336, 0x77, 3, 1), SysexTypes::BANK2, AssetTypes::BANK },
        { "830336 bytes of model 0", framed (830336, 0x77, 0, 1), SysexTypes::UNKNOWN, AssetTypes::FILE },
        { "830335 bytes", framed (830335, 0x77, 3, 1), SysexTypes::UNKNOWN, AssetTypes::FILE },
        { "first-generation bank", framed (262156, 4, 0, 2), SysexTypes::BANK, AssetTypes::BANK },
        { "first-generation bank, number byte 1", framed (262156, 4, 0, 1), SysexTypes::UNKNOWN, AssetTypes::FILE },
        { "first-generation bank one byte short", framed (262155, 4, 0, 2), SysexTypes::UNKNOWN, AssetTypes::FILE },
        { "first-generation preset, number byte 1", framed (2060, 3, 0, 1), SysexTypes::PRESET, AssetTypes::PRESET },
        { "first-generation preset, number byte 0", framed (2060, 3, 1, 0), SysexTypes::PRESET, AssetTypes::PRESET },
        { "first-generation preset, number byte 2", framed (2060, 3, 0, 2), SysexTypes::UNKNOWN, AssetTypes::FILE },
        { "2061 bytes", framed (2061, 3, 0, 1), SysexTypes::UNKNOWN, AssetTypes::FILE },
        { "first-generation cabinet", framed (8204, 10, 0), SysexTypes::CAB, AssetTypes::CAB },
        { "first-generation cabinet, function 0x7A", framed (8204, 0x7A, 0), SysexTypes::CAB, AssetTypes::CAB },
        { "second-generation cabinet", framed (10904, 0x7A), SysexTypes::CAB2, AssetTypes::CAB },
        { "10903 bytes", framed (10903, 0x7A), SysexTypes::UNKNOWN, AssetTypes::FILE },
        { "effect 663", framed (663, 17, 0), SysexTypes::EFFECT, AssetTypes::EFFECT },
        { "effect 689", framed (689, 18, 0), SysexTypes::EFFECT, AssetTypes::EFFECT },
        { "effect 1687", framed (1687, 18), SysexTypes::EFFECT2, AssetTypes::EFFECT },
        { "effect 2157", framed (2157, 17), SysexTypes::EFFECT2, AssetTypes::EFFECT },
        { "tone match 4725", framed (4725, 18), SysexTypes::TONEMATCH, AssetTypes::EFFECT },
        { "effect 2158", framed (2158, 18), SysexTypes::UNKNOWN, AssetTypes::FILE },
        { "effect length with function 16", framed (2157, 16), SysexTypes::UNKNOWN, AssetTypes::FILE },
        { "empty", {}, SysexTypes::UNKNOWN, AssetTypes::FILE },
        { "start and end byte only", { 0xF0, 0xF7 }, SysexTypes::UNKNOWN, AssetTypes::FILE },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (utilities().getSysexType (c.bytes), c.sysexType) << c.name;
        EXPECT_EQ (utilities().getAssetType (c.bytes), c.assetType) << c.name;
    }
}

// One frame byte is damaged at a time, so each check is proved separately on an image that would
// otherwise be a preset.
TEST (AssetRecognition, NeedsBothFrameBytes)
{
    auto noEnd = framed (6487, 0x77);
    noEnd.back() = 0x00;
    auto noStart = framed (6487, 0x77);
    noStart.front() = 0x00;

    for (const auto& bytes : { noEnd, noStart })
    {
        EXPECT_EQ (utilities().getSysexType (bytes), SysexTypes::UNKNOWN);
        EXPECT_EQ (utilities().getAssetType (bytes), AssetTypes::FILE);
    }
}

// Kinds that occur in several lengths have one canonical size: 663 for effects also recognised at
// 689, and 1687 for those also recognised at 2157.
TEST (AssetRecognition, GivesTheCanonicalSizeOfEachKind)
{
    // Kinds without a fixed size, and a number such as 3 that is no listed kind, give 0.
    const std::pair<int, int> sizes[] = { { SysexTypes::BANK, 262156 },  { SysexTypes::PRESET, 2060 },
                                          { SysexTypes::EFFECT, 663 },   { SysexTypes::CAB, 8204 },
                                          { SysexTypes::PRESET2, 6487 }, { SysexTypes::CAB2, 10904 },
                                          { SysexTypes::EFFECT2, 1687 }, { SysexTypes::TONEMATCH, 4725 },
                                          { SysexTypes::BANK2, 830336 }, { SysexTypes::SYSTEM2, 0 },
                                          { SysexTypes::UNKNOWN, 0 },    { 3, 0 } };
    for (const auto& [kind, size] : sizes)
        EXPECT_EQ (AssetUtilities::getAssetSysexSize (kind), size) << kind;
}

// Header fields sit at different places and in different encodings per generation, and each reader
// has its own answer for arrays that end too early.
TEST (AssetRecognition, ReadsHeaderFieldsAndRefusesShortArrays)
{
    auto preset = framed (6487, 0x77);
    preset[20] = 0x05;
    preset[21] = 0x04; // version 5 + 4 x 128 = 517
    preset[22] = 0x00;
    EXPECT_EQ (AssetUtilities::getAssetProductFromSysex (preset), 3);
    EXPECT_EQ (AssetUtilities::getAssetProductVersionFromSysex (preset), 517);

    auto first = framed (2060, 3, 1, 1);
    // First-generation versions are stored as four-bit halves, low half first: 0x0A and 0x01 make
    // 0x1A.
    first[9] = 0x0A;
    first[10] = 0x01;
    EXPECT_EQ (AssetUtilities::getAssetProductVersionFromSysex (first), 0x1A);

    // Four bytes hold the maker id but end before the model byte at index 4, so most readers fall
    // back to -1, and the version to 0.
    const std::vector<uint8_t> four { 0xF0, 0x7D, 0x00, 0x00 };
    EXPECT_EQ (AssetUtilities::getAssetProductFromSysex (four), -1);
    EXPECT_EQ (AssetUtilities::getAssetProductVersionFromSysex (four), 0);
    // A leading 0xF0 is skipped and the next three bytes form the id. Without it, as in the next
    // check, the id starts at the first byte; with fewer than three id bytes the result is -1.
    EXPECT_EQ (AssetUtilities::getSysexIDIntFromSysex (four), 0x7D0000);
    EXPECT_EQ (AssetUtilities::getSysexIDIntFromSysex (std::vector<uint8_t> { 0x12, 0x34, 0x56 }), 0x123456);
    EXPECT_EQ (AssetUtilities::getSysexIDIntFromSysex (std::vector<uint8_t> { 0xF0, 0x12 }), -1);
    EXPECT_EQ (AssetUtilities::getSysexEffectID (four), -1);
    EXPECT_EQ (AssetUtilities::getEffectVersionFromSysex (four), -1);

    auto effect = framed (2157, 18);
    // The groups come low first, so 42 + 1 x 128 = 170.
    effect[108] = 42; // data word 33, three 7-bit groups
    effect[109] = 1;
    EXPECT_EQ (AssetUtilities::getSysexEffectID (effect), 42 + 128);
    auto effect1 = framed (663, 18, 0);
    // The first generation uses four-bit halves here too: 4 is the low half and 7 the high half,
    // giving 0x74.
    effect1[75] = 0x04;
    effect1[76] = 0x07;
    EXPECT_EQ (AssetUtilities::getSysexEffectID (effect1), 0x74);
}

// Collects the fixed lookups for model names, model compatibility, file type names and effect
// sizes.
TEST (AssetRecognition, KnowsModelsAndCompatibility)
{
    EXPECT_EQ (AssetUtilities::getNameFromModelNum (0), "Orla");
    EXPECT_EQ (AssetUtilities::getNameFromModelNum (1), "Brio");
    EXPECT_EQ (AssetUtilities::getNameFromModelNum (2), "Vetu 101");
    EXPECT_EQ (AssetUtilities::getNameFromModelNum (3), "Tavo");
    EXPECT_EQ (AssetUtilities::getNameFromModelNum (4), "Unknown");

    // Models 0 and 1 go together, as do 2 and 3, and a mix of the two groups is refused. The pair
    // 2 and 3 is listed both ways round because the order must not matter.
    const std::tuple<int, int, bool> pairs[] = { { 1, 3, false }, { 3, 0, false }, { 3, 2, true },
                                                 { 2, 3, true },  { 0, 1, true },  { 3, 3, true } };
    for (const auto& [a, b, expected] : pairs)
        EXPECT_EQ (AssetUtilities::isCurrentConfigCompatible (a, b), expected) << a << " " << b;

    EXPECT_EQ (utilities().getFileTypeNameFromType (AssetTypes::PRESET), "Preset");
    EXPECT_EQ (utilities().getFileTypeNameFromType (AssetTypes::FAVORITE), "(Favorite)");
    // The system type has no display name of its own and falls back to the text for unknown types.
    EXPECT_EQ (utilities().getFileTypeNameFromType (AssetTypes::SYSTEM), "(Unknown)");
    EXPECT_EQ (utilities().getName(), "AssetUtilities");

    // The sizes belong together: 1571 words at three bytes each are 4713, and 12 more make the
    // file size 4725. For effect 106 the file is likewise 12 bytes longer than the 2145-byte
    // message.
    EXPECT_EQ (AssetUtilities::getEffectDataSize (170), 1571);
    EXPECT_EQ (AssetUtilities::getEffectSysexSize (106), 2145);
    EXPECT_EQ (AssetUtilities::getEffectSysexFileSize (170), 4725);
    EXPECT_EQ (AssetUtilities::getEffectSysexFileSize (106), 2157);
}

// The ids 100 and 170 are the ends of the named range; 99 and 171 just outside must give an empty
// name. Different ids may share a name, as 141 and 169 do.
TEST (AssetRecognition, NamesEffectIdsOnTheGrid)
{
    const std::pair<int, const char*> names[] = { { 100, "CPR" }, { 127, "VOL" }, { 139, "GTE" },
                                                  { 141, "LPR" }, { 153, "PIT" }, { 169, "LPR" },
                                                  { 170, "TMA" }, { 99, "" },     { 171, "" } };
    for (const auto& [id, name] : names)
        EXPECT_EQ (AssetUtilities::getEffectGridNameFromUID (id), name) << id;
}

// The result depends on the effect type and on the second argument: type 3 gives 18 for 3 but 16
// for 1. -1 means that there is no such parameter, also for types outside the table.
TEST (AssetRecognition, KnowsEachTypesBypassParameter)
{
    EXPECT_EQ (AssetUtilities::getBypassParameter (38, 0), -1);
    EXPECT_EQ (AssetUtilities::getBypassParameter (38, 3), 4);
    EXPECT_EQ (AssetUtilities::getBypassParameter (3, 3), 18);
    EXPECT_EQ (AssetUtilities::getBypassParameter (3, 1), 16);
    EXPECT_EQ (AssetUtilities::getBypassParameter (20, 0), 3);
    EXPECT_EQ (AssetUtilities::getBypassParameter (39, 3), 9);
    EXPECT_EQ (AssetUtilities::getBypassParameter (35, 3), -1);
    EXPECT_EQ (AssetUtilities::getBypassParameter (40, 3), -1);
    EXPECT_EQ (AssetUtilities::getBypassParameter (-1, 3), -1);
}

// Guards the length table as a whole: one byte more or less than a known length must not match
// another kind.
TEST (AssetRecognition, KnowsNoLengthNextToAKnownOne)
{
    struct Size
    {
        size_t length;
        uint8_t function, model, number;
    };
    // Each row carries header bytes that fit its length, so that only the length can be the reason
    // for a refusal.
    const Size sizes[] = { { 663, 18, 0, 0 },    { 689, 18, 0, 0 },     { 1687, 18, 3, 0 },  { 2060, 3, 0, 1 },
                           { 2145, 0x77, 3, 0 }, { 2157, 18, 3, 0 },    { 4725, 18, 3, 0 },  { 6487, 0x77, 3, 0 },
                           { 8204, 10, 0, 1 },   { 10904, 0x7A, 3, 1 }, { 262156, 4, 0, 2 }, { 830336, 0x77, 3, 1 } };

    for (const auto& s : sizes)
    {
        // The exact length must be recognised first; otherwise the two checks on its neighbours
        // would prove nothing.
        EXPECT_NE (utilities().getSysexType (framed (s.length, s.function, s.model, s.number)), SysexTypes::UNKNOWN)
            << s.length;
        for (const auto length : { s.length - 1, s.length + 1 })
        {
            const auto bytes = framed (length, s.function, s.model, s.number);
            EXPECT_EQ (utilities().getSysexType (bytes), SysexTypes::UNKNOWN) << length;
            EXPECT_EQ (utilities().getAssetType (bytes), AssetTypes::FILE) << length;
        }
    }
}
