#pragma once

// First-generation unit model: the 17 modifier slots. A slot drives one parameter of one block from a modulation
// source through a quartic response curve fitted to five points (start, two slope points, mid, end). The 13
// settings of each slot live in patch (words 106 + 13 s), so modifiers travel with the preset.
// modifier_set and the connection functions run on the message thread; controlEffect runs where the controllers
// block runs. Callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/PatchStore.h"

#include <cstdint>

namespace PROTOCOL1
{
struct MODIFIER
{
    float input;         // smoothed source value, 0 .. 1
    float output;        // last value sent to the target, 0 .. 1
    float coeffs[5];     // curve c0 .. c4
    float smooth;        // smoothing coefficient a
    float smoothRest;    // 1 - a
    int32_t source;      // 0 .. 17, 0 a free slot
    int32_t blockId;     // target block
    BLOCK* block;        // found with findEffect whenever the ID is set
    int32_t param;       // target parameter 200 .. 255
    float start;         // -0.5 .. 0.5
    float mid;           // -0.5 .. 0.5
    float end;           // -0.5 .. 0.5
    float slope;         // 0 .. 1
    float damping;       // s, 0 .. 1
    float scale;         // 0 .. 1
    float offset;        // 0 .. 1
    int32_t* raw;        // the slot's 13 settings words in patch
    int32_t autoEngage;  // 0 OFF, 1 SLOW, 2 MED, 3 FAST
    int32_t engageCount; // counts down while the source rests at its off value
    float last;          // last source value
    int32_t engaged;     // 1 once the source moved by more than 0.05
    int32_t pcReset;     // 0 or 1
    float offValue;      // 0.05 .. 0.95
};

/** Setting numbers of a slot (the unit names them MOD_CTRTLID .. MOD_OFFVAL; MOD_OFFSET is taken by a system
    header, so the code uses these). */
enum MODIFIERSETTING : int
{
    modSource = 0,
    modStart,
    modMid,
    modEnd,
    modSlope,
    modDamping,
    modBlock,
    modParam,
    modScale,
    modOffset,
    modAutoEngage,
    modPcReset,
    modOffValue,
};

extern MODIFIER modifiers[modifierSlots];
extern float graphdata[50]; // the last recomputed curve, 50 samples over the input 0 .. 1

/** The curve of graphdata as a 150 x 150 graph over 0 .. 1; its marker is the modifier page's slot: x offset
    49 x the smoothed input, value the output. */
extern GRAPH ModifierGraph;

/** The 18 source names, index = source setting ("NONE", "LFO 1A" .. "EXTRN 8"). */
extern const char* const modifier_str[18];
/** Auto-engage speeds "OFF", "SLOW", "MED", "FAST". */
extern const char* const engageStr[4];

inline constexpr int modifierPageRows = 11;
/** The modifier page's value texts, one row of 14 characters per setting. modifier_set writes the rows of the
    named settings (source, auto-engage, PC reset) and of the off value (percent); the other rows stay empty. */
extern char modifierValueStr[modifierSettings * 14];
/** The modifier page's rows in display order (setting numbers) and their labels. */
extern const int32_t modifierPageMap[modifierPageRows];
extern const char* const modifierPageLabels[modifierPageRows];

/** The slot the modifier page edits (-1: none, all slots taken) and its selected row 0 .. 10. */
extern int32_t modifierPageSlot;
extern int32_t modifierPageRow;

/** Where controlEffect reports that slots moved (the editor's rate-limited modifier notice); may be null. */
extern void (*sendModifierMessage) (void* filter, void* modifiers);

void modifier_set (int slot, int setting, int action, float value) noexcept;
void modifier_update (int slot, int action) noexcept;
void modifier_init() noexcept;
int getFreeModifier() noexcept;
/** The lowest free slot aimed at (blockID, param) with every other setting at its default, or -1. */
int connectModifier (int blockID, int param) noexcept;
void disconnectModifier (int slot) noexcept;
/** The lowest slot in use driving (blockID, param); -1 when none, -2 when param is -1. */
int findModifier (int blockID, int param) noexcept;
/** Applies every slot once per control period: smoothing, curve, auto-engage, the target's setter with action 24.
    Raises lcdFlag[0] when a driven block is the one the front panel's block page shows (page 3, cell position). */
void controlEffect (void* filter) noexcept;

/** For the front-panel messages 5, 6 and 21 only: modconn[i] := findModifier (blockID, params[i]) for
    i = 0 .. n - 1 (n limited to the 32 entries of modconn); any other message leaves modconn alone. */
void findModifiers (int blockID, int n, const int32_t* params, int message) noexcept;

/** The front-panel page "MODIFIER" of currentEffect's member modparam. 21 opens it (the slot driving the member,
    re-applied, or a newly connected one); 1 and 2 move the selection by a row, 3 and 4 by four; 7 and 8 step the
    selected setting; 10 returns to prev_gui_page and gives 1. Every call raises lcdFlag[0]; otherwise 0. */
int modifier_gui (int message) noexcept;

/** Solves the 5 x 5 system a x = y by elimination with partial pivoting; false when a is singular. */
bool solve5x5 (const double a[5][5], const double y[5], double x[5]) noexcept;

/** Installs the modifier functions into the block framework's hooks. */
void installModifierHooks() noexcept;
} // namespace PROTOCOL1
