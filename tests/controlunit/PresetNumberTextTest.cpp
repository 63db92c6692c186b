/*
 * Runs tables of number texts through the three conversions of PresetNumberText. typedIndex turns
 * text into an index without a range check, sourceIndex fits such a number to a source and refuses
 * what falls outside, and wheelIndex moves one step and wraps. A source gives its count, the
 * display offset and the index its first preset stands for, in that order.
 */
#include "controlunit/PresetNumberText.h"

#include <gtest/gtest.h>

TEST (PresetNumberText, TypedNumbersGiveTheUnitIndex)
{
    // A small number after a letter counts within the bank, so B5 is 128 + 5 = 133, while B133 is
    // already the full number and stays 133. The offset is then taken off (B5 at offset 1 gives
    // 132), but not from a lone letter: c stays 256. A0 at offset 1 comes back as -1, left for the
    // caller to refuse.
    const std::tuple<const char*, int, int> cases[] = {
        { "B5", 0, 133 }, { "b133", 0, 133 }, { "B2", 0, 130 },   { "B130", 0, 130 }, { "C", 0, 256 },
        { "c", 1, 256 },  { "27", 0, 27 },    { "027", 0, 27 },   { "1", 1, 0 },      { "A128", 1, 127 },
        { "A0", 1, -1 },  { "B5", 1, 132 },   { "C127", 0, 383 }, { "", 0, 0 },       { "A", 0, 0 },
        { "0", 1, -1 },   { "999", 0, 999 },  { "CA", 0, 0 },
    };
    for (const auto& [text, offset, expected] : cases)
        EXPECT_EQ (PresetNumberText::typedIndex (text, offset), expected) << text << " offset " << offset;
}

TEST (PresetNumberText, NumbersOutsideTheSourceAreRefused)
{
    const PresetNumberText::Source unit { 384, 0, 0 };
    const PresetNumberText::Source unitOffset { 384, 1, 0 };
    const PresetNumberText::Source bank { 128, 0, 0 };
    const PresetNumberText::Source bankB { 128, 0, 128 }; // a bank B file showing its actual numbers

    // The range is judged after the offset and the first index are taken off: 384 in unitOffset is
    // 383, the last preset, while 0 becomes -1 and is refused. In bankB, 130 gives 130 - 128 = 2,
    // and 127 lies below the bank.
    const std::tuple<const char*, PresetNumberText::Source, std::optional<int>> cases[] = {
        { "B5", unit, 133 },
        { "383", unit, 383 },
        { "384", unit, std::nullopt },
        { "0", unitOffset, std::nullopt },
        { "384", unitOffset, 383 },
        { "A0", unitOffset, std::nullopt },
        { "127", bank, 127 },
        { "128", bank, std::nullopt },
        { "B5", bank, std::nullopt },
        { "130", bankB, 2 },
        { "B5", bankB, 5 },
        { "127", bankB, std::nullopt },
        { "999", unit, std::nullopt },
        { "5", { 0, 0, 0 }, std::nullopt },
    };
    for (const auto& [text, source, expected] : cases)
        EXPECT_EQ (PresetNumberText::sourceIndex (text, source), expected) << text;
}

TEST (PresetNumberText, TheWheelStepsOneAndWrapsAtTheCount)
{
    const PresetNumberText::Source bank { 128, 0, 0 };
    const PresetNumberText::Source bankOffset { 128, 1, 0 };
    const PresetNumberText::Source unit { 384, 0, 0 };

    // The offset comes off before the step: 128 in bankOffset is index 127, so one step up wraps
    // to 0. Text beyond the source, such as 500, gives 0 rather than a neighbour, and so does a
    // source with no presets.
    const std::tuple<const char*, bool, PresetNumberText::Source, int> cases[] = {
        { "000", false, bank, 127 },    { "127", true, bank, 0 },      { "126", true, bank, 127 },
        { "005", true, bank, 6 },       { "005", false, bank, 4 },     { "001", false, bankOffset, 127 },
        { "128", true, bankOffset, 0 }, { "127", true, unit, 128 },    { "383", true, unit, 0 },
        { "500", false, bank, 0 },      { "7", true, { 0, 0, 0 }, 0 },
    };
    for (const auto& [text, up, source, expected] : cases)
        EXPECT_EQ (PresetNumberText::wheelIndex (text, up, source), expected) << text << (up ? " up" : " down");
}
