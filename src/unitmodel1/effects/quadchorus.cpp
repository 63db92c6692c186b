/*
 * Keeps the parameter state of two quad chorus blocks and draws their front-panel pages; the
 * process callback has an empty body. quadchorus_init builds the record, wires the LFOs to their
 * smoother states and writes the defaults through quadchorus_set. The ADV list uses the same
 * setter for its steps: it stores a value by table, refreshes what derives from it (texts, phase
 * table, high cut) and reloads the smoothers. quadchorus_gui chooses the page for each message.
 * The page number, knob positions and list state are globals shared by both blocks.
 */
#include "unitmodel1/effects/quadchorus.h"

#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"
#include "unitmodel1/effects/ModulationKit.h"

#include <cmath>
#include <cstddef>

namespace PROTOCOL1
{
// The 32 repeats the type code that quadchorusType passes at registration, so the two must change
// together; 156 and 157 tell the instances apart.
QUADCHORUS quadchorus1 = makeRecord<QUADCHORUS> (makeBlockHeader ("QCH", 32, 156));
QUADCHORUS quadchorus2 = makeRecord<QUADCHORUS> (makeBlockHeader ("QCH", 32, 157));
int32_t quadchorusPage = 0;

namespace
{
constexpr int quadchorusType = 32;
constexpr float pi = 3.1415927f;
// clang-format off
const float initvals[QUADCHO_NUMPARAMS] = {
    0.5f, 1, 1, 1, 0.25f, 0,
    0.01f, 0.02f, 0.03f, 0.04f,
    1, 1, 1, 1,
    -1, -0.33f, 0.33f, 1,
    0.5f, 0.5f, 0.5f, 0.5f,
    0, 0.2f, 0.4f, 0.6f,
    0, 1, 6, 0,
    1, 0.9f, 1, 1.1f,
    0.25f, 1, 0, 1, 0, 0.25f, 0, 0, 0, 0, 0, 20000,
};

// Because the tables take offsets from the struct, fields can be reordered freely, except header:
// masterKnob and voiceKnob cast a BLOCK pointer back to QUADCHORUS and need it first.
#define QCWORD(field) wordOf (offsetof (QUADCHORUS, field))
#define QCVOICES(field, flags, min, max, display)                                                                    \
    { QCWORD (field[0]), flags, min, max, display }, { QCWORD (field[1]), flags, min, max, display },                \
    { QCWORD (field[2]), flags, min, max, display }, { QCWORD (field[3]), flags, min, max, display }
// Rows follow the order of QUADCHORUSPARAM, since the parameter index selects the row. A row with
// 0 in the first column names no field of its own; the four delay times are such rows, and
// quadchorus_set stores them separately. In the mainPhase row 57.29578 is 180 / pi, turning
// radians into degrees.
const PARAMINFO paramInfo[QUADCHO_NUMPARAMS] = {
    { QCWORD (masterTime), 0x0521, 0, 1, 100 },
    { QCWORD (masterLevel), 0x0521, 0, 1, 100 },
    { QCWORD (masterPan), 0x0521, -1, 1, 100 },
    { QCWORD (masterRate), 0x0233, 0.1f, 10, 1 },
    { QCWORD (masterDepth), 0x0521, 0, 1, 100 },
    { QCWORD (masterFeedback), 0x0521, 0, 1, 100 },
    { 0, 0x0000, 0.001f, 2, 1000 }, { 0, 0x0000, 0.001f, 2, 1000 },
    { 0, 0x0000, 0.001f, 2, 1000 }, { 0, 0x0000, 0.001f, 2, 1000 },
    QCVOICES (levels, 0x0521, 0, 1, 100),
    QCVOICES (pans, 0x0021, -1, 1, 50),
    QCVOICES (depths, 0x0521, 0, 1, 100),
    QCVOICES (morphs, 0x0521, 0, 1, 100),
    { QCWORD (voiceLfos[0].shape), 0x0010, 0, 8, 1 }, { QCWORD (voiceLfos[1].shape), 0x0010, 0, 8, 1 },
    { QCWORD (voiceLfos[2].shape), 0x0010, 0, 8, 1 }, { QCWORD (voiceLfos[3].shape), 0x0010, 0, 8, 1 },
    QCVOICES (rateMults, 0x0033, 0.1f, 10, 1),
    { QCWORD (mainDepth), 0x0521, 0, 1, 100 },
    { QCWORD (inputMode), 0x0010, 0, 1, 1 },
    { QCWORD (lfoLock), 0x0010, 0, 1, 1 },
    { QCWORD (wide), 0x0010, 0, 1, 1 },
    { QCWORD (mainPhase), 0x0621, 0, pi, 57.29578f },
    { 0, 0x0050, 0, 1, 100 },
    { 0, 0x0060, -50, 13.5f, 1 },
    { 0, 0x0070, -1, 1, 1 },
    { 0, 0x00a0, 0, 4, 1 },
    { 0, 0x00b0, 0, 1, 1 },
    { 0, 0x0000, 0, 1, 1 },
    { QCWORD (hicut.freq), 0x0230, 200, 20000, 1 },
};
// One row per member index from QUADCHO_MIXCTRL (200) up, in enum order. Index 206,
// QUADCHO_MSTRRATECTRL, belongs to row 6, masterRate with its range 0.1 to 10.
const MEMBERINFO memberInfo[9] = {
    { 0, 5, 0, 1 },
    { 0, 6, -50, 13.5f },
    { 0, 7, -1, 1 },
    { QCWORD (masterTime), 2, 0, 1 },
    { QCWORD (masterLevel), 2, 0, 1 },
    { QCWORD (masterPan), 2, -1, 1 },
    { QCWORD (masterRate), 3, 0.1f, 10 },
    { QCWORD (masterDepth), 2, 0, 1 },
    { QCWORD (masterFeedback), 2, 0, 1 },
};
// clang-format on
#undef QCVOICES
#undef QCWORD

QUADCHORUS* asQuadchorus (void* block) noexcept
{
    return static_cast<QUADCHORUS*> (block);
}

// Voice v owns states 2v (left) and 2v + 1 (right), the same pairing quadchorus_init wires into
// the LFOs; v = 2 uses states 4 and 5.
void reloadSmoothers (QUADCHORUS* qc) noexcept
{
    for (int v = 0; v < 4; ++v)
    {
        reloadState (qc->smootherStates[2 * v], qc->voiceLfos[v].smoother.tapsL);
        reloadState (qc->smootherStates[2 * v + 1], qc->voiceLfos[v].smoother.tapsR);
    }
}
} // namespace

void quadchorus (void*) noexcept {}

// Does nothing until init has allocated the parameter buffer. The store comes first and the
// derived values after it, because texts, phase table and filter are computed from the stored
// fields.
void quadchorus_set (void* block, int index, int action, float value) noexcept
{
    auto* qc = asQuadchorus (block);
    if (qc == nullptr || qc->header.params == nullptr)
        return;
    // A default request becomes a plain set of the initvals entry. For an index outside the table,
    // such as a member, the caller's value is kept.
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < QUADCHO_NUMPARAMS)
            value = initvals[index];
    }
    if (index >= 0 && index < QUADCHO_NUMPARAMS)
        setParam (qc, index, paramInfo, action, value);
    else if (index >= QUADCHO_MIXCTRL && index <= QUADCHO_MSTRFDBKCTRL)
        setMember (qc, index, memberInfo, action, value);

    // The delay times get their real limits here, 0.001 to 0.05 s, together with the raw slot and
    // the field to fill.
    if (index >= QUADCHO_TIME1 && index < QUADCHO_TIME1 + 4)
        setParamFloat (qc->header.params + index, qc->times + (index - QUADCHO_TIME1), action, value, 0.001f, 0.05f);
    else if (index >= QUADCHO_TYPE1 && index < QUADCHO_TYPE1 + 4)
        setNamedText (index, lfoTypeStr, 9, qc->voiceLfos[index - QUADCHO_TYPE1].shape);
    switch (index)
    {
        case QUADCHO_MODE:
            setNamedText (index, monoStr, 2, qc->inputMode);
            break;
        case QUADCHO_LFOLOCK:
            setNamedText (index, onoffStr, 2, qc->lfoLock);
            break;
        case QUADCHO_WIDE:
            setNamedText (index, onoffStr, 2, qc->wide);
            break;
        // Rebuilds both halves of the table from the new phase. With pi / 2 the cosines are about
        // 1, 0, -1, 0 and the sines 0, 1, 0, -1; voice 1 (k = 0) stays at 1 and 0 whatever the
        // phase.
        case QUADCHO_PHASE:
            for (int k = 0; k < 4; ++k)
            {
                qc->phaseTable[k] = cosf (static_cast<float> (k) * qc->mainPhase);
                qc->phaseTable[4 + k] = sinf (static_cast<float> (k) * qc->mainPhase);
            }
            break;
        case QUADCHO_HICUT:
            initBiquadStereo (&qc->hicut);
            break;
        // Engage has an index of its own but shares the raw slot of QUADCHO_BYPASS and also
        // updates the header's bypassed flag.
        case paramEngage:
            setParamBool (qc->header.params + QUADCHO_BYPASS, &qc->header.bypassed, action, truncToInt (value));
            break;
        default:
            break;
    }
    reloadSmoothers (qc);
}

// Visits parameters 0 to 45 in order and passes the default along with whatever action is given;
// member indices from 200 up are not visited.
void quadchorus_update (QUADCHORUS* qc, int action) noexcept
{
    for (int p = 0; p < QUADCHO_NUMPARAMS; ++p)
        quadchorus_set (qc, p, action, initvals[p]);
}

// The order matters: the record is rebuilt first, which would wipe anything set earlier, and
// buffers must exist before the final update, since quadchorus_set returns early without them.
void quadchorus_init (QUADCHORUS* qc) noexcept
{
    auto* header = &qc->header;
    *qc = makeRecord<QUADCHORUS> (*header);
    allocateBlockBuffers (header);
    header->process = quadchorus;
    header->set = quadchorus_set;
    header->page = quadchorus_gui;
    header->numParams = QUADCHO_NUMPARAMS;
    header->mixParam = QUADCHO_MIX;
    header->cpu = 9.0f;
    for (int v = 0; v < 4; ++v)
    {
        LFO& lfo = qc->voiceLfos[v];
        lfo.duty = 0.5f;
        lfo.depth = 1.0f;
        lfo.offset = pi;
        designFirstOrder (&lfo.smoother, 20.0f, 0);
        // These point into this very record, so a copy of the struct would still refer to the
        // original's states.
        lfo.smootherL = qc->smootherStates + 2 * v;
        lfo.smootherR = qc->smootherStates + 2 * v + 1;
    }
    // Must follow the loop, which gives all four voices an offset of pi.
    qc->voiceLfos[3].offset = 1.5707964f;
    // Type and Q have to be in place before the update below, which designs the high cut when it
    // reaches QUADCHO_HICUT.
    qc->hicut.type = 1;
    qc->hicut.Q = 0.707f;
    // The states are created from the taps, so the smoothers must already be designed, and they
    // must exist before quadchorus_set starts reloading them.
    for (int v = 0; v < 4; ++v)
    {
        createFirstOrderState (qc->smootherStates[2 * v], qc->voiceLfos[v].smoother.tapsL);
        createFirstOrderState (qc->smootherStates[2 * v + 1], qc->voiceLfos[v].smoother.tapsR);
    }
    quadchorus_update (qc, actionSetReal);
}

void quadchorus_resize (QUADCHORUS* qc) noexcept
{
    allocateBlockBuffers (&qc->header);
}

// Clears the LFO pointers after freeing the states, so no voice keeps referring to a freed
// smoother.
void quadchorus_destroy (QUADCHORUS* qc) noexcept
{
    freeBlockBuffers (&qc->header);
    for (auto& state : qc->smootherStates)
        kitFilterFree (state);
    for (auto& lfo : qc->voiceLfos)
        lfo.smootherL = lfo.smootherR = nullptr;
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const char* const tabNames[7] = { "MSTR", "CH1", "CH2", "CH3", "CH4", "ADV", "MIX" };
TABBARINFO tabs = { 7, 0, 0, 3, 100, tabNames };
const int32_t knobmap1[5] = { QUADCHO_MASTERTIME, QUADCHO_MASTERRATE, QUADCHO_MASTERDEPTH, QUADCHO_MASTERFDBK,
                              QUADCHO_MODE };
const char* const knobLabel1[5][2] = {
    { "TIME", "" }, { "RATE", "" }, { "DEPTH", "" }, { "FDBK", "" }, { "INPUT", "MODE" }
};
// Entries line up with knobmap1; -1 marks the input mode knob, which has no member to modulate.
const int32_t modMap1[5] = { QUADCHO_MSTRTIMECTRL, QUADCHO_MSTRRATECTRL, QUADCHO_MSTRDEPTHCTRL, QUADCHO_MSTRFDBKCTRL,
                             -1 };
const char* const voiceLabels[5][2] = {
    { "TIME", "" }, { "LEVEL", "" }, { "PAN", "" }, { "DEPTH", "" }, { "LFO", "MORPH" }
};
// The ADV rows with a member are rows 0 .. 5; modconn holds their indicators.
const int32_t modMap[6] = { QUADCHO_MSTRTIMECTRL, QUADCHO_MSTRLVLCTRL,   QUADCHO_MSTRPANCTRL,
                            QUADCHO_MSTRRATECTRL, QUADCHO_MSTRDEPTHCTRL, QUADCHO_MSTRFDBKCTRL };
const char* const advNames[20] = { "MASTER TIME",    "MASTER LEVEL",    "MASTER PAN",     "MASTER RATE",
                                   "MASTER DEPTH",   "MASTER FEEDBACK", "HICUT FREQ",     "INPUT MODE",
                                   "WIDE MODE",      "MAIN DEPTH",      "MAIN PHASE",     "LFO1 MASTER",
                                   "LFO1 TYPE",      "LFO2 TYPE",       "LFO3 TYPE",      "LFO4 TYPE",
                                   "LFO1 RATE MULT", "LFO2 RATE MULT",  "LFO3 RATE MULT", "LFO4 RATE MULT" };
// Gives the parameter index behind each advNames row, so both arrays must be edited together: row
// 6, HICUT FREQ, leads to index 45.
const int32_t paramMap[20] = { 0, 1, 2, 3, 4, 5, 45, 35, 37, 34, 38, 36, 26, 27, 28, 29, 30, 31, 32, 33 };
LISTBOXINFO advList = { 20, 0, 0, 4, 80, 0, advNames, valueStr, valueStrWidth, paramMap };
int32_t masterPosition = 0;
// Shared by CH1 to CH4, so the four voice pages use one selected knob.
int32_t voicePosition = 0;
int32_t shownVoice = 0; // the voice of the CH page being drawn

// Returns the knob position. The rate is logarithmic over two decades: 0.1 Hz gives 0, 1 Hz gives
// 0.5 and 10 Hz gives 1.
float masterKnob (const BLOCK* block, int ctrl) noexcept
{
    const auto* qc = reinterpret_cast<const QUADCHORUS*> (block);
    switch (ctrl)
    {
        case 0:
            return qc->masterTime;
        case 1:
            return log10f (10.0f * qc->masterRate) / 2.0f;
        case 2:
            return qc->masterDepth;
        case 3:
            return qc->masterFeedback;
        default:
            return static_cast<float> (qc->inputMode);
    }
}

// Relies on shownVoice, set by quadchorus_gui_pg1 before the page is drawn. Time is scaled so that
// 0.05 s gives 1; the other knobs divide the raw value by 254, so 127 gives 0.5.
float voiceKnob (const BLOCK* block, int ctrl) noexcept
{
    const auto* qc = reinterpret_cast<const QUADCHORUS*> (block);
    if (ctrl == 0)
        return 20.0f * qc->times[shownVoice];
    return static_cast<float> (block->params[QUADCHO_TIME1 + 4 * ctrl + shownVoice]) / 254.0f;
}
} // namespace

int quadchorus_gui_mstr (QUADCHORUS* qc, int message) noexcept
{
    if (message != 26)
        for (int k = 0; k < 4; ++k)
            modconn[k] = findModifier (qc->header.id, modMap1[k]);
    return knobPage (&qc->header, message, &masterPosition,
                     { 5, knobmap1, knobLabel1, modMap1, nullptr, 9, masterKnob, true });
}

// The enum spaces each voice group by four, so the knobs of one voice are four apart: voice 2 maps
// to parameters 8, 12, 16, 20 and 24. The map is a local array, valid only during the knobPage
// call.
int quadchorus_gui_pg1 (QUADCHORUS* qc, int message, int voice) noexcept
{
    shownVoice = voice < 0 ? 0 : (voice > 3 ? 3 : voice);
    int32_t map[5];
    for (int j = 0; j < 5; ++j)
        map[j] = QUADCHO_TIME1 + 4 * j + shownVoice;
    return knobPage (&qc->header, message, &voicePosition,
                     { 5, map, voiceLabels, nullptr, nullptr, 9, voiceKnob, true });
}

int quadchorus_gui_pg2 (QUADCHORUS* qc, int message) noexcept
{
    // The master page shares modconn with other members: on arrival the rows look their own modifiers up again.
    findModifiers (qc->header.id, 6, modMap, message);
    listBoxHandler (&advList, message);
    // Read after listBoxHandler, which may have moved the selection. A step message doubles as the
    // action code for quadchorus_set.
    const int row = advList.selected;
    if (message == pageStepUp || message == pageStepDown)
        quadchorus_set (qc, paramMap[row], message, 0.0f);
    // Only the first six rows have a member. The current page is saved before it is replaced, and
    // 1 is returned without drawing the list.
    if (message == pageEnter && row >= 0 && row < 6)
    {
        modparam = modMap[row];
        prev_gui_page = gui_page;
        gui_page = modifierPage;
        return 1;
    }
    listBox (&advList);
    // Draws indicators for visible member rows, 7 pixels apart: with first = 2, row 5 lands at y =
    // 35.
    for (int r = advList.first; r <= advList.last && r < 6; ++r)
        if (r >= 0)
            drawCtrlInd ({ 112, 14 + 7 * (r - advList.first) }, modconn[r] + 2);
    return 0;
}

int quadchorus_gui (void* block, int message) noexcept
{
    auto* qc = asQuadchorus (block);
    if (qc == nullptr || qc->header.params == nullptr)
        return 0;
    const PAGEFRAME frame { 7, nullptr, &tabs, initvals, QUADCHO_NUMPARAMS, modMap, 6 };
    if (! blockPageFrame (&qc->header, message, &quadchorusPage, frame))
        return 1;
    switch (quadchorusPage)
    {
        case 0:
            return quadchorus_gui_mstr (qc, message);
        case 5:
            return quadchorus_gui_pg2 (qc, message);
        case 6:
            return guiMixer (&qc->header, message, valueStr + valueStrWidth * QUADCHO_MIX, 0);
        // Pages 1 to 4 are the voices, so page 1 shows voice 0.
        default:
            return quadchorus_gui_pg1 (qc, message, quadchorusPage - 1);
    }
}

const char* quadchorus_valueName (int parameter, int raw) noexcept
{
    if (parameter >= QUADCHO_TYPE1 && parameter < QUADCHO_TYPE1 + 4)
        return nameOf (lfoTypeStr, 9, raw);
    switch (parameter)
    {
        case QUADCHO_MODE:
            return nameOf (monoStr, 2, raw);
        case QUADCHO_LFOLOCK:
        case QUADCHO_WIDE:
            return nameOf (onoffStr, 2, raw);
        default:
            return mixerValueName (parameter, raw, QUADCHO_BYPASSMODE, 5, QUADCHO_GLOBALMIX);
    }
}

void quadchorus_register() noexcept
{
    registerRecordType<QUADCHORUS, quadchorus_init, quadchorus_resize, quadchorus_destroy, quadchorus_update> (quadchorusType, { &quadchorus1, &quadchorus2 });
}
} // namespace PROTOCOL1
