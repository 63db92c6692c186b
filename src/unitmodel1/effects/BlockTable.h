#pragma once

// First-generation block types built so far: registers each type's functions and records with the block framework.
// Call once before initEffects (message thread). Types not registered keep the framework's header-only records,
// which keep their raw words through a patch save and recall.

#include <cstdint>

namespace PROTOCOL1
{
struct BLOCK;

void registerBuiltBlockTypes() noexcept;

/** The whole start-up of the model: the built block types, the modifier and tempo hooks, the system settings'
    defaults, every block's set-up, an empty grid and the pitch detector's set-up (pddestroy releases it). Message
    thread, before any other model call. */
void setUpFirstGenerationModel() noexcept;

/** The first raw word that a patch image stores for a block with parameters (installed as the patch store's hook
    by registerBuiltBlockTypes): the type a reverb runs, every other block's raw word 0. */
int32_t savedFirstWord (const BLOCK* block) noexcept;

/** The recall upgrade steps 'A' .. 'D' of older patch layouts for the built block types (installed as the patch
    store's upgrade hook by registerBuiltBlockTypes). */
void upgradeBuiltBlocks (char step) noexcept;

/** The sync queries of the editor's rate knobs: whether a tempo division sets the modulation rate (1 or 0), and
    the rate in Hz that the block runs. */
inline constexpr int tempoSyncQuery = -255;
inline constexpr int syncedRateQuery = -256;

/** The live reading of a block that the editor shows: ids 10000 .. 10002 (multiband compressor band gains), 10003
    (compressor gain) and 10004 (gate gain), linear; the delay's looper flags 54 .. 58 as 0 or 1; the type a reverb
    runs (id 0); the sync queries of the chorus, flanger, phaser and pan/tremolo (0 for every other type). False
    (value untouched) for any other id or a block of another type. Callers hold the model lock. */
bool readBlockMeter (const BLOCK* block, int id, float* value) noexcept;
/** The name the unit shows for raw value raw of a parameter with named values of a built block type (type code
    2 .. 36); nullptr for a numeric parameter, a raw value outside its names or a type not built. Constant tables
    only: any thread. */
const char* blockValueName (int typeCode, int parameter, int raw) noexcept;
} // namespace PROTOCOL1
