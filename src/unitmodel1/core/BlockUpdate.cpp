/*
 * Re-applies a block's parameters through the update function registered for its type code, then
 * passes the bypass parameter to the block's own setter.
 */
#include "unitmodel1/core/BlockUpdate.h"

#include "unitmodel1/core/Controllers.h"

namespace PROTOCOL1
{
namespace
{
constexpr int feedbackSendType = 23;
constexpr int effectsLoopType = 21;
constexpr int outputType = 36;
constexpr int controllersType = 37;
constexpr int bypassParameter = 1001;
} // namespace

void updateEffect (BLOCK* block, int action) noexcept
{
    // Lets through codes 2-37 except 23.
    if (block == nullptr || block->type <= 1 || block->type == feedbackSendType || block->type > controllersType)
        return;

    if (block->type == controllersType)
        controllers_update();
    else
    {
        // the effects loop and the output block share one update function
        const int typeCode = block->type == effectsLoopType ? outputType : block->type;
        const auto* type = findBlockType (typeCode);
        // A type 21 block falls back to its own registration when 36 has no update function.
        if (type == nullptr || type->update == nullptr)
            type = findBlockType (block->type);
        if (type != nullptr && type->update != nullptr)
            type->update (block, action);
    }

    // Also reached by type 37 and by types without an update function.
    if (block->set != nullptr)
        block->set (block, bypassParameter, action, 0.0f);
}
} // namespace PROTOCOL1
