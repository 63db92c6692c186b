#include "unitmodel1/effects/BlockTable.h"

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel1/core/SystemSettings.h"
#include "unitmodel1/core/Tempo.h"
#include "unitmodel1/effects/noisegate.h"
#include "unitmodel1/effects/output.h"

namespace PROTOCOL1
{
void registerBuiltBlockTypes() noexcept
{
    noisegate_register();
    output_register();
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
