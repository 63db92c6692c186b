#pragma once

// First-generation system settings kept in config (720 words): audio and MIDI modes, the program map, the unit's
// SysEx identifier, the controller numbers of the unit's controls, the pedals, the global tempo and the current
// preset. Four groups of setters (audio, MIDI, controllers, pedals) limit each value, write its text into the
// group's own text table and store the settings after a user change; the unit's front-panel page "I/O" (tabs MODE,
// AUDIO, MIDI, CTRL, PEDAL) edits them, including pedal calibration and controller learning.
// Message thread; callers hold the model lock.

#include <cstdint>

namespace PROTOCOL1
{
inline constexpr int configWords = 720;
inline constexpr int configSysexIdWord = 278;
inline constexpr int controllerItems = 89;
inline constexpr int audioRows = 6;
inline constexpr int midiRows = 18; // only the first eight have a setting
inline constexpr int pedalRows = 8;
inline constexpr int ioTextWidth = 14;
inline constexpr int ioPage = 8; // the front-panel page number of "I/O"

/** The unit's hardware flag word; bit 0x20 is set while the input source is "DIGITAL". */
extern int32_t flagreg;
inline constexpr int32_t digitalInputFlag = 0x20;

/** Controller reception of the unit-side MIDI handling; word 2 is the last received controller number, which
    controller learning waits for (0: none yet, below 0: keep waiting). */
extern int32_t midimsg[4];

/** The text tables the page's lists show, one row of 14 characters per row or item. */
extern char audioStr[audioRows * ioTextWidth];
extern char midiStr[midiRows * ioTextWidth];
extern char ctrlStr[controllerItems * ioTextWidth];
extern char pedalStr[pedalRows * ioTextWidth];

/** Row and item names of the lists, in the unit's order. */
extern const char* const audioNames[audioRows];
extern const char* const midiNames[midiRows];
extern const char* const ctrlNames[controllerItems];
extern const char* const pedalNames[pedalRows];

/** "MAP FROM": the program-map entry (0 .. 127) that "MAP TO" edits; kept by the page, not stored. */
extern int32_t mapFrom;

/** The config word of controller item n (0 .. 88, the unit's list order), or -1. */
int controllerWord (int item) noexcept;

/** The defaults: program map, tempo 120, pedal calibration, the maker's SysEx identifier, controller numbers
    n + 10 for item n; then every text is written. */
void io_init() noexcept;

/** Audio row 0 .. 5 ("INPUT 1 SELECT" .. "COPY OUT1 TO OUT2"). Actions 7 and 8 step, 23 and 28 set, 0 and 21
    only limit the stored value and rewrite its text; any action but 0 and 21 stores the settings. Other rows do
    nothing. */
void io_set_audio (int row, int action, int value) noexcept;

/** MIDI row 0 .. 7 ("MIDI CHANNEL" .. "IGNORE REDUNDANT PC"), actions as io_set_audio; rows 8 .. 17 have no
    setting and do nothing. "MAP FROM" selects the entry that "MAP TO" edits. */
void io_set_prgrm (int row, int action, int value) noexcept;

/** One controller number (1 .. 130, stepping wraps; 128 "NONE", 129 "PEDAL1", 130 "PEDAL2"); 21 sets it too.
    Any action but 0 and 21 stores the settings. */
void io_set_ctrl (int item, int action, int value) noexcept;

/** Pedal row 0 .. 7, actions as io_set_audio; rows 6 and 7 ("PEDAL1 CAL", "PEDAL2 CAL") start that pedal's
    calibration on action 9. Every call leaves "PRESET END" at or above "PRESET START". */
void io_set_pedal (int row, int action, int value) noexcept;

/** Every setter of the four groups with action (audio and pedal rows with 0, MIDI rows with their defaults,
    controller items with n + 10); 0 refreshes every text after a reload. */
void io_update (int action) noexcept;

/** The pedal calibration step. Started for pedal 0 or 1 by io_set_pedal; while it runs every call takes the
    pedal's reading into the range seen and shows the calibration text. 9 (enter) stores the range seen into the
    pedal's calibration words (only when the pedal moved, so a pedal left alone keeps its old calibration) and
    applies it (updatePedalCal); 10 (exit) cancels. Both clear the display and set prev_gui_page to the I/O page. */
void calibratePedal (int message) noexcept;
/** The pedal being calibrated, or -1. */
int calibratingPedal() noexcept;

/** The "I/O" page: 5 and 6 change the tab (limited to MODE .. PEDAL), 21 re-applies every setting, then the title,
    the tab bar and the current tab, which handles the message. Returns 1 when 10 went back to prev_gui_page. */
int io_gui (int message) noexcept;
/** The MODE tab: "INPUT SOURCE" (word 276) stepped by 7 and 8; "DIGITAL" raises bit 0x20 of flagreg. */
int io_gui_mode (int message) noexcept;
/** The CTRL tab: 7 and 8 step the selected item; 9 starts learning, 10 ends it (or goes back), 25 blinks. */
int io_gui_ctrl (int message) noexcept;
/** The I/O page's current tab (0 MODE .. 4 PEDAL) and each list's selected row. */
extern int32_t ioTab;
extern int32_t ioSelected[5];
/** 1 while the CTRL tab learns a controller number. */
extern int32_t ioLearning;

/** Keeps the preset number's high byte in word 685, so every stored word fits in one byte. */
void saveConfig() noexcept;

/** The stored form of the settings (configWords words): saveConfig, then every word cut to one byte except the
    24-bit SysEx identifier, which is kept whole. recallConfig takes the same form back. */
void storeConfig (int32_t* stored) noexcept;

/** Takes stored settings (configWords words, one byte each, except the 24-bit SysEx identifier, which is kept
    whole) and applies them (the global block, then every text); the current preset number is rebuilt from words
    1 and 685 and limited to 383. */
void recallConfig (const int32_t* stored) noexcept;
} // namespace PROTOCOL1
