#pragma once

// Response curves of the reverb's EQ, the delay's EQ and the amp's speaker response, recomputed by setParamVal when a
// parameter that shapes them changes. Each record is shared by both blocks of a kind: it shows the block whose
// parameter changed last. Callers hold the model lock.

#include "unitmodel2/Protocol2Records.h"

namespace PROTOCOL2
{
GRAPH* getReverbGraph() noexcept;
GRAPH* getDelayGraph() noexcept;
GRAPH* getSPKRGraph() noexcept;

/** Recomputes the curve of a reverb (type 7), delay (8) or amp (5) block after parameter changed; other blocks and
    parameters that shape no curve are left alone. */
void updateResponseGraph (BLOCK* block, int parameter) noexcept;
} // namespace PROTOCOL2
