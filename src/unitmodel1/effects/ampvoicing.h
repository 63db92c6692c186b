#pragma once

// Voicing data of the first-generation amp block and the computations that turn its tone parameters into filter
// coefficients: the model table (71 amp types), the passive tone-stack circuits, the potentiometer tapers, and
// updateDrive, updateTone and calcToneStack. Constant tables; the routines write only into the amp record given
// and into pole and zero. Message thread; callers hold the model lock.
//
// Two rows of the model table are the unit's voicing (TUBE PRE and BROWNFACE); the values of the other 69 are not
// known here. They carry the cells of TUBE PRE under their own names (ampModelRowIsVoiced tells them apart), so
// parameter values, texts and presets stay exact while those types' tone curves are not the unit's.

#include "unitmodel1/effects/distortion.h"

#include <cstdint>

namespace PROTOCOL1
{
inline constexpr int ampModelCount = 71;
inline constexpr int ampModelCells = 84;
inline constexpr int toneStackCount = 27;

/** One amp type: its name (16 characters, NUL-padded) and cells c0 .. c83. Cells the table marks as integers hold
    whole numbers (read them with ampModelInt). */
struct AMPMODEL
{
    char name[16];
    float cells[ampModelCells];
};

/** One passive tone-stack circuit. Taper codes: 0 linear, 1 .. 3 an entry of taperConsts, bit 4 reversed. */
struct TONESTACK
{
    int32_t topology; // 0, 1 or 2
    float c1, c2, c3; // farads
    float r1, r2, r3; // ohms: treble, bass and mid potentiometers
    float r4, r5;     // ohms
    int32_t bassTaper, midTaper, trebleTaper;
};

extern const AMPMODEL model[ampModelCount];
extern const TONESTACK tonestack[toneStackCount];
extern const float taperConsts[8];
extern float pole; // Hz, the speaker impedance pole last computed
extern float zero; // Hz, its zero

/** False for the rows that carry the neutral TUBE PRE cells in place of the unit's voicing. */
bool ampModelRowIsVoiced (int type) noexcept;

/** Cell column of the row of type (clamped to 0 .. 70). */
float ampModelCell (int type, int column) noexcept;
int32_t ampModelInt (int type, int column) noexcept;

/** A potentiometer position 0 .. 1 through the taper of code, at least 0.01. */
float taper (int code, float x) noexcept;

void updateDrive (DISTORT* amp) noexcept;
void updateTone (DISTORT* amp) noexcept;
void calcToneStack (DISTORT* amp) noexcept;
} // namespace PROTOCOL1
