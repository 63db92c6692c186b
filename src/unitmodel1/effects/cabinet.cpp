/*
 * Manages two cabinet blocks: their parameters, their front-panel pages and the impulse responses
 * they share. Responses are kept as Q31 integers, converted to float at 48 kHz and resampled for
 * three other rates. Each cabinet points at the set matching the current rate and owns one tap
 * buffer that its filter states divide up. That gives a fixed order: build the shared sets, then
 * chooseResponses, then createStates, since each step copies pointers made by the one before.
 * Parameter edits arrive through cabinet_set, which stores the value, refreshes texts and gains
 * and mirrors left to right when linked.
 */
#include "unitmodel1/effects/cabinet.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"
#include "unitmodel1/effects/waveshaper.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>

namespace PROTOCOL1
{
CABINET cabinet1 = makeRecord<CABINET> (makeBlockHeader ("CAB", 6, 108));
CABINET cabinet2 = makeRecord<CABINET> (makeBlockHeader ("CAB", 6, 109));
// Integer master copy of the responses, factory slots first and user slots after them. The float
// sets below are derived from it by convertSlot, so a change here takes effect only after a
// conversion.
int32_t ir_cab[cabTypeCount][cabIRLength] = {};
// Filled for the first cabTypeCount entries; a null first entry tells modelInUse that the shared
// sets have yet to be built.
float* f_ir_cab[56] = {};
float* f_ir_cab_44100[56] = {};
float* f_ir_cab_88200[56] = {};
float* f_ir_cab_96000[56] = {};
// This table, sizes and rates share one index: 0 for 44100, 1 for 88200, 2 for 96000 Hz.
// Reordering one means reordering all three.
float** const f_ir_cabs[3] = { f_ir_cab_44100, f_ir_cab_88200, f_ir_cab_96000 };
// The lengths cover the same time at each rate, about 21.3 ms: 941 / 44100, 1882 / 88200 and 2048
// / 96000.
const int32_t sizes[3] = { 941, 1882, 2048 };
// typeStr points straight into these buffers, so text written here shows up as a cabinet name
// without touching that table.
char userTypes[cabUserSlots][8] = {};
float offsetnull = 0.0f;
// Holds one byte per 32-bit word, so a sample takes four words; loadUserCabIRs assembles them.
int32_t userCabStore[cabUserSlots * cabUserSlotWords] = {};
// One page number for both cabinets, so opening the other cabinet starts from the page last shown.
int32_t cabinetPage = 0;

namespace
{
constexpr int cabinetType = 6;
constexpr int cabinetOneId = 108;
constexpr int32_t neutralFactorySample = 0x40000000; // 0.5 in Q31
constexpr float q31Scale = 1.0f / 2147483648.0f;
constexpr int rates[3] = { 44100, 88200, 96000 };

// Indexed by parameter number. Both sides start on type 7 (1x12 E12L) with no microphone, linked,
// panned to 0.25 and 0.75.
const float initvals[CABINET_NUMPARAMS] = { 7, 0, 7, 0, 1, 0, 0, 0.25f, 0.75f, 0, 0, 0, 0, 0, 0, 0, 0, 0 };

// Describes a field by its word position in CABINET instead of by address, which lets a single
// paramInfo table serve both records.
#define CABWORD(field) wordOf (offsetof (CABINET, field))
// clang-format off
const PARAMINFO paramInfo[CABINET_NUMPARAMS] = {
    { CABWORD (typeL), 0x0010, 0, 48, 1 },
    { CABWORD (micL), 0x0010, 0, 10, 1 },
    { CABWORD (typeR), 0x0010, 0, 48, 1 },
    { CABWORD (micR), 0x0010, 0, 10, 1 },
    { CABWORD (link), 0x0010, 0, 1, 1 },
    { CABWORD (levelL), 0x0121, -80, 0, 1 },
    { CABWORD (levelR), 0x0121, -80, 0, 1 },
    { CABWORD (panL), 0x0021, 0, 1, 50 },
    { CABWORD (panR), 0x0021, 0, 1, 50 },
    { 0, 0x0060, -50, 13.5f, 1 },
    { 0, 0x0070, -1, 1, 1 },
    { 0, 0x0090, 0, 1, 1 },
    { CABWORD (mode), 0x0010, 0, 2, 1 },
    { 0, 0x0000, 0, 0, 0 },
    { CABWORD (driveL), 0x0042, 0.02f, 2, 10 },
    { CABWORD (driveR), 0x0042, 0.02f, 2, 10 },
    { CABWORD (direct), 0x0521, 0, 0.5f, 200 },
    { CABWORD (air.freq), 0x0230, 1000, 10000, 1 },
};
// clang-format on
#undef CABWORD

// Entries for CABINET_MIXCTRL up to CABINET_PANCTRL, in that order. The ranges of the second and
// third repeat those of rows 9 and 10 in paramInfo and should change together with them.
const MEMBERINFO memberInfo[3] = { { 0, 5, 0, 1 }, { 0, 6, -50, 13.5f }, { 0, 7, -1, 1 } };

// The position in this list is the stored type value and also the row of ir_cab, so inserting a
// name shifts the meaning of saved settings. The last ten entries refer to the user slots.
const char* typeStr[cabTypeCount] = {
    "1x6 OVAL",    "1x8 TWEED",   "1x10 GOLD",   "1x10 BLUE",   "1x12 TWEED", "1x12 BLACK",  "1x12 BRIT",
    "1x12 E12L",   "1x12 STUDIO", "1x12 OPEN",   "1x12 BLUES",  "1x15 BLUES", "2x12 BLACK",  "2x12 BRIT",
    "2x12 CUST",   "2x12 TWEED",  "2x12 BOUTIQ", "2x12 GOLD",   "2x12 G12H",  "2x12 BLUE",   "4x10 BASS",
    "4x12 RECTO1", "4x12 RECTO2", "4x12 BRIT",   "4x12 20W",    "4x12 25W",   "4x12 75W",    "4x12 30W",
    "4x12 GREEN",  "4x12 V30",    "4x12 T75",    "4x12 GERMAN", "4x12 METAL", "4x12 JM2000", "4x12 SOUTH",
    "4x12 CALI",   "4x10 ALUM",   "8x10 BASS",   "1x15 SRBASS", userTypes[0], userTypes[1],  userTypes[2],
    userTypes[3],  userTypes[4],  userTypes[5],  userTypes[6],  userTypes[7], userTypes[8],  userTypes[9],
};
const char* const micStr[11] = { "NONE",     "57 DYN",   "58 DYN",    "421 DYN",  "87A COND", "U87 COND",
                                 "E609 DYN", "RE16 DYN", "R121 COND", "D112 DYN", "67 COND" };
const char* const modeStr[3] = { "MONO HIRES", "MONO LORES", "STEREO" };
float window[50] = {};
char typeStrCat[64] = {};

// A plain cast with no check of its own: null stays null, which is why callers test the result.
CABINET* asCabinet (void* block) noexcept
{
    return static_cast<CABINET*> (block);
}

// Tells value changes from other actions, so that linking copies left to right on an edit and not
// on a mere refresh.
bool isEditing (int action) noexcept
{
    return action == actionStepUp || action == actionStepDown || action == actionSetReal || action == actionSetRaw;
}

/** The set and length of a rate: its own for 44100, 88200 and 96000 Hz, the 48 kHz set otherwise. */
int rateIndex() noexcept
{
    // Exact float comparison works because these whole numbers are represented exactly. Any rate
    // not listed, 48000 included, falls through to -1, the 48 kHz set.
    for (int i = 0; i < 3; ++i)
        if (gFS == static_cast<float> (rates[i]))
            return i;
    return -1;
}

// Derives the float responses of one slot from its integers. Without a buffer it returns and
// leaves the integers in place; buildSharedResponses converts them once buffers exist. The 48 kHz
// version has to be finished first, because the loop below reads it.
void convertSlot (int slot) noexcept
{
    if (f_ir_cab[slot] == nullptr)
        return;
    for (int j = 0; j < cabIRLength; ++j)
        f_ir_cab[slot][j] = static_cast<float> (ir_cab[slot][j]) * q31Scale;
    // the other rates' responses: the 48 kHz response read at their sample times, linearly interpolated
    for (int i = 0; i < 3; ++i)
    {
        float* out = f_ir_cabs[i][slot];
        if (out == nullptr)
            continue;
        // Distance between output samples, counted in 48 kHz samples: about 1.088 for 44100 and
        // 0.5 for 96000.
        const double step = 48000.0 / rates[i];
        for (int j = 0; j < sizes[i]; ++j)
        {
            // At 96 kHz, j = 3 gives t = 1.5, so k = 1, frac = 0.5 and the output is the mean of
            // samples 1 and 2. A lone first sample of 0.5 becomes 0.5, 0.25, 0.
            const double t = j * step;
            const auto k = static_cast<int> (t);
            const auto frac = static_cast<float> (t - k);
            // Positions past the end count as 0, so the response runs out into silence instead of
            // reading beyond the buffer.
            const float a = k < cabIRLength ? f_ir_cab[slot][k] : 0.0f;
            const float b = k + 1 < cabIRLength ? f_ir_cab[slot][k + 1] : 0.0f;
            out[j] = a + (b - a) * frac;
        }
    }
}

// Writes the neutral response into each factory slot, then allocates and fills the float buffers
// of all slots and rates. User slots keep their integers, so responses loaded earlier are
// converted here as well. The old buffers are freed, so a cabinet must call chooseResponses
// afterwards to replace its copied pointers.
void buildSharedResponses() noexcept
{
    for (int slot = 0; slot < cabFactoryTypes; ++slot)
    {
        for (auto& sample : ir_cab[slot])
            sample = 0;
        // A single impulse passes a signal with its shape unchanged, at half level.
        ir_cab[slot][0] = neutralFactorySample;
    }
    for (int slot = 0; slot < cabTypeCount; ++slot)
    {
        kitFree (f_ir_cab[slot]);
        f_ir_cab[slot] = kitMallocFloat (cabIRLength);
        for (int i = 0; i < 3; ++i)
        {
            kitFree (f_ir_cabs[i][slot]);
            f_ir_cabs[i][slot] = kitMallocFloat (sizes[i]);
        }
        convertSlot (slot);
    }
}

// Clearing the pointers matters as much as freeing: modelInUse tests for null before building, and
// convertSlot uses it to skip a slot.
void freeSharedResponses() noexcept
{
    for (int slot = 0; slot < cabTypeCount; ++slot)
    {
        kitFree (f_ir_cab[slot]);
        f_ir_cab[slot] = nullptr;
        for (int i = 0; i < 3; ++i)
        {
            kitFree (f_ir_cabs[i][slot]);
            f_ir_cabs[i][slot] = nullptr;
        }
    }
}

// Points the cabinet at the responses for the current rate and replaces its tap buffer with one of
// matching length. createStates has to follow, since the states still hold addresses inside the
// buffer freed here.
void chooseResponses (CABINET* cab) noexcept
{
    const int i = rateIndex();
    float* const* set = i < 0 ? f_ir_cab : f_ir_cabs[i];
    cab->irLength = i < 0 ? cabIRLength : sizes[i];
    for (int slot = 0; slot < cabTypeCount; ++slot)
        cab->irSet[slot] = set[slot];
    kitFree (cab->irBuffer);
    cab->irBuffer = kitMallocFloat (cab->irLength);
    // One allocation serves both sides: left taps from the start, right taps from the middle. With
    // 941 samples each half has 470 and the last sample belongs to neither. If the allocation
    // fails, both pointers are null.
    cab->tapsL = cab->irBuffer;
    cab->tapsR = cab->irBuffer != nullptr ? cab->irBuffer + cab->irLength / 2 : nullptr;
}

// States 0 and 1 read the left half, state 2 the right half, and state 3 the buffer's full length,
// for instance 1024, 1024, 1024 and 2048 taps at 96 kHz. State 3 overlaps the others, so the
// buffer can hold either one long response or two short ones at a time.
void createStates (CABINET* cab) noexcept
{
    const int half = cab->irLength / 2;
    cab->states[0] = { cab->tapsL, half };
    cab->states[1] = { cab->tapsL, half };
    cab->states[2] = { cab->tapsR, half };
    cab->states[3] = { cab->tapsL, cab->irLength };
}

// Goes through setParamInt with the target's parameter word alongside the member, instead of
// assigning the member alone.
void linkedCopy (CABINET* cab, int target, int32_t* member, int max, int value) noexcept
{
    setParamInt (cab->header.params + target, member, actionSetReal, value, 0, max);
}
} // namespace

void cabinet (void*) noexcept {}

// Single entry point for parameter changes. It stores the value by the route that fits the index,
// then updates whatever is derived from it: texts, linear gains and the linked right side. Calls
// without a record or parameter storage are ignored.
void cabinet_set (void* block, int index, int action, float value) noexcept
{
    auto* cab = asCabinet (block);
    if (cab == nullptr || cab->header.params == nullptr)
        return;
    const bool own = index >= 0 && index < CABINET_NUMPARAMS;
    // A default request is rewritten as an ordinary set with the value from initvals, so it counts
    // as an edit below and is mirrored when linked. An index outside the table keeps the value
    // passed in.
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (own)
            value = initvals[index];
    }
    // Three routes: the block's own parameters by paramInfo, the mixer controls by memberInfo, and
    // engage, which works on the bypass word and flag.
    if (own)
        setParam (cab, index, paramInfo, action, value);
    else if (index >= CABINET_MIXCTRL && index <= CABINET_PANCTRL)
        setMember (cab, index, memberInfo, action, value);
    else if (index == paramEngage)
        setParamBool (cab->header.params + CABINET_BYPASS, &cab->header.bypassed, action, truncToInt (value));

    // Read after the store, so it reflects the link state now in force. Switching the link on
    // copies nothing by itself; the right side follows at the next left edit.
    const bool linked = cab->link != 0 && isEditing (action);
    switch (index)
    {
        case CABINET_TYPEL:
            setNamedText (index, typeStr, cabTypeCount, cab->typeL);
            if (linked)
            {
                // Copies the value as stored in the record, not the raw argument. The reverse does
                // not happen: editing the right side leaves the left alone, and the two differ
                // until the left is edited again.
                linkedCopy (cab, CABINET_TYPER, &cab->typeR, cabTypeCount - 1, cab->typeL);
                setNamedText (CABINET_TYPER, typeStr, cabTypeCount, cab->typeR);
            }
            break;
        case CABINET_MICL:
            setNamedText (index, micStr, 11, cab->micL);
            if (linked)
            {
                linkedCopy (cab, CABINET_MICR, &cab->micR, 10, cab->micL);
                setNamedText (CABINET_MICR, micStr, 11, cab->micR);
            }
            break;
        case CABINET_TYPER:
            setNamedText (index, typeStr, cabTypeCount, cab->typeR);
            break;
        case CABINET_MICR:
            setNamedText (index, micStr, 11, cab->micR);
            break;
        case CABINET_LINK:
            setNamedText (index, onoffStr, 2, cab->link);
            break;
        case CABINET_LEVELL:
            // Decibels to linear gain: 0 dB gives 1, -20 dB gives 0.1 and the lower limit of -80
            // dB gives 0.0001.
            cab->gainL = static_cast<float> (std::pow (10.0, cab->levelL * 0.05));
            break;
        case CABINET_LEVELR:
            cab->gainR = static_cast<float> (std::pow (10.0, cab->levelR * 0.05));
            break;
        case CABINET_MODE:
            setNamedText (index, modeStr, 3, cab->mode);
            break;
        case CABINET_DRIVEL:
            // Calls setParam directly, so the right drive is written without a second pass through
            // cabinet_set.
            if (linked)
                setParam (cab, CABINET_DRIVER, paramInfo, actionSetReal, cab->driveL);
            break;
        default:
            break;
    }
    createStates (cab); // reloads every state's taps
}

// Sends one action to each parameter in index order. The default value goes along as argument.
void cabinet_update (CABINET* cab, int action) noexcept
{
    for (int p = 0; p < CABINET_NUMPARAMS; ++p)
        cabinet_set (cab, p, action, initvals[p]);
}

// Brings a record to its starting state: buffers, callbacks, fixed filter settings, shared tables,
// responses, then the parameter defaults.
void cabinet_init (CABINET* cab) noexcept
{
    auto* header = &cab->header;
    allocateBlockBuffers (header);
    for (int k = 0; k < cabUserSlots; ++k)
    {
        // The six bytes include the terminator, which itostr then overwrites from position 5. The
        // tenth slot reads USER 10, seven characters plus the terminator, and fills the eight-byte
        // field exactly.
        std::memcpy (userTypes[k], "USER ", 6);
        itostr (userTypes[k] + 5, sizeof (userTypes[k]) - 5, k + 1);
    }
    header->set = cabinet_set;
    header->process = cabinet;
    header->page = cabinet_gui;
    header->numParams = CABINET_NUMPARAMS;
    header->mixParam = CABINET_LEVEL - 1; // no MIX parameter: the mixer page edits LEVEL, PAN and BYPASSMODE
    header->cpu = 9.0f;
    header->mix = 1.0f;
    cab->air.type = 1;
    cab->air.Q = 0.707f;
    cab->air.freq = 4500.0f;
    for (int i = 0; i < 50; ++i)
        window[i] = static_cast<float> (0.5 + 0.5 * std::cos (i * kPI * 0.02));
    offsetnull = waveshapeDC (6, 0.01f);
    // The responses of every rate (1.2 MB) are made once the model is in use (modelInUse below); until then the
    // sets are empty and nothing reads them.
    if (header->id == cabinetOneId && isModelInUse())
        buildSharedResponses();
    // Must come after the possible build above, as it copies the shared pointers as they stand at
    // this moment.
    chooseResponses (cab);
    createStates (cab);
    for (int p = 0; p < CABINET_NUMPARAMS; ++p)
        cabinet_set (cab, p, actionSetReal, initvals[p]);
}

// Selects again by the current rate, which can change both the response set and the tap count.
// Nothing needs resampling, because the shared sets cover all supported rates at once.
void cabinet_resize (CABINET* cab) noexcept
{
    allocateBlockBuffers (&cab->header);
    chooseResponses (cab);
    createStates (cab);
}

// Frees what the record owns and clears each pointer into it. The shared responses belong to no
// single record; cabinet 108 is the one that releases them, and their cleared pointers let a later
// modelInUse build them again.
void cabinet_destroy (CABINET* cab) noexcept
{
    freeBlockBuffers (&cab->header);
    kitFree (cab->irBuffer);
    cab->irBuffer = cab->tapsL = cab->tapsR = nullptr;
    for (auto& state : cab->states)
        state = {};
    for (auto& response : cab->irSet)
        response = nullptr;
    if (cab->header.id == cabinetOneId)
        freeSharedResponses();
}

// Rebuilds the user responses from the byte store and converts each slot. Before the shared sets
// exist only the integers are updated. The store is read between enableSRAM (1) and enableSRAM
// (0), so keep those reads inside the pair.
void loadUserCabIRs() noexcept
{
    enableSRAM (1);
    for (int k = 0; k < cabUserSlots; ++k)
    {
        const int32_t* bytes = userCabStore + cabUserSlotWords * k;
        for (int j = 0; j < cabIRLength; ++j)
        {
            const auto* b = bytes + 4 * j;
            // Lowest byte first. Masking drops sign extension from the 32-bit words, and shifting
            // as unsigned avoids signed overflow. Bytes 00, 00, 00, 40 (hex) give 0x40000000,
            // which converts to 0.5.
            const uint32_t word = (static_cast<uint32_t> (b[0]) & 0xFF) | ((static_cast<uint32_t> (b[1]) & 0xFF) << 8)
                                  | ((static_cast<uint32_t> (b[2]) & 0xFF) << 16)
                                  | ((static_cast<uint32_t> (b[3]) & 0xFF) << 24);
            ir_cab[cabFactoryTypes + k][j] = static_cast<int32_t> (word);
        }
        convertSlot (cabFactoryTypes + k);
    }
    enableSRAM (0);
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const char* const tabLabels1[4] = { "PG1", "PG2", "PG3", "MIX" };
const char* const tabLabels2[3] = { "PG1", "PG2", "MIX" };
const int32_t modeMap[1] = { CABINET_MODE };
// Each map lists the parameter behind each knob position; its label table must keep the same
// order.
const int32_t knobmapMono[3] = { CABINET_TYPEL, CABINET_MICL, CABINET_DRIVEL };
const int32_t knobmapStereo[5] = { CABINET_TYPEL, CABINET_MICL, CABINET_TYPER, CABINET_MICR, CABINET_LINK };
const int32_t knobmap2[6] = {
    CABINET_LEVELL, CABINET_LEVELR, CABINET_PANL, CABINET_PANR, CABINET_DRIVEL, CABINET_DRIVER
};
const char* const modeLabel[1][2] = { { "MODE", "" } };
const char* const knobLabel1[5][2] = {
    { "CAB", "" }, { "MIC", "" }, { "DRIVE", "" }, { "AIR", "" }, { "AIR", "FREQ" }
};
const char* const knobLabelStereo[5][2] = {
    { "CAB", "L" }, { "MIC", "L" }, { "CAB", "R" }, { "MIC", "R" }, { "LINK", "" }
};
const char* const knobLabel2[6][2] = { { "LEVEL", "L" }, { "LEVEL", "R" }, { "PAN", "L" },
                                       { "PAN", "R" },   { "DRIVE", "L" }, { "DRIVE", "R" } };
const POINT_ modeCentre[1] = { { 63, 35 } };
const POINT_ monoCentres[3] = { { 31, 33 }, { 63, 33 }, { 95, 33 } };
// One stored position per page layout, shared by both cabinets, so a page reopens where it was
// left.
int32_t modePosition = 0;
int32_t monoPosition = 0;
int32_t stereoPosition = 0;
int32_t levelsPosition = 0;

// Maps a parameter to a knob angle of 0 .. 1. Lists are divided by their highest index, so type 48
// and mic 10 both give 1; link shows as 0.25 or 0.75 to keep the pointer off the end stops. Others
// use the raw parameter word over 254, so 127 reads 0.5. The casts rely on the header lying at the
// start of CABINET.
float knobValue (const BLOCK* block, int parameter) noexcept
{
    const auto* cab = reinterpret_cast<const CABINET*> (block);
    switch (parameter)
    {
        case CABINET_MODE:
            return static_cast<float> (cab->mode) * 0.5f;
        case CABINET_TYPEL:
            return static_cast<float> (cab->typeL) / 48.0f;
        case CABINET_TYPER:
            return static_cast<float> (cab->typeR) / 48.0f;
        case CABINET_MICL:
            return static_cast<float> (cab->micL) * 0.1f;
        case CABINET_MICR:
            return static_cast<float> (cab->micR) * 0.1f;
        case CABINET_LINK:
            return static_cast<float> (cab->link) * 0.5f + 0.25f;
        default:
            return static_cast<float> (block->params[parameter]) / 254.0f;
    }
}

// ctrl is a position on the page, not a parameter number; the map has to be the one given to
// knobPage with this function.
float monoKnob (const BLOCK* block, int ctrl) noexcept
{
    return knobValue (block, knobmapMono[ctrl]);
}

float stereoKnob (const BLOCK* block, int ctrl) noexcept
{
    return knobValue (block, knobmapStereo[ctrl]);
}

float modeKnob (const BLOCK* block, int) noexcept
{
    return knobValue (block, CABINET_MODE);
}
} // namespace

// Draws and operates the pages. The layout depends on the mode: stereo has mode, cabinet and mic,
// levels, mixer; the mono modes have mode, cabinet, mixer. Returns 0 without a usable record and 1
// when blockPageFrame ends the handling.
int cabinet_gui (void* block, int message) noexcept
{
    auto* cab = asCabinet (block);
    if (cab == nullptr || cab->header.params == nullptr)
        return 0;
    const bool stereo = cab->mode == 2;
    const PAGEFRAME frame {
        stereo ? 4 : 3, stereo ? tabLabels1 : tabLabels2, nullptr, initvals, CABINET_NUMPARAMS, nullptr, 0
    };
    if (! blockPageFrame (&cab->header, message, &cabinetPage, frame))
        return 1;
    const int mixPage = stereo ? 3 : 2;
    // Greater-or-equal matters because the page number is shared: a 3 left by a stereo cabinet
    // still means the mixer for a mono one. The text pointer starts at LEVEL - 1, the same base as
    // header->mixParam.
    if (cabinetPage >= mixPage)
        return guiMixer (&cab->header, message, valueStr + valueStrWidth * (CABINET_LEVEL - 1), 1);

    int result = 0;
    if (cabinetPage == 0)
        result = knobPage (&cab->header, message, &modePosition,
                           { 1, modeMap, modeLabel, nullptr, modeCentre, 9, modeKnob, true });
    else if (cabinetPage == 1 && ! stereo)
        result = knobPage (&cab->header, message, &monoPosition,
                           { 3, knobmapMono, knobLabel1, nullptr, monoCentres, 9, monoKnob, true });
    else if (cabinetPage == 1)
        result = knobPage (&cab->header, message, &stereoPosition,
                           { 5, knobmapStereo, knobLabelStereo, nullptr, nullptr, 9, stereoKnob, true });
    else
        result = knobPage (&cab->header, message, &levelsPosition,
                           { 6, knobmap2, knobLabel2, nullptr, nullptr, 9, nullptr, true });
    putTypeStr (typeStrCat);
    return result;
}

// Hands the block's callbacks to the framework, then the two records. The lambdas capture nothing
// and merely cast BLOCK to CABINET before calling the typed functions.
void cabinet_register() noexcept
{
    BLOCKTYPE type;
    type.init = [] (BLOCK* b) { cabinet_init (reinterpret_cast<CABINET*> (b)); };
    type.resize = [] (BLOCK* b) { cabinet_resize (reinterpret_cast<CABINET*> (b)); };
    type.destroy = [] (BLOCK* b) { cabinet_destroy (reinterpret_cast<CABINET*> (b)); };
    type.update = [] (BLOCK* b, int action) { cabinet_update (reinterpret_cast<CABINET*> (b), action); };
    type.modelInUse = [] (BLOCK* b)
    {
        auto* cab = reinterpret_cast<CABINET*> (b);
        // Testing one slot is enough, since the sets are built and freed as a whole. The second
        // cabinet skips the build but still has to pick its pointers and reload its states.
        if (f_ir_cab[0] == nullptr) // whichever cabinet comes first builds the sets both share
            buildSharedResponses();
        chooseResponses (cab);
        createStates (cab);
    };
    type.bindCircBuffers = [] (BLOCK* b, float* left, float* right)
    {
        auto* cab = reinterpret_cast<CABINET*> (b);
        // Both history pointers of a side start at the beginning of the same circular buffer.
        cab->historyL[0] = cab->historyL[1] = left;
        cab->historyR[0] = cab->historyR[1] = right;
    };
    registerBlockType (cabinetType, type);
    registerBlockRecord (&cabinet1.header);
    registerBlockRecord (&cabinet2.header);
}
// Gives the display name of a list-valued parameter, with raw as the list index. Numeric
// parameters return nullptr, which the caller has to handle.
const char* cabinet_valueName (int parameter, int raw) noexcept
{
    switch (parameter)
    {
        case CABINET_TYPEL:
        case CABINET_TYPER:
            return nameOf (typeStr, cabTypeCount, raw);
        case CABINET_MICL:
        case CABINET_MICR:
            return nameOf (micStr, 11, raw);
        case CABINET_LINK:
            return nameOf (onoffStr, 2, raw);
        case CABINET_BYPASSMODE:
            return nameOf (thruMuteNames(), 2, raw);
        case CABINET_MODE:
            return nameOf (modeStr, 3, raw);
        default:
            return nullptr;
    }
}

} // namespace PROTOCOL1
