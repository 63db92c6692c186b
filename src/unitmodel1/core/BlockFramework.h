#pragma once

// First-generation unit model: the block framework. The 69 effect blocks (IDs 100-168), the 32 shunts (200-231) and
// the placeholder nulleff share the header BLOCK; the pool finds them by ID; initEffects binds every block's raw
// parameter array into the edit buffer patch, builds the shared buffers and runs every block type's set-up.
//
// Block types plug in by type code (registerBlockType) and hand in their own records (registerBlockRecord) before
// initEffects runs; a block without a registered record keeps a header-only record of the framework.
//
// Threads: the lifecycle runs on the message thread. The records are shared with the processing thread, which runs
// the controllers step; callers hold the processor's callback lock around writes (these functions do not lock).

#include "unitmodel1/core/FilterDesign.h"

#include <cstdint>

namespace PROTOCOL1
{
struct BLOCK;

using PROCESSFN = void (*) (void* block);
using SETFN = void (*) (void* block, int index, int action, float value);
using PAGEFN = int (*) (void* block, int key);

/** The common header of every block record. */
struct BLOCK
{
    const char* name;   // display name on the unit's own pages; "SHUNT" for shunts, "NONE" for nulleff
    const char* tag;    // three-letter grid tag, "CPR", "GEQ", ...
    int32_t type;       // 0 null block, 1 shunt, 2-37 block types
    int32_t id;         // 100-168 blocks, 200-231 shunts, 0 nulleff
    PROCESSFN process;  // the type's processing function (empty in the editor)
    int32_t inUse;      // 1 while placed in the grid
    BLOCK* inputs[4];   // the blocks of rows 0-3 of the previous grid column that feed this one
    float gain;         // linear output gain, 10^(level / 20)
    float* bufferL;     // gBLOCKSIZE samples
    float* bufferR;     // gBLOCKSIZE samples
    SETFN set;          // parameter setter, set (block, index, action, value)
    PAGEFN page;        // front-panel page handler (never called by the editor)
    int32_t mixParam;   // index of the first mixer parameter: mix, level, balance, bypass mode, global mix
    float level;        // dB, -50 .. +13.5
    float balance;      // -1 (left) .. +1 (right)
    float mix;          // 0 .. 1
    int32_t bypassed;   // 1 while bypassed
    int32_t globalMix;  // 0 or 1
    int32_t bypassMode; // 0 .. 4 (0 .. 1 for the two-state variant)
    int32_t* params;    // the block's raw parameter array inside patch
    int32_t numParams;  // number of raw parameters
    float cpu;          // processing cost, percent of the unit's processor
    int32_t tempo;      // 1 when the block follows the tempo (parameter 1000)
    int32_t spare[4];   // further header words, unused by the framework
};

/** A header with its fixed initial data (tag, type code, ID) and every other field zero. */
constexpr BLOCK makeBlockHeader (const char* tag, int32_t type, int32_t id, const char* name = nullptr) noexcept
{
    BLOCK header {};
    header.name = name;
    header.tag = tag;
    header.type = type;
    header.id = id;
    return header;
}

/** One circular delay line. */
struct DELAYLINE
{
    float* start;   // buffer start
    float* write;   // write position inside the buffer
    int32_t length; // samples
    BLOCK* owner;   // nullptr for a line without owner
};

/** The edit buffer, 2072 words. */
struct PATCH
{
    int32_t format;            // word 0: layout code, 0x34 or 0x35
    int32_t header;            // word 1
    char name[32];             // words 2-9, zero-padded, not always terminated
    int32_t grid[48][2];       // words 10-105: per cell (column * 4 + row) the block ID and the routing word
    int32_t modifiers[17][13]; // words 106-326: 13 stored settings per modifier slot
    int32_t params[1745];      // words 327-2071: the blocks' raw parameter arrays (1739 used)
};
static_assert (sizeof (PATCH) == 2072 * 4);

inline constexpr int patchParamsFirstWord = 327;
inline constexpr int patchParamsUsedWords = 1739;

/** One row of the fixed block table: record name, type code, ID, grid tag, display name and the raw array's place
    in patch (first word as a patch word index, -1 without an array; word count). */
struct POOLENTRY
{
    const char* record;
    int32_t type;
    int32_t id;
    const char* tag;
    const char* displayName;
    int32_t rawFirst;
    int32_t rawWords;
};

inline constexpr int poolSize = 69;
inline constexpr int shuntCount = 32;
inline constexpr int firstShuntId = 200;
inline constexpr int effectsPoolSlots = 104;
inline constexpr int effectsPoolUsed = poolSize + shuntCount;

/** The 69 blocks in the unit's display order (pool index = row). */
extern const POOLENTRY pool[poolSize];

/** The pool index of a block ID 100-168, or -1. */
int poolIndexOfId (int id) noexcept;

/** Per-type functions. init sets the block up (process, setter, page, counts, buffers, defaults through its setter
    with action 23); resize re-allocates its buffers; destroy frees them; update re-applies its parameters;
    modelInUse builds what a type makes only for a model in use (isModelInUse tells init whether that is now).
    The optional accessors give the framework the type fields it binds: the two main delay lines of a delay block,
    the cabinet's circular buffers, and the eight equaliser bands of the output and effects-loop blocks. */
struct BLOCKTYPE
{
    void (*init) (BLOCK*) = nullptr;
    void (*resize) (BLOCK*) = nullptr;
    void (*destroy) (BLOCK*) = nullptr;
    void (*update) (BLOCK*, int action) = nullptr;
    DELAYLINE* (*delayLine) (BLOCK*, int channel) = nullptr;
    void (*bindCircBuffers) (BLOCK*, float* left, float* right) = nullptr;
    BIQUAD* (*eqBands) (BLOCK*) = nullptr;
    void (*modelInUse) (BLOCK*) = nullptr; // the model came into use: builds the buffers that wait for it
};

/** Registers the functions of type code 2-36 (37, the controllers, belongs to the framework). Call before
    initEffects. False for a code out of range. */
bool registerBlockType (int typeCode, const BLOCKTYPE& type) noexcept;

/** The registered functions of a type code, or nullptr. */
const BLOCKTYPE* findBlockType (int typeCode) noexcept;

/** Hands in a type's own record for a pool block, matched by the record's ID (100-168 except 141); the record
    must carry the type code and tag of the table. Call before initEffects. False when the ID or type does not fit. */
bool registerBlockRecord (BLOCK* record) noexcept;

/** Forgets every registered type and record and restores the framework's own header-only records (tests). */
void resetBlockRegistry() noexcept;

/** The record of a pool block (pool index 0-68). */
BLOCK* poolBlock (int poolIndex) noexcept;

/** Hooks into the rest of the model (modifiers, tempo); a null hook does nothing. */
struct MODELHOOKS
{
    void (*modifier_init)() = nullptr;
    void (*modifier_update) (int slot, int action) = nullptr;
    void (*controlEffect) (void* filter) = nullptr;
    void (*updateTempo)() = nullptr;
    int (*findModifier) (int blockId, int parameter) = nullptr; // the slot 0-16 driving it, or -1
    void (*disconnectModifiersOf) (int blockId) = nullptr;      // frees every active slot that drives the block
    void (*upgradeBlocks) (char step) = nullptr;    // older patch layouts: the block-type steps 'A' .. 'D' of a recall
    int32_t (*savedFirstWord) (const BLOCK* block) = nullptr; // first raw word a patch image stores for the block
    void (*clearUnitParser)() = nullptr;            // forgets the unit-side SysEx parser's state
    void (*disconnectModifier) (int slot) = nullptr; // frees one slot; without it the slot's record is cleared
    int (*getFreeModifier)() = nullptr;              // the first free slot 0-16, or -1
};
extern MODELHOOKS modelHooks;

// The records ------------------------------------------------------------------------------------------------------
extern PATCH patch;
extern int32_t config[720]; // system settings, one value per word
extern BLOCK nulleff;
extern BLOCK shunt[shuntCount];
extern BLOCK ctrlblock; // the controllers block's header; its state lives in ctrlinfo
extern BLOCK* effects_pool[effectsPoolSlots];

extern DELAYLINE* dlineTable[144];
extern int32_t dlineIndex;

extern float* delay1lineL;
extern float* delay1lineR;
extern float* delay2lineL;
extern float* delay2lineR;
extern float cab1CircbuffL[512];
extern float cab1CircbuffR[512];
extern float cab2CircbuffL[512];
extern float cab2CircbuffR[512];

extern float upsampleCoeffs[144];
extern float downsampleCoeffs[144];
extern float rampCoeffs[11];
extern float pitchDetCoeffs[32];

// Buffer sizes in samples, rewritten by createBuffers from gBLOCKSIZE. They stand in for the fixed start values of
// core/EngineConstants.h inside this namespace: model code refers to them unqualified, other code as PROTOCOL1::.
extern int32_t gCOMPBUFFSIZE;
extern int32_t gCHORUSBUFFSIZE;
extern int32_t gCHORUSFIXEDSIZE;
extern int32_t gFLANGERBUFFSIZE;
extern int32_t gFLANGERFIXEDSIZE;
extern int32_t gROTARYBUFFSIZE;
extern int32_t gPITCHBUFFSIZE;
extern int32_t delayLineLength; // L: 16.02 s rounded up to whole blocks plus one block

// Operations -------------------------------------------------------------------------------------------------------
/** The first of the 101 pool entries with this ID, or nullptr. */
BLOCK* findEffect (int id) noexcept;

/** The first grid cell (0-47) of patch holding id, or -1; -1 without looking for an ID outside 100-168. */
int findEffectPos (int id) noexcept;

/** Binds a delay line to buffer (start and write position), zero-fills length samples and, for a line with an
    owner, appends it to dlineTable (a full table keeps the line unregistered). */
void initDelayLine (BLOCK* owner, DELAYLINE* line, float* buffer, int length) noexcept;

/** The per-block output mixing step: nothing to do in the editor. */
void mixer (BLOCK* block, float* left, float* right) noexcept;

void createBuffers() noexcept;
/** The model is in use (a first-generation unit or file): its sample buffers (the main delay lines and what the
    block types make in modelInUse, such as the cabinets' responses) are made now if they are not, and by every
    later build. Until then the lines have length 0. Under the model lock. */
void useSampleBuffers() noexcept;
/** True from useSampleBuffers until deleteEffects. */
bool isModelInUse() noexcept;
bool areDelayLinesAllocated() noexcept;
void initEffects() noexcept;
void resizeEffects() noexcept;
void deleteEffects() noexcept;
} // namespace PROTOCOL1
