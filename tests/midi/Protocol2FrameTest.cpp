/*
 * Pins down the byte layout of a protocol frame, its checksum and the seven-bit packing of values,
 * along with the names given to function and status codes. The tests call the helpers directly on
 * local byte arrays, so neither a device nor a message loop is needed.
 */
#include "midi/Protocol2Frame.h"

#include <gtest/gtest.h>

using namespace Protocol2Frame;

TEST (Protocol2Frame, AFrameWithoutPayloadIsEightBytesWithItsChecksum)
{
    const auto frame = build (0x7D0000, patchNumber, nullptr, 0);
    // The checksum is the XOR of the bytes before it, cut to seven bits: F0 ^ 7D ^ 03 ^ 14 is 9A,
    // which goes out as 1A.
    const std::vector<uint8_t> expected { 0xF0, 0x7D, 0x00, 0x00, 0x03, 20, (uint8_t) ((0xF0 ^ 0x7D ^ 3 ^ 20) & 0x7F),
                                          0xF7 };
    EXPECT_EQ (frame, expected);
    EXPECT_TRUE (hasValidChecksum (frame.data(), (int) frame.size()));
}

TEST (Protocol2Frame, FunctionIdsAboveAByteGoOutAsTheirLowBits)
{
    EXPECT_EQ (build (0x7D0000, queryChecksum, nullptr, 0)[5], 0);
    EXPECT_EQ (build (0x7D0000, globalPatchDump, nullptr, 0)[5], 1);
}

TEST (Protocol2Frame, ChecksumRejectsEveryKindOfDamage)
{
    const uint8_t payload[] = { 2, 1, 3, 0, 0x68, 7, 0, 1 };
    const auto good = build (0x7D0000, paramSet, payload, 8);
    ASSERT_TRUE (hasValidChecksum (good.data(), (int) good.size()));

    auto flipped = good;
    // Byte 8 is the third payload byte, after six header bytes: 3 turns into 2 while the old
    // checksum stays.
    flipped[8] ^= 0x01;
    auto noEnd = good;
    noEnd.back() = 0x00;
    const std::vector<uint8_t> tooShort (good.begin(), good.begin() + 5);

    EXPECT_FALSE (hasValidChecksum (flipped.data(), (int) flipped.size()));
    EXPECT_FALSE (hasValidChecksum (noEnd.data(), (int) noEnd.size()));
    EXPECT_FALSE (hasValidChecksum (tooShort.data(), (int) tooShort.size()));
    EXPECT_FALSE (hasValidChecksum (nullptr, 0));

    updateChecksum (flipped.data(), (int) flipped.size());
    EXPECT_TRUE (hasValidChecksum (flipped.data(), (int) flipped.size()));
}

TEST (Protocol2Frame, ValuesArePackedIntoSevenBitGroupsLowFirst)
{
    uint8_t bytes[5] {};
    // 130 is 1 * 128 + 2, so the low group 2 comes first.
    put14 (bytes, 130);
    EXPECT_EQ (bytes[0], 2);
    EXPECT_EQ (bytes[1], 1);
    EXPECT_EQ (get14 (bytes), 130);

    put14 (bytes, 0x7FFFF); // beyond 14 bits: cut, never a byte above 127
    EXPECT_EQ (bytes[0], 0x7F);
    EXPECT_EQ (bytes[1], 0x7F);

    // 1000000 is 64 + 4 * 128 + 61 * 16384, which fits three groups.
    put21 (bytes, 1000000);
    EXPECT_LT (bytes[2], 128);
    EXPECT_EQ (get21 (bytes), 1000000);

    // Four groups of seven bits make 28; the low four bits of the last byte complete the 32.
    const uint8_t word[] = { 0x7F, 0x7F, 0x7F, 0x7F, 0x0F };
    EXPECT_EQ (get32 (word), 0xFFFFFFFFu);
    // Bits that do not belong to a group are dropped on reading, so only the first byte adds to
    // the result.
    const uint8_t dirty[] = { 0xFF, 0x80, 0x80, 0x80, 0xF0 };
    EXPECT_EQ (get32 (dirty), 0x7Fu);
}

TEST (Protocol2Frame, NamesOfFunctionsAndStatusCodes)
{
    const std::tuple<int, const char*> functions[] = {
        { 2, "SYSEX_PARAM_SET" },   { 22, "_UNKNOWN_ 22" },          { 100, "SYSEX_STATUS_MSG" },
        { 124, "SYSEX_CABIR_END" }, { 256, "SYSEX_QUERY_CHECKSUM" }, { 258, "_UNKNOWN_ 258" },
    };
    for (const auto& [id, name] : functions)
        EXPECT_EQ (getSysexCommandName (id), name) << id;

    const std::tuple<int, const char*> statuses[] = {
        { 0, "OK" },
        { 19, "MIDI_ERROR_BAD_IMAGE_CHKSUM" },
        { 24, "MIDI_ERROR_INVALID_BANKNUM" },
        { 25, "UNKNOWN_ERROR" },
        { -1, "UNKNOWN_ERROR" },
        { noReply, "MIDI_ERROR_NO_REPLY" },
    };
    for (const auto& [code, name] : statuses)
        EXPECT_EQ (getStatusErrorName (code), name) << code;
}
