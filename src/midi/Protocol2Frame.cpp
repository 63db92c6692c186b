/*
 * Builds and checks second-generation frames and converts numbers to and from their 7-bit groups.
 * build() lays out a complete frame and closes it with checksum(); hasValidChecksum() and
 * updateChecksum() apply the same sum to an existing frame, so all three rely on one layout: the
 * sum sits just before F7 and covers the bytes in front of it, F0 included. No function keeps
 * state between calls; the two name lookups read constant tables.
 */
#include "Protocol2Frame.h"

namespace Protocol2Frame
{
uint8_t checksum (const uint8_t* bytes, size_t end) noexcept
{
    uint8_t sum = 0;
    for (size_t i = 0; i < end; ++i)
        sum ^= bytes[i];
    // Data bytes inside a SysEx message must stay below 0x80, so bit 7 of the XOR, which the
    // leading F0 sets, is dropped.
    return (uint8_t) (sum & 0x7F);
}

std::vector<uint8_t> build (int makerId, int function, const uint8_t* payload, int length)
{
    length = juce::jmax (0, length);
    // The vector starts zero-filled, so a null payload with a positive length still gives that
    // many zero bytes. A payload of 3 bytes makes an 11-byte frame with the checksum at index 9
    // and F7 at index 10.
    std::vector<uint8_t> frame ((size_t) length + overheadBytes);
    frame[0] = 0xF0;
    frame[1] = (uint8_t) ((makerId >> 16) & 0x7F);
    frame[2] = (uint8_t) ((makerId >> 8) & 0x7F);
    frame[3] = (uint8_t) (makerId & 0x7F);
    frame[4] = (uint8_t) modelByte;
    // Ids above 255 lose their high bits here: queryChecksum (256) goes out as 0 and
    // globalPatchDump (257) as 1.
    frame[5] = (uint8_t) (function & 0xFF);
    if (length > 0 && payload != nullptr)
        std::memcpy (frame.data() + headerBytes, payload, (size_t) length);
    frame[(size_t) length + 6] = checksum (frame.data(), (size_t) length + 6);
    frame[(size_t) length + 7] = 0xF7;
    return frame;
}

bool hasValidChecksum (const uint8_t* message, int size) noexcept
{
    // The size test has to come before the reads at size - 1 and size - 2.
    if (message == nullptr || size < overheadBytes || message[0] != 0xF0 || message[size - 1] != 0xF7)
        return false;
    return checksum (message, (size_t) size - 2) == message[size - 2];
}

void updateChecksum (uint8_t* message, int size) noexcept
{
    // From 3 bytes on, the checksum position size - 2 can no longer fall on the leading F0.
    if (message != nullptr && size >= 3)
        message[size - 2] = checksum (message, (size_t) size - 2);
}

int sysexIdOf (const uint8_t* message, int size) noexcept
{
    if (message == nullptr || size < 4)
        return -1;
    // The bytes are joined unmasked; three bytes cannot reach the sign bit, so -1 stays unique to
    // the failure case.
    return (message[1] << 16) | (message[2] << 8) | message[3];
}

void put14 (uint8_t* out, int value) noexcept
{
    // 300 is written as 44, then 2 (2 * 128 + 44); bits above 13 are lost.
    out[0] = (uint8_t) (value & 0x7F);
    out[1] = (uint8_t) ((value >> 7) & 0x7F);
}

void put21 (uint8_t* out, int value) noexcept
{
    out[0] = (uint8_t) (value & 0x7F);
    out[1] = (uint8_t) ((value >> 7) & 0x7F);
    out[2] = (uint8_t) ((value >> 14) & 0x7F);
}

int get14 (const uint8_t* in) noexcept
{
    return (in[0] & 0x7F) | ((in[1] & 0x7F) << 7);
}

int get21 (const uint8_t* in) noexcept
{
    return (in[0] & 0x7F) | ((in[1] & 0x7F) << 7) | ((in[2] & 0x7F) << 14);
}

uint32_t get32 (const uint8_t* in) noexcept
{
    // Four groups fill bits 0 to 27, so only 4 bits of the fifth byte fit. The unsigned casts keep
    // the shift into bit 31 out of signed arithmetic.
    return (uint32_t) (in[0] & 0x7F) | ((uint32_t) (in[1] & 0x7F) << 7) | ((uint32_t) (in[2] & 0x7F) << 14)
           | ((uint32_t) (in[3] & 0x7F) << 21) | ((uint32_t) (in[4] & 0x0F) << 28);
}

juce::String getSysexCommandName (int id)
{
    // clang-format off
    static const std::pair<int, const char*> names[] = {
        { 0, "SYSEX_INACTIVE" }, { 1, "SYSEX_PARAM_DUMP" }, { 2, "SYSEX_PARAM_SET" }, { 3, "SYSEX_PATCH_DUMP" },
        { 4, "SYSEX_PATCH_RCV" }, { 5, "SYSEX_PLACE_EFFECT" }, { 6, "SYSEX_CONNECT_EFFECT" },
        { 7, "SYSEX_MODIFIER_SET" }, { 8, "SYSEX_QUERY_VERSION" }, { 9, "SYSEX_SET_NAME" },
        { 10, "SYSEX_CABIR_RCV" }, { 11, "SYSEX_CHECKSUM" }, { 12, "SYSEX_SET_GRID" }, { 13, "SYSEX_TUNER" },
        { 14, "SYSEX_QUERY_STATES" }, { 15, "SYSEX_QUERY_NAME" }, { 16, "SYSEX_TEMPO" }, { 17, "SYSEX_XY" },
        { 18, "SYSEX_CABNAME" }, { 19, "SYSEX_CPULOAD" }, { 20, "SYSEX_PATCHNUM" },
        { 21, "SYSEX_QUERY_NAME_BY_NUM" }, { 25, "SYSEX_CAB_DUMP" }, { 26, "SYSEX_GLOBAL_BLOCK_USED" },
        { 27, "SYSEX_GLOBAL_PATCH" }, { 28, "SYSEX_BANK_DUMP" }, { 29, "SYSEX_SAVE_PATCH" },
        { 30, "SYSEX_SET_BYPASS" }, { 31, "SYSEX_GET_ALL_PARAMS" }, { 32, "SYSEX_GET_GRID" },
        { 33, "SYSEX_RESYNC" }, { 34, "SYSEX_SET_DEFAULTS" }, { 35, "SYSEX_LOOPER_STATE" },
        { 100, "SYSEX_STATUS_MSG" }, { 119, "SYSEX_PATCH_START" }, { 120, "SYSEX_PATCH_DATA" },
        { 121, "SYSEX_PATCH_END" }, { 122, "SYSEX_CABIR_START" }, { 123, "SYSEX_CABIR_DATA" },
        { 124, "SYSEX_CABIR_END" }, { 125, "SYSEX_FW_UPDATE_START" }, { 126, "SYSEX_FW_UPDATE_DATA" },
        { 127, "SYSEX_FW_UPDATE_END" }, { 256, "SYSEX_QUERY_CHECKSUM" }, { 257, "SYSEX_GLOBAL_PATCH_DUMP" },
    };
    // clang-format on
    for (const auto& [code, name] : names)
        if (code == id)
            return name;
    return "_UNKNOWN_ " + juce::String (id);
}

juce::String getStatusErrorName (int code)
{
    // clang-format off
    static const char* const names[] = {
        "OK", "MIDI_ERROR_BAD_CHKSUM", "MIDI_ERROR_WRONG_SYSEX_ID", "MIDI_ERROR_WRONG_MODEL_NUM",
        "MIDI_ERROR_BAD_ARGUMENT", "MIDI_ERROR_MSG_NOT_RECOGNIZED", "MIDI_ERROR_INVALID_FXID",
        "MIDI_ERROR_INVALID_PARAMID", "MIDI_ERROR_FX_NOT_IN_USE", "MIDI_ERROR_NO_MODIFIERS_LEFT",
        "MIDI_ERROR_WRONG_COUNT", "MIDI_ERROR_FX_NOT_ROUTABLE", "MIDI_ERROR_BAD_GRID_POS", "MIDI_ERROR_DSP_OVERLOAD",
        "MIDI_ERROR_FUNCTION_FAIL", "MIDI_ERROR_INVALID_PATCHNUM", "MIDI_ERROR_ILLEGAL_MSG",
        "MIDI_ERROR_BAD_MSG_LENGTH", "MIDI_ERROR_IMAGE_SIZE_INCORRECT", "MIDI_ERROR_BAD_IMAGE_CHKSUM",
        "MIDI_ERROR_NOT_RDY_FOR_FW_UPD", "MIDI_ERROR_BUFFER_OVERRUN", "MIDI_ERROR_INVALID_CABNUM",
        "MIDI_ERROR_INVALID_MODIFIERID", "MIDI_ERROR_INVALID_BANKNUM",
    };
    // clang-format on
    if (code == noReply)
        return "MIDI_ERROR_NO_REPLY";
    // Names are found by position, so the table order must follow the status codes. noReply is
    // negative and has to be handled before this range test.
    if (code >= 0 && code < (int) std::size (names))
        return names[code];
    return "UNKNOWN_ERROR";
}
} // namespace Protocol2Frame
