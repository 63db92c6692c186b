/*
 * Checks how makeSecondGenerationDescription turns first-generation types into second-generation
 * ones: parameters move to new numbers, raw values and kinds change form, and some types come from
 * tables of the second generation's own. The input is a synthetic fixture whose parameter names
 * carry their old number, so a name found at a new position tells where it came from. Each test
 * builds the whole table anew from that fixture and reads it through typeOf and nameAt.
 */
#include "SecondGenerationDescription.h"

#include "ValueShape.h"

#include "unitmodel2/Protocol2Records.h"

#include <gtest/gtest.h>

using namespace configgen;

namespace
{
/** A first-generation type of count parameters named PREFIX0, PREFIX1, ... as 0 .. 100 % knobs. */
EffectDescription numbered (const char* name, int typeID, const char* prefix, int count)
{
    // Descriptions hold plain character pointers, so the generated names need an owner that
    // outlives them; this list keeps them until the program ends. Each string sits behind its own
    // pointer because a growing vector would move the strings themselves, and a short string's
    // characters move with it, leaving earlier c_str() pointers dangling.
    static std::vector<std::unique_ptr<std::string>> names;
    EffectDescription e { .name = name, .typeID = typeID };
    for (int id = 0; id < count; ++id)
    {
        names.push_back (std::make_unique<std::string> (prefix + std::to_string (id)));
        e.parameters.push_back ({ .id = id, .name = names.back()->c_str(), .maximum = 100.0, .unit = "%" });
    }
    return e;
}

// Holds only a few types, chosen for the moves and conversions tested below. Type 7 is left out on
// purpose: the last test relies on its absence. Entries that need a special kind or name overwrite
// the numbered knobs in place and keep their id.
std::vector<EffectDescription> firstGenerationFixture()
{
    auto amp = numbered ("Amp", 5, "AMP", 39);
    amp.typeParam = 0;
    amp.parameters[0] = { .id = 0, .name = "AMP0", .kind = ParamKind::intList, .valueNames = { "A", "B" } };
    // 127 is the middle of the first generation's raw range 0 to 254, and the 254 given to AMP2
    // below is its top. Together they pin down the scaling at two points.
    amp.parameters[1].defaultRaw = 127;
    amp.parameters[22].name = "AMP_LEVEL";
    amp.parameters[23] = { .id = 23, .name = "AMP_BYPASS", .kind = ParamKind::intList, .valueNames = { "OFF", "ON" } };
    amp.bypassParam = 23;
    amp.parameters[2] = {
        .id = 2, .name = "AMP2", .kind = ParamKind::b16, .minimum = 31.0, .maximum = 2000.0, .defaultRaw = 254
    };

    auto cab = numbered ("Cab", 6, "CAB", 18);
    cab.parameters[0] = { .id = 0, .name = "CABINET_TYPEL", .kind = ParamKind::intList, .valueNames = { "ONE" } };
    auto delay = numbered ("Delay", 8, "DLY", 59);
    auto multi = numbered ("MultiTap", 9, "MTD", 127);
    auto pitch = numbered ("Pitch", 17, "PIT", 82);
    auto shifts = numbered ("Mixer", 22, "MIX", 10);
    // A list without value names that runs from 0 to 254, so its raw value is also the number
    // shown. It tests the case where a list has to become a knob.
    shifts.parameters[3] = { .id = 3, .name = "MIX3", .kind = ParamKind::intList, .maximum = 254.0, .defaultRaw = 127 };
    return { amp, cab, delay, multi, pitch, shifts };
}

// A missing type is recorded as a failure, and a static empty description is returned so that the
// reference stays valid after the call.
const EffectDescription& typeOf (const std::vector<EffectDescription>& table, int typeID)
{
    for (const auto& e : table)
        if (e.typeID == typeID)
            return e;
    static const EffectDescription none;
    ADD_FAILURE() << "no type " << typeID;
    return none;
}

// An id past the end gives "(none)", so a table that came out too short shows up as a readable
// mismatch rather than an out-of-range access.
juce::String nameAt (const EffectDescription& e, int id)
{
    return id < (int) e.parameters.size() ? juce::String (e.parameters[(size_t) id].name) : juce::String ("(none)");
}
} // namespace

TEST (ConfigGenSecondGeneration, FirstGenerationParametersMoveToTheSecondGenerationsNumbers)
{
    const auto table = makeSecondGenerationDescription (firstGenerationFixture());
    const auto& pitch = typeOf (table, 17);
    const auto& multi = typeOf (table, 9);
    const auto& delay = typeOf (table, 8);
    const auto& amp = typeOf (table, 5);

    // Read each name's number as the old id and the column before it as the new one. In the pitch
    // type a word added at 44 pushes PIT44 to 45 and PIT45 to 46. In the multi-delay 74 and 77
    // move up by two, 83 and 115 by one, and 82 drops back to 74.
    const std::tuple<const char*, const EffectDescription*, int, const char*> cases[] = {
        { "pitch below the custom notes", &pitch, 43, "PIT43" },
        { "pitch word the second generation adds", &pitch, 44, "PITCH_SPARE44" },
        { "pitch custom-note count", &pitch, 45, "PIT44" },
        { "pitch second note", &pitch, 46, "PIT45" },
        { "multi-delay below the move", &multi, 73, "MTD73" },
        { "multi-delay decay style in a freed word", &multi, 74, "MTD82" },
        { "multi-delay feedback send", &multi, 76, "MTD74" },
        { "multi-delay time", &multi, 79, "MTD77" },
        { "multi-delay tap count", &multi, 84, "MTD83" },
        { "multi-delay last word of the block", &multi, 116, "MTD115" },
        { "delay's last own parameter", &delay, 53, "DLY53" },
        { "amplifier mode", &amp, 69, "DISTORT_MODE" },
        { "amplifier words without a first-generation parameter", &amp, 50, "AMP_SPARE50" },
    };
    for (const auto& [what, type, id, name] : cases)
        EXPECT_EQ (nameAt (*type, id), name) << what;

    // The fixture gives this type 127 parameters. MTD115 lands on 116, the last of the 117 words,
    // and what would follow is dropped.
    EXPECT_EQ ((int) multi.parameters.size(), 117) << "cut to the block's words per set";
    // DLY53 is the last one kept; the fixture's DLY54 to DLY58 have no counterpart here.
    EXPECT_EQ ((int) delay.parameters.size(), 54) << "the looper controls belong to the looper block";
    EXPECT_EQ ((int) amp.parameters.size(), 72);
    // The tests index parameters by id, which works only while ids run from 0 without gaps,
    // including across spare words and moved entries.
    for (const auto& e : table)
        for (size_t i = 0; i < e.parameters.size(); ++i)
            ASSERT_EQ (e.parameters[i].id, (int) i) << e.name;
}

TEST (ConfigGenSecondGeneration, ValuesTakeTheSecondGenerationsForm)
{
    const auto table = makeSecondGenerationDescription (firstGenerationFixture());
    const auto& amp = typeOf (table, 5);
    // The raw range grows from 0..254 to 0..65534, so the middle 127 becomes 32767 and the top 254
    // becomes 65534.
    EXPECT_EQ (amp.parameters[1].defaultRaw, 32767) << "the first generation's middle is the second's";
    EXPECT_EQ (amp.parameters[2].kind, ParamKind::lin) << "no 16-bit values on the second generation";
    EXPECT_EQ (amp.parameters[2].defaultRaw, 65534);
    EXPECT_TRUE (amp.parameters[22].sticky) << "mixer settings survive a type change";
    EXPECT_FALSE (amp.parameters[1].sticky);
    EXPECT_EQ (amp.parameters[23].modifierID, 255) << "the bypass is driven through the bypass address";
    EXPECT_EQ (amp.bypassParam, 23);
    EXPECT_EQ (amp.typeParam, 0);

    const auto& shifts = typeOf (table, 22);
    EXPECT_EQ (shifts.parameters[3].kind, ParamKind::lin) << "a run of 255 numbers turns like a knob";
    // The kind changes but the reading must not: halfway through 0 to 254 the unit still shows
    // 127.
    EXPECT_EQ (shownText (shifts.parameters[3], shifts.parameters[3].defaultRaw, Generation::second), "127");

    const auto& cab = typeOf (table, 6);
    const auto& selector = cab.parameters[0];
    // The fixture's single name is replaced by 70 factory and 50 user cabinets. Indexes 69 and 70
    // are checked because the numbering restarts at the border between the two groups.
    ASSERT_EQ (selector.valueNames.size(), 120u);
    EXPECT_STREQ (selector.valueNames[0], "FACTORY 1");
    EXPECT_STREQ (selector.valueNames[69], "FACTORY 70");
    EXPECT_STREQ (selector.valueNames[70], "USER 1");
    EXPECT_STREQ (selector.valueNames[119], "USER 50");
}

TEST (ConfigGenSecondGeneration, TheModelsOwnTypesAreDescribedWithoutAFirstGenerationType)
{
    const auto table = makeSecondGenerationDescription (firstGenerationFixture());
    // None of these ids occurs in the fixture, so their parameters can only come from the second
    // generation's own tables.
    for (const int type : { 4, 18, 37, 38, 39 })
    {
        EXPECT_TRUE (hasOwnSecondGenerationTable (type));
        EXPECT_FALSE (typeOf (table, type).parameters.empty()) << type;
    }
    const auto& controllers = typeOf (table, 37);
    // The numbers matter as much as the names: each of these parameters must be found at exactly
    // this id.
    const std::tuple<int, const char*> kept[] = { { 0, "CONTROLLERS_LFO1TYPE" },    { 32, "CONTROLLERS_TEMPO" },
                                                  { 33, "CONTROLLERS_TEMPOTOUSE" }, { 53, "CONTROLLERS_AUTODELAY" },
                                                  { 75, "CONTROLLERS_LFO1RUN" },    { 76, "CONTROLLERS_LFO2RUN" } };
    for (const auto& [id, name] : kept)
        EXPECT_EQ (nameAt (controllers, id), name);
    // This parameter is not scaled over the wide raw range: it starts at raw 30, and a default of
    // 120 is stored as 120.
    EXPECT_EQ (bottomRaw (controllers.parameters[32]), 30) << "the tempo's raw value is the tempo";
    EXPECT_EQ (controllers.parameters[32].defaultRaw, 120);
    EXPECT_EQ (typeOf (table, 18).typeParam, 0) << "the filter's variants follow its type";
    EXPECT_EQ (typeOf (table, 39).parameters[10].valueNames.size(), 8u) << "only the named sources";

    // Types the first generation does not describe are left out, for the checks to name.
    EXPECT_EQ (std::count_if (table.begin(), table.end(), [] (const auto& e) { return e.typeID == 7; }), 0);
}
