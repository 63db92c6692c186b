#pragma once

// Row builders of the first-generation description table. Each builder takes a parameter the way the unit model's
// codecs hold it (engineering range, default as an engineering value) and returns its description: the shown range
// (engineering value times a display factor), the unit text, and the default as the raw value that the model's own
// codec stores for it, so that the table and the model can never disagree about a default.

#include "ParamDescription.h"

#include <functional>
#include <initializer_list>
#include <set>
#include <vector>

namespace configgen::gen1
{
/** How a continuous value is shown: engineering value times factor, with precision decimals and a unit text. */
struct Shown
{
    double factor = 1.0;
    int precision = 2;
    const char* unit = "";
};

inline constexpr Shown plain { 1.0, 2, "" };
inline constexpr Shown plain1 { 1.0, 1, "" };
inline constexpr Shown percent { 100.0, 0, "%" };
inline constexpr Shown decibel { 1.0, 1, "dB" };
inline constexpr Shown hertz { 1.0, 0, "Hz" };
inline constexpr Shown hertz1 { 1.0, 1, "Hz" };
inline constexpr Shown hertz2 { 1.0, 2, "Hz" };
inline constexpr Shown millis { 1000.0, 0, "ms" };
inline constexpr Shown millis1 { 1000.0, 1, "ms" };
inline constexpr Shown seconds { 1.0, 2, "s" };
inline constexpr Shown degrees { 57.29578, 0, "deg" };
inline constexpr Shown cents { 1.0, 0, "cents" };
inline constexpr Shown semitones { 1.0, 0, "st" };

/** The shown form that a parameter-table row's flag word and display factor give: the unit code in bits 8..11
    (1 dB, 2 Hz, 3 s, 4 ms, 5 %, 6 degrees, 7 cents), the decimals in bits 0..3 (none for a percentage). */
Shown flagged (int flags, double factor);

/** A parameter whose raw 0 .. 254 maps linearly onto lo .. hi (the model's setParamFloat and the linear rows). */
ParamDescription linear (int id, const char* name, double lo, double hi, double def, Shown shown = plain);

/** A parameter whose raw 0 .. 254 maps onto lo * (hi / lo)^(raw / 254) (setParamLog and the logarithmic rows). */
ParamDescription logarithmic (int id, const char* name, double lo, double hi, double def, Shown shown = plain);

/** A list with a name per raw value 0, 1, ...; def is the raw value. */
ParamDescription named (int id, const char* name, std::vector<const char*> names, int def);

/** A list with a name per raw value from the model's own table, of which the first count entries are used. */
ParamDescription namedFrom (int id, const char* name, const char* const* table, int count, int def);

/** An integer lo .. hi whose raw value is the number itself (setParamInt without names); def is clamped. Semitone
    shifts keep the unit's raw numbers (127 = no shift), since value names count from raw 0. */
ParamDescription numbered (int id, const char* name, int lo, int hi, int def);

/** An "OFF"/"ON" switch. */
ParamDescription onOff (int id, const char* name, int def);

/** One of the 30 tempo divisions. */
ParamDescription tempo (int id, const char* name, int def = 0);

/** One of the nine LFO shapes. */
ParamDescription lfoShape (int id, const char* name, int def);

/** The common mixer parameters (the model's mix, level, balance, bypass-mode and global-mix codecs). */
ParamDescription mix (int id, const char* name, double def);
ParamDescription level (int id, const char* name);
ParamDescription balance (int id, const char* name);
ParamDescription bypassMode2 (int id, const char* name); // "THRU", "MUTE"
ParamDescription bypassMode3 (int id, const char* name); // "MIX = 0%", "MUTE FX OUT", "MUTE OUT"
ParamDescription bypassMode5 (int id, const char* name); // the three above, "MUTE FX IN", "MUTE IN"
ParamDescription globalMix (int id, const char* name);

/** The raw word that holds the bypass state (written through the setter's bypass number); a switch without a
    control of its own, since the grid and the title bar bypass the block. */
ParamDescription bypassWord (int id, const char* name);

/** A raw word the pages do not edit: a packed flag word, a spare, or the low byte of a 16-bit value. */
ParamDescription hidden (int id, const char* name, int defRaw = 0);

/** A 16-bit time over this raw word (high byte) and the next, lowName (low byte), lo .. hi seconds, shown in
    milliseconds. */
ParamDescription time16 (int id, const char* name, const char* lowName, double lo, double hi, double def);

/** The low byte of such a time: no control of its own, its default the low byte of def. */
ParamDescription time16Low (int id, const char* name, double lo, double hi, double def);

/** One row per name with consecutive ids from firstId; make builds row k from its id, name and k. */
std::vector<ParamDescription> each (int firstId, std::initializer_list<const char*> names,
                                    const std::function<ParamDescription (int id, const char* name, int k)>& make);

/** The raw default that the model's codec stores for an engineering default (exposed for the tests). */
int linearRaw (double lo, double hi, double def);
int logRaw (double lo, double hi, double def);

/** Entry k of a short list of per-row values. */
template <typename T>
T pick (std::initializer_list<T> values, int k)
{
    return values.begin()[k];
}

/** Gives every normal parameter that some type's page shows the list of those types (entry v of pagesByType holds the
    ids that type v shows); a parameter no type lists keeps an empty list and shows with every type. */
void setVariants (EffectDescription& type, const std::vector<std::set<int>>& pagesByType);

/** One page of a type and the ids of the parameters on it; an empty id set takes every parameter no other page
    names. */
struct PageRows
{
    const char* name;
    std::set<int> ids;
};

/** Names the type's pages in order and puts each normal parameter on its page (the mixer roles go to the mixer
    section whatever their page). */
void setPages (EffectDescription& type, const std::vector<PageRows>& pages);

/** Adds the ids from .. to to a set of ids. */
void addRange (std::set<int>& ids, int from, int to);

/** Appends rows to a parameter list. */
void add (std::vector<ParamDescription>& list, std::vector<ParamDescription> rows);

// The per-family parts of the table, each appending its effect types.
void addAmpFamily (std::vector<EffectDescription>& types);        // amp, cabinet, drive
void addTimeFamily (std::vector<EffectDescription>& types);       // delay, multi-delay, megatap, pitch, reverb
void addModulationFamily (std::vector<EffectDescription>& types); // chorus ... vocoder
void addToneFamily (std::vector<EffectDescription>& types);       // dynamics, equalisers, filters, utilities
} // namespace configgen::gen1
