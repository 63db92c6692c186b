/*
 * Checks how AssetUtilities reads and writes the name and number inside preset, cabinet, effect
 * and bank images, and how it builds empty images, formats preset numbers and judges whether an
 * image suits the current model. Most tests build an image, change one field through a setter,
 * then read it back or compare raw bytes. The tests share one AssetUtilities instance and several
 * global settings. A test that installs a source or callback, or changes a setting, therefore puts
 * things back before it ends, or later tests would see its values.
 */
#include "AssetManager/database/AssetUtilities.h"
#include "PresetFixtures.h"
#include "core/SettingsKeys.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace
{
// Returns the process-wide instance, so whatever a test installs on it stays there for the next
// test until it is cleared.
AssetUtilities& utilities()
{
    return *AssetUtilities::getInstance();
}

/** One image of each kind that stores a name and a number. */
std::vector<std::pair<const char*, std::vector<uint8_t>>> namedImages()
{
    // The fixed seed makes the generator produce the same sequence on each run, so a failure can
    // be repeated.
    std::mt19937 random (20);
    const auto words = PresetFixtures::presetWords2 (random, 520, PresetFixtures::longEffectList(), true);
    return {
        { "second-generation preset", utilities().createSysex2FromPresetData (words, 3, false) },
        { "second-generation cabinet", utilities().createSysex2FromCabData (std::vector<int> (2048, 0), 3, false) },
        { "first-generation preset", utilities().createSysexFromPresetData (std::vector<int> (1024, 0), 3) },
        { "effect file", utilities().createEmptyAsset (SysexTypes::EFFECT2, 3, "x") },
        { "tone-match file", utilities().createEmptyAsset (SysexTypes::TONEMATCH, 3, "x") },
        { "first-generation effect", utilities().createEmptyAsset (SysexTypes::EFFECT, 3, "x") },
        { "first-generation cabinet", utilities().createEmptyAsset (SysexTypes::CAB, 3, "x") },
    };
}
} // namespace

// Each image is renamed several times in a row, so a name has to replace its predecessor
// completely and leave the recognised kind as it was.
TEST (AssetNames, RoundTripInEveryKindThatHasOne)
{
    const juce::String longest ("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"); // 31 characters
    for (auto [kind, image] : namedImages())
    {
        SCOPED_TRACE (kind);
        ASSERT_FALSE (image.empty());
        const auto type = utilities().getSysexType (image);

        // The order matters: the 31-character name comes first, so "Crunch" must wipe 25 leftover
        // characters and the empty name must wipe the rest.
        for (const auto& name : { longest, juce::String ("Crunch"), juce::String() })
        {
            ASSERT_TRUE (utilities().setAssetNameInSysex (name, image));
            EXPECT_EQ (utilities().getAssetNameFromSysex (image), name);
            EXPECT_EQ (utilities().getSysexType (image), type);
        }

        // Recomputing the checksums on a copy must change no byte, which shows that the rename had
        // already updated them.
        auto refreshed = image;
        ASSERT_TRUE (utilities().updateAssetChecksumInSysex (refreshed));
        EXPECT_EQ (refreshed, image) << "checksums were current after the rename";
    }
}

// Covers the three repairs made to a name (padding, cutting and masking to seven bits), then what
// the reader does with a control character.
TEST (AssetNames, AreMadeLegalBeforeTheyAreStored)
{
    // Seven characters go in and 31 come out: "Lead" followed by 27 spaces. Index 31 holds the
    // terminating zero, so the result can be read as a C string.
    const auto legal = AssetUtilities::getLegalPresetNameFromString ("Lead   ");
    EXPECT_EQ (std::string (legal.data()), "Lead" + std::string (27, ' '));
    EXPECT_EQ (legal[31], 0);

    // Forty characters are cut to the 31 that fit before the terminator.
    const auto cut = AssetUtilities::getLegalPresetNameFromString (juce::String::repeatedString ("x", 40));
    EXPECT_EQ (std::string (legal.data()).size(), 31u);
    EXPECT_EQ (std::string (cut.data()), std::string (31, 'x'));

    const auto high = AssetUtilities::getLegalPresetNameFromString (juce::String::charToString (0xE9)); // é
    // The top bit is dropped so the value fits a seven-bit data byte: 0xE9 becomes 0x69, which is
    // the letter i.
    EXPECT_EQ (high[0], 0xE9 & 0x7F);

    auto image = utilities().createSysex2FromPresetData (std::vector<int> (4096, 0), 1, false);
    // The setter accepts the control character and reports success; the shortening to "Clean"
    // shows up when the name is read back.
    ASSERT_TRUE (utilities().setAssetNameInSysex ("Clean" + juce::String::charToString (7) + "Tail", image));
    EXPECT_EQ (utilities().getAssetNameFromSysex (image), "Clean"); // reading stops at a control character
}

// A refused rename must return false and leave the image byte for byte the same, whether it is a
// recognised bank, a preset message, an unknown image or a bare frame.
TEST (AssetNames, LeaveImagesWithoutANameUntouched)
{
    auto bank = utilities().createEmptyAsset (SysexTypes::BANK2, 1, {});
    ASSERT_EQ (bank.size(), 830336u);
    auto message = PresetFixtures::framed (2145, 0x77);
    auto unknown = PresetFixtures::framed (100, 0x55);
    std::vector<uint8_t> tiny { 0xF0, 0xF7 };

    // Pointers are listed rather than the vectors themselves, because an initializer list would
    // hold const copies that the setter could not change.
    for (auto* image : { &bank, &message, &unknown, &tiny })
    {
        const auto before = *image;
        EXPECT_FALSE (utilities().setAssetNameInSysex ("Name", *image));
        EXPECT_EQ (*image, before);
    }
    EXPECT_EQ (utilities().getAssetNameFromSysex (bank), "");
    EXPECT_EQ (utilities().getAssetNameFromSysex (tiny), "");
}

TEST (AssetNumbers, RoundTripEverySlot)
{
    auto preset2 = utilities().createSysex2FromPresetData (std::vector<int> (4096, 0), 0, false);
    auto preset1 = utilities().createSysexFromPresetData (std::vector<int> (1024, 0), 0);
    auto cab2 = utilities().createSysex2FromCabData (std::vector<int> (2048, 0), 0, false);

    // Numbers above 127 do not fit one seven-bit byte, so this range exercises the split over two
    // bytes, up to 384 = 3 x 128 + 0.
    for (int number = 0; number <= 384; ++number)
    {
        ASSERT_TRUE (utilities().setAssetNumberInSysex (number, preset2, false));
        ASSERT_EQ (utilities().getAssetPresetNumberFromSysex (preset2), number);
        ASSERT_TRUE (utilities().setAssetNumberInSysex (number, preset1, false));
        ASSERT_EQ (utilities().getAssetPresetNumberFromSysex (preset1), number);
        // Bytes between the start and end byte of a system exclusive message must stay below 0x80.
        // The loop skips the two frame bytes, which have the top bit set.
        for (size_t i = 1; i + 1 < preset1.size(); ++i)
            ASSERT_LT (preset1[i], 0x80);
    }
    // Cabinets are tried with 0 to 126 only, values that fit a single seven-bit byte.
    for (int number = 0; number < 127; ++number)
    {
        ASSERT_TRUE (utilities().setAssetNumberInSysex (number, cab2, false));
        ASSERT_EQ (utilities().getAssetPresetNumberFromSysex (cab2), number);
    }
}

// The position and the bias of the stored number differ by kind, so the raw bytes are checked as
// well as the value read back.
TEST (AssetNumbers, AreStoredWhereEachKindKeepsThem)
{
    auto preset2 = utilities().createSysex2FromPresetData (std::vector<int> (4096, 0), 0, false);
    // Byte 6 takes the high part and byte 7 the low seven bits: 300 = 2 x 128 + 44.
    ASSERT_TRUE (utilities().setAssetNumberInSysex (300, preset2, false));
    EXPECT_EQ (preset2[6], 2);
    EXPECT_EQ (preset2[7], 44);
    // With the last argument true the given number is ignored: bytes 6 and 7 become 127 and 0,
    // which the reader reports as -1.
    ASSERT_TRUE (utilities().setAssetNumberInSysex (300, preset2, true));
    EXPECT_EQ (preset2[6], 127);
    EXPECT_EQ (preset2[7], 0);
    EXPECT_EQ (utilities().getAssetPresetNumberFromSysex (preset2), -1);

    // The first-generation cabinet stores the number plus one, and the reader returns the stored
    // byte unchanged. Setting 5 writes 6, and 6 is what comes back.
    auto cab1 = utilities().createEmptyAsset (SysexTypes::CAB, 4, {});
    EXPECT_EQ (cab1[6], 5);
    ASSERT_TRUE (utilities().setAssetNumberInSysex (5, cab1, false));
    EXPECT_EQ (cab1[6], 6);
    EXPECT_EQ (utilities().getAssetPresetNumberFromSysex (cab1), 6);

    // The first-generation bank stores the number plus two, and here the reader takes the two off
    // again: 1 is kept as 3 and read as 1.
    auto bank1 = utilities().createEmptyAsset (SysexTypes::BANK, 1, {});
    EXPECT_EQ (bank1[6], 3);
    EXPECT_EQ (utilities().getAssetPresetNumberFromSysex (bank1), 1);

    auto bank2 = utilities().createEmptyAsset (SysexTypes::BANK2, 2, {});
    EXPECT_EQ (utilities().getAssetPresetNumberFromSysex (bank2), 2);
    // A second-generation bank and the system bank share the length 830336 and differ by the
    // number byte, where 3 means system. Number 3 is refused so that the image keeps its kind.
    EXPECT_FALSE (utilities().setAssetNumberInSysex (3, bank2, false)) << "would make it the system bank";
    EXPECT_EQ (utilities().getSysexType (bank2), SysexTypes::BANK2);

    // The arguments of framed are length, function byte, model and number byte. The number of a
    // system bank can be read, yet the setter below refuses to change it.
    auto system = PresetFixtures::framed (830336, 0x77, 3, 3);
    EXPECT_EQ (utilities().getAssetPresetNumberFromSysex (system), 3);
    auto unknown = PresetFixtures::framed (830336, 0x77, 0, 1);
    // Six bytes end before a complete number field, so the reader answers -1 and the setter leaves
    // the array alone.
    std::vector<uint8_t> shortArray { 0xF0, 1, 2, 3, 4, 0xF7 };
    for (auto* image : { &system, &unknown, &shortArray })
    {
        const auto before = *image;
        EXPECT_FALSE (utilities().setAssetNumberInSysex (1, *image, false));
        EXPECT_EQ (*image, before);
        EXPECT_EQ (utilities().getAssetPresetNumberFromSysex (shortArray), -1);
    }
}

// Ties three things together for each kind: the length createEmptyAsset produces, the canonical
// length from getAssetSysexSize, and what the recognisers make of the result.
TEST (EmptyAssets, AreRecognisedAsTheirOwnKind)
{
    // Each row gives the sysex kind, the broader asset type and the length in bytes. The
    // tone-match kind counts as an effect asset.
    const std::tuple<int, int, int> kinds[] = {
        { SysexTypes::PRESET, AssetTypes::PRESET, 2060 },    { SysexTypes::PRESET2, AssetTypes::PRESET, 6487 },
        { SysexTypes::CAB2, AssetTypes::CAB, 10904 },        { SysexTypes::BANK2, AssetTypes::BANK, 830336 },
        { SysexTypes::BANK, AssetTypes::BANK, 262156 },      { SysexTypes::CAB, AssetTypes::CAB, 8204 },
        { SysexTypes::EFFECT, AssetTypes::EFFECT, 663 },     { SysexTypes::EFFECT2, AssetTypes::EFFECT, 1687 },
        { SysexTypes::TONEMATCH, AssetTypes::EFFECT, 4725 },
    };
    for (const auto& [sysexType, assetType, size] : kinds)
    {
        SCOPED_TRACE (sysexType);
        const auto image = utilities().createEmptyAsset (sysexType, 1, "New");
        ASSERT_EQ ((int) image.size(), size);
        EXPECT_EQ (size, AssetUtilities::getAssetSysexSize (sysexType));
        EXPECT_EQ (utilities().getSysexType (image), sysexType);
        EXPECT_EQ (utilities().getAssetType (image), assetType);
        // The two banks and the first-generation cabinet are left out of the name check. The
        // cabinet can still be given a name afterwards with setAssetNameInSysex, as the round-trip
        // test shows.
        if (sysexType != SysexTypes::BANK2 && sysexType != SysexTypes::BANK && sysexType != SysexTypes::CAB)
        {
            EXPECT_EQ (utilities().getAssetNameFromSysex (image), "New");
        }
    }

    // These kinds have a canonical size of 0, and asking for an empty one gives an empty vector
    // instead of an image.
    EXPECT_TRUE (utilities().createEmptyAsset (SysexTypes::SYSTEM2, 0, {}).empty());
    EXPECT_TRUE (utilities().createEmptyAsset (SysexTypes::UNKNOWN, 0, {}).empty());

    // An empty preset is not blank: its record list starts at word 130 with block 139, and blocks
    // 140 and 141 must be found as well.
    const auto preset = utilities().createEmptyAsset (SysexTypes::PRESET2, 0, "New");
    const auto words = utilities().getPresetDataFromSysex2 (preset);
    ASSERT_EQ (words.size(), 4096u);
    EXPECT_EQ (words[0], 0); // the older format: never compressed
    EXPECT_EQ (words[130], 139);
    EXPECT_EQ (utilities().getEffectInfoFromPatchBuff2 (words, 140, PatchInfoIDs::IS_PRESENT), 1);
    EXPECT_EQ (utilities().getEffectInfoFromPatchBuff2 (words, 141, PatchInfoIDs::IS_PRESENT), 1);
}

// Shows that initIO takes both the number of parameters and their default values from the
// installed callbacks, and writes each block as key, count, values.
TEST (FixedBlocks, ComeFromTheInstalledSource)
{
    AssetUtilities::FixedBlockSource source;
    // The count is derived from the id to give each block a different length: 139 gets 2, 140 gets
    // 3 and 141 gets 4.
    source.parameterCount = [] (int generation, int id) { return generation == 2 ? id - 137 : 0; };
    // Only the block named "Output" gets values from 100 up, so the expected words reveal which
    // name was passed for which id.
    source.parameterDefault = [] (int, const juce::String& block, int parameter)
    { return block == "Output" ? 100 + parameter : 7; };
    utilities().setFixedBlockSource (source);

    std::vector<int> words (4096, 0);
    // The result is the index just past the last record. Each block takes two words plus its
    // values, 4 + 5 + 6 = 15, so 130 becomes 145.
    EXPECT_EQ (utilities().initIO (SysexTypes::PRESET2, words), 130 + 4 + 5 + 6);
    EXPECT_EQ (std::vector<int> (words.begin() + 130, words.begin() + 145),
               (std::vector<int> { 139, 2, 7, 7, 140, 3, 100, 101, 102, 141, 4, 7, 7, 7, 7 }));

    // From word 130, 134 words leave room for exactly the first block of four words.
    std::vector<int> tooSmall (134, 0);
    EXPECT_EQ (utilities().initIO (SysexTypes::PRESET2, tooSmall), 134) << "stops where the words end";
    // A kind that is not a preset gets no blocks, so the start index 130 comes back.
    EXPECT_EQ (utilities().initIO (SysexTypes::CAB2, words), 130);

    // The instance outlives this test, so the source is cleared or later empty presets would be
    // built from these made-up values.
    utilities().setFixedBlockSource ({});
}

// The text depends on the arguments, on three global settings and on an optional numbering, so
// each case sets all of them.
TEST (PresetNumberText, FollowsTheDisplaySettings)
{
    const auto savedOffset = gQOR_FX_DISPLAY_OFFSET;
    const auto savedModel = gQOR_FX_MODEL_NUM;
    const auto savedActual = gQOR_FX_USE_ACTUAL_PRESET_NUMBERS_IN_BANK_FILES;
    gQOR_FX_MODEL_NUM = 3;

    const PresetNumbering cabCache { 3, 0 };
    const PresetNumbering bankFileB { 1, 1 };
    // The fields letter, offset and numbering are passed as arguments, while displayOffset and
    // actual are copied into the global settings before the call.
    struct Case
    {
        int number;
        bool letter, offset;
        int displayOffset, actual;
        const PresetNumbering* numbering;
        const char* expected;
    };
    // Without a numbering, 5 with an offset of 1 gives "006", 200 falls in the second group of 128
    // and gives "B200", and 999 is limited to 383. A negative number gives "0" without padding.
    // Under bankFileB the actual number is 5 + 128 = 133, hence "B133"; with that setting off it
    // stays "A005".
    const Case cases[] = {
        { 5, false, true, 1, 0, nullptr, "006" },     { 200, true, false, 0, 0, nullptr, "B200" },
        { -1, false, true, 1, 0, nullptr, "0" },      { -1, true, true, 1, 0, nullptr, "A0" },
        { 5, false, true, 1, 0, &cabCache, "6" },     { 999, false, false, 0, 0, nullptr, "383" },
        { 5, true, false, 0, 1, &bankFileB, "B133" }, { 5, true, false, 0, 0, &bankFileB, "A005" },
    };
    for (const auto& c : cases)
    {
        gQOR_FX_DISPLAY_OFFSET = c.displayOffset;
        gQOR_FX_USE_ACTUAL_PRESET_NUMBERS_IN_BANK_FILES = c.actual;
        EXPECT_EQ (utilities().formatPresetNumber (c.number, c.letter, c.offset, c.numbering), c.expected) << c.number;
    }

    gQOR_FX_DISPLAY_OFFSET = savedOffset;
    gQOR_FX_MODEL_NUM = savedModel;
    gQOR_FX_USE_ACTUAL_PRESET_NUMBERS_IN_BANK_FILES = savedActual;
}

// Walks through the outcomes of translateAsset: silent acceptance, refusal with a message, and
// acceptance after the user agrees to switch the model. Each block has its own dialog scope, so
// the dialogs counted belong to that call alone.
TEST (ModelCheck, AcceptsSuitableAssetsAndWarnsAboutTheOthers)
{
    const auto savedWarn = gQOR_FX_EDIT_WARN_ON_ASSET_TRANSLATION;
    gQOR_FX_EDIT_WARN_ON_ASSET_TRANSLATION = 1;
    const auto model0 = utilities().createSysexFromPresetData (std::vector<int> (1024, 0), 1);
    auto model0Image = model0;
    // Sets the model byte to 0 so that the image belongs to model 0 whatever model the builder
    // wrote.
    model0Image[4] = 0;

    {
        ScriptedDialogsScope scope;
        // Models 0 and 1 are compatible and the length is the expected 2060, so no dialog may
        // appear.
        EXPECT_TRUE (utilities().translateAsset (model0Image, 2060, 1, false));
        EXPECT_TRUE (scope.dialogs.getShown().empty());
    }
    {
        ScriptedDialogsScope scope;
        scope.dialogs.answer (1);
        // Model 3 is not compatible with 0. With the last argument false no switch is offered, so
        // the image is refused even though the scripted answer is 1.
        EXPECT_FALSE (utilities().translateAsset (model0Image, 2060, 3, false));
        ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
        EXPECT_EQ (scope.dialogs.getShown()[0].message, "Wrong asset type for current model config!");
    }
    {
        ScriptedDialogsScope scope;
        scope.dialogs.answer (0);
        // The image has 2060 bytes where 6487 are expected, which leads to the message about an
        // invalid file.
        EXPECT_FALSE (utilities().translateAsset (model0Image, 6487, 0, false));
        ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
        EXPECT_EQ (scope.dialogs.getShown()[0].message,
                   "The file appears to be invalid!  Please check the source type.");
    }

    int switchedTo = -1;
    // The second callback records the requested model; -1 stands for "not called".
    utilities().setModelSwitch ({ [] { return false; }, [&switchedTo] (int model) { switchedTo = model; } });
    {
        ScriptedDialogsScope scope;
        scope.dialogs.answer (1);
        // With the last argument true the dialog offers to change the configuration. Answer 1
        // passes model 0 to the callback and the image is accepted.
        EXPECT_TRUE (utilities().translateAsset (model0Image, 2060, 3, true));
        EXPECT_EQ (switchedTo, 0);
        ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
        EXPECT_EQ (scope.dialogs.getShown()[0].title, "Wrong file type for current model config!");
        EXPECT_TRUE (scope.dialogs.getShown()[0].message.contains ("Qor-Fx Orla"));
    }
    {
        // A model byte that names no known unit is never offered as the new configuration.
        ScriptedDialogsScope scope;
        scope.dialogs.answer (1);
        auto strange = model0Image;
        strange[4] = 0x55;
        // The earlier block left 0 here, so it is reset; otherwise the last check could not tell
        // whether the callback ran.
        switchedTo = -1;
        EXPECT_FALSE (utilities().translateAsset (strange, 6487, 3, true));
        EXPECT_EQ (switchedTo, -1);
    }
    // The installed callback refers to the local switchedTo, so it must be removed before this
    // function returns.
    utilities().setModelSwitch ({});
    gQOR_FX_EDIT_WARN_ON_ASSET_TRANSLATION = savedWarn;
}

// A single changed byte shows which region counts: a difference at byte 40 is ignored and one at
// byte 100 is reported.
TEST (PresetSettings, CompareOnlyTheSettingsBytes)
{
    const auto savedModel = gQOR_FX_MODEL_NUM;
    gQOR_FX_MODEL_NUM = 3;
    const std::vector<uint8_t> a (6487, 0);
    auto at40 = a;
    at40[40] = 1;
    auto at100 = a;
    at100[100] = 1;
    EXPECT_FALSE (AssetUtilities::havePresetSettingsChanged (a, at40));
    EXPECT_TRUE (AssetUtilities::havePresetSettingsChanged (a, at100));
    // A full image against an empty one counts as changed, while two empty ones count as equal.
    EXPECT_TRUE (AssetUtilities::havePresetSettingsChanged (a, {}));
    EXPECT_FALSE (AssetUtilities::havePresetSettingsChanged ({}, {}));
    gQOR_FX_MODEL_NUM = savedModel;
}
