#pragma once

// The progress values that protocols and hosts hand out by pointer are written on the MIDI input and sending threads
// and read on the message thread: every access of ours goes through these, as one atomic load or store.

#include <atomic>

namespace ProgressValue
{
inline double get (const double& value) noexcept
{
    return std::atomic_ref<double> (const_cast<double&> (value)).load();
}

inline void set (double& value, double newValue) noexcept
{
    std::atomic_ref<double> (value).store (newValue);
}
} // namespace ProgressValue
