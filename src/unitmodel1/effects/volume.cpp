/*
 * Keeps the settings of four volume/pan records and derives a gain from each record's level and
 * taper. Requests enter through volume_set, which stores a parameter and, after a change of level
 * or taper, looks the gain up again in one curve table shared by the four records. volume_init
 * must run before that, as it allocates the buffers, fills the table and loads the defaults. The
 * panel page turns the same fields back into knob positions, and volume_register hands the records
 * and their functions to the block framework.
 */
#include "unitmodel1/effects/volume.h"

#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/FilterDesign.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"

#include <cmath>
#include <initializer_list>

namespace PROTOCOL1
{
VOLUME volume1 = makeRecord<VOLUME> (makeBlockHeader ("VOL", 34, 127));
VOLUME volume2 = makeRecord<VOLUME> (makeBlockHeader ("VOL", 34, 166));
VOLUME volume3 = makeRecord<VOLUME> (makeBlockHeader ("VOL", 34, 167));
VOLUME volume4 = makeRecord<VOLUME> (makeBlockHeader ("VOL", 34, 168));
int32_t volumePosition = 0;

namespace
{
constexpr int volumeType = 34;
// Indexed by VOLUMEPARAM, so a new parameter needs its default at the same place. The values stand
// for full level, centred balance, linear taper and pans at -1 and 1.
const float initvals[VOLUME_NUMPARAMS] = { 1, 0, 0, 0, -1, 1, 0 };
const char* const typeStr[volumeTaperCount] = { "LINEAR", "LOG 30A", "LOG 15A", "LOG 10A" };

// The pedal tapers of the four instances. The drive's output-level table of the same name is a different one, so
// this one stays with the volume/pan block.
float volCurveTable[volumeTaperCount][volumeTaperEntries] = {};

// Each volume_init refills the shared table with the same values, so a repeat changes nothing. For
// entry 128, x is 0.502 and bend about 0.295, which gives 0.502, 0.295, 0.087 and 0.026 across the
// four curves.
void fillTaperCurves() noexcept
{
    for (int i = 0; i < volumeTaperEntries; ++i)
    {
        const float x = static_cast<float> (i) * 0.00392156862745098f;
        const float bend = 1.0f - cosf (static_cast<float> (x * (kPI / 2.0)));
        volCurveTable[0][i] = x;
        volCurveTable[1][i] = powf (bend, 1.0f);
        volCurveTable[2][i] = powf (bend, 2.0f);
        volCurveTable[3][i] = powf (bend, 3.0f);
    }
}

// Must follow each change of volume or taper, as volumeGain is a cached lookup. The position is
// truncated to an entry: 0.5 * 255 = 127.5 reads entry 127, and the lowest level, 0.001, reads
// entry 0, where the gain is 0 in each curve.
void volumeGain (VOLUME* v) noexcept
{
    const int taper = v->taper < 0 ? 0 : (v->taper >= volumeTaperCount ? volumeTaperCount - 1 : v->taper);
    int entry = static_cast<int> (static_cast<double> (v->volume) * 255.0);
    entry = entry < 0 ? 0 : (entry > 255 ? 255 : entry);
    v->volumeGain = volCurveTable[taper][entry];
}

VOLUME* asVolume (void* block) noexcept
{
    return static_cast<VOLUME*> (block);
}
} // namespace

// Until the first volume_init has filled the table, its entries are zero and so is the result.
float volume_taperGain (int taper, int entry) noexcept
{
    taper = taper < 0 ? 0 : (taper >= volumeTaperCount ? volumeTaperCount - 1 : taper);
    entry = entry < 0 ? 0 : (entry >= volumeTaperEntries ? volumeTaperEntries - 1 : entry);
    return volCurveTable[taper][entry];
}

void volume (void*) noexcept {}

void volume_set (void* block, int index, int action, float value) noexcept
{
    auto* v = asVolume (block);
    if (v == nullptr || v->header.params == nullptr)
        return;
    // A default request becomes a plain set of the table's value; codes outside the table, such as
    // VOLUME_LEVELCTRL, keep the value the caller passed.
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < VOLUME_NUMPARAMS)
            value = initvals[index];
    }
    int32_t* raw = v->header.params;
    switch (index)
    {
        case VOLUME_LEVEL:
            setParamFloat (raw + index, &v->volume, action, value, 0.001f, 1.0f);
            volumeGain (v);
            break;
        case VOLUME_BAL:
            setBal (&v->header, index, action, value);
            break;
        case VOLUME_TAPER:
            setParamInt (raw + index, &v->taper, action, truncToInt (value), 0, volumeTaperCount - 1);
            setNamedText (index, typeStr, volumeTaperCount, v->taper);
            volumeGain (v);
            break;
        case VOLUME_PANL:
            setParamFloat (raw + index, &v->panL, action, value, -1.0f, 1.0f);
            break;
        case VOLUME_PANR:
            setParamFloat (raw + index, &v->panR, action, value, -1.0f, 1.0f);
            break;
        case VOLUME_BYPASSMODE:
            setBypassMode2 (&v->header, index, action, truncToInt (value));
            break;
        // The control moves the live level without handing over the raw parameter word, unlike
        // VOLUME_LEVEL; the gain still has to be looked up again.
        case VOLUME_LEVELCTRL:
            setMemberFloat (&v->volume, action, value, 0.001f, 1.0f);
            volumeGain (v);
            break;
        case VOLUME_BALCTRL:
            setPanCtrl (&v->header, value);
            break;
        // The raw word used here is the one at VOLUME_BYPASS, not one at the request's own index.
        case paramEngage:
            setParamBit (raw + VOLUME_BYPASS, &v->header.bypassed, action, truncToInt (value), 0);
            break;
        default:
            break;
    }
}

void volume_update (VOLUME* v, int action) noexcept
{
    for (int p = 0; p < VOLUME_NUMPARAMS; ++p)
        volume_set (v, p, action, initvals[p]);
}

// Order matters: volume_set returns early while header.params is null, so the buffers come first,
// and the table must be filled before volume_update looks up gains in it.
void volume_init (VOLUME* v) noexcept
{
    auto* header = &v->header;
    allocateBlockBuffers (header);
    header->set = volume_set;
    header->process = volume;
    header->page = volume_gui;
    header->mix = 1.0f;
    header->cpu = 1.0f;
    header->numParams = VOLUME_NUMPARAMS;
    fillTaperCurves();
    v->spareGain = 1.0f;
    volume_update (v, actionSetReal);
}

void volume_resize (VOLUME* v) noexcept
{
    allocateBlockBuffers (&v->header);
}

void volume_destroy (VOLUME* v) noexcept
{
    freeBlockBuffers (&v->header);
}

// Front-panel page -----------------------------------------------------------------------------------------------
namespace
{
const int32_t knobmap[5] = { VOLUME_LEVEL, VOLUME_BAL, VOLUME_TAPER, VOLUME_PANL, VOLUME_PANR };
const int32_t modifierMap[5] = { VOLUME_LEVELCTRL, VOLUME_BALCTRL, -1, -1, -1 };
const int32_t reapplyMap[6] = { VOLUME_LEVELCTRL, VOLUME_BALCTRL, -1, -1, -1, paramBypass };
const char* const knobLabel[5][2] = {
    { "VOL", "" }, { "BAL", "" }, { "VOL", "TAPER" }, { "PAN", "L" }, { "PAN", "R" }
};

// The cast relies on header being the first member of VOLUME. Balance and pans are moved from -1
// .. 1 to 0 .. 1, so 0 gives (0 + 1) * 0.5 = 0.5.
float knobValue (const BLOCK* block, int ctrl) noexcept
{
    const auto* v = reinterpret_cast<const VOLUME*> (block);
    switch (ctrl)
    {
        case 0:
            return v->volume;
        case 1:
            return (block->balance + 1.0f) * 0.5f;
        case 2:
            return static_cast<float> (v->taper) * 0.5f;
        case 3:
            return (v->panL + 1.0f) * 0.5f;
        default:
            return (v->panR + 1.0f) * 0.5f;
    }
}
} // namespace

int volume_gui (void* block, int message) noexcept
{
    auto* v = asVolume (block);
    if (v == nullptr || v->header.params == nullptr)
        return 0;
    int page = 0;
    const PAGEFRAME frame { 1, nullptr, nullptr, initvals, VOLUME_NUMPARAMS, reapplyMap, 6 };
    // A false result from the frame ends the call with 1, and the knob page is not run.
    if (! blockPageFrame (&v->header, message, &page, frame))
        return 1;
    POINT_ centres[5];
    for (int k = 0; k < 5; ++k)
        centres[k] = knobCentre (5, k, 36);
    return knobPage (&v->header, message, &volumePosition,
                     { 5, knobmap, knobLabel, modifierMap, centres, 9, knobValue, false });
}

const char* volume_valueName (int parameter, int raw) noexcept
{
    if (parameter == VOLUME_TAPER)
        return nameOf (typeStr, volumeTaperCount, raw);
    return parameter == VOLUME_BYPASSMODE ? nameOf (thruMuteNames(), 2, raw) : nullptr;
}

void volume_register() noexcept
{
    registerRecordType<VOLUME, volume_init, volume_resize, volume_destroy, volume_update> (
        volumeType, { &volume1, &volume2, &volume3, &volume4 });
}
} // namespace PROTOCOL1
