#include "unitmodel1/effects/BlockTable.h"

#include "unitmodel1/effects/noisegate.h"
#include "unitmodel1/effects/output.h"

namespace PROTOCOL1
{
void registerBuiltBlockTypes() noexcept
{
    noisegate_register();
    output_register();
}
} // namespace PROTOCOL1
