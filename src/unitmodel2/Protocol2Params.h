#pragma once

// Parameter values of the second-generation model: the scaling setters that turn an action and a value into a raw word
// in `patch` and a scaled block member, the table-driven setter, parameter access by block id, profile defaults and the
// pitch blocks' custom scale. Callers hold the model lock (see Protocol2Records.h).

#include "unitmodel2/Protocol2Records.h"

namespace PROTOCOL2
{
/** Note lengths in beats of tempo divisions 1 .. 29 (index 0 unused). */
extern const float tempoTable[30];

void setParamInt (int* raw, int* out, int action, int value, int min, int max) noexcept;
void setParamBool (int* raw, int* out, int action, int value) noexcept;
void setParamIntXL (int* raw, int* out, int action, int value, int min, int max) noexcept;
void setParamIntWrap (int* raw, int* out, int action, int value, int min, int max) noexcept;
void setMemberIntWrap (int* member, int action, int value, int min, int max) noexcept;
void setParamInt16 (int* raw, float* out, int action, float value, float min, float max) noexcept;
/** Linear: the stored word 0 .. 65534; out = min + word / 65534 x (max - min). */
void setParamFloat (int* raw, float* out, int action, float value, float min, float max, float step) noexcept;
/** Logarithmic: the stored word 0 .. 65534; out = min x (max / min)^(word / 65534). */
void setParamLog (int* raw, float* out, int action, float value, float min, float max) noexcept;
void setMemberLog (float* member, int action, float value, float min, float max) noexcept;
float linearInterp (const float* table, float x, int n) noexcept;
void calcGain (BLOCK* block) noexcept;
/** Rate in Hz of tempo division index at the controllers block's tempo (at least 30 bpm); index 0 gives infinity. */
float calcRate (int index) noexcept;
void setLevel (BLOCK* block, int* raw, int ignored, int action, float value) noexcept;
void setBal (BLOCK* block, int* raw, int ignored, int action, float value) noexcept;
void setBypCtrl (BLOCK* block, float x) noexcept;
void setGlobalMix (BLOCK* block, int* raw, int ignored, int action, int value) noexcept;
void setBypassMode (BLOCK* block, int* raw, int ignored, int action, int value) noexcept;
void setBypassMode2 (BLOCK* block, int* raw, int ignored, int action, int value) noexcept;
void setBypassMode3 (BLOCK* block, int* raw, int ignored, int action, int value) noexcept;

/** Applies row index of a block type's parameter table to the stored word and the block member. */
void setParam (void* block, int index, const PARAMINFO* table, int action, float value) noexcept;

/** The selected parameter set of a block (0 = X, 1 = Y), always within the block's sets. */
int getSelectedSet (const BLOCK* block) noexcept;
/** The stored word of parameter p in set s of a block, or null when p lies outside the block's room. */
int* getParamWord (BLOCK* block, int set, int p) noexcept;

/** The value of a parameter as a double; 0 for unknown blocks and parameters. */
double getParamVal (int effect, int parameter);
/** Stores and applies one value (1001 = the block's bypass parameter). Sends nothing to the unit. */
void setParamVal (int effect, int parameter, float value);
/** The profile default of a parameter. */
double getParamDefault (int effect, int parameter);
/** Stores the profile default into set `set`, or into the selected set when `set` is negative. */
void setParamValDefault (int effect, int parameter, int set);
/** Keeps the custom scale of a pitch block strictly increasing from note `note` (1 .. 7) on. */
void setCustomScale (PITCH* block, int action, int note) noexcept;

/** The bypass parameter of an effect type for a unit kind (3 = second generation); -1 when it has none. */
int getBypassParameter (int type, int kind) noexcept;
/** First word of parameter set `set` (0 = X, 1 = Y) of an effect's area in `record`; null outside 100 .. 170. */
int* getEffectParamPointer2 (PATCH* record, int effectId, int set) noexcept;

//==============================================================================
/** What the model needs of the rest of the editor. Every hook may be null; the model then does without. */
struct LOOPERSTATE
{
    int flags;       // bits 0 .. 6 of the unit's looper-state reply
    int secondState; // the reply's second state byte
};

struct HostHooks
{
    /** The grid model's bypass of the cell that holds effectId. */
    void (*setBypassBlock) (int effectId, bool bypass, bool notify) = nullptr;
    /** Hands the modifier records on to the dialogs (rate-limited by the receiver). */
    void (*sendModifierMessage) (void* filter, MODIFIER* records) = nullptr;
    /** Fills the unit's last looper state; false when no protocol is in use. */
    bool (*getLooperState) (LOOPERSTATE& state) = nullptr;
};

void setHostHooks (const HostHooks& hooks) noexcept;
const HostHooks& getHostHooks() noexcept;
} // namespace PROTOCOL2
