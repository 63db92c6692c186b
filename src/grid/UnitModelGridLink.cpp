/*
 * Carries grid requests to one of two unit models: PROTOCOL2 when the model number is 3, otherwise
 * the function hooks in firstGeneration. The model is checked at each call, so a change counts
 * from the next one. Work on PROTOCOL2 runs under modelLock, while the hooks are called here
 * without it. An unset hook yields an empty grid, -1, false or no action. The empty-preset and
 * store requests use their own hooks for both generations.
 */
#include "UnitModelGridLink.h"

#include "core/SettingsKeys.h"
#include "unitmodel2/Protocol2Modifiers.h"
#include "unitmodel2/Protocol2Records.h"
#include "unitmodel2/Protocol2Routing.h"

namespace
{
// An empty place can be a null pointer, the shared null effect, type 0 or an id below 1. The null
// test must come first, as the later ones read the block.
bool isNoBlock (const PROTOCOL2::BLOCK* block) noexcept
{
    return block == nullptr || block == PROTOCOL2::getNullEffect() || block->type == 0 || block->id < 1;
}
} // namespace

bool UnitModelGridLink::isSecondGeneration() noexcept
{
    return gQOR_FX_MODEL_NUM == 3;
}

std::array<GridModelEntry, iGridModelLink::numModelPlaces> UnitModelGridLink::getModelGrid()
{
    if (! isSecondGeneration())
        return firstGeneration.getModelGrid != nullptr ? firstGeneration.getModelGrid()
                                                       : std::array<GridModelEntry, numModelPlaces> {};

    // The grid is copied out as plain values under the lock, so the caller can read it after the
    // lock is released.
    return underLock (modelLock,
                      []
                      {
                          std::array<GridModelEntry, numModelPlaces> grid {};
                          auto* const* places = PROTOCOL2::getEffectsGrid();
                          // Stops at the smaller of the two sizes; places beyond it keep their
                          // default entry.
                          for (int p = 0; p < numModelPlaces && p < PROTOCOL2::numGridCells; ++p)
                          {
                              const auto* block = places[p];
                              // Skipping leaves the default entry in place, so index p means the
                              // same position in both grids.
                              if (isNoBlock (block))
                                  continue;

                              auto& entry = grid[(size_t) p];
                              entry.effectId = block->id;
                              entry.kind = block->type == 1 ? 1 : 0;
                              entry.bypassed = block->bypassed != 0;
                              // Input pointers become block ids, with 0 for none. Real ids start
                              // at 1, so 0 cannot be mistaken for a block: a single first input
                              // with id 106 gives 106, 0 and so on.
                              for (size_t k = 0; k < entry.inputs.size(); ++k)
                                  entry.inputs[k] = isNoBlock (block->inputs[k]) ? 0 : block->inputs[k]->id;
                          }
                          return grid;
                      });
}

void UnitModelGridLink::returnEffectForModel (int position)
{
    // Accepts 0 to numModelPlaces - 1. It must come before the rest, as the position indexes the
    // effects grid directly.
    if (! juce::isPositiveAndBelow (position, numModelPlaces))
        return;

    if (! isSecondGeneration())
    {
        if (firstGeneration.returnEffect != nullptr)
            firstGeneration.returnEffect (position);
        return;
    }

    underLock (modelLock,
               [position]
               {
                   // Read inside the lock, so the block that is tested is also the one returned;
                   // an empty place is left alone.
                   auto* block = PROTOCOL2::getEffectsGrid()[position];
                   if (! isNoBlock (block))
                       PROTOCOL2::returnEffect (block);
               });
}

int UnitModelGridLink::findModifierForModel (int effectId, int firstGenerationParameter, int secondGenerationParameter)
{
    // The two models number their parameters separately, so the caller passes both numbers and
    // only the current model's is used.
    if (! isSecondGeneration())
        return firstGeneration.findModifier != nullptr
                   ? firstGeneration.findModifier (effectId, firstGenerationParameter)
                   : -1;

    return underLock (modelLock, [=] { return PROTOCOL2::findModifier (effectId, secondGenerationParameter); });
}

void UnitModelGridLink::resetModifiers()
{
    if (! isSecondGeneration())
    {
        if (firstGeneration.resetModifiers != nullptr)
            firstGeneration.resetModifiers();
        return;
    }

    underLock (modelLock, [] { PROTOCOL2::modifier_init(); });
}

bool UnitModelGridLink::isEmptyPreset()
{
    // Without a hook the answer is false, so the preset counts as not empty.
    return isEmptyPresetHook != nullptr && isEmptyPresetHook();
}

void UnitModelGridLink::storeEditedPresetToUnit()
{
    if (storeToUnitHook != nullptr)
        storeToUnitHook();
}
