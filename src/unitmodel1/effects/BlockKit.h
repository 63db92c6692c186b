#pragma once

// Small helpers the first-generation block families share: their sample buffers, their filter states (which keep
// taps only: the model filters no audio), first-order shelves, value texts from a vocabulary and the word position
// of a record member for the parameter tables. Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

// The rows of the common mixer group in a type's parameter table (mix, level, balance, bypass mode 0 .. 2, global
// mix) and in its member table (mix, level, balance), in that order.
// clang-format off
#define QE_MIXER_GROUP_PARAMINFO \
    { 0, 0x0050, 0, 1, 100 }, { 0, 0x0060, -50, 13.5f, 1 }, { 0, 0x0070, -1, 1, 1 }, { 0, 0x0080, 0, 2, 1 }, \
    { 0, 0x00b0, 0, 1, 1 }
#define QE_MIXER_GROUP_MEMBERINFO { 0, 5, 0, 1 }, { 0, 6, -50, 13.5f }, { 0, 7, -1, 1 }
// clang-format on

namespace PROTOCOL1
{
/** The word position of a record member, as the parameter tables store it. */
constexpr int32_t wordOf (size_t byteOffset) noexcept
{
    return static_cast<int32_t> (byteOffset / sizeof (int32_t));
}

/** A block record with its fixed header data and every other field zero. */
template <typename Record>
Record makeRecord (const BLOCK& header) noexcept
{
    Record record {};
    record.header = header;
    return record;
}

/** Frees the block's two sample buffers and allocates them again at gBLOCKSIZE. */
void allocateBlockBuffers (BLOCK* block) noexcept;
void freeBlockBuffers (BLOCK* block) noexcept;

/** An IIR state of order 2 on a section's taps (b0 b1 b2 a0 a1 a2). */
void createBiquadState (FILTERSTATE& state, const FILTERCOEFFS& taps) noexcept;
/** An IIR state of order 1 on a first-order filter's taps (b0 b1 a0 a1). */
void createFirstOrderState (FILTERSTATE& state, const float* taps) noexcept;
/** Reloads a state from its taps; a state that was never created stays as it is. */
void reloadState (FILTERSTATE& state, const float* taps) noexcept;
void reloadState (FILTERSTATE& state, const FILTERCOEFFS& taps) noexcept;

/** A first-order shelf, the same on both channels: iirshelf (zero, pole, unityAtTop) loaded with initIIR. */
void designShelf (IIRFILTER* filter, float zeroFreq, float poleFreq, int unityAtTop) noexcept;
/** Sets the cut-off and kind (0 low-pass, 1 high-pass) and designs both channels. */
void designFirstOrder (IIRFILTER* filter, float cutoff, int kind) noexcept;

/** Copies names[index] into value-text row; an index outside 0 .. count - 1 is clamped first. */
void setNamedText (int row, const char* const* names, int count, int index) noexcept;
/** The name of a block's type into value-text row: names[type] for a named type, "TYPE n" for a number that the
    codec admits but that has no name (and neither page nor behaviour of its own). */
void setTypeText (int row, const char* const* names, int count, int type) noexcept;
/** The summed magnitude response in dB of count sections (their left channels) at points frequencies from 20 Hz to
    20 kHz, logarithmically spaced (f_j = 20 * 10^(3 j / (points - 1))). */
void summedResponse (const BIQUAD* sections, int count, float* out, int points) noexcept;

/** The raw word of a MIX parameter that has no codec (graphic EQ, parametric EQ, gate/expander): set from a share
    0 .. 1 (action 23) or a raw value (28) and kept within 0 .. 254, so a new block holds the editor's full share;
    nothing in the block derives from it, and other actions leave it as it is. */
void setShareWord (int32_t* raw, int action, float value) noexcept;

/** names[raw] for raw in 0 .. count - 1, else nullptr. */
const char* nameOf (const char* const* names, int count, int raw) noexcept;
/** The two-way bypass-mode names: "THRU", "MUTE". */
const char* const* thruMuteNames() noexcept;

/** The names of the common mixer group's named parameters by their place after the MIX parameter: 3 the bypass mode
    (three modes), 4 the global mix ("OFF", "ON"); nullptr for any other place or a raw value outside the names. */
const char* mixerGroupName (int placeAfterMix, int raw) noexcept;

/** Registers a type code with its record type's set-up, resize, destroy and update functions and hands in the
    type's records (call before initEffects). */
template <typename Record, void (*init) (Record*), void (*resize) (Record*), void (*destroy) (Record*),
          void (*update) (Record*, int)>
void registerRecordType (int typeCode, std::initializer_list<Record*> records) noexcept
{
    BLOCKTYPE type;
    type.init = [] (BLOCK* b) { init (reinterpret_cast<Record*> (b)); };
    type.resize = [] (BLOCK* b) { resize (reinterpret_cast<Record*> (b)); };
    type.destroy = [] (BLOCK* b) { destroy (reinterpret_cast<Record*> (b)); };
    type.update = [] (BLOCK* b, int action) { update (reinterpret_cast<Record*> (b), action); };
    registerBlockType (typeCode, type);
    for (auto* record : records)
        registerBlockRecord (&record->header);
}
} // namespace PROTOCOL1
