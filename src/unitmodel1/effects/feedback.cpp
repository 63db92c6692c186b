/*
 * Provides the two ends of a feedback loop as bare block headers: a send without parameters and a
 * return with the common mixer group. The send's setter is empty and its page shows only a fixed
 * text. The return routes parameters, controller members and the engage switch to different kit
 * functions, and its update, init and page share reapply for the mixer words. The bypass word lies
 * outside that group, so init and the page treat it separately. feedback_register adds both types
 * and their single records.
 */
#include "unitmodel1/effects/feedback.h"

#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"

namespace PROTOCOL1
{
BLOCK feedsend = makeBlockHeader ("SND", 23, 142);
BLOCK feedreturn = makeBlockHeader ("RTN", 24, 143);

namespace
{
constexpr int sendType = 23;
constexpr int returnType = 24;
constexpr int returnMixerParams = 5; // mix, level, pan, bypass mode, global mix

// clang-format off
const PARAMINFO paramInfo[FEEDBACK_NUMPARAMS] = {
    QE_MIXER_GROUP_PARAMINFO,
    { 0, 0x0000, 0, 0, 0 },
};
// Serves the three controller indices FEEDBACK_MIXCTRL to FEEDBACK_PANCTRL, 200 to 202.
const MEMBERINFO memberInfo[3] = {
    QE_MIXER_GROUP_MEMBERINFO,
};
// clang-format on

void reapply (BLOCK* b, int action) noexcept
{
    // Stops before FEEDBACK_BYPASS, which is parameter 5, so re-applying the mixer group leaves
    // the bypass word alone. With actionSetReal the zero passed here is the default of all five.
    for (int p = 0; p < returnMixerParams; ++p)
        setParam (b, p, paramInfo, action, 0.0f);
}
} // namespace

void fbsend_set (void*, int, int, float) noexcept {}

void fbsend_init (BLOCK* b) noexcept
{
    allocateBlockBuffers (b);
    b->numParams = 0;
    b->cpu = 1.0f;
    b->set = fbsend_set;
    b->page = fbsend_gui;
}

void fbsend_resize (BLOCK* b) noexcept
{
    allocateBlockBuffers (b);
}

void fbsend_destroy (BLOCK* b) noexcept
{
    freeBlockBuffers (b);
}

int fbsend_gui (void* block, int message) noexcept
{
    auto* b = static_cast<BLOCK*> (block);
    // Only the block is tested, not its params, because this page reads no parameter word.
    if (b == nullptr)
        return 0;
    int page = 0;
    const PAGEFRAME frame { 1, nullptr, nullptr, nullptr, 0, nullptr, 0 };
    if (! blockPageFrame (b, message, &page, frame))
        return 1;
    static const char box[] = "NO EDITABLE PARAMS";
    textBox (1, box);
    return 0;
}

void fbreturn (void*) noexcept {}

void fbreturn_set (void* block, int index, int action, float value) noexcept
{
    auto* b = static_cast<BLOCK*> (block);
    if (b == nullptr || b->params == nullptr)
        return;
    if (action == actionDefault)
        action = actionSetReal; // every default is 0: the value passed stays
    // Three separate ranges: 0 to 4 go through the parameter table, 200 to 202 through the member
    // table, and paramEngage changes the bypass word and the bypassed flag together. Other
    // indices, FEEDBACK_MIXCTRL - 1 for example, are ignored.
    if (index >= 0 && index < returnMixerParams)
        setParam (b, index, paramInfo, action, value);
    else if (index >= FEEDBACK_MIXCTRL && index <= FEEDBACK_PANCTRL)
        setMember (b, index, memberInfo, action, value);
    else if (index == paramEngage)
        setParamBool (b->params + FEEDBACK_BYPASS, &b->bypassed, action, truncToInt (value));
}

void fbreturn_update (BLOCK* b, int action) noexcept
{
    // reapply calls setParam directly and so misses the translation of actionDefault in
    // fbreturn_set; it has to be done here as well.
    reapply (b, action == actionDefault ? actionSetReal : action);
}

void fbreturn_init (BLOCK* b) noexcept
{
    b->numParams = FEEDBACK_NUMPARAMS;
    b->cpu = 1.0f;
    b->set = fbreturn_set;
    b->process = fbreturn;
    b->page = fbreturn_gui;
    allocateBlockBuffers (b);
    reapply (b, actionSetReal);
    // The record is static and outlives a patch: its engaged state follows the bypass word it starts with, not the
    // state the return was left in by the patch before.
    b->bypassed = b->params != nullptr && b->params[FEEDBACK_BYPASS] != 0 ? 1 : 0;
}

void fbreturn_resize (BLOCK* b) noexcept
{
    allocateBlockBuffers (b);
}

void fbreturn_destroy (BLOCK* b) noexcept
{
    freeBlockBuffers (b);
}

int fbreturn_gui (void* block, int message) noexcept
{
    auto* b = static_cast<BLOCK*> (block);
    if (b == nullptr || b->params == nullptr)
        return 0;
    // Runs before the frame, so the mixer values are up to date by the time guiMixer draws them. A
    // reset sets all five to 0, while a re-apply passes actionReapply.
    if (message == pageReapply || message == pageReset)
        reapply (b, message == pageReapply ? actionReapply : actionSetReal);
    // The frame sees a plain draw: the return re-applies only its mixer group, not the bypass word.
    int page = 0;
    const PAGEFRAME frame { 1, nullptr, nullptr, nullptr, 0, nullptr, 0 };
    const int frameMessage = message == pageReapply || message == pageReset ? 0 : message;
    if (! blockPageFrame (b, frameMessage, &page, frame))
        return 1;
    // Gets the original message, not the one masked for the frame above.
    return guiMixer (b, message, valueStr, 0);
}

const char* fbreturn_valueName (int parameter, int raw) noexcept
{
    // mixerGroupName counts from the start of the mixer group. The group starts at 0 here, so the
    // subtraction changes nothing, but it keeps the call right if the group moves.
    return mixerGroupName (parameter - FEEDBACK_MIX, raw);
}

void feedback_register() noexcept
{
    BLOCKTYPE send;
    // The send fills in no update function, as it has no values to re-apply; the return does so
    // below.
    send.init = fbsend_init;
    send.resize = fbsend_resize;
    send.destroy = fbsend_destroy;
    registerBlockType (sendType, send);
    registerBlockRecord (&feedsend);

    BLOCKTYPE ret;
    ret.init = fbreturn_init;
    ret.resize = fbreturn_resize;
    ret.destroy = fbreturn_destroy;
    ret.update = fbreturn_update;
    registerBlockType (returnType, ret);
    registerBlockRecord (&feedreturn);
}
} // namespace PROTOCOL1
