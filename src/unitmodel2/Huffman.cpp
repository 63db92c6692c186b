#include "unitmodel2/Huffman.h"

#include <algorithm>

namespace
{
constexpr int maxNodes = 511; // 256 leaves and 255 joined nodes

struct BitWriter
{
    unsigned char* byte;
    int bit = 0; // 0 is the most significant bit of the current byte

    void write (unsigned int value)
    {
        if (bit == 0)
            *byte = 0; // a fresh byte starts clear, so the bits after the last code are 0 whatever the buffer held

        const auto mask = static_cast<unsigned char> (1u << (7 - bit));
        *byte = static_cast<unsigned char> (value != 0 ? (*byte | mask) : (*byte & ~mask));

        if (++bit == 8)
        {
            bit = 0;
            ++byte;
        }
    }

    void write (uint64_t value, int numBits)
    {
        for (int i = numBits - 1; i >= 0; --i)
            write (static_cast<unsigned int> ((value >> i) & 1u));
    }
};

struct BitReader
{
    const unsigned char* data;
    uint64_t numBits;
    uint64_t position = 0;

    /** The next bit, or -1 when the stream has no more. */
    int read() noexcept
    {
        if (position >= numBits)
            return -1;

        const auto value = (data[position >> 3] >> (7 - (position & 7))) & 1;
        ++position;
        return value;
    }

    /** The next eight bits as one symbol, or -1 when the stream ends first. */
    int readSymbol() noexcept
    {
        int symbol = 0;
        for (int i = 0; i < 8; ++i)
        {
            const auto bit = read();
            if (bit < 0)
                return -1;
            symbol = (symbol << 1) | bit;
        }
        return symbol;
    }
};

struct Symbol
{
    int symbol, count;
    uint64_t code; // codes of this system stay far below 32 bits; 64 keeps any input of up to 4 GB exact
    int bits;
};

struct EncodeNode
{
    int first = -1, second = -1;
    int weight = 0;
    int symbol = -1;
};

struct DecodeNode
{
    int first = -1, second = -1;
    int symbol = -1;
};

void _Huffman_StoreTree (const EncodeNode* nodes, int node, Symbol* symbols, BitWriter& stream, uint64_t code, int bits)
{
    const auto& n = nodes[node];
    if (n.symbol >= 0)
    {
        stream.write (1);
        stream.write (static_cast<uint64_t> (n.symbol), 8);

        for (int k = 0; k < 256; ++k)
        {
            if (symbols[k].symbol == n.symbol)
            {
                symbols[k].code = code;
                symbols[k].bits = bits;
                break;
            }
        }
        return;
    }

    stream.write (0);
    _Huffman_StoreTree (nodes, n.first, symbols, stream, code << 1, bits + 1);
    _Huffman_StoreTree (nodes, n.second, symbols, stream, (code << 1) + 1, bits + 1);
}

/** Reads one node below the root; -1 when the stream ends or the tree outgrows the node array. */
int _Huffman_RecoverTree (DecodeNode* nodes, BitReader& stream, int& nodeCount)
{
    if (nodeCount >= maxNodes)
        return -1;

    const int index = nodeCount++;
    auto& node = nodes[index];
    node = {};

    const auto bit = stream.read();
    if (bit < 0)
        return -1;

    if (bit == 1)
    {
        node.symbol = stream.readSymbol();
        return node.symbol < 0 ? -1 : index;
    }

    const auto first = _Huffman_RecoverTree (nodes, stream, nodeCount);
    if (first < 0)
        return -1;
    const auto second = _Huffman_RecoverTree (nodes, stream, nodeCount);
    if (second < 0)
        return -1;

    nodes[index].first = first;
    nodes[index].second = second;
    return index;
}
} // namespace

int Huffman_Compress (const unsigned char* in, unsigned char* out, unsigned int insize)
{
    if (insize == 0)
        return 0;

    Symbol symbols[256];
    for (int k = 0; k < 256; ++k)
        symbols[k] = { k, 0, 0, 0 };

    for (unsigned int i = 0; i < insize; ++i)
        ++symbols[in[i]].count;

    EncodeNode nodes[maxNodes];
    int numNodes = 0;
    for (int k = 0; k < 256; ++k)
    {
        if (symbols[k].count > 0)
        {
            nodes[numNodes].weight = symbols[k].count;
            nodes[numNodes].symbol = k;
            ++numNodes;
        }
    }

    BitWriter stream { out };

    if (numNodes < 2)
    {
        _Huffman_StoreTree (nodes, 0, symbols, stream, 0, 1);
    }
    else
    {
        for (int unjoined = numNodes; unjoined > 1; --unjoined)
        {
            int lightest = -1, second = -1;
            for (int i = 0; i < numNodes; ++i)
            {
                if (nodes[i].weight <= 0)
                    continue;

                // Ties go to the later node, so of equal weights the highest index becomes the lightest.
                if (lightest < 0 || nodes[i].weight <= nodes[lightest].weight)
                {
                    second = lightest;
                    lightest = i;
                }
                else if (second < 0 || nodes[i].weight <= nodes[second].weight)
                {
                    second = i;
                }
            }

            auto& joined = nodes[numNodes++];
            joined.first = lightest;
            joined.second = second;
            joined.weight = nodes[lightest].weight + nodes[second].weight;
            joined.symbol = -1;
            nodes[lightest].weight = 0;
            nodes[second].weight = 0;
        }

        _Huffman_StoreTree (nodes, numNodes - 1, symbols, stream, 0, 0);
    }

    for (unsigned int i = 0; i < insize; ++i)
        stream.write (symbols[in[i]].code, symbols[in[i]].bits);

    return static_cast<int> (stream.byte - out) + (stream.bit > 0 ? 1 : 0);
}

namespace
{
/** The first bit after which the stream holds nothing but the zero bits that may pad its last byte: the bit after
    its last 1 bit, but never before the last byte. */
uint64_t startOfPossiblePadding (const unsigned char* in, unsigned int insize) noexcept
{
    const auto lastByteStart = static_cast<uint64_t> (insize - 1) * 8u;
    for (auto k = static_cast<uint64_t> (insize); k-- > 0;)
    {
        if (in[k] == 0)
            continue;
        int lowestSet = 7;
        while (((in[k] >> (7 - lowestSet)) & 1) == 0)
            --lowestSet;
        return std::max (lastByteStart, k * 8u + static_cast<uint64_t> (lowestSet) + 1u);
    }
    return lastByteStart;
}

/** Rebuilds the tree and decodes at most outsize bytes. With untilBitsRunOut, decoding stops quietly where the stream's
    bits end and a one-leaf tree takes one bit per byte, as the encoder writes it; otherwise the stream must hold every
    bit that outsize bytes need. Returns the number of bytes written, or -1 when the stream is damaged. */
int decodeStream (const unsigned char* in, unsigned char* out, unsigned int insize, unsigned int outsize,
                  bool untilBitsRunOut, unsigned int* firmLength)
{
    if (insize == 0)
        return -1;

    DecodeNode nodes[maxNodes];
    BitReader stream { in, static_cast<uint64_t> (insize) * 8u };

    int nodeCount = 1;
    const auto rootBit = stream.read();
    if (rootBit == 1)
    {
        nodes[0].symbol = stream.readSymbol();
        if (nodes[0].symbol < 0)
            return -1;
    }
    else
    {
        nodes[0].first = _Huffman_RecoverTree (nodes, stream, nodeCount);
        if (nodes[0].first < 0)
            return -1;
        nodes[0].second = _Huffman_RecoverTree (nodes, stream, nodeCount);
        if (nodes[0].second < 0)
            return -1;
    }

    const auto padding = firmLength != nullptr ? startOfPossiblePadding (in, insize) : 0;
    auto finish = [firmLength] (unsigned int written, unsigned int firm)
    {
        if (firmLength != nullptr)
            *firmLength = firm;
        return static_cast<int> (written);
    };

    unsigned int firm = 0;
    for (unsigned int i = 0; i < outsize; ++i)
    {
        // A code that starts before the padding can start holds at least one bit of the data.
        if (stream.position < padding)
            firm = i + 1;

        int node = 0;
        if (nodes[0].symbol >= 0 && untilBitsRunOut && stream.read() < 0)
            return finish (i, std::min (firm, i));

        while (nodes[node].symbol < 0)
        {
            const auto bit = stream.read();
            if (bit < 0)
                return untilBitsRunOut ? finish (i, std::min (firm, i)) : -1;
            node = bit == 1 ? nodes[node].second : nodes[node].first;
        }
        out[i] = static_cast<unsigned char> (nodes[node].symbol);
    }

    return finish (outsize, firm);
}
} // namespace

bool Huffman_Uncompress (const unsigned char* in, unsigned char* out, unsigned int insize, unsigned int outsize)
{
    if (insize == 0)
        return outsize == 0;
    return decodeStream (in, out, insize, outsize, false, nullptr) == static_cast<int> (outsize);
}

int Huffman_UncompressAvailable (const unsigned char* in, unsigned char* out, unsigned int insize,
                                 unsigned int maxOutsize, unsigned int* firmLength)
{
    if (firmLength != nullptr)
        *firmLength = 0;
    if (insize == 0)
        return 0;
    return decodeStream (in, out, insize, maxOutsize, true, firmLength);
}
