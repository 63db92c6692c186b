#pragma once

// The lock that guards both unit models and the choice between them (gQOR_FX_MODEL_NUM) while the clock thread steps
// the models: the processor's callback lock, installed by the processor while it exists. Any thread.

#include <juce_core/juce_core.h>

namespace UnitModelLock
{
/** Installs the lock (not owned); null removes it. */
void install (juce::CriticalSection* lock) noexcept;

/** The installed lock, or null while no processor exists. */
juce::CriticalSection* get() noexcept;

/** Holds the installed lock, when there is one, for its lifetime: the scope of a message-thread read or write of
    either model. */
class Scope
{
public:
    Scope() noexcept
      : lock (get())
    {
        if (lock != nullptr)
            lock->enter();
    }
    ~Scope()
    {
        if (lock != nullptr)
            lock->exit();
    }

private:
    juce::CriticalSection* const lock;

    JUCE_DECLARE_NON_COPYABLE (Scope)
};

/** Switches gQOR_FX_MODEL_NUM to model under the installed lock (plainly while none is installed), so that the
    clock thread sees the model before or after a switch, never in between. Message thread. */
void setModelNumber (int model);

/** Switches gQOR_FX_MODEL_NUM to model with the caller holding the lock (or before the clock runs), building what a
    first-generation model needs first. */
void useModel (int model);
} // namespace UnitModelLock
