/*
 * Keeps the parameters, biquad coefficients and response curve of four filter blocks and draws
 * their list page. filter_set is the central path: it stores a value through the tables, redoes
 * whatever depends on it, reloads both channel states and recomputes the curve. filter_init must
 * seed the section and create the states before it sends the defaults along that path. The page
 * edits through the same setter, then draws the list and the curve found by block ID. List
 * selection, row labels and page number are shared by the four instances.
 */
#include "unitmodel1/effects/filter.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"

#include <cstddef>
#include <cstring>

namespace PROTOCOL1
{
// The four records share type 18 and differ by ID. filterGraphOf repeats these IDs, so a changed
// or added one needs a matching case there, or the block has no curve.
FILTER filter1 = makeRecord<FILTER> (makeBlockHeader ("FIL", 18, 131));
FILTER filter2 = makeRecord<FILTER> (makeBlockHeader ("FIL", 18, 132));
FILTER filter3 = makeRecord<FILTER> (makeBlockHeader ("FIL", 18, 164));
FILTER filter4 = makeRecord<FILTER> (makeBlockHeader ("FIL", 18, 165));
const char* const filterTypeStr[8] = { "0",        "LOWPASS",  "BANDPASS", "HIGHPASS",
                                       "LOWSHELF", "HIGHSHLF", "PEAKING",  "NOTCH" };

namespace
{
constexpr int filterType = 18;
constexpr int graphPoints = 64;
const char* const graph_labels[4] = { "20", "200", "2K", "20K" };
// One row of samples per instance. Each GRAPH below points at its row, so recomputeGraph writes
// here through graph->samples.
float filterGraphData[4][graphPoints] = {};
} // namespace

GRAPH FilterGraph1 = {
    0, 0, 180, 120, filterGraphData[0], -15.0f, 15.0f, graphPoints, 4, 2, 0, 0, 0, 0.0f, graph_labels
};
GRAPH FilterGraph2 = {
    0, 0, 180, 120, filterGraphData[1], -15.0f, 15.0f, graphPoints, 4, 2, 0, 0, 0, 0.0f, graph_labels
};
GRAPH FilterGraph3 = {
    0, 0, 180, 120, filterGraphData[2], -15.0f, 15.0f, graphPoints, 4, 2, 0, 0, 0, 0.0f, graph_labels
};
GRAPH FilterGraph4 = {
    0, 0, 180, 120, filterGraphData[3], -15.0f, 15.0f, graphPoints, 4, 2, 0, 0, 0, 0.0f, graph_labels
};

namespace
{
// In parameter order: type 0, 1000 Hz, Q 0.707, then zeros up to the right-channel factor of 1 at
// index 7, and pans of -1 and 1 at the end.
const float initvals[FILTER_NUMPARAMS] = { 0, 1000, 0.707f, 0, 0, 0, 0, 1, 0, -1, 1 };

// Offsets count from the start of FILTER, because setParam and setMember are given the whole
// record. Fields of the header and of the nested section can therefore share one table.
#define FILTERWORD(field) wordOf (offsetof (FILTER, field))
// clang-format off
const PARAMINFO paramInfo[FILTER_NUMPARAMS] = {
    { FILTERWORD (filter.type), 0x0010, 0, 7, 1 },
    { FILTERWORD (filter.freq), 0x0030, 20, 20000, 1 },
    { FILTERWORD (filter.Q), 0x0030, 0.1f, 10, 1 },
    { FILTERWORD (filter.gain), 0x0020, -12, 12, 1 },
    { FILTERWORD (header.level), 0x0020, -20, 20, 1 },
    { 0, 0x0070, -1, 1, 1 },
    { 0, 0x0090, 0, 1, 1 },
    { FILTERWORD (rightFactor), 0x0030, 0.1f, 1, 1 },
    { 0, 0x0000, 0, 1, 1 },
    { FILTERWORD (panL), 0x0020, -1, 1, 1 },
    { FILTERWORD (panR), 0x0020, -1, 1, 1 },
};

// One row per controller index in the order of the enumerators, FILTER_FREQCTRL (200) first and
// FILTER_PANCTRL (204) last. Reordering either side alone would send a modifier to the wrong
// field.
const MEMBERINFO memberInfo[5] = {
    { FILTERWORD (filter.freq), 3, 20, 20000 },
    { FILTERWORD (filter.Q), 3, 0.1f, 10 },
    { FILTERWORD (filter.gain), 2, -12, 12 },
    { FILTERWORD (header.level), 2, -20, 20 },
    { 0, 7, -1, 1 },
};
// clang-format on
#undef FILTERWORD

FILTER* asFilter (void* block) noexcept
{
    return static_cast<FILTER*> (block);
}

// Designs both channels from one stored frequency by changing it for a moment. With 1000 Hz and a
// factor of 0.5 the left channel is designed at 1000 and the right at 500, then 1000 is put back.
// Without that last step each call would lower the setting further, to 500, 250 and so on.
void redesign (FILTER* f) noexcept
{
    initBiquadMono (&f->filter, 0);
    const float freq = f->filter.freq;
    f->filter.freq = freq * f->rightFactor;
    initBiquadMono (&f->filter, 1);
    f->filter.freq = freq;
}

void recomputeGraph (FILTER* f) noexcept
{
    // A block whose ID has no graph is skipped.
    if (auto* graph = filterGraphOf (f->header.id))
        summedResponse (&f->filter, 1, graph->samples, graphPoints);
}
} // namespace

GRAPH* filterGraphOf (int blockId) noexcept
{
    switch (blockId)
    {
        case 131:
            return &FilterGraph1;
        case 132:
            return &FilterGraph2;
        case 164:
            return &FilterGraph3;
        case 165:
            return &FilterGraph4;
        default:
            return nullptr;
    }
}

void filter (void*) noexcept {}

void filter_set (void* block, int index, int action, float value) noexcept
{
    auto* f = asFilter (block);
    if (f == nullptr || f->header.params == nullptr)
        return;
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < FILTER_NUMPARAMS)
            value = initvals[index];
    }
    // Stores the value before anything is derived from it. Parameters 0 to 10 and controllers 200
    // to 204 use separate tables; any other index, such as 150, changes nothing at this point.
    if (index >= 0 && index < FILTER_NUMPARAMS)
        setParam (f, index, paramInfo, action, value);
    else if (index >= FILTER_FREQCTRL && index <= FILTER_PANCTRL)
        setMember (f, index, memberInfo, action, value);

    // Second step: redo what depends on the field just stored. Controller indices share the case
    // of the parameter they move, so a modifier redesigns the section just as an edit does.
    switch (index)
    {
        case FILTER_TYPE:
            setNamedText (index, filterTypeStr, 8, f->filter.type);
            redesign (f);
            break;
        case FILTER_FREQ:
        case FILTER_Q:
        case FILTER_GAIN:
        case FILTER_OFFSET:
        case FILTER_FREQCTRL:
        case FILTER_QCTRL:
        case FILTER_GAINCTRL:
            redesign (f);
            break;
        case FILTER_LEVEL:
        case FILTER_LEVELCTRL:
            calcGain (&f->header);
            break;
        case paramEngage:
            setParamBool (f->header.params + FILTER_BYPASS, &f->header.bypassed, action, truncToInt (value));
            break;
        default:
            break;
    }
    // Runs for every index that gets this far, since a redesign may have changed the taps the
    // states work from.
    reloadState (f->stateL, f->filter.tapsL);
    reloadState (f->stateR, f->filter.tapsR);
    recomputeGraph (f);
}

void filter_update (FILTER* f, int action) noexcept
{
    // Each pass may redesign with a mix of new and old values: setting the type still uses the
    // previous frequency. The result is consistent at the end because FILTER_OFFSET, the last
    // parameter that redesigns, comes after type, frequency, Q and gain.
    for (int p = 0; p < FILTER_NUMPARAMS; ++p)
        filter_set (f, p, action, initvals[p]);
}

void filter_init (FILTER* f) noexcept
{
    auto* header = &f->header;
    allocateBlockBuffers (header);
    header->set = filter_set;
    header->process = filter;
    header->page = filter_gui;
    header->numParams = FILTER_NUMPARAMS;
    header->mix = 1.0f;
    header->cpu = 1.0f;
    // Starting values that let the section be designed before the states are created on its taps.
    // They are temporary: filter_update below replaces them, for example the Q of 1 with 0.707.
    f->filter.type = 1;
    f->filter.freq = 1000.0f;
    f->filter.Q = 1.0f;
    f->filter.gain = 0.0f;
    initBiquadStereo (&f->filter);
    createBiquadState (f->stateL, f->filter.tapsL);
    createBiquadState (f->stateR, f->filter.tapsR);
    // Must follow the creation of both states, because each filter_set call reloads them.
    filter_update (f, actionSetReal);
}

void filter_resize (FILTER* f) noexcept
{
    allocateBlockBuffers (&f->header);
}

void filter_destroy (FILTER* f) noexcept
{
    freeBlockBuffers (&f->header);
    // The states were created in filter_init apart from the block buffers, so they are released
    // apart too. filter_resize leaves them in place.
    kitFilterFree (f->stateL);
    kitFilterFree (f->stateR);
}

// Front-panel page ---------------------------------------------------------------------------------------------------
namespace
{
constexpr int rowCount = 10;
constexpr int labelWidth = 6; // five name characters, then the modifier marker
const char* const paramStr[rowCount] = { "TYPE ", "FREQ ",  "ROFFS",  "Q    ",  "GAIN ",
                                         "LEVEL", "BAL   ", "PANL  ", "PANR  ", "BYP  " };
// Turns a list row into a parameter number; the display order is its own. Row 2, the right-channel
// offset, edits parameter 7, and row 9 edits parameter 6, the bypass mode.
const int32_t paramMap[rowCount] = { 0, 1, 7, 2, 3, 4, 5, 9, 10, 6 };
// The modifier target of each row, with -1 where a row has none. It must stay in step with
// paramStr and paramMap.
const int32_t modifierMap[rowCount] = { -1, 200, -1, 201, 202, 203, 204, -1, -1, 255 };

// The shown labels live in buffers of their own: the marker takes the sixth character, which for a five-character
// name is where its terminator was, so each row keeps room for the marker and a terminator after it.
char rowLabels[rowCount][labelWidth + 1] = {};
const char* rowNames[rowCount] = {};
LISTBOXINFO listboxinfo = { rowCount, 0, 0, 4, 80, 0, rowNames, valueStr, valueStrWidth, paramMap };

// Rebuilds all the labels, with a null argument meaning that no row is driven. The sixth character
// is written after the name is copied, so it replaces the trailing blank of a six-character name:
// a driven balance row reads "BAL", two blanks and "*".
void markRows (const bool* driven) noexcept
{
    for (int row = 0; row < rowCount; ++row)
    {
        char* label = rowLabels[row];
        std::memset (label, ' ', labelWidth);
        const size_t length = std::strlen (paramStr[row]);
        std::memcpy (label, paramStr[row], length < labelWidth ? length : labelWidth);
        label[labelWidth - 1] = driven != nullptr && driven[row] ? '*' : ' ';
        label[labelWidth] = '\0';
        rowNames[row] = label;
    }
}

void ensureLabels() noexcept
{
    // A null first name means the labels were not built yet. Later calls return at once and so
    // keep the markers of the last scan.
    if (rowNames[0] == nullptr)
        markRows (nullptr);
}

int32_t filterPage = 0; // a single page: stays 0
} // namespace

const char* filter_rowLabel (int row) noexcept
{
    ensureLabels();
    return row >= 0 && row < rowCount ? rowLabels[row] : nullptr;
}

int filter_gui (void* block, int message) noexcept
{
    auto* f = asFilter (block);
    if (f == nullptr || f->header.params == nullptr)
        return 0;
    ensureLabels();
    const PAGEFRAME frame { 1, nullptr, nullptr, initvals, FILTER_NUMPARAMS, nullptr, 0 };
    if (! blockPageFrame (&f->header, message, &filterPage, frame))
        return 1;
    if (message == pageReapply)
    {
        bool driven[rowCount] = {};
        for (int row = 0; row < rowCount; ++row)
        {
            modconn[row] = findModifier (f->header.id, modifierMap[row]);
            // Rows mapped to -1 have no target, so the result of findModifier does not count for
            // them and their marker stays blank.
            driven[row] = modifierMap[row] >= 0 && modconn[row] >= 0;
        }
        markRows (driven);
    }
    listBoxHandler (&listboxinfo, message);
    // The selection indexes paramMap and modifierMap below, so it is held within 0 to 9 first.
    listboxinfo.selected =
        listboxinfo.selected < 0 ? 0 : (listboxinfo.selected >= rowCount ? rowCount - 1 : listboxinfo.selected);
    const int row = listboxinfo.selected;
    // The message itself is passed on as the action, so a step on the page goes through the same
    // derived updates as any other change.
    if (message == pageStepUp || message == pageStepDown)
        filter_set (f, paramMap[row], message, 0.0f);
    // Opens the modifier page for the selected row. The current page is saved before gui_page is
    // overwritten, and returning 1 skips drawing the list that is being left.
    if (message == pageEnter && modifierMap[row] >= 0)
    {
        modparam = modifierMap[row];
        prev_gui_page = gui_page;
        gui_page = modifierPage;
        return 1;
    }
    listBox (&listboxinfo);
    recomputeGraph (f);
    if (const auto* graph = filterGraphOf (f->header.id))
        drawGraph (graph);
    return 0;
}

void filter_register() noexcept
{
    BLOCKTYPE type;
    // These wrappers turn the framework's BLOCK pointer back into the full record, which works
    // only while header is the first member of FILTER.
    type.init = [] (BLOCK* b) { filter_init (reinterpret_cast<FILTER*> (b)); };
    type.resize = [] (BLOCK* b) { filter_resize (reinterpret_cast<FILTER*> (b)); };
    type.destroy = [] (BLOCK* b) { filter_destroy (reinterpret_cast<FILTER*> (b)); };
    type.update = [] (BLOCK* b, int action) { filter_update (reinterpret_cast<FILTER*> (b), action); };
    registerBlockType (filterType, type);
    for (FILTER* f : { &filter1, &filter2, &filter3, &filter4 })
        registerBlockRecord (&f->header);
}

const char* filter_valueName (int parameter, int raw) noexcept
{
    if (parameter == FILTER_TYPE)
        return nameOf (filterTypeStr, 8, raw);
    return parameter == FILTER_BYPASSMODE ? nameOf (thruMuteNames(), 2, raw) : nullptr;
}
} // namespace PROTOCOL1
