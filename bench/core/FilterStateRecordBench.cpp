/*
 * Times a default-constructed record being encoded to Base64 and restored into a fresh one, both
 * directions together.
 */
#include "core/FilterStateRecord.h"

#include <benchmark/benchmark.h>

static void BM_FilterStateRecordRoundTrip (benchmark::State& state)
{
    FilterStateRecord record;
    for (auto _ : state)
    {
        FilterStateRecord restored;
        benchmark::DoNotOptimize (restored.restoreFromBase64 (record.toBase64()));
    }
}
BENCHMARK (BM_FilterStateRecordRoundTrip);
