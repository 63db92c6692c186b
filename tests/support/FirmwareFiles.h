#pragma once

// Firmware files built by hand from the frame layout, for the tests, the end-to-end app and the benchmarks: every
// message is F0, the maker's identifier 7D 00 00, the model, the function (start 125, data 126, end 127), the
// payload, the checksum (the XOR of every byte before it, 7 bits) and F7.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace FirmwareFiles
{
using Bytes = std::vector<uint8_t>;

/** One firmware-update message with its checksum. */
inline Bytes message (int model, int function, const Bytes& payload)
{
    Bytes bytes { 0xF0, 0x7D, 0x00, 0x00, (uint8_t) model, (uint8_t) function };
    bytes.insert (bytes.end(), payload.begin(), payload.end());
    uint8_t sum = 0;
    for (auto b : bytes)
        sum ^= b;
    bytes.push_back (sum & 0x7F);
    bytes.push_back (0xF7);
    return bytes;
}

/** The parts one after the other. */
inline Bytes join (std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}

/** A whole run for model: a start message, data messages of 248 payload bytes (0 .. 127 repeating) up to about
    size bytes, and an end message. */
inline Bytes runOfSize (int model, size_t size)
{
    const auto counting = [] (size_t n)
    {
        Bytes payload;
        for (size_t i = 0; i < n; ++i)
            payload.push_back ((uint8_t) (i & 0x7F));
        return payload;
    };
    auto file = message (model, 125, counting (8));
    const auto data = message (model, 126, counting (248));
    while (file.size() + data.size() + 16 <= size)
        file.insert (file.end(), data.begin(), data.end());
    const auto end = message (model, 127, counting (1));
    file.insert (file.end(), end.begin(), end.end());
    return file;
}
} // namespace FirmwareFiles
