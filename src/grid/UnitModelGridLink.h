#pragma once

// The grid model's link to the unit model of the generation in use (gQOR_FX_MODEL_NUM: 3 the second generation)
// and to the preset librarian. The second-generation model is read and written directly; the first-generation
// model's grid and the preset librarian are reached through hooks until they are wired in, and without a hook the
// grid sees an empty model grid and stores nothing. Message thread; the unit-model calls are made under the model
// lock when one is given (the processor's callback lock, which the clock thread holds while it steps the models).

#include "iGridModelLink.h"

#include <juce_core/juce_core.h>

#include <functional>

class UnitModelGridLink : public iGridModelLink
{
public:
    UnitModelGridLink() = default;

    /** The lock that guards both unit models (not owned); null when nothing else runs the models. */
    void setModelLock (juce::CriticalSection* lock) noexcept { modelLock = lock; }

    /** The first-generation model's operations, in the same form as the second generation's. */
    struct FirstGenerationHooks
    {
        std::function<std::array<GridModelEntry, numModelPlaces>()> getModelGrid;
        std::function<void (int position)> returnEffect;
        std::function<int (int effectId, int parameter)> findModifier;
        std::function<void()> resetModifiers;
    };
    void setFirstGenerationHooks (FirstGenerationHooks hooks) { firstGeneration = std::move (hooks); }

    /** The preset librarian's operations: whether the empty preset is loaded, and storing the edited preset to the
        unit as its current preset (type 1) and marking it changed. */
    void setPresetHooks (std::function<bool()> isEmpty, std::function<void()> storeToUnit)
    {
        isEmptyPresetHook = std::move (isEmpty);
        storeToUnitHook = std::move (storeToUnit);
    }

    bool hasPresetStore() const noexcept { return storeToUnitHook != nullptr; }

    int getFirstEffectFromModel() override { return 100; }
    std::array<GridModelEntry, numModelPlaces> getModelGrid() override;
    void returnEffectForModel (int position) override;
    int findModifierForModel (int effectId, int firstGenerationParameter, int secondGenerationParameter) override;
    void resetModifiers() override;
    bool isEmptyPreset() override;
    void storeEditedPresetToUnit() override;

    /** Runs f under the model lock when there is one (a null lock means the caller already holds it). */
    template <typename Function>
    static auto underLock (juce::CriticalSection* lock, Function&& f)
    {
        if (lock == nullptr)
            return f();
        const juce::ScopedLock sl (*lock);
        return f();
    }

private:
    static bool isSecondGeneration() noexcept;

    juce::CriticalSection* modelLock = nullptr;
    FirstGenerationHooks firstGeneration;
    std::function<bool()> isEmptyPresetHook;
    std::function<void()> storeToUnitHook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnitModelGridLink)
};
