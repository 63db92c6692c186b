#pragma once

// First-generation multiband compressor block (IDs 154 and 155, type code 31): three bands split at two crossover
// frequencies (fourth-order Linkwitz-Riley pairs), each band with threshold, ratio, attack, release, level, detector
// and mute. No audio passes: the model keeps the parameters, the split filters, the band constants and the three
// band gains the editor shows as meters 10000 .. 10002. Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
struct MULTICOMP
{
    BLOCK header;
    BIQUAD split[8];        // 0, 1 low-pass and 2, 3 high-pass at crossover 1; 4 .. 7 likewise at crossover 2
    float freq1;            // Hz, 50 .. 500
    float freq2;            // Hz, 1000 .. 10000
    float running[3];       // 1.0 after init, update and the page's re-apply and reset
    float attackCoefs[3];   // e^(-attack / fs)
    float releaseCoefs[3];  // e^(-release / fs)
    float thresholds[3];    // dB, -80 .. 0
    float linThresholds[3]; // 10^(threshold / 20)
    float ratios[3];        // 1 .. 20
    float invRatios[3];
    float attacks[3];    // 1/s, 10 .. 1000
    float releases[3];   // 1/s, 1 .. 100
    float levels[3];     // dB, -20 .. 20
    float levelGains[3]; // 10^(level / 20)
    int32_t mutes[3];    // 0 OFF, 1 MUTE
    float meters[3];     // band gains, linear; meters 10000 .. 10002
    int32_t detect[3];   // 0 or 1
    FILTERSTATE left[8];
    FILTERSTATE right[8];
};

enum MULTICOMPPARAM : int
{
    MULTICOMP_FREQ1 = 0,
    MULTICOMP_FREQ2,
    MULTICOMP_THRESH1, // band n's seven parameters start at 2 + 7 (n - 1)
    MULTICOMP_MIX = 23,
    MULTICOMP_LEVEL,
    MULTICOMP_PAN,
    MULTICOMP_BYPASSMODE,
    MULTICOMP_BYPASS,
    MULTICOMP_NUMPARAMS,
    MULTICOMP_MIXCTRL = 200,
    MULTICOMP_LEVELCTRL,
    MULTICOMP_PANCTRL,
    MULTICOMP_GAIN1 = 10000,
    MULTICOMP_GAIN3 = 10002,
};

extern MULTICOMP multicomp1;
extern MULTICOMP multicomp2;

void multicomp (void* block) noexcept;
void multicomp_set (void* block, int index, int action, float value) noexcept;
void multicomp_update (MULTICOMP* mc, int action) noexcept;
void multicomp_init (MULTICOMP* mc) noexcept;
void multicomp_resize (MULTICOMP* mc) noexcept;
void multicomp_destroy (MULTICOMP* mc) noexcept;
/** Pages PG1 (crossovers and the three meters), C1 .. C3 (one band each) and MIX. */
int multicomp_gui (void* block, int message) noexcept;
extern int32_t multicompPage;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr for a numeric parameter or a raw value outside the names. */
const char* multicomp_valueName (int parameter, int raw) noexcept;

void multicomp_register() noexcept;
} // namespace PROTOCOL1
