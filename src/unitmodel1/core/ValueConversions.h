#pragma once

// First-generation parameter values: the codecs between a parameter's raw value in patch (0-254, an integer, a bit
// or a 16-bit value over two words) and its real value in the block record, the mixer conversions every block
// shares, the table-driven setters setParam and setMember, and the tempo functions.
// Every setter is called as set (record, index, action, value) with the action codes below.
// No locks, no allocation; callers hold the processor's callback lock when the processing thread may run.

#include "unitmodel1/core/BlockFramework.h"

#include <cstdint>

namespace PROTOCOL1
{
/** Action codes of the setters and codecs. */
enum ACTION : int
{
    actionReapply = 0, // recompute the outputs from the stored raw value
    actionStepUp = 7,
    actionStepDown = 8,
    actionSetInt = 21,     // set the raw value (integer kinds only)
    actionSetReal = 23,    // set from a real value
    actionSetControl = 24, // set from a position 0 .. 1 (members only)
    actionDefault = 27,    // block setters replace it by 23 with their default
    actionSetRaw = 28,     // set the raw value
};

/** Special parameter indexes of every block setter. */
enum SPECIALPARAM : int
{
    paramBypass = 255,
    paramTempo = 1000,
    paramEngage = 1001,
    paramDelayTempo = 1002,
};

/** One row of a block type's parameter table. */
struct PARAMINFO
{
    int32_t member; // word position of the receiving member, from the start of the block record
    int32_t flags;  // bits 4-7: conversion type 0-15; bits 0-3 and 8-11: display codes
    float min;      // real value at raw 0
    float max;      // real value at raw 254
    float display;  // display multiplier (not read by the conversions)
};

/** One row of a block type's modifier-driven members (index 200 + row). */
struct MEMBERINFO
{
    int32_t member; // word position in the block record
    int32_t type;   // 2 linear, 3 logarithmic, 5 mix, 6 level, 7 balance; others ignored
    float min;
    float max;
};

inline constexpr int valueStrRows = 128;
inline constexpr int valueStrWidth = 14;

/** Display text of parameter i at valueStr + 14 * i, NUL-terminated within its 14 characters. */
extern char valueStr[valueStrRows * valueStrWidth];

/** Step acceleration of the unit's value keys, 0-20; stays 0 in the editor. */
extern int32_t keyAccel;

extern const char* const bypassModeStr[7];
extern const char* const onoffStr[2];
extern const char* const tempos[30];
extern const float tempoTable[29];

/** Copies text into row index of valueStr (cut to 13 characters); an index outside 0-127 writes nothing. */
void setValueText (int index, const char* text) noexcept;

/** float to int by truncation; NaN and values outside the 32-bit range give INT32_MIN, which the codecs clamp. */
int32_t truncToInt (float value) noexcept;

void setParamFloat (int32_t* raw, float* out, int action, float value, float min, float max) noexcept;
void setParamLog (int32_t* raw, float* out, int action, float value, float min, float max) noexcept;
void setParamDouble (int32_t* raw, float* out, int action, float value, float min, float max, float step) noexcept;
void setParamInt (int32_t* raw, int32_t* out, int action, int value, int min, int max) noexcept;
void setParamIntXL (int32_t* raw, int32_t* out, int action, int value, int min, int max) noexcept;
void setParamIntWrap (int32_t* raw, int32_t* out, int action, int value, int min, int max) noexcept;
void setParamBool (int32_t* raw, int32_t* out, int action, int value) noexcept;
/** One bit (0-31) of a packed word; any other bit number changes nothing. */
void setParamBit (int32_t* word, int32_t* out, int action, int value, int bit) noexcept;
void setMemberFloat (float* member, int action, float value, float min, float max) noexcept;
void setMemberLog (float* member, int action, float value, float min, float max) noexcept;
void setMemberInt (int32_t* member, int action, int value, int min, int max) noexcept;
void setMemberIntXL (int32_t* member, int action, int value, int min, int max) noexcept;
void setMemberIntWrap (int32_t* member, int action, int value, int min, int max) noexcept;

// Block-level conversions on raw[index] of the block's raw array; they do nothing for a block without one.
void setMix (BLOCK* block, int index, int action, float value) noexcept;
void setLevel (BLOCK* block, int index, int action, float value) noexcept;
void setBal (BLOCK* block, int index, int action, float value) noexcept;
void setBypassMode (BLOCK* block, int index, int action, int value) noexcept;
void setBypassMode2 (BLOCK* block, int index, int action, int value) noexcept;
void setBypassMode3 (BLOCK* block, int index, int action, int value) noexcept;
void setGlobalMix (BLOCK* block, int index, int action, int value) noexcept;
void setLevelCtrl (BLOCK* block, float x) noexcept;
void setPanCtrl (BLOCK* block, float x) noexcept;
void setBypCtrl (BLOCK* block, float x) noexcept;
void calcGain (BLOCK* block) noexcept;

/** Table-driven conversion of parameter index by table[index]'s type. */
void setParam (void* record, int index, const PARAMINFO* table, int action, float value) noexcept;
/** Table-driven member, index 200 and up, by table[index - 200]'s type. */
void setMember (void* record, int index, const MEMBERINFO* table, int action, float value) noexcept;

/** Seconds of tempo division 0-29 at the controllers' tempo; 0 for division 0, an unknown division or no tempo. */
float calcTempo (int division) noexcept;
/** 1 / calcTempo (division), +infinity where calcTempo gives 0. */
float calcRate (int division) noexcept;
} // namespace PROTOCOL1
