/*
 * Packs patchBuff into one system exclusive message and unpacks such a message again. Each image
 * word travels as two bytes of four bits, because MIDI data bytes must stay below 128; an XOR
 * checksum and the end byte 0xF7 follow. A dump sends whatever patchBuff holds, so the image has
 * to be saved beforehand. Receiving finishes its checks before it changes patchBuff, and for type
 * 1 it then recalls the new image into the live model.
 */
#include "unitmodel1/core/PatchSysex.h"

#include "core/SettingsKeys.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/PatchStore.h"

#include <algorithm>
#include <array>

namespace PROTOCOL1
{
int32_t midiBusyFlag = 0;
int32_t midiRdyFlag = 0;

namespace
{
constexpr int payloadFirstByte = 9;
constexpr int checksumFirstByte = payloadFirstByte + 2 * patchImageWords;
constexpr int endByte = checksumFirstByte + 2;
static_assert (endByte + 1 == patchMessageBytes);

/** The byte of two nibbles, or -1 when either is not a nibble. */
int nibblePair (const uint8_t* at) noexcept
{
    if (at[0] > 15 || at[1] > 15)
        return -1;
    // The low nibble comes first: 4 and 14 give 4 + 16 x 14 = 228.
    return at[0] + 16 * at[1];
}
} // namespace

std::vector<uint8_t> midiDumpPatch (int type, int number)
{
    if (type < 0 || type > 1)
        return {};

    midiBusyFlag = 1;
    processHalt = 1;
    std::vector<uint8_t> message (patchMessageBytes);
    const auto id = static_cast<uint32_t> (gQOR_FX_SYSEX_ID);
    message[0] = 0xF0;
    message[1] = static_cast<uint8_t> ((id >> 16) & 0xFF);
    message[2] = static_cast<uint8_t> ((id >> 8) & 0xFF);
    message[3] = static_cast<uint8_t> (id & 0xFF);
    message[4] = static_cast<uint8_t> (gQOR_FX_MODEL_NUM & 0xFF);
    message[5] = patchFunction;
    message[6] = static_cast<uint8_t> (type & 0xFF);
    message[7] = static_cast<uint8_t> (number & 15);
    message[8] = static_cast<uint8_t> ((number >> 4) & 15);

    int checksum = 0;
    for (int i = 0; i < patchImageWords; ++i)
    {
        const int w = patchBuff[i];
        message[static_cast<size_t> (payloadFirstByte + 2 * i)] = static_cast<uint8_t> (w & 15);
        message[static_cast<size_t> (payloadFirstByte + 2 * i + 1)] = static_cast<uint8_t> ((w >> 4) & 15);
        // Whole words go in, but only the low eight bits of the result are sent, and these equal
        // the XOR of the bytes the receiver rebuilds. A word of -28 goes out as 4 and 14 and
        // arrives as 228.
        checksum ^= w;
    }
    message[checksumFirstByte] = static_cast<uint8_t> (checksum & 15);
    message[checksumFirstByte + 1] = static_cast<uint8_t> ((checksum >> 4) & 15);
    message[endByte] = 0xF7;
    midiBusyFlag = 0;
    processHalt = 0;
    return message;
}

PatchReceive midiRcvPatch (int type, int number, const uint8_t* message, size_t size)
{
    // The length test comes first, so the fixed offsets read below, up to the end byte, lie inside
    // the message.
    if (message == nullptr || size < static_cast<size_t> (patchMessageBytes))
        return PatchReceive::truncated;
    if (type < 0 || type > 6 || (type >= 2 && type <= 5) || number < 0 || number > 384 || message[5] != patchFunction)
        return PatchReceive::refused;

    // Decoding into a local copy keeps patchBuff intact when a nibble, the checksum or the end
    // byte turns out wrong.
    std::array<int32_t, patchImageWords> decoded {};
    int checksum = 0;
    for (int i = 0; i < patchImageWords; ++i)
    {
        const int value = nibblePair (message + payloadFirstByte + 2 * i);
        if (value < 0)
            return PatchReceive::badNibble;
        decoded[static_cast<size_t> (i)] = value;
        checksum ^= value;
    }
    const int expected = nibblePair (message + checksumFirstByte);
    if (expected < 0)
        return PatchReceive::badNibble;
    if (checksum != expected)
    {
        midiRdyFlag = 0;
        modelessBox ("Bad checksum");
        lcdUpdate();
        return PatchReceive::badChecksum;
    }
    midiRdyFlag = 0;
    if (message[endByte] != 0xF7)
        return PatchReceive::badEndByte;

    if (type == 1)
        patchEdited = 1;
    else if (type == 6)
    {
        recallPatch (number);
        patchEdited = 1;
    }
    std::copy (decoded.begin(), decoded.end(), patchBuff);

    if (type == 1)
    {
        // -1 recalls the image as an edit buffer: the current preset number in config stays as it
        // was.
        recallPatch (-1);
        patchEdited = 1;
    }
    gui_page = 0;
    if (modelHooks.clearUnitParser != nullptr)
        modelHooks.clearUnitParser();
    return PatchReceive::ok;
}
} // namespace PROTOCOL1
