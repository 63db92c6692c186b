#pragma once

// The second-generation unit's parameter engine: process-wide records in namespace PROTOCOL2 reached through plain
// functions. One record per effect block (header BLOCK plus data of its own type), the pool of all blocks, the 12 by 4
// routing grid, the edit-buffer preset `patch`, the 16 KB preset buffer, the 24 modifier records and the global
// configuration words. No audio passes through these records.
//
// Threads: the message thread (edits, routing, recalls) and the internal clock thread (controllers and modifiers) both
// write the records. The model takes no lock of its own: every caller holds the processor's callback lock.

#include <atomic>
#include <cstdint>

namespace PROTOCOL2
{
//==============================================================================
// Sizes and fixed word positions.

static constexpr int numPoolEntries = 107; // 71 effect blocks, then the 36 shunts
static constexpr int numEffectBlocks = 71; // ids 100 to 170
static constexpr int numShunts = 36;       // ids 200 to 235
static constexpr int numGridCells = 48;    // column x 4 + row
static constexpr int numGridColumns = 12;
static constexpr int numGridRows = 4;
static constexpr int numModifiers = 24; // ids 100 to 123
static constexpr int modifierSlotWords = 15;
static constexpr int patchWords = 3618;
static constexpr int patchBuffWords = 4096;
static constexpr int configWords = 808;
static constexpr int firstEffectId = 100;
static constexpr int lastEffectId = 170;
static constexpr int firstShuntId = 200;
static constexpr int lastShuntId = 235;
static constexpr int firstModifierId = 100;
static constexpr int lastModifierId = 123;
static constexpr int blockHeaderWords = 41; // the block type's own data begins at word 41

// Word positions inside `patch`.
static constexpr int patchVersionWord = 0;
static constexpr int patchCarriedWord = 1;
static constexpr int patchNameWord = 2;           // 8 words, 32 bytes of text
static constexpr int patchGridWord = 10;          // 48 pairs {block id, input mask}
static constexpr int patchModifierWord = 106;     // 24 slots of 15 words
static constexpr int patchLinkWordBase = 3276;    // + effect id: global-block link word
static constexpr int patchSelectedSetBase = 3447; // + effect id: selected parameter set, 0 = X, 1 = Y

// Block ids with a role of their own.
static constexpr int idNoiseGate = 139;
static constexpr int idOutput = 140;
static constexpr int idControllers = 141;
static constexpr int idLooper = 169;
static constexpr int idToneMatch = 170;

// Action codes of every setter.
static constexpr int actionIncrement = 7;
static constexpr int actionDecrement = 8;
static constexpr int actionSetInteger = 21;
static constexpr int actionSetValue = 23;
static constexpr int actionModifier = 24;
static constexpr int actionReset = 27;
static constexpr int actionSetRaw = 28;
static constexpr int actionReinit = 29;

static constexpr int rawWordMax = 65534; // a continuous parameter's raw word runs 0 .. 65534

//==============================================================================
// Records.

/** One 32-bit word of a block's own data: read as int or float according to the field. */
union WORD32
{
    int32_t i;
    float f;
};

using ProcessRoutine = void (*) (void* block);
using SetRoutine = void (*) (void* block, int parameter, int action, float value);
using GuiRoutine = int (*) (void* block, int message);

/** One row of a block type's parameter table. */
struct PARAMINFO
{
    int member; // 32-bit member word of the block that receives the scaled value
    int flags;  // bits 4 .. 7 the scaling kind; bit 7 = a modifier cannot drive it; rest display
    float min;
    float max;
    float displayMultiplier;       // front-panel display factor
    float step;                    // increment of linear parameters
    const char* const* valueNames; // front-panel value names, or null
};

/** Header of every block record. The fields keep the order and word numbers of the unit's block header; the word
    numbers that parameter tables address are resolved by memberFloat / memberInt. */
struct BLOCK
{
    const char* name;            // word 0: display name, from `names` at set-up
    const char* tag;             // word 1: three-letter grid tag
    int type;                    // word 2: type code
    int id;                      // word 3: block id
    ProcessRoutine process;      // word 4: empty processing routine, never called by the editor
    int inUse;                   // word 5: 1 while placed in the grid
    BLOCK* inputs[4];            // words 6 .. 9: the blocks feeding rows 0 .. 3; null when unconnected
    float gain;                  // word 11: linear output gain, 10^(level x 0.05)
    float* bufferL;              // word 12: work buffer (the looper's)
    float* bufferR;              // word 13
    SetRoutine set;              // word 14: setter of the types that have one, else null
    GuiRoutine gui;              // word 15: front-panel page routine, never called by the editor
    int hasXY;                   // word 16: 1 when the block has two parameter sets
    float level;                 // word 17: output level, dB, -50 .. 13.5
    float balance;               // word 18: -1 .. 1
    float mix;                   // word 21: 0 .. 1
    int bypassed;                // word 24: 0 or 1
    int globalMix;               // word 25: 0 or 1
    int bypassMode;              // word 26: 0 .. 4
    int* params;                 // word 27: the block's parameter words inside `patch`
    int numParams;               // word 28: parameters per set
    float cpuLoad;               // word 29: processing cost, percent
    int tempoSync;               // word 30: nonzero when the block's rates follow the global tempo
    float member32;              // word 32: the filter block's parameter 9
    float member33;              // word 33: the filter block's parameter 10
    const PARAMINFO* paramTable; // word 34: parameter table (controllers, tone match), else null
    WORD32* ext;                 // the block type's own data, word 41 onwards; null for blocks without any
    int extWords;                // number of words behind ext
};

/** Float member of a block by its word number, or null when the word is not a float member of this block. */
float* memberFloat (BLOCK* block, int word) noexcept;
/** Int member of a block by its word number, or null when the word is not an int member of this block. */
int* memberInt (BLOCK* block, int word) noexcept;

/** A block's parameters per set. The model's build sets it (a loaded profile narrows it) while the preset decoders
    read it on the databases' thread: every access from outside the model goes through these, as one atomic load or
    store. */
inline int getNumParams (const BLOCK& block) noexcept
{
    return std::atomic_ref<int> (const_cast<int&> (block.numParams)).load (std::memory_order_relaxed);
}

inline void setNumParams (BLOCK& block, int count) noexcept
{
    std::atomic_ref<int> (block.numParams).store (count, std::memory_order_relaxed);
}

/** The edit-buffer preset: 3618 32-bit words addressed by word index. */
struct PATCH
{
    int32_t words[patchWords];
};

/** One modifier: 15 settings stored in its `patch` slot plus the derived values. */
struct MODIFIER
{
    BLOCK* block;          // target block (setting 8), or null
    const PARAMINFO* info; // description used for a bypass target (globalBypParamInfo)
    int id;                // 100 .. 123
    float value;           // damped source value, 0 .. 1
    float output;          // curve output, 0 .. 1
    float curveLow[3];     // c0, c1, c2 for x below 0
    float curveHigh[3];    // c0, c1, c2 for x of 0 and above
    float decay;           // damping coefficient
    float attack;          // 1 - decay
    int source;            // setting 0: controller source 0 .. 25, 0 = none
    int effect;            // setting 8: target block id 0 .. 170
    int parameter;         // setting 9: target parameter 0 .. 255, 255 = the block's bypass
    float min;             // setting 1, target's shown units
    float max;             // setting 2, target's shown units
    float start;           // setting 3, 0 .. 1
    float mid;             // setting 4, 0 .. 1
    float end;             // setting 5, 0 .. 1
    float slope;           // setting 6, 0 .. 1
    float damping;         // setting 7, 0 .. 1
    float range;           // mapping of the output onto the target's normalised value
    float base;
    int* slot;       // the modifier's 15 words in `patch`
    int autoEngage;  // setting 10: 0 .. 3
    int engageCount; // auto-engage counter, processing blocks
    float lastValue; // source value of the previous processing block
    int scaleKind;   // 1 integer or bypass, 2 linear, 3 logarithmic
    int changed;     // nonzero once the source has moved since the last reset
    int pcReset;     // setting 11: 0 or 1
    float offValue;  // setting 12: 0 .. 1
    float scale;     // setting 13: 0.1 .. 10
    float offset;    // setting 14: -1 .. 1
};

/** A response or shape curve that the graph widget draws. */
struct GRAPH
{
    int x;
    int y;
    int width;
    int height;
    float* data;    // numPoints curve values
    float minValue; // value at the bottom
    float maxValue; // value at the top
    int numPoints;
    int numLabels;
    int numGridLines; // vertical grid lines
    int reserved;
    int markerOn;              // nonzero draws the marker
    int markerX;               // x offset of the marker
    float markerValue;         // height of the marker in curve units
    const char* const* labels; // numLabels axis texts
    int freqMarkerX;           // x of a vertical frequency line, 0 = none
};

/** One biquad section: design input at the end, the normalised coefficients in two channels (24 words). */
struct BIQUAD
{
    float unused0[4];
    float ch1[6]; // words 4 .. 9: b0/a0, b1/a0, b2/a0, -a1/a0, -a2/a0, a0
    float unused1[2];
    float ch2[6]; // words 12 .. 17
    float unused2[2];
    int type;   // word 20: section type 0 .. 7
    float gain; // word 21: dB
    float q;    // word 22
    float freq; // word 23: Hz
};
static_assert (sizeof (BIQUAD) == 24 * 4);

/** Unnormalised result of a design. */
struct FILTERCOEFFS
{
    float b0, b1, b2, a0, a1, a2;
};

/** One-pole smoother: y = y x a + target x b. */
struct ONEPOLECOEFFS
{
    float a;
    float b;
};

/** Delay line over a float buffer. */
struct DELAYLINE
{
    float* buffer;
    float* writePosition;
    int length; // samples
    BLOCK* owner;
};

/** Low-frequency oscillator of the controllers block (21 words). */
struct LFO
{
    float unused[12];
    float phase;       // 12: radians, 0 .. 2 pi
    float held;        // 13: held value of the random shape
    int shape;         // 14: 0 .. 8
    float rate;        // 15: Hz
    float depth;       // 16: 0 .. 0.5
    float duty;        // 17: 0.01 .. 0.99
    float phaseOffset; // 18: phase offset of output B, radians, 0 .. pi
    int tempoDivision; // 19: 0 .. 29, 0 = none
    int flags;         // 20: bit 0 follow LFO 1, bit 5 stopped
};
static_assert (sizeof (LFO) == 21 * 4);

/** Envelope generator of the controllers block (18 words). */
struct ADSR
{
    ONEPOLECOEFFS attackCoeffs;  // 0, 1
    ONEPOLECOEFFS decayCoeffs;   // 2, 3
    ONEPOLECOEFFS releaseCoeffs; // 4, 5
    int mode;                    // 6: 0 ONCE, 1 LOOP, 2 SUST
    int stage;                   // 7: 0 attack, 1 decay, 2 sustain, 3 release, 4 finished
    int ready;                   // 8: 1 when a new trigger may start the envelope
    int retrigger;               // 9: 0 OFF, 1 ON
    float attack;                // 10: s
    float decay;                 // 11: s
    float sustain;               // 12: s
    float level;                 // 13: sustain level 0 .. 1
    float release;               // 14: s
    float threshold;             // 15: dB
    int gate;                    // 16: 1 while the input level is above the threshold
    float elapsed;               // 17: s
};
static_assert (sizeof (ADSR) == 18 * 4);

/** Own data of the controllers block, words 41 .. 172. */
struct CTRLDATA
{
    LFO lfo1; // 41 .. 61
    int pad62[3];
    LFO lfo2; // 65 .. 85
    int pad86[3];
    ADSR adsr1;                     // 89 .. 106
    ADSR adsr2;                     // 107 .. 124
    int stageCount;                 // 125: 2 .. 16
    int currentStage;               // 126
    int seqTempoDivision;           // 127: 0 .. 29
    int seqRun;                     // 128: nonzero = running
    float seqRate;                  // 129: Hz
    float seqPhase;                 // 130: 0 .. 1
    float stages[16];               // 131 .. 146: 0 .. 1
    ONEPOLECOEFFS envAttackCoeffs;  // 147, 148
    ONEPOLECOEFFS envReleaseCoeffs; // 149, 150
    float envAttack;                // 151: s
    float envRelease;               // 152: s
    float envThreshold;             // 153: dB
    float envGain;                  // 154
    float envValue;                 // 155
    int pad156[3];
    float assign129; // 159: copied by assignment code 129
    int pad160[4];
    float assign130; // 164: copied by assignment code 130
    int pad165;
    float manual[4]; // 166 .. 169: 0 .. 1
    int tempo;       // 170: beats per minute, 30 .. 250
    int tempoUse;    // 171: 0 PRESET, 1 GLOBAL
    int autoDelay;   // 172: 0 off, 1 on
};
static_assert (sizeof (CTRLDATA) == (173 - 41) * 4);

/** Own data of a filter block, words 41 .. 67. */
struct FILTERDATA
{
    BIQUAD section; // 41 .. 64
    int pad65;
    float multiplier; // 66: frequency multiplier of channel 2, 2 x (order + 1)
    int order;        // 67: 0 or 1
};
static_assert (sizeof (FILTERDATA) == (68 - 41) * 4);

/** Own data of a parametric EQ, words 41 .. 162. */
struct PARAEQDATA
{
    BIQUAD bands[5]; // 41, 65, 89, 113, 137
    int band1Type;   // 161: 0 .. 2
    int band5Type;   // 162: 0 .. 2
};
static_assert (sizeof (PARAEQDATA) == (163 - 41) * 4);

struct CONTROLLERS : BLOCK
{
    CTRLDATA d;
};

struct FILTER : BLOCK
{
    FILTERDATA d;
};

struct PARAEQ : BLOCK
{
    PARAEQDATA d;
};

/** Pitch block: behind its header a table of scale notes; element k + 1 holds note k (element 1 stays 0). */
struct PITCH : BLOCK
{
    int notes[10];
};

/** Delay block: its left and right delay lines. */
struct DELAY : BLOCK
{
    DELAYLINE lineL;
    DELAYLINE lineR;
};

/** Looper block: its delay line, the transport flags and the line's memory. */
struct LOOPER : BLOCK
{
    DELAYLINE line;
    int transport[6]; // flags toggled by parameters 11, 12, 13, 14, 16 and 17
    float* memory;    // the line's own memory
};

//==============================================================================
// Fixed layout of each effect block's parameter area in `patch`.

struct BlockLayout
{
    int firstWord;   // first parameter word in `patch`
    int wordsPerSet; // room reserved for one parameter set
    int sets;        // 1 or 2
};

/** The layout of effect id 100 .. 170, or null for any other id. */
const BlockLayout* getBlockLayout (int effectId) noexcept;

//==============================================================================
// Records and constant tables.

extern const PARAMINFO globalBypParamInfo;
extern const float initvals[16];  // initial values of the 15 modifier settings (index = setting)
extern int gTonic2;               // key of the pitch blocks' custom scale, 0 .. 11
extern int gridposition;          // grid cell that getEffect marks, always 1
extern int delayDeglitch;         // set by preset recall
extern int keyAccel;              // knob acceleration added to increments
extern float DELTA_T_CONTROLLERS; // controllers step period, s (256 / 48000)
extern float main_power_dB;       // input power, dB, measured by the central state object before each step

//==============================================================================
// Accessors.

PATCH& getPatchStruct() noexcept;
int32_t* getPatch() noexcept;
int32_t* getPatchBuff() noexcept;
BLOCK** getEffectsPool() noexcept;
BLOCK** getEffectsGrid() noexcept;
BLOCK* getNullEffect() noexcept;
int32_t* getConfig() noexcept;
MODIFIER* getModifiers() noexcept;
const float* getModifierInitVals() noexcept;

/** The first pool entry whose id equals id, in pool order; null when none (the null block's 0 gives null). */
BLOCK* findEffect (int id) noexcept;

/** The scratch modifier record that follows the 24 modifiers. */
MODIFIER* getDummyModifier() noexcept;

/** Typed views of the blocks with data of their own. */
CONTROLLERS* getControllersBlock() noexcept;
FILTER* getFilterBlock (int n) noexcept; // n = 1 .. 4, else null
PARAEQ* getParaEQBlock (int n) noexcept; // n = 1 .. 4, else null
LOOPER* getLooperBlock() noexcept;
DELAY* getDelayBlock (int n) noexcept; // n = 1 .. 2, else null
PITCH* getPitchBlock (int n) noexcept; // n = 1 .. 2, else null

/** Display name of block id 100 .. 170 ("AMP 1"), of a shunt ("SHUNT"), or null. */
const char* getBlockDisplayName (int id) noexcept;

/** The constant tables `names` and `gridnames`: 71 display names and grid tags in pool order. */
const char* const* getPoolNames() noexcept;
const char* const* getPoolGridNames() noexcept;
} // namespace PROTOCOL2
