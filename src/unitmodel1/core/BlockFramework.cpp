/*
 * Keeps one record per pool entry and builds, resizes and tears down the whole set through the
 * hooks of the registered block types. Types and records are registered first; initEffects then
 * makes the shared buffers and filters, publishes the records in effects_pool, binds them to their
 * words in the patch and runs the init hooks in fixed orders. resizeEffects repeats the parts that
 * depend on block size and sample rate, and deleteEffects releases them. The large delay lines
 * stay empty until useSampleBuffers marks the model as in use.
 */
#include "unitmodel1/core/BlockFramework.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/SignalKit.h"

#include <array>
#include <atomic>
#include <iterator>
#include <string_view>
#include <tuple>

namespace PROTOCOL1
{
// clang-format off
const POOLENTRY pool[poolSize] = {
    { "distortion1", 5, 106, "AMP", "AMP 1", 619, 39 }, // 0
    { "distortion2", 5, 107, "AMP", "AMP 2", 658, 39 }, // 1
    { "cabinet1", 6, 108, "CAB", "CABINET 1", 399, 18 }, // 2
    { "cabinet2", 6, 109, "CAB", "CABINET 2", 417, 18 }, // 3
    { "chorus1", 10, 116, "CHO", "CHORUS 1", 467, 23 }, // 4
    { "chorus2", 10, 117, "CHO", "CHORUS 2", 490, 23 }, // 5
    { "compressor1", 2, 100, "CPR", "COMPRESSOR 1", 435, 16 }, // 6
    { "compressor2", 2, 101, "CPR", "COMPRESSOR 2", 451, 16 }, // 7
    { "crossover1", 28, 148, "XVR", "CROSSOVER 1", 1647, 15 }, // 8
    { "crossover2", 28, 149, "XVR", "CROSSOVER 2", 1662, 15 }, // 9
    { "delay1", 8, 112, "DLY", "DELAY 1", 513, 53 }, // 10
    { "delay2", 8, 113, "DLY", "DELAY 2", 566, 53 }, // 11
    { "fuzz1", 19, 133, "DRV", "DRIVE 1", 783, 16 }, // 12
    { "fuzz2", 19, 134, "DRV", "DRIVE 2", 799, 16 }, // 13
    { "enhancer1", 20, 135, "ENH", "ENHANCER", 697, 6 }, // 14
    { "filter1", 18, 131, "FIL", "FILTER 1", 703, 11 }, // 15
    { "filter2", 18, 132, "FIL", "FILTER 2", 714, 11 }, // 16
    { "filter3", 18, 164, "FIL", "FILTER 3", 1943, 11 }, // 17
    { "filter4", 18, 165, "FIL", "FILTER 4", 1954, 11 }, // 18
    { "flanger1", 11, 118, "FLG", "FLANGER 1", 725, 23 }, // 19
    { "flanger2", 11, 119, "FLG", "FLANGER 2", 748, 23 }, // 20
    { "formant1", 15, 126, "FRM", "FORMANT", 771, 12 }, // 21
    { "fxloop1", 21, 136, "FXL", "EFFECTS LOOP", 815, 13 }, // 22
    { "gate1", 29, 150, "GTE", "GATE 1", 1677, 13 }, // 23
    { "gate2", 29, 151, "GTE", "GATE 2", 1690, 13 }, // 24
    { "graphicEQ1", 3, 102, "GEQ", "GRAPHIC EQ 1", 828, 17 }, // 25
    { "graphicEQ2", 3, 103, "GEQ", "GRAPHIC EQ 2", 845, 17 }, // 26
    { "graphicEQ3", 3, 160, "GEQ", "GRAPHIC EQ 3", 1861, 17 }, // 27
    { "graphicEQ4", 3, 161, "GEQ", "GRAPHIC EQ 4", 1878, 17 }, // 28
    { "megatap1", 27, 147, "MGT", "MEGATAP", 1629, 18 }, // 29
    { "multicomp1", 31, 154, "MBC", "MULTICOMP 1", 1713, 28 }, // 30
    { "multicomp2", 31, 155, "MBC", "MULTICOMP 2", 1741, 28 }, // 31
    { "multitap1", 9, 114, "MTD", "MULTIDELAY 1", 906, 127 }, // 32
    { "multitap2", 9, 115, "MTD", "MULTIDELAY 2", 1033, 127 }, // 33
    { "paraEQ1", 4, 104, "PEQ", "PARAEQ 1", 1160, 24 }, // 34
    { "paraEQ2", 4, 105, "PEQ", "PARAEQ 2", 1184, 24 }, // 35
    { "paraEQ3", 4, 162, "PEQ", "PARAEQ 3", 1895, 24 }, // 36
    { "paraEQ4", 4, 163, "PEQ", "PARAEQ 4", 1919, 24 }, // 37
    { "phaser1", 13, 122, "PHR", "PHASER 1", 1208, 16 }, // 38
    { "phaser2", 13, 123, "PHR", "PHASER 2", 1224, 16 }, // 39
    { "pitch1", 17, 130, "PIT", "PITCH 1", 1240, 81 }, // 40
    { "pitch2", 17, 153, "PIT", "PITCH 2", 1321, 81 }, // 41
    { "quadchorus1", 32, 156, "QCH", "QUADCHORUS 1", 1769, 46 }, // 42
    { "quadchorus2", 32, 157, "QCH", "QUADCHORUS 2", 1815, 46 }, // 43
    { "resonator1", 33, 158, "RES", "RESONATOR 1", 1965, 40 }, // 44
    { "resonator2", 33, 159, "RES", "RESONATOR 2", 2005, 40 }, // 45
    { "reverb1", 7, 110, "REV", "REVERB 1", 1402, 25 }, // 46
    { "reverb2", 7, 111, "REV", "REVERB 2", 1427, 25 }, // 47
    { "ringmod1", 30, 152, "RNG", "RING MOD", 1703, 10 }, // 48
    { "leslie1", 12, 120, "ROT", "ROTARY 1", 862, 12 }, // 49
    { "leslie2", 12, 121, "ROT", "ROTARY 2", 874, 12 }, // 50
    { "synth1", 25, 144, "SYN", "SYNTH 1", 1521, 29 }, // 51
    { "synth2", 25, 145, "SYN", "SYNTH 2", 1550, 29 }, // 52
    { "tremolo1", 16, 128, "PAN", "PAN/TREM 1", 1452, 15 }, // 53
    { "tremolo2", 16, 129, "PAN", "PAN/TREM 2", 1467, 15 }, // 54
    { "vocoder1", 26, 146, "VOC", "VOCODER", 1579, 50 }, // 55
    { "volume1", 34, 127, "VOL", "VOLUME/PAN 1", 1514, 7 }, // 56
    { "volume2", 34, 166, "VOL", "VOLUME/PAN 2", 2045, 7 }, // 57
    { "volume3", 34, 167, "VOL", "VOLUME/PAN 3", 2052, 7 }, // 58
    { "volume4", 34, 168, "VOL", "VOLUME/PAN 4", 2059, 7 }, // 59
    { "wahwah1", 14, 124, "WAH", "WAHWAH 1", 1482, 13 }, // 60
    { "wahwah2", 14, 125, "WAH", "WAHWAH 2", 1495, 13 }, // 61
    { "noisegate1", 35, 139, "GTE", "NOISEGATE", 382, 4 }, // 62
    { "output1", 36, 140, "OUT", "MAIN OUTPUT", 386, 13 }, // 63
    { "mixer1", 22, 137, "MIX", "MIXER 1", 886, 10 }, // 64
    { "mixer2", 22, 138, "MIX", "MIXER 2", 896, 10 }, // 65
    { "feedsend", 23, 142, "SND", "FEEDBACK SEND", -1, 0 }, // 66
    { "feedreturn", 24, 143, "RTN", "FEEDBACK RTRN", 1508, 6 }, // 67
    { "ctrlblock", 37, 141, "CTL", "CONTROL", 327, 55 }, // 68
};
// clang-format on

namespace
{
// Repeats the record names of pool so that the order lists below can be turned into indexes at
// compile time. Both tables must stay in the same order, because an index found here is used
// directly on pool and records. A name moved in one table alone would still be found, but would
// select another block.
constexpr std::string_view poolRecordNames[poolSize] = {
    "distortion1", "distortion2", "cabinet1",   "cabinet2",   "chorus1",    "chorus2",    "compressor1",
    "compressor2", "crossover1",  "crossover2", "delay1",     "delay2",     "fuzz1",      "fuzz2",
    "enhancer1",   "filter1",     "filter2",    "filter3",    "filter4",    "flanger1",   "flanger2",
    "formant1",    "fxloop1",     "gate1",      "gate2",      "graphicEQ1", "graphicEQ2", "graphicEQ3",
    "graphicEQ4",  "megatap1",    "multicomp1", "multicomp2", "multitap1",  "multitap2",  "paraEQ1",
    "paraEQ2",     "paraEQ3",     "paraEQ4",    "phaser1",    "phaser2",    "pitch1",     "pitch2",
    "quadchorus1", "quadchorus2", "resonator1", "resonator2", "reverb1",    "reverb2",    "ringmod1",
    "leslie1",     "leslie2",     "synth1",     "synth2",     "tremolo1",   "tremolo2",   "vocoder1",
    "volume1",     "volume2",     "volume3",    "volume4",    "wahwah1",    "wahwah2",    "noisegate1",
    "output1",     "mixer1",      "mixer2",     "feedsend",   "feedreturn", "ctrlblock",
};

constexpr int indexOf (std::string_view record)
{
    for (int i = 0; i < poolSize; ++i)
        if (poolRecordNames[i] == record)
            return i;
    return -1;
}

template <size_t N>
constexpr std::array<int, N> indexesOf (const std::string_view (&records)[N])
{
    std::array<int, N> result {};
    for (size_t i = 0; i < N; ++i)
        result[i] = indexOf (records[i]);
    return result;
}

// The order in which the first group gets its parameter pointers. It includes ctrlblock, which has
// raw words but no type hooks, and leaves out feedsend, whose pool entry has none (first word -1,
// count 0).
constexpr std::string_view firstBindNames[] = {
    "noisegate1",  "distortion1", "distortion2", "cabinet1",  "cabinet2",   "chorus1",    "chorus2", "compressor1",
    "compressor2", "delay1",      "delay2",      "fuzz1",     "fuzz2",      "enhancer1",  "filter1", "filter2",
    "flanger1",    "flanger2",    "formant1",    "fxloop1",   "graphicEQ1", "graphicEQ2", "paraEQ1", "paraEQ2",
    "phaser1",     "phaser2",     "pitch1",      "multitap1", "multitap2",  "reverb1",    "reverb2", "leslie1",
    "leslie2",     "tremolo1",    "tremolo2",    "wahwah1",   "wahwah2",    "output1",    "mixer1",  "mixer2",
    "volume1",     "ctrlblock",   "feedreturn",
};

// The order of the first group's init, resize and destroy hooks. It differs from the binding order
// and swaps one member: feedsend is here and ctrlblock is not, since registerBlockType refuses
// type 37.
constexpr std::string_view firstSetupNames[] = {
    "compressor1", "compressor2", "reverb1",    "reverb2",   "graphicEQ1", "graphicEQ2", "paraEQ1",  "paraEQ2",
    "distortion1", "distortion2", "cabinet1",   "cabinet2",  "chorus1",    "chorus2",    "flanger1", "flanger2",
    "phaser1",     "phaser2",     "wahwah1",    "wahwah2",   "formant1",   "leslie1",    "leslie2",  "pitch1",
    "delay1",      "delay2",      "multitap1",  "multitap2", "tremolo1",   "tremolo2",   "filter1",  "filter2",
    "noisegate1",  "output1",     "fxloop1",    "fuzz1",     "fuzz2",      "enhancer1",  "mixer1",   "mixer2",
    "volume1",     "feedsend",    "feedreturn",
};

constexpr std::string_view secondGroupNames[] = {
    "synth1",     "synth2",   "vocoder1",   "megatap1",   "crossover1", "crossover2",  "gate1",
    "gate2",      "ringmod1", "pitch2",     "multicomp1", "multicomp2", "quadchorus1", "quadchorus2",
    "filter3",    "filter4",  "graphicEQ3", "graphicEQ4", "paraEQ3",    "paraEQ4",     "resonator1",
    "resonator2", "volume2",  "volume3",    "volume4",
};

// Same members as secondGroupNames, but here filter3 and filter4 follow the equalizers instead of
// preceding them.
constexpr std::string_view secondSetupNames[] = {
    "synth1",     "synth2",     "vocoder1", "megatap1",   "crossover1", "crossover2",  "gate1",
    "gate2",      "ringmod1",   "pitch2",   "multicomp1", "multicomp2", "quadchorus1", "quadchorus2",
    "graphicEQ3", "graphicEQ4", "paraEQ3",  "paraEQ4",    "filter3",    "filter4",     "resonator1",
    "resonator2", "volume2",    "volume3",  "volume4",
};

constexpr auto firstBind = indexesOf (firstBindNames);
constexpr auto firstSetup = indexesOf (firstSetupNames);
constexpr auto secondBind = indexesOf (secondGroupNames);
constexpr auto secondSetup = indexesOf (secondSetupNames);

constexpr bool allFound (const auto& list)
{
    for (int i : list)
        if (i < 0)
            return false;
    return true;
}
// A misspelt name becomes -1 in its list and stops the build here, before it could index records
// out of bounds.
static_assert (allFound (firstBind) && allFound (firstSetup) && allFound (secondBind) && allFound (secondSetup));
// Each pair of lists holds 43 + 25 = 68 of the 69 pool entries, one being left out of binding and
// one of setup. A new pool entry therefore needs a place in the lists and a new total here.
static_assert (firstBind.size() + secondBind.size() == 68 && firstSetup.size() + secondSetup.size() == 68);

constexpr int ctrlIndex = indexOf ("ctrlblock");
constexpr int output1Index = indexOf ("output1");
constexpr int noisegate1Index = indexOf ("noisegate1");
constexpr int delay1Index = indexOf ("delay1");
constexpr int delay2Index = indexOf ("delay2");
constexpr int cabinet1Index = indexOf ("cabinet1");
constexpr int cabinet2Index = indexOf ("cabinet2");

BLOCK ownRecords[poolSize] = {}; // header-only records of blocks whose type has not handed one in
BLOCK* records[poolSize] = {};   // the record in use per pool index
BLOCKTYPE types[38] = {};
bool typeRegistered[38] = {};
DELAYLINE ownDelayLines[2][2] = {}; // the delay blocks' main lines while no delay type is registered

const char* const shuntName = "SHUNT";

// Fills the record table on first use. The first slot doubles as the "already filled" flag, so any
// code that stores into records must call this first; a record put into slot 0 of an empty table
// would leave the other slots null for good.
void ensureRecords() noexcept
{
    if (records[0] != nullptr)
        return;
    for (int i = 0; i < poolSize; ++i)
    {
        // The control block uses the exported ctrlblock object, so code that names it directly and
        // code that goes through the pool work on the same record.
        if (i == ctrlIndex)
        {
            records[i] = &ctrlblock;
            continue;
        }
        ownRecords[i].type = pool[i].type;
        ownRecords[i].id = pool[i].id;
        ownRecords[i].tag = pool[i].tag;
        ownRecords[i].numParams = pool[i].rawWords; // a type not built yet still keeps its raw words in a patch
        records[i] = &ownRecords[i];
    }
}

const BLOCKTYPE* typeOf (const BLOCK* block) noexcept
{
    return findBlockType (block->type);
}

// Gives the line that the delay type provides, and falls back to the framework's own when there is
// no type, no delayLine hook, or the hook returns null. It expects one of the two delay indexes
// and channel 0 or 1: an index other than delay1Index selects the second pair.
DELAYLINE* mainDelayLine (int poolIndex, int channel) noexcept
{
    auto* block = records[poolIndex];
    if (const auto* type = typeOf (block); type != nullptr && type->delayLine != nullptr)
        if (auto* line = type->delayLine (block, channel))
            return line;
    return &ownDelayLines[poolIndex == delay1Index ? 0 : 1][channel];
}

// Points a block at its words inside the patch, so its parameters are the patch data itself and
// not a copy. rawFirst counts from patchParamsFirstWord: distortion1 starts at 619 and has 39
// words, so distortion2 at 658 begins right behind it.
void bindRaw (int poolIndex) noexcept
{
    auto* block = records[poolIndex];
    block->params =
        pool[poolIndex].rawFirst < 0 ? nullptr : patch.params + (pool[poolIndex].rawFirst - patchParamsFirstWord);
}

// A block without a registered type, or with a type that has no init hook, is passed over, so a
// partly registered model still builds. The resize and destroy helpers below follow the same rule.
void setUp (int poolIndex) noexcept
{
    auto* block = records[poolIndex];
    if (const auto* type = typeOf (block); type != nullptr && type->init != nullptr)
        type->init (block);
}

void resizeBlock (int poolIndex) noexcept
{
    auto* block = records[poolIndex];
    if (const auto* type = typeOf (block); type != nullptr && type->resize != nullptr)
        type->resize (block);
}

void destroyBlock (int poolIndex) noexcept
{
    auto* block = records[poolIndex];
    if (const auto* type = typeOf (block); type != nullptr && type->destroy != nullptr)
        type->destroy (block);
}

// Gives a multiple of bs that leaves more than one and at most two blocks of room beyond n. For n
// = 2048, a bs of 64 gives 2112 + 64 - 0 = 2176, and a bs of 100 gives 2148 + 100 - 48 = 2200. bs
// must not be zero.
int roundedSize (int n, int bs) noexcept
{
    return (n + bs) + bs - ((n + bs) % bs);
}

void designSharedFilters() noexcept
{
    calc_interpcoeffs (0.667f, 2);
    calcLPF (0.1f, 32, 1, 1, pitchDetCoeffs);

    // The cutoff is scaled by the ratio of a reference rate to the real one: 1 at 48000 and 96000,
    // about 1.088 at 44100, where 48000 is the reference, and also at 88200, where it is 96000.
    const float c = ((gFS > 48000.0f ? 96000.0f : 48000.0f) / gFS) * (gRECIPUS * gInterpCutoff);
    float scratch[144];
    calcLPF (c, gUPSAMPLERATE * gUPSAMPTAPS, 3, 1, scratch);
    // The taps are multiplied by the upsampling factor, the usual gain for an interpolation
    // filter, since just one in that many input samples is not zero. The loop covers 144 taps, so
    // gUPSAMPLERATE * gUPSAMPTAPS has to match that size.
    for (int k = 0; k < 144; ++k)
        upsampleCoeffs[k] = scratch[k] * static_cast<float> (gUPSAMPLERATE);
    calcLPF (c, gDNSAMPTAPS, 3, 1, downsampleCoeffs);

    const float quotient = 96000.0f / gFS;
    const auto offset = static_cast<double> (gGAINOFFSET);
    // This equals 1 + offset * (quotient - 1): the peak is 1 at 96000 and 1 + offset at 48000.
    const auto m = static_cast<float> (quotient * offset + (1.0 - offset));
    const int U = gUPSAMPLERATE;
    const double step = static_cast<double> (m) / U;
    for (int k = 0; k < U; ++k)
    {
        // Builds a triangle of 2U - 1 values that climbs to m at index U - 1 and falls again; both
        // halves write the same peak there. With U = 6 and m = 1 it runs 1/6, 2/6 up to 1 and back
        // down to 1/6, which fills the 11 places of rampCoeffs. A larger U would write past its
        // end.
        rampCoeffs[k] = static_cast<float> ((k + 1) * step);
        rampCoeffs[U - 1 + k] = static_cast<float> (m - k * step);
    }
}

// The four main delay lines (16 s each, 12 MB together) are allocated only while a first-generation unit or file
// is in use: an editor of a second-generation unit never needs them. The flag stands for the whole model in use.
std::atomic<bool> delayLinesWanted { false };
bool effectsBuilt = false; // from initEffects to deleteEffects
void allocateDelayLines() noexcept;

// Clears the four exported pointers but not the DELAYLINE records that were bound to them. Whoever
// frees the buffers to rebuild has to bind the lines again before they are read, as createBuffers
// and allocateDelayLines do.
void freeDelayBuffers() noexcept
{
    for (float** buffer : { &delay1lineL, &delay1lineR, &delay2lineL, &delay2lineR })
    {
        kitFree (*buffer);
        *buffer = nullptr;
    }
}

// Runs on each build and each resize. The old buffers are released first because their length is
// the block size, which may have changed since.
void buildShunts() noexcept
{
    for (int k = 0; k < shuntCount; ++k)
    {
        auto& s = shunt[k];
        s.type = 1;
        s.id = firstShuntId + k;
        s.name = shuntName;
        s.tag = "";
        kitFree (s.bufferL);
        kitFree (s.bufferR);
        s.bufferL = kitMallocFloat (gBLOCKSIZE);
        s.bufferR = kitMallocFloat (gBLOCKSIZE);
    }
}

template <size_t N>
void forEach (const std::array<int, N>& list, void (*fn) (int)) noexcept
{
    for (int i : list)
        fn (i);
}
} // namespace

PATCH patch = {};
int32_t config[720] = {};
BLOCK nulleff = makeBlockHeader ("", 0, 0, "NONE");
BLOCK shunt[shuntCount] = {};
BLOCK ctrlblock = makeBlockHeader ("CTL", 37, 141);
BLOCK* effects_pool[effectsPoolSlots] = {};
MODELHOOKS modelHooks;

// The lines registered through initDelayLine since the last createBuffers; dlineIndex is how many
// places are taken and so also the next free one.
DELAYLINE* dlineTable[144] = {};
int32_t dlineIndex = 0;

float* delay1lineL = nullptr;
float* delay1lineR = nullptr;
float* delay2lineL = nullptr;
float* delay2lineR = nullptr;
float cab1CircbuffL[512] = {};
float cab1CircbuffR[512] = {};
float cab2CircbuffL[512] = {};
float cab2CircbuffR[512] = {};

float upsampleCoeffs[144] = {};
float downsampleCoeffs[144] = {};
float rampCoeffs[11] = {};
float pitchDetCoeffs[32] = {};

// Starting values: createBuffers works out these sizes and delayLineLength again from the block
// size and sample rate before the init or resize hooks run.
int32_t gCOMPBUFFSIZE = 2048;
int32_t gCHORUSBUFFSIZE = 2048;
int32_t gCHORUSFIXEDSIZE = 4096;
int32_t gFLANGERBUFFSIZE = 1024;
int32_t gFLANGERFIXEDSIZE = 512;
int32_t gROTARYBUFFSIZE = 256;
int32_t gPITCHBUFFSIZE = 8192;
int32_t delayLineLength = 0;

// Searches because ids do not follow pool order: index 17 holds id 164, while index 19 holds 118.
int poolIndexOfId (int id) noexcept
{
    for (int i = 0; i < poolSize; ++i)
        if (pool[i].id == id)
            return i;
    return -1;
}

// Copies the type into the table, so a later registration for the same code replaces the earlier
// one. Codes 0, 1 and 37 are refused; 1 is the type given to shunts and 37 belongs to the control
// block.
bool registerBlockType (int typeCode, const BLOCKTYPE& type) noexcept
{
    if (typeCode < 2 || typeCode > 36)
        return false;
    types[typeCode] = type;
    typeRegistered[typeCode] = true;
    return true;
}

const BLOCKTYPE* findBlockType (int typeCode) noexcept
{
    if (typeCode < 0 || typeCode > 37 || ! typeRegistered[typeCode])
        return nullptr;
    return &types[typeCode];
}

// Swaps a block's own record in for the placeholder, provided its id is in the pool and its type
// agrees with that entry. The control block cannot be replaced. The pointer is kept, so the record
// must outlive its use here. Name, parameter pointer and place in effects_pool are set by
// initEffects, so registration belongs before the build.
bool registerBlockRecord (BLOCK* record) noexcept
{
    if (record == nullptr)
        return false;
    const int index = poolIndexOfId (record->id);
    if (index < 0 || index == ctrlIndex || record->type != pool[index].type)
        return false;
    ensureRecords();
    records[index] = record;
    if (record->tag == nullptr)
        record->tag = pool[index].tag;
    return true;
}

void resetBlockRegistry() noexcept
{
    for (int i = 0; i < 38; ++i)
    {
        types[i] = {};
        typeRegistered[i] = false;
    }
    // The table has to be emptied before the closing ensureRecords call, which returns at once
    // while the first slot is set.
    for (auto*& r : records)
        r = nullptr;
    for (auto& r : ownRecords)
        r = {};
    ensureRecords();
}

BLOCK* poolBlock (int poolIndex) noexcept
{
    if (poolIndex < 0 || poolIndex >= poolSize)
        return nullptr;
    ensureRecords();
    return records[poolIndex];
}

// Searches the published table, not records, so it finds shunts as well, but gives null for
// everything before the first initEffects.
BLOCK* findEffect (int id) noexcept
{
    for (int i = 0; i < effectsPoolUsed; ++i)
        if (effects_pool[i] != nullptr && effects_pool[i]->id == id)
            return effects_pool[i];
    return nullptr;
}

int findEffectPos (int id) noexcept
{
    // 100 to 168 is the id range of the pool. An id outside it gives -1 without a search, even if
    // it stands in the grid; an id placed twice gives its lowest cell.
    if (id < 100 || id > 168)
        return -1;
    for (int cell = 0; cell < 48; ++cell)
        if (patch.grid[cell][0] == id)
            return cell;
    return -1;
}

// Resets a line to the start of its buffer and lists it in dlineTable. A line without an owner, or
// one that comes when the table is full, is set up all the same but not listed. Each call with an
// owner adds an entry, so repeating it for one line without resetting dlineIndex would list that
// line twice.
void initDelayLine (BLOCK* owner, DELAYLINE* line, float* buffer, int length) noexcept
{
    line->start = buffer;
    line->write = buffer;
    line->length = length;
    line->owner = owner;
    kitZero (buffer, length);
    if (owner != nullptr && dlineIndex < static_cast<int32_t> (std::size (dlineTable)))
        dlineTable[dlineIndex++] = line;
}

void mixer (BLOCK*, float*, float*) noexcept {}

void createBuffers() noexcept
{
    ensureRecords();
    // Restarting the table drops the lines of the previous build. The four main lines therefore
    // take the first places, ahead of lines that are registered later.
    dlineIndex = 0;

    const int bs = gBLOCKSIZE;
    gCOMPBUFFSIZE = roundedSize (2048, bs);
    gCHORUSBUFFSIZE = roundedSize (2048, bs);
    // Equals roundedSize (4096, bs) - 1024, which is 3200 for a block of 64. The fixed flanger
    // size below uses the same remainder of 4096 with a base of 512, giving 640 for that block.
    gCHORUSFIXEDSIZE = bs - ((bs + 4096) % bs) + bs + 3072;
    gFLANGERBUFFSIZE = roundedSize (1024, bs);
    gFLANGERFIXEDSIZE = bs - ((bs + 4096) % bs) + bs + 512;
    gROTARYBUFFSIZE = roundedSize (256, bs);
    gPITCHBUFFSIZE = roundedSize (8192, bs);
    // A little over 16 seconds of samples, about 769,000 at 48 kHz, before rounding to whole
    // blocks.
    const auto e = static_cast<int> (static_cast<double> (gFS) * 16.02);
    delayLineLength = roundedSize (e, bs);

    // The lines are registered now, empty until the model is in use (a line of length 0 is never read).
    initDelayLine (records[delay1Index], mainDelayLine (delay1Index, 0), nullptr, 0);
    initDelayLine (records[delay1Index], mainDelayLine (delay1Index, 1), nullptr, 0);
    initDelayLine (records[delay2Index], mainDelayLine (delay2Index, 0), nullptr, 0);
    initDelayLine (records[delay2Index], mainDelayLine (delay2Index, 1), nullptr, 0);
    if (delayLinesWanted.load())
        allocateDelayLines();
}

namespace
{
// Needs delayLineLength, so createBuffers must have run. Earlier buffers are released first, which
// lets it be called again without leaking them.
void allocateDelayLines() noexcept
{
    ensureRecords();
    freeDelayBuffers();
    delay1lineL = kitMallocFloat (delayLineLength);
    delay1lineR = kitMallocFloat (delayLineLength);
    delay2lineL = kitMallocFloat (delayLineLength);
    delay2lineR = kitMallocFloat (delayLineLength);

    // a failed allocation leaves a line of length 0 rather than one that points nowhere; the lines keep their places
    // in the table of lines
    const auto bind = [] (DELAYLINE* line, float* buffer)
    {
        line->start = buffer;
        line->write = buffer;
        line->length = buffer != nullptr ? delayLineLength : 0;
        kitZero (buffer, line->length);
    };
    bind (mainDelayLine (delay1Index, 0), delay1lineL);
    bind (mainDelayLine (delay1Index, 1), delay1lineR);
    bind (mainDelayLine (delay2Index, 0), delay2lineL);
    bind (mainDelayLine (delay2Index, 1), delay2lineR);
}
} // namespace

void useSampleBuffers() noexcept
{
    // Before a build the build itself makes them.
    if (delayLinesWanted.exchange (true) || ! effectsBuilt)
        return;
    allocateDelayLines();
    // The hooks run after the main lines have memory, so a type may rely on them, apart from a
    // line whose allocation failed.
    for (int i = 0; i < poolSize; ++i)
        if (const auto* type = typeOf (records[i]); type != nullptr && type->modelInUse != nullptr)
            type->modelInUse (records[i]);
}

bool isModelInUse() noexcept
{
    return delayLinesWanted.load();
}

bool areDelayLinesAllocated() noexcept
{
    // One pointer stands for all four, since they are allocated and freed together.
    return delay1lineL != nullptr;
}

void initEffects() noexcept
{
    ensureRecords();
    freeDelayBuffers(); // a second build must not leak the first one's lines
    createBuffers();
    designSharedFilters();
    buildShunts();

    for (int i = 0; i < poolSize; ++i)
    {
        effects_pool[i] = records[i];
        // Overwrites the name of registered records too, so a name set by a block's own code does
        // not survive a build.
        records[i]->name = pool[i].displayName;
    }
    for (int k = 0; k < shuntCount; ++k)
        effects_pool[poolSize + k] = &shunt[k];
    for (int i = effectsPoolUsed; i < effectsPoolSlots; ++i)
        effects_pool[i] = nullptr;

    // The cabinets receive their static circular buffers before any init hook runs, so that hook
    // can already use them.
    for (auto [index, left, right] : { std::tuple { cabinet1Index, cab1CircbuffL, cab1CircbuffR },
                                       std::tuple { cabinet2Index, cab2CircbuffL, cab2CircbuffR } })
    {
        auto* cabinet = records[index];
        if (const auto* type = typeOf (cabinet); type != nullptr && type->bindCircBuffers != nullptr)
            type->bindCircBuffers (cabinet, left, right);
    }

    // Binding comes before setup so that an init hook finds its block's parameters in place. The
    // second group is bound only after the first group's hooks have run; on a first build those
    // hooks must not reach for second-group parameters.
    forEach (firstBind, bindRaw);
    if (modelHooks.modifier_init != nullptr)
        modelHooks.modifier_init();
    forEach (firstSetup, setUp);
    // Set after the first group's init hooks, so a hook that clears its record cannot undo it.
    records[output1Index]->inUse = 1;
    records[noisegate1Index]->inUse = 1; // the input block never occupies a cell but is always placed
    forEach (secondBind, bindRaw);
    forEach (secondSetup, setUp);
    controllers_init();
    // Comes last, so a useSampleBuffers call made from a hook during the build just sets the flag
    // and does not run the modelInUse hooks on a half-built set.
    effectsBuilt = true;
}

// For a changed block size or sample rate. Records, names, parameter pointers and effects_pool
// stay as initEffects left them, and types get their resize hook instead of init. The buffer sizes
// must be renewed before those hooks run, because the hooks may read them.
void resizeEffects() noexcept
{
    ensureRecords();
    freeDelayBuffers();
    createBuffers();
    designSharedFilters();
    buildShunts();
    forEach (firstSetup, resizeBlock);
    forEach (secondSetup, resizeBlock);
    controllers_update();
    // The modifiers are refreshed after the controllers, one call for each of the slots 0 to 16.
    if (modelHooks.modifier_update != nullptr)
        for (int slot = 0; slot < 17; ++slot)
            modelHooks.modifier_update (slot, 0);
}

void deleteEffects() noexcept
{
    ensureRecords();
    freeDelayBuffers();
    // The next build starts with empty delay lines again, until useSampleBuffers is called anew.
    delayLinesWanted = false;
    effectsBuilt = false;
    for (auto& s : shunt)
    {
        kitFree (s.bufferL);
        kitFree (s.bufferR);
        s.bufferL = nullptr;
        s.bufferR = nullptr;
    }
    // The destroy hooks run when the main delay lines and shunt buffers are already gone, so a
    // hook must not touch either. Records and types stay registered, which lets initEffects build
    // again.
    forEach (firstSetup, destroyBlock);
    forEach (secondSetup, destroyBlock);
}

} // namespace PROTOCOL1
