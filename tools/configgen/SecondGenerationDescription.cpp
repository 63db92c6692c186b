/*
 * Builds the table of effect descriptions for the second-generation unit, with one entry for each
 * effect type found in the protocol's effects pool. A few types are written out by hand, with most
 * of their defaults read from the protocol's initial-value tables; the others are derived from the
 * first generation's entry by renumbering its parameters and recomputing their raw defaults.
 * Either way an entry passes through one closing step for sticky mixer settings and the bypass
 * before it joins the table. Descriptions hold bare character pointers, so a name composed at run
 * time must first be stored for good. The shared table is built on its first request, from the
 * pool as it stands then, and is not rebuilt.
 */
#include "SecondGenerationDescription.h"

#include "FirstGenerationDescription.h"
#include "ValueShape.h"

#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel2/Protocol2Controllers.h"
#include "unitmodel2/Protocol2FilterBlocks.h"
#include "unitmodel2/Protocol2Records.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace configgen
{
namespace
{
constexpr auto second = Generation::second;
// Longest run of plain numbers that stays a list: 64 values are kept, 65 become a linear
// parameter.
constexpr int maxWalkedNumbers = 64;

// Names built at run time (spares, cabinets) live here for the life of the process.
const char* keep (const juce::String& text)
{
    // Each string sits in its own allocation, so growth of the vector moves only the owning
    // pointers. Strings held directly in the vector could move with their short text inside them
    // and leave earlier results dangling.
    static std::vector<std::unique_ptr<std::string>> store;
    static std::map<std::string, const char*> known;
    const auto key = text.toStdString();
    // The same text yields the same pointer, so building a table twice adds nothing to the store.
    // Neither container is locked, so calls must not overlap between threads.
    if (auto found = known.find (key); found != known.end())
        return found->second;
    store.push_back (std::make_unique<std::string> (key));
    known[key] = store.back()->c_str();
    return store.back()->c_str();
}

// Copies count pointers starting at index first; the characters stay in the source table. The
// caller must keep first + count within that table.
std::vector<const char*> names (const char* const* table, int first, int count)
{
    return { table + first, table + first + count };
}

const std::vector<const char*>& onOff()
{
    static const auto list = names (PROTOCOL1::onoffStr, 0, 2);
    return list;
}

const std::vector<const char*>& bypassModes3()
{
    static const auto list = names (PROTOCOL1::bypassModeStr, 0, 3);
    return list;
}

const std::vector<const char*>& bypassModes2()
{
    // Takes entries 5 and 6 of the shared table. Raw values count from the start of the new list,
    // so raw 0 shows entry 5, not entry 0.
    static const auto list = names (PROTOCOL1::bypassModeStr, 5, 2);
    return list;
}

const std::vector<const char*>& tempoDivisions()
{
    static const auto list = names (PROTOCOL1::tempos, 0, 30);
    return list;
}

/** A continuous parameter whose default is given in shown units. */
ParamDescription continuous (int id, const char* name, ParamKind kind, double minimum, double maximum, int precision,
                             const char* unit, double shownDefault)
{
    // Kind, range and precision are filled in before the default, because the conversion to a raw
    // value works on this description.
    ParamDescription p { .id = id,
                         .name = name,
                         .kind = kind,
                         .minimum = minimum,
                         .maximum = maximum,
                         .precision = precision,
                         .unit = unit };
    // The bounds are sorted first because jlimit needs its lower limit before its upper one, which
    // a range running downwards would break. A default outside the range moves to the nearer end:
    // 0 ms in a range of 1 to 10000 ms becomes 1 ms.
    p.defaultRaw = rawForShownValue (
        p, juce::jlimit (std::min (minimum, maximum), std::max (minimum, maximum), shownDefault), second);
    return p;
}

ParamDescription lin (int id, const char* name, double minimum, double maximum, int precision, const char* unit,
                      double shownDefault)
{
    return continuous (id, name, ParamKind::lin, minimum, maximum, precision, unit, shownDefault);
}

ParamDescription logarithmic (int id, const char* name, double minimum, double maximum, int precision, const char* unit,
                              double shownDefault)
{
    return continuous (id, name, ParamKind::log, minimum, maximum, precision, unit, shownDefault);
}

// The default is an index into valueNames and is not limited here, so the caller must pass one
// that exists.
ParamDescription list (int id, const char* name, std::vector<const char*> valueNames, int defaultRaw = 0)
{
    return { .id = id, .name = name, .kind = ParamKind::intList, .defaultRaw = defaultRaw, .valueNames = valueNames };
}

/** A list of the whole numbers first .. last; its raw value is the number itself. */
ParamDescription count (int id, const char* name, int first, int last, int defaultValue)
{
    // valueNames stays empty, and that is how secondGenerationForm tells a run of plain numbers
    // from a named list. The default is taken as given, without a check against first and last.
    return { .id = id,
             .name = name,
             .kind = ParamKind::intList,
             .minimum = (double) first,
             .maximum = (double) last,
             .defaultRaw = defaultValue };
}

/** A word the unit keeps without a known meaning: described so the ids stay contiguous, shown nowhere. */
ParamDescription spare (const char* prefix, int id)
{
    // The id goes into the name, as in "PEQ_SPARE17", so spares of one effect differ from each
    // other. The kind is linear, so loops that hand out modifiers to continuous parameters must
    // exclude spares themselves.
    auto p = lin (id, keep (juce::String (prefix) + "SPARE" + juce::String (id)), 0.0, 100.0, 0, "%", 0.0);
    p.control = ControlKind::none;
    return p;
}

// Works on its own copy and returns it, so calls can be nested inside an initializer list.
ParamDescription withPage (ParamDescription p, const char* page)
{
    p.page = page;
    return p;
}

ParamDescription withControl (ParamDescription p, ControlKind control)
{
    p.control = control;
    return p;
}

/** The mixer's level in dB, -50 .. 13.5, as every block but the filter has it. */
ParamDescription level (int id, const char* name)
{
    return lin (id, name, -50.0, 13.5, 1, "dB", 0.0);
}

ParamDescription balance (int id, const char* name)
{
    return lin (id, name, -100.0, 100.0, 0, "", 0.0);
}

//==============================================================================
EffectDescription controllers (const char* typeName)
{
    EffectDescription e { .name = typeName, .typeID = 37, .pages = { "LFO", "ADSR 1", "ADSR 2", "Seq", "Global" } };
    // Indexed by parameter id. Several values are stored in other units than the ones shown, hence
    // the factors below. Parameters are pushed in id order from 0 to 77, so position and id agree.
    const auto& init = PROTOCOL2::controllersInitvals;
    const std::vector<const char*> lfoShapes { "SINE",   "TRIANGLE", "SQUARE", "SAW UP",   "SAW DOWN",
                                               "RANDOM", "LOG",      "EXP",    "TRAPEZOID" };
    const std::vector<const char*> adsrModes { "ONCE", "LOOP", "SUST" };
    auto& p = e.parameters;

    for (int lfo = 0; lfo < 2; ++lfo)
    {
        // Six ids for each LFO: the first takes 0 to 5, the second 6 to 11.
        const int b = lfo * 6;
        const auto n = [lfo] (const char* what) { return keep ("CONTROLLERS_LFO" + juce::String (lfo + 1) + what); };
        p.push_back (withPage (list (b, n ("TYPE"), lfoShapes, (int) init[b]), "LFO"));
        p.push_back (withPage (logarithmic (b + 1, n ("FREQ"), 0.05, 20.0, 2, "Hz", init[b + 1]), "LFO"));
        // The factor is 200, not 100: a stored depth of 0.5 is shown as 100 %.
        p.push_back (withPage (lin (b + 2, n ("DEPTH"), 0.0, 100.0, 1, "%", init[b + 2] * 200.0), "LFO"));
        p.push_back (withPage (lin (b + 3, n ("DUTY"), 1.0, 99.0, 1, "%", init[b + 3] * 100.0), "LFO"));
        // Stored in radians and shown in degrees: 1.5708 becomes 90.
        p.push_back (withPage (lin (b + 4, n ("PHASE"), 0.0, 180.0, 1, "DEG", init[b + 4] * 57.29578), "LFO"));
        p.push_back (withPage (list (b + 5, n ("TEMPO"), tempoDivisions(), (int) init[b + 5]), "LFO"));
    }
    for (int adsr = 0; adsr < 2; ++adsr)
    {
        // Eight ids for each envelope, following the LFOs: 12 to 19, then 20 to 27, which leaves
        // 28 for the first global parameter.
        const int b = 12 + adsr * 8;
        const auto n = [adsr] (const char* what) { return keep ("CONTROLLERS_ADSR" + juce::String (adsr + 1) + what); };
        const auto page = adsr == 0 ? "ADSR 1" : "ADSR 2";
        p.push_back (withPage (list (b, n ("MODE"), adsrModes, (int) init[b]), page));
        p.push_back (withPage (list (b + 1, n ("RETRIG"), onOff(), (int) init[b + 1]), page));
        // Times are stored in seconds and shown in milliseconds, so 0.1 becomes 100 ms. SUSTAIN
        // two lines on is a time as well; the height of the envelope is LEVEL, a percentage.
        p.push_back (withPage (logarithmic (b + 2, n ("ATTACK"), 1.0, 10000.0, 0, "ms", init[b + 2] * 1000.0), page));
        p.push_back (withPage (logarithmic (b + 3, n ("DECAY"), 1.0, 10000.0, 0, "ms", init[b + 3] * 1000.0), page));
        p.push_back (withPage (logarithmic (b + 4, n ("SUSTAIN"), 1.0, 10000.0, 0, "ms", init[b + 4] * 1000.0), page));
        p.push_back (withPage (lin (b + 5, n ("LEVEL"), 0.0, 100.0, 1, "%", init[b + 5] * 100.0), page));
        p.push_back (withPage (logarithmic (b + 6, n ("RELEASE"), 1.0, 10000.0, 0, "ms", init[b + 6] * 1000.0), page));
        p.push_back (withPage (lin (b + 7, n ("THRESH"), -80.0, 0.0, 1, "dB", init[b + 7]), page));
    }
    p.push_back (withPage (logarithmic (28, "CONTROLLERS_ENVATTACK", 1.0, 10000.0, 0, "ms", 1.0), "Global"));
    p.push_back (withPage (logarithmic (29, "CONTROLLERS_ENVRELEASE", 1.0, 10000.0, 0, "ms", 1.0), "Global"));
    p.push_back (withPage (lin (30, "CONTROLLERS_ENVTHRESH", -80.0, 0.0, 1, "dB", init[30]), "Global"));
    p.push_back (withPage (lin (31, "CONTROLLERS_ENVGAIN", 1.0, 4.0, 2, "", init[31]), "Global"));
    p.push_back (withPage (count (32, "CONTROLLERS_TEMPO", 30, 250, (int) init[32]), "Global"));
    p.push_back (withPage (list (33, "CONTROLLERS_TEMPOTOUSE", { "PRESET", "GLOBAL" }, (int) init[33]), "Global"));
    p.push_back (withPage (logarithmic (34, "CONTROLLERS_SEQFREQ", 1.0, 30.0, 2, "Hz", init[34]), "Seq"));
    p.push_back (withPage (list (35, "CONTROLLERS_SEQTEMPO", tempoDivisions(), (int) init[35]), "Seq"));
    p.push_back (withPage (count (36, "CONTROLLERS_SEQSTAGES", 2, 16, (int) init[36]), "Seq"));
    // The sixteen stages take ids 37 to 52, with names counted from 1: stage 0 is
    // "CONTROLLERS_SEQ1" at id 37.
    for (int stage = 0; stage < 16; ++stage)
        p.push_back (withPage (lin (37 + stage, keep ("CONTROLLERS_SEQ" + juce::String (stage + 1)), 0.0, 100.0, 1, "%",
                                    init[37 + stage] * 100.0),
                               "Seq"));
    p.push_back (withPage (list (53, "CONTROLLERS_AUTODELAY", onOff(), 0), "Global"));
    p.push_back (withPage (list (54, "CONTROLLERS_SEQRUN", onOff(), 0), "Seq"));
    // Ids 55 to 58, with the names ending in A to D.
    for (int manual = 0; manual < 4; ++manual)
        p.push_back (
            withPage (lin (55 + manual, keep ("CONTROLLERS_MANUAL" + juce::String::charToString ('A' + manual)), 0.0,
                           100.0, 1, "%", 0.0),
                      "Global"));
    // These fill 59 to 74, so that the run values after them land on 75 to 77.
    for (int id = 59; id <= 74; ++id)
        p.push_back (spare ("CONTROLLERS_", id));
    // The run values of the LFOs and the sequencer take no stored word: modifiers drive them, no control shows them.
    p.push_back (withControl (list (75, "CONTROLLERS_LFO1RUN", onOff(), 0), ControlKind::none));
    p.push_back (withControl (list (76, "CONTROLLERS_LFO2RUN", onOff(), 0), ControlKind::none));
    p.push_back (withControl (list (77, "CONTROLLERS_SEQRUNCTRL", onOff(), 0), ControlKind::none));

    // Modifiers may drive the continuous parameters, the two LFO types (ids 0 and 6) and the run
    // values from 75 up. The inner test takes the spares out again: 59 is linear and gets 0, while
    // 75 has no control either but gets 1. Other lists, such as the tempo at 32, keep the modifier
    // id they were built with.
    for (auto& parameter : p)
        if (parameter.kind != ParamKind::intList || parameter.id == 0 || parameter.id == 6 || parameter.id >= 75)
            parameter.modifierID = parameter.control == ControlKind::none && parameter.id < 75 ? 0 : 1;

    e.displays = { { .kind = DisplayDescription::Kind::monitor, .name = "ControllersGraph1", .page = "ADSR 1" },
                   { .kind = DisplayDescription::Kind::monitor, .name = "ControllersGraph2", .page = "ADSR 2" },
                   { .kind = DisplayDescription::Kind::midiControllerListener, .name = "MIDI CC", .page = "Global" } };
    return e;
}

EffectDescription filter (const char* typeName)
{
    // Indexed by parameter id, like the other initial-value tables. The level below is spelled out
    // because this block runs from -20 to 20 dB and cannot use level().
    const auto& init = PROTOCOL2::filterInitvals;
    EffectDescription e { .name = typeName, .typeID = 18, .typeParam = 0, .bypassParam = 8 };
    e.parameters = {
        list (0, "FILTER_TYPE",
              { "FLAT", "LOWPASS", "BANDPASS", "HIGHPASS", "LOWSHELF", "HIGHSHELF", "PEAKING", "NOTCH" },
              (int) init[0]),
        logarithmic (1, "FILTER_FREQ", 20.0, 20000.0, 0, "Hz", init[1]),
        logarithmic (2, "FILTER_Q", 0.1, 10.0, 2, "", init[2]),
        lin (3, "FILTER_GAIN", -12.0, 12.0, 1, "dB", init[3]),
        lin (4, "FILTER_LEVEL", -20.0, 20.0, 1, "dB", init[4]),
        balance (5, "FILTER_BAL"),
        list (6, "FILTER_BYPASSMODE", bypassModes2(), 0),
        list (7, "FILTER_ORDER", { "SINGLE", "DOUBLE" }, (int) init[7]),
        list (8, "FILTER_BYPASS", onOff(), 0),
        lin (9, "FILTER_PANL", -50.0, 50.0, 0, "", init[9] * 50.0),
        lin (10, "FILTER_PANR", -50.0, 50.0, 0, "", init[10] * 50.0),
    };
    // Being continuous is enough of a test here, since this block has no spares. The bypass gets
    // its own modifier id later, in finish.
    for (auto& p : e.parameters)
        if (p.kind != ParamKind::intList)
            p.modifierID = 1;
    e.displays = { { .kind = DisplayDescription::Kind::monitor, .name = "FilterGraph" } };
    return e;
}

EffectDescription parametricEq (const char* typeName)
{
    const auto& init = PROTOCOL2::paraEQInitvals;
    EffectDescription e { .name = typeName, .typeID = 4, .bypassParam = 23, .pages = { "Bands", "Shape" } };
    // Lowest frequency of each band; the top is always a hundred times that. Band 1 covers 20 to
    // 2000 Hz, band 5 covers 200 to 20000 Hz.
    static constexpr double bottoms[5] = { 20.0, 100.0, 100.0, 100.0, 200.0 };
    for (int band = 0; band < 5; ++band)
        e.parameters.push_back (withPage (logarithmic (band, keep ("PEQ_FREQ" + juce::String (band + 1)), bottoms[band],
                                                       bottoms[band] * 100.0, 0, "Hz", init[band]),
                                          "Bands"));
    // Parameters are grouped by kind, not by band: frequencies at 0 to 4, Q at 5 to 9, gains at 10
    // to 14. Band 3 therefore has ids 2, 7 and 12.
    for (int band = 0; band < 5; ++band)
        e.parameters.push_back (
            withPage (logarithmic (5 + band, keep ("PEQ_Q" + juce::String (band + 1)), 0.1, 5.0, 2, "", init[5 + band]),
                      "Shape"));
    for (int band = 0; band < 5; ++band)
        e.parameters.push_back (withPage (
            lin (10 + band, keep ("PEQ_GAIN" + juce::String (band + 1)), -12.0, 12.0, 1, "dB", init[10 + band]),
            "Bands"));
    // Shared by the low and the high band's type; the raw value is the position in this list, so
    // the order matters.
    const std::vector<const char*> bandTypes { "SHELVING", "PEAKING", "BLOCKING" };
    e.parameters.push_back (withPage (list (15, "PEQ_LFTYPE", bandTypes, (int) init[15]), "Shape"));
    e.parameters.push_back (withPage (list (16, "PEQ_HFTYPE", bandTypes, (int) init[16]), "Shape"));
    // Two spares hold 17 and 18, which keeps the level at 19 and the bypass at 23, where
    // bypassParam points.
    e.parameters.push_back (spare ("PEQ_", 17));
    e.parameters.push_back (spare ("PEQ_", 18));
    e.parameters.push_back (level (19, "PEQ_LEVEL"));
    e.parameters.push_back (balance (20, "PEQ_PAN"));
    e.parameters.push_back (list (21, "PEQ_BYPASSMODE", bypassModes2(), 0));
    e.parameters.push_back (list (22, "PEQ_GLOBALMIX", onOff(), 0));
    e.parameters.push_back (list (23, "PEQ_BYPASS", onOff(), 0));
    // The spares are linear too, so the control has to be tested as well; otherwise 17 and 18
    // would be offered to modifiers.
    for (auto& p : e.parameters)
        if (p.kind != ParamKind::intList && p.control != ControlKind::none)
            p.modifierID = 1;
    e.displays = { { .kind = DisplayDescription::Kind::monitor, .name = "PEQGraph" } };
    return e;
}

EffectDescription looper (const char* typeName)
{
    // No modifier ids are handed out in this function. The bypass at id 5 receives one in finish,
    // and the other parameters keep the field's initial value.
    EffectDescription e { .name = typeName, .typeID = 38, .bypassParam = 5, .pages = { "Looper" } };
    e.parameters = {
        lin (0, "LOOPER_MIX", 0.0, 100.0, 0, "%", 100.0),
        level (1, "LOOPER_LEVEL"),
        balance (2, "LOOPER_PAN"),
        list (3, "LOOPER_BYPASSMODE", bypassModes3(), 0),
        list (4, "LOOPER_GLOBALMIX", onOff(), 0),
        list (5, "LOOPER_BYPASS", onOff(), 0),
        lin (6, "LOOPER_DUBLEVEL", 0.0, 100.0, 0, "%", 100.0),
        list (7, "LOOPER_THRESHOLD", onOff(), 0),
        lin (8, "LOOPER_THRESHLEVEL", -80.0, 0.0, 1, "dB", -40.0),
        list (9, "LOOPER_QUANTIZE", onOff(), 0),
        spare ("LOOPER_", 10),
    };
    // The transport: switches bound to the looper's MIDI controllers; the unit reports their state.
    const char* const transport[] = { "LOOPER_RECORD", "LOOPER_PLAY",    "LOOPER_ONCE", "LOOPER_DUB",
                                      "LOOPER_UNDO",   "LOOPER_REVERSE", "LOOPER_HALF" };
    // Ids 11 to 17, in the order of the array above, directly after the spare at 10.
    for (int i = 0; i < 7; ++i)
        e.parameters.push_back (withControl (list (11 + i, transport[i], onOff(), 0), ControlKind::toggle));
    // This table does not pass through secondGenerationForm, so the position stays a list of
    // numbers although its 128 values exceed maxWalkedNumbers.
    e.parameters.push_back (withControl (count (18, "LOOPER_POSITION", 0, 127, 0), ControlKind::none));
    return e;
}

EffectDescription toneMatch (const char* typeName)
{
    // Used for both id 0 and id 5, so raw 0 reads "RUN" and raw 1 "MATCH" in each of them.
    const std::vector<const char*> runMatch { "RUN", "MATCH" };
    const std::vector<const char*> sources {
        "ROW 1", "ROW 2", "ROW 3", "ROW 4", "INPUT 1", "INPUT 2", "BLOCK IN", "USB"
    };
    const std::vector<const char*> channels { "SUM L+R", "LEFT", "RIGHT" };
    EffectDescription e { .name = typeName, .typeID = 39, .bypassParam = 9, .pages = { "Match", "Setup" } };
    e.parameters = {
        withPage (list (0, "TONEMATCH_RUN", runMatch, 0), "Match"),
        withPage (lin (1, "TONEMATCH_AMOUNT", 0.0, 100.0, 1, "%", 100.0), "Match"),
        withPage (lin (2, "TONEMATCH_SMOOTHING", 0.0, 100.0, 1, "%", 0.0), "Match"),
        withPage (withControl (list (3, "TONEMATCH_REFERENCE", onOff(), 0), ControlKind::toggle), "Match"),
        withPage (withControl (list (4, "TONEMATCH_USER", onOff(), 0), ControlKind::toggle), "Match"),
        withPage (withControl (list (5, "TONEMATCH_MATCH", runMatch, 0), ControlKind::toggle), "Match"),
        level (6, "TONEMATCH_LEVEL"),
        balance (7, "TONEMATCH_PAN"),
        list (8, "TONEMATCH_BYPASSMODE", bypassModes3(), 0),
        list (9, "TONEMATCH_BYPASS", onOff(), 0),
        withPage (list (10, "TONEMATCH_REFSOURCE", sources, 0), "Setup"),
        withPage (logarithmic (11, "TONEMATCH_TIME", 0.1, 10.0, 2, "s", 2.5), "Setup"),
        withPage (list (12, "TONEMATCH_REFCHANNEL", channels, 0), "Setup"),
        withPage (list (13, "TONEMATCH_USERCHANNEL", channels, 0), "Setup"),
    };
    e.displays = { { .kind = DisplayDescription::Kind::monitor, .name = "ToneGraph", .page = "Match" } };
    return e;
}

//==============================================================================
// Where a first-generation parameter sits in the second generation's block: the same number, except in the blocks
// whose second-generation parameter set grew in the middle. -1 drops it.
int secondGenerationIdOf (int typeID, int firstGenerationId)
{
    // Within a type no two ids may map to the same result, because derived stores parameters by
    // their new id and the later one would replace the earlier.
    switch (typeID)
    {
        case 17: // pitch: one more word before the custom notes, whose count moves from 44 to 45
            return firstGenerationId < 44 ? firstGenerationId : firstGenerationId + 1;
        case 9: // multi-delay: the feedback send and return and the stereo and time words move up by two, the tap
            // count by one; the decay style takes a freed word
            if (firstGenerationId < 74)
                return firstGenerationId;
            // 74 to 81 land on 76 to 83.
            if (firstGenerationId <= 81)
                return firstGenerationId + 2;
            // 82 goes back to 74, which the shift above left free. Nothing maps to 75, so derived
            // puts a spare there if higher ids follow.
            if (firstGenerationId == 82)
                return 74;
            // 83 becomes 84, right after the 83 that the old 81 now occupies.
            return firstGenerationId + 1;
        case 8: // delay: the looper controls belong to the looper block of the second generation
            // From 54 on the result is -1, and derived leaves those parameters out.
            return firstGenerationId < 54 ? firstGenerationId : -1;
        default:
            return firstGenerationId;
    }
}

// Searches the pool for a block of this type that has a layout; a block without one is passed over
// and the search goes on. With no match the result is 0, which makes derived drop every
// first-generation parameter of the type.
int wordsPerSetOfType (int typeID)
{
    auto** pool = PROTOCOL2::getEffectsPool();
    for (int i = 0; i < PROTOCOL2::numEffectBlocks; ++i)
        if (pool[i] != nullptr && pool[i]->type == typeID)
            if (const auto* layout = PROTOCOL2::getBlockLayout (pool[i]->id))
                return layout->wordsPerSet;
    return 0;
}

// The roles whose settings finish marks as sticky.
bool isMixerRole (ParamRole role) noexcept
{
    return role == ParamRole::level || role == ParamRole::balance || role == ParamRole::mix
           || role == ParamRole::bypassMode || role == ParamRole::globalMix;
}

/** The prefix of a type's parameter names ("DISTORT_" of "DISTORT_DRIVE"). */
juce::String prefixOf (const EffectDescription& e)
{
    // The first parameter name with an underscore decides, and the underscore is kept in the
    // result. If no name has one, the prefix comes from the effect's own name: "Filter" would give
    // "FILTER_".
    for (const auto& p : e.parameters)
        if (const auto name = juce::String (p.name); name.containsChar ('_'))
            return name.upToFirstOccurrenceOf ("_", true, false);
    return juce::String (e.name).toUpperCase() + "_";
}

/** A first-generation parameter as the second generation keeps it: continuous values over raw 0 .. 65534 with the
    same shown default, "16B" values as linear ones, and long runs of plain numbers as linear values (the profiler
    would otherwise walk every number of every variant). */
ParamDescription secondGenerationForm (const ParamDescription& p, int id)
{
    // Changes go into this copy while p stays as it was, because the first generation's values are
    // still read from p further down.
    auto moved = p;
    moved.id = id;
    // Bit switches find their flag word through the first generation's name table only: the word itself is no
    // control a player could use either (a knob over packed bits).
    if (! moved.toggleBits.empty())
        moved.control = ControlKind::none;
    // Cleared only after the test above, which needs the bits to decide on the control.
    moved.toggleBits.clear();
    // Only lists without names qualify: 0 to 127 has 128 values and turns linear, 1 to 64 stays a
    // list.
    if (moved.kind == ParamKind::intList && moved.valueNames.empty() && numListValues (moved) > maxWalkedNumbers)
    {
        // Kind and precision have to change before the default is converted, since the conversion
        // reads them from moved. The old raw default can serve as the shown value because the raw
        // value of such a list is the number itself.
        moved.kind = ParamKind::lin;
        moved.precision = 0;
        moved.defaultRaw = rawForShownValue (moved, (double) p.defaultRaw, second);
        return moved;
    }
    // Lists that remain lists keep their raw default, which is an index or a number and needs no
    // rescaling.
    if (moved.kind == ParamKind::intList)
        return moved;
    if (moved.kind == ParamKind::b16)
        moved.kind = ParamKind::lin;
    // The default travels through its shown value: p gives it by the first generation's rules, and
    // moved turns it into a raw value by the second's. Copying the raw number across would carry
    // over the first generation's scaling.
    moved.defaultRaw = rawForShownValue (moved, shownValue (p, p.defaultRaw, Generation::first), second);
    return moved;
}

EffectDescription derived (const EffectDescription& first)
{
    // Name, type, pages and displays are taken over with the copy; the parameters are rebuilt from
    // nothing.
    EffectDescription e = first;
    e.parameters.clear();
    const int words = wordsPerSetOfType (first.typeID);
    // Gives the new id, or -1 if the old one is absent, dropped, or beyond the words the block
    // stores. With 50 words in a set, a pitch parameter at 49 would move to 50 and fall out.
    const auto remap = [&] (int id)
    {
        const auto moved = id < 0 ? -1 : secondGenerationIdOf (first.typeID, id);
        return moved >= 0 && moved < words ? moved : -1;
    };
    // Both references take the same path as the parameters, or they would point at another word
    // after a shift: a multi-delay reference to 80 has to become 82.
    e.typeParam = remap (first.typeParam);
    e.bypassParam = remap (first.bypassParam);

    // Ordered by new id, which the filling loop below relies on to find the highest one. If two
    // parameters share an id, the later one stays.
    std::map<int, ParamDescription> byId;
    for (const auto& p : first.parameters)
        if (const auto id = remap (p.id); id >= 0)
            byId[id] = secondGenerationForm (p, id);

    // These entries replace anything that landed on the same ids and are not held against the word
    // count. The table of this type therefore reaches at least id 71, with spares in any gap
    // below.
    if (first.typeID == 5)
    {
        // The amplifier's voicing: parameter 69 selects one of eight modes whose defaults of 70 and 71 the profile
        // manager keeps in its own table (row 0 gives 0 and 65534).
        byId[69] = list (69, "DISTORT_MODE",
                         { "MODE 1", "MODE 2", "MODE 3", "MODE 4", "MODE 5", "MODE 6", "MODE 7", "MODE 8" }, 0);
        byId[70] = lin (70, "DISTORT_MODEDEPTH", 0.0, 100.0, 1, "%", 100.0);
        byId[71] = lin (71, "DISTORT_MODETONE", 0.0, 100.0, 1, "%", 0.0);
    }
    if (first.typeID == 6)
    {
        // The cabinet selectors name the unit's factory and user cabinets.
        for (auto& [id, p] : byId)
            if (p.kind == ParamKind::intList && juce::String (p.name).startsWith ("CABINET_TYPE"))
            {
                p.valueNames = secondGenerationCabinetNames();
                // The default is an index, so it is limited to the last name when the new list is
                // shorter than the old default requires.
                p.defaultRaw = juce::jmin (p.defaultRaw, (int) p.valueNames.size() - 1);
            }
    }

    // Taken from first, because the parameters of e are still empty at this point.
    const auto prefix = prefixOf (first);
    // An empty map gives -1, so the loop does not run and the effect ends up without parameters.
    const int last = byId.empty() ? -1 : byId.rbegin()->first;
    // Each id without a parameter becomes a spare, so that position and id agree. For ids 0, 1 and
    // 3, a spare is made for 2.
    for (int id = 0; id <= last; ++id)
        e.parameters.push_back (byId.count (id) != 0 ? byId[id] : spare (keep (prefix), id));
    return e;
}

/** What holds for every second-generation parameter: mixer settings survive a type change, the bypass is driven
    through the bypass modifier address. */
void finish (EffectDescription& e)
{
    for (auto& p : e.parameters)
    {
        if (isMixerRole (roleOf (p)))
            p.sticky = true;
        // Runs after the builders, so 255 replaces any modifier id they gave the bypass. With
        // bypassParam at -1 no parameter matches.
        if (p.id == e.bypassParam)
            p.modifierID = 255;
    }
}

// Supplies a name when the first generation's table has no entry for the type. The empty result
// never reaches the table, because makeSecondGenerationDescription skips such types.
const char* fallbackName (int typeID)
{
    switch (typeID)
    {
        case 4:
            return "ParaEQ";
        case 18:
            return "Filter";
        case 37:
            return "Controllers";
        case 38:
            return "Looper";
        case 39:
            return "ToneMatch";
        default:
            return "";
    }
}
} // namespace

bool hasOwnSecondGenerationTable (int typeID) noexcept
{
    // Must name the same types as the cases in makeSecondGenerationDescription that call a
    // builder, so a new hand-written block has to be added in both places.
    return typeID == 4 || typeID == 18 || typeID == 37 || typeID == 38 || typeID == 39;
}

std::vector<const char*> secondGenerationCabinetNames()
{
    // The position in this list is the raw value of a cabinet selector. Factory cabinets come
    // first, so "USER 1" sits at the index equal to secondGenerationFactoryCabs.
    std::vector<const char*> list;
    for (int i = 1; i <= secondGenerationFactoryCabs; ++i)
        list.push_back (keep ("FACTORY " + juce::String (i)));
    for (int i = 1; i <= secondGenerationUserCabs; ++i)
        list.push_back (keep ("USER " + juce::String (i)));
    return list;
}

std::vector<EffectDescription> makeSecondGenerationDescription (const std::vector<EffectDescription>& firstGeneration)
{
    // Points into the caller's vector, which must stay unchanged during the call; derived copies
    // what it needs. If a type occurs twice, emplace keeps the first entry.
    std::map<int, const EffectDescription*> firstById;
    for (const auto& e : firstGeneration)
        firstById.emplace (e.typeID, &e);

    // Several blocks of the pool can share a type, and slots can be null, so each type is
    // collected once. Sorting makes the table's order follow the type number instead of the pool's
    // order.
    std::vector<int> types;
    auto** pool = PROTOCOL2::getEffectsPool();
    for (int i = 0; i < PROTOCOL2::numEffectBlocks; ++i)
        if (pool[i] != nullptr && std::find (types.begin(), types.end(), pool[i]->type) == types.end())
            types.push_back (pool[i]->type);
    std::sort (types.begin(), types.end());

    std::vector<EffectDescription> table;
    for (const auto type : types)
    {
        const auto found = firstById.find (type);
        // The first generation's name wins where there is one, even for the blocks described by
        // hand.
        const char* name = found != firstById.end() ? found->second->name : fallbackName (type);
        EffectDescription e;
        switch (type)
        {
            case 4:
                e = parametricEq (name);
                break;
            case 18:
                e = filter (name);
                break;
            case 37:
                e = controllers (name);
                break;
            case 38:
                e = looper (name);
                break;
            case 39:
                e = toneMatch (name);
                break;
            default:
                // Inside the switch, continue still belongs to the for loop, so a skipped type is
                // neither finished nor added.
                if (found == firstById.end())
                    continue; // nothing to take it from: the checks name the missing type
                e = derived (*found->second);
                break;
        }
        // Has to come before the move, which leaves e without dependable contents.
        finish (e);
        table.push_back (std::move (e));
    }
    return table;
}

const std::vector<EffectDescription>& secondGenerationDescription()
{
    // Initialized once, on the first call, so later changes to the pool do not show here. The
    // reference stays valid until the process ends its static objects.
    static const auto table = makeSecondGenerationDescription (firstGenerationDescription());
    return table;
}
} // namespace configgen
