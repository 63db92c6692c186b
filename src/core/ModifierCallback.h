#pragma once

// Tells the modifier dialogs, at most once per GUI update period, that the unit model's modifiers moved. The
// processing thread stores the model's modifier table and posts the change; the dialogs re-read the values on the
// message thread under the processor's callback lock.

#include "ManagerSingleton.h"

#include <juce_events/juce_events.h>

#include <atomic>

class ModifierCallback final : public juce::ChangeBroadcaster, public juce::DeletedAtShutdown
{
public:
    QE_DECLARE_SINGLETON (ModifierCallback)

    ModifierCallback() = default;
    ~ModifierCallback() override { clearSingletonInstance(); }

    std::atomic<void*> firstGenerationModifiers { nullptr };  // the first-generation modifier table, not owned
    std::atomic<void*> secondGenerationModifiers { nullptr }; // the second-generation modifier records, not owned

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModifierCallback)
};
