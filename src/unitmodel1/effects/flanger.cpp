/*
 * Keeps the parameters, LFO settings and filter designs of two flanger blocks and serves their
 * front-panel pages, with an empty process function. flanger_set stores a value through the
 * tables, then redoes the LFO rate, tone filters or smoother that depend on it and reloads all the
 * filter states. flanger_init builds the filters and states first and only then applies the
 * defaults through that setter. The knob page and the list page edit the same record, while page
 * number, knob position and list selection are shared by both instances.
 */
#include "unitmodel1/effects/flanger.h"

#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/FilterDesign.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"
#include "unitmodel1/effects/chorus.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace PROTOCOL1
{
FLANGER flanger1 = makeRecord<FLANGER> (makeBlockHeader ("FLG", 11, 118));
FLANGER flanger2 = makeRecord<FLANGER> (makeBlockHeader ("FLG", 11, 119));
int32_t flangerPage = 0;

namespace
{
constexpr int flangerType = 11;
// Limits handed to both lfoRate and lfoTempo, so a rate typed in and one taken from the tempo obey
// the same range.
constexpr float rateMin = 0.049f;
constexpr float rateMax = 10.0f;

// clang-format off
const float initvals[FLANGER_NUMPARAMS] = { 1, 0, 0.25f, 0.5f, 0, 0, 200, 5000, 0.001f, 0, 0, 0, 50, 1, 0.5f, 0, 0, 0, 0,
                                            0, 0, 0, 20000 };
// clang-format on
const char* const phaseStr[4] = { "NONE", "RIGHT", "LEFT", "BOTH" };

#define FLGWORD(field) wordOf (offsetof (FLANGER, field))
// Adds the place of a section within FLANGER to that of a field within BIQUAD, so one macro serves
// the bass, treble and high-cut sections.
#define FILTERWORD(filter, field) wordOf (offsetof (FLANGER, filter) + offsetof (BIQUAD, field))
// clang-format off
const PARAMINFO paramInfo[FLANGER_NUMPARAMS] = {
    { 0, 0x0000, 0, 0, 1 },
    { FLGWORD (lfo1.tempo), 0x0010, 0, 29, 1 },
    { FLGWORD (depth), 0x0521, 0, 1, 100 },
    { FLGWORD (feedback), 0x0521, -0.995f, 0.995f, 100 },
    { FILTERWORD (bass, gain), 0x0121, -12, 12, 1 },
    { FILTERWORD (treble, gain), 0x0121, -12, 12, 1 },
    { FILTERWORD (bass, freq), 0x0230, 100, 1000, 1 },
    { FILTERWORD (treble, freq), 0x0230, 1000, 10000, 1 },
    { FLGWORD (delayTime), 0x0423, 0, 0.01f, 1000 },
    { FLGWORD (manual), 0x0521, 0, 1, 100 },
    { FLGWORD (lfo1.offset), 0x0621, 0, 3.141592653696f, 57.29578f },
    { FLGWORD (lfo1.shape), 0x0010, 0, 8, 1 },
    { FLGWORD (lfo1.smoother.cutoff), 0x0231, 1, 100, 1 },
    { FLGWORD (autoDepth), 0x0010, 0, 2, 1 },
    QE_MIXER_GROUP_PARAMINFO,
    { 0, 0x0000, 0, 0, 0 },
    { FLGWORD (phaseReverse), 0x0010, 0, 3, 1 },
    { FLGWORD (dryDelay), 0x0423, 0, 0.01f, 1000 },
    { FILTERWORD (hicut, freq), 0x0230, 200, 20000, 1 },
};
// The mixer group's members come first, then rate, depth, feedback and manual. The range test in
// flanger_set, FLANGER_MIXCTRL to FLANGER_MANUALCTRL, must cover just these rows.
const MEMBERINFO memberInfo[7] = {
    QE_MIXER_GROUP_MEMBERINFO,
    { FLGWORD (lfo1.rate), 3, 0.05f, 10 },
    { FLGWORD (depth), 2, 0, 1 },
    { FLGWORD (feedback), 2, -0.995f, 0.995f },
    { FLGWORD (manual), 2, 0, 1 },
};
// clang-format on
#undef FILTERWORD
#undef FLGWORD

FLANGER* asFlanger (void* block) noexcept
{
    return static_cast<FLANGER*> (block);
}

TONEFILTERS tones (FLANGER* f) noexcept
{
    // A bundle of pointers into the record, built anew for each call; it owns nothing and is valid
    // as long as the record.
    return { &f->bass, &f->treble, &f->hicut, f->states };
}

void reloadStates (FLANGER* f) noexcept
{
    // Covers the tone filter states and the two smoother states, so a changed design reaches all
    // of them.
    toneFilters_reload (tones (f));
    reloadState (f->smoothL, f->lfo1.smoother.tapsL);
    reloadState (f->smoothR, f->lfo1.smoother.tapsR);
}
} // namespace

void flanger (void*) noexcept {}

void flanger_set (void* block, int index, int action, float value) noexcept
{
    auto* f = asFlanger (block);
    if (f == nullptr || f->header.params == nullptr)
        return;
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < FLANGER_NUMPARAMS)
            value = initvals[index];
    }
    if (index >= 0 && index < FLANGER_NUMPARAMS)
        setParam (f, index, paramInfo, action, value);
    else if (index >= FLANGER_MIXCTRL && index <= FLANGER_MANUALCTRL)
        setMember (f, index, memberInfo, action, value);

    switch (index)
    {
        case FLANGER_RATE:
            // The rate has an empty row in paramInfo, so the setParam call above is not what
            // stores it; lfoRate gets the action and the value and does that work with its limits.
            lfoRate (&f->header, &f->lfo1, FLANGER_RATE, action, value, rateMin, rateMax);
            break;
        case FLANGER_TEMPO:
            // The tempo choice is already stored here. The first call lets lfoTempo work from it,
            // and the second re-applies the rate afterwards. Neither of those cases calls
            // flanger_set again, so the recursion ends after one level.
            flanger_set (f, paramTempo, action, 0.0f);
            flanger_set (f, FLANGER_RATE, actionReapply, 0.0f);
            setNamedText (index, tempos, 30, f->lfo1.tempo);
            break;
        case FLANGER_BASS:
        case FLANGER_TREBLE:
        case FLANGER_BASSFREQ:
        case FLANGER_TREBFREQ:
            // Gives the position within the tone group: bass 0, treble 1, bass frequency 2, treble
            // frequency 3. The four parameters must stay adjacent and in this order.
            toneFilters_changed (tones (f), index - FLANGER_BASS);
            break;
        case FLANGER_LFOTYPE:
            setNamedText (index, lfoTypeStr, 9, f->lfo1.shape);
            break;
        case FLANGER_LFOFILTER:
            // A new cutoff needs a new smoother design; reloadStates at the end then passes it to
            // both channels.
            initIIRStereo (&f->lfo1.smoother);
            break;
        case FLANGER_AUTO:
            setNamedText (index, autoStr, 3, f->autoDepth);
            break;
        case FLANGER_PHASEREV:
            setNamedText (index, phaseStr, 4, f->phaseReverse);
            break;
        case FLANGER_HICUT:
            initBiquadStereo (&f->hicut);
            break;
        case paramTempo:
            lfoTempo (&f->lfo1, rateMin, rateMax);
            break;
        case paramEngage:
            // The engage state goes into the flags word through setParamBit, unlike blocks that
            // keep a separate bypass word.
            setParamBit (f->header.params + FLANGER_FLAGS, &f->header.bypassed, action, truncToInt (value), 0);
            break;
        default:
            break;
    }
    reloadStates (f);
}

void flanger_update (FLANGER* f, int action) noexcept
{
    // The rate, parameter 0, is applied before the tempo, parameter 1, whose case then re-applies
    // the rate.
    for (int p = 0; p < FLANGER_NUMPARAMS; ++p)
        flanger_set (f, p, action, initvals[p]);
}

void flanger_init (FLANGER* f) noexcept
{
    auto* header = &f->header;
    allocateBlockBuffers (header);
    header->process = flanger;
    header->set = flanger_set;
    header->page = flanger_gui;
    header->numParams = FLANGER_NUMPARAMS;
    header->mixParam = FLANGER_MIX;
    header->cpu = 4.0f;
    header->tempo = 1;
    // No row of either table reaches the duty and depth of the LFO, so they get their values here.
    f->lfo1.duty = 0.5f;
    f->lfo1.depth = 1.0f;
    // The smoother needs a kind and a cutoff before it is designed, and its taps before states are
    // created on them. The cutoff of 1 is only a start: flanger_update replaces it with the
    // default of 50.
    f->lfo1.smoother.kind = 0;
    f->lfo1.smoother.cutoff = 1.0f;
    initIIRStereo (&f->lfo1.smoother);
    createFirstOrderState (f->smoothL, f->lfo1.smoother.tapsL);
    createFirstOrderState (f->smoothR, f->lfo1.smoother.tapsR);
    // The LFO points at states inside the same record, so a FLANGER must not be copied or moved
    // after this.
    f->lfo1.smootherL = &f->smoothL;
    f->lfo1.smootherR = &f->smoothR;
    toneFilters_init (tones (f));
    // Last, because every flanger_set call reloads the tone and smoother states created above.
    flanger_update (f, actionSetReal);
}

void flanger_resize (FLANGER* f) noexcept
{
    allocateBlockBuffers (&f->header);
}

void flanger_destroy (FLANGER* f) noexcept
{
    freeBlockBuffers (&f->header);
    // Releases what flanger_init created besides the block buffers: the tone filter states, then
    // the two smoother states.
    for (auto& state : f->states)
        kitFilterFree (state);
    kitFilterFree (f->smoothL);
    kitFilterFree (f->smoothR);
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const int32_t knobmap[6] = { FLANGER_DELAYTIME, FLANGER_RATE,   FLANGER_DEPTH,
                             FLANGER_FEEDBACK,  FLANGER_MANUAL, FLANGER_TEMPO };
// Parallel to knobmap. The time and tempo knobs hold -1, as they have no controller index.
const int32_t modifierMap[6] = {
    -1, FLANGER_RATECTRL, FLANGER_DEPTHCTRL, FLANGER_FEEDBACKCTRL, FLANGER_MANUALCTRL, -1
};
const char* const knobLabel[6][2] = { { "TIME", "" }, { "RATE", "" }, { "DEPTH", "" },
                                      { "FDBK", "" }, { "MAN", "" },  { "TEMPO", "" } };
const char* const paramStr[11] = { "DRY DELAY",  "PHASE REVERSE", "BASS",     "TREBLE",    "BASS FREQ", "TREBLE FREQ",
                                   "HICUT FREQ", "LFO PHASE",     "LFO TYPE", "LFO HICUT", "AUTO DEPTH" };
// Parameter number of each row in paramStr: row 0, the dry delay, edits parameter 21, and row 6,
// the high cut, edits 22.
const int32_t paramMap[11] = { 21, 20, 4, 5, 6, 7, 22, 10, 11, 12, 13 };
LISTBOXINFO listboxinfo = { 11, 0, 0, 4, 80, 0, paramStr, valueStr, valueStrWidth, paramMap };
int32_t basicPosition = 0;

float knobValue (const BLOCK* block, int ctrl) noexcept
{
    const auto* f = reinterpret_cast<const FLANGER*> (block);
    switch (ctrl)
    {
        case 0:
            // Taken from the raw word instead of the delay time in the record: a raw value of 127
            // puts the knob at 0.5.
            return static_cast<float> (block->params[FLANGER_DELAYTIME]) / 254.0f;
        case 1:
            // Logarithmic scale over 0.05 to 10 Hz: 0.05 gives log10 (1) = 0, 1 Hz about 0.57 and
            // 10 Hz log10 (200) * 0.43459, about 1. The test keeps zero away from the logarithm,
            // which would give minus infinity.
            return f->lfo1.rate > 0.0f ? log10f (20.0f * f->lfo1.rate) * 0.43459f : 0.0f;
        case 2:
            return f->depth;
        case 3:
            // Maps -1 to 1 onto 0 to 1. The feedback itself stops at 0.995 either way, so the knob
            // runs from 0.0025 to 0.9975.
            return (f->feedback + 1.0f) * 0.5f;
        case 4:
            return f->manual;
        default:
            return static_cast<float> (f->lfo1.tempo) / 29.0f;
    }
}
} // namespace

int flanger_gui_basic (FLANGER* f, int message) noexcept
{
    return knobPage (&f->header, message, &basicPosition,
                     { 6, knobmap, knobLabel, modifierMap, nullptr, 9, knobValue, true });
}

int flanger_gui (void* block, int message) noexcept
{
    auto* f = asFlanger (block);
    if (f == nullptr || f->header.params == nullptr)
        return 0;
    // Collects what the shared page code needs: the defaults, the modifier targets of the six
    // knobs, the first mixer parameter and the list. The knob page is passed separately as a
    // function.
    const MODULATIONPAGES pages { initvals, FLANGER_NUMPARAMS, modifierMap, 6, FLANGER_MIX, &listboxinfo };
    return modulationPages (&f->header, message, &flangerPage, pages,
                            [] (BLOCK* b, int m) { return flanger_gui_basic (reinterpret_cast<FLANGER*> (b), m); });
}

const char* flanger_valueName (int parameter, int raw) noexcept
{
    switch (parameter)
    {
        case FLANGER_TEMPO:
            return nameOf (tempos, 30, raw);
        case FLANGER_LFOTYPE:
            return nameOf (lfoTypeStr, 9, raw);
        case FLANGER_AUTO:
            return nameOf (autoStr, 3, raw);
        case FLANGER_PHASEREV:
            return nameOf (phaseStr, 4, raw);
        default:
            // Other parameters are tried as members of the mixer group, counted from its start:
            // parameter 17 becomes 3, the bypass mode.
            return mixerGroupName (parameter - FLANGER_MIX, raw);
    }
}

void flanger_register() noexcept
{
    registerRecordType<FLANGER, flanger_init, flanger_resize, flanger_destroy, flanger_update> (
        flangerType, { &flanger1, &flanger2 });
}
} // namespace PROTOCOL1
