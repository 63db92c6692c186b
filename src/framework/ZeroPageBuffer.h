#pragma once

// ZeroPageBuffer: a fixed block of bytes that reads as zero until written, whose memory pages are taken from the
// system only as they are written, and which clear() turns back into untouched zero pages. For large stores that
// are mostly never used (slot tables, bank images): a zero-filled std::vector writes, and so keeps, every page.
// Not thread-safe; the owner decides who may touch it.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

class ZeroPageBuffer final
{
public:
    /** An empty buffer (data() null, size() 0). */
    ZeroPageBuffer() = default;
    /** bytes zero bytes; data() is null only when the system has no memory left. */
    explicit ZeroPageBuffer (size_t bytes);
    ~ZeroPageBuffer();

    ZeroPageBuffer (ZeroPageBuffer&& other) noexcept;
    ZeroPageBuffer& operator= (ZeroPageBuffer&& other) noexcept;

    uint8_t* data() noexcept { return block; }
    const uint8_t* data() const noexcept { return block; }
    size_t size() const noexcept { return length; }

    /** Every byte reads as zero again, and the pages written so far go back to the system. The block stays where it
        is, so pointers into it stay valid. */
    void clear() noexcept;

private:
    void release() noexcept;

    uint8_t* block = nullptr;
    size_t length = 0;
    size_t mappedLength = 0; // 0 when the block came from calloc

    JUCE_DECLARE_NON_COPYABLE (ZeroPageBuffer)
};
