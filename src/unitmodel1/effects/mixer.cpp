/*
 * Keeps the settings of two mixer blocks and draws their front-panel pages; the process function
 * is empty, so no sound is handled here. Changes arrive at mix_set, which stores the value through
 * paramInfo or straight into a member and then refreshes what depends on it: the mode's text and
 * the linear master gain. mix_init hooks the functions into the block header and then sends the
 * initial values along the same path. mix_gui picks one of two pages, and their cursors and the
 * page number are shared by both mixers.
 */
#include "unitmodel1/effects/mixer.h"

#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"

#include <cmath>
#include <cstddef>

namespace PROTOCOL1
{
MIXER mixer1 = makeRecord<MIXER> (makeBlockHeader ("MIX", 22, 137));
MIXER mixer2 = makeRecord<MIXER> (makeBlockHeader ("MIX", 22, 138));
int32_t mixerPage = 0;

namespace
{
constexpr int mixerType = 22;
// In parameter order: gains 1, pans centred, master level 0 dB, mode stereo. 0 dB makes masterGain
// 10^0 = 1.
const float initvals[MIXER_NUMPARAMS] = { 1, 1, 1, 1, 0, 0, 0, 0, 0, 0 };
const char* const modeStr[2] = { "STEREO", "MONO" };

// Offsets count 32-bit words, so the + 1 .. + 3 in the rows below step through the four floats of
// an array.
#define MIXERWORD(field) wordOf (offsetof (MIXER, field))
// clang-format off
const PARAMINFO paramInfo[MIXER_NUMPARAMS] = {
    { MIXERWORD (gains) + 0, 0x22, 0, 1, 1 },
    { MIXERWORD (gains) + 1, 0x22, 0, 1, 1 },
    { MIXERWORD (gains) + 2, 0x22, 0, 1, 1 },
    { MIXERWORD (gains) + 3, 0x22, 0, 1, 1 },
    { MIXERWORD (pans) + 0, 0x22, -1, 1, 1 },
    { MIXERWORD (pans) + 1, 0x22, -1, 1, 1 },
    { MIXERWORD (pans) + 2, 0x22, -1, 1, 1 },
    { MIXERWORD (pans) + 3, 0x22, -1, 1, 1 },
    { MIXERWORD (masterLevel), 0x121, -80, 0, 1 },
    { MIXERWORD (mode), 0x10, 0, 1, 1 },
};
// clang-format on
#undef MIXERWORD

MIXER* asMixer (void* block) noexcept
{
    return static_cast<MIXER*> (block);
}
} // namespace

void mix (void*) noexcept {}

// Indices 0 .. 9 go through the table. 200 .. 207 change a gain or pan member by its address
// alone, so the raw parameter word keeps its setting. 208 matches neither branch and is handled
// further down.
void mix_set (void* block, int index, int action, float value) noexcept
{
    auto* m = asMixer (block);
    if (m == nullptr || m->header.params == nullptr)
        return;
    // The default becomes an ordinary set with the initial value; an index outside the table keeps
    // the value passed in.
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < MIXER_NUMPARAMS)
            value = initvals[index];
    }
    if (index >= 0 && index < MIXER_NUMPARAMS)
        setParam (m, index, paramInfo, action, value);
    else if (index >= MIXER_GAIN1CTRL && index <= MIXER_GAIN4CTRL)
        setMemberFloat (&m->gains[index - MIXER_GAIN1CTRL], action, value, 0.0f, 1.0f);
    else if (index >= MIXER_PAN1CTRL && index <= MIXER_PAN4CTRL)
        setMemberFloat (&m->pans[index - MIXER_PAN1CTRL], action, value, -1.0f, 1.0f);

    // Runs after the store above, because the text is chosen from the new m->mode.
    if (index == MIXER_MODE)
        setNamedText (index, modeStr, 2, m->mode);
    // Maps 0 .. 1 to dB: 0 gives -80, 0.5 gives -40, 1 gives 0.
    if (index == MIXER_MASTERCTRL)
        m->masterLevel = value * 80.0f - 80.0f;
    // Has to follow both ways of setting the level, or the gain would lag one change behind. -20
    // dB gives 0.1, -80 dB gives 0.0001.
    if (index == MIXER_MASTER || index == MIXER_MASTERCTRL)
        m->masterGain = powf (10.0f, m->masterLevel / 20.0f);
}

void mix_update (MIXER* m, int action) noexcept
{
    for (int p = 0; p < MIXER_NUMPARAMS; ++p)
        mix_set (m, p, action, initvals[p]);
}

// mix_set does nothing while header.params is null, so that pointer has to be in place by the time
// mix_update runs at the end.
void mix_init (MIXER* m) noexcept
{
    auto* header = &m->header;
    header->set = mix_set;
    header->process = mix;
    header->page = mix_gui;
    header->numParams = MIXER_NUMPARAMS;
    header->cpu = 1.0f;
    // The unit leaves a mixer without buffers until the host first resizes; here the set-up allocates them, so
    // nothing ever reads a mixer's buffer before it exists.
    allocateBlockBuffers (header);
    mix_update (m, actionSetReal);
}

void mix_resize (MIXER* m) noexcept
{
    allocateBlockBuffers (&m->header);
}

void mix_destroy (MIXER* m) noexcept
{
    freeBlockBuffers (&m->header);
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const char* const tabLabels2[2] = { "PAGE1", "PAGE2" };
// Page 1 uses the first eight entries, knob k to controller 200 + k; the page frame gets all nine,
// including the master level.
const int32_t modifierMap1[9] = { 200, 201, 202, 203, 204, 205, 206, 207, 208 };
const char* const page1Labels[8][2] = { { "GAIN1", "" }, { "GAIN2", "" }, { "GAIN3", "" }, { "GAIN4", "" },
                                        { "BAL1", "" },  { "BAL2", "" },  { "BAL3", "" },  { "BAL4", "" } };
const POINT_ page1Centres[8] = { { 16, 18 }, { 44, 18 }, { 72, 18 }, { 100, 18 },
                                 { 30, 40 }, { 58, 40 }, { 86, 40 }, { 114, 40 } };
const int32_t knobmap2[2] = { MIXER_MASTER, MIXER_MODE };
const int32_t modifierMap2[2] = { MIXER_MASTERCTRL, -1 }; // the mode has no indicator
const char* const knobLabel2[2][2] = { { "LEVEL", "" }, { "OUTPUT", "MODE" } };
const POINT_ page2Centres[2] = { { 42, 33 }, { 84, 33 } };
int32_t page1Position = 0;
int32_t page2Position = 0;

// Knob position 0 .. 1: a level of -80 dB gives 0, -40 dB gives 0.5, 0 dB gives 1. The mode is
// already 0 or 1.
float page2Knob (const BLOCK* block, int ctrl) noexcept
{
    const auto* m = reinterpret_cast<const MIXER*> (block);
    return ctrl == 0 ? (m->masterLevel + 80.0f) * 0.0125f : static_cast<float> (m->mode);
}
} // namespace

// Moves the cursor, applies a step or opens the modifier page, then draws. Up and down move by 4
// because the knobs stand in two rows of four. Returns 1 when it hands over to the modifier page,
// otherwise 0.
int mix_gui_page1 (MIXER* m, int message) noexcept
{
    switch (message)
    {
        case pageUp:
            page1Position -= 4;
            break;
        case pageDown:
            page1Position += 4;
            break;
        case pageLeft:
            page1Position -= 1;
            break;
        case pageRight:
            page1Position += 1;
            break;
        default:
            break;
    }
    // Moves past an end stop at the first or last knob: down from 5 gives 9, held at 7.
    page1Position = page1Position < 0 ? 0 : (page1Position > 7 ? 7 : page1Position);
    findModifiers (m->header.id, 8, modifierMap1, message);
    // The page message itself serves as the action code, so the step messages must keep values
    // that mix_set takes as steps.
    if (message == pageStepUp || message == pageStepDown)
        mix_set (m, page1Position, message, 0.0f);
    if (message == pageEnter)
    {
        modparam = 200 + page1Position;
        prev_gui_page = gui_page;
        gui_page = modifierPage;
        return 1;
    }
    for (int k = 0; k < 8; ++k)
    {
        // Pans are shifted to the knob's range: -1 gives 0, centre gives 0.5, +1 gives 1.
        const float value = k < 4 ? m->gains[k] : (m->pans[k - 4] + 1.0f) * 0.5f;
        drawKnob (page1Centres[k], 7, value, k == page1Position ? 1 : 0, page1Labels[k], modconn[k] + 2);
    }
    return 0;
}

int mix_gui_page2 (MIXER* m, int message) noexcept
{
    if (message == pageEnter) // both knobs open the master level's member
    {
        modparam = MIXER_MASTERCTRL;
        prev_gui_page = gui_page;
        gui_page = modifierPage;
        return 1;
    }
    const KNOBPAGE page { 2, knobmap2, knobLabel2, modifierMap2, page2Centres, 9, page2Knob, true };
    return knobPage (&m->header, message, &page2Position, page);
}

int mix_gui (void* block, int message) noexcept
{
    auto* m = asMixer (block);
    if (m == nullptr || m->header.params == nullptr)
        return 0;
    const PAGEFRAME frame { 2, tabLabels2, nullptr, initvals, MIXER_NUMPARAMS, modifierMap1, 9 };
    // A false result means the frame has dealt with the message. The frame receives mixerPage by
    // address, so the page is chosen after this call.
    if (! blockPageFrame (&m->header, message, &mixerPage, frame))
        return 1;
    return mixerPage == 0 ? mix_gui_page1 (m, message) : mix_gui_page2 (m, message);
}

const char* mix_valueName (int parameter, int raw) noexcept
{
    return parameter == MIXER_MODE ? nameOf (modeStr, 2, raw) : nullptr;
}

void mix_register() noexcept
{
    registerRecordType<MIXER, mix_init, mix_resize, mix_destroy, mix_update> (mixerType, { &mixer1, &mixer2 });
}
} // namespace PROTOCOL1
