#pragma once

// The frame of every second-generation SysEx message and the encodings inside it: F0, the maker's three identifier
// bytes, model 3, the function byte, the payload, a 7-bit XOR checksum and F7; 14-, 21- and 32-bit values in 7-bit
// groups, low group first. Also the names of the function ids and of the unit's status codes. Plain functions, any
// thread.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace Protocol2Frame
{
static constexpr int modelByte = 3;
static constexpr int headerBytes = 6;   // F0, identifier, model, function
static constexpr int overheadBytes = 8; // header, checksum, F7

/** Function ids of the second-generation protocol (the low 8 bits go on the wire). */
enum Function : int
{
    inactive = 0,
    paramSet = 2,
    patchDump = 3,
    placeEffect = 5,
    connectEffect = 6,
    modifierSet = 7,
    queryVersion = 8,
    setName = 9,
    setGrid = 12,
    tuner = 13,
    queryStates = 14,
    queryName = 15,
    tempo = 16,
    paramSetXY = 17,
    cabName = 18,
    cpuLoad = 19,
    patchNumber = 20,
    queryNameByNumber = 21,
    cabDump = 25,
    globalBlockUsed = 26,
    globalPatch = 27,
    bankDump = 28,
    savePatch = 29,
    setBypass = 30,
    getAllParams = 31,
    getGrid = 32,
    setDefaults = 34,
    looperState = 35,
    statusMessage = 100,
    patchStart = 119,
    patchData = 120,
    patchEnd = 121,
    cabStart = 122,
    cabData = 123,
    cabEnd = 124,
    queryChecksum = 256,
    globalPatchDump = 257
};

/** Status codes of the unit (and of the dump receivers). */
enum Status : int
{
    ok = 0,
    badChecksum = 1,
    wrongSysexId = 2,
    badArgument = 4,
    invalidPatchNumber = 15,
    illegalMessage = 16,
    badMessageLength = 17,
    imageSizeIncorrect = 18,
    badImageChecksum = 19,
    invalidCabNumber = 22,
    noReply = -2 // our own: the unit never answered a request
};

/** XOR of bytes [0, end), masked to 7 bits. */
uint8_t checksum (const uint8_t* bytes, size_t end) noexcept;

/** A whole frame: header with makerId (packed, first byte highest) and the function's low 8 bits, the payload
    as given, checksum, F7. */
std::vector<uint8_t> build (int makerId, int function, const uint8_t* payload, int length);

/** True when the message is at least a header long, starts with F0, ends with F7 and its checksum byte matches. */
bool hasValidChecksum (const uint8_t* message, int size) noexcept;

/** Recomputes the checksum byte of a whole frame in place (nothing for fewer than 3 bytes). */
void updateChecksum (uint8_t* message, int size) noexcept;

/** The three identifier bytes of a message packed into one int, first byte highest; -1 when too short. */
int sysexIdOf (const uint8_t* message, int size) noexcept;

void put14 (uint8_t* out, int value) noexcept;
void put21 (uint8_t* out, int value) noexcept;
int get14 (const uint8_t* in) noexcept;
int get21 (const uint8_t* in) noexcept;
uint32_t get32 (const uint8_t* in) noexcept; // five bytes, each masked to 7 bits, the fifth holding bits 28-31

/** "SYSEX_PARAM_SET" and so on; "_UNKNOWN_ " and the id for ids without a name. */
juce::String getSysexCommandName (int id);

/** "OK", "MIDI_ERROR_BAD_CHKSUM" and so on; "UNKNOWN_ERROR" for codes without a name. */
juce::String getStatusErrorName (int code);
} // namespace Protocol2Frame
