/*
 * Exercises the system settings from three sides: the setters that change one row, the page
 * handler that turns keys into setter calls, and the store and recall of the whole configuration.
 * Settings live in the global config words, and each setter limits its word and rewrites the
 * matching text row, so most tests check both. Pedal calibration and controller learning span
 * several calls: a start, repeated ticks with message 25, then a finish or a cancel. Since all
 * this state is global, the fixture resets it before a test and ends a calibration left running
 * after it.
 */
#include "unitmodel1/core/SystemSettings.h"
#include "ModelFixture.h"
#include "core/SettingsKeys.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/GlobalBlock.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

using namespace PROTOCOL1;

TEST_F (FirstGenModel, SystemSettingsDefaults)
{
    io_init();
    EXPECT_EQ (config[controllerWord (0)], 10) << "INPUT VOLUME";
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (config[157 + k], 16 + k);
    // These words lie outside the controller rows, but io_init has to fill them as well.
    EXPECT_EQ (config[155], 120);
    EXPECT_EQ (config[22 + 100], 100);
    EXPECT_EQ (config[configSysexIdWord], gQOR_FX_DEFAULT_SYSEX_ID);
    EXPECT_EQ (config[controllerWord (88)], 98);
    // Row 88 is the last controller. An index past it gives -1 rather than a word, so callers have
    // to check before they index config with the result.
    EXPECT_EQ (controllerWord (89), -1);
}

TEST_F (FirstGenModel, ControllerNumbersWrap)
{
    io_init();
    const int word = controllerWord (3);
    config[word] = 130;
    // Controller settings form a ring from 1 to 130: stepping up from 130 gives 1, and stepping
    // down from 1 gives 130. The value 0 is skipped.
    io_set_ctrl (3, 7, 0);
    EXPECT_EQ (config[word], 1);
    io_set_ctrl (3, 8, 0);
    EXPECT_EQ (config[word], 130);
}

TEST_F (FirstGenModel, RecallConfigKeepsTheWholeSysexIdAndRebuildsThePresetNumber)
{
    io_init();
    std::vector<int32_t> stored (configWords, 0);
    for (int w = 0; w < configWords; ++w)
        stored[static_cast<size_t> (w)] = config[w];
    stored[configSysexIdWord] = 0x123456;
    // A stored word carries one byte, so the preset number is split: 300 becomes 44 in word 1 and
    // 1 in word 685. Recall joins them again as 1 * 256 + 44.
    stored[1] = 300 & 0xFF;
    stored[685] = 300 >> 8;
    recallConfig (stored.data());
    EXPECT_EQ (config[configSysexIdWord], 0x123456);
    EXPECT_EQ (config[1], 300);

    // Here the joined number is 3 * 256 + 255 = 1023, which recall limits to 383.
    stored[1] = 0xFF;
    stored[685] = 3;
    recallConfig (stored.data());
    EXPECT_EQ (config[1], 383) << "limited to the last preset";
    // A null image has to be tolerated; the test only needs the call to return.
    recallConfig (nullptr);
}

namespace
{
class SystemSettings : public FirstGenModel
{
protected:
    void SetUp() override
    {
        // The base set-up comes first. The page state is then cleared before the two init calls,
        // so that no tab, row or learning state from an earlier test affects the defaults. The
        // previous page is 2 because the exit tests expect to return there.
        FirstGenModel::SetUp();
        mapFrom = 0;
        ioTab = 0;
        for (auto& row : ioSelected)
            row = 0;
        ioLearning = 0;
        flagreg = 0;
        midimsg[2] = 0;
        gui_page = ioPage;
        prev_gui_page = 2;
        global_init();
        io_init();
    }

    void TearDown() override
    {
        // The calibration state is global and would take over the keys of the next test. Message
        // 10 cancels it without storing a range.
        if (calibratingPedal() >= 0)
            calibratePedal (10);
        FirstGenModel::TearDown();
    }

    // The tables hold rows of a fixed width in one array, each read up to its terminating zero.
    static std::string text (const char* table, int row) { return table + ioTextWidth * row; }

    /** Selects a row of the current list tab from the top. */
    static void selectRow (int row)
    {
        // A hundred steps up reach the top from any row, since even the controller list has only
        // 89 rows and the selection stops at its end. The steps down then count from row 0.
        for (int k = 0; k < 100; ++k)
            io_gui (1);
        for (int k = 0; k < row; ++k)
            io_gui (2);
    }
};
} // namespace

TEST_F (SystemSettings, DefaultsShowTheirTexts)
{
    // The texts are not always the stored number: MIDI row 0 holds a channel counted from 0 and
    // shows it counted from 1, and controller values are shown as they are.
    const std::tuple<const char*, int, const char*> cases[] = {
        { audioStr, 0, "LEFT ONLY" }, { audioStr, 2, "STEREO" }, { audioStr, 3, "NORMAL" },
        { audioStr, 5, "OFF" },       { midiStr, 0, "1" },       { midiStr, 1, "ON" },
        { midiStr, 2, "NONE" },       { midiStr, 3, "0" },       { midiStr, 4, "0" },
        { midiStr, 5, "7D 00 00" },   { midiStr, 7, "OFF" },     { midiStr, 8, "" },
        { ctrlStr, 0, "10" },         { ctrlStr, 88, "98" },     { pedalStr, 0, "CONTINUOUS" },
        { pedalStr, 1, "MOMENTARY" }, { pedalStr, 2, "NONE" },   { pedalStr, 5, "0" },
        { pedalStr, 6, "<ENTER>" },
    };
    for (const auto& [table, row, expected] : cases)
        EXPECT_EQ (text (table, row), expected) << "row " << row;
    EXPECT_EQ (config[20], 1);
    EXPECT_EQ (config[269], 0);
    EXPECT_EQ (config[270], 1);
}

TEST_F (SystemSettings, SettersLimitTheValueAndWriteItsText)
{
    using Setter = void (*) (int, int, int);
    // Action 23 sets a value, 7 steps up and 8 steps down. The cases run in order on the same
    // words, so the steps depend on the rows before them: controller row 3 goes 129, 130, 1, 130.
    // Small choices and channels stop at their ends, as with 40 limited to 16, while controller
    // numbers wrap.
    const std::tuple<Setter, char*, int, int, int, int, const char*> cases[] = {
        // setter, table, row, action, value, config word, text
        { io_set_prgrm, midiStr, 0, 23, 16, 16, "OMNI" },
        { io_set_prgrm, midiStr, 0, 23, 0, 0, "1" },
        { io_set_prgrm, midiStr, 0, 23, 40, 16, "OMNI" },
        { io_set_prgrm, midiStr, 0, 23, -3, 0, "1" },
        { io_set_prgrm, midiStr, 2, 7, 0, 1, "CUSTOM" },
        { io_set_prgrm, midiStr, 5, 23, 0x123456, 0x123456, "12 34 56" },
        { io_set_prgrm, midiStr, 5, 23, 0x7FFFFFFF, 0xFFFFFF, "FF FF FF" },
        { io_set_ctrl, ctrlStr, 3, 23, 128, 128, "NONE" },
        { io_set_ctrl, ctrlStr, 3, 23, 129, 129, "PEDAL1" },
        { io_set_ctrl, ctrlStr, 3, 7, 0, 130, "PEDAL2" },
        { io_set_ctrl, ctrlStr, 3, 7, 0, 1, "1" },        // stepping up from 130 wraps
        { io_set_ctrl, ctrlStr, 3, 8, 0, 130, "PEDAL2" }, // and down from 1
        { io_set_ctrl, ctrlStr, 3, 21, 64, 64, "64" },    // controller numbers take 21 too
        { io_set_audio, audioStr, 2, 23, 2, 2, "COPY L->R" },
        { io_set_audio, audioStr, 3, 23, 5, 1, "INVERT" },
        { io_set_audio, audioStr, 0, 21, 2, 0, "LEFT ONLY" }, // 21 does not set the small choices
        { io_set_pedal, pedalStr, 3, 23, 2, 2, "PEDAL2" },
        { io_set_pedal, pedalStr, 0, 8, 0, 0, "CONTINUOUS" },
    };
    for (const auto& [setter, table, row, action, value, expected, shown] : cases)
    {
        setter (row, action, value);
        // The tables are not laid out alike in config, so the word is looked up for each setter.
        // Only the rows used in the cases above are mapped; a new case with another row needs its
        // word added here.
        int word = -1;
        if (setter == io_set_prgrm)
            word = row == 0 ? 19 : (row == 2 ? 21 : configSysexIdWord);
        else if (setter == io_set_ctrl)
            word = controllerWord (row);
        else if (setter == io_set_audio)
            word = row == 0 ? 16 : (row == 2 ? 688 : 683);
        else
            word = 269 + row;
        EXPECT_EQ (config[word], expected) << "row " << row << ", action " << action << ", value " << value;
        EXPECT_EQ (text (table, row), shown) << "row " << row << ", action " << action << ", value " << value;
    }
}

TEST_F (SystemSettings, ReapplyOnlyLimitsAndRewritesTheText)
{
    config[270] = 2;
    // Action 21 with value 0 does not store the 0 here. It keeps the 2 already in the word and
    // only brings the text up to date.
    io_set_pedal (1, 21, 0);
    EXPECT_EQ (config[270], 2);
    EXPECT_EQ (text (pedalStr, 1), "LATCHING");

    config[269] = 9; // a stored byte out of range
    io_set_pedal (0, 0, 0);
    EXPECT_EQ (config[269], 2);
    EXPECT_EQ (text (pedalStr, 0), "LATCHING");

    // Rows without a setting, below 0 or past the end have to be ignored by each setter, because
    // the page handler passes on whichever row is selected.
    io_set_prgrm (12, 23, 5); // a row without a setting
    EXPECT_EQ (text (midiStr, 12), "");
    io_set_audio (6, 23, 1);
    io_set_pedal (-1, 23, 1);
    io_set_ctrl (89, 23, 1);
}

TEST_F (SystemSettings, PresetEndNeverFallsBelowPresetStart)
{
    // Raising the start to 50 pulls the end up from 20 to 50. Stepping the end down would give 49,
    // which is below the start, so it stays at 50. An end of 200 is limited to 127 and leaves the
    // start alone.
    io_set_pedal (5, 23, 20);
    io_set_pedal (4, 23, 50);
    EXPECT_EQ (config[274], 50);
    EXPECT_EQ (text (pedalStr, 5), "50");
    io_set_pedal (5, 8, 0);
    EXPECT_EQ (config[274], 50);
    io_set_pedal (5, 23, 200);
    EXPECT_EQ (config[274], 127);
    EXPECT_EQ (text (pedalStr, 4), "50");
}

TEST_F (SystemSettings, MapToEditsTheEntryThatMapFromSelects)
{
    // Row 3 picks an entry and row 4 edits it, in a table that begins at word 22. With entry 5
    // picked, 77 goes to word 27. Word 26 must still hold 4, which shows that the row number is
    // not used as the index.
    io_set_prgrm (3, 23, 5);
    EXPECT_EQ (text (midiStr, 4), "5") << "the entry maps to itself by default";
    io_set_prgrm (4, 23, 77);
    EXPECT_EQ (config[22 + 5], 77);
    EXPECT_EQ (config[22 + 4], 4);
    // Moving to another entry has to refresh row 4 as well, otherwise it would still show 77 for
    // entry 6.
    io_set_prgrm (3, 7, 0);
    EXPECT_EQ (text (midiStr, 3), "6");
    EXPECT_EQ (text (midiStr, 4), "6");
    io_set_prgrm (3, 23, 500);
    EXPECT_EQ (mapFrom, 127);
    // The index stops at 127 but the mapped value may go up to 254, so the two limits differ.
    io_set_prgrm (4, 23, 300);
    EXPECT_EQ (config[22 + 127], 254);
}

TEST_F (SystemSettings, UserChangesKeepThePresetHighByte)
{
    // The high byte of 300 is 300 >> 8 = 1. It reaches word 685 only with an action that changes a
    // setting, not with a refresh.
    config[1] = 300;
    io_set_audio (0, 21, 0);
    EXPECT_EQ (config[685], 0) << "a refresh stores nothing";
    io_set_audio (0, 7, 0);
    EXPECT_EQ (config[685], 1);
}

TEST_F (SystemSettings, SettingsRoundTripThroughTheStoredImage)
{
    io_set_audio (1, 23, 2);
    io_set_audio (5, 23, 1);
    io_set_prgrm (0, 23, 9);
    io_set_prgrm (2, 23, 1);
    io_set_prgrm (3, 23, 10);
    io_set_prgrm (4, 23, 99);
    io_set_prgrm (5, 23, 0x0A0B0C);
    io_set_prgrm (7, 23, 1);
    io_set_ctrl (6, 23, 129);
    io_set_ctrl (88, 23, 3);
    io_set_pedal (0, 23, 2);
    io_set_pedal (4, 23, 12);
    config[276] = 2;
    config[155] = 97;
    config[1] = 300;
    global_update (0); // the custom scales start at 0 and are limited to 103 .. 151 once applied

    std::vector<int32_t> stored (configWords, 0);
    storeConfig (stored.data());
    // The identifier needs more than a byte, so it is taken out for the maximum check and put back
    // afterwards, before the image is recalled.
    stored[configSysexIdWord] = 0;
    EXPECT_LE (*std::max_element (stored.begin(), stored.end()), 0xFF) << "every other stored word fits one byte";
    stored[configSysexIdWord] = 0x0A0B0C;
    const std::vector<int32_t> settings (config, config + configWords);
    const std::string audio (audioStr, sizeof (audioStr)), midi (midiStr, sizeof (midiStr)),
        ctrl (ctrlStr, sizeof (ctrlStr)), pedals (pedalStr, sizeof (pedalStr));

    // Everything is wiped and set to defaults before the recall, so a value that matches
    // afterwards came from the image or equals the default. The flags are cleared too, so that the
    // digital flag can only come from the recall.
    for (auto& word : config)
        word = 0;
    io_init();
    flagreg = 0;
    recallConfig (stored.data());

    for (int w = 0; w < configWords; ++w)
        EXPECT_EQ (config[w], settings[(size_t) w]) << "word " << w;
    EXPECT_EQ (config[1], 300);
    EXPECT_EQ (config[configSysexIdWord], 0x0A0B0C);
    EXPECT_EQ (std::string (audioStr, sizeof (audioStr)), audio);
    EXPECT_EQ (std::string (ctrlStr, sizeof (ctrlStr)), ctrl);
    EXPECT_EQ (std::string (pedalStr, sizeof (pedalStr)), pedals);
    // The stored channel 9 is shown as 10.
    EXPECT_EQ (text (midiStr, 0), "10");
    EXPECT_EQ (text (midiStr, 5), "0A 0B 0C");
    EXPECT_EQ (flagreg & digitalInputFlag, digitalInputFlag) << "the reloaded input source reaches the hardware flag";
}

TEST_F (SystemSettings, RecalledBytesOutOfRangeAreLimited)
{
    // Every word starts as 255, the largest byte a damaged or foreign image can hold. The high
    // byte in word 685 is set to 0, so the preset number is plain 255 and stays below its limit of
    // 383.
    std::vector<int32_t> stored (configWords, 0xFF);
    stored[configSysexIdWord] = 0x7D0000;
    stored[685] = 0;
    recallConfig (stored.data());
    EXPECT_EQ (config[19], 16);
    EXPECT_EQ (config[269], 2);
    EXPECT_EQ (config[274], 127);
    EXPECT_EQ (config[controllerWord (0)], 1) << "255 wraps like a step past the last controller number";
    EXPECT_EQ (config[1], 255);
    EXPECT_EQ (text (midiStr, 0), "OMNI");
}

//======================================================================================================================
TEST_F (SystemSettings, CalibrationTakesTheRangeThePedalMovedThrough)
{
    // The reading at the start counts as part of the range. The pedal then moves between 0.4 and
    // 0.8, so the range is 0.2 to 0.8, stored as 0.2 * 255 = 51 and 0.8 * 255 = 204. The scale is
    // the inverse of the width, 1 / 0.6.
    ctrlinfo.pedal1.raw = 0.2f;
    io_set_pedal (6, 9, 0);
    EXPECT_EQ (calibratingPedal(), 0);
    for (const float reading : { 0.5f, 0.8f, 0.4f })
    {
        ctrlinfo.pedal1.raw = reading;
        calibratePedal (25);
    }
    calibratePedal (9);
    EXPECT_EQ (calibratingPedal(), -1);
    EXPECT_EQ (config[265], 51);
    EXPECT_EQ (config[266], 204);
    EXPECT_EQ (config[267], 0) << "the other pedal keeps its calibration";
    EXPECT_EQ (config[268], 255);
    EXPECT_NEAR (ctrlinfo.pedal1.offset, 0.2f, 1e-6f);
    EXPECT_NEAR (ctrlinfo.pedal1.scale, 1.0f / 0.6f, 1e-4f);
    EXPECT_EQ (prev_gui_page, ioPage);
}

TEST_F (SystemSettings, CalibrationEdgeCases)
{
    struct Case
    {
        const char* name;
        int pedal;
        std::vector<float> readings;
        int finish;
        int expectedMin, expectedMax;
    };
    const Case cases[] = {
        { "a pedal left alone keeps its calibration", 0, { 0.5f, 0.5f }, 9, 0, 255 },
        { "exit cancels", 0, { 0.1f, 0.9f }, 10, 0, 255 },
        { "readings beyond the range are limited", 1, { -0.3f, 1.7f }, 9, 0, 255 },
        { "a reading that is not a number counts as 0", 1, { std::nanf (""), 0.5f }, 9, 0, 128 },
        { "pedal 2 uses its own words", 1, { 0.4f, 0.6f }, 9, 102, 153 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both pedals return to the full range before each case, so an expected 0 and 255 can mean
        // an unchanged calibration.
        config[265] = config[267] = 0;
        config[266] = config[268] = 255;
        auto& pedal = c.pedal == 0 ? ctrlinfo.pedal1 : ctrlinfo.pedal2;
        // The first reading is in place before the calibration starts, because the start takes it
        // into the range. A value left from the previous case would widen the result.
        pedal.raw = c.readings.front();
        io_set_pedal (6 + c.pedal, 9, 0);
        for (const float reading : c.readings)
        {
            pedal.raw = reading;
            calibratePedal (25);
        }
        calibratePedal (c.finish);
        EXPECT_EQ (calibratingPedal(), -1);
        EXPECT_EQ (config[265 + 2 * c.pedal], c.expectedMin);
        EXPECT_EQ (config[266 + 2 * c.pedal], c.expectedMax);
        EXPECT_TRUE (std::isfinite (pedal.scale));
    }
}

TEST_F (SystemSettings, EqualCalibrationWordsGiveAFiniteScale)
{
    // Equal limits give a width of 0, and dividing by it would make the scale infinite.
    config[265] = config[266] = 90;
    updatePedalCal();
    EXPECT_TRUE (std::isfinite (ctrlinfo.pedal1.scale));
}

TEST_F (SystemSettings, CalibrationRunsFromThePedalTab)
{
    for (int k = 0; k < 4; ++k)
        io_gui (6);
    ASSERT_EQ (ioTab, 4);
    // Rows 6 and 7 start the calibration of pedal 1 and pedal 2, so row 7 gives pedal index 1.
    selectRow (7); // PEDAL2 CAL
    ctrlinfo.pedal2.raw = 0.0f;
    EXPECT_EQ (io_gui (9), 0);
    EXPECT_EQ (calibratingPedal(), 1);
    ctrlinfo.pedal2.raw = 1.0f;
    io_gui (2); // every key goes to the calibration, none moves the list
    EXPECT_EQ (ioSelected[4], 7);
    io_gui (9);
    EXPECT_EQ (calibratingPedal(), -1);
    EXPECT_EQ (config[267], 0);
    EXPECT_EQ (config[268], 255);
}

//======================================================================================================================
TEST_F (SystemSettings, TabsMoveWithinTheFive)
{
    // Each case holds a start tab, a message and the resulting tab. Messages 5 and 6 move left and
    // right and stop at the ends. A tab of 9 is brought back to 4 even by message 0, which moves
    // nothing.
    const std::tuple<int, int, int> cases[] = {
        { 0, 5, 0 }, { 0, 6, 1 }, { 4, 6, 4 }, { 3, 5, 2 }, { 9, 0, 4 },
    };
    for (const auto& [start, message, expected] : cases)
    {
        ioTab = start;
        io_gui (message);
        EXPECT_EQ (ioTab, expected) << "from " << start << ", message " << message;
    }
}

TEST_F (SystemSettings, InputSourceDrivesTheDigitalFlag)
{
    ioTab = 0;
    // A preset of 256 has the high byte 1, so word 685 shows whether the key press stored the
    // change.
    config[1] = 256;
    // The source steps from 0 to 2 and stops there; the repeated step up changes nothing. The flag
    // is set only at source 2 and has to be cleared again on the way down.
    const std::tuple<int, int, bool> steps[] = { { 7, 1, false }, { 7, 2, true }, { 7, 2, true }, { 8, 1, false } };
    for (const auto& [message, source, digital] : steps)
    {
        io_gui (message);
        EXPECT_EQ (config[276], source);
        EXPECT_EQ ((flagreg & digitalInputFlag) != 0, digital) << source;
    }
    EXPECT_EQ (config[685], 1) << "the change was stored";
    EXPECT_EQ (io_gui (10), 1);
    EXPECT_EQ (gui_page, 2);
}

TEST_F (SystemSettings, ListTabsApplyTheSelectedRow)
{
    ioTab = 1; // AUDIO
    selectRow (2);
    io_gui (7);
    EXPECT_EQ (config[688], 1);
    EXPECT_EQ (text (audioStr, 2), "L+R SUM");

    ioTab = 2; // MIDI
    selectRow (1);
    io_gui (8);
    EXPECT_EQ (config[20], 0);
    // Twenty steps down run past the end of the MIDI list, so the selection stops at its last row.
    selectRow (20);
    EXPECT_EQ (ioSelected[2], midiRows - 1);
    io_gui (7); // a row without a setting
    EXPECT_EQ (io_gui (10), 1);
    EXPECT_EQ (gui_page, 2);
}

TEST_F (SystemSettings, LearningTakesTheNextControllerOrPedal)
{
    ioTab = 3;     // CTRL
    selectRow (6); // EXTERNAL 1
    const int word = controllerWord (6);

    io_gui (9);
    EXPECT_EQ (ioLearning, 1);
    // None of these values is a controller number that can be learned, so each tick leaves
    // learning on and the setting at its default of 16.
    for (const int waiting : { 0, -1, 200 })
    {
        midimsg[2] = waiting;
        io_gui (25);
        EXPECT_EQ (ioLearning, 1) << waiting;
        EXPECT_EQ (config[word], 16) << waiting;
    }
    midimsg[2] = 74;
    io_gui (25);
    EXPECT_EQ (ioLearning, 0);
    EXPECT_EQ (config[word], 74);
    EXPECT_EQ (text (ctrlStr, 6), "74");

    // The pedal's position at the start is the reference. Moving from 0.1 to 0.3 is too little,
    // while 0.5 is 0.4 away and selects pedal 2, stored as 130. The old controller number 74 has
    // to be cleared at the start, or the first tick would learn it again.
    ctrlinfo.pedal2.value = 0.1f;
    io_gui (9);
    EXPECT_EQ (midimsg[2], 0) << "learning starts from no controller";
    ctrlinfo.pedal2.value = 0.3f; // not far enough
    io_gui (25);
    EXPECT_EQ (ioLearning, 1);
    ctrlinfo.pedal2.value = 0.5f;
    io_gui (25);
    EXPECT_EQ (config[word], 130);
    EXPECT_EQ (text (ctrlStr, 6), "PEDAL2");

    io_gui (9);
    // Exit has two stages. The first one ends learning, keeps the setting and returns 0 to stay on
    // the page; the second returns 1 and leaves.
    EXPECT_EQ (io_gui (10), 0) << "exit ends learning first";
    EXPECT_EQ (ioLearning, 0);
    EXPECT_EQ (config[word], 130);
    EXPECT_EQ (io_gui (10), 1);
}
