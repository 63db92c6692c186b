/*
 * Builds small effect descriptions in memory, turns them into the editor's XML with
 * buildEditorControls and checks the resulting tree; the last test calls controlTypeOf directly.
 * Most tests start from the same fixture, change their own copy before building, then walk down
 * from EffectVariants to a variant, its pages, sections, rows and controls. The helpers flatten
 * that nesting into lists or a map by parameter name, so tests needn't depend on where the layout
 * puts a control. The names, ids and list positions in the fixture are tied to the expected
 * values, so a change there reaches several tests.
 */
#include "ConfigDocument.h"

#include "effects/PageLayoutNames.h"

#include <gtest/gtest.h>

#include <map>

using namespace configgen;

namespace
{
ParamDescription knob (int id, const char* name)
{
    return { .id = id, .name = name, .maximum = 100.0, .unit = "%" };
}

// The number and length of the names matter, not just their presence: controlTypeOf picks a toggle
// or one of the dropdown sizes from them.
ParamDescription list (int id, const char* name, std::vector<const char*> names)
{
    return { .id = id, .name = name, .kind = ParamKind::intList, .valueNames = std::move (names) };
}

/** A type with a type parameter of two values, one control of each kind, the mixer settings and enough knobs to
    fill a second page. */
EffectDescription fixture()
{
    // typeParam and bypassParam refer to FIX_TYPE and FIX_BYPASS in the list below. Each id equals
    // its position there, so e.parameters[n] is also the parameter with id n; insert new entries
    // only with that kept.
    EffectDescription e { .name = "Fix", .typeID = 2, .typeParam = 0, .bypassParam = 5 };
    e.parameters = {
        list (0, "FIX_TYPE", { "CLEAN", "DIRTY" }),
        knob (1, "FIX_DRIVE"),
        list (2, "FIX_MODE", { "A", "B", "C" }),
        list (3, "FIX_SWITCH", { "OFF", "ON" }),
        list (4, "FIX_INVERT", { "ON", "OFF" }),
        list (5, "FIX_BYPASS", { "OFF", "ON" }),
        knob (6, "FIX_LEVEL"),
        list (7, "FIX_BYPASSMODE", { "MIX = 0%", "MUTE FX OUT", "MUTE OUT" }),
        list (8, "FIX_VOICE", { "SMOOTH", "ROUGH", "VERY VERY ROUGH" }),
        list (9, "FIX_FLAGS", { "0", "1" }),
        knob (10, "FIX_TIMEM"),
        knob (11, "FIX_TIMEL"),
        knob (12, "FIX_LOCKED"),
    };
    // Ties FIX_DRIVE to the second type value, so it appears under DIRTY (variant 1) and not under
    // CLEAN (variant 0).
    e.parameters[1].variants = { 1 };
    // The position in this list is the bit number: FIX_BRIGHT is bit 0 and FIX_DEEP bit 2. The
    // word itself gets no control, its named bits get a toggle each.
    e.parameters[9].toggleBits = { "FIX_BRIGHT", "", "FIX_DEEP" };
    e.parameters[10].control = ControlKind::knob16Bit;
    // Joins two parameters in one 16-bit knob: FIX_TIMEM carries the control and FIX_TIMEL is only
    // named as its second half.
    e.parameters[10].secondaryParameter = "FIX_TIMEL";
    e.parameters[12].lockParameter = "FIX_SWITCH";
    // These fill the second page. Under DIRTY the controls before them take 20 half columns
    // (FIX_VOICE 4, eight others 2 each) and these 28, together 48; a page holds 3 rows of 12,
    // that is 36.
    for (int i = 0; i < 14; ++i)
        e.parameters.push_back (knob (13 + i, "FIX_MORE"));
    return e;
}

// Gathers the controls of one section across its rows, in document order. The pointers belong to
// the page's tree, so the caller must keep the built document alive while using them.
std::vector<const juce::XmlElement*> controlsIn (const juce::XmlElement& page, const char* section)
{
    std::vector<const juce::XmlElement*> controls;
    for (const auto* part : page.getChildWithTagNameIterator (section))
        for (const auto* row : part->getChildWithTagNameIterator ("Row"))
            for (const auto* control : row->getChildWithTagNameIterator ("EditorControl"))
                controls.push_back (control);
    return controls;
}

/** Every Parameters control of a variant, by parameter name (a toggle of a flag word by its own name). */
std::map<juce::String, const juce::XmlElement*> parameterControls (const juce::XmlElement& variant)
{
    // A later control with the same name replaces an earlier one, so the FIX_MORE knobs leave a
    // single entry. Mixer controls are not gathered, which lets a test prove that a parameter is
    // absent from Parameters.
    std::map<juce::String, const juce::XmlElement*> byName;
    for (const auto* page : variant.getChildWithTagNameIterator ("Page"))
        for (const auto* control : controlsIn (*page, "Parameters"))
            byName[control->getStringAttribute ("parameterName")] = control;
    return byName;
}
} // namespace

TEST (ConfigGenDocument, AControlShowsItsLabelOrElseThePlayersNameOfItsParameter)
{
    auto e = fixture();
    e.parameters[2].label = "Pan Left"; // a stored name that no longer says what the word holds
    // Names a player would not read as they are, and a family member of each kind (number, side, envelope, LFO).
    const std::pair<const char*, const char*> cases[] = {
        { "FIX_MODEDEPTH", "Amount" },      { "FIX_ADSR1RELEASE", "Release 1" },
        { "FIX_LFO2TYPE", "LFO 2 Type" },   { "FIX_HIGAINR", "High Gain R" },
        { "FIX_GAIN3", "Gain 3" },          { "FIX_TIME4M", "Tap 4" },
        { "FIX_MANUALB", "Manual B" },      { "FIX_SPKRGAIN2", "HF Res" },
        { "FIX_NOSUCHWORD", "NOSUCHWORD" }, // a name the table lacks stays as it is, for the pages' test to name
    };
    // Renames the spare knobs from position 13 on, before the document is built. There are 14 of
    // them, so the table can grow to 14 cases.
    for (size_t i = 0; i < std::size (cases); ++i)
        e.parameters[13 + i].name = cases[i].first;
    const auto controls = buildEditorControls (e, Generation::second);
    const auto byName = parameterControls (*controls->getChildByName ("EffectVariants")->getChildElement (1));
    EXPECT_EQ (byName.at ("FIX_MODE")->getStringAttribute ("name"), "Pan Left");
    EXPECT_EQ (byName.at ("FIX_DRIVE")->getStringAttribute ("name"), "Drive");
    for (const auto& [name, label] : cases)
        EXPECT_EQ (byName.at (name)->getStringAttribute ("name"), label) << name;
}

TEST (ConfigGenDocument, EachParameterGetsTheControlItsValuesCallFor)
{
    const auto controls = buildEditorControls (fixture(), Generation::second);
    EXPECT_EQ (controls->getStringAttribute ("typeParameter"), "FIX_TYPE");
    // The DIRTY variant, because FIX_DRIVE is missing from the other one.
    const auto* dirty = controls->getChildByName ("EffectVariants")->getChildElement (1);
    const auto byName = parameterControls (*dirty);

    const std::tuple<const char*, const char*> cases[] = {
        { "FIX_DRIVE", "knob" },           { "FIX_MODE", "dropdownsmall" },  { "FIX_SWITCH", "toggle" },
        { "FIX_INVERT", "reversetoggle" }, { "FIX_VOICE", "dropdownlarge" }, { "FIX_BRIGHT", "toggle" },
        { "FIX_DEEP", "toggle" },          { "FIX_TIMEM", "knob" },          { "FIX_LOCKED", "knob" },
    };
    for (const auto& [name, type] : cases)
    {
        // Must stop the test here: at() throws for a missing name. It also covers the at() calls
        // after the loops, whose names are all in this table.
        ASSERT_EQ (byName.count (name), 1u) << name;
        EXPECT_EQ (byName.at (name)->getStringAttribute ("type"), type) << name;
    }
    // None of these has a control of its own in Parameters: for instance, FIX_TYPE selects the
    // variant, FIX_LEVEL and FIX_BYPASSMODE sit in the mixer, and FIX_FLAGS and FIX_TIMEL are
    // reached through other controls.
    for (const auto* shownElsewhere :
         { "FIX_TYPE", "FIX_BYPASS", "FIX_FLAGS", "FIX_TIMEL", "FIX_LEVEL", "FIX_BYPASSMODE" })
        EXPECT_EQ (byName.count (shownElsewhere), 0u) << shownElsewhere;

    EXPECT_EQ (byName.at ("FIX_DEEP")->getStringAttribute ("toggleGroup"), "FIX_FLAGS");
    EXPECT_EQ (byName.at ("FIX_DEEP")->getIntAttribute ("toggleParameterBit"), 2);
    EXPECT_EQ (byName.at ("FIX_TIMEM")->getStringAttribute ("controlType"), "KNOB16BIT");
    EXPECT_EQ (byName.at ("FIX_TIMEM")->getStringAttribute ("secondaryParameterName"), "FIX_TIMEL");
    EXPECT_EQ (byName.at ("FIX_LOCKED")->getStringAttribute ("lock"), "FIX_SWITCH");
}

TEST (ConfigGenDocument, VariantsFollowTheTypeParameterAndShowOnlyTheirParameters)
{
    const auto controls = buildEditorControls (fixture(), Generation::second);
    const auto* variants = controls->getChildByName ("EffectVariants");
    // Asserted first because getChildElement gives null past the last child.
    ASSERT_EQ (variants->getNumChildElements(), 2);
    EXPECT_EQ (variants->getChildElement (0)->getStringAttribute ("name"), "CLEAN");
    EXPECT_EQ (variants->getChildElement (1)->getStringAttribute ("name"), "DIRTY");
    EXPECT_EQ (parameterControls (*variants->getChildElement (0)).count ("FIX_DRIVE"), 0u);
    EXPECT_EQ (parameterControls (*variants->getChildElement (1)).count ("FIX_DRIVE"), 1u);

    auto unsynced = fixture();
    unsynced.syncVariantsToType = false;
    const auto single = buildEditorControls (unsynced, Generation::second);
    // The default of true makes a missing attribute fail, so the document has to state false
    // explicitly.
    EXPECT_FALSE (single->getBoolAttribute ("syncVariantsToType", true));
    ASSERT_EQ (single->getChildByName ("EffectVariants")->getNumChildElements(), 1);
    // With no variant per type value, the single one takes the effect's own name.
    EXPECT_EQ (single->getChildByName ("EffectVariants")->getChildElement (0)->getStringAttribute ("name"), "Fix");
}

TEST (ConfigGenDocument, PagesHoldThreeRowsOfSixColumnsAndTheMixerOnEach)
{
    const auto controls = buildEditorControls (fixture(), Generation::second);
    const auto* variant = controls->getChildByName ("EffectVariants")->getChildElement (1);

    juce::StringArray pageNames;
    for (const auto* page : variant->getChildWithTagNameIterator ("Page"))
    {
        pageNames.add (page->getStringAttribute ("name"));
        EXPECT_EQ (page->getStringAttribute ("layout"), PageLayoutNames::standard);
        const auto* parameters = page->getChildByName ("Parameters");
        ASSERT_NE (parameters, nullptr);
        EXPECT_LE (parameters->getNumChildElements(), 3);
        for (const auto* row : parameters->getChildWithTagNameIterator ("Row"))
        {
            int halfColumns = 0;
            for (const auto* control : row->getChildWithTagNameIterator ("EditorControl"))
            {
                const auto type = control->getStringAttribute ("type");
                // Widths are counted in halves because some dropdowns take one and a half columns:
                // 4 is two columns, 3 is one and a half, 2 is one. Six columns make the limit of
                // 12.
                halfColumns += type == "dropdownlarge" ? 4 : (type == "dropdown" || type == "dropdownhuge") ? 3 : 2;
            }
            EXPECT_LE (halfColumns, 12);
        }

        juce::StringArray mixer;
        for (const auto* control : controlsIn (*page, "Mixer"))
            mixer.add (control->getStringAttribute ("parameterName"));
        // Compares order as well as content, and runs for every page, so the mixer must be
        // repeated in full on each.
        EXPECT_EQ (mixer, (juce::StringArray { "FIX_LEVEL", "FIX_BYPASSMODE" }));
    }
    EXPECT_EQ (pageNames, (juce::StringArray { "Main", "Main 2" }));
}

TEST (ConfigGenDocument, APageWithAGraphKeepsTwoRowsAndTakesTheGraphLayout)
{
    auto e = fixture();
    e.displays = { { .kind = DisplayDescription::Kind::monitor, .name = "FilterGraph" } };
    const auto controls = buildEditorControls (e, Generation::second);
    const auto* first = controls->getChildByName ("EffectVariants")->getChildElement (1)->getChildByName ("Page");
    EXPECT_EQ (first->getStringAttribute ("monitor"), "FilterGraph");
    EXPECT_EQ (first->getStringAttribute ("layout"), PageLayoutNames::withMonitor);
    // Exactly two, not at most two: the fixture's 48 half columns overfill the 24 that two rows
    // offer, and the rest moves to the next page.
    EXPECT_EQ (first->getChildByName ("Parameters")->getNumChildElements(), 2);
    // The graph belongs to the first page alone; the page after it is a plain one.
    EXPECT_FALSE (first->getNextElementWithTagName ("Page")->hasAttribute ("monitor"));
}

TEST (ConfigGenDocument, ControlTypesByTheRules)
{
    // The same OFF/ON list gives three outcomes here: a toggle in the second generation, a toggle
    // in the first for DELAY_RECORD, and a small dropdown in the first for X_A. For longer lists
    // the longest name decides: 3 characters give dropdownsmall, 7 dropdown, 12 dropdownhuge and
    // 14 dropdownlarge.
    const std::tuple<const char*, ParamDescription, Generation, const char*> cases[] = {
        { "continuous", knob (0, "X_A"), Generation::second, "knob" },
        { "two values", list (0, "X_A", { "OFF", "ON" }), Generation::second, "toggle" },
        { "two values lit at the first", list (0, "X_A", { "ON", "OFF" }), Generation::second, "reversetoggle" },
        { "short names", list (0, "X_A", { "LO", "MID", "HI" }), Generation::second, "dropdownsmall" },
        { "names up to eight", list (0, "X_A", { "LO", "MIDDLE", "HIGHEST" }), Generation::second, "dropdown" },
        { "names up to twelve", list (0, "X_A", { "LO", "TWELVE CHARS" }), Generation::first, "dropdownhuge" },
        { "longer names", list (0, "X_A", { "LO", "M", "THIRTEEN CHARS" }), Generation::second, "dropdownlarge" },
        { "a long run of numbers",
          { .id = 0, .name = "X_A", .kind = ParamKind::intList, .maximum = 254.0 },
          Generation::first,
          "knob" },
        { "a first-generation switch the name table knows", list (0, "DELAY_RECORD", { "OFF", "ON" }),
          Generation::first, "toggle" },
        { "a first-generation switch the name table does not know", list (0, "X_A", { "OFF", "ON" }), Generation::first,
          "dropdownsmall" },
        { "no control", { .id = 0, .name = "X_A", .control = ControlKind::none }, Generation::second, "" },
    };
    for (const auto& [what, p, generation, expected] : cases)
        EXPECT_EQ (controlTypeOf (p, generation), expected) << what;
}
