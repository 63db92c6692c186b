/*
 * Checks turning preset data into CSV text and back, in two layouts. Layout 2 is tested on plain
 * word buffers and, through files and scripted dialogs, on 6487-byte images; layout 1 is tested
 * between 2060-byte images and text while a preset named "Edited" sits in the edit buffer to
 * reveal side effects. Inputs are built by hand so that the writer and reader do not only confirm
 * each other. Refusal tests prefill the target with a marker value and expect it back unchanged.
 * The fixtures alter global effect tables, so the parameter counts saved in SetUp must be put back
 * in TearDown.
 */
#include "presets/CSVManager.h"

#include "AssetManager/database/AssetUtilities.h"
#include "core/SettingsKeys.h"
#include "support/ScriptedDialogs.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/PatchSysex.h"
#include "unitmodel1/effects/BlockTable.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Records.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
using namespace PROTOCOL2;

/** The second-generation model with every block's parameter count at its full room. */
struct CSVPreset : ::testing::Test
{
    // Stands in for the user: an answer is queued before the call that opens the dialog, and
    // TearDown fails the test if one is left over.
    ScriptedDialogsScope scripted;
    juce::TemporaryFile folder;

    std::map<int, int> savedCounts; // the model's counts as the tests after these ones expect them

    void SetUp() override
    {
        // The table has to exist before the loop can look effects up, and a count must be saved
        // before it is replaced, or TearDown would restore the enlarged value.
        initEffects();
        for (int id = firstEffectId; id <= lastEffectId; ++id)
        {
            savedCounts[id] = findEffect (id)->numParams;
            setNumParams (*findEffect (id), getBlockLayout (id)->wordsPerSet);
        }
        // TemporaryFile only supplies a unique path; the directory itself is made here.
        folder.getFile().createDirectory();
    }

    void TearDown() override
    {
        // The effect table is global and outlives the fixture, so enlarged counts would leak into
        // later tests.
        for (const auto& [id, count] : savedCounts)
            setNumParams (*findEffect (id), count);
        // The folder still holds the files a test wrote, so it has to be removed together with its
        // contents.
        folder.getFile().deleteRecursively();
        // A leftover answer means that a dialog the test expected never appeared.
        EXPECT_FALSE (scripted.dialogs.hasUnusedAnswers());
    }

    juce::File file (const juce::String& name) const { return folder.getFile().getChildFile (name); }

    /** Preset words made by the buffer layout: a name, three grid cells, one modifier and four block records. */
    static std::vector<int> handMadeWords (const juce::String& name = "Clean")
    {
        // Word positions: 0 and 1 lead, 2 to 33 name, 34 to 129 grid (48 cells of two words), and
        // from 130 on records of varying length, each a number, a value count and the values.
        // Words not set below stay zero, which leaves the other 46 cells empty.
        std::vector<int> words (patchBuffWords, 0);
        words[0] = 258;
        words[1] = 7;
        const auto legal = AssetUtilities::getLegalPresetNameFromString (name);
        for (int c = 0; c < 32; ++c)
            words[(size_t) (2 + c)] = legal[(size_t) c];
        words[34] = 100; // cell 0: amp 1
        words[35] = 1;
        words[36] = 200; // cell 1: a shunt
        words[37] = 2;
        // Runs through the record area. The modifier takes 130 to 146, its values 11 to 25 lying
        // at 132 to 146, so the first block record starts at 147.
        int at = 130;
        words[(size_t) at++] = 3; // modifier 3, all 15 words
        words[(size_t) at++] = 15;
        for (int w = 0; w < 15; ++w)
            words[(size_t) at++] = 11 + w;
        for (int id : { 100, idNoiseGate, idOutput, idControllers })
        {
            // hasXY adds a second set of parameters: 10 parameters with hasXY 1 would give 20
            // values, with hasXY 0 only 10. The counts are the enlarged ones from SetUp, so the
            // fixture must be set up first.
            const auto count = findEffect (id)->numParams * (findEffect (id)->hasXY + 1);
            words[(size_t) at++] = id;
            words[(size_t) at++] = count;
            // Values depend on both block and position, for example 300, 301, 302 for block 100,
            // so a value that slips by one place is noticed.
            for (int v = 0; v < count; ++v)
                words[(size_t) at++] = id * 3 + v;
        }
        return words;
    }

    static std::unique_ptr<PATCH> unpack (const std::vector<int>& words)
    {
        auto record = std::make_unique<PATCH>();
        AssetUtilities::getInstance()->getPatchInfo2 (words, *record);
        return record;
    }

    // Compares what two buffers unpack to rather than their raw words. It stops at the first
    // difference, because one shifted value would otherwise report a failure for nearly every word
    // after it.
    static bool sameRecord (const std::vector<int>& a, const std::vector<int>& b)
    {
        const auto ra = unpack (a), rb = unpack (b);
        for (int i = 0; i < patchWords; ++i)
            if (ra->words[i] != rb->words[i])
            {
                ADD_FAILURE() << "record word " << i << ": " << ra->words[i] << " against " << rb->words[i];
                return false;
            }
        return true;
    }
};

/** Layout 2 text written by its own rule (not by the writer): every pool block, values v(id, set, k). */
juce::String layout2Text (const std::function<void (juce::StringArray&)>& edit = {}, bool everyBlockUsed = false)
{
    // Each entry is one CSV value, already quoted where the layout wants quotes, so a test can
    // replace a value by its index. The lead takes 0 to 3 and the grid 4 to 147, three values per
    // cell; only cell 5 is filled, with block 100.
    juce::StringArray v;
    v.addArray ({ "3", "258", "0", "\"By Hand\"" });
    for (int pair = 0; pair < 48; ++pair)
        v.addArray ({ pair == 5 ? "100" : "0", "\"0\"", pair == 5 ? "1" : "0" });
    v.add ("24");
    for (int m = 1; m <= 24; ++m)
    {
        // A modifier takes 18 values: number, first word, word count 15, then the 15 words. Number
        // 2 alone is in use and carries 9 to 23; the first word therefore appears twice, ahead of
        // the count and again as the first of the words.
        v.addArray ({ juce::String (m), m == 2 ? "9" : "0", "15" });
        for (int w = 0; w < 15; ++w)
            v.add (m == 2 ? juce::String (9 + w) : "0");
    }
    auto** pool = getEffectsPool();
    for (int i = 0; i < numPoolEntries; ++i)
    {
        // The pool can hold null entries and ids outside the effect range; these get no record in
        // the text.
        auto* block = pool[i];
        if (block == nullptr || block->id < firstEffectId || block->id > lastEffectId)
            continue;
        const auto used = everyBlockUsed || block->id == 100 || block->id == idOutput;
        // Six values lead a block record: id, quoted name, in-use mark, a zero, parameter count
        // and hasXY. Four values per parameter follow.
        v.addArray ({ juce::String (block->id), "\"" + juce::String (block->name) + "\"", used ? "1" : "0", "0",
                      juce::String (block->numParams), juce::String (block->hasXY) });
        // The bound is inclusive: hasXY 0 writes one set, hasXY 1 writes two. Set 1, parameter 2
        // of block 100 would hold 100 + 1000 + 2 = 1102.
        for (int s = 0; s <= block->hasXY; ++s)
            for (int k = 0; k < block->numParams; ++k)
                v.addArray ({ juce::String (s), juce::String (k), "\"p\"", juce::String (block->id + s * 1000 + k) });
    }
    // Edits run before the values are joined, so indexes count values and not characters. The end
    // marker is added afterwards and is out of an edit's reach.
    if (edit)
        edit (v);
    return v.joinIntoString (",") + ",\"EOF\"";
}
} // namespace

TEST_F (CSVPreset, Layout2RoundTripKeepsEveryRecordAndAllFifteenModifierWords)
{
    auto& csv = *CSVManager::getInstance();
    const auto words = handMadeWords();
    const auto text = csv.writeCSV2 (words);

    // The name is written at its full 31 characters, blanks included, and the first grid cell
    // follows directly after it.
    EXPECT_TRUE (text.startsWith ("3,258,7,\"" + juce::String ("Clean").paddedRight (' ', 31) + "\",100,\""))
        << text.substring (0, 80);
    EXPECT_TRUE (text.contains (",200,\"SHUNT\",2,")) << "a shunt cell";
    EXPECT_TRUE (text.contains (",0,\"0\",0,")) << "an empty cell";
    EXPECT_TRUE (text.endsWith (",\"EOF\""));
    EXPECT_FALSE (text.containsChar ('\n'));

    // Filled with -1, so that a word the reader fails to write cannot pass for a legitimate zero.
    std::vector<int> back (patchBuffWords, -1);
    ASSERT_TRUE (csv.readCSV2 (text, back).wasOk());
    EXPECT_TRUE (sameRecord (words, back));
    EXPECT_EQ (back[130], 3);
    EXPECT_EQ (back[131], 15) << "the modifier record keeps all its words";
    // The last of the 15 modifier words: 11 + 14 = 25, at index 146.
    EXPECT_EQ (back[130 + 2 + 14], 25);
}

TEST_F (CSVPreset, Layout2HandMadeFileReadsByItsRule)
{
    std::vector<int> words (patchBuffWords, -1);
    ASSERT_TRUE (CSVManager::getInstance()->readCSV2 (layout2Text(), words).wasOk());
    EXPECT_EQ (words[0], 258);
    EXPECT_EQ (words[2], 'B');
    // Cell 5 of the text lands at 34 + 5 * 2, since a cell takes three values in the text but two
    // words in the buffer.
    EXPECT_EQ (words[34 + 10], 100);
    // Modifier 1 has a first word of 0 and is dropped, so the first record in the buffer is number
    // 2.
    EXPECT_EQ (words[130], 2) << "only modifiers with a nonzero first word";
    EXPECT_EQ (words[131], 15);
    EXPECT_EQ (words[132], 9);
    const auto afterModifier = 130 + 2 + 15;
    EXPECT_EQ (words[(size_t) afterModifier], 100) << "blocks in use follow in pool order";
    // Skips the record's id and count to reach its first value, which by the rule of layout2Text
    // is 100 + 0 * 1000 + 0.
    EXPECT_EQ (words[(size_t) afterModifier + 2], 100);
}

TEST_F (CSVPreset, ImageRoundTripThroughAFileAndNamesWithCommasAndQuotes)
{
    auto& csv = *CSVManager::getInstance();
    const juce::String tricky ("A,\"B\",C");
    auto words = handMadeWords (tricky);
    words[1] = 0; // the image does not carry the second word
    // The image is made for preset number 4; the import below must not bring that number back.
    const auto image = AssetUtilities::getInstance()->createSysex2FromPresetData (words, 4, false);
    ASSERT_EQ (image.size(), 6487u);

    const auto target = file ("Tricky.csv");
    juce::File written;
    ASSERT_TRUE (csv.exportPresetToCSV (image, target.getFullPathName(), 3, false, &written).wasOk());
    EXPECT_EQ (written, target);
    // A,"B",C has to appear as "A,""B"",C with the name's blanks after it. Without the quoting,
    // its commas would split the name and shift the values behind it.
    EXPECT_TRUE (target.loadFileAsString().contains ("\"A,\"\"B\"\",C")) << "the quote is doubled";

    std::vector<uint8_t> back (6487, 0);
    ASSERT_TRUE (csv.importPresetFromCSV (back, target.getFullPathName(), 3, false).wasOk());
    EXPECT_EQ (AssetUtilities::getInstance()->getAssetPresetNumberFromSysex (back), -1) << "for the edit buffer";
    const auto decoded = AssetUtilities::getInstance()->getPresetDataFromSysex2 (back);
    // An empty result would mean that the imported image did not decode, so there would be nothing
    // to compare.
    ASSERT_FALSE (decoded.empty());
    EXPECT_TRUE (sameRecord (words, decoded)) << "every later value stays in place";
    EXPECT_EQ (AssetUtilities::getInstance()->getAssetNameFromSysex (back).trimEnd(), tricky);
}

TEST_F (CSVPreset, HostileLayout2FilesAreRefusedAndTheBufferIsUntouched)
{
    const auto replace = [] (int index, const juce::String& with)
    { return [index, with] (juce::StringArray& v) { v.set (index, with); }; };
    // Value positions of layout2Text: 0 layout, 4 .. 147 grid, 148 count, 149 .. modifiers (18 each).
    const int modifierStart = 149, effectStart = modifierStart + 24 * 18;
    // Modifier records start at 149 and block records at 149 + 24 * 18 = 581. Within a modifier,
    // offset 0 is the number and 2 the word count; within a block, offset 0 is the id, 2 the
    // in-use mark, 4 the parameter count and 5 hasXY.
    const auto full = layout2Text();

    struct Case
    {
        const char* what;
        juce::String text;
    };
    // Each entry spoils one thing in otherwise valid text. Dropping 6 characters removes exactly
    // the comma and the quoted EOF, and offset 18 is the number of the second modifier, so writing
    // 1 there repeats the first. The last case is well formed record by record and fails only
    // because the blocks together need too much room.
    const Case cases[] = {
        { "empty", "" },
        { "blank", "  \n" },
        { "truncated", full.substring (0, full.length() / 2) },
        { "end marker missing", full.dropLastCharacters (6) + "," },
        { "junk after the end", full + ",1" },
        { "layout 1 lead", layout2Text (replace (0, "52")) },
        { "modifier count 25", layout2Text (replace (148, "25")) },
        { "modifier number 0", layout2Text (replace (modifierStart, "0")) },
        { "modifier number 25", layout2Text (replace (modifierStart, "25")) },
        { "modifier twice", layout2Text (replace (modifierStart + 18, "1")) },
        { "modifier of 16 words", layout2Text (replace (modifierStart + 2, "16")) },
        { "effect in the wrong place", layout2Text (replace (effectStart, "101")) },
        { "parameter count beyond the area", layout2Text (replace (effectStart + 4, "100000")) },
        { "three sets", layout2Text (replace (effectStart + 5, "2")) },
        { "in-use mark 2", layout2Text (replace (effectStart + 2, "2")) },
        { "a word that is no number", layout2Text (replace (2, "abc")) },
        { "a number too large", layout2Text (replace (2, "99999999999")) },
        { "a quoted number", layout2Text (replace (1, "\"258\"")) },
        { "an unclosed quote", layout2Text (replace (3, "\"By Hand")) },
        { "more records than the area holds", layout2Text ({}, true) },
    };

    auto& csv = *CSVManager::getInstance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The marker shows that a refused file writes nothing at all, not even the values that
        // were read before the fault was found.
        std::vector<int> words (patchBuffWords, -7);
        const auto result = csv.readCSV2 (c.text, words);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
        EXPECT_TRUE (std::all_of (words.begin(), words.end(), [] (int w) { return w == -7; }));

        // The same text again, now through a file and the image import, which must fail too and
        // also tell the user.
        const auto source = file ("hostile.csv");
        ASSERT_TRUE (source.replaceWithText (c.text));
        // Queued for the error message this import shows; each pass of the loop uses up one
        // answer.
        scripted.dialogs.answer (0);
        std::vector<uint8_t> image (6487, 0xAA);
        EXPECT_TRUE (csv.importPresetFromCSV (image, source.getFullPathName(), 3, false).failed());
        EXPECT_TRUE (std::all_of (image.begin(), image.end(), [] (uint8_t b) { return b == 0xAA; }));
        ASSERT_FALSE (scripted.dialogs.getShown().empty());
        // The list of shown dialogs grows from case to case, so the last entry is the one that
        // belongs to this case.
        EXPECT_EQ (scripted.dialogs.getShown().back().title, "Error whilst loading");
    }
}

TEST_F (CSVPreset, UnreadableOrMissingFilesAndCancelledDialogsLeaveTheBuffer)
{
    auto& csv = *CSVManager::getInstance();
    std::vector<uint8_t> image (6487, 0xAA);
    const auto untouched = [&image]
    { return std::all_of (image.begin(), image.end(), [] (uint8_t b) { return b == 0xAA; }); };

    // One answer for each of the two failing imports below: a path that does not exist, and a path
    // that is a directory.
    scripted.dialogs.answer (0);
    scripted.dialogs.answer (0);
    EXPECT_TRUE (csv.importPresetFromCSV (image, file ("missing.csv").getFullPathName(), 3, false).failed());
    EXPECT_TRUE (csv.importPresetFromCSV (image, folder.getFile().getFullPathName(), 3, false).failed());
    EXPECT_TRUE (untouched());
    // Counts afresh on each call, so the later checks can show that cancelling added no error
    // message to the first two.
    const auto messages = [this]
    {
        return std::count_if (scripted.dialogs.getShown().begin(), scripted.dialogs.getShown().end(),
                              [] (const auto& shown) { return shown.title.startsWith ("Error"); });
    };
    EXPECT_EQ (messages(), 2);

    scripted.dialogs.answerFiles ({}); // the import dialog is cancelled
    const auto cancelled = csv.importPresetFromCSV (image, {}, 3, true);
    // A cancelled import is told apart from a real error by its message text, whereas the
    // cancelled export further down counts as success.
    EXPECT_EQ (cancelled.getErrorMessage(), CSVManager::cancelledText);
    EXPECT_TRUE (untouched());
    ASSERT_EQ (scripted.dialogs.getFileRequests().size(), 1u);
    EXPECT_EQ (scripted.dialogs.getFileRequests()[0].title, "Import Preset from CSV...");

    scripted.dialogs.answerFiles ({}); // the export dialog is cancelled
    juce::File written;
    const auto words = handMadeWords();
    const auto preset = AssetUtilities::getInstance()->createSysex2FromPresetData (words, 0, false);
    EXPECT_TRUE (csv.exportPresetToCSV (preset, "Clean", 3, true, &written).wasOk());
    // The export reports ok even when nothing was saved; an empty file in this output is how the
    // caller can tell.
    EXPECT_EQ (written, juce::File());
    EXPECT_EQ (messages(), 2) << "a cancelled dialog is no failure";
}

TEST_F (CSVPreset, AFailedWriteIsShownAndKeepsTheOldFile)
{
    const auto target = file ("Old.csv");
    ASSERT_TRUE (target.replaceWithText ("old content"));
    ASSERT_TRUE (target.setReadOnly (true));

    const auto preset = AssetUtilities::getInstance()->createSysex2FromPresetData (handMadeWords(), 0, false);
    scripted.dialogs.answer (0);
    const auto result = CSVManager::getInstance()->exportPresetToCSV (preset, target.getFullPathName(), 3, false);
    // Undone before the checks, so that a failing assertion cannot leave behind a read-only file
    // for TearDown to delete.
    target.setReadOnly (false);

    EXPECT_TRUE (result.failed());
    EXPECT_EQ (target.loadFileAsString(), "old content");
    ASSERT_EQ (scripted.dialogs.getShown().size(), 1u);
    EXPECT_EQ (scripted.dialogs.getShown()[0].title, "Error whilst saving");
    EXPECT_EQ (scripted.dialogs.getShown()[0].message, "Couldn't write to the specified file!");
}

//==============================================================================
namespace
{
/** The first-generation model with its real block types, holding a preset named "Edited" in its edit buffer. */
struct CSVPresetLayout1 : CSVPreset
{
    void SetUp() override
    {
        // The base fixture prepares the folder and the second generation's table first; the block
        // types are then registered before the first generation's effects are initialised.
        CSVPreset::SetUp();
        PROTOCOL1::registerBuiltBlockTypes();
        PROTOCOL1::initEffects();
        const auto edited = preset1 (0, "Edited");
        const auto words = AssetUtilities::getInstance()->getAssetDataFromSysex (edited);
        // Guards the copy of 1024 words below against reading past the end of a shorter vector.
        ASSERT_GE (words.size(), 1024u);
        std::copy (words.begin(), words.begin() + 1024, std::begin (PROTOCOL1::patchBuff));
        PROTOCOL1::recallPatch (-1);
        // Later tests take "Edited" as the sign of an untouched edit buffer, so the setup stops
        // here if the name did not arrive.
        ASSERT_EQ (editBufferName(), "Edited");
    }

    /** A first-generation preset image of the current format with its input and output blocks. */
    static std::vector<uint8_t> preset1 (int number, const juce::String& name)
    {
        auto& utilities = *AssetUtilities::getInstance();
        auto words = utilities.getAssetDataFromSysex (utilities.createEmptyAsset (SysexTypes::PRESET, number, name));
        // The format code is put into the words before the image is built from them; the name is
        // then set on the finished image.
        words[0] = PROTOCOL1::currentFormatCode();
        auto image = utilities.createSysexFromPresetData (words, number);
        utilities.setAssetNameInSysex (name, image);
        return image;
    }

    // Reads at most 31 characters and drops the blanks that pad the name.
    static juce::String editBufferName() { return juce::String (PROTOCOL1::getPatchStruct()->name, 31).trimEnd(); }
};
} // namespace

TEST_F (CSVPresetLayout1, ExportsTheGivenImageAndLeavesTheEditBuffer)
{
    auto& csv = *CSVManager::getInstance();
    const auto image = preset1 (5, "From Image");

    juce::String text;
    ASSERT_TRUE (csv.writeCSV1 (image, text).wasOk());
    // The image and the edit buffer carry different names, so the text shows which of the two was
    // exported.
    EXPECT_TRUE (text.contains (",10.0,\"From Image")) << text.substring (0, 60);
    EXPECT_FALSE (text.contains ("Edited"));
    EXPECT_TRUE (text.contains (",139,\"")) << "the input block is in use";
    EXPECT_EQ (editBufferName(), "Edited");

    // Starts empty, so the reader has to give it the full image size itself.
    std::vector<uint8_t> back;
    ASSERT_TRUE (csv.readCSV1 (text, back).wasOk());
    EXPECT_EQ (editBufferName(), "Edited") << "the import does not overwrite the edit buffer";
    ASSERT_EQ (back.size(), 2060u);
    EXPECT_EQ (AssetUtilities::getInstance()->getAssetNameFromSysex (back).trimEnd(), "From Image");

    // Written again from the image it made, the file is the same: nothing was lost on the way.
    juce::String again;
    ASSERT_TRUE (csv.writeCSV1 (back, again).wasOk());
    EXPECT_EQ (again, text);
}

TEST_F (CSVPresetLayout1, TheVersionIsAnyNumberAboveZero)
{
    auto& csv = *CSVManager::getInstance();
    juce::String good;
    ASSERT_TRUE (csv.writeCSV1 (preset1 (5, "Good"), good).wasOk());
    juce::StringArray values;
    // Splits at commas outside quotes and keeps the quotes, so joining the values with commas
    // gives valid text again. The version is value 1.
    values.addTokens (good, ",", "\"");

    // "1e2147483648" overflowed the exponent of the framework's number parser, which then read it as zero.
    const std::pair<const char*, bool> versions[] = {
        { "10.0", true },         { " 1", true }, { "+2.5", true }, { "0.001", true },
        { "1e2147483648", true }, { "3x", true }, { "0", false },   { "0.0e5", false },
        { "-1", false },          { "x", false }, { "", false },    { ".", false }
    };
    // A leading number above zero is enough: "3x" counts as 3, while "0.0e5" is still zero and "."
    // has no digits.
    for (const auto& [version, accepted] : versions)
    {
        auto v = values;
        v.set (1, version);
        std::vector<uint8_t> back;
        EXPECT_EQ (csv.readCSV1 (v.joinIntoString (","), back).wasOk(), accepted) << version;
    }
}

TEST_F (CSVPresetLayout1, HostileLayout1FilesAreRefused)
{
    auto& csv = *CSVManager::getInstance();
    const auto image = preset1 (5, "Good");
    juce::String good;
    ASSERT_TRUE (csv.writeCSV1 (image, good).wasOk());
    juce::StringArray values;
    values.addTokens (good, ",", "\"");
    // The first effect record starts after the lead (3), the grid (144) and the modifiers (221).
    const int effectStart = 3 + 144 + 221;

    // Works on a copy, so each case differs from the good text in a single value. The first effect
    // record is at 3 + 144 + 221 = 368.
    const auto with = [&values] (int index, const juce::String& value)
    {
        auto v = values;
        v.set (index, value);
        return v.joinIntoString (",");
    };
    struct Case
    {
        const char* what;
        juce::String text;
    };
    const Case cases[] = {
        { "empty", "" },
        { "truncated", good.substring (0, good.length() - 40) },
        { "layout 2 lead", with (0, "3") },
        { "version text missing", with (1, "\"x\"") },
        { "another effect's record in this place", with (effectStart, "168") },
        { "no end marker", with (values.size() - 1, "1") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Three bytes that no import would produce: a refused text may neither resize nor change
        // the target.
        std::vector<uint8_t> back { 1, 2, 3 };
        EXPECT_TRUE (csv.readCSV1 (c.text, back).failed());
        EXPECT_EQ (back, (std::vector<uint8_t> { 1, 2, 3 }));
        EXPECT_EQ (editBufferName(), "Edited");
    }
}
