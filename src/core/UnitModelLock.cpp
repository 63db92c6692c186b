#include "UnitModelLock.h"

#include "SettingsKeys.h"

#include <atomic>

namespace
{
std::atomic<juce::CriticalSection*> installedLock { nullptr };
} // namespace

void UnitModelLock::install (juce::CriticalSection* lock) noexcept
{
    installedLock.store (lock, std::memory_order_release);
}

juce::CriticalSection* UnitModelLock::get() noexcept
{
    return installedLock.load (std::memory_order_acquire);
}

void UnitModelLock::setModelNumber (int model)
{
    auto* lock = get();
    if (lock == nullptr)
    {
        gQOR_FX_MODEL_NUM = model;
        return;
    }
    const juce::ScopedLock sl (*lock);
    gQOR_FX_MODEL_NUM = model;
}
