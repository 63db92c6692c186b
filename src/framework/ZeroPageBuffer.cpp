#include "ZeroPageBuffer.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#if ! JUCE_WINDOWS
#include <sys/mman.h>
#include <unistd.h>
#endif

ZeroPageBuffer::ZeroPageBuffer (size_t bytes)
  : length (bytes)
{
    if (bytes == 0)
        return;
#if ! JUCE_WINDOWS
    // An anonymous mapping: its pages are the system's shared zero page until written. calloc gives the same only
    // while the allocator happens to serve the block by a fresh mapping, which depends on what was freed before.
    const auto page = static_cast<size_t> (sysconf (_SC_PAGESIZE));
    const auto rounded = (bytes + page - 1) / page * page;
    if (void* mapped = mmap (nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        mapped != MAP_FAILED)
    {
        block = static_cast<uint8_t*> (mapped);
        mappedLength = rounded;
        return;
    }
#endif
    block = static_cast<uint8_t*> (std::calloc (bytes, 1));
    if (block == nullptr)
        length = 0;
}

ZeroPageBuffer::~ZeroPageBuffer()
{
    release();
}

ZeroPageBuffer::ZeroPageBuffer (ZeroPageBuffer&& other) noexcept
  : block (std::exchange (other.block, nullptr)),
    length (std::exchange (other.length, 0)),
    mappedLength (std::exchange (other.mappedLength, 0))
{
}

ZeroPageBuffer& ZeroPageBuffer::operator= (ZeroPageBuffer&& other) noexcept
{
    if (this != &other)
    {
        release();
        block = std::exchange (other.block, nullptr);
        length = std::exchange (other.length, 0);
        mappedLength = std::exchange (other.mappedLength, 0);
    }
    return *this;
}

void ZeroPageBuffer::clear() noexcept
{
    if (block == nullptr)
        return;
#if ! JUCE_WINDOWS
    // A private anonymous mapping reads as zero again after MADV_DONTNEED, and its written pages are freed.
    if (mappedLength != 0 && madvise (block, mappedLength, MADV_DONTNEED) == 0)
        return;
#endif
    std::memset (block, 0, length);
}

void ZeroPageBuffer::release() noexcept
{
    if (block == nullptr)
        return;
#if ! JUCE_WINDOWS
    if (mappedLength != 0)
        munmap (block, mappedLength);
    else
#endif
        std::free (block);
    block = nullptr;
    length = 0;
    mappedLength = 0;
}
