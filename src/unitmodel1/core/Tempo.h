#pragma once

// First-generation unit model: tempo. updateTempo re-synchronises every placed tempo-synced block after the tempo
// changed; learnTempo is the unit's tap-tempo and MIDI-clock detector. The tick source (600 MHz ticks) is
// injectable, so tests decide the time between events. Message thread; callers hold the model lock.

#include <cstdint>

namespace PROTOCOL1
{
inline constexpr uint64_t tempoTicksPerSecond = 600000000ull;

/** Every placed block with the tempo flag: parameter 1000, then (type codes 2 .. 34) updateEffect (block, 0). */
void updateTempo() noexcept;

/** division 0: a tap of the tempo key; above 0: that many MIDI clock ticks (24 a quarter note) passed since the
    previous call. Sets the controllers' tempo (30 .. 250 BPM) and marks the patch edited when it changes. */
void learnTempo (int division) noexcept;

/** Replaces the tick source (nullptr restores the steady clock) and forgets every earlier tap. */
void setTempoTickSource (uint64_t (*ticks)()) noexcept;

/** Installs updateTempo as the controllers block's tempo hook. */
void installTempoHook() noexcept;
} // namespace PROTOCOL1
