#include "UnitModelLock.h"

#include "SettingsKeys.h"
#include "unitmodel1/core/BlockFramework.h"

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
        useModel (model);
        return;
    }
    const juce::ScopedLock sl (*lock);
    useModel (model);
}

void UnitModelLock::useModel (int model)
{
    // A first-generation unit found after start: its model gets its sample buffers before it is switched to.
    if (model == 0 || model == 1)
        PROTOCOL1::useSampleBuffers();
    gQOR_FX_MODEL_NUM = model;
}
