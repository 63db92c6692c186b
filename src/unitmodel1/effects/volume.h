#pragma once

// First-generation volume/pan block (IDs 127, 166, 167, 168, type code 34): a volume through a selectable taper
// curve (the response of a volume pedal), a balance and two output pans. No audio passes: the model keeps the
// values and the volume gain. Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"

#include <cstdint>

namespace PROTOCOL1
{
struct VOLUME
{
    BLOCK header;
    float panL;       // -1 .. 1
    float panR;       // -1 .. 1
    float volume;     // 0.001 .. 1, the control position
    float volumeGain; // the taper curve's value at the control position
    float spareGain;  // 1.0 from the set-up; nothing reads it
    int32_t taper;    // 0 .. 3, the taper curve
};

enum VOLUMEPARAM : int
{
    VOLUME_LEVEL = 0,
    VOLUME_BAL,
    VOLUME_TAPER,
    VOLUME_BYPASS,
    VOLUME_PANL,
    VOLUME_PANR,
    VOLUME_BYPASSMODE, // the parameter-name table has no name for it
    VOLUME_NUMPARAMS,
    VOLUME_LEVELCTRL = 200,
    VOLUME_BALCTRL,
};

inline constexpr int volumeTaperCount = 4;
inline constexpr int volumeTaperEntries = 256;

extern VOLUME volume1;
extern VOLUME volume2;
extern VOLUME volume3;
extern VOLUME volume4;
extern int32_t volumePosition;

void volume (void* block) noexcept;
void volume_set (void* block, int index, int action, float value) noexcept;
void volume_update (VOLUME* v, int action) noexcept;
void volume_init (VOLUME* v) noexcept;
void volume_resize (VOLUME* v) noexcept;
void volume_destroy (VOLUME* v) noexcept;
int volume_gui (void* block, int message) noexcept;

/** Entry (0 .. 255, the control position times 255) of taper curve taper (0 .. 3), as every set-up fills them: 0
    linear, 1 1 - cos (x pi / 2), 2 its square, 3 its cube; gains rise from 0 to 1. Out-of-range indexes are clamped. */
float volume_taperGain (int taper, int entry) noexcept;

/** The taper, bypass-mode names; nullptr otherwise. */
const char* volume_valueName (int parameter, int raw) noexcept;

void volume_register() noexcept;
} // namespace PROTOCOL1
