/*
 * Lets control sources move block parameters through sixteen-bit-free, per-slot response curves.
 * modifier_set is the one way settings change: it updates the raw and real values and, for
 * settings that shape the response, rebuilds the curve that controlEffect later evaluates on each
 * pass. A slot with source 0 is free, whatever else it still holds. modifier_init must run first
 * to bind the slots to the patch, and installModifierHooks makes the functions reachable from the
 * framework. The editing page works on the same slots through modifier_set.
 */
#include "unitmodel1/core/Modifiers.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel1/core/ValueConversions.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace PROTOCOL1
{
MODIFIER modifiers[modifierSlots] = {};
float graphdata[50] = {};
GRAPH ModifierGraph = { 0, 0, 150, 150, graphdata, 0.0f, 1.0f, 50, 0, 0, 0, 1, 0, 0.0f, nullptr };
void (*sendModifierMessage) (void* filter, void* modifiers) = nullptr;

const char* const modifier_str[18] = { "NONE",    "LFO 1A",  "LFO 1B",  "LFO 2A",  "LFO 2B",  "ADSR 1",
                                       "ADSR 2",  "SEQNCR",  "ENVLPE",  "PITCH ",  "EXTRN 1", "EXTRN 2",
                                       "EXTRN 3", "EXTRN 4", "EXTRN 5", "EXTRN 6", "EXTRN 7", "EXTRN 8" };
const char* const engageStr[4] = { "OFF", "SLOW", "MED", "FAST" };
// One flat array of 14-character rows indexed by setting, not by page row; the text for setting 10
// starts at offset 140.
char modifierValueStr[modifierSettings * 14] = {};
const int32_t modifierPageMap[modifierPageRows] = { 0, 1, 2, 3, 4, 8, 9, 5, 10, 12, 11 };
const char* const modifierPageLabels[modifierPageRows] = { "SOURCE", "START",   "MID",     "END",     "SLOPE", "SCALE",
                                                           "OFFSET", "DAMPING", "AUTOENG", "OFF VAL", "PC RST" };
int32_t modifierPageSlot = -1;
int32_t modifierPageRow = 0;

namespace
{
const float initvals[modifierSettings] = { 0.0f,   -0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 100.0f,
                                           200.0f, 1.0f,  0.5f, 0.0f, 0.0f, 0.0f };
// Length of the auto-engage countdown in controlEffect passes, by speed setting; a larger number
// means a later bypass.
const int32_t engageSpeed[4] = { 0, 3000, 1000, 300 };
// Leaves out settings 6 and 7, the block and the parameter: connectModifier has just set them, and
// their defaults would overwrite the target.
const int connectOrder[] = { 0, 1, 2, 3, 4, 8, 9, 5, 10, 12, 11 };

// rows for x = 0, 0.25, 0.5, 0.75, 1; the unit's table holds 0.31641 for 0.75^4
const double interpolation[5][5] = {
    { 1, 0, 0, 0, 0 },
    { 1, 0.25, 0.0625, 0.015625, 0.00390625 },
    { 1, 0.5, 0.25, 0.125, 0.0625 },
    { 1, 0.75, 0.5625, 0.421875, 0.31641 },
    { 1, 1, 1, 1, 1 },
};

bool isSlot (int slot) noexcept
{
    return slot >= 0 && slot < modifierSlots;
}

int32_t scratchRaw[modifierSlots][modifierSettings] = {}; // used only before a slot is bound

// Once modifier_init has bound a slot, this is the patch's own row, so each edit lands in the
// patch directly.
int32_t* rawOf (int slot) noexcept
{
    return modifiers[slot].raw != nullptr ? modifiers[slot].raw : scratchRaw[slot];
}

// Evaluates the fourth-degree polynomial from the highest coefficient inwards, with coeffs[0] as
// the constant term.
float curveAt (const MODIFIER& m, float x) noexcept
{
    return m.coeffs[0] + x * (m.coeffs[1] + x * (m.coeffs[2] + x * (m.coeffs[3] + x * m.coeffs[4])));
}

// Puts a fourth-degree polynomial through five points at x = 0, 0.25, 0.5, 0.75 and 1. Slope sets
// the two in-between points: 0.5 puts them halfway, 0 pulls both to mid, and 1 pushes them to
// start and end. With -0.5, 0, 0.5 and slope 1 the points are -0.5, -0.5, 0, 0.5, 0.5, steep in
// the middle. If the solver fails, the old coefficients stay.
void recomputeCurve (MODIFIER& m) noexcept
{
    const double y[5] = { m.start, (m.mid - m.start) * (1.0f - m.slope) + m.start, m.mid,
                          m.mid + m.slope * (m.end - m.mid), m.end };
    double c[5] = {};
    if (solve5x5 (interpolation, y, c))
        for (int k = 0; k < 5; ++k)
            m.coeffs[k] = static_cast<float> (c[k]);
    // The step is 1/49, so the 50 points cover 0 to 1 inclusive. The array is shared by all slots
    // and shows whichever curve was rebuilt last.
    for (int k = 0; k < 50; ++k)
    {
        const auto t = static_cast<float> (k * 0.02040816326530612);
        graphdata[k] = curveAt (m, t) * m.scale + m.offset;
    }
    // Damping times gFS / gBLOCKSIZE is the time constant counted in blocks. A product of 100
    // gives a factor of about 0.990, so each pass takes in about 1 percent of the new value. Zero
    // damping gives 0, which follows the source at once and avoids the division by zero.
    m.smooth = m.damping > 0.0f ? powf (2.7182817f, -1.0f / (m.damping * gFS / static_cast<float> (gBLOCKSIZE))) : 0.0f;
    m.smoothRest = 1.0f - m.smooth;
}

// A source's value sits three places further on in control: source 1 reads control[4]. Numbers
// outside the array read as 0.
float sourceValue (int source) noexcept
{
    return source >= 0 && source + 3 < static_cast<int> (std::size (control)) ? control[source + 3] : 0.0f;
}

// Call this after the settings are in place, because it reads the source and the reset flag. The
// present source value becomes the reference for detecting movement; with the reset flag on, the
// slot then waits until the source has moved.
void resetState (int slot) noexcept
{
    auto& m = modifiers[slot];
    m.engageCount = 0;
    m.last = sourceValue (m.source);
    m.engaged = m.pcReset != 0 ? 0 : 1;
}

void setModifierText (int setting, const char* text) noexcept
{
    char* row = modifierValueStr + 14 * setting;
    // strncpy writes no terminator when the text has 13 characters or more, so the last byte is
    // set by hand.
    std::strncpy (row, text, 13);
    row[13] = 0;
}

// the texts of the settings with named values and of the off value; the numeric settings have none
void writeModifierText (const MODIFIER& m, int setting) noexcept
{
    switch (setting)
    {
        case modSource:
            setModifierText (setting, modifier_str[m.source >= 0 && m.source < 18 ? m.source : 0]);
            break;
        case modAutoEngage:
            setModifierText (setting, engageStr[m.autoEngage >= 0 && m.autoEngage < 4 ? m.autoEngage : 0]);
            break;
        case modPcReset:
            setModifierText (setting, onoffStr[m.pcReset != 0 ? 1 : 0]);
            break;
        case modOffValue:
        {
            char text[14] = {};
            valprintf (text, sizeof (text), "%", 1, m.offValue * 100.0f);
            setModifierText (setting, text);
            break;
        }
        default:
            break;
    }
}

void disconnectModifiersOf (int blockId) noexcept
{
    for (int slot = 0; slot < modifierSlots; ++slot)
        if (modifiers[slot].blockId == blockId && modifiers[slot].source != 0)
            disconnectModifier (slot);
}
} // namespace

// Gaussian elimination on a copy of a with y as a sixth column, followed by back substitution.
// Returns false, with x untouched, when no usable pivot is left.
bool solve5x5 (const double a[5][5], const double y[5], double x[5]) noexcept
{
    double m[5][6];
    for (int r = 0; r < 5; ++r)
    {
        for (int c = 0; c < 5; ++c)
            m[r][c] = a[r][c];
        m[r][5] = y[r];
    }
    for (int col = 0; col < 5; ++col)
    {
        int pivot = col;
        // Takes the row with the largest entry in this column as pivot, which keeps the factors at
        // or below 1 in size and limits rounding errors.
        for (int r = col + 1; r < 5; ++r)
            if (std::fabs (m[r][col]) > std::fabs (m[pivot][col]))
                pivot = r;
        if (std::fabs (m[pivot][col]) < 1e-12)
            return false;
        if (pivot != col)
            for (int c = 0; c < 6; ++c)
                std::swap (m[pivot][c], m[col][c]);
        for (int r = col + 1; r < 5; ++r)
        {
            const double f = m[r][col] / m[col][col];
            for (int c = col; c < 6; ++c)
                m[r][c] -= f * m[col][c];
        }
    }
    // Goes from the last row up, since each row needs the unknowns already found below it.
    for (int r = 4; r >= 0; --r)
    {
        double sum = m[r][5];
        for (int c = r + 1; c < 5; ++c)
            sum -= m[r][c] * x[c];
        x[r] = sum / m[r][r];
    }
    return true;
}

// Settings that shape the response leave the switch and rebuild the curve; source, target, engage
// and off-value settings return early because the curve does not depend on them.
void modifier_set (int slot, int setting, int action, float value) noexcept
{
    if (! isSlot (slot))
        return;
    auto& m = modifiers[slot];
    int32_t* raw = rawOf (slot);
    // A default is turned into an ordinary set of the table value, so it passes through the same
    // ranges as other values.
    if (action == actionDefault && setting >= 0 && setting < modifierSettings)
    {
        action = actionSetReal;
        value = initvals[setting];
    }
    const int asInt = truncToInt (value);
    switch (setting)
    {
        case modSource:
            setParamInt (raw + setting, &m.source, action, asInt, 0, 17);
            writeModifierText (m, setting);
            return;
        case modStart:
            setParamFloat (raw + setting, &m.start, action, value, -0.5f, 0.5f);
            break;
        case modMid:
            setParamFloat (raw + setting, &m.mid, action, value, -0.5f, 0.5f);
            break;
        case modEnd:
            setParamFloat (raw + setting, &m.end, action, value, -0.5f, 0.5f);
            break;
        case modSlope:
            setParamFloat (raw + setting, &m.slope, action, value, 0.0f, 1.0f);
            break;
        case modDamping:
            setParamFloat (raw + setting, &m.damping, action, value, 0.0f, 1.0f);
            break;
        case modBlock:
            setParamInt (raw + setting, &m.blockId, action, asInt, 0, 168);
            // The pointer is looked up again with each id change, so controlEffect need not search
            // for the block on every pass.
            m.block = findEffect (m.blockId);
            return;
        case modParam:
            setParamInt (raw + setting, &m.param, action, asInt, 200, 255);
            return;
        case modScale:
            setParamFloat (raw + setting, &m.scale, action, value, 0.0f, 1.0f);
            break;
        case modOffset:
            setParamFloat (raw + setting, &m.offset, action, value, 0.0f, 1.0f);
            break;
        case modAutoEngage:
            setParamInt (raw + setting, &m.autoEngage, action, asInt, 0, 3);
            writeModifierText (m, setting);
            return;
        case modPcReset:
            setParamInt (raw + setting, &m.pcReset, action, asInt, 0, 1);
            writeModifierText (m, setting);
            return;
        case modOffValue:
            setParamFloat (raw + setting, &m.offValue, action, value, 0.05f, 0.95f);
            writeModifierText (m, setting);
            return;
        default:
            // A number at or beyond modifierSettings changes no value but still rebuilds the
            // curve; a negative one does nothing.
            if (setting < modifierSettings)
                return;
            break;
    }
    recomputeCurve (m);
}

// Skips a slot only when both its real and its raw source are 0. Right after new raw values arrive
// the two can differ: a raw source alone still has to be taken over, and a real source alone still
// has to be cleared.
void modifier_update (int slot, int action) noexcept
{
    if (! isSlot (slot) || (modifiers[slot].source == 0 && rawOf (slot)[modSource] == 0))
        return;
    for (int s = 0; s < modifierSettings; ++s)
        modifier_set (slot, s, action, initvals[s]);
    resetState (slot);
}

// Binds each slot to its patch row, free or not, then puts the slots in use back to their
// defaults. The default source is 0, so those slots end up free.
void modifier_init() noexcept
{
    for (int slot = 0; slot < modifierSlots; ++slot)
    {
        auto& m = modifiers[slot];
        m.raw = patch.modifiers[slot];
        if (m.source == 0 && m.raw[modSource] == 0)
            continue;
        for (int s = 0; s < modifierSettings; ++s)
            modifier_set (slot, s, actionSetReal, initvals[s]);
        resetState (slot);
    }
}

int getFreeModifier() noexcept
{
    for (int slot = 0; slot < modifierSlots; ++slot)
        if (modifiers[slot].source == 0)
            return slot;
    return -1;
}

// Sets the target and the defaults but leaves the source at 0, so the slot still counts as free
// until a source is chosen; another call before that can be given the same slot. Returns -1 when
// no slot is free.
int connectModifier (int blockID, int param) noexcept
{
    const int slot = getFreeModifier();
    if (slot < 0)
        return -1;
    modifier_set (slot, modBlock, actionSetReal, static_cast<float> (blockID));
    modifier_set (slot, modParam, actionSetReal, static_cast<float> (param));
    for (int s : connectOrder)
        modifier_set (slot, s, actionSetReal, initvals[s]);
    return slot;
}

// Only the source is cleared. Block, parameter and curve settings remain, which is why searches
// must also test the source.
void disconnectModifier (int slot) noexcept
{
    modifier_set (slot, modSource, actionSetReal, 0.0f);
}

// Returns the slot, -1 when the parameter has no modifier, or -2 when param is -1, so that callers
// can tell a row without a parameter from one without a modifier.
int findModifier (int blockID, int param) noexcept
{
    for (int slot = 0; slot < modifierSlots; ++slot)
        if (modifiers[slot].blockId == blockID && modifiers[slot].param == param && modifiers[slot].source > 0)
            return slot;
    return param == -1 ? -2 : -1;
}

// One control pass over the slots: read the source, run the auto-engage countdown, smooth the
// value, apply the curve and write the result to the target block. The smoothing factor assumes
// one call per gBLOCKSIZE samples.
void controlEffect (void* filter) noexcept
{
    bool anyActive = false;
    for (auto& m : modifiers)
    {
        if (m.source == 0)
            continue;
        anyActive = true;
        const float e = sourceValue (m.source);
        // While a slot waits, m.last is not updated, so slow drift adds up: from a reference of
        // 0.40 the source has to go above 0.45 or below 0.35. Until then the target parameter is
        // left alone.
        if (std::fabs (e - m.last) > 0.05f)
            m.engaged = 1;
        if (m.engaged == 0)
            continue;

        const int autoEngage = m.autoEngage >= 0 && m.autoEngage < 4 ? m.autoEngage : 0;
        if (autoEngage == 0)
            m.engageCount = 0;
        else
        {
            const int32_t speed = engageSpeed[autoEngage];
            int32_t g = m.engageCount;
            const bool moved = std::fabs (e - m.last) > 0.001f;
            // An off value below 0.5 makes the low end the resting side, otherwise the high end.
            // With 0.10, the count falls while the source is below 0.10 and is refilled when it
            // moves at 0.25 or above; between those it holds, so a source hovering near the
            // threshold does not switch the block on and off.
            if (m.offValue < 0.5f)
            {
                if (e < m.offValue)
                    --g;
                else if (e >= m.offValue + 0.15f && moved)
                    g = 3000;
            }
            else
            {
                if (e > m.offValue)
                    --g;
                else if (e <= m.offValue - 0.15f && moved)
                    g = 3000;
            }
            // The refill value of 3000 is cut to the chosen speed here, so a refill gives exactly
            // speed and is recognised by the test below.
            g = g < 0 ? 0 : (g > speed ? speed : g);
            auto* block = m.block != nullptr && m.block->set != nullptr ? m.block : nullptr;
            // A full count engages a bypassed block and then drops by one, so the engage step is
            // not repeated without a new refill. At FAST the count goes from 300 to 299, and after
            // 298 more passes on the resting side it reaches 1 and the block is bypassed.
            if (g == speed)
            {
                if (block != nullptr && block->bypassed != 0)
                    block->set (block, paramEngage, actionSetReal, 0.0f);
                --g;
            }
            else if (g == 1 && block != nullptr && block->bypassed == 0)
                block->set (block, paramEngage, actionSetReal, 1.0f);
            m.engageCount = g;
        }

        // Must follow the countdown, which compares the new value with the previous one to see
        // whether the source moved.
        m.last = e;
        m.input = m.input * m.smooth + e * m.smoothRest;
        const float out = curveAt (m, m.input) * m.scale + m.offset;
        // Scale and offset can carry the curve outside 0 to 1, so the result is limited before it
        // reaches a parameter.
        m.output = out < 0.0f ? 0.0f : (out > 1.0f ? 1.0f : out);

        auto* block = m.block;
        // Types 0 and 1, empty and shunt, have no parameters to drive. The id comparison drops a
        // stored pointer that no longer matches the slot's target. Bypass goes through setBypCtrl
        // instead of the block's setter.
        if (block != nullptr && block->type > 1 && block->id == m.blockId)
        {
            if (m.param == paramBypass)
                setBypCtrl (block, m.output);
            else if (block->set != nullptr)
                block->set (block, m.param, actionSetControl, m.output);
            if (gui_page == 3 && position >= 0 && position < gridCells && effects_grid[position] == block)
                lcdFlag[0] = 1; // the front panel shows this block's page: redraw it
        }
    }
    // Sent when at least one slot has a source, even if that slot is still waiting for movement.
    if (anyActive && sendModifierMessage != nullptr)
        sendModifierMessage (filter, modifiers);
}

void findModifiers (int blockID, int n, const int32_t* params, int message) noexcept
{
    if ((message != 5 && message != 6 && message != 21) || params == nullptr)
        return;
    // Writes at most 32 entries of modconn; entries past count keep their old contents.
    const int count = n < 0 ? 0 : (n > 32 ? 32 : n);
    for (int i = 0; i < count; ++i)
        modconn[i] = findModifier (blockID, params[i]);
}

namespace
{
bool pageSlotFits() noexcept
{
    // the slot may have been taken over by another connection since the page opened: never edit someone else's
    return isSlot (modifierPageSlot) && currentEffect != nullptr
           && modifiers[modifierPageSlot].blockId == currentEffect->id && modifiers[modifierPageSlot].param == modparam;
}

// An existing connection is reapplied, which also rebuilds graphdata, so the page draws this
// slot's curve and not that of the slot edited last. Otherwise a new slot is prepared; if none is
// free the slot becomes -1 and the page shows only its heading.
void openModifierPage() noexcept
{
    modifierPageSlot = -1;
    if (currentEffect == nullptr)
        return;
    const int slot = findModifier (currentEffect->id, modparam);
    if (slot >= 0)
    {
        for (int s = 0; s < modifierSettings; ++s)
            modifier_set (slot, s, actionReapply, initvals[s]);
        resetState (slot);
        modifierPageSlot = slot;
    }
    else
        modifierPageSlot = connectModifier (currentEffect->id, modparam);
}

void drawModifierPage() noexcept
{
    lcdSetPlane (1); // the list box draws on plane 1
    lcdClear();
    lcdSetPlane (0);
    lcdClear();
    pageLabel ("MODIFIER");
    if (currentEffect != nullptr && currentEffect->name != nullptr)
        lcdPutStr ({ 64, 1 }, currentEffect->name, 0, 1, 0);
    if (! pageSlotFits())
        return;
    LISTBOXINFO box { modifierPageRows, modifierPageRow, 0, 0, 42, 80, modifierPageLabels, modifierValueStr, 14,
                      modifierPageMap };
    listBox (&box);
    const auto& m = modifiers[modifierPageSlot];
    ModifierGraph.marker = 1;
    // Converts the smoothed input into one of the 50 graph points, 0 to 49; an input of 0.5 gives
    // 24. The on-screen copy uses the 42-pixel width instead and gets 21.
    ModifierGraph.markerX = static_cast<int32_t> (49.0f * m.input);
    ModifierGraph.markerValue = m.output;
    GRAPH onScreen = ModifierGraph; // the editor's 150-pixel frame, scaled into the display's right side
    onScreen.x = 84;
    onScreen.y = 13;
    onScreen.width = 42;
    onScreen.height = 42;
    onScreen.markerX = static_cast<int32_t> (42.0f * m.input);
    drawGraph (&onScreen);
}
} // namespace

// Cursor messages move one or four rows and the row is then held within the list: from row 9,
// message 4 asks for 13 and gets 10. Returns 1 only for message 10, which restores the previous
// page and skips the drawing.
int modifier_gui (int message) noexcept
{
    const int moves[5] = { 0, -1, 1, -4, 4 }; // messages 1 .. 4
    if (message >= 1 && message <= 4)
        modifierPageRow += moves[message];
    modifierPageRow =
        modifierPageRow < 0 ? 0 : (modifierPageRow >= modifierPageRows ? modifierPageRows - 1 : modifierPageRow);

    int result = 0;
    // The message number itself is passed on as the action, so actions 7 and 8 of the value codecs
    // must remain the two step directions.
    if ((message == 7 || message == 8) && pageSlotFits())
        modifier_set (modifierPageSlot, modifierPageMap[modifierPageRow], message, 0.0f);
    else if (message == 10)
    {
        gui_page = prev_gui_page;
        result = 1;
    }
    else if (message == 21)
        openModifierPage();

    if (result == 0)
        drawModifierPage();
    lcdFlag[0] = 1;
    return result;
}

// Until this has run, the framework's hook pointers do not lead here, and the grid link's modifier
// look-up falls back to searching the patch.
void installModifierHooks() noexcept
{
    modelHooks.modifier_init = modifier_init;
    modelHooks.modifier_update = modifier_update;
    modelHooks.controlEffect = controlEffect;
    modelHooks.findModifier = findModifier;
    modelHooks.disconnectModifiersOf = disconnectModifiersOf;
    modelHooks.disconnectModifier = disconnectModifier;
    modelHooks.getFreeModifier = getFreeModifier;
}
} // namespace PROTOCOL1
