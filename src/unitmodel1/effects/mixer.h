#pragma once

// First-generation mixer block (IDs 137 and 138, type code 22): sums up to four inputs, one per grid row, each with
// a gain and a pan, then a master level and a stereo or mono output. No audio passes: the model keeps the values.
// The mixer has no mixer group and no bypass. Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"

#include <cstdint>

namespace PROTOCOL1
{
struct MIXER
{
    BLOCK header;
    float gains[4];    // input r's gain, 0 .. 1
    float pans[4];     // input r's pan, -1 .. +1
    float masterGain;  // 10^(masterLevel / 20)
    float masterLevel; // dB, -80 .. 0
    int32_t mode;      // 0 stereo, 1 mono
};

enum MIXERPARAM : int
{
    MIXER_GAIN1 = 0,
    MIXER_GAIN2,
    MIXER_GAIN3,
    MIXER_GAIN4,
    MIXER_PAN1,
    MIXER_PAN2,
    MIXER_PAN3,
    MIXER_PAN4,
    MIXER_MASTER,
    MIXER_MODE,
    MIXER_NUMPARAMS,
    MIXER_GAIN1CTRL = 200,
    MIXER_GAIN4CTRL = 203,
    MIXER_PAN1CTRL = 204,
    MIXER_PAN4CTRL = 207,
    MIXER_MASTERCTRL = 208,
};

extern MIXER mixer1;
extern MIXER mixer2;
extern int32_t mixerPage;

void mix (void* block) noexcept;
void mix_set (void* block, int index, int action, float value) noexcept;
void mix_update (MIXER* m, int action) noexcept;
/** Unlike the unit, the set-up allocates the sample buffers at once, so no mixer is left without them. */
void mix_init (MIXER* m) noexcept;
void mix_resize (MIXER* m) noexcept;
void mix_destroy (MIXER* m) noexcept;
int mix_gui (void* block, int message) noexcept;
int mix_gui_page1 (MIXER* m, int message) noexcept;
int mix_gui_page2 (MIXER* m, int message) noexcept;

/** The mode's name for raw value raw of MIXER_MODE; nullptr otherwise. */
const char* mix_valueName (int parameter, int raw) noexcept;

void mix_register() noexcept;
} // namespace PROTOCOL1
