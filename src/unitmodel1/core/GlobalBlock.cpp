/*
 * Applies global settings by id: a setter updates the config word and the value in use, then
 * whatever follows from it, such as the note table, an equaliser section, a linear gain or a
 * display text. global_init must give the bands their type, frequency and Q before it sets the
 * ids, since a gain edit redesigns a section from those fields. global_update takes all 42 ids
 * through the same path and then rebuilds customShifts from its words.
 */
#include "unitmodel1/core/GlobalBlock.h"

#include "unitmodel1/core/ValueConversions.h"

#include <cmath>
#include <initializer_list>

namespace PROTOCOL1
{
GLOBAL global = {};
float notes[100] = {};
int32_t customShifts[384] = {};
int32_t noteAbs = 0;
float fnotGlobal = 100.0f;
const char* const stringnames[8] = { "1", "2", "3", "4", "5", "6", "7", "8" };
const float freqs[8] = { 63, 125, 250, 500, 1000, 2000, 4000, 8000 };
const char* const freqstxt[8] = { "63", "125", "250", "500", "1K", "2K", "4K", "8K" };
const char* const paStr[3] = { "ON", "OFF", "ON-NO THUMP" };
// Indexed by id. Both mixes start at 1, the middle of their 0.5 to 1.5 range, the tuning reference
// at 440 Hz, and id 23 at 1, which selects PASSIVE.
const float globalInitvals[42] = { 0, 0, 0, 0, 0, 0, 1.0f, 1.0f, 0, 440.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 1, 0, 0, 0, 0,    0,    0, 0,      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };

namespace
{
const char* const cabinetStr[2] = { "ACTIVE", "BYPASSED" };
const char* const spillStr[4] = { "OFF", "DELAY", "REVERB", "BOTH" };
const char* const toneTypeStr[2] = { "ACTIVE", "PASSIVE" };

BIQUAD ownBands[2][8] = {}; // while no output or effects-loop type hands in its own

constexpr int firstScaleWord = 289;

// Equal-tempered semitones, notes[k] = ref / 32 * 2^(k / 12). With a reference of 440, notes[0] is
// 13.75, notes[12] is 27.5 and notes[60] is 440.
void computeNotes() noexcept
{
    const float ref = global.tuningRef;
    notes[0] = static_cast<float> (ref * 0.03125);
    notes[1] = powf (2.0f, 1.0f / 12.0f) * ref / 32.0f;
    for (int k = 2; k < 100; ++k)
        notes[k] = powf (2.0f, static_cast<float> (k * 0.08333333333333333)) * ref / 32.0f;
}

// Has to run after powerAmpBypass is stored, so that an amp reading it gets the new value. An
// empty pool slot or a block without a set function is skipped.
void reapplyAmps() noexcept
{
    for (int poolIndex : { 0, 1 }) // distortion1, distortion2
        if (auto* amp = poolBlock (poolIndex); amp != nullptr && amp->set != nullptr)
            amp->set (amp, 30, 0, 0.0f);
}

void setBandGain (int output, int band, int configWord, int action, float value) noexcept
{
    BIQUAD& b = outputEqBands (output)[band];
    setParamFloat (&config[configWord], &b.gain, action, value, -12.0f, 12.0f);
    // Only the gain has changed, so the section is designed again with the type, Q and frequency
    // it already holds.
    initBiquadStereo (&b);
}

void setOutputGain (int configWord, float& db, float& linear, int action, float value) noexcept
{
    setParamFloat (&config[configWord], &db, action, value, -12.0f, 12.0f);
    // Decibels to amplitude, 10^(dB / 20): 0 dB gives 1, -12 dB about 0.25 and 12 dB about 3.98.
    linear = powf (10.0f, static_cast<float> (db * 0.05));
}
} // namespace

// Never returns null: a missing block, an unknown type, a type without eqBands or a null result
// all fall back to ownBands. The choice is made afresh on each call, so a caller should not keep
// the pointer across a change of block.
BIQUAD* outputEqBands (int output) noexcept
{
    auto* block = poolBlock (output == 0 ? 63 : 22); // output1, fxloop1
    if (block != nullptr)
        if (const auto* type = findBlockType (block->type); type != nullptr && type->eqBands != nullptr)
            if (auto* bands = type->eqBands (block))
                return bands;
    return ownBands[output == 0 ? 0 : 1];
}

void global_set (int id, int action, float value) noexcept
{
    // Switches and lists take this truncated copy; the float settings take value itself. Ids 0 to
    // 5, 14, 21 and 22, and those outside 0 to 41, change nothing.
    const int v = truncToInt (value);
    if (id >= 15 && id <= 20)
    {
        setParamFloat (&config[280 + id - 15], &global.offsets[id - 15], action, value, -12.7f, 12.7f);
        return;
    }
    if (id >= 24 && id <= 31)
    {
        setBandGain (0, id - 24, 690 + id - 24, action, value);
        return;
    }
    if (id >= 33 && id <= 40)
    {
        setBandGain (1, id - 33, 698 + id - 33, action, value);
        return;
    }

    switch (id)
    {
        case 6:
            setParamFloat (&config[8], &global.reverbMix, action, value, 0.5f, 1.5f);
            break;
        case 7:
            setParamFloat (&config[9], &global.effectsMix, action, value, 0.5f, 1.5f);
            break;
        case 8:
            setParamBool (&config[10], &global.cabinetBypass, action, v);
            setValueText (id, cabinetStr[global.cabinetBypass]);
            break;
        case 9:
            setParamFloat (&config[11], &global.tuningRef, action, value, 430.0f, 450.0f);
            computeNotes();
            break;
        case 10:
            setParamInt (&config[12], &global.powerAmpBypass, action, v, 0, 2);
            reapplyAmps();
            setValueText (id, paStr[global.powerAmpBypass]);
            break;
        case 11:
            setParamBool (&config[13], &global.tunerMute, action, v);
            setValueText (id, onoffStr[global.tunerMute]);
            break;
        case 12:
            setParamInt (&config[14], &global.spillOver, action, v, 0, 3);
            setValueText (id, spillStr[global.spillOver]);
            break;
        case 13:
            setParamBool (&config[15], &global.useOffsets, action, v);
            setValueText (id, onoffStr[global.useOffsets]);
            break;
        case 23:
            // The config word is the only store for this setting; its limits of 0 and 1 match the
            // two texts it indexes.
            setMemberInt (&config[687], action, v, 0, 1);
            setValueText (id, toneTypeStr[config[687]]);
            break;
        case 32:
            setOutputGain (2, global.out1GainDb, global.out1Gain, action, value);
            break;
        case 41:
            setOutputGain (3, global.out2GainDb, global.out2Gain, action, value);
            break;
        default:
            break;
    }
}

void global_init() noexcept
{
    config[277] = 1;
    for (int output : { 0, 1 })
    {
        BIQUAD* bands = outputEqBands (output);
        for (int k = 0; k < 8; ++k)
        {
            bands[k].gain = 0.0f;
            bands[k].freq = freqs[k];
            bands[k].Q = 1.414f;
            bands[k].type = 6;
            initBiquadStereo (&bands[k]);
        }
    }
    for (int id = 0; id < 42; ++id)
        global_set (id, actionSetReal, globalInitvals[id]);
}

void global_update (int action) noexcept
{
    for (int id = 0; id < 42; ++id)
        global_set (id, action, 0.0f);
    for (int i = 0; i < 384; ++i)
    {
        int32_t& word = config[firstScaleWord + i];
        // The word is passed as its own value and held to 103 to 151, so the shifts below stay
        // within -24 to 24.
        setMemberInt (&word, action, word, 103, 151);
        customShifts[i] = word - 127;
    }
}
} // namespace PROTOCOL1
