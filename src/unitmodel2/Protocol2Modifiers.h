#pragma once

// The 24 modifiers of the second-generation model (ids 100 to 123): one controller source drives one parameter of one
// block through a shaped, damped curve. Settings live in `patch` words 106 .. 465; the derived values in the MODIFIER
// records. controlEffect runs on the clock thread once per processing block; the others on the message thread. Callers
// hold the model lock.

#include "unitmodel2/Protocol2Records.h"

namespace PROTOCOL2
{
/** Auto-engage hold lengths in processing blocks, by mode 0 .. 3. */
extern const int engageSpeed[4];

void modifier_set (int id, int setting, int action, float value);
void modifier_update (int k, int action);
void modifier_init();
/** Takes the first free modifier and targets it; its id, or 0 when all 24 have a source. */
int connectModifier (int effect, int parameter);
void disconnectModifier (int id);
int getFreeModifier() noexcept;
/** -1 for parameter -1; else the first modifier with that target and a source; -1 when none. */
int findModifier (int effect, int parameter) noexcept;
/** Computes the curve coefficients (c0, c1, c2 low half, then high half) into coeffs and the 70-point curve. */
void drawGraphData (MODIFIER* m, float* coeffs) noexcept;
/** Runs every modifier with a source for one processing block. */
void controlEffect (void* filter);
/** The modifier curve graph the modifier dialog draws. */
GRAPH* getModifierGraph() noexcept;
/** True from firmware 6.02 on: the curve is scaled and offset. */
bool modifierScalingActive() noexcept;
} // namespace PROTOCOL2
