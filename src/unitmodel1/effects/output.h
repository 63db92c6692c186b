#pragma once

// First-generation output block (ID 140, the end of the grid: a level and a pan per grid row and a main level) and
// effects loop (ID 136, placed like an effect; same record, setter and update). Message thread; callers hold the
// model lock.

#include "unitmodel1/core/BlockFramework.h"

namespace PROTOCOL1
{
struct OUTPUT
{
    BLOCK header;
    float leftGains[4];  // per grid row: linear gain into the left output
    float rightGains[4]; // per grid row: linear gain into the right output
    float mainGain;      // 10^(main level / 20)
    float mainLevel;     // dB, -20 .. 20
    float rowLevels[4];  // dB, -20 .. 20
    float rowPans[4];    // -1 (left) .. +1 (right)
};

enum OUTPUTPARAM : int
{
    OUTPUT_LEVEL1 = 0,
    OUTPUT_LEVEL2,
    OUTPUT_LEVEL3,
    OUTPUT_LEVEL4,
    OUTPUT_PAN1,
    OUTPUT_PAN2,
    OUTPUT_PAN3,
    OUTPUT_PAN4,
    OUTPUT_MAIN,
    OUTPUT_LEVEL,
    OUTPUT_PAN,
    OUTPUT_BYPASSMODE,
    OUTPUT_BYPASS,
    OUTPUT_NUMPARAMS,
    OUTPUT_MIXCTRL = 200,
    OUTPUT_LEVELCTRL = 201,
    OUTPUT_PANCTRL = 202,
};

extern OUTPUT output1;
extern OUTPUT fxloop1;

void output (void* block) noexcept;
void fxloop (void* block) noexcept;
/** Every call, whatever the parameter, ends by recomputing the gains of the parameter's row (row 0 outside 0 .. 7)
    and the main gain. Action 27 keeps the value passed (every default is 0). */
void output_set (void* block, int index, int action, float value) noexcept;
void output_update (OUTPUT* block, int action) noexcept;
/** Also marks the output block itself placed (it never takes a grid cell), so its settings are always saved. */
void output_init (OUTPUT* block) noexcept;
void output_resize (OUTPUT* block) noexcept;
void output_destroy (OUTPUT* block) noexcept;
void fxloop_init (OUTPUT* block) noexcept;

/** The output's front-panel page (also the effects loop's first page): two rows of four knobs (row levels, row
    pans; 1 and 2 move by a row, 3 and 4 by a knob, clamped) and the MAIN slider (position 8). 7, 8 and 22 mark
    the patch edited. 10 leaves for the grid page and gives 1; otherwise 0 after drawing. Draws no title. */
int output_gui (void* block, int message) noexcept;
/** The effects loop's pages "SEND" (output_gui) and "MIX" (the level, balance and bypass-mode mixer page). */
int fxloop_gui (void* block, int message) noexcept;
/** The selected control of output_gui (0 .. 8) and the effects loop's page (0 .. 1), shared by both blocks. */
extern int32_t outputPagePosition;
extern int32_t fxloopPage;

/** Registers both types (codes 36 and 21) and the records of output1 and fxloop1 with the block framework. */
void output_register() noexcept;
} // namespace PROTOCOL1
