#pragma once

// First-generation cabinet block (IDs 108 and 109, type code 6): an impulse-response cabinet per channel with a
// microphone, level, pan and drive, a LINK switch tying the right channel to the left, a mode (two mono resolutions or
// stereo) and a direct share. No audio passes: the model keeps the parameters, the impulse responses of the current
// sample rate and the convolution states' taps and lengths. Cabinet 1 owns the floating-point responses both
// cabinets share. Message thread; callers hold the model lock.
//
// One representation of every response: ir_cab holds all 49 (39 factory, 10 user) as Q31 words; f_ir_cab and the
// three other-rate sets are converted from it, so every set a cabinet points at is filled. The factory responses'
// sample values are not known here: each factory slot holds a neutral response (one sample of 0.5 at sample 0).
// The float sets are made only once the model is in use (isModelInUse); before that every set pointer is null.

#include "unitmodel1/core/BlockFramework.h"

#include <cstdint>

namespace PROTOCOL1
{
inline constexpr int cabTypeCount = 49;
inline constexpr int cabFactoryTypes = 39;
inline constexpr int cabUserSlots = 10;
inline constexpr int cabIRLength = 1024;
inline constexpr int cabUserSlotWords = 4096; // one byte per word, four bytes a sample

/** A convolution state: the taps it reads and their count (nothing is filtered). */
struct CABFIRSTATE
{
    const float* taps;
    int32_t tapCount;
};

struct CABINET
{
    BLOCK header;
    float* irBuffer;            // IR length floats, the block's own work buffer
    float* historyL[2];         // the instance's left circular history (cab1CircbuffL or cab2CircbuffL)
    float* tapsL;               // start of irBuffer
    float* historyR[2];         // the right circular history
    float* tapsR;               // irBuffer + IR length / 2
    BIQUAD air;                 // low-pass, Q 0.707; DIRFREQ writes its frequency
    int32_t typeL, typeR;       // 0 .. 48
    int32_t micL, micR;         // 0 .. 10
    int32_t link;               // 0 or 1
    int32_t mode;               // 0 MONO HIRES, 1 MONO LORES, 2 STEREO
    float levelL, levelR;       // dB, -80 .. 0
    float gainL, gainR;         // 10^(level / 20)
    float panL, panR;           // 0 .. 1
    float driveL, driveR;       // 0.02 .. 2
    float direct;               // 0 .. 0.5
    float* irSet[cabTypeCount]; // the responses of types 0 .. 48 at the current rate
    int32_t irLength;           // samples per response at the current rate
    CABFIRSTATE states[4];      // left half, left half, right half, whole
};

enum CABINETPARAM : int
{
    CABINET_TYPEL = 0,
    CABINET_MICL,
    CABINET_TYPER,
    CABINET_MICR,
    CABINET_LINK,
    CABINET_LEVELL,
    CABINET_LEVELR,
    CABINET_PANL,
    CABINET_PANR,
    CABINET_LEVEL,
    CABINET_PAN,
    CABINET_BYPASSMODE,
    CABINET_MODE,
    CABINET_BYPASS,
    CABINET_DRIVEL,
    CABINET_DRIVER,
    CABINET_DIRECT,
    CABINET_DIRFREQ,
    CABINET_NUMPARAMS,
    CABINET_MIXCTRL = 200,
    CABINET_LEVELCTRL,
    CABINET_PANCTRL,
};

extern CABINET cabinet1;
extern CABINET cabinet2;
extern int32_t ir_cab[cabTypeCount][cabIRLength]; // Q31 samples
extern float* f_ir_cab[56];                       // 48 kHz responses, slots 0 .. 48
extern float* f_ir_cab_44100[56];
extern float* f_ir_cab_88200[56];
extern float* f_ir_cab_96000[56];
extern float** const f_ir_cabs[3];
extern const int32_t sizes[3];
extern char userTypes[cabUserSlots][8];
extern float offsetnull;
/** The unit's battery-backed user-cabinet storage: slot k's 4096 bytes at word 4096 k, one byte a word. */
extern int32_t userCabStore[cabUserSlots * cabUserSlotWords];

void cabinet (void* block) noexcept;
void cabinet_set (void* block, int index, int action, float value) noexcept;
void cabinet_update (CABINET* cab, int action) noexcept;
void cabinet_init (CABINET* cab) noexcept;
void cabinet_resize (CABINET* cab) noexcept;
void cabinet_destroy (CABINET* cab) noexcept;

/** Reloads the ten user responses from userCabStore into ir_cab and, once cabinet 1 has built them, into every
    rate's set. */
void loadUserCabIRs() noexcept;

/** The cabinet's pages: PG1 (MODE), PG2 (cabinets and microphones), PG3 in STEREO (levels, pans, drives), MIX. */
int cabinet_gui (void* block, int message) noexcept;
extern int32_t cabinetPage;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr for a numeric parameter or a raw value outside the names. */
const char* cabinet_valueName (int parameter, int raw) noexcept;

void cabinet_register() noexcept;
} // namespace PROTOCOL1
