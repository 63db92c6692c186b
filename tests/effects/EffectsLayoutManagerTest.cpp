// The effect page: pages and tabs built from small layout fixtures, edits written to the model and sent once, the
// refresh from the model, and the replies of the unit during polling, with a protocol that records every request.

#include "EffectsLayoutTestSupport.h"

#include "core/SettingsKeys.h"
#include "midi/MidiManager.h"
#include "midi/Protocol2Frame.h"
#include "presets/PresetManager.h"
#include "skins/SkinManager.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/chorus.h"
#include "unitmodel1/effects/filter.h"
#include "unitmodel1/effects/flanger.h"
#include "unitmodel1/effects/paraEQ.h"
#include "unitmodel1/effects/phaser.h"
#include "unitmodel1/effects/rotary.h"
#include "unitmodel1/effects/tremolo.h"
#include "unitmodel2/Protocol2Params.h"
#include "unitmodel2/Protocol2Records.h"
#include "widgets/QorFxGraph.h"
#include "widgets/QorFxKnob.h"
#include "widgets/WidgetStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

using namespace EffectsLayoutTestSupport;

namespace
{
// The ids in the comment on this line are what the tests pass to widgetsOf() and expect in
// requests. The fixtures use more of them: LEVEL is 4, AUTO 6, CONTOUR 8, MIX 11 and the type 12,
// so "set 100 12 1" sets the compressor's type to 1.
constexpr int compressor = 100; // second generation: THRESH 0, RATIO 1, ATTACK 2, RELEASE 3, KNEE 5, PEAKRMS 7
constexpr int graphicEq = 102;  // a type without a type parameter

/** Layouts for the compressor: one variant per row case, so loadLayoutForVariant picks the case. */
juce::String rowCases()
{
    // The tests pick a variant by its place in this list: 0 is "offsets", 1 to 4 are the dropdown
    // sizes, 5 the unknown type, 6 the unknown parameter, 7 the other subtype and 8 the two
    // toggles. A new variant belongs at the end, or those numbers shift. In 1 to 7 the second
    // control is COMP_RATIO, whose x tells how much room the first one took.
    return R"(<EffectLayouts>
  <EditorControls name="Compressor" typeParameter="COMP_TYPE" syncVariantsToType="true">
    <EffectVariants>
      <EffectVariant name="offsets"><Page name="Main" layout="pageLayout"><Parameters>
        <Row><EditorControl type="knob" parameterName="COMP_THRESH"/>
             <EditorControl type="knob" parameterName="COMP_RATIO" offsetX="10"/>
             <EditorControl type="knob" parameterName="COMP_ATTACK"/></Row>
        <Row/>
        <Row><EditorControl type="knob" parameterName="COMP_RELEASE" offsetY="7"/></Row>
      </Parameters><Mixer><Row><EditorControl type="knob" parameterName="COMP_LEVEL"/></Row></Mixer></Page></EffectVariant>
      <EffectVariant name="dropdown"><Page name="Main" layout="pageLayout"><Parameters>
        <Row><EditorControl type="dropdown" parameterName="COMP_KNEE"/><EditorControl type="knob" parameterName="COMP_RATIO"/></Row>
      </Parameters></Page></EffectVariant>
      <EffectVariant name="dropdownsmall"><Page name="Main" layout="pageLayout"><Parameters>
        <Row><EditorControl type="dropdownsmall" parameterName="COMP_KNEE"/><EditorControl type="knob" parameterName="COMP_RATIO"/></Row>
      </Parameters></Page></EffectVariant>
      <EffectVariant name="dropdownlarge"><Page name="Main" layout="pageLayout"><Parameters>
        <Row><EditorControl type="dropdownlarge" parameterName="COMP_KNEE"/><EditorControl type="knob" parameterName="COMP_RATIO"/></Row>
      </Parameters></Page></EffectVariant>
      <EffectVariant name="dropdownhuge"><Page name="Main" layout="pageLayout"><Parameters>
        <Row><EditorControl type="dropdownhuge" parameterName="COMP_KNEE"/><EditorControl type="knob" parameterName="COMP_RATIO"/></Row>
      </Parameters></Page></EffectVariant>
      <EffectVariant name="unknown type"><Page name="Main" layout="pageLayout"><Parameters>
        <Row><EditorControl type="dial" parameterName="COMP_KNEE"/><EditorControl type="knob" parameterName="COMP_RATIO"/></Row>
      </Parameters></Page></EffectVariant>
      <EffectVariant name="unknown parameter"><Page name="Main" layout="pageLayout"><Parameters>
        <Row><EditorControl type="knob" parameterName="COMP_NOTHING"/><EditorControl type="knob" parameterName="COMP_RATIO"/></Row>
      </Parameters></Page></EffectVariant>
      <EffectVariant name="other subtype"><Page name="Main" layout="pageLayout"><Parameters>
        <Row><EditorControl type="knob" parameterName="COMP_THRESH" subType="9"/><EditorControl type="knob" parameterName="COMP_RATIO"/></Row>
      </Parameters></Page></EffectVariant>
      <EffectVariant name="unprofiled toggle"><Page name="Main" layout="pageLayout"><Parameters>
        <Row><EditorControl type="toggle" parameterName="COMP_NOTHING"/><EditorControl type="toggle" parameterName="COMP_AUTO"/></Row>
      </Parameters></Page></EffectVariant>
    </EffectVariants>
  </EditorControls>
</EffectLayouts>)";
}

/** Pages of one name with and without subtype lists, a page with a graph and one whose monitor is "false". */
juce::String pageCases (bool withSubtype)
{
    // SUBTYPE in capitals is a placeholder that the replace at the end turns into a
    // subtypeParameter attribute or into nothing. The replace is case-sensitive, so the subType
    // attributes of the pages stay as they are. The first variant has two pages named Main on
    // purpose: one without a list and one for the subtypes 1 and 2.
    return juce::String (R"(<EffectLayouts>
  <EditorControls name="Compressor" typeParameter="COMP_TYPE" SUBTYPE subtypeParameterPage="Main">
    <EffectVariants>
      <EffectVariant name="first">
        <Page name="Main" layout="pageLayout"><Parameters><Row><EditorControl type="knob" parameterName="COMP_THRESH"/></Row></Parameters></Page>
        <Page name="Main" layout="pageLayoutMonitor" subType="1,2" monitor="ReverbEQ"><Parameters><Row><EditorControl type="knob" parameterName="COMP_RATIO"/></Row></Parameters></Page>
        <Page name="Extra" layout="pageLayoutFull" monitor="false"><Parameters><Row><EditorControl type="knob" parameterName="COMP_ATTACK"/></Row></Parameters></Page>
        <Page name="Graph" layout="pageLayoutMonitor" monitor="ReverbEQ"><Parameters><Row><EditorControl type="knob" parameterName="COMP_RELEASE"/></Row></Parameters></Page>
      </EffectVariant>
      <EffectVariant name="second">
        <Page name="Other" layout="pageLayout"><Parameters><Row><EditorControl type="knob" parameterName="COMP_LEVEL"/></Row></Parameters></Page>
        <Page name="Extra" layout="pageLayoutFull"><Parameters><Row><EditorControl type="knob" parameterName="COMP_CONTOUR"/></Row></Parameters></Page>
      </EffectVariant>
    </EffectVariants>
  </EditorControls>
  <EditorControls name="GraphicEQ" typeParameter="" syncVariantsToType="true">
    <EffectVariants><EffectVariant name="only"><Page name="Main" layout="pageLayout"><Parameters>
      <Row><EditorControl type="knob" parameterName="GEQ_GAIN1"/></Row></Parameters></Page></EffectVariant></EffectVariants>
  </EditorControls>
</EffectLayouts>)")
        .replace ("SUBTYPE", withSubtype ? "subtypeParameter=\"COMP_KNEE\"" : "");
}

// Returns -1 for a missing widget, a position that no expectation here names, so a control that
// was not built shows up as a failed comparison and not as a crash. It is meant to be fed by
// first(), which gives null for an empty list.
int xOf (iQorFxWidget* widget)
{
    return widget != nullptr ? widget->getX() : -1;
}

iQorFxWidget* first (const std::vector<iQorFxWidget*>& widgets)
{
    return widgets.empty() ? nullptr : widgets.front();
}

/** The amplifier's one page with a knob for each named parameter, in a skin that lays it out. */
void useAmpPage (LayoutFixture& fixture, std::initializer_list<const char*> knobs)
{
    // The row is built as text, one knob for each name in the order given, and then set between
    // the two halves of the layout literal. The names have to be parameter names of the profile,
    // since that is how a control finds its parameter id.
    juce::String row;
    for (const auto* name : knobs)
        row << "<EditorControl type=\"knob\" parameterName=\"" << name << "\"/>";
    fixture.useLayouts (R"(<EffectLayouts>
  <EditorControls name="Amp" typeParameter="DISTORT_TYPE" syncVariantsToType="false">
    <EffectVariants><EffectVariant name="Amp"><Page name="PG1" layout="pageLayout"><Parameters><Row>)"
                        + row + R"(</Row></Parameters></Page></EffectVariant></EffectVariants>
  </EditorControls>
</EffectLayouts>)");
    // The search text is put back at the end of the replacement, so the Dummy element keeps the
    // rest of its attributes and the Amp element lands in front of it. String::replace returns the
    // skin unchanged when it does not find the text, and the amp would then have no layout of its
    // own.
    fixture.useSkin (LayoutFixture::defaultSkin().replace (
        "<EffectLayout name=\"Dummy\"", "<EffectLayout name=\"Amp\" widgetStyle=\"fx\" pageLayout=\"plain\"/>\n"
                                        "  <EffectLayout name=\"Dummy\""));
}
} // namespace

//======================================================================================================================
TEST (EffectsLayoutManager, ControlsTakeTheirColumnsRowsAndOffsets)
{
    // The number is the model: 3 works on the second-generation data reached through PROTOCOL2,
    // while 0 and 1 work on the first-generation data of PROTOCOL1.
    LayoutFixture fixture (3);
    fixture.useLayouts (rowCases());
    auto& manager = fixture.make();
    // With kSource_None nothing is asked of the unit, so the page stands when the call returns and
    // can be checked at once. The polling tests use kSource_Selected or kSource_New, where the
    // page waits for the type step first.
    manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_None);
    ASSERT_TRUE (manager.isPageBuilt());

    // Parameters at (20, 30), step (100, 90): offsets shift the control and every later one of the row.
    EXPECT_EQ (xOf (first (fixture.widgetsOf (0))), 20);
    // COMP_RATIO is in column 1 with offsetX 10: 20 + 100 + 10 = 130. COMP_ATTACK in column 2 has
    // no offset of its own but keeps the 10 of its neighbour: 20 + 2 x 100 + 10 = 230. The first
    // control, left of the offset, stays at 20.
    EXPECT_EQ (xOf (first (fixture.widgetsOf (1))), 130);
    EXPECT_EQ (xOf (first (fixture.widgetsOf (2))), 230);
    EXPECT_EQ (first (fixture.widgetsOf (0))->getY(), 30);
    // An empty row still takes its row step.
    EXPECT_EQ (first (fixture.widgetsOf (3))->getY(), 30 + 2 * 90 + 7);
    // Mixer sections start at their own origin.
    EXPECT_EQ (xOf (first (fixture.widgetsOf (4))), 700);
    // COMP_LEVEL is the first control of the mixer's first row, so its position (700, 40) is the
    // mixer origin itself, with no step or offset added. The rows used up by the parameters
    // section do not push it down.
    EXPECT_EQ (first (fixture.widgetsOf (4))->getY(), 40);
    EXPECT_EQ (manager.getBackgroundPosition(), juce::Point<int> (3, 4));
    EXPECT_EQ (manager.getBackgroundImage().getWidth(), 300);

    // The knob that follows a control in the same row, for each kind of first control.
    const std::tuple<int, const char*, int> cases[] = {
        { 1, "dropdown moves the next column by half a step", 20 + 50 + 100 },
        { 2, "dropdownsmall moves it by nothing", 20 + 100 },
        { 3, "dropdownlarge moves it by a step", 20 + 100 + 100 },
        { 4, "dropdownhuge moves it by half a step", 20 + 50 + 100 },
        { 5, "an unknown type leaves an empty column", 20 + 100 },
        { 6, "a parameter the profile lacks leaves an empty column", 20 + 100 },
        { 7, "a control of another subtype takes no column", 20 },
    };
    // The x of COMP_RATIO, parameter 1, measures what the control before it took. A plain column
    // gives 20 + 100 = 120, half a step more gives 170 and a whole step more 220. It stays at 20
    // only when the first control was passed over altogether.
    for (const auto& [variant, name, expected] : cases)
    {
        SCOPED_TRACE (name);
        manager.loadLayoutForVariant (variant, false);
        EXPECT_EQ (xOf (first (fixture.widgetsOf (1))), expected);
        // Variants 1 to 6 have no COMP_THRESH, and the one in variant 7 is limited to subtype 9. A
        // widget for parameter 0 would therefore be either left over from the page built before or
        // let in against its subtype list.
        EXPECT_EQ (fixture.widgetsOf (0).size(), 0u);
    }

    // A value menu sits at the style's offset from its column.
    manager.loadLayoutForVariant (1, false);
    auto* menu = first (fixture.widgetsOf (5));
    ASSERT_NE (menu, nullptr);
    // The menu is in the first column of the first row, so its column starts at the origin (20,
    // 30), and the style adds (2, 5) to it.
    EXPECT_EQ (menu->getPosition(), juce::Point<int> (22, 35));
}

TEST (EffectsLayoutManager, AVariantIndexBeyondTheVariantsShowsTheFirst)
{
    LayoutFixture fixture (3);
    fixture.useLayouts (rowCases());
    auto& manager = fixture.make();
    manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_None);
    // Variant 3 comes first because it has no COMP_THRESH. If index 50 were ignored, its page
    // would still be up and parameter 0 would stay absent, so finding parameters 0 and 2
    // afterwards proves that the first variant was really built.
    manager.loadLayoutForVariant (3, false);
    ASSERT_EQ (fixture.widgetsOf (0).size(), 0u);
    manager.loadLayoutForVariant (50, false);
    EXPECT_EQ (fixture.widgetsOf (0).size(), 1u);
    EXPECT_EQ (fixture.widgetsOf (2).size(), 1u);
}

// A toggle is treated differently from the knob in the "unknown parameter" variant. That knob
// leaves an empty column, while a toggle whose parameter is missing still appears, so two widgets
// are expected here and the first of them must be inert.
TEST (EffectsLayoutManager, ASecondGenerationToggleThatTheProfileLacksIsBuiltDisabledAndUnbound)
{
    LayoutFixture fixture (3);
    fixture.useLayouts (rowCases());
    auto& manager = fixture.make();
    manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_None);
    manager.loadLayoutForVariant (8, false);

    // The widgets are taken by their order on the page, which is the order of the controls in the
    // layout. The unbound toggle cannot be looked up by a parameter id, since its id is -1.
    const auto widgets = manager.getPageWidgets();
    ASSERT_EQ (widgets.size(), 2);
    auto* unprofiled = dynamic_cast<QorFxToggleButton*> (widgets[0]);
    auto* profiled = dynamic_cast<QorFxToggleButton*> (widgets[1]);
    ASSERT_NE (unprofiled, nullptr);
    ASSERT_NE (profiled, nullptr);
    EXPECT_EQ (unprofiled->getParameterID(), -1);
    EXPECT_TRUE (unprofiled->isDisabled());
    EXPECT_EQ (profiled->getParameterID(), 6);
    EXPECT_FALSE (profiled->isDisabled());

    // Editing the unbound toggle sends nothing to the unit.
    fixture.selectEffect (compressor);
    // What was recorded up to here is dropped, so sets() afterwards lists only what the edit below
    // causes. The tests that check for an exact list of requests depend on this step.
    fixture.unit.requests.clear();
    unprofiled->setValue (1.0, true);
    // setValue with true leaves a JUCE change message pending. Dispatching it here calls the
    // listeners at once, so the manager has already handled the edit when the next line looks.
    // Without this step the check would pass simply because nothing had happened yet.
    unprofiled->dispatchPendingMessages();
    EXPECT_TRUE (fixture.unit.sets().empty());
}

//======================================================================================================================
TEST (EffectsLayoutManager, PagesOfOneNameFollowTheSubtype)
{
    LayoutFixture fixture (3);
    fixture.useLayouts (pageCases (true));
    fixture.selectEffect (compressor);
    // The value has to be in the model before the load, because the pages are chosen during it.
    // Subtype 2 is in the list "1,2" of the second Main page, and the first Main page has no list
    // and so fits every subtype. Both pages are therefore candidates, and the test shows what each
    // one contributes.
    PROTOCOL2::setParamVal (compressor, 5, 2.0f); // the knee, the subtype parameter, is 2
    auto& manager = fixture.make();
    manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_None);

    // An id of 0 or more means that the layout's subtypeParameter was found in the profile. A
    // negative id stands for an effect without one, as the next test expects.
    ASSERT_GE (manager.getSubtypeParameterId(), 0);
    EXPECT_EQ ((int) fixture.owner.subtypeMenu->getValue(), 2);
    // The controls come from the first page of the name, the graph from the first that lists the subtype.
    EXPECT_EQ (fixture.widgetsOf (0).size(), 1u);
    // Parameter 1 is on the second Main page only. Its absence shows that this page lends its
    // graph but not its controls.
    EXPECT_EQ (fixture.widgetsOf (1).size(), 0u);
    EXPECT_EQ (manager.getMonitorName(), "ReverbEQ");
    ASSERT_NE (manager.getMonitorGraph(), nullptr);
    EXPECT_TRUE (manager.isTimerRunning (EffectsLayoutManager::graphTimer));

    // One tab per name; the tab of the page shown is on; tabs sit at the origin plus the style's offset.
    const auto tabs = fixture.tabs();
    // The variant has four Page elements but only three names: the two pages called Main share a
    // tab as long as a subtype parameter decides between them.
    ASSERT_EQ (tabs.size(), 3u);
    juce::StringArray names;
    for (auto* tab : tabs)
        names.add (tab->getName());
    // Sorting makes the check independent of the order in which the fixture hands out the tabs.
    // Their order on the page is checked through their positions further down.
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (","), "Extra,Graph,Main");
    for (auto* tab : tabs)
    {
        EXPECT_EQ (tab->getToggleState(), tab->getName() == "Main") << tab->getName();
        if (tab->getName() == "Main")
        {
            EXPECT_EQ (tab->getBounds(), juce::Rectangle<int> (11, 7, 60, 20));
        }
        if (tab->getName() == "Extra")
        {
            // Extra is the second tab, because the second Main page takes no place of its own in
            // the row. It stands 70 to the right of Main: 11 + 70 = 81.
            EXPECT_EQ (tab->getPosition(), juce::Point<int> (81, 7));
        }
    }
    // The subtype menu shows on its page, at the parameters' origin.
    EXPECT_TRUE (fixture.owner.subtypeMenu->isVisible());
    EXPECT_EQ (fixture.owner.subtypeMenu->getPosition(), juce::Point<int> (20, 30));

    // A page whose monitor is "false" shows no graph and starts no graph timer; the subtype menu hides there.
    manager.loadLayoutForPage ("Extra");
    EXPECT_EQ (fixture.widgetsOf (2).size(), 1u);
    EXPECT_EQ (manager.getMonitorGraph(), nullptr);
    EXPECT_TRUE (manager.getMonitorName().isEmpty());
    EXPECT_FALSE (manager.isTimerRunning (EffectsLayoutManager::graphTimer));
    // The fixture names Main as its subtypeParameterPage, which ties the subtype menu to that
    // page. It is hidden on every page checked under another name, even though the subtype
    // parameter itself still applies.
    EXPECT_FALSE (fixture.owner.subtypeMenu->isVisible());

    // A name no page has falls back to the first page that fits, with no tab on and no graph.
    manager.loadLayoutForPage ("Nowhere");
    // Parameter 0 shows that the page built is Main's first one again. The tab state and the graph
    // follow the name that was asked for and not the page that was found. That is why the same
    // controls now come without a lit tab and without the ReverbEQ graph they had before.
    EXPECT_EQ (fixture.widgetsOf (0).size(), 1u);
    for (auto* tab : fixture.tabs())
        EXPECT_FALSE (tab->getToggleState()) << tab->getName();
    EXPECT_EQ (manager.getMonitorGraph(), nullptr);
}

TEST (EffectsLayoutManager, WithoutASubtypeParameterPagesOfOneNameGetATabEach)
{
    LayoutFixture fixture (3);
    fixture.useLayouts (pageCases (false));
    auto& manager = fixture.make();
    manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_None);
    // A negative id shows that the placeholder was really removed. If a subtype parameter were
    // still in use, the two pages would be merged under one tab and the count below would be 1.
    ASSERT_LT (manager.getSubtypeParameterId(), 0);
    int mainTabs = 0;
    for (auto* tab : fixture.tabs())
        mainTabs += tab->getName() == "Main" ? 1 : 0;
    EXPECT_EQ (mainTabs, 2);
    // Both tabs carry the name Main, and the page is looked up by name, so the controls are those
    // of the first Main page.
    EXPECT_EQ (fixture.widgetsOf (0).size(), 1u);
    // Each tab of the name hands on its graph name; the last one wins.
    EXPECT_EQ (manager.getMonitorName(), "ReverbEQ");
}

// Going through a real button click covers the whole path: the tab hands its name to the manager,
// the manager builds that page and stores the name under the effect's id. The later loads then
// read the stored name back.
TEST (EffectsLayoutManager, ATabClickIsRememberedForTheEffect)
{
    LayoutFixture fixture (3);
    fixture.useLayouts (pageCases (false));
    auto& manager = fixture.make();
    manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_None);

    juce::Button* extra = nullptr;
    for (auto* tab : fixture.tabs())
        if (tab->getName() == "Extra")
            extra = tab;
    ASSERT_NE (extra, nullptr);
    // triggerClick only posts the click, which is carried out when the message loop runs. The wait
    // below is therefore needed before the page can be checked.
    extra->triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return fixture.widgetsOf (2).size() == 1; }))
        << "the click on the Extra tab built no Extra page";
    EXPECT_EQ (manager.getLastPageNames()[compressor], "Extra");
    // The page of the Extra tab uses the full page layout: origin 40.
    EXPECT_EQ (xOf (first (fixture.widgetsOf (2))), 40);

    // Another effect, then this one again: the remembered page opens; a variant without it opens its first page.
    manager.loadLayoutForEffectID (graphicEq, EffectsLayoutManager::kSource_None);
    // The graphic EQ's page has no parameter 2. This makes sure that the Extra page is really
    // gone, so that finding parameter 2 after the next load means it was opened again from the
    // remembered name.
    EXPECT_EQ (fixture.widgetsOf (2).size(), 0u);
    manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_None);
    EXPECT_EQ (fixture.widgetsOf (2).size(), 1u);
    manager.loadLayoutForVariant (1, false);
    // Parameter 8 is COMP_CONTOUR, the knob on the second variant's Extra page. If the remembered
    // name were lost with the change of variant, the first page, Other, would be open instead and
    // would show COMP_LEVEL, parameter 4.
    EXPECT_EQ (fixture.widgetsOf (8).size(), 1u) << "the second variant's own Extra page";
}

// Two loads that find no page are checked in turn: id 0 and the id of a delay. In both the manager
// has to take the old page down although it has nothing to put in its place.
TEST (EffectsLayoutManager, NoEffectOrAnEffectWithoutALayoutLeavesNoPageLive)
{
    LayoutFixture fixture (3);
    fixture.useLayouts (pageCases (false));
    auto& manager = fixture.make();

    // Effect 0 is what the grid sends for an empty cell or its background; a delay has no layout in this fixture.
    for (const auto shown : { 0, 110 })
    {
        SCOPED_TRACE (shown);
        // The compressor is loaded afresh in each round, so there are widgets, tabs and a monitor
        // name to clear. Without it the second round would start from an empty panel and prove
        // nothing.
        manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_None);
        ASSERT_EQ (fixture.widgetsOf (0).size(), 1u);
        ASSERT_FALSE (fixture.tabs().empty());
        fixture.unit.requests.clear();

        manager.loadLayoutForEffectID ((unsigned) shown, EffectsLayoutManager::kSource_None);
        EXPECT_TRUE (manager.getPageWidgets().isEmpty()) << "the compressor's widgets are still on the panel";
        EXPECT_TRUE (fixture.tabs().empty()) << "the compressor's tabs are still on the panel";
        // Counting the child components covers more than the two lists above it: a graph or any
        // other component that was left on the panel would show here as well.
        EXPECT_EQ (manager.getNumChildComponents(), 0);
        EXPECT_EQ (manager.getMonitorName(), "");
        // The message loop runs for 50 ms so that a timer or a pending message left over from the
        // old page gets its chance to send. Checking at once would miss a late request.
        MessageLoop::runFor (50);
        EXPECT_TRUE (fixture.unit.sets().empty());
    }
}

// The manager must not keep pointers into the skin or the configuration across builds, because
// both documents can be replaced while a page is up. The test swaps each one and then builds the
// same page by name, without loading the effect again.
TEST (EffectsLayoutManager, ReplacedDocumentsAreReadAfreshByTheNextPageBuild)
{
    LayoutFixture fixture (3);
    fixture.useLayouts (pageCases (false));
    auto& manager = fixture.make();
    manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_None);
    ASSERT_EQ (xOf (first (fixture.widgetsOf (0))), 20);

    // A new skin replaces the old document, which is gone; a tab click before any reload reads the new one.
    fixture.useSkin (LayoutFixture::defaultSkin().replace ("parametersX=\"20\"", "parametersX=\"300\""));
    manager.loadLayoutForPage ("Main");
    // The replacement skin differs only in the x of the parameters' origin, 300 in place of 20, so
    // the position of the first knob tells which document was read.
    EXPECT_EQ (xOf (first (fixture.widgetsOf (0))), 300);

    // The skin callback forgets the remembered pages and keeps the page.
    manager.changeSkinCallback();
    EXPECT_EQ (xOf (first (fixture.widgetsOf (0))), 300);
    // The remembered names are stored per effect id, and an empty string means that nothing is
    // remembered. The callback clears the names only; the line above shows that the controls stay
    // where they were.
    EXPECT_TRUE (manager.getLastPageNames()[compressor].isEmpty());

    // A new configuration with other controls: the next page build takes them from it.
    fixture.useLayouts (pageCases (false).replace ("COMP_THRESH", "COMP_MIX"));
    manager.loadLayoutForPage ("Main");
    EXPECT_EQ (fixture.widgetsOf (0).size(), 0u);
    // COMP_MIX is parameter 11. Finding it, together with the absence of parameter 0, shows that
    // the page comes wholly from the new configuration and is no mixture of old and new controls.
    EXPECT_EQ (fixture.widgetsOf (11).size(), 1u);
}

TEST (EffectsLayoutManager, TheTypeMenuEditsTheLoadedEffectWhetherItListsVariantsOrValues)
{
    LayoutFixture fixture (3);
    // The compressor gets syncVariantsToType "false" here, while the graphic EQ's entry in the
    // same fixture says "true". The two loads below therefore differ in this setting, and the menu
    // must follow the loaded effect in both.
    const auto layouts = pageCases (false).replace ("typeParameter=\"COMP_TYPE\"",
                                                    "typeParameter=\"COMP_TYPE\" syncVariantsToType=\"false\"");
    fixture.useLayouts (layouts);
    auto& manager = fixture.make();
    // The graphic EQ is loaded first on purpose, so that the menu has an earlier effect to which
    // it could wrongly stay bound when the compressor follows.
    manager.loadLayoutForEffectID (graphicEq, EffectsLayoutManager::kSource_None);
    EXPECT_EQ (fixture.owner.typeMenu->getEffectID(), graphicEq);
    manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_None);
    EXPECT_EQ (fixture.owner.typeMenu->getEffectID(), compressor);
    EXPECT_EQ (fixture.owner.typeMenu->getParameterID(), 12);
    EXPECT_GT (fixture.owner.typeMenu->getValues().size(), 1) << "the profile's value names of the type";

    // Its edit goes to the compressor, not to the block of an earlier load.
    fixture.selectEffect (compressor);
    fixture.unit.requests.clear();
    fixture.owner.typeMenu->setValue (1.0, true);
    fixture.owner.typeMenu->dispatchPendingMessages();
    // rfind with position 0 finds the text only at the very start, so it works as a starts-with
    // test. Each request has the form "set effect parameter value", and the prefix with its
    // trailing space allows effect 100 alone.
    for (const auto& sent : fixture.unit.sets())
        EXPECT_EQ (sent.rfind ("set 100 ", 0), 0u) << sent;
    const auto sets = fixture.unit.sets();
    // Only the presence of the type request is required. Further requests to the compressor are
    // accepted, since the check above concerns the effect they go to and not their number.
    EXPECT_NE (std::find (sets.begin(), sets.end(), "set 100 12 1"), sets.end());
}

// Three holders of the same values are compared after a type change: the widgets on the page, the
// model and the unit. All three start at zero, so a holder that is left out of the update keeps a
// value that the others no longer have.
TEST (EffectsLayoutManager, AnAmpTypeChangeSendsTheToneStackThePageShows)
{
    constexpr int amp = 106, typeParameter = 0, bass = 2, mid = 3, treble = 4;
    // The second argument brings in the virtual unit, which keeps parameter values of its own. The
    // test can then read what the unit ended up with, where the plain fixture only records the
    // requests that were sent.
    LayoutFixture fixture (3, true);
    useAmpPage (fixture, { "DISTORT_BASS", "DISTORT_MID", "DISTORT_TREBLE" });
    fixture.selectEffect (amp);
    for (const auto p : { bass, mid, treble })
    {
        PROTOCOL2::setParamVal (amp, p, 0.0); // the tone stack turned fully down, in the model and on the unit
        // The unit is set to the same zeros as the model. If it started with other values, it
        // might hold the expected ones by accident, and the wait at the end would not prove that
        // anything was sent.
        fixture.virtualUnit.setParameter (amp, p, 0);
    }
    auto& manager = fixture.make();
    manager.loadLayoutForEffectID (amp, EffectsLayoutManager::kSource_None);
    ASSERT_EQ (fixture.widgetsOf (bass).size(), 1u);

    // The user picks another amp: the model resets the tone stack to the new type's defaults and the page shows them.
    auto& typeMenu = *fixture.owner.typeMenu;
    ASSERT_EQ (typeMenu.getParameterID(), typeParameter);
    // The edit has to be a change, so it picks a type that is not the current one: 4 if the menu
    // stands at 3, and 3 in every other case.
    typeMenu.setValue (typeMenu.getValue() == 3.0 ? 4.0 : 3.0, true);
    typeMenu.dispatchPendingMessages();
    for (const auto p : { bass, mid, treble })
    {
        SCOPED_TRACE (p);
        const auto shown = (int) fixture.widgetsOf (p).front()->getNormalValue();
        EXPECT_EQ (shown, (int) PROTOCOL2::getParamVal (amp, p)) << "the page shows what the model holds";
        EXPECT_NE (shown, 0) << "the type change reset the tone stack";
        // The model and the page are already up to date when the edit's dispatch returns, but a
        // request needs the message loop to get to the unit. This check therefore waits, while the
        // two before it do not.
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return fixture.virtualUnit.getParameter (amp, p) == shown; }))
            << "the unit holds " << fixture.virtualUnit.getParameter (amp, p) << ", the page shows " << shown;
    }
    EXPECT_EQ (fixture.virtualUnit.getParameter (amp, typeParameter), (int) typeMenu.getValue());
}

// A type change has two ways to send the same parameter: the reset of the tone stack to the new
// type's values, and the refresh that sends widgets that changed. The test groups the recorded
// requests by parameter and allows one for each.
TEST (EffectsLayoutManager, ATypeChangeSendsEachParameterOnce)
{
    constexpr int amp = 106, typeParameter = 0;
    LayoutFixture fixture (3);
    useAmpPage (fixture, { "DISTORT_DRIVE", "DISTORT_BASS", "DISTORT_MID", "DISTORT_TREBLE" });
    fixture.selectEffect (amp);
    // Starting at zero makes the new type's values differ from the old ones, so there is something
    // to send for the tone stack. With equal values the count of one at the end could not be
    // reached.
    for (const auto p : { 1, 2, 3, 4 })
        PROTOCOL2::setParamVal (amp, p, 0.0); // far from any type's defaults
    auto& manager = fixture.make();
    manager.loadLayoutForEffectID (amp, EffectsLayoutManager::kSource_None);
    ASSERT_EQ (fixture.widgetsOf (1).size(), 1u);
    // The refresh sends nothing while the preset counts as unedited, as
    // TheRefreshSendsChangedValuesOnlyWhileIdle shows. Marking it as edited opens the second way
    // of sending, without which a doubled request could not appear here.
    PresetManager::getInstance()->presetChanged (true, -1, -1); // an edited preset: the refresh may send
    struct Unedited
    {
        // The preset manager is a single instance that outlives this test. The destructor puts the
        // state back on every way out, including the early return of a failed ASSERT, so that
        // later tests start with an unedited preset.
        ~Unedited() { PresetManager::getInstance()->presetChanged (false, -1, -1); }
    } unedited;
    fixture.unit.requests.clear();

    auto& typeMenu = *fixture.owner.typeMenu;
    const auto type = typeMenu.getValue() == 3.0 ? 4 : 3;
    typeMenu.setValue (type, true);
    typeMenu.dispatchPendingMessages();

    std::map<int, std::vector<std::string>> sentFor;
    // Each request is split into its words: words[1] is the effect and words[2] the parameter.
    // "set 106 0 3", for example, is filed under parameter 0. The whole text is kept, so a failure
    // can list all the requests for that parameter.
    for (const auto& sent : fixture.unit.sets())
    {
        const auto words = juce::StringArray::fromTokens (juce::String (sent), " ", {});
        ASSERT_EQ (words[1].getIntValue(), amp) << sent;
        sentFor[words[2].getIntValue()].push_back (sent);
    }
    EXPECT_EQ (sentFor[typeParameter], std::vector<std::string> ({ "set 106 0 " + std::to_string (type) }));
    // This walk covers every parameter that was sent and not only those on the page, so a value
    // that goes out twice is caught wherever it comes from.
    for (const auto& [parameter, sent] : sentFor)
    {
        std::string all;
        for (const auto& one : sent)
            all += one + "; ";
        EXPECT_EQ (sent.size(), 1u) << "parameter " << parameter << ": " << all;
    }
    // The loop above cannot notice a parameter that was not sent at all, since it has no entry in
    // the map. Indexing the map here gives an empty list in that case, and the size of 0 fails the
    // check.
    for (const auto p : { 2, 3, 4 })
        EXPECT_EQ (sentFor[p].size(), 1u) << "the new type's tone stack, parameter " << p;
}

// A manager that has been made but has loaded no effect has to accept a refresh without building
// or sending anything. It already has its list of remembered page names, whose length depends on
// the model: 171 entries for model 3 and 169 for model 1.
TEST (EffectsLayoutManager, UpdateGUIDoesNothingBeforeAPage)
{
    const std::tuple<int, int> cases[] = { { 3, 171 }, { 1, 169 } };
    for (const auto& [model, pageNames] : cases)
    {
        SCOPED_TRACE (model);
        LayoutFixture fixture (model);
        auto& manager = fixture.make();
        manager.updateGUI();
        EXPECT_FALSE (manager.isPageBuilt());
        EXPECT_TRUE (fixture.unit.requests.empty());
        EXPECT_EQ (manager.getLastPageNames().size(), pageNames) << "one remembered page per effect id";
    }
}

TEST (EffectsLayoutManager, AChangedConfigurationReloadsTheEffect)
{
    LayoutFixture fixture (3);
    fixture.useLayouts (pageCases (false));
    auto& manager = fixture.make();
    manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_None);
    ASSERT_EQ (fixture.widgetsOf (0).size(), 1u);

    fixture.useLayouts (pageCases (false).replace ("COMP_THRESH", "COMP_MIX"));
    // The synchronous form calls the listeners before it returns, so the manager has already
    // reloaded the effect on the next line and no message loop is needed. No load function is
    // called here: the page changes only because the manager listens to the configuration.
    ConfigManager::getInstance()->sendSynchronousChangeMessage();
    EXPECT_EQ (manager.getPollingSource(), EffectsLayoutManager::kSource_None);
    EXPECT_EQ (fixture.widgetsOf (0).size(), 0u);
    // Parameter 11 is COMP_MIX, the knob that took the place of COMP_THRESH. Together with the
    // missing parameter 0 it shows that the same effect was rebuilt from the new document.
    EXPECT_EQ (fixture.widgetsOf (11).size(), 1u);
}

//======================================================================================================================
namespace
{
/** A knob of no page, bound to a parameter and heard by the manager as a page widget is. */
std::unique_ptr<QorFxKnob> looseKnob (EffectsLayoutManager& manager, int parameterId)
{
    // An empty style element is enough, because the tests using this knob check its values, its
    // readout text and what it sends, not how it looks. The middle number of the braces is the
    // parameter id that the edits go to.
    juce::XmlElement style ("Widget");
    auto knob = QorFxKnob::fromStyle (style, "LOOSE", "Loose", false, { -1, parameterId, -1 });
    knob->setParameterType ("INT");
    knob->setRange (0.0, 200.0, 1.0, 0.0, 200.0, 1.0);
    // This connection makes the knob's edits go through the manager like those of a page widget.
    // The caller owns the knob. In the tests it is declared after the fixture, so it is destroyed
    // before the manager it reports to.
    knob->addChangeListener (&manager);
    return knob;
}
} // namespace

// Order is the point here: the model has to hold the new value before the request goes out. The
// recorder notes the model's value with every request, so the test can tell the order from a
// single edit.
TEST (EffectsLayoutManager, AKnobEditIsWrittenToTheModelAndThenSentOnce)
{
    LayoutFixture fixture (3);
    fixture.useLayouts (rowCases());
    fixture.selectEffect (compressor);
    auto& manager = fixture.make();
    manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_None);
    auto* knob = dynamic_cast<QorFxKnob*> (first (fixture.widgetsOf (0)));
    ASSERT_NE (knob, nullptr);
    fixture.unit.requests.clear();

    const auto before = (int) PROTOCOL2::getParamVal (compressor, 0);
    // The new value must differ from the current one, or there would be no edit to send. The knob
    // goes to 40000 unless the model already holds exactly that, in which case it goes to 20000.
    knob->setValue (before == 40000 ? 20000.0 : 40000.0, true);
    knob->dispatchPendingMessages();

    const auto normal = knob->getNormalValue();
    // Comparing the whole list fixes both the text and the number: one request with the knob's
    // normal value, and no second one from a refresh that follows the edit.
    ASSERT_EQ (fixture.unit.sets(), std::vector<std::string> ({ "set 100 0 " + std::to_string (normal) }));
    // modelValue was noted when the request was made. If sending came before writing, it would
    // still be the old value, although the model reads correctly by the time the next line checks
    // it.
    EXPECT_EQ ((int) fixture.unit.requests.front().modelValue, normal) << "the model holds the value when it is sent";
    EXPECT_EQ ((int) PROTOCOL2::getParamVal (compressor, 0), normal);
    EXPECT_GT (fixture.owner.headerUpdates, 0);
}

// For effect 141 a parameter id above 99 does not belong to the block's own parameters. Its value
// is written to the settings array of the model's generation, and the request goes out under the
// same id.
TEST (EffectsLayoutManager, ControllersSettingsAbove99GoToTheSystemSettings)
{
    // The second number is the word of the settings array that parameter 105 is stored in. It
    // differs between the generations, 222 for model 3 and 162 for model 1, so a wrong mapping for
    // one of them shows up in its own round.
    const std::tuple<int, int> cases[] = { { 3, 222 }, { 1, 162 } };
    for (const auto& [model, word] : cases)
    {
        SCOPED_TRACE (model);
        LayoutFixture fixture (model);
        auto& manager = fixture.make();
        manager.loadLayoutForEffectID (141, EffectsLayoutManager::kSource_None);
        ASSERT_EQ (manager.getCurrentEffectId(), 141);
        auto* settings = model == 3 ? PROTOCOL2::getConfig() : PROTOCOL1::config;
        // -7 lies outside the knob's range of 0 to 200, so no edit can produce it. If it is still
        // there afterwards, the setting was not written at all, which the second check reports
        // separately from a wrong value.
        settings[word] = -7;

        auto knob = looseKnob (manager, 105);
        knob->setValue (42.0, true);
        knob->dispatchPendingMessages();

        EXPECT_EQ (settings[word], (int) knob->getValue());
        EXPECT_NE (settings[word], -7);
        EXPECT_EQ (fixture.unit.sets(),
                   std::vector<std::string> ({ "set 141 105 " + std::to_string (knob->getNormalValue()) }));
    }
}

TEST (EffectsLayoutManager, AFirstGenerationKnobWithASecondParameterSendsItsLowPartLater)
{
    // A rotary's rate has no tempo sync to show (-255 reads 0 for it), so the knob is not synced: it sends its value,
    // and 100 ms later the second parameter's value.
    LayoutFixture fixture (1);
    auto& manager = fixture.make();
    manager.loadLayoutForEffectID (120, EffectsLayoutManager::kSource_None);

    auto knob = looseKnob (manager, 3);
    knob->setZeroValue ("SYNC");
    // With a second parameter the knob stands for two ids, so one edit has to lead to two
    // requests: one for parameter 3 and one for parameter 7.
    knob->setSecondParameterID (7);
    knob->setValue (30.0, true);
    knob->dispatchPendingMessages();

    // Exactly one request may be out at this point. The second comes from a timer, which cannot
    // fire before the message loop runs, so the check also shows that the two are not sent
    // together.
    ASSERT_EQ (fixture.unit.sets().size(), 1u);
    EXPECT_EQ (fixture.unit.sets().front(), "set 120 3 " + std::to_string (knob->getNormalValue()));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return fixture.unit.sets().size() == 2; }));
    EXPECT_EQ (fixture.unit.sets().back(), "set 120 7 " + std::to_string (knob->getSecondNormalValue()));
}

// The block's tempo division is set directly in the model, and then the rate knob is edited. In
// four effects the division takes the knob over; in the rotary the edit stands. The column "shown"
// says which result the case expects.
TEST (EffectsLayoutManager, AFirstGenerationRateFollowingTheTempoShowsTheSyncedKnob)
{
    // The chorus, flanger, phaser and pan/tremolo tell the editor when a tempo division sets their rate: the rate
    // knob shows its zero text, stands at the rate the block runs and sends 0 for itself and its second parameter.
    // A rotary's division is not shown that way: its knob sends its value.
    struct Case
    {
        int effect, rate, tempo;
        bool shown;
    };
    const Case cases[] = {
        { 116, PROTOCOL1::CHORUS_RATE, PROTOCOL1::CHORUS_TEMPO, true },
        { 118, PROTOCOL1::FLANGER_RATE, PROTOCOL1::FLANGER_TEMPO, true },
        { 122, PROTOCOL1::PHASER_RATE, PROTOCOL1::PHASER_TEMPO, true },
        { 128, PROTOCOL1::TREMOLO_RATE, PROTOCOL1::TREMOLO_TEMPO, true },
        { 120, PROTOCOL1::ROTARY_RATE, PROTOCOL1::ROTARY_TEMPO, false },
    };
    constexpr int division = 6;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.effect);
        LayoutFixture fixture (1);
        fixture.selectEffect (c.effect);
        auto& manager = fixture.make();
        manager.loadLayoutForEffectID ((unsigned) c.effect, EffectsLayoutManager::kSource_None);
        auto* block = PROTOCOL1::findEffect (c.effect);
        ASSERT_NE (block, nullptr);
        // The division goes into the block before the knob is moved, because the manager looks at
        // the block while it handles the edit. set is called through the block and takes it again
        // as its first argument.
        block->set (block, c.tempo, PROTOCOL1::actionSetReal, (float) division);

        auto knob = looseKnob (manager, c.rate);
        knob->setRange (0.0, 254.0, 1.0, 0.0, 254.0, 1.0);
        knob->setZeroValue ("SYNC");
        // The id is made by adding 100 to the rate's own, so that the two requests can be told
        // apart by their number.
        knob->setSecondParameterID (c.rate + 100);
        fixture.unit.requests.clear();
        knob->setValue (30.0, true);
        knob->dispatchPendingMessages();

        ASSERT_EQ (fixture.unit.sets().size(), 1u);
        if (c.shown)
        {
            const auto rate = PROTOCOL1::calcRate (division);
            // The knob's scale is logarithmic over 0 to 254. A rate of 0.098 gives log10 (1) = 0
            // and so position 0, and a rate of 10 gives log10 (102.04) and so position 254. A rate
            // of 1 comes out near 127.6. The knob moves in whole steps, hence the tolerance of 1.
            EXPECT_NEAR (knob->getValue(), 254.0 * std::log10 (rate * 10.204081632653061) / std::log10 (102.04082),
                         1.0);
            EXPECT_EQ (knob->getReadout().getText(), "SYNC");
            // The request carries 0 although the knob stands elsewhere: its position only displays
            // the rate that the division produces, while the value for the unit is the zero that
            // reads as SYNC.
            EXPECT_EQ (fixture.unit.sets().front(),
                       "set " + std::to_string (c.effect) + " " + std::to_string (c.rate) + " 0");
            ASSERT_TRUE (MessageLoop::runUntil ([&] { return fixture.unit.sets().size() == 2; }));
            EXPECT_EQ (fixture.unit.sets().back(),
                       "set " + std::to_string (c.effect) + " " + std::to_string (c.rate + 100) + " 0");
        }
        else
        {
            // The rotary's knob keeps the 30 it was given and sends its own value, although a
            // division is set in its block in the same way.
            EXPECT_EQ (knob->getValue(), 30.0);
            EXPECT_EQ (fixture.unit.sets().front(), "set " + std::to_string (c.effect) + " " + std::to_string (c.rate)
                                                        + " " + std::to_string (knob->getNormalValue()));
        }
        // The division and the rate are put back to their defaults, because the block belongs to
        // PROTOCOL1 and not to the fixture that ends with this round.
        block->set (block, c.tempo, PROTOCOL1::actionDefault, 0.0f);
        block->set (block, c.rate, PROTOCOL1::actionDefault, 0.0f);
    }
}

// Three steps run on one knob: a full refresh, idle refreshes with the preset edited, and an idle
// refresh with it unedited. In each the model is changed behind the page's back, and the knob has
// to follow every time. Only whether a request goes out differs.
TEST (EffectsLayoutManager, TheRefreshSendsChangedValuesOnlyWhileIdle)
{
    LayoutFixture fixture (3);
    fixture.useLayouts (rowCases());
    fixture.selectEffect (compressor);
    auto& manager = fixture.make();
    manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_None);
    auto* knob = first (fixture.widgetsOf (0));
    ASSERT_NE (knob, nullptr);
    auto* presets = PresetManager::getInstance();
    presets->presetChanged (true, -1, -1);
    fixture.unit.requests.clear();
    // Only requests for parameter 0 are counted, so anything the idle refresh sends for another
    // widget of the page does not disturb the comparison.
    const auto sentForThreshold = [&fixture]
    {
        std::vector<std::string> found;
        for (const auto& sent : fixture.unit.sets())
            if (sent.rfind ("set 100 0 ", 0) == 0)
                found.push_back (sent);
        return found;
    };

    // A full refresh sets the widget and sends nothing.
    PROTOCOL2::setParamVal (compressor, 0, 1000.0f);
    // The full refresh runs while the preset is marked as edited, so the empty list below comes
    // from the kind of refresh and not from the state of the preset.
    manager.updateGUI();
    EXPECT_EQ (knob->getNormalValue(), 1000);
    EXPECT_TRUE (fixture.unit.sets().empty());

    // An idle refresh sends what changed.
    PROTOCOL2::setParamVal (compressor, 0, 2000.0f);
    manager.updateParametersFromFilter();
    EXPECT_EQ (knob->getNormalValue(), 2000);
    EXPECT_EQ (sentForThreshold(), std::vector<std::string> ({ "set 100 0 2000" }));

    // An unchanged widget is left alone, and nothing goes out while the preset is unedited.
    manager.updateParametersFromFilter();
    // The list is not cleared before the second refresh, so a count that is still 1 means that
    // this refresh added nothing: the knob already agreed with the model.
    EXPECT_EQ (sentForThreshold().size(), 1u);
    // This sets up the last case and also leaves the shared preset manager as the other tests
    // expect it.
    presets->presetChanged (false, -1, -1);
    fixture.unit.requests.clear();
    PROTOCOL2::setParamVal (compressor, 0, 3000.0f);
    manager.updateParametersFromFilter();
    EXPECT_EQ (knob->getNormalValue(), 3000);
    EXPECT_TRUE (fixture.unit.sets().empty());
}

//======================================================================================================================
TEST (EffectsLayoutManager, OnlyTheReplyOfTheRequestedEffectAndParameterCounts)
{
    LayoutFixture fixture (3);
    fixture.useLayouts (pageCases (false));
    fixture.selectEffect (compressor);
    LayoutFixture::enablePolling (false);
    auto& manager = fixture.make();
    // Polling is on and the source is a selection, so the load stops at the type request. The page
    // cannot be built yet, because the type decides which variant is shown.
    manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_Selected);
    ASSERT_TRUE (manager.isAwaitingTypeReply());
    EXPECT_FALSE (manager.isPageBuilt());

    auto& unit = fixture.unit;
    // Counts the requests that match the whole text, so "get 100 1" would not be counted for "get
    // 100 12". The count, and not mere presence, is needed for the check of the repeated request
    // at the end.
    const auto asked = [&unit] (const std::string& request)
    {
        const auto gets = unit.gets();
        return std::count (gets.begin(), gets.end(), request);
    };
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return asked ("get 100 12") >= 1; }));

    // Another effect's type, and a lower parameter of this one, are not the type reply.
    unit.answer (101, 12, 1);
    // The value 1 is the same one that the real type reply carries later, so only the effect and
    // the parameter can tell the replies apart. Accepting this one would end the wait and build a
    // page too early.
    unit.answer (compressor, 3, 1);
    EXPECT_TRUE (manager.isAwaitingTypeReply());
    unit.answer (compressor, 12, 1);
    EXPECT_FALSE (manager.isAwaitingTypeReply());
    EXPECT_EQ ((int) PROTOCOL2::getParamVal (compressor, 12), 1);
    EXPECT_EQ (fixture.owner.typeMenu->getSelectedId(), 1);
    // The reply's value 1 selects the variant with index 1. Its first page is Other with
    // COMP_LEVEL, parameter 4, which the first variant does not have.
    ASSERT_EQ (fixture.widgetsOf (4).size(), 1u) << "the second variant's page";

    // The pass asks for the page's parameter first.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return asked ("get 100 4") >= 1; }));
    // The model starts from 10, a value that none of the replies below carries. Whichever reply is
    // taken by mistake would therefore leave a trace in the model.
    PROTOCOL2::setParamVal (compressor, 4, 10.0f);
    unit.answer (101, 4, 77);       // another effect
    unit.answer (compressor, 9, 5); // another parameter
    unit.announce (7);              // a tempo beat
    EXPECT_EQ ((int) PROTOCOL2::getParamVal (compressor, 4), 10);
    // The request for parameter 4 is still open after the three unrelated messages: they neither
    // answer it nor move the pass on to the next parameter.
    EXPECT_EQ (manager.getPollParameterId(), 4);
    EXPECT_TRUE (manager.isPollActive());
    unit.answer (compressor, 4, 55);
    EXPECT_EQ ((int) PROTOCOL2::getParamVal (compressor, 4), 55);
    // The reply travels from the model through the knob's own scale and back to a normal value,
    // and the tolerance of 2 allows for the rounding on the way.
    EXPECT_NEAR (first (fixture.widgetsOf (4))->getNormalValue(), 55, 2) << "the page shows what the unit holds";

    // A request that stays unanswered is repeated once; then the pass ends.
    const auto next = "get 100 " + std::to_string (manager.getPollParameterId());
    // Nobody answers from here on. The manager asks a second time after its reply time has run
    // out, and when that stays unanswered too, it gives up the whole pass and does not go on to
    // the following parameter.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return asked (next) == 2; })) << next;
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! manager.isPollActive(); }));
    EXPECT_TRUE (manager.isPollIdle());
    // The count is taken again after the pass has ended, which rules out a third request sent
    // between the two waits.
    EXPECT_EQ (asked (next), 2);
}

// The load enters the waiting state even for an effect that has no type to ask for. A later step
// of the message loop leaves it without a reply and builds the page, so the state must be checked
// before the loop runs.
TEST (EffectsLayoutManager, WithoutATypeParameterTheTypeRequestIsSkipped)
{
    LayoutFixture fixture (3);
    fixture.useLayouts (pageCases (false));
    fixture.selectEffect (graphicEq);
    LayoutFixture::enablePolling (false);
    auto& manager = fixture.make();
    manager.loadLayoutForEffectID (graphicEq, EffectsLayoutManager::kSource_New);
    ASSERT_TRUE (manager.isAwaitingTypeReply());
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return manager.isPageBuilt(); }));
    EXPECT_FALSE (manager.isAwaitingTypeReply());
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! fixture.unit.gets().empty(); }));
    // The first request of all is for parameter 0, the page's only control. That it comes first
    // shows that no type request was sent before it.
    EXPECT_EQ (fixture.unit.gets().front(), "get 102 0");
}

TEST (EffectsLayoutManager, PollingNeedsTheUnitOnUsbOnlyWhenRestrictedToIt)
{
    const std::tuple<int, int, int, bool> cases[] = {
        { 1, 0, 0, true },
        { 1, 1, 1, true },
        { 1, 1, 0, false },
        { 0, 0, 1, false },
    };
    // Polling is armed when it is enabled and either not restricted to USB or the unit is
    // connected there directly. For example, 1, 1, 0 is restricted without a direct connection and
    // stays off, and 0, 0, 1 is off because polling itself is disabled.
    for (const auto& [polling, usbOnly, direct, armed] : cases)
    {
        SCOPED_TRACE (juce::String (polling) + juce::String (usbOnly) + juce::String (direct));
        LayoutFixture fixture (3);
        LayoutFixture::enablePolling (false);
        // The three settings are written one by one after enablePolling(), so that each case gets
        // exactly its own combination whatever that call has set before.
        gQOR_FX_MIDI_POLLING_ENABLED = polling;
        gQOR_FX_MIDI_POLLING_ENABLED_USB_ONLY = usbOnly;
        gQOR_FX_MIDI_USB_DIRECT_CONNECT = direct;
        auto& manager = fixture.make();
        manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_Selected);
        EXPECT_EQ (manager.isPollingEnabled(), armed);
        // Without polling the load must not wait for a type reply, because no request would be
        // sent and the page would stay unbuilt. Both states therefore have to agree in every case.
        EXPECT_EQ (manager.isAwaitingTypeReply(), armed);
    }
}

//======================================================================================================================
namespace
{
/** The compressor's page with widgets for parameters 7, 3 and 7 again, in that order. */
juce::String pollingPage()
{
    // COMP_PEAKRMS appears twice on purpose. The pass has to ask for parameter 7 once and then
    // update both menus, and the order 7 before 3 shows that the page's order counts and not the
    // parameter number.
    return R"(<EffectLayouts>
  <EditorControls name="Compressor" typeParameter="COMP_TYPE">
    <EffectVariants><EffectVariant name="only"><Page name="Main" layout="pageLayout"><Parameters><Row>
      <EditorControl type="dropdown" parameterName="COMP_PEAKRMS"/>
      <EditorControl type="knob" parameterName="COMP_RELEASE"/>
      <EditorControl type="dropdownsmall" parameterName="COMP_PEAKRMS"/>
    </Row></Parameters></Page></EffectVariant></EffectVariants>
  </EditorControls>
</EffectLayouts>)";
}

/** The requests of a whole pass over the compressor: the type first, the page's parameters in widget order, then the
    highest other parameter, then the rest upwards. */
std::vector<std::string> wholePass (int numParameters)
{
    // With 20 parameters the list reads 12, 7, 3, 19, then 0, 1, 2, 4, 5, 6, 8 to 11 and 13 to 18:
    // twenty requests, each parameter once. The highest parameter must not be 3, 7 or 12, or it
    // would be listed twice.
    std::vector<std::string> expected { "100 12", "100 7", "100 3" };
    expected.push_back ("100 " + std::to_string (numParameters - 1));
    // The loop stops before the highest parameter, which was added above, and leaves out the three
    // that were asked for at the start.
    for (int p = 0; p < numParameters - 1; ++p)
        if (p != 3 && p != 7 && p != 12)
            expected.push_back ("100 " + std::to_string (p));
    return expected;
}
} // namespace

// The virtual unit answers here, so a complete pass runs by itself. The test checks the order of
// the requests and then that each answer arrived where it belongs: in the model for all parameters
// and on the page for those with a widget.
TEST (EffectsLayoutManager, APassAsksForThePageFirstThenForTheRestOfTheEffect)
{
    LayoutFixture fixture (3, true);
    fixture.useLayouts (pollingPage());
    fixture.selectEffect (compressor);
    LayoutFixture::enablePolling (false);
    auto& unit = fixture.virtualUnit;
    // The unit gets its values directly, so the model does not know them. They can only appear in
    // the model and on the page through the answers to the pass.
    unit.setParameter (compressor, 12, 0);
    unit.setParameter (compressor, 3, 23456);
    unit.setParameter (compressor, 7, 2);
    unit.setParameter (compressor, 0, 12345);
    // The number of parameters is taken from the block itself, so the expected list follows the
    // model's tables if a parameter is added there.
    auto* block = PROTOCOL2::findEffect (compressor);
    ASSERT_NE (block, nullptr);
    const auto expected = wholePass (block->numParams);

    auto& manager = fixture.make();
    ASSERT_NE (manager.getProtocol(), nullptr);
    manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_Selected);

    // A tempo beat from the unit in the middle of the pass does not end it.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return fixture.unitGets().size() >= 5; }));
    // Five requests are out at this point: the type, the two parameters of the page, the highest
    // one and the first of the rest. The pass is therefore in its last section, with much still to
    // ask.
    unit.sendTempoBeat();

    // Both conditions are needed. The count alone could be reached while the last answer is still
    // on its way, and an inactive pass alone could be one that ended too early.
    ASSERT_TRUE (MessageLoop::runUntil (
        [&] { return fixture.unitGets().size() >= expected.size() && ! manager.isPollActive(); }, 30000))
        << fixture.unitGets().size() << " of " << expected.size();
    // An answer that a busy machine delivers after the reply time is asked for once more, right after: the order is
    // what counts.
    auto asked = fixture.unitGets();
    // std::unique drops only neighbours that are equal, which is what an immediate repeat looks
    // like. A parameter asked for again later in the pass would stay in the list and fail the
    // comparison. erase then cuts off the leftover tail.
    asked.erase (std::unique (asked.begin(), asked.end()), asked.end());
    EXPECT_EQ (asked, expected);

    EXPECT_EQ ((int) PROTOCOL2::getParamVal (compressor, 3), 23456);
    EXPECT_EQ ((int) PROTOCOL2::getParamVal (compressor, 7), 2);
    EXPECT_EQ ((int) PROTOCOL2::getParamVal (compressor, 0), 12345) << "parameters off the page reach the model";
    EXPECT_NEAR (first (fixture.widgetsOf (3))->getNormalValue(), 23456, 2);
    // One answer for parameter 7 has to reach both menus that show it.
    for (auto* menu : fixture.widgetsOf (7))
        EXPECT_EQ ((int) menu->getValue(), 2);
    EXPECT_TRUE (manager.isPollIdle());
}

// An edit and the pass work on the same parameter at the same time. The danger is an older value
// from the unit overwriting the edit, so the value is checked in the model at once, then on the
// unit, and once more after the next complete pass.
TEST (EffectsLayoutManager, AnEditDuringTheLoadsPassReachesTheUnit)
{
    LayoutFixture fixture (3, true);
    fixture.useLayouts (pollingPage());
    fixture.selectEffect (compressor);
    LayoutFixture::enablePolling (false);
    auto& manager = fixture.make();
    manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_Selected);
    // The third request of a pass over this page is for parameter 3, the one edited below, so the
    // edit falls close to the exchange about the same value.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return fixture.unitGets().size() >= 3; }));
    ASSERT_TRUE (manager.isPollActive());

    auto* knob = dynamic_cast<QorFxKnob*> (first (fixture.widgetsOf (3)));
    ASSERT_NE (knob, nullptr);
    knob->setValue (40000.0, true);
    knob->dispatchPendingMessages();
    const auto edited = knob->getNormalValue();
    EXPECT_EQ ((int) PROTOCOL2::getParamVal (compressor, 3), edited);

    // The unit has to hold the edit before the next pass is awaited. Only then can the value read
    // back by that pass be expected to equal the edit.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return fixture.virtualUnit.getParameter (compressor, 3) == edited; }));
    // Polling resumes after the pause that follows an edit, and what it reads back is the edit.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return manager.isPollActive(); }));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! manager.isPollActive(); }, 30000));
    // The second pass has asked for parameter 3 again and written the answer into the model. If
    // the edit had been lost on the way, the unit's older value would show here.
    EXPECT_EQ ((int) PROTOCOL2::getParamVal (compressor, 3), edited);
}

// The mouse events go to the knob's overlay as from a user, so the knob counts as held between
// press and release. A pass that starts in this time has to leave out the held parameter and still
// get to its end.
TEST (EffectsLayoutManager, APassYieldsToTheKnobTheUserHolds)
{
    LayoutFixture fixture (3, true);
    fixture.useLayouts (pollingPage());
    fixture.selectEffect (compressor);
    LayoutFixture::enablePolling (true);
    auto& unit = fixture.virtualUnit;
    unit.setParameter (compressor, 3, 100);
    auto& manager = fixture.make();
    manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_Selected);
    // The first pass must be over before the press. Waiting only for an inactive pass could
    // succeed before it has even begun, so at least two requests are required as well.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return fixture.unitGets().size() >= 2 && ! manager.isPollActive(); },
                                        30000));

    auto* knob = dynamic_cast<QorFxKnob*> (first (fixture.widgetsOf (3)));
    ASSERT_NE (knob, nullptr);
    auto& overlay = knob->getOverlay();
    const auto centre = overlay.getLocalBounds().getCentre().toFloat();
    // The drag circle reaches to half of the overlay's shorter side but is at least 10 wide, so
    // that the angles still give clearly different points on a very small knob.
    const auto radius = (float) juce::jmax (10, juce::jmin (overlay.getWidth(), overlay.getHeight()) / 2);
    const auto at = [&] (float degrees)
    {
        // Degrees are counted clockwise from the top. Since y grows downwards, the cosine is
        // subtracted. With a radius of 20, 0 degrees lies 20 above the centre, 90 degrees 20 to
        // its right and -90 degrees 20 to its left.
        const auto a = juce::degreesToRadians (degrees);
        return centre + juce::Point<float> (radius * std::sin (a), -radius * std::cos (a));
    };
    const auto press = at (-90.0f);
    // The overlay is dispatched before the knob, so a change that the overlay hands to the knob
    // can go on to the knob's own listeners in the same step. In the opposite order it could stay
    // pending until the next call.
    const auto deliver = [&]
    {
        overlay.dispatchPendingMessages();
        knob->dispatchPendingMessages();
    };
    const auto dragTo = [&] (float degrees)
    {
        // Every drag event carries the same press point, so the movement counts from where the
        // button went down and not from the step before.
        overlay.mouseDrag (mouseEventOn (overlay, at (degrees), {}, press, 1, true));
        deliver();
    };
    const auto setsOf3 = [&]
    {
        int count = 0;
        for (const auto& request : unit.getRequests())
        {
            // The length is tested first, because the code reads byte 5 of the frame and later
            // byte 7 of the payload, for which eight payload bytes must be there. Shorter frames
            // and other functions are passed over.
            if (request.size() < (size_t) Protocol2Frame::overheadBytes + 8 || request[5] != Protocol2Frame::paramSet)
                continue;
            const auto* p = request.data() + Protocol2Frame::headerBytes;
            // The effect and the parameter are 14-bit numbers of two bytes each at the start of
            // the payload, hence the offsets 0 and 2.
            if (Protocol2Frame::get14 (p) == compressor && Protocol2Frame::get14 (p + 2) == 3 && p[7] == 1)
                ++count;
        }
        return count;
    };

    // Pressed and held: the edit follows, and 600 ms later a pass starts while the knob is still held.
    overlay.mouseDown (mouseEventOn (overlay, press, {}, press));
    deliver();
    dragTo (-60.0f);
    ASSERT_TRUE (knob->isBeingDragged());
    // Remembering the number of requests sent so far lets the test cut out the requests of the
    // coming pass alone. The first pass did ask for parameter 3, and counting from the start would
    // find that request.
    const auto getsBefore = fixture.unitGets().size();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return manager.isPollActive(); }));
    // The value is read once the pass is running and compared again after its end, so any movement
    // of the knob in between would be noticed.
    const auto held = knob->getNormalValue();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! manager.isPollActive(); }, 30000))
        << "the pass never got past the held knob";

    const auto gets = fixture.unitGets();
    std::vector<std::string> asked (gets.begin() + (long) getsBefore, gets.end());
    // Without this check the next one could succeed on an empty list, that is, when the pass asked
    // for nothing at all.
    EXPECT_FALSE (asked.empty());
    EXPECT_EQ (std::count (asked.begin(), asked.end(), "100 3"), 0) << "the held parameter is never asked for";
    EXPECT_EQ (knob->getNormalValue(), held) << "no reply moves the held knob";
    EXPECT_EQ ((int) PROTOCOL2::getParamVal (compressor, 3), held);
    // The edit made while holding the knob has reached the unit as well, so the page, the model
    // and the unit agree although the pass left the parameter out.
    EXPECT_EQ (unit.getParameter (compressor, 3), held);

    // Dragged on and let go: the last value is what the unit holds.
    const auto setsBefore = setsOf3();
    dragTo (30.0f);
    dragTo (60.0f);
    // Nothing is dispatched by hand after the release. Whatever is still pending then has to go
    // out through the message loop, which the wait below runs.
    overlay.mouseUp (mouseEventOn (overlay, at (60.0f), {}, press, 1, true));
    const auto last = knob->getNormalValue();
    // If the drag had not changed the value, the unit would hold it already and the wait below
    // would succeed without anything being sent.
    ASSERT_NE (last, held);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return unit.getParameter (compressor, 3) == last; }));
    // Only a lower bound is checked. How many of the drag steps go out on their own is left open,
    // as long as at least one more request follows and the last value arrives.
    EXPECT_GE (setsOf3(), setsBefore + 1);
    EXPECT_EQ ((int) PROTOCOL2::getParamVal (compressor, 3), last);
}

// The manager listens to one protocol at a time. After the change it has to stop listening to the
// old one, which in this fixture stays alive and can still send messages, so a forgotten listener
// would be noticed.
TEST (EffectsLayoutManager, AReplacedProtocolIsNoLongerHeard)
{
    LayoutFixture fixture (3);
    fixture.useLayouts (pageCases (false));
    auto& manager = fixture.make();
    ASSERT_EQ (manager.getProtocol(), &fixture.unit);

    // The connection manager makes a new host for another device id and tells its clients.
    fixture.handOutOther = true;
    gQOR_FX_QOR_FX_DEVICE_UID = 2;
    // Asking for the protocol of device 2 makes the MIDI manager switch to the other unit. The
    // page learns of it later through a message, which is why its own pointer is awaited on the
    // next line and not checked at once.
    ASSERT_EQ (MidiManager::getInstance()->getQorFxMidiProtocolForDevice (2), &fixture.otherUnit);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return manager.getProtocol() == &fixture.otherUnit; }));

    // The count is taken after the switch, since the switch itself may update the header. Both
    // announcements below are compared with this number.
    const auto updates = fixture.owner.headerUpdates;
    fixture.unit.announce (2);
    EXPECT_EQ (fixture.owner.headerUpdates, updates) << "the old protocol's messages do not reach the page";
    fixture.otherUnit.announce (5);
    EXPECT_EQ (fixture.owner.headerUpdates, updates) << "the new protocol's messages go to the reply handling";
}

TEST (EffectsLayoutManager, AReleasedProtocolIsForgottenAndItsPollingPassEnds)
{
    // The real host owns its protocol: releasing the ports deletes both.
    LayoutFixture fixture (3, true);
    fixture.useLayouts (pollingPage());
    fixture.selectEffect (compressor);
    LayoutFixture::enablePolling (false);
    auto& manager = fixture.make();
    manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_Selected);
    // The ports are released in the middle of a pass, while a request may still be open. This is
    // the case in which a pointer to the deleted protocol or a running timer would do harm.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return fixture.unitGets().size() >= 3; }));
    ASSERT_TRUE (manager.isPollActive());

    auto* midi = MidiManager::getInstance();
    midi->setDevices (nullptr);
    // There is no message loop between the release and this check. The manager has to drop its
    // pointer within the call, because the protocol behind it no longer exists when setDevices()
    // returns.
    EXPECT_EQ (manager.getProtocol(), nullptr);
    EXPECT_FALSE (manager.isPollActive()) << "no one is left to answer the pass";

    // Ports again: the new protocol reaches the page, which unhooks from nothing deleted on the way.
    midi->setDevices (&fixture.devices);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return manager.getProtocol() != nullptr; }));
    ASSERT_NE (midi->getCurrentHost(), nullptr);
    // The pointer is compared with the protocol of the current host, so a non-null value left from
    // before the release would not pass.
    EXPECT_EQ (manager.getProtocol(), midi->getCurrentHost()->getMidi());
}

//======================================================================================================================
namespace
{
/** The page that a build of pageName shows for this subtype, by the same three passes. */
const juce::XmlElement* pageShown (const juce::XmlElement& variant, const juce::String& pageName, int subtypeParameter,
                                   int subtype)
{
    // First pass: a page of that name without a subtype list wins, even if a page with a fitting
    // list stands before it. In the fixture of pageCases (true), Main with subtype 2 gives the
    // first Main page, although the second one lists 2.
    for (auto* page : variant.getChildWithTagNameIterator ("Page"))
        if (page->getStringAttribute ("name") == pageName && page->getStringAttribute ("subType").isEmpty())
            return page;
    // Second pass: only with a subtype parameter do the lists of the pages of that name count. A
    // negative id means the effect has none, and comparing its subtype value would be meaningless.
    if (subtypeParameter >= 0)
        for (auto* page : variant.getChildWithTagNameIterator ("Page"))
            if (page->getStringAttribute ("name") == pageName
                && EffectsLayoutManager::subtypeListHolds (page->getStringAttribute ("subType"), subtype))
                return page;
    // Third pass: the name no longer matters, and the first page that fits the subtype is taken.
    // This is how a name that no page has, such as "Nowhere", still leads to a page.
    for (auto* page : variant.getChildWithTagNameIterator ("Page"))
        if (page->getStringAttribute ("subType").isEmpty()
            || EffectsLayoutManager::subtypeListHolds (page->getStringAttribute ("subType"), subtype))
            return page;
    return nullptr;
}

int controlsOf (const juce::XmlElement& page, int subtype)
{
    // The sections, such as Parameters and Mixer, are counted together, since the page's widget
    // list does not separate them. A control without a subtype list always counts, one with a list
    // only if the list holds the subtype.
    int count = 0;
    for (auto* section : page.getChildIterator())
        for (auto* row : section->getChildWithTagNameIterator ("Row"))
            for (auto* control : row->getChildWithTagNameIterator ("EditorControl"))
            {
                const auto list = control->getStringAttribute ("subType");
                count += list.isEmpty() || EffectsLayoutManager::subtypeListHolds (list, subtype) ? 1 : 0;
            }
    return count;
}

/** Every picture that the effect editor's skin elements name, by the elements' attributes ending in ".png". */
juce::StringArray picturesNamed (const juce::XmlElement& skin)
{
    juce::StringArray names;
    // Only these three parts of the skin are searched, so pictures that other parts name are not
    // checked by this function. A part that the skin does not have is passed over.
    for (const auto* tag : { "EffectLayouts", "PageLayouts", "WidgetStyles" })
        if (auto* element = skin.getChildByName (tag))
        {
            // The walk calls itself for every child. It is held in a std::function because a
            // lambda has no name of its own to call, and it captures by reference, so it may only
            // be used within this function.
            std::function<void (const juce::XmlElement&)> walk = [&] (const juce::XmlElement& e)
            {
                for (int i = 0; i < e.getNumAttributes(); ++i)
                    if (e.getAttributeValue (i).endsWithIgnoreCase (".png"))
                        names.addIfNotAlreadyThere (e.getAttributeValue (i));
                for (auto* child : e.getChildIterator())
                    walk (*child);
            };
            walk (*element);
        }
    return names;
}
} // namespace

// For each model and skin, the test loads every effect of the pool, every variant and every page
// name. What the manager built is compared with what the two documents call for, worked out
// separately by pageShown() and controlsOf().
TEST (EffectsLayoutManager, EveryShippedConfigurationBuildsEveryPageWithTheShippedSkin)
{
    const auto skinFolder = juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins");
    for (const auto model : { 0, 1, 3 })
        for (const auto& skinFile : skinFolder.findChildFiles (juce::File::findFiles, false, "*.sqory"))
        {
            auto root = juce::parseXML (skinFile);
            // Files that do not parse or have another root element are no skins and are left out.
            // The check on the number of pages at the end therefore counts for real skins only.
            if (root == nullptr || ! root->hasTagName ("SKIN"))
                continue; // the asset manager's document
            SCOPED_TRACE (skinFile.getFileName() + ", model " + juce::String (model));
            LayoutFixture fixture (model);
            ASSERT_TRUE (fixture.skins->loadDocument (skinFile).wasOk());
            const auto& skin = *fixture.skins->getSkinXML();
            // The skin finds its images by the 64-bit hash of their name, so a picture that is
            // named but not stored gives an invalid image here.
            for (const auto& picture : picturesNamed (skin))
                EXPECT_TRUE (fixture.skins->findImage (picture.hashCode64()).isValid()) << "missing image " << picture;

            auto& manager = fixture.make();
            const auto& config = *ConfigManager::getInstance()->getConfigXml();
            const auto* pool = config.getChildByName ("EffectPool");
            ASSERT_NE (pool, nullptr);
            // Id 0, the empty cell, is not in the pool and is added by hand, so that loading it is
            // covered too.
            juce::Array<int> ids { 0 };
            for (auto* instance : pool->getChildWithTagNameIterator ("EffectPoolInstance"))
                ids.add (instance->getIntAttribute ("id"));

            int pages = 0;
            for (const auto id : ids)
            {
                juce::String typeName;
                manager.getEffectTypeByID ((unsigned) id, typeName);
                SCOPED_TRACE (typeName + " " + juce::String (id));
                const auto* entry =
                    config.getChildByName ("EffectLayouts") != nullptr
                        ? config.getChildByName ("EffectLayouts")->getChildByAttribute ("name", typeName)
                        : nullptr;
                // The load comes before the test for a missing entry, so that effects without
                // pages are loaded as well and have to get through without a page.
                manager.loadLayoutForEffectID ((unsigned) id, EffectsLayoutManager::kSource_None);
                if (entry == nullptr)
                    continue; // a type without pages ("Dummy" of the empty cell)
                ASSERT_NE (manager.getEffectLayoutElement(), nullptr) << "no skin layout for " << typeName;
                ASSERT_NE (manager.getWidgetStyleElement(), nullptr);
                const auto* variants = entry->getChildByName ("EffectVariants");
                ASSERT_NE (variants, nullptr);
                for (int v = 0; v < variants->getNumChildElements(); ++v)
                {
                    manager.loadLayoutForVariant (v, false);
                    const auto* variant = variants->getChildElement (v);
                    // Pages that share a name are opened by one and the same request, so each name
                    // is loaded only once.
                    juce::StringArray names;
                    for (auto* page : variant->getChildWithTagNameIterator ("Page"))
                        names.addIfNotAlreadyThere (page->getStringAttribute ("name"));
                    for (const auto& name : names)
                    {
                        SCOPED_TRACE (variant->getStringAttribute ("name") + " / " + name);
                        manager.loadLayoutForPage (name);
                        // This is called after the page is built, because it needs the subtype
                        // parameter and the subtype value that the manager has found for the
                        // effect.
                        const auto* shown =
                            pageShown (*variant, name, manager.getSubtypeParameterId(), manager.getSubtypeValue());
                        ASSERT_NE (shown, nullptr);
                        const auto layoutAttribute = shown->getStringAttribute ("layout");
                        // The layout is found in two steps. The page names an attribute, for
                        // example "pageLayoutMonitor"; the skin's layout for the effect holds a
                        // name under that attribute; and that name has to exist among the page
                        // layouts.
                        const auto layout = manager.getEffectLayoutElement()->getStringAttribute (layoutAttribute);
                        EXPECT_NE (skin.getChildByName ("PageLayouts")->getChildByAttribute ("name", layout), nullptr)
                            << "no page layout for " << layoutAttribute;
                        EXPECT_TRUE (manager.isPageBuilt());
                        // More widgets than controls would mean leftovers from the page before,
                        // and fewer a control whose type or parameter is not known.
                        EXPECT_EQ (manager.getPageWidgets().size(), controlsOf (*shown, manager.getSubtypeValue()))
                            << "a control built no widget";
                        if (shown->getStringAttribute ("monitor").isNotEmpty())
                        {
                            EXPECT_TRUE (manager.hasMonitorCurve())
                                << "an empty graph: " << shown->getStringAttribute ("monitor");
                        }
                        ++pages;
                    }
                }
            }
            // A configuration that was not found or loops that run over nothing would otherwise
            // pass in silence, since all the other checks are inside the loops.
            EXPECT_GT (pages, 50);
        }
}

TEST (EffectsLayoutManager, EveryFirstGenerationPageWithAGraphDrawsItsCurve)
{
    // Painted as the window shows the page: the graph lies on the page and its curve is drawn in the skin's colour.
    const auto skinFile = juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins/QE.sqory");
    for (const auto model : { 0, 1 })
    {
        SCOPED_TRACE ("model " + juce::String (model));
        LayoutFixture fixture (model);
        // The pages draw the pictures of the skin in use: the shipped one, for this test only.
        ASSERT_TRUE (fixture.skins->loadDocument (skinFile).wasOk());
        // The skin is loaded in two places: the fixture's manager gives the page its layout, and
        // the shared instance gives the widgets their pictures. With only one of them the page
        // would be incomplete when it is painted.
        ASSERT_TRUE (SkinManager::getInstance()->loadDocument (skinFile).wasOk());
        // The guard runs on every way out of the round, also when an ASSERT returns early. Without
        // it the shared instance would keep the shipped skin and its cached pictures for the tests
        // that follow.
        const juce::ScopeGuard unskinned { []
                                           {
                                               SkinManager::getInstance()->clearXML();
                                               SkinManager::getInstance()->clearCaches();
                                           } };
        const auto& skin = *fixture.skins->getSkinXML();
        auto& manager = fixture.make();
        const auto& config = *ConfigManager::getInstance()->getConfigXml();
        const auto* layouts = config.getChildByName ("EffectLayouts");
        ASSERT_NE (layouts, nullptr);
        juce::StringArray drawn;
        for (auto* instance : config.getChildByName ("EffectPool")->getChildWithTagNameIterator ("EffectPoolInstance"))
        {
            const auto id = instance->getIntAttribute ("id");
            const auto* entry = layouts->getChildByAttribute ("name", instance->getStringAttribute ("type"));
            const auto* variants = entry != nullptr ? entry->getChildByName ("EffectVariants") : nullptr;
            // Effects without layouts or variants have no page to draw. The test for null must
            // come before the load and the loop below, which use the variants.
            if (variants == nullptr)
                continue;
            manager.loadLayoutForEffectID ((unsigned) id, EffectsLayoutManager::kSource_None);
            for (int v = 0; v < variants->getNumChildElements(); ++v)
                for (auto* page : variants->getChildElement (v)->getChildWithTagNameIterator ("Page"))
                {
                    const auto monitor = page->getStringAttribute ("monitor");
                    if (monitor.isEmpty())
                        continue;
                    SCOPED_TRACE (instance->getStringAttribute ("name") + " / " + page->getStringAttribute ("name"));
                    // The variant has to be set before the page, because a page name is looked up
                    // among the pages of the current variant.
                    manager.loadLayoutForVariant (v, false);
                    manager.loadLayoutForPage (page->getStringAttribute ("name"));
                    ASSERT_EQ (manager.getMonitorName(), monitor);
                    auto* graph = manager.getMonitorGraph();
                    ASSERT_NE (graph, nullptr);
                    // The curve is not there as soon as the page is built; it arrives while the
                    // message loop runs. Taking the picture without this wait would show an empty
                    // graph.
                    ASSERT_TRUE (MessageLoop::runUntil ([graph] { return graph->getDisplay().hasRecord(); }))
                        << "a graph without a curve";
                    const auto layoutName =
                        manager.getEffectLayoutElement()->getStringAttribute (page->getStringAttribute ("layout"));
                    const auto* pageLayout =
                        skin.getChildByName ("PageLayouts")->getChildByAttribute ("name", layoutName);
                    ASSERT_NE (pageLayout, nullptr);
                    // The colour is written in hexadecimal and read as a 64-bit number before it
                    // is cut to 32 bits, since a value with full alpha, such as ff00ff00, is too
                    // large for a signed 32-bit number.
                    const juce::Colour curve (
                        (juce::uint32) pageLayout->getStringAttribute ("graphLineColor").getHexValue64());

                    // At a scale of 1.0 over the local bounds, a pixel of the picture has the same
                    // coordinates as the point of the page, so the graph's bounds can be used
                    // directly to search it.
                    const auto shown = manager.createComponentSnapshot (manager.getLocalBounds(), true, 1.0f);
                    const auto area = graph->getBounds().getIntersection (manager.getLocalBounds());
                    ASSERT_GT (graph->getDisplay().getWidth(), 20) << "a graph without room for its plot";
                    // The area is the part of the graph that lies within the page. If it equals
                    // the graph's bounds, nothing is cut off, and the loops below read only pixels
                    // that exist in the picture.
                    ASSERT_EQ (area, graph->getBounds()) << "the graph lies outside the page";
                    int curvePixels = 0;
                    for (int y = area.getY(); y < area.getBottom(); ++y)
                        for (int x = area.getX(); x < area.getRight(); ++x)
                        {
                            const auto c = shown.getPixelAt (x, y);
                            // Each colour channel may differ by up to 23, so that pixels at the
                            // edges of the line, which are blended with the background, count in
                            // part as well.
                            curvePixels += std::abs (c.getRed() - curve.getRed()) < 24
                                                   && std::abs (c.getGreen() - curve.getGreen()) < 24
                                                   && std::abs (c.getBlue() - curve.getBlue()) < 24
                                               ? 1
                                               : 0;
                        }
                    // A curve that runs across the plot covers about one pixel for each column at
                    // least. Half the width is asked for, 90 pixels for a display 180 wide, which
                    // leaves room for blended pixels but not for a few stray ones.
                    EXPECT_GE (curvePixels, graph->getDisplay().getWidth() / 2) << "no curve drawn";
                    drawn.addIfNotAlreadyThere (monitor);
                }
        }
        drawn.sort (false);
        // Both models have to arrive at exactly these four graphs. A monitor that is missing from
        // the configuration would not fail above, since its page would simply be passed over.
        EXPECT_EQ (drawn.joinIntoString (","), "ControllersGraph1,FilterGraph,PEQGraph,SPKRGraph");
    }
}

//======================================================================================================================
namespace
{
/** A knob handed to the page as one of its widgets (the page owns it from then on). */
QorFxKnob* pageKnob (EffectsLayoutManager& manager, const juce::String& type, int parameterId)
{
    juce::XmlElement style ("Widget");
    // release() gives up ownership, because the page deletes its child widgets. Unlike
    // looseKnob(), the manager is not added as a listener here: these knobs are moved by the
    // manager and do not report edits to it.
    auto* knob = QorFxKnob::fromStyle (style, "KNOB", "Knob", true, { -1, parameterId, -1 }).release();
    knob->setParameterType (type);
    knob->setRange (0.0, 10.0, 0.01, 0.0, 10.0, 1.0);
    manager.addAndMakeVisible (knob);
    return knob;
}
} // namespace

// Three knobs share one modifier but differ in type or parameter. One update from the records then
// shows both ways of taking over a value and that a knob of another parameter stays as it is.
TEST (EffectsLayoutManager, SecondGenerationModifiersMoveTheirWidgetsOnTheirEffectsPage)
{
    LayoutFixture fixture (3);
    auto& manager = fixture.make();
    manager.loadLayoutForEffectID (compressor, EffectsLayoutManager::kSource_None);
    auto* integer = pageKnob (manager, "INT", 4);
    auto* continuous = pageKnob (manager, "LIN", 4);
    auto* elsewhere = pageKnob (manager, "LIN", 5);
    // All three get the number 105, which goes with record 5 used below. Only the parameter can
    // therefore keep the third knob from moving.
    for (auto* knob : { integer, continuous, elsewhere })
        knob->setModifier (105);
    elsewhere->setValue (1000.0, false);
    // The value is read back after it has been set, because the knob may limit or round it. The
    // comparison at the end needs what the knob really holds.
    const auto untouched = elsewhere->getNormalValue();

    auto& record = PROTOCOL2::getModifiers()[5];
    // The records are shared by the whole program. The copy is written back right after the
    // update, before the checks, so that later tests find the record as it was.
    const auto saved = record;
    record.effect = compressor;
    record.parameter = 4;
    record.output = 0.5f;
    record.range = 0.5f;
    record.base = 0.25f;
    manager.updateParametersFromModifier2 (PROTOCOL2::getModifiers());
    record = saved;

    // (0.25 + 0.5 x 0.5) x 65534: the integer knob takes it as a 16-bit value, the continuous one as its value.
    auto twin = std::unique_ptr<QorFxKnob> (pageKnob (manager, "INT", 4));
    // pageKnob() has handed the knob to the page, while here the unique_ptr is to delete it. It
    // has to leave the page first, so that it has one owner only. It then serves as the reference
    // for what an integer knob makes of 32767.
    manager.removeChildComponent (twin.get());
    twin->set16BitNormalValue (32767.0, false);
    EXPECT_EQ (integer->getNormalValue(), twin->getNormalValue());
    EXPECT_EQ (continuous->getNormalValue(), 32767);
    EXPECT_EQ (elsewhere->getNormalValue(), untouched) << "a modifier of another parameter leaves it alone";
}

// Effects 106 and 107 show the same knob with the same modifier settings, and the record names
// block 106. Only the block id can make the difference, so the knob moves on the first page and
// keeps its 10 on the second.
TEST (EffectsLayoutManager, FirstGenerationModifiersMoveTheirWidgetsOnlyOnTheTargetBlock)
{
    const std::tuple<int, bool> cases[] = { { 106, true }, { 107, false } };
    for (const auto& [effect, moved] : cases)
    {
        SCOPED_TRACE (effect);
        LayoutFixture fixture (1);
        auto& manager = fixture.make();
        manager.loadLayoutForEffectID ((unsigned) effect, EffectsLayoutManager::kSource_None);
        auto* knob = pageKnob (manager, "LIN", 10);
        // The record's param is compared with this modifier id, 210, and not with the knob's
        // parameter id, which is 10. The two are kept different here so that mixing them up would
        // show.
        knob->setModifierID (210);
        knob->setModifier (3);
        knob->setValue (10.0, false);

        auto& record = PROTOCOL1::modifiers[3];
        const auto saved = record;
        record.blockId = 106;
        record.param = 210;
        record.output = 0.5f;
        manager.updateParametersFromModifier (PROTOCOL1::modifiers);
        record = saved;

        // An output of 0.5 gives 127, which is half of 254. The knob starts at 10, so both results
        // can be told apart from a knob that was not touched or was moved wrongly.
        EXPECT_EQ (knob->getNormalValue(), moved ? 127 : 10);
    }
}

TEST (EffectsLayoutManager, AFirstGenerationFilterShowsItsOwnInstancesCurve)
{
    LayoutFixture fixture (1);
    fixture.useSkin (LayoutFixture::defaultSkin().replace (
        "<EffectLayout name=\"Dummy\"",
        "<EffectLayout name=\"Filter\" widgetStyle=\"fx\" pageLayout=\"plain\" pageLayoutMonitor=\"monitored\"/>\n"
        "  <EffectLayout name=\"Dummy\""));
    // Drawing a record writes the display's size into it: mark the records to see which one is drawn.
    for (auto* record : { &PROTOCOL1::FilterGraph1, &PROTOCOL1::FilterGraph3 })
        record->width = -1;
    auto& manager = fixture.make();
    // Id 164 is the third filter, so the third record must be the one that is drawn. A manager
    // that went by the type alone would draw the first one for every filter.
    manager.loadLayoutForEffectID (164, EffectsLayoutManager::kSource_None);
    ASSERT_EQ (manager.getMonitorName(), "FilterGraph");
    auto* graph = manager.getMonitorGraph();
    ASSERT_NE (graph, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil ([graph] { return graph->getDisplay().hasRecord(); }));
    EXPECT_EQ (PROTOCOL1::FilterGraph3.width, graph->getDisplay().getWidth()) << "the third filter's own record";
    EXPECT_EQ (PROTOCOL1::FilterGraph1.width, -1);
    // The records belong to PROTOCOL1 and outlive this test, so the marks are replaced by a usable
    // width again.
    for (auto* record : { &PROTOCOL1::FilterGraph1, &PROTOCOL1::FilterGraph3 })
        record->width = 180;
}

TEST (EffectsLayoutManager, FirstGenerationLooperTogglesAreBoundToTheirControllerSettings)
{
    LayoutFixture fixture (1);
    fixture.useSkin (LayoutFixture::defaultSkin().replace (
        "<EffectLayout name=\"Dummy\"", "<EffectLayout name=\"Delay\" widgetStyle=\"fx\" pageLayout=\"plain\"/>\n"
                                        "  <EffectLayout name=\"Dummy\""));
    fixture.useLayouts (R"(<EffectLayouts><EditorControls name="Delay"><EffectVariants><EffectVariant name="only">
      <Page name="Looper" layout="pageLayout"><Parameters><Row>
        <EditorControl type="reversetoggle" parameterName="DELAY_DUB"/>
        <EditorControl type="toggle" parameterName="DELAY_RECORD"/>
      </Row></Parameters></Page></EffectVariant></EffectVariants></EditorControls></EffectLayouts>)");
    auto& manager = fixture.make();
    // Id 113 is the second delay, which is why the settings of the second looper are expected
    // below. The layout names only the parameters, so the choice of looper comes from the effect's
    // id.
    manager.loadLayoutForEffectID (113, EffectsLayoutManager::kSource_None);

    auto* dub = dynamic_cast<QorFxToggleButton*> (first (fixture.widgetsOf (57)));
    auto* record = dynamic_cast<QorFxToggleButton*> (first (fixture.widgetsOf (54)));
    ASSERT_NE (dub, nullptr);
    ASSERT_NE (record, nullptr);
    // Both toggles are built as the same class, and the layout's type sets only this flag:
    // "reversetoggle" turns it on and "toggle" leaves it off.
    EXPECT_TRUE (dub->reverse);
    EXPECT_FALSE (record->reverse);
    // The toggle holds the address of the setting and not its number. A number changed later is
    // therefore used without a new page, which the edit below relies on: 33 is set only after the
    // page is built.
    EXPECT_EQ (dub->getMIDICCID(), &gQOR_FX_LOOPER2DUB_CC_NUM);
    EXPECT_EQ (record->getMIDICCID(), &gQOR_FX_LOOPER2REC_CC_NUM);

    // Its edit goes out as the controller of that setting, not as a parameter.
    gQOR_FX_LOOPER2DUB_CC_NUM = 33;
    fixture.unit.requests.clear();
    dub->setValue (1.0, true);
    dub->dispatchPendingMessages();
    // A single message is expected, and it has to start with the controller number. The value
    // after it is left open, since this test is about where the edit goes.
    ASSERT_EQ (fixture.unit.texts().size(), 1u);
    EXPECT_EQ (fixture.unit.texts().front().rfind ("cc 33 ", 0), 0u) << fixture.unit.texts().front();
}

// The same page is built for firmware 6 and 5. It has the same toggle with the same controller
// setting in both cases, and only the timer that follows the unit's looper depends on the
// firmware.
TEST (EffectsLayoutManager, TheLooperPageKeepsTheUnitsLooperStateFromFirmware6On)
{
    const std::tuple<int, bool> cases[] = { { 6, true }, { 5, false } };
    for (const auto& [firmware, kept] : cases)
    {
        SCOPED_TRACE (firmware);
        LayoutFixture fixture (3);
        fixture.useSkin (LayoutFixture::defaultSkin().replace (
            "<EffectLayout name=\"Dummy\"", "<EffectLayout name=\"Looper\" widgetStyle=\"fx\" pageLayout=\"plain\"/>\n"
                                            "  <EffectLayout name=\"Dummy\""));
        fixture.useLayouts (R"(<EffectLayouts><EditorControls name="Looper"><EffectVariants><EffectVariant name="only">
          <Page name="Looper" layout="pageLayout"><Parameters><Row>
            <EditorControl type="toggle" parameterName="LOOPER_RECORD"/>
            <EditorControl type="meter" parameterName="LOOPER_POSITION"/>
          </Row></Parameters></Page></EffectVariant></EffectVariants></EditorControls></EffectLayouts>)");
        // The version is set before the manager is made and the page is loaded, because building
        // the page decides whether the looper timer starts.
        gQOR_FX_FIRMWARE_VERSION_MAJOR = firmware;
        auto& manager = fixture.make();
        manager.loadLayoutForEffectID (169, EffectsLayoutManager::kSource_None);
        ASSERT_TRUE (manager.isPageBuilt());
        EXPECT_EQ (manager.isTimerRunning (EffectsLayoutManager::looperTimer), kept);
        auto* record = dynamic_cast<QorFxToggleButton*> (first (fixture.widgetsOf (11)));
        ASSERT_NE (record, nullptr);
        EXPECT_EQ (record->getMIDICCID(), &gQOR_FX_TAVO_LOOPERREC_CC_NUM);
    }
}

TEST (EffectsLayoutManager, AFirstGenerationParametricEqShowsItsCurve)
{
    LayoutFixture fixture (1);
    fixture.useSkin (LayoutFixture::defaultSkin().replace ("<EffectLayout name=\"Dummy\"",
                                                           "<EffectLayout name=\"ParametricEQ\" widgetStyle=\"fx\" "
                                                           "pageLayout=\"plain\" pageLayoutMonitor=\"monitored\"/>\n"
                                                           "  <EffectLayout name=\"Dummy\""));
    PROTOCOL1::PEQGraph.width = -1; // drawing a record writes the display's size into it
    auto& manager = fixture.make();
    // Id 104 has a single record for its graph, so one marked width is enough. A width equal to
    // the display's shows that this record was drawn and not just that some curve is there.
    manager.loadLayoutForEffectID (104, EffectsLayoutManager::kSource_None);
    ASSERT_EQ (manager.getMonitorName(), "PEQGraph");
    auto* graph = manager.getMonitorGraph();
    ASSERT_NE (graph, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil ([graph] { return graph->getDisplay().hasRecord(); }));
    EXPECT_EQ (PROTOCOL1::PEQGraph.width, graph->getDisplay().getWidth());
    // The record is shared by the whole program, so a normal width takes the place of the mark
    // again.
    PROTOCOL1::PEQGraph.width = 170;
}

//======================================================================================================================
namespace
{
/** The label box of a control of the page's widget style: the knob's, the toggle's or the value menu's of its size. */
juce::Rectangle<int> labelBoxOf (const juce::XmlElement& style, const juce::String& type)
{
    // "toggle" is searched within the type, so that "reversetoggle" uses the toggle's style too.
    // Whatever is neither a knob nor a toggle is treated as a menu.
    const auto* kind = type == "knob" ? "knob" : type.contains ("toggle") ? "toggle" : "menu";
    const auto* widget = style.getChildByAttribute ("name", kind);
    // An empty rectangle tells the caller that the style has no such widget, and the control is
    // then skipped.
    if (widget == nullptr)
        return {};
    // Only the three named dropdown sizes have a label box of their own. A knob, a toggle and a
    // plain dropdown use the common attribute of their widget.
    const auto* box = type == "dropdownsmall"   ? "labelTextRectSmall"
                      : type == "dropdownlarge" ? "labelTextRectLarge"
                      : type == "dropdownhuge"  ? "labelTextRectHuge"
                                                : "labelTextRect";
    return WidgetStyle (*widget).rectangle (box);
}

float labelWidth (SkinManager& skins, const juce::XmlElement& style, const juce::String& type, const juce::String& text)
{
    // The widget is found as in labelBoxOf() and used without a test for null. The caller must
    // therefore have got a box that is not empty for the same type first.
    const auto* kind = type == "knob" ? "knob" : type.contains ("toggle") ? "toggle" : "menu";
    const auto* widget = style.getChildByAttribute ("name", kind);
    auto* typeface = skins.findTypeface (widget->getStringAttribute ("labelFont"));
    // A missing font counts as an enormous width, so the label fails the comparison with its box.
    // A width of 0 would let every label pass when the font cannot be found.
    if (typeface == nullptr)
        return 1.0e6f;
    juce::Font font { juce::Typeface::Ptr (typeface) };
    font.setHeight ((float) widget->getDoubleAttribute ("labelFontSize"));
    return font.getStringWidthFloat (text);
}
/** The shipped model configuration of the model with that folder name. */
std::unique_ptr<juce::XmlElement> shippedConfiguration (const char* model)
{
    // parseXML returns null when the file is missing or is not valid XML, so the callers test the
    // result before they use it.
    return juce::parseXML (juce::File (QE_SOURCE_DIR)
                               .getChildFile ("resources/Configs")
                               .getChildFile (model)
                               .getChildFile ("default.qorml"));
}
} // namespace

// A control's name is what the player reads to find a parameter: the parameter's name for a player, never its table
// key ("LFO1TYPE", "FEEDLR"), whole within its label box in the skin's font, and never shared on one page by two
// different parameters.
TEST (EffectsLayoutManager, EveryShippedPageNamesEachParameterOnceAndWhole)
{
    // This test makes no LayoutFixture, so it starts JUCE itself before it loads a skin and
    // measures text with its fonts.
    juce::ScopedJuceInitialiser_GUI gui;
    SkinManager skins;
    ASSERT_TRUE (skins.loadDocument (juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins/QE.sqory")).wasOk());
    const auto* styles = skins.getSkinXML()->getChildByName ("WidgetStyles");
    ASSERT_NE (styles, nullptr);
    const auto* style = styles->getChildByAttribute ("name", "effects");
    ASSERT_NE (style, nullptr);

    for (const auto* model : { "Orla", "Brio", "Tavo" })
    {
        auto config = shippedConfiguration (model);
        ASSERT_NE (config, nullptr);
        const auto* layouts = config->getChildByName ("EffectLayouts");
        ASSERT_NE (layouts, nullptr);
        int controls = 0;
        for (auto* type : layouts->getChildIterator())
            for (auto* variants : type->getChildWithTagNameIterator ("EffectVariants"))
                for (auto* variant : variants->getChildIterator())
                    for (auto* page : variant->getChildWithTagNameIterator ("Page"))
                    {
                        const auto where = juce::String (model) + " " + type->getStringAttribute ("name") + " / "
                                           + variant->getStringAttribute ("name") + " / "
                                           + page->getStringAttribute ("name");
                        // The map is new for every page, because a label may name different
                        // parameters on different pages. Only within one page would the player be
                        // unable to tell them apart.
                        std::map<juce::String, juce::String> parameterOfLabel;
                        for (auto* section : page->getChildIterator())
                            for (auto* row : section->getChildWithTagNameIterator ("Row"))
                                for (auto* control : row->getChildWithTagNameIterator ("EditorControl"))
                                {
                                    const auto label = control->getStringAttribute ("name");
                                    const auto controlType = control->getStringAttribute ("type");
                                    const auto parameter = control->getStringAttribute ("parameterName");
                                    const auto box = labelBoxOf (*style, controlType);
                                    // This test comes before labelWidth() is called, which needs a
                                    // style that really has the widget.
                                    if (box.isEmpty() || parameter.isEmpty())
                                        continue; // meters and listeners show no parameter name
                                    ++controls;
                                    // A key as the table writes it: upper case, no space; a single letter ("Q")
                                    // is also the player's word.
                                    const auto key = parameter.fromFirstOccurrenceOf ("_", false, false);
                                    // For DISTORT_HPFREQ the key is "HPFREQ", so a label "HPFREQ"
                                    // or the full parameter name counts as raw, while "Low Cut"
                                    // does not, since it is not all upper case. The length test
                                    // lets a single letter through, which would otherwise match
                                    // its own key.
                                    const bool rawKey = label == label.toUpperCase() && ! label.containsChar (' ')
                                                        && label.length() > 1 && (label == parameter || label == key);
                                    EXPECT_FALSE (rawKey)
                                        << where << ": \"" << label << "\" is the key of " << parameter;
                                    EXPECT_LE (labelWidth (skins, *style, controlType, label), (float) box.getWidth())
                                        << where << ": \"" << label << "\" is cut in its " << controlType << "'s box";
                                    // emplace leaves an entry that exists untouched and returns
                                    // it, so known holds the parameter that used the label first.
                                    // Two controls of the same parameter may share a label; a
                                    // different parameter fails the check.
                                    const auto [known, added] = parameterOfLabel.emplace (label, parameter);
                                    EXPECT_TRUE (added || known->second == parameter)
                                        << where << ": \"" << label << "\" names " << known->second << " and "
                                        << parameter;
                                }
                    }
        // The count shows that the loops really reached the controls. If the structure of the
        // configuration changed, they could run over nothing and all the checks inside would be
        // skipped.
        EXPECT_GT (controls, 300) << model;
    }
}

// The amp's controls carry the names of the unit's own amp pages ("LOW-CUT FREQ", "TRANSFORMER LF" ...), shortened
// to fit under a knob, in every shipped configuration: no "HPFREQ" or "XFHPF" a player would have to decode, and its
// mode's depth does not share the power amp's "DEPTH".
TEST (EffectsLayoutManager, TheAmpPagesUseThePlayersNames)
{
    const std::map<juce::String, juce::String> expected {
        { "DISTORT_HPFREQ", "Low Cut" },    { "DISTORT_LPFREQ", "High Cut" },  { "DISTORT_TONEFREQ", "Tone Freq" },
        { "DISTORT_WSLPF", "Clip High" },   { "DISTORT_WSHPF", "Clip Low" },   { "DISTORT_XFHPF", "Xfmr LF" },
        { "DISTORT_XFLPF", "Xfmr HF" },     { "DISTORT_TONELOC", "Tone Loc" }, { "DISTORT_PRESFREQ", "Pres Freq" },
        { "DISTORT_SPKRFREQ", "Res Freq" }, { "DISTORT_SPKRGAIN", "LF Res" },  { "DISTORT_SPKRGAIN2", "HF Res" },
        { "DISTORT_TONETYPE", "Stack" },    { "DISTORT_FBTYPE", "P/D Type" },  { "DISTORT_TIMECONST", "B+ Cap" },
        { "DISTORT_BETA", "Damping" },      { "DISTORT_BIAS", "Power Bias" },  { "DISTORT_DEPTH", "Depth" },
        { "DISTORT_MODEDEPTH", "Amount" },
    };
    for (const auto* model : { "Orla", "Brio", "Tavo" })
    {
        auto config = shippedConfiguration (model);
        ASSERT_NE (config, nullptr);
        const auto* amp = config->getChildByName ("EffectLayouts")->getChildByAttribute ("name", "Amp");
        ASSERT_NE (amp, nullptr) << model;
        std::set<juce::String> seen;
        // The controls are searched at any depth below the amp's entry, so the test does not
        // depend on variants, pages, sections and rows being nested in a certain way.
        std::function<void (const juce::XmlElement&)> walk = [&] (const juce::XmlElement& e)
        {
            // Controls whose parameter is not in the table are passed over, so the test fixes only
            // the names listed and leaves the others to the general check above.
            if (e.hasTagName ("EditorControl"))
                if (const auto found = expected.find (e.getStringAttribute ("parameterName")); found != expected.end())
                {
                    EXPECT_EQ (e.getStringAttribute ("name"), found->second) << model << " " << found->first;
                    seen.insert (found->first);
                }
            for (auto* child : e.getChildIterator())
                walk (*child);
        };
        walk (*amp);
        // The table has 19 entries, and a configuration has to show at least 15 of them. It need
        // not show every one, but if parameter names changed and the table no longer matched, the
        // test would fail and not pass unnoticed.
        EXPECT_GE (seen.size(), 15u) << model << ": the amp's pages show these parameters";
    }
}

// Selecting an empty cell ("(No Effect)") leaves nothing of the previous block's page: no widgets, and neither its
// background with the tab rule and the group frames.
TEST (EffectsLayoutManager, NoEffectClearsThePreviousPageAndItsBackground)
{
    LayoutFixture fixture (3);
    // The pages draw the pictures of the skin in use: the shipped one, for this test only.
    const auto shipped = juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins/QE.sqory");
    ASSERT_TRUE (fixture.skins->loadDocument (shipped).wasOk());
    ASSERT_TRUE (SkinManager::getInstance()->loadDocument (shipped).wasOk());
    const juce::ScopeGuard unskinned { []
                                       {
                                           SkinManager::getInstance()->clearXML();
                                           SkinManager::getInstance()->clearCaches();
                                       } };
    auto& manager = fixture.make();
    const auto opaquePixels = [&manager]
    {
        // The last argument clears the image, so every pixel starts fully transparent. A pixel
        // with some alpha afterwards was drawn by the page or by one of its children.
        juce::Image image (juce::Image::ARGB, manager.getWidth(), manager.getHeight(), true);
        {
            // The inner block ends the Graphics before the pixels are read, so that all drawing
            // into the image is finished by then.
            juce::Graphics g (image);
            manager.paintEntireComponent (g, true);
        }
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt (x, y).getAlpha() != 0 ? 1 : 0;
        return count;
    };

    manager.loadLayoutForEffectID (106, EffectsLayoutManager::kSource_None);
    ASSERT_TRUE (manager.isPageBuilt());
    // This first count shows that the measurement works and that there is a picture to remove.
    // Without it the 0 at the end could also come from a page that is not drawn at all.
    EXPECT_GT (opaquePixels(), 10000) << "the amp's page is drawn";

    manager.loadLayoutForEffectID (0, EffectsLayoutManager::kSource_None);
    // The two checks cover different things: the widgets and tabs are child components, while the
    // background is painted by the manager itself and could stay after all of its children are
    // gone.
    EXPECT_EQ (manager.getNumChildComponents(), 0);
    EXPECT_EQ (opaquePixels(), 0) << "no tab rule, no empty frame";
}
