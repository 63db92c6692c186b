/*
 * Prepares the model's effect records and brings them back in step with their parameter words.
 * initEffects names each pool block, points it at its area of the patch and fills empty grid
 * cells; initAllEffects then runs the blocks' own set-up routines and loads defaults through
 * initEffect. resizeEffects repeats the parts that depend on sample rate and block size. In both
 * paths createBuffers has to run before the looper is set up, because it restarts the delay-line
 * table and resets the length that the looper doubles.
 */
#include "unitmodel2/Protocol2Effects.h"

#include "core/EngineConstants.h"
#include "core/ProfileManager.h"
#include "unitmodel2/Protocol2Controllers.h"
#include "unitmodel2/Protocol2FilterBlocks.h"
#include "unitmodel2/Protocol2Modifiers.h"
#include "unitmodel2/Protocol2Params.h"
#include "unitmodel2/Protocol2ToneMatch.h"

#include <algorithm>
#include <span>

namespace PROTOCOL2
{
namespace
{
DELAYLINE* dlineTable[maxDelayLines];
int dlineIndex = 0;
EngineBufferSizes bufferSizes {};
float rampCoeffs[16];
int rampCount = 0;

void registerLine (DELAYLINE* line) noexcept
{
    // Lines beyond the table's capacity are left out without notice.
    if (dlineIndex < maxDelayLines)
        dlineTable[dlineIndex++] = line;
}

// Rounds up to a multiple of b with at least one whole block to spare. For b = 256, n = 1000 gives
// 1280, and n = 2048, already a multiple, gives 2560. b must not be 0.
int roundUp (int n, int b) noexcept
{
    return (n + b) + b - ((n + b) % b);
}

void writeShuntHeaders() noexcept
{
    for (int i = 0; i < numShunts; ++i)
    {
        auto* shunt = findEffect (firstShuntId + i);
        shunt->name = "SHUNT";
        shunt->tag = "";
        shunt->type = 1;
    }
}

void computeRamp() noexcept
{
    // The ramp rises in u steps to the peak c and falls again, 2u - 1 values in all. For u = 3
    // they are c/3, 2c/3, c, 2c/3, c/3; both loops write the peak at index u - 1, with the same
    // value.
    const int u = gFS > 48000.0f ? 3 : gUPSAMPLERATE;
    // The peak is 1 at 96 kHz; gGAINOFFSET sets how strongly it grows at lower rates.
    const float c = (96000.0f / gFS) * gGAINOFFSET + (1.0f - gGAINOFFSET);
    rampCount = std::min (2 * u - 1, 16);
    for (int i = 0; i < u && i < 16; ++i)
        rampCoeffs[i] = c / (float) u * (float) (i + 1);
    for (int i = 0; i < u && u - 1 + i < 16; ++i)
        rampCoeffs[u - 1 + i] = c - c / (float) u * (float) i;
}
} // namespace

DELAYLINE** getDelayLineTable() noexcept
{
    return dlineTable;
}
int getDelayLineCount() noexcept
{
    return dlineIndex;
}
const EngineBufferSizes& getEngineBufferSizes() noexcept
{
    return bufferSizes;
}
const float* getRampCoeffs() noexcept
{
    return rampCoeffs;
}
int getRampCoeffCount() noexcept
{
    return rampCount;
}

void createBuffers()
{
    // Starting the table afresh keeps a repeated set-up from appending the same lines again.
    dlineIndex = 0;
    const int b = gBLOCKSIZE;
    const int e = (int) (gFS * 16.02f);
    // When b divides 4096 this is simply b; with b = 256 the last two sizes become 3584 and 1024.
    const int c = b - ((b + 4096) % b);
    bufferSizes = { roundUp (e, b),   roundUp (2048, b), roundUp (2048, b), roundUp (1024, b),
                    roundUp (256, b), roundUp (8192, b), c + b + 3072,      c + b + 512 };

    auto* delay1 = getDelayBlock (1);
    auto* delay2 = getDelayBlock (2);
    auto* looper = getLooperBlock();
    const int length = bufferSizes.delayLine;
    // No audio passes through the model, so the lines have no memory behind them; lengths and order are kept.
    delay1->lineL = { nullptr, nullptr, length, delay1 };
    delay1->lineR = { nullptr, nullptr, length, delay1 };
    delay2->lineL = { nullptr, nullptr, length, delay2 };
    delay2->lineR = { nullptr, nullptr, length, delay2 };
    looper->line = { delay1->lineL.buffer, delay1->lineL.buffer, length, looper };
    for (auto* line : { &delay1->lineL, &delay1->lineR, &delay2->lineL, &delay2->lineR, &looper->line })
        registerLine (line);
}

void initDelayLine (BLOCK* owner, DELAYLINE* line, float* buffer, int length) noexcept
{
    *line = { buffer, buffer, length, owner };
    if (buffer != nullptr)
        std::fill (buffer, buffer + length, 0.0f);
    // A line without an owner is set up but not entered in the table.
    if (owner != nullptr)
        registerLine (line);
}

void initEffects()
{
    createBuffers();
    writeShuntHeaders();

    auto** pool = getEffectsPool();
    const char* const* names = getPoolNames();
    for (int i = 0; i < numEffectBlocks; ++i)
    {
        auto* block = pool[i];
        block->name = names[i];
        // The layout is used unchecked, so each id in the pool needs an entry in the layout table.
        const auto* layout = getBlockLayout (block->id);
        block->params = getPatch() + layout->firstWord;
        // A block with two parameter sets is marked here, and initEffect relies on the mark to
        // fill both.
        block->hasXY = layout->sets == 2 ? 1 : 0;
    }
    for (auto& cell : std::span<BLOCK*> (getEffectsGrid(), numGridCells))
        if (cell == nullptr)
            cell = getNullEffect();

    modifier_init();
    looper_init (getLooperBlock());
    for (int id : { idOutput, idControllers, idNoiseGate })
        findEffect (id)->inUse = 1;
    controllers_init();
}

void initAllEffects()
{
    controllers_init();
    for (int n = 1; n <= 4; ++n)
        paraEQ_init (getParaEQBlock (n));
    for (int n = 1; n <= 4; ++n)
        filter_init (getFilterBlock (n));
    // Runs after the set-up routines above, so the parameter counts they set are replaced by those
    // worked out in initEffect.
    for (int id = firstEffectId; id <= lastEffectId; ++id)
        initEffect (id, false);
    eqmatch_init (findEffect (idToneMatch)); // binds the tone-match block to its own data and setter
}

// Loads the defaults of each parameter set of a block. Unknown ids, ids without a layout and types
// up to 1, which include the shunts, are left alone.
void initEffect (int id, bool notify)
{
    auto* block = findEffect (id);
    const auto* layout = getBlockLayout (id);
    if (block == nullptr || block->type <= 1 || layout == nullptr)
        return;

    auto* profile = ProfileManager::getInstance();
    const bool inTables = profile != nullptr && profile->isTypeInTables (block->type);
    int count = inTables ? profile->getNumParametersForType (block->type) : 0;
    const int typeParam = inTables ? profile->getTypeParamIDForType (block->type) : 0;
    const int bypass = getBypassParameter (block->type, 3);

    // The looper's count is fixed at the same 10 that looper_init sets, whatever the profile says.
    if (block->type == 38)
        count = 10;
    if (count < 0)
        return;
    count = std::min (count,
                      layout->wordsPerSet); // a profile may not reach past the block's own room
    setNumParams (*block, count);

    for (int s = 0; s <= block->hasXY; ++s)
    {
        // The type parameter is written before the others and skipped in the loop, so it is set
        // once per set. Types outside the profile tables use parameter 0 here, even though their
        // count is 0.
        if (typeParam >= 0)
            setParamValDefault (id, typeParam, s);
        for (int p = 0; p < count; ++p)
        {
            if (p == typeParam)
                continue;
            // The hook is called just before the bypass parameter gets its default, and only on
            // request.
            if (notify && p == bypass && getHostHooks().setBypassBlock != nullptr)
                getHostHooks().setBypassBlock (id, false, true);
            setParamValDefault (id, p, s);
        }
    }
}

void resizeEffects()
{
    // Has to precede looper_resize: the looper doubles the length found in its line, so without a
    // fresh value each resize would double it again.
    createBuffers();
    computeRamp();
    writeShuntHeaders();
    controllers_update();
    looper_resize (getLooperBlock());
    for (int k = 0; k < numModifiers; ++k)
        modifier_update (k, 0);
}

void deleteEffects()
{
    looper_destroy (getLooperBlock());
}

void updateEffect (BLOCK* block, int action)
{
    if (block == nullptr)
        return;

    // Only action 0 goes on to the refresh below; the two re-initialising actions return from
    // their case and unknown ones do nothing.
    switch (action)
    {
        case actionSetValue:
            initEffect (block->id, false);
            return;
        case actionReinit:
            initEffect (block->id, true);
            return;
        case 0:
            break;
        default:
            return;
    }

    if (block->id == idControllers)
    {
        controllers_update();
        return;
    }

    // The parameter words live in `patch` itself, so there is nothing to copy; only the bypass follows them.
    if (block->id >= 137 && block->id <= 142)
        return;
    const int bypass = getBypassParameter (block->type, 3);
    // A negative index means there is no bypass parameter to follow, and the flag then keeps its
    // state.
    if (bypass >= 0)
        if (auto* word = getParamWord (block, 0, bypass))
            block->bypassed = *word >= 1 ? 1 : 0;
}
} // namespace PROTOCOL2
