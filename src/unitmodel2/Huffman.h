#pragma once

// The static byte-wise Huffman code carried inside second-generation preset images. The stream holds its own tree
// (pre-order: 0 = inner node, 1 + eight bits = leaf) followed by the codes of the input bytes, most significant bit of
// each byte first. The unit decodes these streams, so the encoder's output is fixed bit for bit. Both functions use
// only their arguments and local tables: any thread, any number of calls at once, nothing allocated.

#include <cstdint>

/** Largest number of bytes the stream adds to its input: the tree takes at most 2559 bits. */
inline constexpr unsigned int huffmanMaxOverheadBytes = 320;

/** Compresses insize bytes from in into out and returns the stream's length in bytes (0 for an empty input).
    out must hold insize + huffmanMaxOverheadBytes bytes; bytes past the returned length are not touched. */
int Huffman_Compress (const unsigned char* in, unsigned char* out, unsigned int insize);

/** Rebuilds the tree stored at the start of the insize-byte stream and decodes exactly outsize bytes into out.
    Returns false, leaving the output incomplete, when the stream is damaged: a tree of more than 511 nodes, or fewer
    bits than the tree and the codes need. Never reads past insize bytes nor writes past outsize bytes. */
bool Huffman_Uncompress (const unsigned char* in, unsigned char* out, unsigned int insize, unsigned int outsize);

/** Rebuilds the tree stored at the start of the insize-byte stream and decodes bytes into out until the stream's bits
    run out or maxOutsize bytes are written; a one-leaf tree takes one bit per byte, as the encoder writes it. Returns
    the number of bytes written, or -1 when the tree is damaged (more than 511 nodes, or the stream ends inside it).
    An empty stream decodes to nothing. Never reads past insize bytes.
    The zero bits that pad the stream's last byte may decode to a few stray bytes after the data. firmLength, when
    given, receives how many leading bytes surely belong to the data; every byte after them came from zero bits alone
    at the very end of the stream, so it may be data or padding, and the caller tells which by where its data ends. */
int Huffman_UncompressAvailable (const unsigned char* in, unsigned char* out, unsigned int insize,
                                 unsigned int maxOutsize, unsigned int* firmLength = nullptr);
