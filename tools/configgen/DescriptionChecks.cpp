/*
 * Compares an effect description table with the unit models and with what the profiler would read
 * back, and collects the mismatches as lines of text. checkDescription walks the table once,
 * filling its records of types and names seen so far, and hands each parameter to checkAsProfiled;
 * two second-generation types also go through checkAgainstTable. The search for undescribed pool
 * types follows that walk because it needs the finished set of described types. A problem does not
 * end the run, so one wrong entry can produce several lines. checkGenerationsAgree works apart
 * from this and compares the type names of two tables.
 */
#include "DescriptionChecks.h"

#include "core/ProfilerRecords.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/ParameterNames.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel2/Protocol2Controllers.h"
#include "unitmodel2/Protocol2FilterBlocks.h"
#include "unitmodel2/Protocol2Records.h"

#include <cmath>
#include <map>
#include <set>

namespace configgen
{
namespace
{
constexpr int maxFirstGenerationText = 12; // the first generation's unit shows at most 12 characters
// Highest top raw value at which a list is still walked value by value in checkAsProfiled; 999
// itself is walked, 1000 is not.
constexpr int maxSecondGenerationListTop = 999;
constexpr int maxFirstGenerationListTop = 253;

// Searches by the stored id instead of indexing, because the table under check may have ids that
// do not match their positions. The pointer refers into e.parameters and stays valid only while
// that vector is unchanged; an unknown id gives nullptr.
const ParamDescription* findParameter (const EffectDescription& e, int id)
{
    for (const auto& p : e.parameters)
        if (p.id == id)
            return &p;
    return nullptr;
}

// Compares the text, not the pointers, and returns the first match, so a name repeated within one
// type resolves to its earliest parameter.
const ParamDescription* findParameter (const EffectDescription& e, const juce::String& name)
{
    for (const auto& p : e.parameters)
        if (name == p.name)
            return &p;
    return nullptr;
}

/** The type codes of a generation's block pool. */
std::set<int> poolTypes (Generation generation)
{
    // Several blocks of a pool may share a type; the set folds them into one code.
    std::set<int> types;
    if (generation == Generation::first)
    {
        for (const auto& entry : PROTOCOL1::pool)
            types.insert (entry.type);
    }
    else
    {
        // This pool is an array of pointers that may hold empty slots, so each one is tested
        // before its type is read.
        auto** pool = PROTOCOL2::getEffectsPool();
        for (int i = 0; i < PROTOCOL2::numEffectBlocks; ++i)
            if (pool[i] != nullptr)
                types.insert (pool[i]->type);
    }
    return types;
}

// Takes the layout of the first pool block of this type that has one; a block without a layout is
// passed over and the search goes on. The result 0 means that no layout was found, and
// checkDescription then reports each parameter of the type that is not a unit state parameter.
int secondGenerationWordsPerSet (int typeID)
{
    auto** pool = PROTOCOL2::getEffectsPool();
    for (int i = 0; i < PROTOCOL2::numEffectBlocks; ++i)
        if (pool[i] != nullptr && pool[i]->type == typeID)
            if (const auto* layout = PROTOCOL2::getBlockLayout (pool[i]->id))
                return layout->wordsPerSet;
    return 0;
}

/** The looper's transport and position, which the unit reports from its looper state instead of a stored word (the
    word after the stored ones only keeps the numbers contiguous). */
bool isUnitStateParameter (int typeID, int id)
{
    // These ids are exempt from the words-per-set check in checkDescription, which would otherwise
    // report those that lie past the block's stored words.
    return typeID == 38 && id >= 10 && id <= 18;
}

/** The row of the name table with this name, or -1. */
int nameTableRow (const juce::String& name)
{
    // The first matching row wins, so the number and the run compared in checkDescription are
    // those of the earliest row with the name.
    for (int row = 0; row < PROTOCOL1::parameterNamesUsed; ++row)
        if (name == PROTOCOL1::GlobalParamMap[row].name)
            return row;
    return -1;
}

/** The prefix of the run a name-table row belongs to ("DISTORT_"). */
juce::String runPrefix (int row)
{
    // The underscore is kept in the result, so it can be compared directly with the strings of
    // namePrefixOfType: "DISTORT_TYPE" gives "DISTORT_".
    return juce::String (PROTOCOL1::GlobalParamMap[row].name).upToFirstOccurrenceOf ("_", true, false);
}

/** The run of the name table that names a first-generation type's parameters; the effects loop shares the output's
    record and so its names. */
juce::String namePrefixOfType (int typeID)
{
    // Types 21 and 36 both map to "OUTPUT_", which is why parameter names may repeat across types
    // as long as their numbers agree.
    static const std::map<int, const char*> prefixes {
        { 2, "COMP_" },         { 3, "GEQ_" },        { 4, "PEQ_" },       { 5, "DISTORT_" },    { 6, "CABINET_" },
        { 7, "REVERB_" },       { 8, "DELAY_" },      { 9, "MULTITAP_" },  { 10, "CHORUS_" },    { 11, "FLANGER_" },
        { 12, "ROTARY_" },      { 13, "PHASER_" },    { 14, "WAH_" },      { 15, "FORMANT_" },   { 16, "TREMOLO_" },
        { 17, "PITCH_" },       { 18, "FILTER_" },    { 19, "FUZZ_" },     { 20, "ENHANCER_" },  { 21, "OUTPUT_" },
        { 22, "MIXER_" },       { 23, "FEEDSEND_" },  { 24, "FEEDBACK_" }, { 25, "SYNTH_" },     { 26, "VOCODER_" },
        { 27, "MEGATAP_" },     { 28, "CROSSOVER_" }, { 29, "GATE_" },     { 30, "RINGMOD_" },   { 31, "MULTICOMP_" },
        { 32, "QUADCHO_" },     { 33, "RESONATOR_" }, { 34, "VOLUME_" },   { 35, "NOISEGATE_" }, { 36, "OUTPUT_" },
        { 37, "CONTROLLERS_" },
    };
    const auto found = prefixes.find (typeID);
    return found != prefixes.end() ? found->second : "";
}

/** Whether the run names a parameter (not its END row) with this number; a number it leaves unnamed may carry a name
    of the table's own. */
bool runNamesNumber (const juce::String& prefix, int number)
{
    for (int row = 0; row < PROTOCOL1::parameterNamesUsed; ++row)
    {
        const juce::String name (PROTOCOL1::GlobalParamMap[row].name);
        // All three conditions must hold in the same row; the name alone or the number alone says
        // nothing, since other runs use the same numbers.
        if (name.startsWith (prefix) && ! name.endsWith ("_END") && PROTOCOL1::GlobalParamMap[row].number == number)
            return true;
    }
    return false;
}

// Reports at most one problem per text, the most basic first: empty, then unaccepted characters,
// then length. The length limit applies to the first generation only, where 12 characters pass and
// 13 do not.
void checkText (juce::StringArray& problems, const juce::String& where, const juce::String& text, Generation generation)
{
    if (text.isEmpty())
        problems.add (where + ": an empty text, which the profiler cannot tell from a missing reply");
    else if (! ProfilerRecords::isPrintable (text, generation == Generation::second))
        problems.add (where + ": \"" + text + "\" holds a character the profiler does not accept");
    else if (generation == Generation::first && text.length() > maxFirstGenerationText)
        problems.add (where + ": \"" + text + "\" is longer than the unit's 12 characters");
}

/** What the profiler will read from the unit, checked against what the table says. */
void checkAsProfiled (juce::StringArray& problems, const EffectDescription& e, const ParamDescription& p,
                      Generation generation)
{
    const auto where = entryName (e, &p);
    const int bottom = bottomRaw (p), top = topRaw (p, generation);

    // A default outside the range is reported but does not end the check, so the texts below are
    // still produced for it.
    if (p.defaultRaw < bottom || p.defaultRaw > top)
        problems.add (where + ": default " + juce::String (p.defaultRaw) + " lies outside the raw range "
                      + juce::String (bottom) + " .. " + juce::String (top));

    // Lists are handled completely in this branch and return from it; the code further down deals
    // with continuous kinds only.
    if (p.kind == ParamKind::intList)
    {
        const int values = numListValues (p);
        // The limit decides whether the list can be read back as a list. A first-generation list
        // with top 253 is walked below, while one with top 254 is not: it is reported if it has
        // names and accepted if it only shows numbers.
        const int limit = generation == Generation::first ? maxFirstGenerationListTop : maxSecondGenerationListTop;
        if (values < 1)
            problems.add (where + ": a list without values");
        if (top > limit)
        {
            // A raw word the unit shows as its number reads as a linear value over those numbers, which is what it
            // is; a list with names must stay a list.
            if (! p.valueNames.empty())
                problems.add (where + ": a list whose top raw value " + juce::String (top)
                              + " the profiler takes for a continuous parameter");
            return;
        }
        // The values condition keeps a list already reported as empty from being walked.
        for (int raw = bottom; raw <= top && values >= 1; ++raw)
        {
            const auto text = shownText (p, raw, generation);
            checkText (problems, where + " value " + juce::String (raw), text, generation);
            // Only the first value is tested for the percent sign; the same text further down the
            // list is not reported.
            if (raw == bottom && text.contains (" %"))
                problems.add (where + ": a list whose first name reads as a percentage");
        }
        return;
    }

    // The ends were rounded to the shown decimals by the row builders, so a very narrow range can
    // collapse: 0 to 0.004 with two decimals becomes 0 to 0.
    if (p.minimum == p.maximum)
        problems.add (where + ": an empty range");
    if (p.kind == ParamKind::b16 && generation == Generation::second)
        problems.add (where + ": \"16B\" is a first-generation kind");
    // A logarithmic scale has no position for zero or for negative values.
    if (p.kind == ParamKind::log && generation == Generation::second && p.minimum <= 0.0)
        problems.add (where + ": a second-generation \"LOG\" range must start above zero");

    // Four samples stand for the whole range, in the order default, top, middle, bottom. With a
    // top of 254 they are the texts of the default word, 254, 127 and 0. describeContinuous
    // receives them by position, so the order must not change.
    const juce::StringArray texts { shownText (p, p.defaultRaw, generation), shownText (p, top, generation),
                                    shownText (p, top / 2, generation), shownText (p, 0, generation) };
    for (const auto& text : texts)
        checkText (problems, where, text, generation);

    // From here on the check repeats the profiler's view: kind, unit and range are derived from
    // the texts alone and then compared with the description.
    const auto shape = ProfilerRecords::describeContinuous (texts, generation == Generation::first);
    const auto kindName = ProfilerRecords::kindName (shape.kind);
    // Lists have already returned, so whatever is neither linear nor logarithmic is the 16-bit
    // kind.
    const juce::String expected = p.kind == ParamKind::lin ? "LIN" : p.kind == ParamKind::log ? "LOG" : "16B";
    if (kindName != expected)
        problems.add (where + ": described as " + expected + " but the unit's texts read as " + kindName);
    if (shape.unit != juce::String (p.unit))
        problems.add (where + ": the unit's texts give the unit \"" + shape.unit + "\", not \"" + p.unit + "\"");
    // The unit shows its bottom and top rounded to the parameter's decimals; the profile keeps what it shows.
    const auto step = std::pow (10.0, -juce::jlimit (0, 9, p.precision));
    // Allows half a step of the last shown decimal, plus a tiny relative share for floating-point
    // error. With one decimal the step is 0.1, so 12.3 against 12.34 differs by 0.04 and passes,
    // while 12.3 against 12.4 does not.
    const auto close = [step] (double a, double b) { return std::abs (a - b) <= step / 2 + 1e-9 * std::abs (b); };
    // The range is compared only when the kind matched; with a wrong kind the numbers would add a
    // second problem with the same cause.
    if (kindName == expected && (! close (shape.minimum, p.minimum) || ! close (shape.maximum, p.maximum)))
        problems.add (where + ": the unit's texts give the range " + juce::String (shape.minimum) + " .. "
                      + juce::String (shape.maximum));
}

/** A second-generation parameter against its row of the unit model's own parameter table. */
void checkAgainstTable (juce::StringArray& problems, const EffectDescription& e, const ParamDescription& p,
                        const PROTOCOL2::PARAMINFO& row)
{
    // The kind sits in bits 4 to 6 of the flags: 0x35 shifted right by four and masked with 7
    // gives 3, which is treated as logarithmic below. Kinds without a branch here are left
    // unchecked.
    const int kind = (row.flags >> 4) & 7;
    const auto where = entryName (e, &p);
    const auto expectKind = [&] (ParamKind wanted, const char* text)
    {
        if (p.kind != wanted)
            problems.add (where + ": the unit model's table makes it " + text);
    };
    const auto expectRange = [&] (double low, double high)
    {
        // The tolerance is 0.001 for values up to 1 and a thousandth of the value above that, so
        // 20000 may be off by 20. This absorbs the rounding of the description's ends.
        const auto near = [] (double a, double b) { return std::abs (a - b) <= 1e-3 * juce::jmax (1.0, std::abs (b)); };
        if (! near (p.minimum, low) || ! near (p.maximum, high))
            problems.add (where + ": the unit model's table gives the range " + juce::String (low) + " .. "
                          + juce::String (high));
    };

    if (kind == 1)
    {
        expectKind (ParamKind::intList, "a list");
        // Raw ends are compared only for a real list; for another kind the problem just added
        // already covers the row.
        if (p.kind == ParamKind::intList
            && (bottomRaw (p) != (int) row.min || topRaw (p, Generation::second) != (int) row.max))
            problems.add (where + ": the unit model's table gives the raw values " + juce::String ((int) row.min)
                          + " .. " + juce::String ((int) row.max));
    }
    else if (kind == 2)
    {
        expectKind (ParamKind::lin, "linear");
        // The table stores the range before display scaling, the description stores it as shown: a
        // row of 0 to 1 with a multiplier of 100 must be described as 0 to 100.
        expectRange (row.min * row.displayMultiplier, row.max * row.displayMultiplier);
    }
    else if (kind == 3 || kind == 4)
    {
        expectKind (ParamKind::log, "logarithmic");
        expectRange (row.min * row.displayMultiplier, row.max * row.displayMultiplier);
    }
}

/** Ids and names that other parts of the editor rely on, per generation and type. */
struct Required
{
    Generation generation;
    int typeID;
    std::vector<int> ids;
};

const std::vector<Required>& requiredIds()
{
    // The same type can be numbered differently in the two generations, so entries are keyed by
    // both. Type 17 needs 44 to 51 in the first and 45 to 52 in the second; when ids shift in a
    // table, its row here has to follow.
    static const std::vector<Required> list {
        { Generation::first, 5, { 0, 20, 24, 31, 34 } },
        { Generation::second, 5, { 0, 20, 24, 31, 34, 69, 70, 71 } },
        { Generation::first, 17, { 44, 45, 46, 47, 48, 49, 50, 51 } },
        { Generation::second, 17, { 45, 46, 47, 48, 49, 50, 51, 52 } },
        { Generation::first, 9, { 12, 13, 14, 15, 74, 75, 76, 77, 83 } },
        { Generation::second, 9, { 12, 13, 14, 15, 76, 77, 78, 79, 84 } },
        { Generation::second, 38, { 11, 12, 13, 14, 15, 16, 17, 18 } },
        { Generation::second, 37, { 0, 6, 32, 33, 53, 75, 76 } },
        { Generation::second, 39, { 3, 4, 5 } },
        { Generation::second, 6, { 0, 1 } },
    };
    return list;
}

// A type name that must match exactly, including case. It carries no generation, so it applies to
// both tables.
struct RequiredName
{
    int typeID;
    const char* typeName;
};

constexpr RequiredName requiredTypeNames[] = { { 5, "Amp" }, { 6, "Cab" }, { 9, "MultiTap" } };
} // namespace

juce::String entryName (const EffectDescription& e, const ParamDescription* p)
{
    auto text = juce::String (e.name) + " (type " + juce::String (e.typeID) + ")";
    // Without a parameter the text ends after the type, which is the form used for problems of a
    // whole type.
    if (p != nullptr)
        text << " parameter " << p->id << " " << p->name;
    return text;
}

// Runs in two stages. The walk over the table checks each type and parameter against the models
// and against the entries before it; the loops after it ask what the table as a whole lacks. The
// table is only read, and the order of the problems follows the order of the table within each
// loop.
juce::StringArray checkDescription (const std::vector<EffectDescription>& table, Generation generation)
{
    juce::StringArray problems;
    const auto pooled = poolTypes (generation);
    std::set<int> described;
    std::map<juce::String, juce::String> typeNames;
    // Maps each parameter name to the entry that used it first and to its id there, across all
    // types of the table.
    std::map<juce::String, std::pair<juce::String, int>> parameterNames;

    for (const auto& e : table)
    {
        const auto where = entryName (e);
        if (pooled.count (e.typeID) == 0)
            problems.add (where + ": no block of the unit model has this type");
        // The insertion doubles as the test: it fails when an earlier entry already had this type.
        if (! described.insert (e.typeID).second)
            problems.add (where + ": the type is described twice");
        if (juce::String (e.name).isEmpty() || typeNames.count (e.name) != 0)
            problems.add (where + ": the type name is empty or taken");
        typeNames[e.name] = where;

        // Stays 0 for the first generation, whose parameters are not measured against it.
        const int words = generation == Generation::second ? secondGenerationWordsPerSet (e.typeID) : 0;
        for (size_t i = 0; i < e.parameters.size(); ++i)
        {
            const auto& p = e.parameters[i];
            const auto at = entryName (e, &p);
            // The position in the vector is the expected id, so a gap, a duplicate or a swapped
            // pair shows up at the first parameter out of place.
            if (p.id != (int) i)
                problems.add (at + ": ids must run 0, 1, 2 ... in order, as the profiler probes them; expected "
                              + juce::String ((int) i));
            // A name may repeat only for the same number (the effects loop shares the output's parameters), so
            // that a lookup by name answers one number whichever list it finds first.
            if (juce::String (p.name).isEmpty())
                problems.add (at + ": no name");
            else if (auto taken = parameterNames.find (p.name);
                     taken != parameterNames.end() && taken->second.second != p.id)
                problems.add (at + ": the name is taken by " + taken->second.first);
            // Does nothing when the name is already present, so later problems keep pointing at
            // its first user.
            parameterNames.emplace (p.name, std::make_pair (at, p.id));

            // Ids count from 0, so a block with 40 words per set has room for ids 0 to 39 and id
            // 40 is reported.
            if (generation == Generation::second && p.id >= words && ! isUnitStateParameter (e.typeID, p.id))
                problems.add (at + ": the block keeps only " + juce::String (words) + " words per set");

            // A name found in the table must have the same number and belong to the type's run. A
            // name that is not found is accepted only if it starts with the type's prefix and the
            // run has no name of its own for that number; otherwise the description would
            // contradict the unit model.
            if (generation == Generation::first)
            {
                const auto prefix = namePrefixOfType (e.typeID);
                const auto row = nameTableRow (p.name);
                if (row >= 0 && PROTOCOL1::GlobalParamMap[row].number != p.id)
                    problems.add (at + ": the name table numbers it "
                                  + juce::String (PROTOCOL1::GlobalParamMap[row].number));
                if (row >= 0 && runPrefix (row) != prefix)
                    problems.add (at + ": the name table lists it under " + runPrefix (row) + ", not " + prefix);
                if (row < 0 && (! juce::String (p.name).startsWith (prefix) || runNamesNumber (prefix, p.id)))
                    problems.add (at + ": not in the unit model's name table, which names number " + juce::String (p.id)
                                  + " of " + prefix + " otherwise");
                // An empty toggle entry means that the bit has no toggle and is skipped. The
                // pointers are read without a null test, so unused entries must be empty strings.
                for (const auto* bit : p.toggleBits)
                    if (*bit != 0 && PROTOCOL1::getGlobalParameterIDFromName (bit) < 0)
                        problems.add (at + ": the flag toggle " + juce::String (bit)
                                      + " is not in the unit model's name table");
            }

            // An empty string means that there is no such link. A link is looked up within the
            // same type only, so a low half or a lock cannot belong to another block.
            if (*p.secondaryParameter != 0 && findParameter (e, juce::String (p.secondaryParameter)) == nullptr)
                problems.add (at + ": its low half " + juce::String (p.secondaryParameter) + " is not a parameter");
            if (*p.lockParameter != 0 && findParameter (e, juce::String (p.lockParameter)) == nullptr)
                problems.add (at + ": its lock " + juce::String (p.lockParameter) + " is not a parameter");
            // Types without pages skip this test, and so do parameters without a page. The names
            // are compared as text because equal names may come from different literals.
            if (! e.pages.empty() && *p.page != 0
                && std::find_if (e.pages.begin(), e.pages.end(),
                                 [&p] (const char* page) { return juce::String (page) == p.page; })
                       == e.pages.end())
                problems.add (at + ": the page " + juce::String (p.page) + " is not among the type's pages");

            // Called even when the parameter already has problems, so that one run shows them all.
            checkAsProfiled (problems, e, p, generation);
        }

        // A negative value means that the type has no type parameter. If there is one, it must
        // exist and be a list.
        if (e.typeParam >= 0)
        {
            const auto* typeParameter = findParameter (e, e.typeParam);
            if (typeParameter == nullptr || typeParameter->kind != ParamKind::intList)
                problems.add (where + ": the type parameter " + juce::String (e.typeParam) + " is not a list");
        }
        if (e.bypassParam >= 0 && findParameter (e, e.bypassParam) == nullptr)
            problems.add (where + ": the bypass parameter " + juce::String (e.bypassParam) + " is not described");
        if (*e.subtypeParameter != 0 && findParameter (e, juce::String (e.subtypeParameter)) == nullptr)
            problems.add (where + ": the sub-type parameter " + juce::String (e.subtypeParameter)
                          + " is not described");

        if (generation == Generation::second)
        {
            const PROTOCOL2::PARAMINFO* rows = nullptr;
            int rowCount = 0;
            if (e.typeID == 37)
            {
                rows = PROTOCOL2::controllersParamInfo;
                // This is the number of rows to compare; that it equals the type code is a
                // coincidence, and a change of one does not imply the other.
                rowCount = 37;
            }
            else if (e.typeID == 18)
            {
                rows = PROTOCOL2::filterParamInfo;
                rowCount = 12;
            }
            // The row index is the parameter id. Rows without a described parameter are skipped,
            // and parameters past the last row are not compared.
            for (int i = 0; i < rowCount; ++i)
                if (const auto* p = findParameter (e, i))
                    checkAgainstTable (problems, e, *p, rows[i]);
        }
    }

    // The reverse of the pool test in the walk: there each description needs a block, here each
    // block type needs a description.
    for (const auto type : pooled)
        if (described.count (type) == 0)
            problems.add ("type " + juce::String (type) + ": a block type of the unit model without a description");

    for (const auto& required : requiredIds())
    {
        if (required.generation != generation)
            continue;
        // A required type that is absent from the table produces nothing here; the loop above
        // reports it if the pool has it.
        for (const auto& e : table)
            if (e.typeID == required.typeID)
                for (const auto id : required.ids)
                    if (findParameter (e, id) == nullptr)
                        problems.add (entryName (e) + ": parameter " + juce::String (id)
                                      + " is missing; the editor addresses it by number");
    }
    for (const auto& required : requiredTypeNames)
        for (const auto& e : table)
            if (e.typeID == required.typeID && juce::String (e.name) != required.typeName)
                problems.add (entryName (e) + ": the editor knows this type as " + required.typeName);
    // The lookup runs for each type, but only type 5 can be reported. A negative type parameter
    // finds nothing and is reported as well.
    for (const auto& e : table)
        if (const auto* typeParameter = findParameter (e, e.typeParam);
            e.typeID == 5 && (typeParameter == nullptr || juce::String (typeParameter->name) != "DISTORT_TYPE"))
            problems.add (entryName (e) + ": its type parameter must be DISTORT_TYPE");
    if (generation == Generation::second)
        for (const auto& e : table)
            if (e.typeID == 17 && findParameter (e, juce::String ("PITCH_NOTE2")) == nullptr)
                problems.add (entryName (e) + ": PITCH_NOTE2 describes the key menu and is missing");

    return problems;
}

juce::StringArray checkGenerationsAgree (const std::vector<EffectDescription>& first,
                                         const std::vector<EffectDescription>& second)
{
    juce::StringArray problems;
    // Pairs are matched by type id only, so a type that exists in just one generation is accepted.
    // The problem is filed under the second table's entry and quotes the first table's name.
    for (const auto& a : first)
        for (const auto& b : second)
            if (a.typeID == b.typeID && juce::String (a.name) != b.name)
                problems.add (entryName (b) + ": the first generation calls type " + juce::String (a.typeID) + " "
                              + a.name);
    return problems;
}
} // namespace configgen
