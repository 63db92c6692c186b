/*
 * Holds eight peaking filters per record and redesigns one whenever its gain changes. Parameters 0
 * to 7 are the band numbers themselves, so the same index picks the raw word, the filter and the
 * slider. graphicEQ_init fixes centre, Q and type, creates a left and a right state for each band
 * and then sends the defaults through graphicEQ_set, which reloads all the states on each call.
 * The four records share one page number and one slider position.
 */
#include "unitmodel1/effects/graphicEQ.h"

#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/GlobalBlock.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"

#include <initializer_list>

namespace PROTOCOL1
{
GRAPHEQ graphicEQ1 = makeRecord<GRAPHEQ> (makeBlockHeader ("GEQ", 3, 102));
GRAPHEQ graphicEQ2 = makeRecord<GRAPHEQ> (makeBlockHeader ("GEQ", 3, 103));
GRAPHEQ graphicEQ3 = makeRecord<GRAPHEQ> (makeBlockHeader ("GEQ", 3, 160));
GRAPHEQ graphicEQ4 = makeRecord<GRAPHEQ> (makeBlockHeader ("GEQ", 3, 161));
int32_t graphicEQPage = 0;

namespace
{
constexpr int graphicEQType = 3;
const float initvals[GEQ_NUMPARAMS] = { 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0 };
const char* const tabLabels[2] = { "EQ", "MIX" };
// Selected band, 0 to 7, kept across calls and used directly as a parameter number.
int32_t sliderPosition = 0;

GRAPHEQ* asGraphicEQ (void* block) noexcept
{
    return static_cast<GRAPHEQ*> (block);
}
} // namespace

void graphicEQ (void*) noexcept {}

void graphicEQ_set (void* block, int index, int action, float value) noexcept
{
    auto* eq = asGraphicEQ (block);
    if (eq == nullptr || eq->header.params == nullptr)
        return;
    int32_t* raw = eq->header.params;
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < GEQ_NUMPARAMS)
            value = initvals[index];
    }
    // GEQ_MIX is 8, so exactly the eight gains pass. Only the gain changes here; frequency, Q and
    // type keep what graphicEQ_init gave them, and the redesign covers both channels.
    if (index >= GEQ_GAIN1 && index < GEQ_MIX)
    {
        setParamFloat (raw + index, &eq->bands[index].gain, action, value, -12.0f, 12.0f);
        initBiquadStereo (&eq->bands[index]);
    }
    else if (index == GEQ_MIX)
        setShareWord (raw + index, action, value);
    else if (index == GEQ_LEVEL)
        setLevel (&eq->header, index, action, value);
    else if (index == GEQ_PAN)
        setBal (&eq->header, index, action, value);
    else if (index == GEQ_BYPASSMODE)
        setBypassMode2 (&eq->header, index, action, truncToInt (value));
    else if (index == GEQ_LEVELCTRL)
        setLevelCtrl (&eq->header, value);
    else if (index == GEQ_PANCTRL)
        setPanCtrl (&eq->header, value);
    else if (index == paramEngage)
        setParamBool (raw + GEQ_BYPASS, &eq->header.bypassed, action, truncToInt (value));
    // All sixteen states are reloaded whatever the index was, so they must have been created
    // before the first call.
    for (int k = 0; k < 8; ++k)
    {
        reloadState (eq->left[k], eq->bands[k].tapsL);
        reloadState (eq->right[k], eq->bands[k].tapsR);
    }
}

void graphicEQ_update (GRAPHEQ* eq, int action) noexcept
{
    for (int p = 0; p < GEQ_NUMPARAMS; ++p)
        graphicEQ_set (eq, p, action, initvals[p]);
}

void graphicEQ_init (GRAPHEQ* eq) noexcept
{
    auto* header = &eq->header;
    allocateBlockBuffers (header);
    header->set = graphicEQ_set;
    header->process = graphicEQ;
    header->page = graphicEQ_gui;
    header->numParams = GEQ_NUMPARAMS;
    header->mixParam = GEQ_MIX;
    header->cpu = 2.0f;
    // setShareWord is handed only the raw word, not this field, so the wet share is set to full
    // here.
    header->mix = 1.0f;
    header->globalMix = 0;
    for (int k = 0; k < 8; ++k)
    {
        // The design reads these fields, so they are filled before initBiquadStereo, and the
        // states follow because they are created on the finished taps.
        BIQUAD& band = eq->bands[k];
        band.gain = 0.0f;
        band.freq = freqs[k];
        band.Q = 1.414f;
        band.type = 6;
        initBiquadStereo (&band);
        createBiquadState (eq->left[k], band.tapsL);
        createBiquadState (eq->right[k], band.tapsR);
    }
    // Comes last because each graphicEQ_set call reloads the states of all eight bands, not just
    // the one being set.
    graphicEQ_update (eq, actionSetReal);
}

void graphicEQ_resize (GRAPHEQ* eq) noexcept
{
    allocateBlockBuffers (&eq->header);
}

void graphicEQ_destroy (GRAPHEQ* eq) noexcept
{
    freeBlockBuffers (&eq->header);
    // Each band owns two states, one per channel, and both are released.
    for (int k = 0; k < 8; ++k)
    {
        kitFilterFree (eq->left[k]);
        kitFilterFree (eq->right[k]);
    }
}

void graphicEQ_response (const GRAPHEQ* eq, float* out, int points) noexcept
{
    // The bands add up in decibels because sections in series multiply their linear gains.
    summedResponse (eq->bands, 8, out, points);
}

int graphicEQ_gui_basic (GRAPHEQ* eq, int message) noexcept
{
    guiMessHandler2 (message, &sliderPosition, 7);
    // The step messages double as action codes, so the message is passed on unchanged; the value
    // is 0 because a step carries none.
    if (message == pageStepUp || message == pageStepDown)
        graphicEQ_set (eq, sliderPosition, message, 0.0f);
    // The 0 dB line: the sliders start at y 17 and are 36 high, so their middle is at 35.
    lcdDrawLine ({ 8, 35 }, { 120, 35 }, 0, 0);
    for (int k = 0; k < 8; ++k)
    {
        char text[valueStrWidth] = {};
        valprintf (text, sizeof (text), "dB", 1, eq->bands[k].gain);
        // Maps -12 to +12 dB onto 0 to 1: -6 dB gives 0.25 and 0 dB gives 0.5. With a pitch of 14
        // the sliders stand at x 14 to 112, inside the line drawn from 8 to 120.
        vertSlider ({ 14 + 14 * k, 17 }, 36, (eq->bands[k].gain + 12.0f) / 24.0f, k == sliderPosition ? 1 : 0,
                    freqstxt[k], text);
    }
    return 0;
}

int graphicEQ_gui (void* block, int message) noexcept
{
    auto* eq = asGraphicEQ (block);
    if (eq == nullptr || eq->header.params == nullptr)
        return 0;
    const PAGEFRAME frame { 2, tabLabels, nullptr, initvals, GEQ_NUMPARAMS, nullptr, 0 };
    // May change the page number, so it runs before the page is chosen; false means the message
    // needs no further handling.
    if (! blockPageFrame (&eq->header, message, &graphicEQPage, frame))
        return 1;
    if (graphicEQPage == 0)
        return graphicEQ_gui_basic (eq, message);
    return guiMixer (&eq->header, message, valueStr + valueStrWidth * GEQ_MIX, 1);
}

void graphicEQ_register() noexcept
{
    BLOCKTYPE type;
    // The cast back from BLOCK is valid because the header is the first member of GRAPHEQ; moving
    // it would break all four callbacks.
    type.init = [] (BLOCK* b) { graphicEQ_init (reinterpret_cast<GRAPHEQ*> (b)); };
    type.resize = [] (BLOCK* b) { graphicEQ_resize (reinterpret_cast<GRAPHEQ*> (b)); };
    type.destroy = [] (BLOCK* b) { graphicEQ_destroy (reinterpret_cast<GRAPHEQ*> (b)); };
    type.update = [] (BLOCK* b, int action) { graphicEQ_update (reinterpret_cast<GRAPHEQ*> (b), action); };
    registerBlockType (graphicEQType, type);
    for (GRAPHEQ* eq : { &graphicEQ1, &graphicEQ2, &graphicEQ3, &graphicEQ4 })
        registerBlockRecord (&eq->header);
}
const char* graphicEQ_valueName (int parameter, int raw) noexcept
{
    return parameter == GEQ_BYPASSMODE ? nameOf (thruMuteNames(), 2, raw) : nullptr;
}

} // namespace PROTOCOL1
