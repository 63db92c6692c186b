#pragma once

// First-generation unit model: the 2060-byte patch SysEx message. Header F0, the three manufacturer bytes, the model
// byte, function 4, the message type and the preset number in two nibbles; then the 1024 image words of patchBuff as
// two nibbles each (low first); the XOR of the image bytes as two nibbles; F7.
// Message thread; callers hold the model lock.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PROTOCOL1
{
inline constexpr int patchMessageBytes = 2060;
inline constexpr int patchFunction = 4;

extern int32_t midiBusyFlag; // 1 while a dump is being built
extern int32_t midiRdyFlag;  // unit side: a received message is ready; cleared once a patch was checked

/** Why a received patch message was or was not taken. */
enum class PatchReceive
{
    ok,
    refused,     // a type, number or function byte this model does not take
    truncated,   // fewer than 2060 bytes
    badNibble,   // a payload or checksum byte above 15
    badChecksum, // "Bad checksum" is shown on the unit's display
    badEndByte,
};

/** The message of patchBuff with the given type (0 or 1: one preset) and preset number (sent modulo 256); empty for
    any other type. Bank-sized types 2 .. 5 describe 131072 image words that this one-preset model does not hold,
    so they are refused rather than walked over the image. */
std::vector<uint8_t> midiDumpPatch (int type, int number);

/** Checks a message and, when it is sound, decodes it into patchBuff; type 1 then recalls it as the edit buffer
    (marked edited, front panel on page 0), type 0 only stores it, type 6 first recalls the image held before for
    preset number, then stores the new one. Types 2 .. 5 (bank-sized) are refused. On any failure the image and the
    model stay exactly as they were. */
PatchReceive midiRcvPatch (int type, int number, const uint8_t* message, size_t size);
} // namespace PROTOCOL1
