/*
 * Manages the unit's system settings: the words in config, the text tables that show them and the
 * five-tab I/O page that edits them. The io_set functions are the common path: each changes one
 * word, rewrites its text and, for storing actions, calls saveConfig. io_init sends defaults
 * through them, io_update runs them for every row after a reload, and io_gui passes key messages
 * on as their action. Pedal calibration is a separate mode that takes over io_gui until it ends.
 * storeConfig and recallConfig convert between config and a stored image that keeps one byte per
 * word, apart from the identifier.
 */
#include "unitmodel1/core/SystemSettings.h"

#include "core/SettingsKeys.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/GlobalBlock.h"
#include "unitmodel1/core/ValueConversions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace PROTOCOL1
{
int32_t flagreg = 0;
// Slot 2 is what controller learning reads: io_gui_ctrl clears it when learning starts and takes a
// later value of 1 to 127 as the controller number.
int32_t midimsg[4] = {};
// The text tables are flat arrays with a fixed stride: row n starts at n * ioTextWidth. putText
// writes them and the list boxes read them with the same stride.
char audioStr[audioRows * ioTextWidth] = {};
char midiStr[midiRows * ioTextWidth] = {};
char ctrlStr[controllerItems * ioTextWidth] = {};
char pedalStr[pedalRows * ioTextWidth] = {};
// The map entry that MAP TO shows and edits. It is not a config word, so storeConfig does not keep
// it.
int32_t mapFrom = 0;
int32_t ioTab = 0;
// One remembered row per tab, so returning to a tab finds the old selection.
int32_t ioSelected[5] = {};
int32_t ioLearning = 0;

// The order must match audioWords and the case numbers in io_set_audio, since all three are tied
// together by row number.
const char* const audioNames[audioRows] = { "INPUT 1 SELECT", "INPUT 2 SELECT", "OUTPUT 1 MODE",
                                            "OUTPUT 1 PHASE", "OUTPUT 2 PHASE", "COPY OUT1 TO OUT2" };
const char* const midiNames[midiRows] = { "MIDI CHANNEL",
                                          "PROG CHANGE",
                                          "MAPPING MODE",
                                          "MAP FROM",
                                          "MAP TO",
                                          "SYSEX ID",
                                          "DISPLAY OFFSET",
                                          "IGNORE REDUNDANT PC",
                                          "SEND REALTIME SYSEX",
                                          "MIDI PC OFFSET",
                                          "EXTERN 1 INIT VALUE",
                                          "EXTERN 2 INIT VALUE",
                                          "EXTERN 3 INIT VALUE",
                                          "EXTERN 4 INIT VALUE",
                                          "EXTERN 5 INIT VALUE",
                                          "EXTERN 6 INIT VALUE",
                                          "EXTERN 7 INIT VALUE",
                                          "EXTERN 8 INIT VALUE" };
const char* const pedalNames[pedalRows] = { "PEDAL1 TYPE",  "PEDAL2 TYPE", "PRESET INCR", "PRESET DECR",
                                            "PRESET START", "PRESET END",  "PEDAL1 CAL",  "PEDAL2 CAL" };
// The order must match the ranges in controllerWordOf. Item 27, AMP1 BYP, is the first of the
// block bypasses and maps to word 165; item 37, DELAY1 BYP, maps to 165 + 10 = 175.
const char* const ctrlNames[controllerItems] = {
    "INPUT VOLUME",    "OUT1 VOLUME",  "OUT2 VOLUME",  "BYPASS",        "TEMPO TAP",     "TUNER",
    "EXTERNAL 1",      "EXTERNAL 2",   "EXTERNAL 3",   "EXTERNAL 4",    "EXTERNAL 5",    "EXTERNAL 6",
    "EXTERNAL 7",      "EXTERNAL 8",   "LOOPER1 REC",  "LOOPER1 PLAY",  "LOOPER1 ONCE",  "LOOPER1 DUB",
    "LOOPER1 REV",     "LOOPER2 REC",  "LOOPER2 PLAY", "LOOPER2 ONCE",  "LOOPER2 DUB",   "LOOPER2 REV",
    "GLOBAL BYPASS",   "VOLUME INCR",  "VOLUME DECR",  "AMP1 BYP",      "AMP2 BYP",      "CABINET1 BYP",
    "CABINET2 BYP",    "CHORUS1 BYP",  "CHORUS2 BYP",  "COMPRESS1 BYP", "COMPRESS2 BYP", "CROSSOVER 1 BYP",
    "CROSSOVER 2 BYP", "DELAY1 BYP",   "DELAY2 BYP",   "DRIVE1 BYP",    "DRIVE2 BYP",    "ENHANCER BYP",
    "FILTER1 BYP",     "FILTER2 BYP",  "FILTER3 BYP",  "FILTER4 BYP",   "FLANGER1 BYP",  "FLANGER2 BYP",
    "FORMANT BYP",     "FXLOOP BYP",   "GATE1 BYP",    "GATE2 BYP",     "GRAPHEQ1 BYP",  "GRAPHEQ2 BYP",
    "GRAPHEQ3 BYP",    "GRAPHEQ4 BYP", "MEGATAP1 BYP", "MULTCOMP1 BYP", "MULTCOMP2 BYP", "MULTIDLY1 BYP",
    "MULTIDLY2 BYP",   "PARAEQ1 BYP",  "PARAEQ2 BYP",  "PARAEQ3 BYP",   "PARAEQ4 BYP",   "PHASER1 BYP",
    "PHASER2 BYP",     "PITCH1 BYP",   "PITCH2 BYP",   "QDCHORUS1 BYP", "QDCHORUS2 BYP", "RESONATR1 BYP",
    "RESONATR2 BYP",   "REVERB1 BYP",  "REVERB2 BYP",  "RINGMOD BYP",   "ROTARY1 BYP",   "ROTARY2 BYP",
    "SYNTH1 BYP",      "SYNTH2 BYP",   "TREMOLO1 BYP", "TREMOLO2 BYP",  "VOCODER BYP",   "VOLUME1 BYP",
    "VOLUME2 BYP",     "VOLUME3 BYP",  "VOLUME4 BYP",  "WAHWAH1 BYP",   "WAHWAH2 BYP"
};

namespace
{
const char* const inputSelectStr[3] = { "LEFT ONLY", "L+R SUM", "STEREO" };
const char* const outputModeStr[3] = { "STEREO", "L+R SUM", "COPY L->R" };
const char* const phaseStr[2] = { "NORMAL", "INVERT" };
const char* const mappingStr[2] = { "NONE", "CUSTOM" };
const char* const pedalTypeStr[3] = { "CONTINUOUS", "MOMENTARY", "LATCHING" };
const char* const pedalPresetStr[3] = { "NONE", "PEDAL1", "PEDAL2" };
const char* const inputSourceStr[3] = { "ANALOG FRONT", "ANALOG REAR", "DIGITAL" };
const char* const ioTabs[5] = { "MODE", "AUDIO", "MIDI", "CTRL", "PEDAL" };

// the MIDI rows' values for io_update: channel 1, program changes on, no mapping, the first map entry mapped to
// itself, the maker's identifier, no display offset, redundant program changes taken
const int midiInitvals[8] = { 0, 1, 0, 0, 0, gQOR_FX_DEFAULT_SYSEX_ID, 0, 0 };

constexpr int audioWords[audioRows] = { 16, 17, 688, 683, 684, 706 };
// Covers pedal rows 0 to 5 only. Rows 6 and 7 start a calibration and have no word here, so they
// must not index this table.
constexpr int pedalWords[6] = { 269, 270, 271, 272, 273, 274 };
constexpr int presetStartWord = 273;
constexpr int presetEndWord = 274;
constexpr int inputSourceWord = 276;

// Holds 0 or 1 while a calibration runs and -1 otherwise. io_gui and listTab use the sign to
// decide who owns the keys and the display.
int calibrating = -1; // the pedal being calibrated
// The limits start reversed, so the first reading replaces both. A minimum still at or above the
// maximum means that no range was seen.
int calibrationMin = 255, calibrationMax = 0;
// Pedal positions at the moment learning started; movement is measured against them.
float learnPedalStart[2] = {};
int learnBlink = 0;

// strncpy fills the rest of the row with zeros, so a shorter text leaves nothing of a longer one
// behind. It does not end a text that is too long, hence the explicit zero in the last place.
void putText (char* table, int row, const char* text) noexcept
{
    char* out = table + ioTextWidth * row;
    std::strncpy (out, text, ioTextWidth - 1);
    out[ioTextWidth - 1] = 0;
}

void putNumber (char* table, int row, int value) noexcept
{
    char text[ioTextWidth] = {};
    itostr (text, sizeof (text), value);
    putText (table, row, text);
}

// config words of the controller list, in the unit's list order: input volume, out 1 and 2 volume, bypass, tempo
// tap, tuner, externals 1 .. 8, the ten looper controls, global bypass, volume up and down, then the 62 block
// bypass controls
int controllerWordOf (int item) noexcept
{
    if (item == 0)
        return 707;
    if (item >= 1 && item <= 5)
    {
        const int words[] = { 150, 151, 152, 154, 156 };
        return words[item - 1];
    }
    if (item >= 6 && item <= 13)
        return 157 + (item - 6);
    if (item >= 14 && item <= 23)
        return 673 + (item - 14);
    if (item == 24)
        return 275;
    if (item == 25 || item == 26)
        return 287 + (item - 25);
    if (item >= 27 && item < controllerItems)
        return 165 + (item - 27);
    return -1;
}

// Numbers 128 to 130 are not shown as digits: 128 reads NONE, 129 PEDAL1 and 130 PEDAL2.
void controllerText (int item) noexcept
{
    const int number = config[controllerWordOf (item)];
    if (number >= 128 && number <= 130)
        putText (ctrlStr, item, pedalPresetStr[number - 128]);
    else
        putNumber (ctrlStr, item, number);
}

// Reapplying and setting defaults must not call saveConfig. recallConfig depends on this:
// config[1] holds only its low byte while io_update runs, so a save there would overwrite the high
// part waiting in word 685.
bool storesOn (int action) noexcept
{
    return action != actionReapply && action != actionSetInt;
}

// The map occupies words 22 to 149. With mapFrom at 5, row 4 shows word 27.
void mapToText() noexcept
{
    mapFrom = std::clamp (mapFrom, 0, 127);
    putNumber (midiStr, 4, config[22 + mapFrom]);
}

// Value 2 is the DIGITAL entry of inputSourceStr. The flag is derived from the word, so this must
// run after each change of it.
void inputSourceFlag() noexcept
{
    if (config[inputSourceWord] == 2)
        flagreg |= digitalInputFlag;
    else
        flagreg &= ~digitalInputFlag;
}

// Keeps the end of the preset range at or above its start by raising the end. Start 40 with end 10
// gives end 40, and an attempt to move the end below the start is undone in the same way.
void presetRangeTexts() noexcept
{
    if (config[presetEndWord] < config[presetStartWord])
        config[presetEndWord] = config[presetStartWord];
    putNumber (pedalStr, 4, config[presetStartWord]);
    putNumber (pedalStr, 5, config[presetEndWord]);
}

int pedalReading (int pedal) noexcept
{
    const float raw = pedal == 0 ? ctrlinfo.pedal1.raw : ctrlinfo.pedal2.raw;
    // The negated test also catches NaN, whose comparisons are all false. Converting NaN to int
    // would be undefined.
    if (! (raw > 0.0f)) // also a NaN reading
        return 0;
    // Scales to 0 to 255 with rounding: 0.5 gives 127.5 + 0.5 = 128.
    return raw >= 1.0f ? 255 : static_cast<int> (raw * 255.0f + 0.5f);
}

// Used for both finishing and cancelling. Setting calibrating to -1 hands the keys back to the
// tabs, and both display planes are wiped to remove the instruction text.
void endCalibration() noexcept
{
    calibrating = -1;
    lcdSetPlane (1);
    lcdClear();
    lcdSetPlane (0);
    lcdClear();
    prev_gui_page = ioPage;
}

int clampSelection (int tab, int count) noexcept
{
    ioSelected[tab] = std::clamp (ioSelected[tab], 0, count - 1);
    return ioSelected[tab];
}

// Shared by the audio, MIDI and pedal tabs. It returns 1 when exit leaves the page, in which case
// nothing is drawn, and 0 otherwise. appliesEnter decides whether enter reaches the setter: the
// MIDI tab passes false, so enter changes nothing there.
int listTab (int tab, int message, int count, const char* const* names, const char* texts, bool appliesEnter)
{
    LISTBOXINFO box { count, clampSelection (tab, count), 0, 0, 84, 0, names, texts, ioTextWidth, nullptr };
    if (message == 1 || message == 2)
        listBoxHandler (&box, message);
    // The handler moves the selection in the local box only, so it is copied back before the
    // setters use it.
    ioSelected[tab] = box.selected;

    if (message == 7 || message == 8 || (message == 9 && appliesEnter))
    {
        if (tab == 1)
            io_set_audio (box.selected, message, 0);
        else if (tab == 2)
            io_set_prgrm (box.selected, message, 0);
        else
            io_set_pedal (box.selected, message, 0);
    }
    else if (message == 10)
    {
        gui_page = prev_gui_page;
        return 1;
    }
    // Enter on a calibration row has just started the mode inside io_set_pedal, which has already
    // drawn its text. Drawing the list would cover it.
    if (calibrating >= 0)
        return 0; // the calibration text owns the display now
    listBox (&box);
    return 0;
}
} // namespace

int controllerWord (int item) noexcept
{
    return controllerWordOf (item);
}

// Words that no list row sets up are written directly, and then every row goes through its setter
// so that the texts match from the start. actionSetInt keeps these calls from saving.
void io_init() noexcept
{
    config[153] = 0;
    config[155] = 120;
    config[18] = 35;
    // Words 265 to 268 hold the minimum and maximum for pedal 1, then for pedal 2. The default is
    // the full span of 0 to 255.
    config[265] = 0;
    config[266] = 255;
    config[267] = 0;
    config[268] = 255;
    config[269] = 0;
    config[270] = 1;
    for (int w = 271; w <= 274; ++w)
        config[w] = 0;
    config[configSysexIdWord] = gQOR_FX_DEFAULT_SYSEX_ID;
    // Starts as an identity map, where each program number selects itself.
    for (int k = 0; k < 128; ++k)
        config[22 + k] = k;
    config[20] = 1;
    for (int row = 0; row < audioRows; ++row)
        io_set_audio (row, actionSetInt, 0);
    for (int row = 0; row < midiRows; ++row)
        io_set_prgrm (row, actionSetInt, row < 8 ? midiInitvals[row] : 0);
    // Item 0 gets controller number 10, item 1 gets 11 and so on, so the defaults are all
    // different.
    for (int item = 0; item < controllerItems; ++item)
        io_set_ctrl (item, actionSetInt, item + 10);
    for (int row = 0; row < pedalRows; ++row)
        io_set_pedal (row, actionSetInt, 0);
}

void io_set_audio (int row, int action, int value) noexcept
{
    if (row < 0 || row >= audioRows)
        return;
    // The row check above must come first, because this line indexes audioWords with it.
    int32_t& word = config[audioWords[row]];
    switch (row)
    {
        case 0:
        case 1:
            // The upper bound has to equal the last index of the matching text table, since the
            // word is used as an index on the next line. The same holds for the other rows.
            setMemberInt (&word, action, value, 0, 2);
            putText (audioStr, row, inputSelectStr[word]);
            break;
        case 2:
            setMemberInt (&word, action, value, 0, 2);
            putText (audioStr, row, outputModeStr[word]);
            break;
        case 3:
        case 4:
            setMemberInt (&word, action, value, 0, 1);
            putText (audioStr, row, phaseStr[word]);
            break;
        default:
            setMemberInt (&word, action, value, 0, 1);
            putText (audioStr, row, onoffStr[word]);
            break;
    }
    if (storesOn (action))
        saveConfig();
}

void io_set_prgrm (int row, int action, int value) noexcept
{
    switch (row)
    {
        case 0:
            // The channel is stored from 0 and shown from 1: 0 reads 1 and 15 reads 16. The value
            // 16 stands for OMNI.
            setMemberInt (&config[19], action, value, 0, 16);
            if (config[19] == 16)
                putText (midiStr, row, "OMNI");
            else
                putNumber (midiStr, row, config[19] + 1);
            break;
        case 1:
            setMemberInt (&config[20], action, value, 0, 1);
            putText (midiStr, row, onoffStr[config[20]]);
            break;
        case 2:
            setMemberInt (&config[21], action, value, 0, 1);
            putText (midiStr, row, mappingStr[config[21]]);
            break;
        case 3:
            // Moving to another map entry also rewrites row 4, which shows the target of the
            // selected entry.
            setMemberIntXL (&mapFrom, action, value, 0, 127);
            putNumber (midiStr, row, mapFrom);
            mapToText();
            break;
        case 4:
            // mapFrom can be changed from outside this function, so it is limited before it picks
            // the word to edit.
            mapFrom = std::clamp (mapFrom, 0, 127);
            setMemberIntXL (&config[22 + mapFrom], action, value, 0, 254);
            mapToText();
            break;
        case 5:
        {
            setMemberIntXL (&config[configSysexIdWord], action, value, 0, 0xFFFFFF);
            // The three bytes are shown in hex, highest first: 0x010203 reads 01 02 03.
            const int id = config[configSysexIdWord];
            char text[ioTextWidth] = {};
            std::snprintf (text, sizeof (text), "%02X %02X %02X", (id >> 16) & 0xFF, (id >> 8) & 0xFF, id & 0xFF);
            putText (midiStr, row, text);
            break;
        }
        case 6:
            setMemberInt (&config[686], action, value, 0, 1);
            putNumber (midiStr, row, config[686]);
            break;
        case 7:
            setMemberInt (&config[689], action, value, 0, 1);
            putText (midiStr, row, onoffStr[config[689]]);
            break;
        default:
            // Leaves before the save below. Out-of-range rows, negative ones included, end here
            // too, so no separate row check is needed.
            return; // rows without a setting
    }
    if (storesOn (action))
        saveConfig();
}

void io_set_ctrl (int item, int action, int value) noexcept
{
    const int word = controllerWordOf (item);
    if (word < 0)
        return;
    // Valid numbers are 1 to 130, where the last three are the special values that controllerText
    // shows as words.
    setMemberIntWrap (&config[word], action, value, 1, 130);
    controllerText (item);
    if (storesOn (action))
        saveConfig();
}

void io_set_pedal (int row, int action, int value) noexcept
{
    if (row < 0 || row >= pedalRows)
        return;
    // Rows 0 and 1 choose the pedal type, 2 and 3 the pedal that steps presets, 4 and 5 the preset
    // range, and 6 and 7 start a calibration. The texts of rows 4 and 5 are written by
    // presetRangeTexts at the end, since changing one can change the other.
    if (row <= 1)
    {
        setMemberInt (&config[pedalWords[row]], action, value, 0, 2);
        putText (pedalStr, row, pedalTypeStr[config[pedalWords[row]]]);
    }
    else if (row <= 3)
    {
        setMemberInt (&config[pedalWords[row]], action, value, 0, 2);
        putText (pedalStr, row, pedalPresetStr[config[pedalWords[row]]]);
    }
    else if (row <= 5)
        setMemberIntXL (&config[pedalWords[row]], action, value, 0, 127);
    else
    {
        putText (pedalStr, row, "<ENTER>");
        // Only enter starts a calibration. The passes of io_init and io_update over all rows just
        // write the label.
        if (action == 9)
        {
            calibrating = row - 6;
            calibrationMin = 255;
            calibrationMax = 0;
            // The argument is a message number here. The pedal index 0 or 1 is neither enter (9)
            // nor exit (10), so this call takes the first reading and draws the instructions.
            calibratePedal (calibrating);
        }
    }
    if (storesOn (action))
        saveConfig();
    presetRangeTexts();
}

// Brings texts and derived state in line with config after its words were replaced from elsewhere.
// The value argument is the row's default; whether it is used depends on the action.
void io_update (int action) noexcept
{
    for (int row = 0; row < audioRows; ++row)
        io_set_audio (row, action, 0);
    for (int row = 0; row < midiRows; ++row)
        io_set_prgrm (row, action, row < 8 ? midiInitvals[row] : 0);
    for (int item = 0; item < controllerItems; ++item)
        io_set_ctrl (item, action, item + 10);
    for (int row = 0; row < pedalRows; ++row)
        io_set_pedal (row, action, 0);
    // the input source is not one of the lists' rows: keep the hardware flag in step after a reload
    config[inputSourceWord] = std::clamp (config[inputSourceWord], 0, 2);
    inputSourceFlag();
}

int calibratingPedal() noexcept
{
    return calibrating;
}

// Enter (9) stores the range, exit (10) drops it, and any other message takes one more reading and
// widens the range. Does nothing when no calibration is running.
void calibratePedal (int message) noexcept
{
    if (calibrating < 0)
        return;
    const int pedal = calibrating;
    if (message == 9)
    {
        // a pedal that never moved has no range: keep its old calibration rather than a zero span
        if (calibrationMax > calibrationMin)
        {
            // Pedal 0 uses words 265 and 266, pedal 1 uses 267 and 268.
            config[265 + 2 * pedal] = calibrationMin;
            config[266 + 2 * pedal] = calibrationMax;
        }
        // Must follow the two writes above, so that it runs with the new range in place.
        updatePedalCal();
        endCalibration();
        return;
    }
    if (message == 10)
    {
        endCalibration();
        return;
    }
    const int reading = pedalReading (pedal);
    calibrationMin = std::min (calibrationMin, reading);
    calibrationMax = std::max (calibrationMax, reading);
    // One array holds five texts, each ended by a zero. The count given to textBox must match the
    // number of texts.
    static const char text[] = "MOVE PEDAL THROUGH\0RANGE OF MOTION.\0PRESS ENTER WHEN\0FINISHED.\0(EXIT TO CANCEL)";
    textBox (5, text);
}

int io_gui_mode (int message) noexcept
{
    // The word selects one of three entries in the box below, so it is limited before use.
    config[inputSourceWord] = std::clamp (config[inputSourceWord], 0, 2);
    if (message == 7 || message == 8)
    {
        // The key message itself serves as the action, as in the list tabs.
        setMemberInt (&config[inputSourceWord], message, 0, 0, 2);
        saveConfig();
        inputSourceFlag();
    }
    else if (message == 10)
    {
        gui_page = prev_gui_page;
        return 1;
    }
    lcdPutStr ({ 30, 14 }, "INPUT SOURCE", 0, 1, 0);
    const SELBOXINFO box { 30, 22, 64, 3, config[inputSourceWord], inputSourceStr };
    selectBox (&box);
    return 0;
}

int io_gui_ctrl (int message) noexcept
{
    // While learning, the keys that move or edit the selection are ignored, so the learned number
    // goes to the item that was selected when enter was pressed.
    const int item = clampSelection (3, controllerItems);
    LISTBOXINFO box { controllerItems, item, 0, 0, 84, 0, ctrlNames, ctrlStr, ioTextWidth, nullptr };
    switch (message)
    {
        case 1:
        case 2:
            if (ioLearning == 0)
                listBoxHandler (&box, message);
            break;
        case 7:
        case 8:
            if (ioLearning == 0)
                io_set_ctrl (item, message, 0);
            break;
        case 9:
            ioLearning = 1;
            // Clears any older controller number, which would otherwise be learned at once.
            midimsg[2] = 0;
            learnPedalStart[0] = ctrlinfo.pedal1.value;
            learnPedalStart[1] = ctrlinfo.pedal2.value;
            break;
        case 10:
            // Exit first cancels learning and stays on the page. Only when nothing is being
            // learned does it leave.
            if (ioLearning == 0)
            {
                gui_page = prev_gui_page;
                return 1;
            }
            ioLearning = 0;
            break;
        case 25:
            learnBlink ^= 1;
            break;
        default:
            break;
    }
    ioSelected[3] = box.selected;

    if (ioLearning != 0)
    {
        const int number = midimsg[2];
        // A controller number received takes precedence over the pedals, which are looked at only
        // while the slot is still 0. A number outside 0 to 127 matches neither branch, and
        // learning goes on.
        if (number >= 1 && number <= 127)
        {
            io_set_ctrl (box.selected, actionSetReal, number);
            ioLearning = 0;
        }
        else if (number == 0)
        {
            // A pedal must move by more than a quarter of a unit, so small jitter is not learned.
            // From 0.10 to 0.40 is a change of 0.30 and assigns 129, the value shown as PEDAL1. If
            // both have moved, pedal 1 wins.
            if (std::fabs (ctrlinfo.pedal1.value - learnPedalStart[0]) > 0.25f)
            {
                io_set_ctrl (box.selected, actionSetReal, 129);
                ioLearning = 0;
            }
            else if (std::fabs (ctrlinfo.pedal2.value - learnPedalStart[1]) > 0.25f)
            {
                io_set_ctrl (box.selected, actionSetReal, 130);
                ioLearning = 0;
            }
        }
    }

    listBox (&box);
    // Drawn after the list so that it lies on top. Message 25 flips learnBlink, which makes the
    // box flash.
    if (ioLearning != 0 && learnBlink != 0)
        modelessBox ("LEARNING");
    return 0;
}

int io_gui (int message) noexcept
{
    // Comes before the tab handling, so keys that would change tab or selection count only as
    // further readings.
    if (calibrating >= 0)
    {
        calibratePedal (message); // the calibration takes every key until enter or exit
        return 0;
    }
    // Messages 5 and 6 step through the tabs and stop at either end instead of wrapping.
    if (message == 5)
        ioTab = ioTab > 0 ? ioTab - 1 : 0;
    else if (message == 6)
        ioTab = ioTab < 4 ? ioTab + 1 : 4;
    else if (message == 21)
        io_update (actionReapply);
    ioTab = std::clamp (ioTab, 0, 4);

    lcdSetPlane (1);
    lcdClear();
    // Plane 0 is cleared last and stays selected for the drawing that follows.
    lcdSetPlane (0);
    lcdClear();
    pageLabel ("I/O");
    tabBar (ioTabs, 5, ioTab);
    switch (ioTab)
    {
        case 0:
            return io_gui_mode (message);
        case 1:
            return listTab (1, message, audioRows, audioNames, audioStr, true);
        case 2:
            return listTab (2, message, midiRows, midiNames, midiStr, false);
        case 3:
            return io_gui_ctrl (message);
        default:
            return listTab (4, message, pedalRows, pedalNames, pedalStr, true);
    }
}

// Puts the part of config[1] above its low byte into word 685, because the stored image keeps 8
// bits per word. A value of 300 is split into 1 here and 44 in the low byte.
void saveConfig() noexcept
{
    config[685] = config[1] >> 8;
}

// stored must have room for configWords entries. saveConfig runs first so that word 685 matches
// the current config[1].
void storeConfig (int32_t* stored) noexcept
{
    if (stored == nullptr)
        return;
    saveConfig();
    for (int i = 0; i < configWords; ++i)
        stored[i] = config[i] & 0xFF;
    // Overwrites the single byte that the loop stored, since the identifier needs all 24 bits.
    stored[configSysexIdWord] = config[configSysexIdWord] & 0xFFFFFF;
}

void recallConfig (const int32_t* stored) noexcept
{
    if (stored == nullptr)
        return;
    for (int i = 0; i < configWords; ++i)
        config[i] = stored[i] & 0xFF;
    // the identifier is three bytes: cutting it to one would make the unit answer to a different maker
    config[configSysexIdWord] = stored[configSysexIdWord] & 0xFFFFFF;
    global_update (0);
    io_update (actionReapply);
    lcdWriteCmd (0x81, 0);
    lcdWriteCmd (0, static_cast<unsigned> (config[18]));
    // Joins the two halves again: 44 | (1 << 8) gives 300. The result is capped at 383, so a
    // larger stored value cannot get through.
    config[1] = std::min (config[1] | (config[685] << 8), 383);
}
} // namespace PROTOCOL1
