/*
 * Builds the first generation's description table from small row builders that give each parameter
 * its kind, shown range, unit, default raw word and role. Defaults of continuous parameters go
 * through the unit model's own conversions, so real values become the words that the model stores.
 * The family functions fill the types, with setVariants, setPages and the list helpers available
 * for whole groups of rows. firstGenerationDescription calls them once, sorts the types by id and
 * then adds the modifier addresses, which depend on the finished name, role and control of each
 * parameter.
 */
#include "FirstGenerationDescription.h"
#include "FirstGenerationRows.h"

#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/ParameterNames.h"
#include "unitmodel1/core/ValueConversions.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace configgen
{
namespace gen1
{
namespace
{
// Takes lo and hi in the unit's internal scale and raw as a finished word, which is stored as it
// is.
ParamDescription continuous (int id, const char* name, ParamKind kind, double lo, double hi, int raw, Shown shown)
{
    ParamDescription p;
    p.id = id;
    p.name = name;
    p.kind = kind;
    // The unit shows the ends with the parameter's decimals, and so does the description.
    const double scale = std::pow (10.0, shown.precision);
    // The factor is applied before rounding: -1 to 1 with factor 100 and no decimals becomes -100
    // to 100. checkAsProfiled compares these rounded ends with the ends read from the unit's
    // texts.
    p.minimum = std::round (lo * shown.factor * scale) / scale;
    p.maximum = std::round (hi * shown.factor * scale) / scale;
    p.precision = shown.precision;
    p.unit = shown.unit;
    p.defaultRaw = raw;
    return p;
}

// Works on a copy and returns it, so a role can be wrapped around any builder call.
ParamDescription withRole (ParamDescription p, ParamRole role)
{
    p.role = role;
    return p;
}
} // namespace

// Unpacks a flag word: bits 8 to 11 choose the unit and the low four bits give the decimals. 0x201
// means Hz with one decimal. Percentages ignore the decimals, so 0x502 means % with none.
Shown flagged (int flags, double factor)
{
    static constexpr const char* units[8] = { "", "dB", "Hz", "s", "ms", "%", "deg", "cents" };
    const int unit = (flags >> 8) & 0xF;
    Shown shown;
    shown.factor = factor;
    // Four bits can hold up to 15 but the table has eight entries; higher numbers get an empty
    // unit instead of reading past its end.
    shown.unit = unit < 8 ? units[unit] : "";
    shown.precision = unit == 5 ? 0 : flags & 0xF;
    return shown;
}

// Hands the real default to the model's setter and returns the word it writes. def, lo and hi
// share the internal scale, before any display factor; out only satisfies the call.
int linearRaw (double lo, double hi, double def)
{
    int32_t raw = 0;
    float out = 0.0f;
    PROTOCOL1::setParamFloat (&raw, &out, PROTOCOL1::actionSetReal, static_cast<float> (def), static_cast<float> (lo),
                              static_cast<float> (hi));
    return raw;
}

// Same path as linearRaw through the logarithmic setter; the two must not be mixed, since the same
// default gives different words on the two scales.
int logRaw (double lo, double hi, double def)
{
    int32_t raw = 0;
    float out = 0.0f;
    PROTOCOL1::setParamLog (&raw, &out, PROTOCOL1::actionSetReal, static_cast<float> (def), static_cast<float> (lo),
                            static_cast<float> (hi));
    return raw;
}

// The default is converted with the unscaled range, while the shown ends are scaled in continuous:
// for a range of 0 to 1 shown as 0 to 100, a default of half is passed as 0.5, not 50.
ParamDescription linear (int id, const char* name, double lo, double hi, double def, Shown shown)
{
    return continuous (id, name, ParamKind::lin, lo, hi, linearRaw (lo, hi, def), shown);
}

ParamDescription logarithmic (int id, const char* name, double lo, double hi, double def, Shown shown)
{
    return continuous (id, name, ParamKind::log, lo, hi, logRaw (lo, hi, def), shown);
}

// The raw value is the index into names, so their order matters. Three names give the range 0 to
// 2, and a default of 5 is pulled back to 2. At least one name is required, because std::clamp
// needs an upper bound that is not below the lower one.
ParamDescription named (int id, const char* name, std::vector<const char*> names, int def)
{
    ParamDescription p;
    p.id = id;
    p.name = name;
    p.kind = ParamKind::intList;
    p.minimum = 0.0;
    p.maximum = static_cast<double> (names.size()) - 1.0;
    p.defaultRaw = std::clamp (def, 0, static_cast<int> (names.size()) - 1);
    // Has to come last, since the maximum and the default above still read the size of names.
    p.valueNames = std::move (names);
    return p;
}

// Copies count pointers, not the texts, so the table must have at least count entries and its
// strings must outlive the description.
ParamDescription namedFrom (int id, const char* name, const char* const* table, int count, int def)
{
    return named (id, name, std::vector<const char*> (table, table + count), def);
}

// A list without value names, for values that are shown as numbers. It may start at a number other
// than 0, and lo must not exceed hi.
ParamDescription numbered (int id, const char* name, int lo, int hi, int def)
{
    ParamDescription p;
    p.id = id;
    p.name = name;
    p.kind = ParamKind::intList;
    p.minimum = lo;
    p.maximum = hi;
    p.defaultRaw = std::clamp (def, lo, hi);
    return p;
}

ParamDescription onOff (int id, const char* name, int def)
{
    return namedFrom (id, name, PROTOCOL1::onoffStr, 2, def);
}

ParamDescription tempo (int id, const char* name, int def)
{
    return namedFrom (id, name, PROTOCOL1::tempos, 30, def);
}

ParamDescription lfoShape (int id, const char* name, int def)
{
    return namedFrom (id, name, PROTOCOL1::lfoTypeStr, 9, def);
}

// The default is a fraction from 0 to 1, not a percentage.
ParamDescription mix (int id, const char* name, double def)
{
    return withRole (linear (id, name, 0.0, 1.0, def, percent), ParamRole::mix);
}

ParamDescription level (int id, const char* name)
{
    return withRole (linear (id, name, -50.0, 13.5, 0.0, decibel), ParamRole::level);
}

// The internal range of -1 to 1 is shown as -100 to 100 without a unit, with the centre as
// default.
ParamDescription balance (int id, const char* name)
{
    return withRole (linear (id, name, -1.0, 1.0, 0.0, { 100.0, 0, "" }), ParamRole::balance);
}

// Uses the sixth and seventh entries of the shared mode table, so raw 0 means entry 5 there. The
// other two variants start at entry 0, which makes the same raw word stand for a different mode.
ParamDescription bypassMode2 (int id, const char* name)
{
    return withRole (namedFrom (id, name, PROTOCOL1::bypassModeStr + 5, 2, 0), ParamRole::bypassMode);
}

ParamDescription bypassMode3 (int id, const char* name)
{
    return withRole (namedFrom (id, name, PROTOCOL1::bypassModeStr, 3, 0), ParamRole::bypassMode);
}

ParamDescription bypassMode5 (int id, const char* name)
{
    return withRole (namedFrom (id, name, PROTOCOL1::bypassModeStr, 5, 0), ParamRole::bypassMode);
}

ParamDescription globalMix (int id, const char* name)
{
    return withRole (onOff (id, name, 0), ParamRole::globalMix);
}

// Described so that the ids stay contiguous, but without a control; modifierAddress therefore
// gives it no address.
ParamDescription bypassWord (int id, const char* name)
{
    auto p = withRole (onOff (id, name, 0), ParamRole::bypass);
    p.control = ControlKind::none;
    return p;
}

// Keeps a stored word in the description without showing a control for it. The default is a raw
// word, limited to 0 to 254.
ParamDescription hidden (int id, const char* name, int defRaw)
{
    // A raw word of 255 values reads as a continuous parameter: the profiler takes only lists up to 253 for lists.
    auto p = continuous (id, name, ParamKind::lin, 0.0, 254.0, std::clamp (defRaw, 0, 254), { 1.0, 0, "" });
    p.control = ControlKind::none;
    return p;
}

namespace
{
/** The two raw words (high byte, low byte) that the model's 16-bit codec stores for def. */
std::pair<int, int> rawWords16 (double lo, double hi, double def)
{
    int32_t raw[2] = { 0, 0 };
    float out = 0.0f;
    PROTOCOL1::setParamDouble (raw, &out, PROTOCOL1::actionSetReal, static_cast<float> (def), static_cast<float> (lo),
                               static_cast<float> (hi), 0.001f);
    return { raw[0], raw[1] };
}
} // namespace

// Describes the low byte of a 16-bit time as a word of its own. It must get the same lo, hi and
// def as the matching time16 call, or the two defaults will not combine to the intended time.
ParamDescription time16Low (int id, const char* name, double lo, double hi, double def)
{
    return hidden (id, name, rawWords16 (lo, hi, def).second);
}

// Describes the high byte, which carries the control, and refers to the low byte by name; lowName
// must be a parameter of the same type. The range is in seconds, so a hi of 2 is shown as 2000 ms,
// while lo affects only the default word.
ParamDescription time16 (int id, const char* name, const char* lowName, double lo, double hi, double def)
{
    // The shown bottom of a 16-bit time is 31 by the unit's convention; the top is the range's end in milliseconds.
    ParamDescription p;
    p.id = id;
    p.name = name;
    p.kind = ParamKind::b16;
    p.minimum = 31.0;
    p.maximum = std::round (hi * 1000.0);
    p.unit = "ms";
    p.defaultRaw = rawWords16 (lo, hi, def).first;
    p.control = ControlKind::knob16Bit;
    p.secondaryParameter = lowName;
    return p;
}

// Numbers a run of similar parameters without gaps: firstId 44 with four names gives ids 44 to 47,
// and make also receives k from 0 to 3 for values that vary along the run.
std::vector<ParamDescription> each (int firstId, std::initializer_list<const char*> names,
                                    const std::function<ParamDescription (int id, const char* name, int k)>& make)
{
    std::vector<ParamDescription> rows;
    int k = 0;
    for (const auto* n : names)
    {
        rows.push_back (make (firstId + k, n, k));
        ++k;
    }
    return rows;
}

// Records for each parameter the indexes of the sets that contain its id: an id in sets 0 and 2
// gets the variants 0 and 2, an id in none gets an empty list. The parameters and typeParam must
// be set before the call, and a second call would append the indexes again.
void setVariants (EffectDescription& type, const std::vector<std::set<int>>& pagesByType)
{
    for (auto& p : type.parameters)
    {
        if (p.role != ParamRole::normal || p.id == type.typeParam)
            continue;
        for (size_t v = 0; v < pagesByType.size(); ++v)
            if (pagesByType[v].count (p.id) != 0)
                p.variants.push_back (static_cast<int> (v));
    }
}

// Replaces the type's page list and assigns a page to each parameter of normal role. If several
// pages hold an id, the last one wins.
void setPages (EffectDescription& type, const std::vector<PageRows>& pages)
{
    type.pages.clear();
    for (const auto& page : pages)
        type.pages.push_back (page.name);
    for (auto& p : type.parameters)
    {
        if (p.role != ParamRole::normal)
            continue;
        for (const auto& page : pages)
            if (page.ids.count (p.id) != 0)
                p.page = page.name;
        // A page with an empty id set collects whatever no other page claimed. This relies on the
        // page being empty beforehand; one assigned earlier is kept.
        if (*p.page == 0)
            for (const auto& page : pages)
                if (page.ids.empty())
                    p.page = page.name;
    }
}

// Both ends are included, so 3 to 5 adds three ids; a from above to adds nothing.
void addRange (std::set<int>& ids, int from, int to)
{
    for (int id = from; id <= to; ++id)
        ids.insert (id);
}

// Takes the rows by value so that the result of a builder such as each can be passed directly and
// moved into the list. Rows are appended in order, which matters because ids must follow
// positions.
void add (std::vector<ParamDescription>& list, std::vector<ParamDescription> rows)
{
    for (auto& r : rows)
        list.push_back (std::move (r));
}

namespace
{
/** Members whose names do not follow the parameter's name plus "CTRL". */
struct MemberAlias
{
    const char* parameter;
    const char* member;
};

// clang-format off
constexpr MemberAlias memberAliases[] = {
    { "MULTITAP_INGAIN", "MULTITAP_GAINCTRL" },
    { "MEGATAP_INGAIN", "MEGATAP_GAINCTRL" },
    { "QUADCHO_MASTERTIME", "QUADCHO_MSTRTIMECTRL" },
    { "QUADCHO_MASTERLVL", "QUADCHO_MSTRLVLCTRL" },
    { "QUADCHO_MASTERPAN", "QUADCHO_MSTRPANCTRL" },
    { "QUADCHO_MASTERRATE", "QUADCHO_MSTRRATECTRL" },
    { "QUADCHO_MASTERDEPTH", "QUADCHO_MSTRDEPTHCTRL" },
    { "QUADCHO_MASTERFDBK", "QUADCHO_MSTRFDBKCTRL" },
    { "RESONATOR_MASTERFREQ", "RESONATOR_MSTRFREQCTRL" },
    { "RESONATOR_MASTERLVL", "RESONATOR_MSTRLVLCTRL" },
    { "RESONATOR_MASTERPAN", "RESONATOR_MSTRPANCTRL" },
    { "RESONATOR_MASTERFDBK", "RESONATOR_MSTRFDBKCTRL" },
    { "RESONATOR_MASTERQ", "RESONATOR_MSTRQCTRL" },
    { "PITCH_ARPRUN", "PTICH_RUNCTRL" },
    { "FILTER_BAL", "FILTER_PANCTRL" },
};
// clang-format on

/** Members that the unit's name table lists but whose setters ignore them: a modifier on them would do nothing. */
constexpr const char* ignoredMembers[] = {
    "COMP_MIXCTRL",     "GEQ_MIXCTRL",     "PEQ_MIXCTRL",        "MULTICOMP_MIXCTRL",
    "WAH_MIXCTRL",      "GATE_MIXCTRL",    "CROSSOVER_MIXCTRL",  "ENHANCER_WIDTHCTRL",
    "DISTORT_BASSCTRL", "DISTORT_MIDCTRL", "DISTORT_TREBLECTRL",
};

/** The modifier address of a parameter: its modifier-driven member (200 and up), 255 for a bypass mode (a modifier
    on it switches the block's bypass), 0 when nothing can drive it or it has no control to show a modifier on. */
int modifierAddress (const ParamDescription& p)
{
    // Tested before the control, so a bypass mode gets its address even if it has no control.
    if (p.role == ParamRole::bypassMode)
        return 255;
    if (p.control == ControlKind::none)
        return 0;
    // The member name is derived first and then replaced if an alias exists: FILTER_BAL would give
    // FILTER_BALCTRL, but the alias turns it into FILTER_PANCTRL.
    std::string member = std::string (p.name) + "CTRL";
    for (const auto& alias : memberAliases)
        if (std::string (alias.parameter) == p.name)
            member = alias.member;
    // Compared after the alias step, so the ignored list must hold final member names.
    for (const auto* ignored : ignoredMembers)
        if (member == ignored)
            return 0;
    const int number = PROTOCOL1::getGlobalParameterIDFromName (member);
    // A failed lookup and a number outside 200 to 255 both end as 0, meaning no modifier.
    return number >= 200 && number < 256 ? number : 0;
}
} // namespace
} // namespace gen1

// The table is built on the first call and kept until the program ends, so callers may hold on to
// the reference.
const std::vector<EffectDescription>& firstGenerationDescription()
{
    static const std::vector<EffectDescription> table = []
    {
        std::vector<EffectDescription> types;
        gen1::addAmpFamily (types);
        gen1::addTimeFamily (types);
        gen1::addModulationFamily (types);
        gen1::addToneFamily (types);
        // Puts the types in id order regardless of the order in which the families added them.
        std::sort (types.begin(), types.end(), [] (const auto& a, const auto& b) { return a.typeID < b.typeID; });
        // Only addresses still at 0 are filled in, so a value set by a family function takes
        // precedence over the derived one.
        for (auto& type : types)
            for (auto& p : type.parameters)
                if (p.modifierID == 0)
                    p.modifierID = gen1::modifierAddress (p);
        return types;
    }();
    return table;
}
} // namespace configgen
