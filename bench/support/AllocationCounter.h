#pragma once

// Counts the heap allocations of the benchmark program (every malloc, calloc, realloc and aligned allocation, also
// those behind operator new) while a count is open, and reads the bytes the heap holds. Any thread.

#include <cstddef>

namespace AllocationCounter
{
struct Counts
{
    long long allocations = 0; // calls that asked for memory
    long long bytes = 0;       // bytes those calls asked for
};

/** Opens a count from zero. */
void start() noexcept;

/** Closes the count and returns it. */
Counts stop() noexcept;

/** The bytes the heap holds for the program now, small blocks and mapped ones. */
long long heapBytesInUse() noexcept;
} // namespace AllocationCounter
