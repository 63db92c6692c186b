/*
 * Derives a tempo from the time between taps or MIDI clocks and passes tempo changes on to synced
 * blocks. learnTempo measures the ticks since previousTicks, averages taps in ring and hands a
 * changed whole BPM to the controllers block; updateTempo, installed as a hook, re-applies the
 * tempo across the pool. Taps and clocks share previousTicks.
 */
#include "unitmodel1/core/Tempo.h"

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/BlockUpdate.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/ValueConversions.h"

#include <chrono>
#include <cmath>

namespace PROTOCOL1
{
namespace
{
constexpr uint64_t restartTicks = 1200000000ull; // 2 s
constexpr uint64_t bounceTicks = 60000000ull;    // 0.1 s
constexpr int ringSize = 10;
constexpr int tempoParameter = 30;

uint64_t steadyTicks()
{
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch())
            .count();
    return static_cast<uint64_t> (ns) * 3ull / 5ull;
}

uint64_t (*tickSource)() = steadyTicks;
uint64_t previousTicks = 0;
float lastTempo = 0.0f;
float ring[ringSize] = {};
int ringCount = 0;
} // namespace

void setTempoTickSource (uint64_t (*ticks)()) noexcept
{
    tickSource = ticks != nullptr ? ticks : steadyTicks;
    previousTicks = 0;
    lastTempo = 0.0f;
    ringCount = 0;
    for (auto& t : ring)
        t = 0.0f;
}

void installTempoHook() noexcept
{
    modelHooks.updateTempo = updateTempo;
}

void updateTempo() noexcept
{
    for (int i = 0; i < poolSize; ++i)
    {
        auto* block = effects_pool[i];
        if (block == nullptr || block->inUse == 0 || block->tempo == 0)
            continue;
        if (block->set != nullptr)
            block->set (block, paramTempo, actionReapply, 0.0f);
        if (block->type >= 2 && block->type <= 34)
            updateEffect (block, actionReapply);
    }
}

void learnTempo (int division) noexcept
{
    const uint64_t now = tickSource();
    const uint64_t elapsed = now - previousTicks;
    if (division == 0)
    {
        if (elapsed > restartTicks)
        {
            previousTicks = now;
            ringCount = 0;
            return;
        }
        // A bounced tap leaves previousTicks alone, so the next tap is still timed from the last
        // accepted one.
        if (elapsed < bounceTicks)
            return;
    }
    previousTicks = now;

    // Half a second is 300000000 ticks and gives 120 BPM; six clocks in 75000000 ticks give 480 *
    // 6 / 24 = 120 as well.
    float tempo = 60.0f / (static_cast<float> (elapsed) * 1.6666666666666667e-09f);
    if (division > 0)
        tempo = tempo * static_cast<float> (division) / 24.0f;
    // The negated test would also drop NaN; zero elapsed ticks give infinity, which the limit
    // below turns into 250.
    if (! (tempo >= 30.0f))
        return;
    tempo = std::fmin (tempo, 250.0f);

    if (division == 0)
    {
        ring[ringCount] = tempo;
        ++ringCount;
        int n = ringCount;
        // The tenth tap averages the full ring and resets the count, so the tap after it starts a
        // new average alone.
        if (ringCount > ringSize - 1)
        {
            ringCount = 0;
            n = ringSize;
        }
        float sum = 0.0f;
        for (int k = 0; k < n; ++k)
            sum += ring[k];
        tempo = sum / static_cast<float> (n);
    }
    lastTempo = tempo;

    const int bpm = static_cast<int> (std::floor (tempo + 0.5f));
    if (bpm == ctrlinfo.tempo)
        return;
    controllers_set (&ctrlblock, tempoParameter, actionSetReal, static_cast<float> (bpm));
    patchEdited = 1;
}
} // namespace PROTOCOL1
