/*
 * Replaces the C library's allocation functions for the whole program with ones that note the size
 * asked for and forward to the library's own allocator. Between start and stop, each noted call
 * adds to two atomic totals shared by all threads. There is one count for the process, so counts
 * cannot be nested. Freeing is not noted: the totals are of requests, and heapBytesInUse asks the
 * C library for what is held.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <malloc.h>

// The C library's own allocator, which the replacements below forward to.
extern "C" void* __libc_malloc (size_t size);
extern "C" void* __libc_calloc (size_t count, size_t size);
extern "C" void* __libc_realloc (void* block, size_t size);
extern "C" void* __libc_memalign (size_t alignment, size_t size);

namespace
{
std::atomic<bool> counting { false };
std::atomic<long long> allocations { 0 };
std::atomic<long long> bytes { 0 };

inline void note (size_t size) noexcept
{
    if (! counting.load (std::memory_order_relaxed))
        return;
    allocations.fetch_add (1, std::memory_order_relaxed);
    bytes.fetch_add ((long long) size, std::memory_order_relaxed);
}
} // namespace

extern "C" void* malloc (size_t size) noexcept
{
    note (size);
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size) noexcept
{
    note (count * size);
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* block, size_t size) noexcept
{
    note (size);
    return __libc_realloc (block, size);
}

extern "C" void* memalign (size_t alignment, size_t size) noexcept
{
    note (size);
    return __libc_memalign (alignment, size);
}

extern "C" void* aligned_alloc (size_t alignment, size_t size) noexcept
{
    note (size);
    return __libc_memalign (alignment, size);
}

extern "C" int posix_memalign (void** block, size_t alignment, size_t size) noexcept
{
    note (size);
    *block = __libc_memalign (alignment, size);
    // A null block for a size of 0 is not a failure.
    return *block != nullptr || size == 0 ? 0 : 12; // ENOMEM
}

namespace AllocationCounter
{
void start() noexcept
{
    // The totals are cleared before the flag is set, so that no call noted in this count is wiped.
    allocations = 0;
    bytes = 0;
    counting = true;
}

Counts stop() noexcept
{
    counting = false;
    return { allocations.load(), bytes.load() };
}

long long heapBytesInUse() noexcept
{
    const auto info = mallinfo2();
    return (long long) (info.uordblks + info.hblkhd);
}
} // namespace AllocationCounter
