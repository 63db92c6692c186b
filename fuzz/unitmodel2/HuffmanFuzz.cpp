// Compressed preset streams from the unit or a file: the decoder must stay inside its buffers whatever the stream
// holds, and every stream the encoder makes must decode back to its input.

#include "unitmodel2/Huffman.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;

    const auto outSize = static_cast<unsigned int> ((data[0] | (data[1] << 8)) % 8192);
    const auto* stream = data + 2;
    const auto streamSize = static_cast<unsigned int> (size - 2);

    std::vector<uint8_t> out (outSize);
    Huffman_Uncompress (stream, out.data(), streamSize, outSize);
    unsigned int firm = 0;
    const auto available = Huffman_UncompressAvailable (stream, out.data(), streamSize, outSize, &firm);
    if (available > static_cast<int> (outSize) || (available >= 0 && firm > static_cast<unsigned int> (available)))
        __builtin_trap();

    std::vector<uint8_t> packed (streamSize + huffmanMaxOverheadBytes);
    const auto packedSize = Huffman_Compress (stream, packed.data(), streamSize);
    if (packedSize < 0 || static_cast<size_t> (packedSize) > packed.size())
        __builtin_trap();

    std::vector<uint8_t> back (streamSize);
    if (! Huffman_Uncompress (packed.data(), back.data(), static_cast<unsigned int> (packedSize), streamSize)
        || (streamSize > 0 && std::memcmp (back.data(), stream, streamSize) != 0))
        __builtin_trap();

    // Decoded until its bits run out, the stream gives the input back, then at most one stray byte per padding bit.
    std::vector<uint8_t> all (streamSize + 8);
    const auto decoded = Huffman_UncompressAvailable (packed.data(), all.data(), static_cast<unsigned int> (packedSize),
                                                      static_cast<unsigned int> (all.size()), &firm);
    if (decoded < static_cast<int> (streamSize) || decoded > static_cast<int> (streamSize) + 7 || firm > streamSize
        || (streamSize > 0 && std::memcmp (all.data(), stream, streamSize) != 0))
        __builtin_trap();
    return 0;
}
