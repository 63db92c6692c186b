/*
 * Builds the callbacks through which the grid editor reads and changes this model's grid. Each
 * callback captures the lock pointer by value and touches the model only inside
 * UnitModelGridLink::underLock, so the work of one call forms a single unit. The grid is returned
 * as an array of ids and flags, so the editor gets no pointers into effects_grid from it.
 */
#include "unitmodel1/core/GridLinkHooks.h"

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/RoutingGrid.h"

namespace PROTOCOL1
{
namespace
{
// The null test must stay first, because the type and id tests read through the pointer.
bool isNoBlock (const BLOCK* block) noexcept
{
    return block == nullptr || block == &nulleff || block->type == 0 || block->id < 1;
}
} // namespace

UnitModelGridLink::FirstGenerationHooks makeFirstGenerationGridHooks (juce::CriticalSection* lock)
{
    UnitModelGridLink::FirstGenerationHooks hooks;
    hooks.getModelGrid = [lock]
    {
        return UnitModelGridLink::underLock (lock,
                          []
                          {
                              std::array<GridModelEntry, iGridModelLink::numModelPlaces> grid {};
                              for (int cell = 0; cell < gridCells; ++cell)
                              {
                                  const auto* block = effects_grid[cell];
                                  // An empty cell is skipped and keeps the entry it got from the
                                  // empty initialiser.
                                  if (isNoBlock (block))
                                      continue;
                                  auto& entry = grid[static_cast<size_t> (cell)];
                                  entry.effectId = block->id;
                                  // Type 1 is a shunt and gives kind 1; an effect gives 0.
                                  entry.kind = block->type == 1 ? 1 : 0;
                                  entry.bypassed = block->bypassed != 0;
                                  for (size_t k = 0; k < entry.inputs.size(); ++k)
                                      entry.inputs[k] = isNoBlock (block->inputs[k]) ? 0 : block->inputs[k]->id;
                              }
                              return grid;
                          });
    };
    hooks.returnEffect = [lock] (int position)
    {
        if (juce::isPositiveAndBelow (position, gridCells))
            UnitModelGridLink::underLock (lock, [position] { returnEffect (effects_grid[position]); });
    };
    hooks.findModifier = [lock] (int effectId, int parameter)
    {
        return UnitModelGridLink::underLock (lock,
                          [=]
                          {
                              if (modelHooks.findModifier != nullptr)
                                  return modelHooks.findModifier (effectId, parameter);
                              // Without an installed look-up, the patch's raw rows are searched:
                              // word 0 is the source, where 0 means unused, word 6 the block id
                              // and word 7 the parameter.
                              for (int slot = 0; slot < modifierSlots; ++slot)
                                  if (patch.modifiers[slot][0] != 0 && patch.modifiers[slot][6] == effectId
                                      && patch.modifiers[slot][7] == parameter)
                                      return slot;
                              return -1;
                          });
    };
    hooks.resetModifiers = [lock]
    {
        UnitModelGridLink::underLock (lock,
                   []
                   {
                       if (modelHooks.modifier_init != nullptr)
                           modelHooks.modifier_init();
                   });
    };
    return hooks;
}
} // namespace PROTOCOL1
