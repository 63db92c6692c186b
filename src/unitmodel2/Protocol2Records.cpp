/*
 * Owns the model's storage: the block records, the pool, the grid, the patch record, the preset
 * buffer, the configuration words and the modifiers. A static object fills the block headers, the
 * pool and the id index once at start-up; the functions below then hand out pointers into this
 * storage, which callers must not free. Tables tie each block to its id, names and parameter area,
 * and two accessors turn the word numbers of the parameter tables into block members. Several
 * tables run in parallel, so their order is part of the contract.
 */
#include "unitmodel2/Protocol2Records.h"

#include <cstddef>
#include <initializer_list>

namespace PROTOCOL2
{
// The parameter tables address these words by number.
static_assert (offsetof (CTRLDATA, lfo1) / 4 + blockHeaderWords == 41);
// A word number is the byte offset in the block's own data divided by 4, plus the header's words.
// The two LFOs start 65 - 41 = 24 words apart, so a field added to one would move everything
// behind it and stop the build here.
static_assert (offsetof (CTRLDATA, lfo2) / 4 + blockHeaderWords == 65);
static_assert (offsetof (CTRLDATA, adsr1) / 4 + blockHeaderWords == 89);
static_assert (offsetof (CTRLDATA, adsr2) / 4 + blockHeaderWords == 107);
static_assert (offsetof (CTRLDATA, stageCount) / 4 + blockHeaderWords == 125);
static_assert (offsetof (CTRLDATA, seqRate) / 4 + blockHeaderWords == 129);
static_assert (offsetof (CTRLDATA, stages) / 4 + blockHeaderWords == 131);
static_assert (offsetof (CTRLDATA, envAttack) / 4 + blockHeaderWords == 151);
static_assert (offsetof (CTRLDATA, envValue) / 4 + blockHeaderWords == 155);
static_assert (offsetof (CTRLDATA, assign129) / 4 + blockHeaderWords == 159);
static_assert (offsetof (CTRLDATA, assign130) / 4 + blockHeaderWords == 164);
static_assert (offsetof (CTRLDATA, manual) / 4 + blockHeaderWords == 166);
static_assert (offsetof (CTRLDATA, tempo) / 4 + blockHeaderWords == 170);
static_assert (offsetof (CTRLDATA, autoDelay) / 4 + blockHeaderWords == 172);
// The filter and parametric EQ blocks count their own data from the same header size, so their
// numbers may overlap those of the controllers block without conflict.
static_assert (offsetof (FILTERDATA, multiplier) / 4 + blockHeaderWords == 66);
static_assert (offsetof (FILTERDATA, order) / 4 + blockHeaderWords == 67);
static_assert (offsetof (PARAEQDATA, band1Type) / 4 + blockHeaderWords == 161);
static_assert (offsetof (PARAEQDATA, band5Type) / 4 + blockHeaderWords == 162);

namespace
{
// clang-format off
BLOCK compressor1;
BLOCK compressor2;
BLOCK graphicEQ1;
BLOCK graphicEQ2;
PARAEQ paraEQ1;
PARAEQ paraEQ2;
BLOCK distortion1;
BLOCK distortion2;
BLOCK cabinet1;
BLOCK cabinet2;
BLOCK reverb1;
BLOCK reverb2;
DELAY delay1;
DELAY delay2;
BLOCK multitap1;
BLOCK multitap2;
BLOCK chorus1;
BLOCK chorus2;
BLOCK flanger1;
BLOCK flanger2;
BLOCK leslie1;
BLOCK leslie2;
BLOCK phaser1;
BLOCK phaser2;
BLOCK wahwah1;
BLOCK wahwah2;
BLOCK formant1;
BLOCK volume1;
BLOCK tremolo1;
BLOCK tremolo2;
PITCH pitch1;
FILTER filter1;
FILTER filter2;
BLOCK fuzz1;
BLOCK fuzz2;
BLOCK enhancer1;
BLOCK fxloop1;
BLOCK mixer1;
BLOCK mixer2;
BLOCK noisegate1;
BLOCK output1;
CONTROLLERS ctrlblock;
BLOCK feedsend;
BLOCK feedreturn;
BLOCK synth1;
BLOCK synth2;
BLOCK vocoder1;
BLOCK megatap1;
BLOCK crossover1;
BLOCK crossover2;
BLOCK gate1;
BLOCK gate2;
BLOCK ringmod1;
PITCH pitch2;
BLOCK multicomp1;
BLOCK multicomp2;
BLOCK quadchorus1;
BLOCK quadchorus2;
BLOCK resonator1;
BLOCK resonator2;
BLOCK graphicEQ3;
BLOCK graphicEQ4;
PARAEQ paraEQ3;
PARAEQ paraEQ4;
FILTER filter3;
FILTER filter4;
BLOCK volume2;
BLOCK volume3;
BLOCK volume4;
LOOPER looper1;
BLOCK eqmatch1;

// Ties a record to its fixed identity. The typed blocks are stored through a plain BLOCK pointer,
// so one loop can fill every header.
struct BlockDefinition
{
    BLOCK* record;
    // Must equal 100 plus the entry's index, because lookups by id index the table directly
    // instead of searching it.
    int id;
    int type;
    const char* tag;
    const char* name;
    // First word in `patch`, words per set and number of sets. AMP 1 starts at 1078 with 2 sets of
    // 82 words, so its area ends where AMP 2 starts: 1078 + 164 = 1242. A larger set would run
    // into the next area unless the areas behind it move too.
    BlockLayout layout;
};

// In id order; the layout is each block's parameter area in `patch`.
const BlockDefinition blockDefinitions[numEffectBlocks] = {
    { &compressor1, 100, 2, "CPR", "COMPRESSOR 1", { 674, 18, 1 } },
    { &compressor2, 101, 2, "CPR", "COMPRESSOR 2", { 692, 18, 1 } },
    { &graphicEQ1, 102, 3, "GEQ", "GRAPHIC EQ 1", { 1638, 19, 1 } },
    { &graphicEQ2, 103, 3, "GEQ", "GRAPHIC EQ 2", { 1657, 19, 1 } },
    { &paraEQ1, 104, 4, "PEQ", "PARAEQ 1", { 1966, 24, 1 } },
    { &paraEQ2, 105, 4, "PEQ", "PARAEQ 2", { 1990, 24, 1 } },
    { &distortion1, 106, 5, "AMP", "AMP 1", { 1078, 82, 2 } },
    { &distortion2, 107, 5, "AMP", "AMP 2", { 1242, 82, 2 } },
    { &cabinet1, 108, 6, "CAB", "CABINET 1", { 562, 28, 2 } },
    { &cabinet2, 109, 6, "CAB", "CABINET 2", { 618, 28, 2 } },
    { &reverb1, 110, 7, "REV", "REVERB 1", { 2434, 35, 2 } },
    { &reverb2, 111, 7, "REV", "REVERB 2", { 2504, 35, 2 } },
    { &delay1, 112, 8, "DLY", "DELAY 1", { 802, 69, 2 } },
    { &delay2, 113, 8, "DLY", "DELAY 2", { 940, 69, 2 } },
    { &multitap1, 114, 9, "MTD", "MULTIDELAY 1", { 1732, 117, 1 } },
    { &multitap2, 115, 9, "MTD", "MULTIDELAY 2", { 1849, 117, 1 } },
    { &chorus1, 116, 10, "CHO", "CHORUS 1", { 710, 23, 2 } },
    { &chorus2, 117, 10, "CHO", "CHORUS 2", { 756, 23, 2 } },
    { &flanger1, 118, 11, "FLG", "FLANGER 1", { 1441, 23, 2 } },
    { &flanger2, 119, 11, "FLG", "FLANGER 2", { 1487, 23, 2 } },
    { &leslie1, 120, 12, "ROT", "ROTARY 1", { 1676, 18, 1 } },
    { &leslie2, 121, 12, "ROT", "ROTARY 2", { 1694, 18, 1 } },
    { &phaser1, 122, 13, "PHR", "PHASER 1", { 2014, 20, 2 } },
    { &phaser2, 123, 13, "PHR", "PHASER 2", { 2054, 20, 2 } },
    { &wahwah1, 124, 14, "WAH", "WAHWAH 1", { 2604, 13, 2 } },
    { &wahwah2, 125, 14, "WAH", "WAHWAH 2", { 2630, 13, 2 } },
    { &formant1, 126, 15, "FRM", "FORMANT", { 1533, 12, 1 } },
    { &volume1, 127, 34, "VOL", "VOLUME/PAN 1", { 2664, 9, 1 } },
    { &tremolo1, 128, 16, "PAN", "PAN/TREM 1", { 2574, 15, 1 } },
    { &tremolo2, 129, 16, "PAN", "PAN/TREM 2", { 2589, 15, 1 } },
    { &pitch1, 130, 17, "PIT", "PITCH 1", { 2094, 85, 2 } },
    { &filter1, 131, 18, "FIL", "FILTER 1", { 1417, 12, 1 } },
    { &filter2, 132, 18, "FIL", "FILTER 2", { 1429, 12, 1 } },
    { &fuzz1, 133, 19, "DRV", "DRIVE 1", { 1545, 20, 2 } },
    { &fuzz2, 134, 19, "DRV", "DRIVE 2", { 1585, 20, 2 } },
    { &enhancer1, 135, 20, "ENH", "ENHANCER", { 1406, 11, 1 } },
    { &fxloop1, 136, 21, "FXL", "EFFECTS LOOP", { 1625, 13, 1 } },
    { &mixer1, 137, 22, "MIX", "MIXER 1", { 1712, 10, 1 } },
    { &mixer2, 138, 22, "MIX", "MIXER 2", { 1722, 10, 1 } },
    { &noisegate1, 139, 35, "GTE", "NOISEGATE", { 544, 5, 1 } },
    { &output1, 140, 36, "OUT", "MAIN OUTPUT", { 549, 13, 1 } },
    { &ctrlblock, 141, 37, "CTL", "CONTROL", { 466, 78, 1 } },
    { &feedsend, 142, 23, "SND", "FEEDBACK SEND", { 2662, 2, 1 } },
    { &feedreturn, 143, 24, "RTN", "FEEDBACK RTRN", { 2656, 6, 1 } },
    { &synth1, 144, 25, "SYN", "SYNTH 1", { 2673, 40, 1 } },
    { &synth2, 145, 25, "SYN", "SYNTH 2", { 2713, 40, 1 } },
    { &vocoder1, 146, 26, "VOC", "VOCODER", { 2753, 50, 1 } },
    { &megatap1, 147, 27, "MGT", "MEGATAP DELAY", { 2803, 17, 1 } },
    { &crossover1, 148, 28, "XVR", "CROSSOVER 1", { 2820, 15, 1 } },
    { &crossover2, 149, 28, "XVR", "CROSSOVER 2", { 2835, 15, 1 } },
    { &gate1, 150, 29, "GTE", "GATE/EXP 1", { 2850, 13, 1 } },
    { &gate2, 151, 29, "GTE", "GATE/EXP 2", { 2863, 13, 1 } },
    { &ringmod1, 152, 30, "RNG", "RING MOD", { 2876, 10, 1 } },
    { &pitch2, 153, 17, "PIT", "PITCH 2", { 2264, 85, 2 } },
    { &multicomp1, 154, 31, "MBC", "MULTICOMP 1", { 2886, 28, 1 } },
    { &multicomp2, 155, 31, "MBC", "MULTICOMP 2", { 2914, 28, 1 } },
    { &quadchorus1, 156, 32, "QCH", "QUAD CHORUS 1", { 2942, 46, 1 } },
    { &quadchorus2, 157, 32, "QCH", "QUAD CHORUS 2", { 2988, 46, 1 } },
    { &resonator1, 158, 33, "RES", "RESONATOR 1", { 3144, 40, 1 } },
    { &resonator2, 159, 33, "RES", "RESONATOR 2", { 3184, 40, 1 } },
    { &graphicEQ3, 160, 3, "GEQ", "GRAPHIC EQ 3", { 3034, 19, 1 } },
    { &graphicEQ4, 161, 3, "GEQ", "GRAPHIC EQ 4", { 3053, 19, 1 } },
    { &paraEQ3, 162, 4, "PEQ", "PARAEQ 3", { 3072, 24, 1 } },
    { &paraEQ4, 163, 4, "PEQ", "PARAEQ 4", { 3096, 24, 1 } },
    { &filter3, 164, 18, "FIL", "FILTER 3", { 3120, 12, 1 } },
    { &filter4, 165, 18, "FIL", "FILTER 4", { 3132, 12, 1 } },
    { &volume2, 166, 34, "VOL", "VOLUME/PAN 2", { 3224, 9, 1 } },
    { &volume3, 167, 34, "VOL", "VOLUME/PAN 3", { 3233, 9, 1 } },
    { &volume4, 168, 34, "VOL", "VOLUME/PAN 4", { 3242, 9, 1 } },
    { &looper1, 169, 38, "LPR", "LOOPER", { 3251, 10, 1 } },
    { &eqmatch1, 170, 39, "TMA", "TONE MATCH", { 3261, 15, 1 } },
};

// The pool's order: the effect blocks alphabetically by display name, then the fixed blocks.
BLOCK* const pool[numEffectBlocks] = {
    &distortion1, &distortion2, &cabinet1, &cabinet2, &chorus1, &chorus2,
    &compressor1, &compressor2, &crossover1, &crossover2, &delay1, &delay2,
    &fuzz1, &fuzz2, &fxloop1, &enhancer1, &filter1, &filter2,
    &filter3, &filter4, &flanger1, &flanger2, &formant1, &gate1,
    &gate2, &graphicEQ1, &graphicEQ2, &graphicEQ3, &graphicEQ4, &megatap1,
    &multicomp1, &multicomp2, &multitap1, &multitap2, &tremolo1, &tremolo2,
    &paraEQ1, &paraEQ2, &paraEQ3, &paraEQ4, &phaser1, &phaser2,
    &pitch1, &pitch2, &quadchorus1, &quadchorus2, &resonator1, &resonator2,
    &reverb1, &reverb2, &ringmod1, &leslie1, &leslie2, &synth1,
    &synth2, &vocoder1, &volume1, &volume2, &volume3, &volume4,
    &wahwah1, &wahwah2, &looper1, &eqmatch1, &noisegate1, &output1,
    &mixer1, &mixer2, &feedsend, &feedreturn, &ctrlblock,
};

// Runs parallel to the pool, not to the definitions: entry 12 is DRIVE 1 because pool entry 12 is
// fuzz1, although its id of 133 puts it at entry 33 of the definitions. Reordering the pool means
// reordering this list and the short names below.
const char* const names[numEffectBlocks] = {
    "AMP 1", "AMP 2", "CABINET 1", "CABINET 2", "CHORUS 1",
    "CHORUS 2", "COMPRESSOR 1", "COMPRESSOR 2", "CROSSOVER 1", "CROSSOVER 2",
    "DELAY 1", "DELAY 2", "DRIVE 1", "DRIVE 2", "EFFECTS LOOP",
    "ENHANCER", "FILTER 1", "FILTER 2", "FILTER 3", "FILTER 4",
    "FLANGER 1", "FLANGER 2", "FORMANT", "GATE/EXP 1", "GATE/EXP 2",
    "GRAPHIC EQ 1", "GRAPHIC EQ 2", "GRAPHIC EQ 3", "GRAPHIC EQ 4", "MEGATAP DELAY",
    "MULTICOMP 1", "MULTICOMP 2", "MULTIDELAY 1", "MULTIDELAY 2", "PAN/TREM 1",
    "PAN/TREM 2", "PARAEQ 1", "PARAEQ 2", "PARAEQ 3", "PARAEQ 4",
    "PHASER 1", "PHASER 2", "PITCH 1", "PITCH 2", "QUAD CHORUS 1",
    "QUAD CHORUS 2", "RESONATOR 1", "RESONATOR 2", "REVERB 1", "REVERB 2",
    "RING MOD", "ROTARY 1", "ROTARY 2", "SYNTH 1", "SYNTH 2",
    "VOCODER", "VOLUME/PAN 1", "VOLUME/PAN 2", "VOLUME/PAN 3", "VOLUME/PAN 4",
    "WAHWAH 1", "WAHWAH 2", "LOOPER", "TONE MATCH", "NOISEGATE",
    "MAIN OUTPUT", "MIXER 1", "MIXER 2", "FEEDBACK SEND", "FEEDBACK RTRN",
    "CONTROL",
};

// Short names in the same pool order; entry 12 is DRV, matching DRIVE 1 above. Both blocks of a
// pair share one text, so it can't identify a block.
const char* const gridnames[numEffectBlocks] = {
    "AMP", "AMP", "CAB", "CAB", "CHO", "CHO", "CPR", "CPR", "XVR", "XVR",
    "DLY", "DLY", "DRV", "DRV", "FXL", "ENH", "FIL", "FIL", "FIL", "FIL",
    "FLG", "FLG", "FRM", "GTE", "GTE", "GEQ", "GEQ", "GEQ", "GEQ", "MGT",
    "MBC", "MBC", "MTD", "MTD", "PAN", "PAN", "PEQ", "PEQ", "PEQ", "PEQ",
    "PHR", "PHR", "PIT", "PIT", "QCH", "QCH", "RES", "RES", "REV", "REV",
    "RNG", "ROT", "ROT", "SYN", "SYN", "VOC", "VOL", "VOL", "VOL", "VOL",
    "WAH", "WAH", "LPR", "TMA", "GTE", "OUT", "MIX", "MIX", "SND", "RTN",
    "CTL",
};
// clang-format on

BLOCK shunt[numShunts];
// Stands in for an empty grid cell, so code that walks the grid can read a header there instead of
// testing for null. It is not part of the pool.
BLOCK nulleff2;
// Effect blocks first, then the shunts. Any entries beyond these stay null, so loops over the pool
// test for null.
BLOCK* effects_pool[numPoolEntries];
// The pool's records by id, filled once with the pool: lookups by id run per parameter in preset decoding.
constexpr int highestPoolId = firstShuntId + numShunts - 1;
// An id that no pool record carries keeps a null entry, which is how findEffect reports an unknown
// id.
BLOCK* poolById[highestPoolId + 1] = {};
BLOCK* effects_grid[numGridCells];
PATCH patch;
int32_t patchBuff[patchBuffWords];
int32_t config[configWords];

// The 24 modifiers are followed directly by the scratch record, which also marks the end of the array.
struct ModifierArray
{
    MODIFIER records[numModifiers];
    MODIFIER dummyMod;
};
ModifierArray modifiers;

// Lets the accessors reach a typed block's own data as an array of words. The data must therefore
// consist of 4-byte members only; a wider or narrower one would shift the numbering. The size in
// words is kept beside the pointer as the upper bound for access.
template <typename Typed>
void bindOwnData (Typed& block) noexcept
{
    block.ext = reinterpret_cast<WORD32*> (&block.d);
    block.extWords = (int) (sizeof (block.d) / sizeof (WORD32));
}

// The static part of every header: tag, type, id, and the typed blocks' own data.
struct StaticHeaders
{
    // The order of the steps matters: the ids must be set before the index is built from them, and
    // the pool must be filled before it is walked. Display names of effect blocks are not stored
    // here; they are looked up by id.
    StaticHeaders() noexcept
    {
        for (const auto& def : blockDefinitions)
        {
            def.record->tag = def.tag;
            def.record->type = def.type;
            def.record->id = def.id;
        }

        // Shunts differ only in their ids, which run upwards from the first shunt id without gaps.
        for (int i = 0; i < numShunts; ++i)
        {
            shunt[i].tag = "";
            shunt[i].type = 1;
            shunt[i].id = firstShuntId + i;
        }

        nulleff2.name = "NONE";
        nulleff2.tag = "";
        nulleff2.type = 0;
        nulleff2.id = 0;

        // Only the parametric EQ, filter and controllers blocks are bound here. For a block
        // without bound data, the accessors give null for every word past the header.
        for (auto* block : { &paraEQ1, &paraEQ2, &paraEQ3, &paraEQ4 })
            bindOwnData (*block);
        for (auto* block : { &filter1, &filter2, &filter3, &filter4 })
            bindOwnData (*block);
        bindOwnData (ctrlblock);

        for (int i = 0; i < numEffectBlocks; ++i)
            effects_pool[i] = pool[i];
        for (int i = 0; i < numShunts; ++i)
            effects_pool[numEffectBlocks + i] = &shunt[i];
        // If two records had the same id, the first in pool order would keep the entry. The range
        // test keeps a stray id from writing outside the index.
        for (auto* block : effects_pool)
            if (block != nullptr && block->id >= 0 && block->id <= highestPoolId && poolById[block->id] == nullptr)
                poolById[block->id] = block;
        // From here on each cell points at a record, even before the first preset is recalled.
        for (auto& cell : effects_grid)
            cell = &nulleff2;
    }
};
// Must stay below the records and tables it uses, since objects in one source file are initialized
// in the order of their definitions. The order between source files is not fixed, so static
// initializers elsewhere must not rely on a filled pool.
const StaticHeaders staticHeaders;
} // namespace

const PARAMINFO globalBypParamInfo = { 0, 1 << 4, 0.0f, 1.0f, 1.0f, 1.0f, nullptr };
const float initvals[16] = { 0.0f,   -100.0f, 20000.0f, 0.0f, 0.5f,  1.0f, 0.5f, 0.01f,
                             100.0f, 200.0f,  0.0f,     0.0f, 0.05f, 1.0f, 0.0f, 0.0f };
int gTonic2 = 0;
int gridposition = 1;
int delayDeglitch = 0;
int keyAccel = 0;
// About 0.00533. The float literals matter, as an integer division would give 0.
float DELTA_T_CONTROLLERS = 256.0f / 48000.0f;
float main_power_dB = -100.0f;

// Header words are matched one by one because the header mixes floats, integers and pointers.
// Words past the header index the block's own data. The result is null for a null block, for a
// header word that isn't listed as a float, such as 24, and for a word beyond the own data, so
// callers must test it.
float* memberFloat (BLOCK* block, int word) noexcept
{
    if (block == nullptr)
        return nullptr;

    switch (word)
    {
        case 11:
            return &block->gain;
        case 17:
            return &block->level;
        case 18:
            return &block->balance;
        case 21:
            return &block->mix;
        case 29:
            return &block->cpuLoad;
        case 32:
            return &block->member32;
        case 33:
            return &block->member33;
        default:
            break;
    }

    // For the controllers block, word 65 is the start of the second LFO: the header size is
    // subtracted and the rest indexes the own data. The last valid word is the header size plus
    // extWords minus 1.
    if (word >= blockHeaderWords && block->ext != nullptr && word - blockHeaderWords < block->extWords)
        return &block->ext[word - blockHeaderWords].f;

    return nullptr;
}

// Counterpart of memberFloat for integer members, with the same null results. In the header each
// listed word belongs to just one of the two functions, but past the header both accept the same
// word and return the same 4 bytes under another type. There the caller has to know which type the
// word holds.
int* memberInt (BLOCK* block, int word) noexcept
{
    if (block == nullptr)
        return nullptr;

    switch (word)
    {
        case 2:
            return &block->type;
        case 3:
            return &block->id;
        case 5:
            return &block->inUse;
        case 16:
            return &block->hasXY;
        case 24:
            return &block->bypassed;
        case 25:
            return &block->globalMix;
        case 26:
            return &block->bypassMode;
        case 28:
            return &block->numParams;
        case 30:
            return &block->tempoSync;
        default:
            break;
    }

    if (word >= blockHeaderWords && block->ext != nullptr && word - blockHeaderWords < block->extWords)
        return &block->ext[word - blockHeaderWords].i;

    return nullptr;
}

// Gives null for shunts and the null effect, which have no parameter area. Id 140 reads entry 40:
// the main output, 13 words from word 549.
const BlockLayout* getBlockLayout (int effectId) noexcept
{
    if (effectId < firstEffectId || effectId > lastEffectId)
        return nullptr;
    return &blockDefinitions[effectId - firstEffectId].layout;
}

// Refers to the same storage as getPatch, so a write through one is seen through the other.
PATCH& getPatchStruct() noexcept
{
    return patch;
}
int32_t* getPatch() noexcept
{
    return patch.words;
}
// Separate storage from `patch`: a change to one reaches the other only when a preset is saved or
// recalled.
int32_t* getPatchBuff() noexcept
{
    return patchBuff;
}
BLOCK** getEffectsPool() noexcept
{
    return effects_pool;
}
// The cells themselves can be written; recallPatch replaces them through this pointer. An empty
// cell should get the null effect rather than a null pointer.
BLOCK** getEffectsGrid() noexcept
{
    return effects_grid;
}
BLOCK* getNullEffect() noexcept
{
    return &nulleff2;
}
int32_t* getConfig() noexcept
{
    return config;
}
MODIFIER* getModifiers() noexcept
{
    return modifiers.records;
}
MODIFIER* getDummyModifier() noexcept
{
    return &modifiers.dummyMod;
}
const float* getModifierInitVals() noexcept
{
    return initvals;
}

// Takes any integer, so ids read from a preset can be passed unchecked. Id 0 gives null, not the
// null effect; recallPatch relies on this to treat empty and unknown cells alike.
BLOCK* findEffect (int id) noexcept
{
    return id >= 0 && id <= highestPoolId ? poolById[id] : nullptr;
}

CONTROLLERS* getControllersBlock() noexcept
{
    return &ctrlblock;
}
LOOPER* getLooperBlock() noexcept
{
    return &looper1;
}

// Counts from 1 and gives null for other numbers. The list is needed because the ids are not
// consecutive: filters 1 and 2 have ids 131 and 132, filters 3 and 4 have 164 and 165.
FILTER* getFilterBlock (int n) noexcept
{
    FILTER* const blocks[] = { &filter1, &filter2, &filter3, &filter4 };
    return n >= 1 && n <= 4 ? blocks[n - 1] : nullptr;
}

// Also numbered from 1, with a gap in the ids: 104 and 105, then 162 and 163.
PARAEQ* getParaEQBlock (int n) noexcept
{
    PARAEQ* const blocks[] = { &paraEQ1, &paraEQ2, &paraEQ3, &paraEQ4 };
    return n >= 1 && n <= 4 ? blocks[n - 1] : nullptr;
}

DELAY* getDelayBlock (int n) noexcept
{
    DELAY* const blocks[] = { &delay1, &delay2 };
    return n >= 1 && n <= 2 ? blocks[n - 1] : nullptr;
}

// Pitch 1 has id 130 and pitch 2 has id 153, so n can't be turned into an id by adding an offset.
PITCH* getPitchBlock (int n) noexcept
{
    PITCH* const blocks[] = { &pitch1, &pitch2 };
    return n >= 1 && n <= 2 ? blocks[n - 1] : nullptr;
}

// Shunts share one name whatever their id. Other ids, 0 included, give null, so test the result
// before using it as text.
const char* getBlockDisplayName (int id) noexcept
{
    if (id >= firstEffectId && id <= lastEffectId)
        return blockDefinitions[id - firstEffectId].name;
    if (id >= firstShuntId && id <= lastShuntId)
        return "SHUNT";
    return nullptr;
}

// Index by pool position, not by id, and stay below numEffectBlocks: the pool goes on with shunts,
// but the names do not.
const char* const* getPoolNames() noexcept
{
    return names;
}
const char* const* getPoolGridNames() noexcept
{
    return gridnames;
}
} // namespace PROTOCOL2
