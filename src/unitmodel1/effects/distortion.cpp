/*
 * Turns parameter changes of the two amp records into filter designs, and supplies their panel
 * pages, response graphs and value names; its process function is empty. A change enters
 * distortion_set, which stores the value through paramInfo, lets ownParameter or memberParameter
 * redesign what depends on it, and ends in reloadStates, which copies the designed taps into the
 * running filter states. Setting TYPE loads a voicing and calls the same setter again for the
 * parameters that voicing supplies. The two amps share the oversampling work buffers, the global
 * amp memories and the page cursors. distortion_init has to run before the setter has any effect,
 * because the setter returns while the raw value array is null.
 */
#include "unitmodel1/effects/distortion.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/GlobalBlock.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"
#include "unitmodel1/effects/ampvoicing.h"
#include "unitmodel1/effects/waveshaper.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>

namespace PROTOCOL1
{
DISTORT distortion1 = makeRecord<DISTORT> (makeBlockHeader ("AMP", 5, 106));
DISTORT distortion2 = makeRecord<DISTORT> (makeBlockHeader ("AMP", 5, 107));
// Scratch buffers shared by both amps. The init and destroy of amp 106 create and release them; a
// resize of either amp allocates them again.
float* gftempus = nullptr;
float* gftempus1 = nullptr;
float* pInterDline = nullptr;
// Seconds per oversampled step: 1 / (48000 * 6) = 3.47e-6. distortion_resize computes it again
// from gFS and gUPSAMPLERATE.
float DELTA_T_DIST = static_cast<float> (1.0 / 48000.0 / 6.0);
// Raised to 1 while distortion_setType rewrites a voicing and lowered once the voicing is
// complete.
int32_t stopControl = 0;
// One row of raw values per global amp slot, in parameter order; slot n lives in row n - 1, since
// slot 0 means OFF. A row whose first two words add up to 0 counts as empty.
int32_t globalAmpParams[globalAmpSlots][globalAmpSlotWords] = {};
int32_t distortionPage = 0;

// Start values in real units, indexed by parameter number. They serve distortion_init,
// actionDefault and the page reset, so the order has to follow the DISTORT_ numbers.
const float distortionInitvals[DISTORT_NUMPARAMS] = {
    0.0f,     0.1f, 0.5f, 0.5f, 0.5f, 0.1f, 20.0f, 10000.0f, 500.0f, 3.0f,  0.0f, 5000.0f, 20.0f,
    10000.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.1f,  0.0f,     0.0f,   0.0f,  0.0f, 0.035f,  1000.0f,
    90.0f,    0.5f, 0.0f, 0.3f, 0.0f, 0.0f, 0.0f,  0.0f,     0.0f,   0.03f, 0.5f, 0.0f,    1.0f,
};

namespace
{
constexpr int ampType = 5;
constexpr int ampOneId = 106;
// Bit numbers within the FLAGS word, not masks: bright is worth 2 and boost is worth 8.
constexpr int flagsBright = 1;
constexpr int flagsBoost = 3;

// Gives a field's position in the record, which lets setParam write the member straight from its
// table row. Row n has to describe parameter n. Rows with word 0 name no amp field: LEVEL, PAN,
// BYPASSMODE and FLAGS.
#define AMPWORD(field) wordOf (offsetof (DISTORT, field))
// clang-format off
const PARAMINFO paramInfo[DISTORT_NUMPARAMS] = {
    { AMPWORD (type), 0x0010, 0, 70, 1 },                     // TYPE
    { AMPWORD (drive), 0x0042, 0.0033f, 0.99f, 10 },          // DRIVE
    { AMPWORD (bassValue), 0x0020, 0, 1, 1 },                 // BASS
    { AMPWORD (midValue), 0x0020, 0, 1, 1 },                  // MID
    { AMPWORD (trebleValue), 0x0020, 0, 1, 1 },               // TREBLE
    { AMPWORD (master), 0x0042, 0.01f, 1, 10 },               // MASTER
    { AMPWORD (lowCut.cutoff), 0x0231, 10, 1000, 1 },         // HPFREQ
    { AMPWORD (highCut), 0x0230, 2000, 20000, 1 },            // LPFREQ
    { AMPWORD (toneFreq), 0x0230, 200, 2000, 1 },             // TONEFREQ
    { AMPWORD (toneSpace), 0x0023, 1.5f, 4, 1 },              // TONESPACE
    { AMPWORD (brightCap), 0x0032, 0.0001f, 0.01f, 1 },       // BRIGHTCAP
    { AMPWORD (wsLowpass), 0x0230, 400, 40000, 1 },           // WSLPF
    { AMPWORD (xfHighpass), 0x0231, 10, 1000, 1 },            // XFHPF
    { AMPWORD (xfLowpass), 0x0230, 2000, 20000, 1 },          // XFLPF
    { AMPWORD (toneLocation), 0x0010, 0, 2, 1 },              // TONELOC
    { AMPWORD (inputSelect), 0x0010, 0, 2, 1 },               // INPUTSELECT
    { AMPWORD (depth), 0x0022, 0, 1, 10 },                    // DEPTH
    { AMPWORD (bias1), 0x0023, -1, 1, 1 },                    // OFFSET
    { AMPWORD (clipShape2), 0x0010, 0, 9, 1 },                // CLIPTYPE2
    { AMPWORD (sagResistance), 0x0022, 0, 0.25f, 40 },        // RESISTANCE
    { AMPWORD (presenceValue), 0x0022, -1, 1, 10 },           // PRESENCE
    { 0, 0x0060, -50, 13.5f, 1 },                             // LEVEL
    { 0, 0x0070, -1, 1, 1 },                                  // PAN
    { 0, 0x0090, 0, 1, 1 },                                   // BYPASSMODE
    { AMPWORD (damping), 0x0022, 0, 0.1f, 100 },              // BETA
    { AMPWORD (presenceFreq), 0x0231, 500, 5000, 1 },         // PRESFREQ
    { AMPWORD (speakerFreq), 0x0230, 50, 500, 1 },            // SPKRFREQ
    { AMPWORD (speakerGain), 0x0022, 0, 1, 10 },              // SPKRGAIN
    { 0, 0x0000, 0, 0, 0 },                                   // FLAGS
    { AMPWORD (warmth), 0x0022, 0, 1, 10 },                   // WARMTH
    { AMPWORD (thump), 0x0022, 0, 1, 10 },                    // THUMP
    { AMPWORD (globalAmp), 0x0010, 0, 10, 1 },                // GLOBALAMP
    { AMPWORD (wsHighpass), 0x0232, 2, 200, 1 },              // WSHPF
    { AMPWORD (stabilizer), 0x0010, 0, 1, 1 },                // STABILIZER
    { AMPWORD (toneType), 0x0010, 0, 28, 1 },                 // TONETYPE
    { AMPWORD (timeConstant), 0x0042, 0.001f, 1, 10 },        // TIMECONST
    { AMPWORD (tubeBias), 0x0023, 0, 1, 1 },                  // BIAS
    { AMPWORD (feedbackType), 0x0010, 0, 3, 1 },              // FBTYPE
    { AMPWORD (speakerGain2), 0x0022, 0, 2, 5 },              // SPKRGAIN2
};
// clang-format on
#undef AMPWORD

const char* const inputStr[3] = { "LEFT", "RIGHT", "SUM L+R" };
const char* const tone_loc[4] = { "PRE", "POST", "END", "MIDDLE" };
const char* const depthStr[4] = { "PASSIVE", "ACTIVE", "ACTIVE PRES", "ACTIVE DEPTH" };
// Indexed by the TONETYPE value. The 29 entries have to match the table's upper limit of 28 and
// the count passed to setNamedText and nameOf.
const char* const toneStr[29] = { "ACTIVE",    "PASSIVE",    "BROWNFACE",  "BLACKFACE", "BLUES",    "TOP BOOST",
                                  "PLEXI",     "BOUTIQUE",   "HI POWER",   "USA CLEAN", "USA LEAD", "RECTO ORG",
                                  "RECTO RED", "SKYLINE",    "GERMAN",     "BLUES JR",  "WRECKER",  "VINTAGE",
                                  "CA3+SE",    "FREYER D60", "MR Z 38 SR", "EURO UBER", "PVH 5105", "SOLO X99",
                                  "CORNCOB",   "EURO",       "CAROLANN",   "CITRUS",    "BRIT JM45" };
const char* const boostStr[2] = { " < >", "BOOST" };
const char* const brightStr[2] = { "< >", "BRT" };

DISTORT* asAmp (void* block) noexcept
{
    return static_cast<DISTORT*> (block);
}

// Reads a column of the voicing that belongs to the amp's current type, so the result changes as
// soon as type does.
float cell (const DISTORT* amp, int column) noexcept
{
    return ampModelCell (amp->type, column);
}

// Goes back through the public setter, so a voicing value gets the same storing, design and tap
// reload as a value set from outside.
void setWithAction (DISTORT* amp, int index, int action, float value) noexcept
{
    distortion_set (amp, index, action, value);
}

// Builds a band-pass from its two edges. The centre is their geometric mean and Q is centre over
// width: edges 5000 and 20 give f0 = 316.2 and Q = 316.2 / 4980 = 0.063. Only the frequency is
// scaled by gRECIPUS, because Q is a ratio and does not depend on the rate. The upper edge has to
// lie above the lower one, or the division yields infinity or a negative Q.
void designBandPass (BIQUAD& band, float upper, float lower) noexcept
{
    const float f0 = sqrtf (upper * lower);
    band.type = 2;
    band.freq = f0 * gRECIPUS;
    band.Q = f0 / (upper - lower);
    initBiquadStereo (&band);
}

// Warmth moves one corner of two mirrored shelves. At 0, G is 20 and fz is 40000, equal to fp, so
// both shelves are flat; at 0.3, G is 8.14 and fz about 16300; at 1, fz is 2000. The second shelf
// takes the same corners swapped, so it undoes the tilt of the first.
void designWarmth (DISTORT* amp) noexcept
{
    const float G = powf (20.0f, 1.0f - amp->warmth);
    const auto fz = static_cast<float> (2000.0 * static_cast<double> (gRECIPUS) * G);
    const float fp = 40000.0f * gRECIPUS;
    designShelf (&amp->warmth1, fz, fp, 0);
    designShelf (&amp->warmth2, fp, fz, 0);
}

// A real or raw set replaces bits 1 to 3 and clears the bits above them: word 1 with value 10
// becomes 11, bypass kept, bright and boost on. A step acts on the bright bit alone. Other
// actions, such as a reapply, leave the word as it is.
void setFlags (DISTORT* amp, int action, int value) noexcept
{
    int32_t& word = amp->header.params[DISTORT_FLAGS];
    if (action == actionSetReal || action == actionSetRaw)
        word = (word & 1) | (value & 0x0E); // bit 0 is the bypass, owned by parameter 1001
    else if (action == actionStepUp || action == actionStepDown)
        setParamBit (&word, &amp->bright, action, 0, flagsBright);
    // Both members are read back from the word whatever the action was, so they cannot drift from
    // the stored value.
    amp->bright = (word >> flagsBright) & 1;
    amp->boost = (word >> flagsBoost) & 1;
}

// Copies a stored amp over this amp's raw values and then, unless the action is a reapply, applies
// them. Slot 0 and empty slots change only the displayed text.
void recallGlobalAmp (DISTORT* amp, int action) noexcept
{
    const int slot = amp->globalAmp;
    char text[valueStrWidth] = "OFF";
    if (slot != 0)
    {
        std::strcpy (text, "GLOBAL ");
        // "GLOBAL " takes seven characters, so the number starts at text + 7 and gets the
        // remaining space as its size; slot 3 reads "GLOBAL 3".
        itostr (text + 7, sizeof (text) - 7, slot);
    }
    bool copied = false;
    if (slot >= 1 && slot <= globalAmpSlots)
    {
        const int32_t* memory = globalAmpParams[slot - 1];
        // An empty slot must not be recalled, as its zeros would wipe the amp. TYPE and DRIVE are
        // the two words tested.
        if (memory[0] + memory[1] != 0)
        {
            int32_t* raw = amp->header.params;
            // The selected slot is left alone; otherwise the slot number saved inside the memory
            // would replace the one just chosen.
            for (int i = 0; i < DISTORT_NUMPARAMS; ++i)
                if (i != DISTORT_GLOBALAMP)
                    raw[i] = memory[i];
            copied = true;
        }
    }
    // A reapply stops after the copy for two reasons: its callers go on to apply the parameters
    // themselves, and the nested call below arrives here with actionReapply, so without this test
    // it would recurse forever.
    if (copied && action != actionReapply)
    {
        distortion_set (amp, DISTORT_GLOBALAMP, actionReapply, 0.0f);
        // TYPE comes first, with actionReapply, so the voicing is loaded without writing its list
        // of defaults over the recalled values.
        for (int p = 0; p < DISTORT_NUMPARAMS; ++p)
            distortion_set (amp, p, actionReapply, distortionInitvals[p]);
        updateTone (amp);
        updateDrive (amp);
    }
    setValueText (DISTORT_GLOBALAMP, text);
}

// Writes the whole raw array into the selected slot; with slot 0 or a null array it does nothing.
// distortion_gui calls it after step and enter messages, which keeps the slot in line with edits
// made on the pages.
void storeGlobalAmp (const DISTORT* amp) noexcept
{
    const int slot = amp->globalAmp;
    if (slot < 1 || slot > globalAmpSlots || amp->header.params == nullptr)
        return;
    for (int i = 0; i < DISTORT_NUMPARAMS; ++i)
        globalAmpParams[slot - 1][i] = amp->header.params[i];
}

// Redesigns whatever depends on a parameter that setParam has just stored, so it reads the
// members, not the arguments. FLAGS is the exception and uses value, because its table row has no
// field. Parameters that reach the default case need no design step here.
void ownParameter (DISTORT* amp, int index, int action, float value) noexcept
{
    switch (index)
    {
        case DISTORT_TYPE:
            setValueText (index, model[amp->type].name);
            distortion_setType (amp, action);
            break;
        case DISTORT_DRIVE:
        {
            // Raw drive runs from 0 to 254, so fraction falls from 1 to 0. The low-pass corner
            // slides from column 62 at raw 0 to column 63 at raw 254; raw 127 lands halfway. It
            // depends on the type, hence the DRIVE reapply at the end of distortion_setType.
            const float fraction = 1.0f - static_cast<float> (amp->header.params[index]) / 254.0f;
            designFirstOrder (&amp->preDriveLowpass, cell (amp, 63) + (cell (amp, 62) - cell (amp, 63)) * fraction, 0);
            updateDrive (amp);
            break;
        }
        case DISTORT_HPFREQ:
            // setParam has already written the new corner into lowCut.cutoff, but the taps keep
            // the old design until initIIRStereo runs.
            amp->lowCut.kind = 1;
            initIIRStereo (&amp->lowCut);
            break;
        case DISTORT_LPFREQ:
            // The parameter gives the upper edge only; the lower one is column 43 of the voicing.
            designBandPass (amp->highCutBand, amp->highCut, cell (amp, 43));
            break;
        case DISTORT_BRIGHTCAP:
            updateDrive (amp);
            break;
        case DISTORT_WSLPF:
        // Both edges lead to the same band, so changing either one redesigns it from the current
        // pair.
        case DISTORT_WSHPF:
            designBandPass (amp->waveshaperBand, amp->wsLowpass, amp->wsHighpass);
            break;
        case DISTORT_XFHPF:
            // The last argument picks the kind: 1 for a high-pass, 0 for a low-pass. The scaled
            // frequency belongs to the oversampled part of the chain.
            designFirstOrder (&amp->transformerLow, amp->xfHighpass * gRECIPUS, 1);
            updateTone (amp);
            break;
        case DISTORT_XFLPF:
            designFirstOrder (&amp->transformerHigh, amp->xfLowpass * gRECIPUS, 0);
            updateTone (amp);
            break;
        case DISTORT_TONELOC:
            setNamedText (index, tone_loc, 3, amp->toneLocation);
            break;
        case DISTORT_INPUTSELECT:
            setNamedText (index, inputStr, 3, amp->inputSelect);
            break;
        case DISTORT_RESISTANCE:
            // Zero resistance cannot be inverted. It gets the conductance of 0.001, which is 1000,
            // and a full supply of 1; any other value is inverted, so 0.1 gives 10.
            if (amp->sagResistance == 0.0f)
            {
                amp->sagConductance = 1000.0f;
                amp->supply = 1.0f;
                setValueText (index, "P.A. OFF");
            }
            else
                amp->sagConductance = 1.0f / amp->sagResistance;
            break;
        case DISTORT_SPKRFREQ:
            amp->speakerResonance.freq = amp->speakerFreq * gRECIPUS;
            initBiquadStereo (&amp->speakerResonance);
            break;
        case DISTORT_SPKRGAIN:
            // The stored range 0 to 1 becomes a resonance gain of 0 to 20, so 0.5 gives 10.
            amp->speakerResonance.gain = 20.0f * amp->speakerGain;
            initBiquadStereo (&amp->speakerResonance);
            break;
        case DISTORT_FLAGS:
            setFlags (amp, action, truncToInt (value));
            updateTone (amp);
            updateDrive (amp);
            break;
        case DISTORT_WARMTH:
            designWarmth (amp);
            break;
        case DISTORT_THUMP:
            // With the power amp bypassed globally the effective thump is 0, while the stored
            // setting survives and returns when THUMP is applied again with the bypass off.
            amp->thumpEffective = global.powerAmpBypass == 0 ? amp->thump : 0.0f;
            break;
        case DISTORT_GLOBALAMP:
            recallGlobalAmp (amp, action);
            break;
        case DISTORT_STABILIZER:
            setNamedText (index, onoffStr, 2, amp->stabilizer);
            updateTone (amp);
            break;
        case DISTORT_TONETYPE:
            setNamedText (index, toneStr, 29, amp->toneType);
            updateTone (amp);
            break;
        case DISTORT_FBTYPE:
            setNamedText (index, depthStr, 4, amp->feedbackType);
            updateTone (amp);
            break;
        case DISTORT_BASS:
        case DISTORT_MID:
        case DISTORT_TREBLE:
        case DISTORT_TONEFREQ:
        case DISTORT_TONESPACE:
        case DISTORT_DEPTH:
        case DISTORT_PRESENCE:
        case DISTORT_BETA:
        case DISTORT_PRESFREQ:
        case DISTORT_SPKRGAIN2:
            updateTone (amp);
            break;
        default:
            break;
    }
}

// Handles the numbers outside the parameter table: controller targets and switches. Drive and
// master change only the live member, so the raw value saved with the patch stays as the user set
// it. The switches change bits of the stored FLAGS word.
void memberParameter (DISTORT* amp, int index, int action, float value) noexcept
{
    int32_t* flags = amp->header.params + DISTORT_FLAGS;
    switch (index)
    {
        case DISTORT_LEVELCTRL:
            setLevelCtrl (&amp->header, value);
            break;
        case DISTORT_PANCTRL:
            setPanCtrl (&amp->header, value);
            break;
        case DISTORT_DRIVECTRL:
            // The limits repeat the DRIVE row of paramInfo and have to stay equal to it, or a
            // controller would cover a different range from the knob. The same goes for master
            // below.
            setMemberLog (&amp->drive, action, value, 0.0033f, 0.99f);
            updateDrive (amp);
            break;
        case DISTORT_MASTERCTRL:
            setMemberLog (&amp->master, action, value, 0.01f, 1.0f);
            break;
        case DISTORT_BRIGHTSW:
            setParamBit (flags, &amp->bright, action, truncToInt (value), flagsBright);
            updateDrive (amp);
            break;
        case DISTORT_BOOSTSW:
            setParamBit (flags, &amp->boost, action, truncToInt (value), flagsBoost);
            break;
        case paramEngage:
            // Bypass lives in bit 0 of the FLAGS word, the bit that setFlags preserves.
            setParamBit (flags, &amp->header.bypassed, action, truncToInt (value), 0);
            break;
        default:
            break;
    }
}

// Filter states hold their own taps, so a new design is not heard by a state until it is copied
// here. The function copies everything after each set instead of tracking what changed; a filter
// that parameters can redesign needs an entry in one of the lists.
void reloadStates (DISTORT* amp) noexcept
{
    // The floor of 0.001 keeps the ratio above zero when sag is off. A resistance of 0.1 with a
    // time constant of 0.05 gives 2. The time constant must not be 0.
    amp->sagRatio = (amp->sagResistance > 0.001f ? amp->sagResistance : 0.001f) / amp->timeConstant;
    const float* c = amp->speakerResonance.coefsL;
    // The consumer's order differs from the design's: c[0] moves from the front to the end.
    const float copy[5] = { c[1], c[2], c[3], c[4], c[0] };
    std::memcpy (amp->speakerCoefs, copy, sizeof (copy));
    // distortion_init calls the setter before createStates has built the FIR states, so taps are
    // handed over only to a state whose kind is 2.
    if (amp->upState.kind == 2)
        kitFIRSetTaps (amp->upState, upsampleCoeffs);
    if (amp->downState.kind == 2)
        kitFIRSetTaps (amp->downState, downsampleCoeffs);
    // Pairs of state and design for the second-order sections. The speaker resonance is not among
    // them; its coefficients leave through speakerCoefs above.
    const std::pair<FILTERSTATE*, const BIQUAD*> sections[] = {
        { &amp->driveNetworkState, &amp->driveNetwork },
        { &amp->bassState, &amp->bass },
        { &amp->midState, &amp->mid },
        { &amp->trebleState, &amp->treble },
        { &amp->toneStackState, &amp->toneStack },
        { &amp->waveshaperBandState, &amp->waveshaperBand },
        { &amp->highCutBandState, &amp->highCutBand },
        { &amp->presenceState, &amp->presence },
    };
    for (auto [state, section] : sections)
        reloadState (*state, section->tapsL);
    const std::pair<FILTERSTATE*, const IIRFILTER*> firstOrder[] = {
        { &amp->lowCutState, &amp->lowCut },
        { &amp->shelfAState, &amp->shelfA },
        { &amp->shelfBState, &amp->shelfB },
        { &amp->preDriveState, &amp->preDriveLowpass },
        { &amp->highpassDState, &amp->highpassD },
        { &amp->toneStackPoleState, &amp->toneStackPole },
        { &amp->highpassEState, &amp->highpassE },
        { &amp->lowpassFState, &amp->lowpassF },
        { &amp->transformerLowState, &amp->transformerLow },
        { &amp->transformerHighState, &amp->transformerHigh },
        { &amp->presenceFeedbackState, &amp->presenceFeedback },
        { &amp->warmth1State, &amp->warmth1 },
        { &amp->warmth2State, &amp->warmth2 },
        { &amp->fixed1State, &amp->fixed1 },
        { &amp->fixed2State, &amp->fixed2 },
    };
    for (auto [state, filter] : firstOrder)
        reloadState (*state, filter->tapsL);
}

// Allocates the running states from taps that are already designed, so it has to follow the first
// parameter pass. The states belong to the amp and are released by freeStates.
void createStates (DISTORT* amp) noexcept
{
    kitFIRInit (amp->upState, upsampleCoeffs, gUPSAMPLERATE * gUPSAMPTAPS);
    kitFIRInit (amp->downState, downsampleCoeffs, gDNSAMPTAPS);
    for (auto [state, section] :
         { std::pair { &amp->driveNetworkState, &amp->driveNetwork }, std::pair { &amp->bassState, &amp->bass },
           std::pair { &amp->midState, &amp->mid }, std::pair { &amp->trebleState, &amp->treble },
           std::pair { &amp->toneStackState, &amp->toneStack },
           std::pair { &amp->waveshaperBandState, &amp->waveshaperBand },
           std::pair { &amp->highCutBandState, &amp->highCutBand }, std::pair { &amp->presenceState, &amp->presence },
           std::pair { &amp->speakerResonanceState, &amp->speakerResonance } })
        createBiquadState (*state, section->tapsL);
    for (auto [state, filter] :
         { std::pair { &amp->lowCutState, &amp->lowCut }, std::pair { &amp->shelfAState, &amp->shelfA },
           std::pair { &amp->shelfBState, &amp->shelfB }, std::pair { &amp->preDriveState, &amp->preDriveLowpass },
           std::pair { &amp->highpassDState, &amp->highpassD },
           std::pair { &amp->toneStackPoleState, &amp->toneStackPole },
           std::pair { &amp->highpassEState, &amp->highpassE }, std::pair { &amp->lowpassFState, &amp->lowpassF },
           std::pair { &amp->transformerLowState, &amp->transformerLow },
           std::pair { &amp->transformerHighState, &amp->transformerHigh },
           std::pair { &amp->presenceFeedbackState, &amp->presenceFeedback },
           std::pair { &amp->speakerImpedanceState, &amp->speakerImpedance },
           std::pair { &amp->warmth1State, &amp->warmth1 }, std::pair { &amp->warmth2State, &amp->warmth2 },
           std::pair { &amp->fixed1State, &amp->fixed1 }, std::pair { &amp->fixed2State, &amp->fixed2 } })
        createFirstOrderState (*state, filter->tapsL);
}

// Has to name each state that createStates builds, 2 FIR, 9 second-order and 16 first-order, or
// its memory leaks.
void freeStates (DISTORT* amp) noexcept
{
    for (FILTERSTATE* state : { &amp->upState,
                                &amp->downState,
                                &amp->driveNetworkState,
                                &amp->bassState,
                                &amp->midState,
                                &amp->trebleState,
                                &amp->toneStackState,
                                &amp->waveshaperBandState,
                                &amp->highCutBandState,
                                &amp->presenceState,
                                &amp->speakerResonanceState,
                                &amp->lowCutState,
                                &amp->shelfAState,
                                &amp->shelfBState,
                                &amp->preDriveState,
                                &amp->highpassDState,
                                &amp->toneStackPoleState,
                                &amp->highpassEState,
                                &amp->lowpassFState,
                                &amp->transformerLowState,
                                &amp->transformerHighState,
                                &amp->presenceFeedbackState,
                                &amp->speakerImpedanceState,
                                &amp->warmth1State,
                                &amp->warmth2State,
                                &amp->fixed1State,
                                &amp->fixed2State })
        kitFilterFree (*state);
}

// Each buffer holds one block at the oversampled rate: 256 samples at 6 times make 1536 floats.
// The old buffers are released first, so the function can be repeated after a rate change;
// pointers saved from before are then stale.
void allocateWorkBuffers() noexcept
{
    kitFree (gftempus);
    kitFree (gftempus1);
    gftempus = kitMallocFloat (gUPSAMPLERATE * gBLOCKSIZE);
    gftempus1 = kitMallocFloat (gUPSAMPLERATE * gBLOCKSIZE);
}

// Selects the global amp first, so recalled raw values are in place before the loop applies them.
// With actionSetReal that first call sets slot 0 instead, which keeps an old memory from being
// recalled over the defaults. The loop takes TYPE before the rest, so the individual values land
// on top of the voicing.
void reapplyAll (DISTORT* amp, int action, bool withDefaults) noexcept
{
    distortion_set (amp, DISTORT_GLOBALAMP, action, 0.0f);
    for (int p = 0; p < DISTORT_NUMPARAMS; ++p)
        distortion_set (amp, p, action, withDefaults ? distortionInitvals[p] : 0.0f);
    updateTone (amp);
    updateDrive (amp);
}

// Front-panel pages ------------------------------------------------------------------------------------------------
const int32_t knobmap1[6] = {
    DISTORT_GLOBALAMP, DISTORT_TYPE, DISTORT_DRIVE, DISTORT_BASS, DISTORT_MID, DISTORT_TREBLE
};
const int32_t knobmap2[6] = { DISTORT_PRESENCE,   DISTORT_DEPTH,  DISTORT_BETA,
                              DISTORT_RESISTANCE, DISTORT_MASTER, DISTORT_LEVEL };
// Controller target for each knob position, -1 where the knob has none: the third knob of page 1,
// and the last two of page 2.
const int32_t modifierMap1[6] = { -1, -1, DISTORT_DRIVECTRL, -1, -1, -1 };
const int32_t modifierMap2[6] = { -1, -1, -1, -1, DISTORT_MASTERCTRL, DISTORT_LEVELCTRL };
const char* const knobLabel1[6][2] = { { "GLOBL", "" }, { "TYPE", "" }, { "DRIVE", "" },
                                       { "BASS", "" },  { "MID", "" },  { "TREB", "" } };
const char* const knobLabel2[6][2] = { { "PRES", "" }, { "DEPTH", "" }, { "DAMP", "" },
                                       { "SAG", "" },  { "MSTR", "" },  { "LEVEL", "" } };
const char* const tabLabels[4] = { "PG1", "PG2", "ADV", "MIX" };
// Row i of this list edits parameter paramMap[i], so both arrays must keep the same order and
// length, and pg3info must carry that length.
const char* const paramStr2[19] = { "INPUT SELECT",   "WARMTH",         "THUMP",          "LOW-CUT FREQ",
                                    "HIGH-CUT FREQ",  "BRIGHT CAP",     "TONESTACK TYPE", "TONESTACK FREQ",
                                    "TONE LOCATION",  "PRESENCE FREQ",  "PWR TUBE BIAS",  "B+ CAPACITANCE",
                                    "TRANSFORMER LF", "TRANSFORMER HF", "LF RESONANCE",   "HF RESONANCE",
                                    "SPKR RES FREQ",  "STABILIZER",     "PRES/DEPTH TYPE" };
const int32_t paramMap[19] = { 15, 29, 30, 6, 7, 10, 34, 8, 14, 25, 36, 35, 12, 13, 27, 38, 26, 33, 37 };
// The cursor positions belong to the pages, not to an amp, so both amps open at the same knob.
int32_t pg1Position = 0;
int32_t pg2Position = 0;
LISTBOXINFO pg3info = { 19, 0, 0, 4, 80, 0, paramStr2, valueStr, valueStrWidth, paramMap };

// Maps raw 0 to 254 onto a knob angle of 0 to 1, with 127 at the centre; a missing raw array shows
// as 0.
float rawKnob (const BLOCK* block, int parameter) noexcept
{
    return block->params != nullptr ? static_cast<float> (block->params[parameter]) / 254.0f : 0.0f;
}

// Knob angle from 0 to 1 for page 1. The cast from BLOCK to DISTORT works only while header is the
// first member of DISTORT.
float page1Knob (const BLOCK* block, int ctrl) noexcept
{
    const auto* amp = reinterpret_cast<const DISTORT*> (block);
    switch (ctrl)
    {
        case 0:
            return static_cast<float> (amp->globalAmp) * 0.1f;
        case 1:
            return static_cast<float> (amp->type) / 70.0f;
        case 2:
            // Undoes the logarithmic drive range: 303 is about 1 / 0.0033 and 0.4037 is 1 / log10
            // (300). Drive 0.0033 gives 0, 0.057 gives 0.5 and 0.99 gives 1. It reads the live
            // member, so the knob follows a controller.
            return log10f (303.0f * amp->drive) * 0.4037f;
        default:
            return rawKnob (block, knobmap1[ctrl]);
    }
}

float page2Knob (const BLOCK* block, int ctrl) noexcept
{
    const auto* amp = reinterpret_cast<const DISTORT*> (block);
    switch (ctrl)
    {
        case 4:
            // Master spans two decades: 0.01 gives 0, 0.1 gives 0.5 and 1 gives 1.
            return log10f (100.0f * amp->master) * 0.5f;
        case 5:
            // Level runs from -50 to 13.5, a span of 63.5, so level 0 sits at 0.787.
            return (block->level + 50.0f) / 63.5f;
        default:
            return rawKnob (block, knobmap2[ctrl]);
    }
}
} // namespace

namespace
{
const char* const ampGraphLabels[4] = { "20", "200", "2K", "20K" };
float ampGraphData[2][ampGraphPoints] = {};

/** dB of one section at f Hz; oversampled sections were designed at f / 6 of the base rate. */
float sectionDb (const BIQUAD& section, double f, bool oversampled) noexcept
{
    // An oversampled section holds frequencies scaled down by gRECIPUS, so the test frequency has
    // to be scaled the same way to hit the same point on its curve.
    const double atRate = oversampled ? f * static_cast<double> (gRECIPUS) : f;
    const auto power = calcResponse (&section, static_cast<float> (2.0 * kPI * atRate / gFS));
    // The response is a power, hence 10 log10: a power of 4 is 6.02 dB. A zero or non-finite
    // result counts as 0 dB, so one bad section cannot spoil the sum.
    return power > 0.0f && std::isfinite (power) ? 10.0f * log10f (power) : 0.0f;
}
} // namespace

GRAPH AmpGraph1 = {
    0, 0, 170, 120, ampGraphData[0], -15.0f, 15.0f, ampGraphPoints, 4, 2, 0, 0, 0, 0.0f, ampGraphLabels
};
GRAPH AmpGraph2 = {
    0, 0, 170, 120, ampGraphData[1], -15.0f, 15.0f, ampGraphPoints, 4, 2, 0, 0, 0, 0.0f, ampGraphLabels
};

// Recalculates the curve on each call into the amp's own static buffer and returns a pointer that
// the caller must not free. Other block IDs give nullptr.
GRAPH* distortion_graph (int blockId) noexcept
{
    DISTORT* amp = blockId == ampOneId ? &distortion1 : blockId == ampOneId + 1 ? &distortion2 : nullptr;
    if (amp == nullptr)
        return nullptr;
    auto& graph = blockId == ampOneId ? AmpGraph1 : AmpGraph2;
    for (int j = 0; j < ampGraphPoints; ++j)
    {
        // Spaces the points evenly over three decades, from 20 Hz at j = 0 to 20 kHz at the last;
        // one third of the way is 200 Hz, which suits the axis labels.
        const double f = 20.0 * std::pow (10.0, 3.0 * j / (ampGraphPoints - 1));
        // Adding decibels multiplies the gains of the cascaded sections. The presence filter works
        // at the base rate, the other two at the oversampled one.
        graph.samples[j] = sectionDb (amp->presence, f, false) + sectionDb (amp->speakerResonance, f, true)
                           + sectionDb (amp->highCutBand, f, true);
    }
    return &graph;
}

// Fills the header's process entry without touching any audio.
void distort (void*) noexcept {}

// Single entry for amp parameters. It may be entered again from inside itself, by a type change or
// a global amp recall, and each inner call completes its own store, design and tap reload.
void distortion_set (void* block, int index, int action, float value) noexcept
{
    auto* amp = asAmp (block);
    if (amp == nullptr || amp->header.params == nullptr)
        return;
    const bool own = index >= 0 && index < DISTORT_NUMPARAMS;
    // A default request becomes a real set with the table's start value. For a number outside the
    // table the caller's value is kept.
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (own)
            value = distortionInitvals[index];
    }
    if (own)
    {
        // The store has to come first: ownParameter designs from the members that setParam writes.
        setParam (amp, index, paramInfo, action, value);
        ownParameter (amp, index, action, value);
    }
    else
        memberParameter (amp, index, action, value);
    reloadStates (amp);
}

// Loads the voicing of amp->type. With actionReapply it sets the voicing alone; with another
// action it also writes the type's defaults into the parameters. Bass, mid, treble, master,
// presence and level are not among those defaults, so they survive a change of type.
void distortion_setType (DISTORT* amp, int action) noexcept
{
    stopControl = 1;
    amp->typeChanging = 1;
    const int t = amp->type;
    const auto c = [t] (int column) { return ampModelCell (t, column); };
    for (int i = 0; i < 4; ++i)
        amp->stageConsts[i] = c (i);
    // Five columns per stage starting at 10: stage 0 uses 10 to 14 and stage 4 uses 30 to 34.
    for (int i = 0; i < 5; ++i)
    {
        BIQUAD& stage = amp->stage[i];
        stage.type = ampModelInt (t, 10 + 5 * i);
        stage.freq = c (11 + 5 * i);
        stage.Q = c (12 + 5 * i);
        stage.gain = c (13 + 5 * i);
        initBiquadStereo (&stage);
        amp->stageFlags[i] = ampModelInt (t, 14 + 5 * i);
    }
    // The corners multiplied by this belong to filters in the oversampled part; shelfA and shelfB
    // take theirs unscaled.
    constexpr double sixth = 1.0 / 6.0;
    designShelf (&amp->shelfA, c (37), c (38), 1);
    designShelf (&amp->shelfB, c (39), c (40), 1);
    designShelf (&amp->shelfC, static_cast<float> (c (77) * sixth), static_cast<float> (c (78) * sixth),
                 ampModelInt (t, 80) != 0 ? 1 : 0);
    amp->ampTypeInt = ampModelInt (t, 79);
    designFirstOrder (&amp->highpassD, static_cast<float> (c (65) * sixth), 1);
    amp->midOffset = c (46);
    designFirstOrder (&amp->highpassE, static_cast<float> (c (67) * sixth), 1);
    designFirstOrder (&amp->lowpassF, static_cast<float> (c (66) * sixth), 0);
    amp->speakerResonance.type = 6;
    amp->speakerResonance.Q = c (60);
    amp->speakerResonance.gain = c (61);
    amp->speakerResonance.freq = static_cast<float> (c (59) * sixth);
    initBiquadStereo (&amp->speakerResonance);
    amp->depthShelfConst = c (76);
    // Starts the supply at its full level, so sag from the previous type does not carry over.
    amp->supply = 1.0f;
    amp->supply2 = 0.0f;
    amp->timeConstant = c (68);
    amp->clipShape1 = ampModelInt (t, 52);
    amp->bias2 = c (55);

    // These two pass on the caller's action. After a step of TYPE the list below sets both again
    // with actionSetReal, so the change ends with the voicing's bright value and boost off,
    // whatever the step did to the bits.
    setWithAction (amp, DISTORT_BRIGHTSW, action, c (64));
    setWithAction (amp, DISTORT_BOOSTSW, action, 0.0f);

    // These four are part of the voicing and appear on no panel page, so they are written even on
    // a reapply. That replaces their stored raw values, which is why distortion_resize saves the
    // array first.
    setWithAction (amp, DISTORT_CLIPTYPE2, actionSetReal, c (53));
    setWithAction (amp, DISTORT_OFFSET, actionSetReal, c (54));
    setWithAction (amp, DISTORT_WSHPF, actionSetReal, c (41));
    setWithAction (amp, DISTORT_WSLPF, actionSetReal, c (42));
    // Computed from bias1, so OFFSET has to be set before it.
    amp->dc1 = waveshapeDC (amp->clipShape1, amp->bias1);

    // A reapply must leave stored settings alone, so the defaults are written only for a real
    // change of type.
    if (action != actionReapply)
    {
        const std::pair<int, float> defaults[] = {
            { DISTORT_BRIGHTSW, c (64) },
            { DISTORT_DEPTH, c (69) },
            { DISTORT_BOOSTSW, 0.0f },
            { DISTORT_STABILIZER, 0.0f },
            { DISTORT_TONETYPE, static_cast<float> (config[687]) },
            { DISTORT_HPFREQ, c (35) },
            { DISTORT_LPFREQ, c (36) },
            { DISTORT_TONEFREQ, c (47) },
            { DISTORT_TONESPACE, c (48) },
            { DISTORT_BRIGHTCAP, c (6) },
            { DISTORT_XFHPF, c (44) },
            { DISTORT_XFLPF, c (45) },
            { DISTORT_TONELOC, c (51) },
            { DISTORT_RESISTANCE, c (57) },
            { DISTORT_BETA, c (56) },
            { DISTORT_PRESFREQ, c (58) },
            { DISTORT_SPKRFREQ, c (59) },
            { DISTORT_SPKRGAIN, c (61) },
            { DISTORT_WARMTH, 0.0f },
            { DISTORT_THUMP, 0.0f },
            { DISTORT_TIMECONST, c (68) },
            { DISTORT_BIAS, c (74) },
            { DISTORT_SPKRGAIN2, 1.0f },
        };
        for (auto [parameter, value] : defaults)
            setWithAction (amp, parameter, actionSetReal, value);
        // Drive keeps its stored setting, but its low-pass corner is interpolated between two
        // columns of the voicing and has to be designed again for the new type.
        setWithAction (amp, DISTORT_DRIVE, actionReapply, 0.0f);
    }
    // Depends on clipShape2, which CLIPTYPE2 has just set above.
    amp->dc2 = waveshapeDC (amp->clipShape2, 0.1f);
    // Both flags drop only after the last nested set. A return added higher up would leave them
    // raised.
    amp->typeChanging = 0;
    stopControl = 0;
}

// actionReapply pushes the stored raw values through the design again; actionSetReal loads the
// start values instead.
void distortion_update (DISTORT* amp, int action) noexcept
{
    reapplyAll (amp, action, true);
}

// The order matters: buffers first, then filter types and safe starting values, then parameters,
// and the running states after the first designs exist.
void distortion_init (DISTORT* amp) noexcept
{
    auto* header = &amp->header;
    allocateBlockBuffers (header);
    // Only amp 106 creates the shared buffers, and only its destroy releases them.
    if (header->id == ampOneId)
    {
        allocateWorkBuffers();
        pInterDline = nullptr;
    }
    header->set = distortion_set;
    header->process = distort;
    header->page = distortion_gui;
    header->numParams = DISTORT_NUMPARAMS;
    header->mixParam = DISTORT_LEVEL - 1; // no MIX parameter: the mixer page edits LEVEL, PAN and BYPASSMODE
    header->cpu = 24.0f;
    header->bypassed = 0;
    header->mix = 1.0f;
    header->globalMix = 0;

    // The parameter pass further down calls updateTone and updateDrive, so these types have to be
    // in place before it.
    amp->bass.type = 4;
    amp->mid.type = 6;
    amp->treble.type = 5;
    designFirstOrder (&amp->preDriveLowpass, 10000.0f, 0);
    amp->driveNetwork.type = 4;
    amp->driveNetwork.Q = 0.35f;
    amp->driveNetwork.freq = 20000.0f;
    for (BIQUAD* band : { &amp->waveshaperBand, &amp->highCutBand })
    {
        band->type = 2;
        band->Q = 0.1f;
        band->freq = 100.0f;
        initBiquadStereo (band);
    }
    amp->supply = 1.0f;
    // reloadStates divides by this on the very first parameter set, long before TIMECONST itself
    // is reached.
    amp->timeConstant = 0.05f;
    designFirstOrder (&amp->lowpassF, 8000.0f * gRECIPUS, 0);
    designFirstOrder (&amp->highpassE, 30.0f * gRECIPUS, 1);

    // Reading and writing start at the same place, the beginning of each history.
    amp->upRead = amp->upWrite = amp->upHistory;
    amp->upCoeffs = upsampleCoeffs;
    amp->upLength = gUPSAMPLERATE * gUPSAMPTAPS;
    amp->downRead = amp->downWrite = amp->downHistory;
    amp->downCoeffs = downsampleCoeffs;
    amp->downLength = gDNSAMPTAPS;

    amp->speakerResonance.type = 6;
    amp->speakerResonance.Q = 1.0f;
    amp->speakerResonance.gain = 12.0f;
    amp->speakerResonance.freq = 98.0f * gRECIPUS;
    initBiquadStereo (&amp->speakerResonance);
    designShelf (&amp->speakerImpedance, 2000.0f * gRECIPUS, 8000.0f * gRECIPUS, 0);
    amp->presence.type = 5;
    amp->presence.Q = 0.5f;
    amp->presence.freq = 10000.0f;
    // A shelf whose zero and pole share one corner is flat.
    designShelf (&amp->fixed1, 20.0f * gRECIPUS, 20.0f * gRECIPUS, 1);
    designShelf (&amp->fixed2, 20.0f * gRECIPUS, 20.0f * gRECIPUS, 1);
    amp->spareBiquad.Q = 0.707f;

    // TYPE is left out and set afterwards, so the voicing's defaults win over the general start
    // values.
    for (int p = 1; p < DISTORT_NUMPARAMS; ++p)
        distortion_set (amp, p, actionSetReal, distortionInitvals[p]);
    distortion_set (amp, DISTORT_TYPE, actionSetReal, 0.0f);
    createStates (amp);
    // The second pass runs with the states in existence, so the voicing's taps, the FIR taps
    // included, reach them through reloadStates.
    distortion_set (amp, DISTORT_TYPE, actionSetReal, 0.0f);
}

// Adapts the amp to a new sample rate without changing its settings. The FIR states are rebuilt,
// as their lengths follow the rate constants.
void distortion_resize (DISTORT* amp) noexcept
{
    DELTA_T_DIST = static_cast<float> (1.0 / gFS / gUPSAMPLERATE);
    allocateBlockBuffers (&amp->header);
    allocateWorkBuffers();
    kitFilterFree (amp->upState);
    kitFilterFree (amp->downState);
    kitFIRInit (amp->upState, upsampleCoeffs, gUPSAMPLERATE * gUPSAMPTAPS);
    kitFIRInit (amp->downState, downsampleCoeffs, gDNSAMPTAPS);
    amp->upLength = gUPSAMPLERATE * gUPSAMPTAPS;
    amp->downLength = gDNSAMPTAPS;
    // Without the raw array there are no settings to save or apply, so only the buffers and
    // lengths have been renewed.
    if (amp->header.params == nullptr)
        return;

    // A new rate redesigns every filter, but the amp the user set up stays as it is: the type's voicing is
    // applied without its defaults, and then every stored raw value is applied again at the new rate.
    int32_t kept[DISTORT_NUMPARAMS];
    // distortion_setType writes some raw values even on a reapply, such as OFFSET and WSLPF. The
    // copy brings the user's values back before the loop applies them.
    std::memcpy (kept, amp->header.params, sizeof (kept));
    distortion_setType (amp, actionReapply);
    std::memcpy (amp->header.params, kept, sizeof (kept));
    // TYPE is skipped because it would write those voicing values again, and GLOBALAMP because a
    // recall would copy its slot over the values just restored.
    for (int p = 1; p < DISTORT_NUMPARAMS; ++p)
        if (p != DISTORT_GLOBALAMP)
            distortion_set (amp, p, actionReapply, 0.0f);
    // The loop may have restored another OFFSET and CLIPTYPE2 than the voicing's, so both offsets
    // are computed again from the final values.
    amp->dc1 = waveshapeDC (amp->clipShape1, amp->bias1);
    amp->dc2 = waveshapeDC (amp->clipShape2, 0.1f);
    updateTone (amp);
    updateDrive (amp);
    calcToneStack (amp);
}

// Destroying amp 106 also takes away the buffers that amp 107 shares. The pointers are cleared so
// that a later allocation does not free them twice.
void distortion_destroy (DISTORT* amp) noexcept
{
    freeBlockBuffers (&amp->header);
    if (amp->header.id == ampOneId)
    {
        kitFree (gftempus);
        kitFree (gftempus1);
        gftempus = nullptr;
        gftempus1 = nullptr;
    }
    freeStates (amp);
}

// Draws page 1 and handles its two hidden switches: enter on the TYPE knob (position 1) toggles
// boost, enter on the TREBLE knob (position 5) toggles bright. A result of 1 means knobPage ended
// the page early and the name and switch labels were not drawn.
int distortion_gui_pg1 (DISTORT* amp, int message) noexcept
{
    const KNOBPAGE page { 6, knobmap1, knobLabel1, modifierMap1, nullptr, 9, page1Knob, true };
    if (message == pageEnter && (pg1Position == 1 || pg1Position == 5))
    {
        if (pg1Position == 1)
            distortion_set (amp, DISTORT_BOOSTSW, actionSetReal, amp->boost != 0 ? 0.0f : 1.0f);
        else
            distortion_set (amp, DISTORT_BRIGHTSW, actionSetReal, amp->bright != 0 ? 0.0f : 1.0f);
        patchEdited = 1;
        // The enter is used up; clearing it keeps knobPage from acting on the same press.
        // distortion_gui still holds the original message and saves the global amp.
        message = 0;
    }
    if (knobPage (&amp->header, message, &pg1Position, page) != 0)
        return 1;
    putTypeStr (model[amp->type].name);
    lcdPutStr ({ 23, 50 }, boostStr[amp->boost != 0 ? 1 : 0], 0, 0, 0);
    lcdPutStr ({ 111, 50 }, brightStr[amp->bright != 0 ? 1 : 0], 0, 0, 0);
    return 0;
}

int distortion_gui_pg2 (DISTORT* amp, int message) noexcept
{
    const KNOBPAGE page { 6, knobmap2, knobLabel2, modifierMap2, nullptr, 9, page2Knob, true };
    if (knobPage (&amp->header, message, &pg2Position, page) != 0)
        return 1;
    putTypeStr (model[amp->type].name);
    return 0;
}

// Runs one panel message: reload if asked, then the tab frame, then the page it selects, then the
// global amp store. An amp without a raw array returns 0 before anything is drawn.
int distortion_gui (void* block, int message) noexcept
{
    auto* amp = asAmp (block);
    if (amp == nullptr || amp->header.params == nullptr)
        return 0;
    if (message == pageReapply || message == pageReset)
    {
        // A reset sets the start values, while a reapply works from the stored raw ones.
        reapplyAll (amp, message == pageReapply ? actionReapply : actionSetReal, true);
        if (message == pageReapply)
        {
            // The level, drive and master connections are looked up again only when the page is
            // reapplied.
            modconn[0] = findModifier (amp->header.id, DISTORT_LEVELCTRL);
            modconn[1] = findModifier (amp->header.id, DISTORT_DRIVECTRL);
            modconn[2] = findModifier (amp->header.id, DISTORT_MASTERCTRL);
        }
    }
    const PAGEFRAME frame { 4, tabLabels, nullptr, nullptr, 0, nullptr, 0 };
    // Both messages are already dealt with, so the frame sees a plain 0.
    const int frameMessage = message == pageReapply || message == pageReset ? 0 : message;
    // When the frame returns false the page is not run, and no global amp is stored for this
    // message.
    if (! blockPageFrame (&amp->header, frameMessage, &distortionPage, frame))
        return 1;

    int result = 0;
    switch (distortionPage)
    {
        case 0:
            result = distortion_gui_pg1 (amp, message);
            break;
        case 1:
            result = distortion_gui_pg2 (amp, message);
            break;
        case 2:
            listBoxHandler (&pg3info, message);
            // The message is handed over as the action, which relies on the step messages and step
            // actions having the same numbers. The handler runs first, so the step applies to the
            // row it leaves selected.
            if (message == pageStepUp || message == pageStepDown)
                distortion_set (amp, paramMap[pg3info.selected], message, 0.0f);
            listBox (&pg3info);
            break;
        default:
            // The text pointer starts one row before LEVEL, in line with the mixParam set in
            // distortion_init.
            result = guiMixer (&amp->header, message, valueStr + valueStrWidth * (DISTORT_LEVEL - 1), 1);
            break;
    }
    // Edits flow into the selected global amp at once. Turning to an empty slot 3 therefore leaves
    // the amp as it is and then fills slot 3 with its current settings.
    if (message == pageStepUp || message == pageStepDown || message == pageEnter)
        storeGlobalAmp (amp);
    return result;
}

// Fills in parameters from the voicing of each amp's current type: step 'A' sets the time
// constant, bright cap and depth, step 'B' the tube bias, and other letters change nothing. Amps
// that have not been initialised are skipped.
void distortion_upgrade (char step) noexcept
{
    for (DISTORT* amp : { &distortion1, &distortion2 })
    {
        if (amp->header.params == nullptr || amp->header.set == nullptr)
            continue;
        const int t = amp->type;
        if (step == 'A')
        {
            distortion_set (amp, DISTORT_TIMECONST, actionSetReal, ampModelCell (t, 68));
            distortion_set (amp, DISTORT_BRIGHTCAP, actionSetReal, ampModelCell (t, 6));
            // Bit 2 of the FLAGS word chooses a depth of 0.5 in place of the voicing's own.
            const bool deep = (amp->header.params[DISTORT_FLAGS] & 4) != 0;
            distortion_set (amp, DISTORT_DEPTH, actionSetReal, deep ? 0.5f : ampModelCell (t, 69));
        }
        else if (step == 'B')
            distortion_set (amp, DISTORT_BIAS, actionSetReal, ampModelCell (t, 74));
    }
}

// Registers both records under type 5 along with their life-cycle functions, through which the
// framework reaches them.
void distortion_register() noexcept
{
    registerRecordType<DISTORT, distortion_init, distortion_resize, distortion_destroy, distortion_update> (ampType, { &distortion1, &distortion2 });
}
// Returns a pointer to a static name, so the caller must not free it. Numeric parameters and raw
// values out of range give nullptr; the limit of 71 matches the highest TYPE, 70.
const char* distortion_valueName (int parameter, int raw) noexcept
{
    switch (parameter)
    {
        case DISTORT_TYPE:
            return raw >= 0 && raw < 71 ? model[raw].name : nullptr;
        case DISTORT_TONELOC:
            return nameOf (tone_loc, 3, raw);
        case DISTORT_INPUTSELECT:
            return nameOf (inputStr, 3, raw);
        case DISTORT_BYPASSMODE:
            return nameOf (thruMuteNames(), 2, raw);
        case DISTORT_STABILIZER:
            return nameOf (onoffStr, 2, raw);
        case DISTORT_TONETYPE:
            return nameOf (toneStr, 29, raw);
        case DISTORT_FBTYPE:
            return nameOf (depthStr, 4, raw);
        default:
            return nullptr;
    }
}

} // namespace PROTOCOL1
