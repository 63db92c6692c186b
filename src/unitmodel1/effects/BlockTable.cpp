#include "unitmodel1/effects/BlockTable.h"

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel1/core/SystemSettings.h"
#include "unitmodel1/core/Tempo.h"
#include "unitmodel1/effects/cabinet.h"
#include "unitmodel1/effects/distortion.h"
#include "unitmodel1/effects/fuzz.h"
#include "unitmodel1/effects/noisegate.h"
#include "unitmodel1/effects/output.h"

namespace PROTOCOL1
{
void registerBuiltBlockTypes() noexcept
{
    noisegate_register();
    output_register();
    distortion_register();
    cabinet_register();
    fuzz_register();
    modelHooks.upgradeBlocks = upgradeBuiltBlocks;
}

void upgradeBuiltBlocks (char step) noexcept
{
    distortion_upgrade (step);
    fuzz_upgrade (step);
}

bool readBlockMeter (const BLOCK* block, int id, float* value) noexcept
{
    if (block == nullptr || value == nullptr)
        return false;
    (void) id;
    return false;
}

void setUpFirstGenerationModel() noexcept
{
    registerBuiltBlockTypes();
    installModifierHooks();
    installTempoHook();
    io_init();
    initEffects();
    clearGrid();
    refreshRoutes();
}
} // namespace PROTOCOL1
