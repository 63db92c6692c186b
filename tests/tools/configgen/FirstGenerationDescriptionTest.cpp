#include "FirstGenerationDescription.h"

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/ParameterNames.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel1/effects/BlockTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <tuple>

using configgen::ControlKind;
using configgen::EffectDescription;
using configgen::ParamDescription;
using configgen::ParamKind;
using configgen::ParamRole;

namespace
{
const std::vector<EffectDescription>& table()
{
    return configgen::firstGenerationDescription();
}

const EffectDescription* typeWithId (int typeID)
{
    for (const auto& t : table())
        if (t.typeID == typeID)
            return &t;
    return nullptr;
}

const ParamDescription* parameter (const EffectDescription& type, int id)
{
    for (const auto& p : type.parameters)
        if (p.id == id)
            return &p;
    return nullptr;
}

/** The name run of the unit's parameter-name table that each type's names come from. */
const std::map<int, std::string> namePrefixByType {
    { 2, "COMP_" },       { 3, "GEQ_" },       { 4, "PEQ_" },        { 5, "DISTORT_" },    { 6, "CABINET_" },
    { 7, "REVERB_" },     { 8, "DELAY_" },     { 9, "MULTITAP_" },   { 10, "CHORUS_" },    { 11, "FLANGER_" },
    { 12, "ROTARY_" },    { 13, "PHASER_" },   { 14, "WAH_" },       { 15, "FORMANT_" },   { 16, "TREMOLO_" },
    { 17, "PITCH_" },     { 18, "FILTER_" },   { 19, "FUZZ_" },      { 20, "ENHANCER_" },  { 21, "OUTPUT_" },
    { 22, "MIXER_" },     { 24, "FEEDBACK_" }, { 25, "SYNTH_" },     { 26, "VOCODER_" },   { 27, "MEGATAP_" },
    { 28, "CROSSOVER_" }, { 29, "GATE_" },     { 30, "RINGMOD_" },   { 31, "MULTICOMP_" }, { 32, "QUADCHO_" },
    { 33, "RESONATOR_" }, { 34, "VOLUME_" },   { 35, "NOISEGATE_" }, { 36, "OUTPUT_" },    { 37, "CONTROLLERS_" },
};

/** Parameters the unit's name table leaves unnamed (or names only by its END row); the table names them itself. */
const std::set<std::string> ownNames { "PITCH_TONIC", "VOLUME_BYPASSMODE", "FUZZ_EQLOW",
                                       "FUZZ_EQMID",  "FUZZ_EQFREQ",       "FUZZ_EQHIGH" };

/** The first row of the name table holding name, or -1. */
int nameRow (const std::string& name)
{
    for (int row = 0; row < PROTOCOL1::parameterNamesUsed; ++row)
        if (name == PROTOCOL1::GlobalParamMap[row].name)
            return row;
    return -1;
}
} // namespace

TEST (ConfigGenFirstGeneration, DescribesEveryPoolTypeOnceWithTheModelsTypeCodes)
{
    std::set<int> poolTypes;
    for (const auto& entry : PROTOCOL1::pool)
        poolTypes.insert (entry.type);

    std::set<int> described;
    std::set<std::string> names;
    int previous = 0;
    for (const auto& t : table())
    {
        SCOPED_TRACE (t.name);
        EXPECT_TRUE (poolTypes.count (t.typeID) == 1) << "type " << t.typeID << " is not in the pool";
        EXPECT_TRUE (described.insert (t.typeID).second) << "type " << t.typeID << " described twice";
        EXPECT_TRUE (names.insert (t.name).second) << "type name used twice";
        EXPECT_GT (t.typeID, previous) << "types not in ascending type id";
        previous = t.typeID;
    }
    EXPECT_EQ (described, poolTypes);
}

TEST (ConfigGenFirstGeneration, ParameterIdsRunDenselyOverTheModelsRawWords)
{
    // Every raw word of a block is a parameter 0 .. count - 1. Two types add one setter-only number right after (the
    // pitch tonic, the multi-delay's tap-learn switch); two end early, before raw words that the unit's name table
    // leaves unnamed (the drive's equaliser, the volume's bypass mode). The profiler probes ids 0 .. list size - 1,
    // so a gap or a missing word would shift every later parameter.
    const std::map<int, int> countChange { { 17, 1 }, { 9, 1 }, { 19, -4 }, { 34, -1 } };
    for (const auto& entry : PROTOCOL1::pool)
    {
        const auto* type = typeWithId (entry.type);
        ASSERT_NE (type, nullptr) << entry.record;
        SCOPED_TRACE (type->name);
        const int extra = countChange.count (entry.type) != 0 ? countChange.at (entry.type) : 0;
        const int expectedCount = entry.type == 37 ? 55 : entry.rawWords + extra; // the controllers' own array
        ASSERT_EQ (static_cast<int> (type->parameters.size()), expectedCount);
        for (size_t i = 0; i < type->parameters.size(); ++i)
            EXPECT_EQ (type->parameters[i].id, static_cast<int> (i));
    }
}

TEST (ConfigGenFirstGeneration, NamesAndNumbersAreTheUnitsOwnUnderTheirType)
{
    std::map<std::string, int> seen; // name -> type id of its first use
    for (const auto& t : table())
    {
        if (t.parameters.empty())
            continue; // the feedback send
        const auto& prefix = namePrefixByType.at (t.typeID);
        for (const auto& p : t.parameters)
        {
            SCOPED_TRACE (std::string (t.name) + " " + p.name);
            EXPECT_EQ (std::string (p.name).rfind (prefix, 0), 0u) << "name outside the type's run";
            if (ownNames.count (p.name) != 0)
            {
                EXPECT_EQ (PROTOCOL1::getGlobalParameterIDFromName (p.name), -1) << "our name shadows the unit's";
            }
            else
            {
                EXPECT_EQ (PROTOCOL1::getGlobalParameterIDFromName (p.name), p.id);
                const int row = nameRow (p.name);
                ASSERT_GE (row, 0);
                // The row must sit in the type's own run: the run's END row (same prefix) comes after it.
                const std::string end = prefix + "END";
                bool inRun = false;
                for (int r = row; r < PROTOCOL1::parameterNamesUsed && ! inRun; ++r)
                    inRun = end == PROTOCOL1::GlobalParamMap[r].name;
                EXPECT_TRUE (inRun);
            }
            // The effects loop and the output share one record and its names; every other name is used once.
            const auto [it, inserted] = seen.emplace (p.name, t.typeID);
            if (! inserted)
            {
                EXPECT_TRUE (it->second == 21 && t.typeID == 36)
                    << "name used by types " << it->second << " and " << t.typeID;
            }
        }
    }
}

TEST (ConfigGenFirstGeneration, RangesDefaultsAndCrossReferencesAreSane)
{
    for (const auto& t : table())
    {
        std::map<std::string, const ParamDescription*> byName;
        for (const auto& p : t.parameters)
            byName[p.name] = &p;

        for (const auto& p : t.parameters)
        {
            SCOPED_TRACE (std::string (t.name) + " " + p.name);
            switch (p.kind)
            {
                case ParamKind::intList:
                    if (! p.valueNames.empty())
                    {
                        EXPECT_EQ (p.minimum, 0.0);
                        EXPECT_EQ (p.maximum, static_cast<double> (p.valueNames.size()) - 1.0);
                        for (const auto* n : p.valueNames)
                            EXPECT_TRUE (n != nullptr && *n != 0) << "empty value name";
                    }
                    EXPECT_LT (p.minimum, p.maximum);
                    EXPECT_LE (p.maximum, 253.0) << "the profiler takes a top of 254 for a continuous parameter";
                    EXPECT_GE (p.defaultRaw, p.minimum);
                    EXPECT_LE (p.defaultRaw, p.maximum);
                    break;
                case ParamKind::b16:
                    EXPECT_EQ (p.minimum, 31.0);
                    EXPECT_GE (p.maximum, 1000.0);
                    ASSERT_TRUE (byName.count (p.secondaryParameter) == 1) << "low half missing";
                    EXPECT_EQ (byName[p.secondaryParameter]->id, p.id + 1);
                    EXPECT_GE (p.defaultRaw, 0);
                    EXPECT_LE (p.defaultRaw, 255);
                    break;
                case ParamKind::lin:
                case ParamKind::log:
                    EXPECT_NE (p.minimum, p.maximum);
                    EXPECT_TRUE (p.valueNames.empty());
                    EXPECT_GE (p.defaultRaw, 0);
                    EXPECT_LE (p.defaultRaw, 254);
                    if (p.kind == ParamKind::log)
                    {
                        EXPECT_GT (p.minimum * p.maximum, 0.0) << "a logarithmic range crosses zero";
                    }
                    break;
            }
            if (*p.lockParameter != 0)
            {
                EXPECT_EQ (byName.count (p.lockParameter), 1u);
            }
            for (const auto* bit : p.toggleBits)
            {
                if (*bit != 0)
                {
                    EXPECT_GE (PROTOCOL1::getGlobalParameterIDFromName (bit), 200) << bit;
                }
            }
            for (int v : p.variants)
            {
                ASSERT_GE (t.typeParam, 0) << "variants without a type parameter";
                const auto* selector = parameter (t, t.typeParam);
                EXPECT_LT (v, static_cast<int> (selector->valueNames.size()));
            }
        }
        if (t.typeParam >= 0)
        {
            const auto* selector = parameter (t, t.typeParam);
            ASSERT_NE (selector, nullptr) << t.name;
            EXPECT_EQ (selector->kind, ParamKind::intList) << t.name;
        }
        if (t.bypassParam >= 0)
        {
            EXPECT_NE (parameter (t, t.bypassParam), nullptr) << t.name;
        }
    }
}

TEST (ConfigGenFirstGeneration, NamesAndIdsTheEditorReliesOn)
{
    const std::tuple<int, int, const char*, ParamKind> cases[] = {
        { 5, 0, "DISTORT_TYPE", ParamKind::intList },
        { 5, 2, "DISTORT_BASS", ParamKind::lin },
        { 5, 10, "DISTORT_BRIGHTCAP", ParamKind::log },
        { 5, 20, "DISTORT_PRESENCE", ParamKind::lin },
        { 5, 24, "DISTORT_BETA", ParamKind::lin },
        { 5, 31, "DISTORT_GLOBALAMP", ParamKind::intList },
        { 5, 34, "DISTORT_TONETYPE", ParamKind::intList },
        { 6, 0, "CABINET_TYPEL", ParamKind::intList },
        { 7, 23, "REVERB_NUMSPRINGS", ParamKind::intList },
        { 7, 24, "REVERB_TONE", ParamKind::lin },
        { 8, 1, "DELAY_TIME", ParamKind::b16 },
        { 9, 3, "MULTITAP_TIME4", ParamKind::lin },
        { 9, 35, "MULTITAP_TYPE", ParamKind::intList },
        { 9, 76, "MULTITAP_STEREO", ParamKind::intList },
        { 9, 77, "MULTITAP_TIMEM", ParamKind::b16 },
        { 9, 79, "MULTITAP_SUBDIV", ParamKind::intList },
        { 9, 84, "MULTITAP_SHUFFLE", ParamKind::lin },
        { 14, 5, "WAH_FREQ", ParamKind::lin },
        { 17, 44, "PITCH_CUSTOMNOTES", ParamKind::intList },
        { 17, 45, "PITCH_NOTE2", ParamKind::intList },
        { 17, 51, "PITCH_NOTE8", ParamKind::intList },
        { 17, 52, "PITCH_CUSTOMSCALE1", ParamKind::intList },
        { 17, 81, "PITCH_TONIC", ParamKind::intList },
        { 37, 32, "CONTROLLERS_SEQFREQ", ParamKind::log },
        { 37, 33, "CONTROLLERS_SEQTEMPO", ParamKind::intList },
        { 37, 53, "CONTROLLERS_ENVGAIN", ParamKind::lin },
    };
    for (const auto& [typeID, id, name, kind] : cases)
    {
        SCOPED_TRACE (name);
        const auto* type = typeWithId (typeID);
        ASSERT_NE (type, nullptr);
        const auto* p = parameter (*type, id);
        ASSERT_NE (p, nullptr);
        EXPECT_STREQ (p->name, name);
        EXPECT_EQ (p->kind, kind);
    }

    const std::tuple<int, const char*, int> typeCases[] = { { 5, "Amp", 0 }, { 6, "Cab", -1 }, { 9, "MultiTap", 35 } };
    for (const auto& [typeID, name, typeParam] : typeCases)
    {
        const auto* type = typeWithId (typeID);
        ASSERT_NE (type, nullptr);
        EXPECT_STREQ (type->name, name);
        EXPECT_EQ (type->typeParam, typeParam) << name;
    }
    EXPECT_EQ (parameter (*typeWithId (5), 0)->valueNames.size(), 71u);   // amp models
    EXPECT_EQ (parameter (*typeWithId (6), 0)->valueNames.size(), 49u);   // 39 cabinets and 10 user cabinets
    EXPECT_EQ (parameter (*typeWithId (17), 81)->valueNames.size(), 12u); // tonic C .. B
    EXPECT_EQ (parameter (*typeWithId (5), 28)->toggleBits[1], std::string ("DISTORT_BRIGHTSW"));
    EXPECT_EQ (parameter (*typeWithId (5), 28)->toggleBits[3], std::string ("DISTORT_BOOSTSW"));
}

TEST (ConfigGenFirstGeneration, BypassModesAndMembersGiveTheModifierAddress)
{
    // A bypass mode's modifier switches the block's bypass (255); a parameter with a modifier-driven member gets
    // the member's number, also where the member's name does not repeat the parameter's.
    const std::tuple<int, int, int> cases[] = {
        { 5, 1, 203 },   // DISTORT_DRIVE -> DISTORT_DRIVECTRL
        { 5, 21, 201 },  // DISTORT_LEVEL -> DISTORT_LEVELCTRL
        { 5, 2, 0 },     // DISTORT_BASSCTRL exists, but the amp's setter ignores it
        { 2, 11, 0 },    // so does the compressor's for COMP_MIXCTRL
        { 3, 8, 0 },     // GEQ_MIX has no control
        { 9, 33, 203 },  // MULTITAP_INGAIN -> MULTITAP_GAINCTRL
        { 17, 56, 211 }, // PITCH_ARPRUN -> PTICH_RUNCTRL
        { 18, 5, 204 },  // FILTER_BAL -> FILTER_PANCTRL
        { 32, 0, 203 },  // QUADCHO_MASTERTIME -> QUADCHO_MSTRTIMECTRL
        { 37, 1, 200 },  // CONTROLLERS_LFO1FREQ -> CONTROLLERS_LFO1FREQCTRL
        { 5, 0, 0 },     // DISTORT_TYPE: nothing drives it
    };
    for (const auto& [typeID, id, address] : cases)
        EXPECT_EQ (parameter (*typeWithId (typeID), id)->modifierID, address) << typeID << " " << id;

    for (const auto& t : table())
    {
        for (const auto& p : t.parameters)
        {
            const bool isBypassMode = std::string (p.name).find ("_BYPASSMODE") != std::string::npos;
            EXPECT_EQ (isBypassMode, p.role == ParamRole::bypassMode) << p.name;
            if (isBypassMode)
            {
                EXPECT_EQ (p.modifierID, 255) << p.name;
            }
            else
            {
                EXPECT_TRUE (p.modifierID == 0 || (p.modifierID >= 200 && p.modifierID < 255)) << p.name;
            }
        }
    }
}

namespace
{
/** The model as the unit sets it up: the built block types with their defaults, an empty grid. The blocks take some
    defaults from the system settings (the distortion's tone type from the global block's), which start at 0 at
    power-up; an editor made in an earlier test of the program sets them, so they are put back afterwards. */
class ConfigGenFirstGenerationModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::copy (std::begin (PROTOCOL1::config), std::end (PROTOCOL1::config), savedSettings.begin());
        std::fill (std::begin (PROTOCOL1::config), std::end (PROTOCOL1::config), 0);
        PROTOCOL1::resetBlockRegistry();
        PROTOCOL1::modelHooks = {};
        PROTOCOL1::patch = {};
        PROTOCOL1::registerBuiltBlockTypes();
        PROTOCOL1::initEffects();
        PROTOCOL1::clearGrid();
    }

    void TearDown() override
    {
        PROTOCOL1::deleteEffects();
        PROTOCOL1::resetBlockRegistry();
        PROTOCOL1::patch = {};
        std::copy (savedSettings.begin(), savedSettings.end(), std::begin (PROTOCOL1::config));
    }

    std::array<int32_t, std::size (PROTOCOL1::config)> savedSettings {};
};
} // namespace

TEST_F (ConfigGenFirstGenerationModel, DefaultsAreTheRawValuesOfTheBuiltBlocksAfterSetUp)
{
    int compared = 0;
    for (int i = 0; i < PROTOCOL1::poolSize; ++i)
    {
        const auto& entry = PROTOCOL1::pool[i];
        const bool built = entry.type == 37 || PROTOCOL1::findBlockType (entry.type) != nullptr;
        if (! built || entry.rawWords == 0) // the feedback send has no parameters
            continue;
        const auto* block = PROTOCOL1::poolBlock (i);
        const int32_t* raw = entry.type == 37 ? PROTOCOL1::ctrlinfo.params : block->params;
        ASSERT_NE (raw, nullptr) << entry.record;
        const auto* type = typeWithId (entry.type);
        const int words = entry.type == 37 ? 55 : block->numParams;
        for (const auto& p : type->parameters)
        {
            if (p.id >= words)
                continue; // a switch without a raw word (the multi-delay's tap learning)
            if (entry.type == 9 && p.id < 4)
                continue; // the multi-delay's tap times follow their default tempo divisions (TEMPO1..4)
            // what the editor reads: a live reading where the block gives one (the pitch direction's bit), else the word
            float live = 0.0f;
            const bool isLive = entry.type != 37 && PROTOCOL1::readBlockMeter (block, p.id, &live);
            EXPECT_EQ (p.defaultRaw, isLive ? static_cast<int32_t> (live) : raw[p.id]) << entry.record << " " << p.name;
            ++compared;
        }
    }
    EXPECT_GE (compared, 4 + 13 + 13 + 55); // input gate, output, effects loop, controllers
}

TEST (ConfigGenFirstGeneration, VariantsFollowTheTypesOwnPages)
{
    const std::tuple<int, int, std::vector<int>> cases[] = {
        { 9, 77, { 6 } },                  // the ten-tap base time
        { 9, 74, { 5 } },                  // QUAD-SERIES feedback send
        { 9, 127, { 7 } },                 // RHYTHM TAP's learn switch
        { 9, 0, { 0, 1, 2, 3, 4, 5, 8 } }, // tap time 1: every four-tap type
        { 9, 29, {} },                     // the mixer shows with every type
        { 16, 12, { 1 } },                 // PANNER width
        { 17, 81, { 2, 7 } },              // the tonic: INTEL HARM and ARPEGGIATOR
        { 17, 27, {} },                    // input gain is on the first page of every type
    };
    for (const auto& [typeID, id, variants] : cases)
        EXPECT_EQ (parameter (*typeWithId (typeID), id)->variants, variants) << typeID << " " << id;
    for (const auto& t : table())
    {
        if (t.syncVariantsToType)
            continue;
        for (const auto& p : t.parameters)
        {
            EXPECT_TRUE (p.variants.empty()) << p.name << ": variants of a type that keeps one variant";
        }
    }
}

TEST (ConfigGenFirstGeneration, PagesFollowTheFrontPanelAndHoldEveryControl)
{
    const std::tuple<int, int, const char*> cases[] = {
        { 5, 31, "PG1" },    { 5, 28, "PG1" }, { 5, 19, "PG2" },  { 5, 29, "ADV" },      { 8, 23, "PG1" },
        { 8, 1, "PG2" },     { 8, 24, "MOD" }, { 32, 7, "CH2" },  { 32, 45, "ADV" },     { 17, 80, "PAGE1" },
        { 17, 81, "PAGE2" }, { 31, 9, "C2" },  { 37, 33, "SEQ" }, { 37, 30, "GENERAL" },
    };
    for (const auto& [typeID, id, page] : cases)
        EXPECT_STREQ (parameter (*typeWithId (typeID), id)->page, page) << typeID << " " << id;

    for (const auto& t : table())
    {
        const std::set<std::string> pages (t.pages.begin(), t.pages.end());
        EXPECT_EQ (pages.size(), t.pages.size()) << t.name << ": a page named twice";
        for (const auto& p : t.parameters)
        {
            if (p.role != ParamRole::normal)
                continue;
            if (t.pages.empty())
            {
                EXPECT_STREQ (p.page, "") << p.name;
            }
            else
            {
                EXPECT_EQ (pages.count (p.page), 1u) << p.name << " on page '" << p.page << "'";
            }
        }
    }
}
