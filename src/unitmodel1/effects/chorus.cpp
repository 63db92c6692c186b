/*
 * Keeps the parameter values of the two chorus records and derives from them the voice angles, the
 * LFO rate and the shelf and high-cut designs. Parameter changes enter through chorus_set, which
 * stores the value by table, runs the side effects of that index, calling itself where one
 * parameter moves another, and ends by reloading the four shelf states. chorus_init therefore
 * creates those states before it replays the defaults through the same setter. The pages turn step
 * messages into setter calls as well. Page number and cursor positions are single variables,
 * shared by both records.
 */
#include "unitmodel1/effects/chorus.h"

#include "unitmodel1/core/FilterDesign.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace PROTOCOL1
{
CHORUS chorus1 = makeRecord<CHORUS> (makeBlockHeader ("CHO", 10, 116));
CHORUS chorus2 = makeRecord<CHORUS> (makeBlockHeader ("CHO", 10, 117));
int32_t chorusPage = 0;
const char* const tabLabels[3] = { "BASIC", "MIX", "ADV" };
const char* const autoStr[3] = { "OFF", "LOW", "HIGH" };

namespace
{
constexpr int chorusType = 10;
// Limits in Hz for the raw rate word and for tempo-derived rates alike. Raw 0, the bottom of the
// range, does not run at rateMin: lfoRate takes it as the follow mode.
constexpr float rateMin = 0.098f;
constexpr float rateMax = 10.0f;
constexpr int32_t followLfo1 = 1;

// clang-format off
const float initvals[CHORUS_NUMPARAMS] = { 1, 1, 0, 0.25f, 0, 0, 200, 5000, 0.02f, 0, 0, 1, 0.25f, 0, 0, 0, 0, 0, 0, 0,
                                           0, 0, 20000 };
// clang-format on

#define CHOWORD(field) wordOf (offsetof (CHORUS, field))
// The field sits in a nested record, so its position is the filter's offset in CHORUS plus the
// field's offset in BIQUAD.
#define FILTERWORD(filter, field) wordOf (offsetof (CHORUS, filter) + offsetof (BIQUAD, field))
// clang-format off
const PARAMINFO paramInfo[CHORUS_NUMPARAMS] = {
    { CHOWORD (voices), 0x0010, 1, 4, 2 },
    { 0, 0x0000, 0, 0, 1 },
    { CHOWORD (lfo1.tempo), 0x0010, 0, 29, 1 },
    { CHOWORD (depth), 0x0521, 0, 1, 100 },
    { FILTERWORD (bass, gain), 0x0121, -12, 12, 1 },
    { FILTERWORD (treble, gain), 0x0121, -12, 12, 1 },
    { FILTERWORD (bass, freq), 0x0230, 100, 1000, 1 },
    { FILTERWORD (treble, freq), 0x0230, 1000, 10000, 1 },
    { CHOWORD (delayTime), 0x0421, 0.001f, 0.05f, 1000 },
    { CHOWORD (lfoPhase), 0x0621, 0, 3.141592653696f, 57.29578f },
    { CHOWORD (lfo1.shape), 0x0010, 0, 8, 1 },
    { CHOWORD (autoDepth), 0x0010, 0, 2, 1 },
    QE_MIXER_GROUP_PARAMINFO,
    { 0, 0x0000, 0, 0, 0 },
    { CHOWORD (phaseReverse), 0x0010, 0, 1, 0 },
    { CHOWORD (width), 0x0521, 0, 1, 100 },
    { CHOWORD (lfo2.rate), 0x0233, 0.05f, 2, 1 },
    { CHOWORD (lfo2.depth), 0x0521, 0, 1, 100 },
    { FILTERWORD (hicut, freq), 0x0230, 200, 20000, 1 },
};
// Rows follow the CTRL values from CHORUS_MIXCTRL upwards, the mixer group first, then rate and
// depth. setMember receives the index as it stands, 200 to 204, not a row number.
const MEMBERINFO memberInfo[5] = {
    QE_MIXER_GROUP_MEMBERINFO,
    { CHOWORD (lfo1.rate), 3, 0.1f, 10 },
    { CHOWORD (depth), 2, 0, 1 },
};
// clang-format on
#undef FILTERWORD
#undef CHOWORD

// Valid for a BLOCK pointer too, because header is the first member of CHORUS and shares its
// address.
CHORUS* asChorus (void* block) noexcept
{
    return static_cast<CHORUS*> (block);
}

void voiceTable (CHORUS* c) noexcept
{
    // n is a divisor below and bounds the writes to rotation, so it is held within 1 .. 4 whatever
    // voices contains.
    const int n = c->voices < 1 ? 1 : (c->voices > 4 ? 4 : c->voices);
    const float phase = c->lfoPhase;
    // The squares of the n gains add up to 1: four voices get 0.5 each, two get about 0.707.
    c->voiceGain = sqrtf (1.0f / static_cast<float> (n));
    for (int i = 0; i < n; ++i)
    {
        // The phase is split evenly over the voices. With 2 voices and a phase of pi the angles
        // are 0 and pi / 2, which gives the rows (1, 0, -1, 0) and (0, 1, 0, -1). Rows from n
        // upwards keep their old contents.
        const float a = static_cast<float> (i) * phase / static_cast<float> (n);
        c->rotation[i][0] = cosf (a);
        c->rotation[i][1] = sinf (a);
        c->rotation[i][2] = cosf (a + phase);
        c->rotation[i][3] = sinf (a + phase);
    }
    // Shape 0 has a fixed quarter turn; the other shapes take the LFO PHASE value. The table
    // therefore has to be rebuilt after a change of shape, not only of voices or phase.
    c->lfo1.offset = c->lfo1.shape == 0 ? 1.5707964f : phase;
}

TONEFILTERS tones (CHORUS* c) noexcept
{
    return { &c->bass, &c->treble, &c->hicut, c->states };
}
} // namespace

void toneFilters_init (const TONEFILTERS& tone) noexcept
{
    tone.bass->type = 4;
    tone.bass->Q = 0.707f;
    tone.treble->type = 5;
    tone.treble->Q = 0.707f;
    // The high cut gets only its type and Q here. Its design follows when chorus_update sets HICUT
    // and the corner is known.
    tone.hicut->type = 1;
    tone.hicut->Q = 0.707f;
    initBiquadStereo (tone.bass);
    initBiquadStereo (tone.treble);
    // Even states belong to the bass shelf and odd ones to the treble shelf, with the left pair
    // first. toneFilters_reload relies on the same order.
    createBiquadState (tone.states[0], tone.bass->tapsL);
    createBiquadState (tone.states[2], tone.bass->tapsR);
    createBiquadState (tone.states[1], tone.treble->tapsL);
    createBiquadState (tone.states[3], tone.treble->tapsR);
}

void toneFilters_changed (const TONEFILTERS& tone, int place) noexcept
{
    // Gains and corners alternate between the shelves, so an even place is bass: BASSFREQ arrives
    // as 6 - 4 = 2 and redesigns the bass. This depends on the four enum values staying adjacent
    // and in order. The states are not touched here; the caller reloads them afterwards.
    if (place >= 0 && place <= 3)
        initBiquadStereo (place % 2 == 0 ? tone.bass : tone.treble);
}

void toneFilters_reload (const TONEFILTERS& tone) noexcept
{
    reloadState (tone.states[0], tone.bass->tapsL);
    reloadState (tone.states[2], tone.bass->tapsR);
    reloadState (tone.states[1], tone.treble->tapsL);
    reloadState (tone.states[3], tone.treble->tapsR);
}

void lfoRate (BLOCK* block, LFO* lfo, int rateParam, int action, float value, float min, float max) noexcept
{
    int32_t* raw = block->params + rateParam;
    if (lfo->tempo != 0)
    {
        setParamLog (raw, &lfo->rate, actionSetReal, lfo->rate, min, max); // the word follows the tempo's rate
        return;
    }
    // The action may move the raw word, so the test for 0 has to come after this call.
    setParamLog (raw, &lfo->rate, action, value, min, max);
    if (*raw == 0)
    {
        lfo->flags |= followLfo1;
        // Replaces the rate that setParamLog has just stored with a copy of the controllers' rate
        // as it is now. The raw word stays 0.
        lfo->rate = ctrlinfo.lfo1.rate;
        setValueText (rateParam, "LFO1 SYNC");
    }
    else
    {
        lfo->flags &= ~followLfo1;
        setValueText (rateParam, ""); // a numeric rate has no text; none of the follow mode may stay
    }
}

void lfoTempo (LFO* lfo, float min, float max) noexcept
{
    // Changes only the rate in Hz. The raw word catches up in the next lfoRate call, which
    // chorus_set makes itself after a TEMPO change. Without a division the rate is left alone.
    if (lfo->tempo != 0)
        setMemberLog (&lfo->rate, actionSetReal, calcRate (lfo->tempo), min, max);
}

int modulationPages (BLOCK* block, int message, int* page, const MODULATIONPAGES& pages,
                     int (*basic) (BLOCK*, int)) noexcept
{
    const PAGEFRAME frame {
        3, tabLabels, nullptr, pages.defaults, pages.parameterCount, pages.modifierMap, pages.modifierCount
    };
    if (! blockPageFrame (block, message, page, frame))
        return 1;
    switch (*page)
    {
        case 0:
            return basic (block, message);
        case 1:
            return guiMixer (block, message, valueStr + valueStrWidth * pages.mixParam, 0);
        default:
            listBoxHandler (pages.advanced, message);
            // Step messages double as setter actions, so message is passed on unchanged. The
            // selected row is translated through index: row 0 of the chorus list is parameter 8.
            if ((message == pageStepUp || message == pageStepDown) && pages.advanced->index != nullptr)
            {
                const int row = pages.advanced->selected;
                if (row >= 0 && row < pages.advanced->count)
                    block->set (block, pages.advanced->index[row], message, 0.0f);
            }
            // Drawn after the step, so the list shows the text the setter has just written.
            listBox (pages.advanced);
            return 0;
    }
}

void chorus (void*) noexcept {}

void chorus_set (void* block, int index, int action, float value) noexcept
{
    auto* c = asChorus (block);
    if (c == nullptr || c->header.params == nullptr)
        return;
    // A default becomes an ordinary set of the table value. An index outside the table, such as
    // paramEngage, keeps the value the caller passed.
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < CHORUS_NUMPARAMS)
            value = initvals[index];
    }
    if (index >= 0 && index < CHORUS_NUMPARAMS)
        setParam (c, index, paramInfo, action, value);
    else if (index >= CHORUS_MIXCTRL && index <= CHORUS_DEPTHCTRL)
        setMember (c, index, memberInfo, action, value);

    switch (index)
    {
        case CHORUS_VOICES:
            // VOICES and LFOTYPE constrain each other, and the recursion ends after one level: 3
            // voices set shape 0, which leaves the voices alone, while shape 2 sets 1 voice, which
            // leaves the shape alone.
            if (c->voices > 1)
                chorus_set (c, CHORUS_LFOTYPE, actionSetReal, 0.0f); // several voices run on a sine only
            voiceTable (c);
            break;
        case CHORUS_RATE:
            // The RATE row of paramInfo names no field; the rate, its raw word and the follow mode
            // are all handled in lfoRate.
            lfoRate (&c->header, &c->lfo1, CHORUS_RATE, action, value, rateMin, rateMax);
            break;
        case CHORUS_TEMPO:
            // The order matters: first the new division sets the rate, then RATE is re-applied so
            // that its raw word is derived from that new rate and not from the previous one. With
            // division 0 the first call changes nothing and the second returns the rate to its raw
            // word.
            chorus_set (c, paramTempo, action, 0.0f);
            chorus_set (c, CHORUS_RATE, actionReapply, 0.0f);
            setNamedText (index, tempos, 30, c->lfo1.tempo);
            break;
        case CHORUS_BASS:
        case CHORUS_TREBLE:
        case CHORUS_BASSFREQ:
        case CHORUS_TREBFREQ:
            toneFilters_changed (tones (c), index - CHORUS_BASS);
            break;
        case CHORUS_LFOPHASE:
            voiceTable (c);
            break;
        case CHORUS_LFOTYPE:
            setNamedText (index, lfoTypeStr, 9, c->lfo1.shape);
            if (c->lfo1.shape != 0)
                chorus_set (c, CHORUS_VOICES, actionSetReal, 1.0f); // any other shape runs one voice
            voiceTable (c);
            break;
        case CHORUS_AUTO:
            setNamedText (index, autoStr, 3, c->autoDepth);
            break;
        case CHORUS_PHASEREV:
            setNamedText (index, onoffStr, 2, c->phaseReverse);
            break;
        case CHORUS_HICUT:
            initBiquadStereo (&c->hicut);
            break;
        case paramTempo:
            lfoTempo (&c->lfo1, rateMin, rateMax);
            break;
        case paramEngage:
            setParamBit (c->header.params + CHORUS_FLAGS, &c->header.bypassed, action, truncToInt (value), 0);
            break;
        default:
            break;
    }
    // Runs for every index, also those that change no filter, so that a redesign in any case above
    // reaches the states. Nested calls reload too, which is only repeated work.
    toneFilters_reload (tones (c));
}

void chorus_update (CHORUS* c, int action) noexcept
{
    // Goes in index order. RATE comes before TEMPO, but the TEMPO step applies RATE again, so rate
    // and raw word agree at the end.
    for (int p = 0; p < CHORUS_NUMPARAMS; ++p)
        chorus_set (c, p, action, initvals[p]);
}

void chorus_init (CHORUS* c) noexcept
{
    auto* header = &c->header;
    allocateBlockBuffers (header);
    header->process = chorus;
    header->set = chorus_set;
    header->page = chorus_gui;
    header->numParams = CHORUS_NUMPARAMS;
    header->mixParam = CHORUS_MIX;
    header->cpu = 7.0f;
    header->tempo = 1;
    c->lfo1.depth = 1.0f;
    c->lfo1.duty = 0.5f;
    c->lfo1.offset = 1.5707964f;
    for (auto* lfo : { &c->lfo1, &c->lfo2 })
    {
        lfo->smoother.cutoff = 40.0f;
        lfo->smoother.kind = 0;
        initIIRStereo (&lfo->smoother);
    }
    // Has to precede chorus_update, because each chorus_set call ends by reloading the states
    // created here.
    toneFilters_init (tones (c));
    chorus_update (c, actionSetReal);
}

void chorus_resize (CHORUS* c) noexcept
{
    // Parameters, filter designs and states stay as they are; chorus_update is what replays them.
    allocateBlockBuffers (&c->header);
}

void chorus_destroy (CHORUS* c) noexcept
{
    freeBlockBuffers (&c->header);
    for (auto& state : c->states)
        kitFilterFree (state);
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
// knobmap, modifierMap, knobLabel and the cases of knobValue are parallel: position i means the
// same knob in each. A -1 in modifierMap marks a knob without a controller, here VOICES and TEMPO.
const int32_t knobmap[5] = { CHORUS_VOICES, CHORUS_RATE, CHORUS_DEPTH, CHORUS_MIX, CHORUS_TEMPO };
const int32_t modifierMap[5] = { -1, CHORUS_RATECTRL, CHORUS_DEPTHCTRL, CHORUS_MIXCTRL, -1 };
const char* const knobLabel[5][2] = {
    { "VOICES", "" }, { "RATE", "" }, { "DEPTH", "" }, { "MIX", "" }, { "TEMPO", "" }
};
const char* const paramStr[13] = { "DELAY TIME", "BASS",      "TREBLE",    "BASS FREQ",  "TREBLE FREQ",
                                   "HICUT FREQ", "LFO PHASE", "LFO TYPE",  "AUTO DEPTH", "PHASE REVERSE",
                                   "WIDTH",      "LF02 RATE", "LFO2 DEPTH" };
// Parameter number of each paramStr row. The numbers are CHORUSPARAM values written out, so a
// change to the enum or to the row order has to be repeated here.
const int32_t paramMap[13] = { 8, 4, 5, 6, 7, 22, 9, 10, 11, 18, 19, 20, 21 };
LISTBOXINFO listboxinfo = { 13, 0, 0, 4, 80, 0, paramStr, valueStr, valueStrWidth, paramMap };
int32_t basicPosition = 0;

float knobValue (const BLOCK* block, int ctrl) noexcept
{
    const auto* c = reinterpret_cast<const CHORUS*> (block);
    switch (ctrl)
    {
        case 0:
            return static_cast<float> (c->voices - 1) / 3.0f;
        case 1:
            // Logarithmic position: 0.1 Hz gives 0, 1 Hz gives 0.5 and 10 Hz gives 1. The test
            // keeps a rate of 0 away from the logarithm.
            return c->lfo1.rate > 0.0f ? log10f (10.0f * c->lfo1.rate) / 2.0f : 0.0f;
        case 2:
            return c->depth;
        case 3:
            return block->mix;
        default:
            return static_cast<float> (c->lfo1.tempo) / 29.0f;
    }
}
} // namespace

int chorus_gui_basic (CHORUS* c, int message) noexcept
{
    return knobPage (&c->header, message, &basicPosition,
                     { 5, knobmap, knobLabel, modifierMap, nullptr, 9, knobValue, true });
}

int chorus_gui (void* block, int message) noexcept
{
    auto* c = asChorus (block);
    if (c == nullptr || c->header.params == nullptr)
        return 0;
    const MODULATIONPAGES pages { initvals, CHORUS_NUMPARAMS, modifierMap, 5, CHORUS_MIX, &listboxinfo };
    // The lambda captures nothing, so it converts to the plain function pointer that
    // modulationPages takes.
    return modulationPages (&c->header, message, &chorusPage, pages,
                            [] (BLOCK* b, int m) { return chorus_gui_basic (reinterpret_cast<CHORUS*> (b), m); });
}

const char* chorus_valueName (int parameter, int raw) noexcept
{
    switch (parameter)
    {
        case CHORUS_TEMPO:
            return nameOf (tempos, 30, raw);
        case CHORUS_LFOTYPE:
            return nameOf (lfoTypeStr, 9, raw);
        case CHORUS_AUTO:
            return nameOf (autoStr, 3, raw);
        case CHORUS_PHASEREV:
            return nameOf (onoffStr, 2, raw);
        default:
            // Every other parameter lands here as an offset from CHORUS_MIX, also those outside
            // the mixer group: VOICES arrives as -12.
            return mixerGroupName (parameter - CHORUS_MIX, raw);
    }
}

void chorus_register() noexcept
{
    registerRecordType<CHORUS, chorus_init, chorus_resize, chorus_destroy, chorus_update> (chorusType,
                                                                                           { &chorus1, &chorus2 });
}
} // namespace PROTOCOL1
