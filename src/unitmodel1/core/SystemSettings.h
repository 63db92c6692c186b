#pragma once

// First-generation system settings kept in config (720 words): audio and MIDI modes, the program map, the unit's
// SysEx identifier, the controller numbers of the unit's controls, the pedals, the global tempo and the current
// preset. Message thread; callers hold the model lock.

#include <cstdint>

namespace PROTOCOL1
{
inline constexpr int configWords = 720;
inline constexpr int configSysexIdWord = 278;
inline constexpr int controllerItems = 89;

/** The config word of controller item n (0 .. 88, the unit's list order), or -1. */
int controllerWord (int item) noexcept;

/** The defaults: program map, tempo 120, pedal calibration, the maker's SysEx identifier, controller numbers
    n + 10 for item n. */
void io_init() noexcept;

/** One controller number (1 .. 130, stepping wraps; 128 "NONE", 129 "PEDAL1", 130 "PEDAL2"). Any action but 0 and
    21 stores the settings. */
void io_set_ctrl (int item, int action, int value) noexcept;

/** Keeps the preset number's high byte in word 685, so every stored word fits in one byte. */
void saveConfig() noexcept;

/** Takes stored settings (configWords words, one byte each, except the 24-bit SysEx identifier, which is kept
    whole) and applies them; the current preset number is rebuilt from words 1 and 685 and limited to 383. */
void recallConfig (const int32_t* stored) noexcept;
} // namespace PROTOCOL1
