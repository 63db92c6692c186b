#pragma once

// The filter (type 18), parametric-EQ (type 4) and looper (type 38) blocks: set-up routines and setters of their own.
// The filter and EQ setters keep their biquad sections in step with the stored words and recompute the curves the
// effect editor shows. Callers hold the model lock.

#include "unitmodel2/Protocol2Records.h"

namespace PROTOCOL2
{
extern const PARAMINFO filterParamInfo[12];
extern const float filterInitvals[12];
extern const float paraEQInitvals[24];

void filter_init (FILTER* block);
void filter_set (void* block, int parameter, int action, float value);
/** FilterGraph1 .. 4 for n = 1 .. 4; null otherwise. */
GRAPH* getFilterGraph (int n) noexcept;
void filter (void* block);
int filter_gui (void* block, int message);

void paraEQ_init (PARAEQ* block);
void paraEQ_set (void* block, int row, int action, float value);
GRAPH* getParaEQGraph() noexcept;
void paraEQ (void* block);
int paraEQ_gui (void* block, int message);

void looper_init (LOOPER* block);
void looper_resize (LOOPER* block);
void looper_destroy (LOOPER* block);
/** Inverts the transport flag of parameter 11, 12, 13, 14, 16 or 17; action and value are ignored. */
void looper_set (void* block, int parameter, int action, float value);

/** The looper's front-panel page, the block's gui routine: message 3 and 4 move the selection over the five buttons
    (wrapping), message 9 inverts the transport flag of the selected button's parameter; then the five push-buttons
    "RECORD", "PLAY", "ONCE", "STACK", "REV" (parameters 11, 12, 13, 14, 16) are drawn on row 35, each showing its
    flag, the selected one inverse. Returns 0. */
int looper_gui_looper (void* block, int message);
/** The page's selected button, 0 .. 4; it lives as long as the process, as the unit's does. */
extern int looperPageSelection;
} // namespace PROTOCOL2
