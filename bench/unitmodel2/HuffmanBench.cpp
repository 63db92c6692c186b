/*
 * Times compressing and uncompressing one mostly zero buffer, with all storage allocated before
 * the loop.
 */
#include "unitmodel2/Huffman.h"

#include <benchmark/benchmark.h>

#include <vector>

static void BM_HuffmanRoundTripOfAPatch (benchmark::State& state)
{
    std::vector<uint8_t> plain (4028);
    // Six of every seven bytes are zero; the rest vary, for example byte 7 holds 7 and byte 252
    // holds 1.
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<uint8_t> (i % 7 == 0 ? i % 251 : 0);
    std::vector<uint8_t> packed (plain.size() + huffmanMaxOverheadBytes);
    std::vector<uint8_t> back (plain.size());
    for (auto _ : state)
    {
        const auto length = Huffman_Compress (plain.data(), packed.data(), static_cast<unsigned int> (plain.size()));
        benchmark::DoNotOptimize (Huffman_Uncompress (packed.data(), back.data(), static_cast<unsigned int> (length),
                                                      static_cast<unsigned int> (back.size())));
    }
}
BENCHMARK (BM_HuffmanRoundTripOfAPatch);
