// The effect editor panel: what its action messages ask for, the effect-type header it builds from the skin, which
// header widgets show for which effect, its painting, and what a skin change does to the header and the pages.

#include "effects/EffectsComponent.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/TestWorkspace.h"
#include "core/ConfigManager.h"
#include "core/QorFxFilter.h"
#include "core/QorFxMessage.h"
#include "core/SettingsKeys.h"
#include "core/fixtures/ModelFixtures.h"
#include "framework/Clock.h"
#include "framework/DrawableButton.h"
#include "framework/SafeFileWriter.h"
#include "grid/GridFilterGraph.h"
#include "midi/Protocol2Frame.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "midi/QorFxMidiProtocol2Host.h"
#include "presets/PresetManager.h"
#include "skins/SkinManager.h"
#include "skins/SkinableComponentList.h"
#include "support/ManagedUnit.h"
#include "support/MessageLoop.h"
#include "support/PeerMouse.h"
#include "support/ScriptedDialogs.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Records.h"
#include "widgets/QorFxDisplayMenu.h"
#include "widgets/QorFxToggleButton.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using Sources = EffectsLayoutManager::PollingSources;
using Kind = EffectsComponent::Request::Kind;

// parseMessage is called without a panel, so this table pins the message grammar alone. Each row
// gives a message and the five fields expected of the request, including the values left at their
// defaults when the message says nothing about them.
TEST (EffectsComponent, ReadsTheGridAndStripMessages)
{
    const juce::String selected = QorFxMessage::kMessage_GridFilterSelected;
    struct Case
    {
        juce::String message;
        Kind kind;
        int effectId;
        Sources source;
        bool hasUid;
        int uid;
    };
    // The rows show the rules. The number at the end is the effect id, with its sign; a word such
    // as _SELECTED_ or _NEW_ picks the source; LIBUID= carries a library uid. "_LIBUID=12_106"
    // gives uid 12 and effect 106, while "_LIBUID=12" has only one number, which is taken as
    // effect 12 and leaves the uid 0. Without LIBUID= the uid is -1, so hasUid is what tells "link
    // to nothing" from "no link mentioned".
    const Case cases[] = {
        { selected + "_0", Kind::selection, 0, Sources::kSource_None, false, -1 },
        { selected + "_SELECTED__106", Kind::selection, 106, Sources::kSource_Selected, false, -1 },
        { selected + "_NEW__106", Kind::selection, 106, Sources::kSource_New, false, -1 },
        { selected + "_PASTED__107", Kind::selection, 107, Sources::kSource_Pasted, false, -1 },
        { selected + "_141", Kind::selection, 141, Sources::kSource_None, false, -1 },
        { juce::String (QorFxMessage::kMessage_GridFilterSelected_Effect) + "_141", Kind::selection, 141,
          Sources::kSource_None, false, -1 },
        { selected + "_LIBUID=12_106", Kind::selection, 106, Sources::kSource_None, true, 12 },
        { selected + "_LIBUID=-1_106", Kind::selection, 106, Sources::kSource_None, true, -1 },
        { selected + "_LIBUID=_106", Kind::selection, 106, Sources::kSource_None, true, 0 },
        { selected + "_LIBUID=12", Kind::selection, 12, Sources::kSource_None, true, 0 },
        { selected, Kind::selection, 0, Sources::kSource_None, false, -1 }, // no digits: no effect
        { selected + "_SELECTED__", Kind::selection, 0, Sources::kSource_Selected, false, -1 },
        { selected + "_-5", Kind::selection, -5, Sources::kSource_None, false, -1 },
        { selected + "_99999999999", Kind::selection, 0, Sources::kSource_None, false, -1 }, // too long for an int
        { QorFxMessage::kMessage_TempoChanged, Kind::tempo, 0, Sources::kSource_None, false, -1 },
        { "Message_GridFilterselected_106", Kind::ignore, 0, Sources::kSource_None, false, -1 }, // case matters
        { "Message_Other_106", Kind::ignore, 0, Sources::kSource_None, false, -1 },
        { {}, Kind::ignore, 0, Sources::kSource_None, false, -1 },
    };
    for (const auto& c : cases)
    {
        // Names the message in a failure, since the expectations below are the same for each row.
        SCOPED_TRACE (c.message);
        const auto request = EffectsComponent::parseMessage (c.message);
        EXPECT_EQ (request.kind, c.kind);
        EXPECT_EQ (request.effectId, c.effectId);
        EXPECT_EQ (request.source, c.source);
        EXPECT_EQ (request.hasLibraryUid, c.hasUid);
        EXPECT_EQ (request.libraryUid, c.uid);
    }
}

// The first two rows differ in the fraction of the font size and in the text box's position, yet
// expect the same box. The third has a text box of 24 pixels, taller than the caption needs, so
// its height is kept; with the small field offset of 16 its top lands at -22.
TEST (EffectsComponent, HeaderMenuLabelBoxSitsAboveTheField)
{
    const std::tuple<int, float, juce::Rectangle<int>, juce::Rectangle<int>> cases[] = {
        // The box is at least as tall as the caption's font with its descenders ("Effect Type" was cut).
        { 40, 11.5f, { 0, 0, 80, 14 }, { 2, 3, 80, 19 } },
        { 40, 11.9f, { 5, 6, 80, 14 }, { 2, 3, 80, 19 } }, // only the width and height of the text box count
        { 16, 12.0f, { 0, 0, 100, 24 }, { 2, -22, 100, 24 } },
    };
    for (const auto& [offsetY, fontSize, textRect, expected] : cases)
    {
        const auto box = EffectsComponent::headerMenuLabelBox (offsetY, fontSize, textRect);
        EXPECT_EQ (box, expected) << offsetY << " " << fontSize;
        // Two pixels more than the caption font is the least height allowed, whatever the skin
        // asks for: a 14-pixel text box comes back 19 pixels tall.
        EXPECT_GE ((float) box.getHeight(), juce::Font (EffectsComponent::headerCaptionHeight).getHeight() + 2.0f);
    }
}

namespace
{
/** A skin document with an effect layout for every type name of the fixture configuration over the style "hdr",
    and a page layout. tabX moves the tab row, titleY the title box, so tests can tell two skins apart. */
juce::String skinText (int tabX, int titleY, const juce::String& pin = "false", const juce::String& styleWidgets = {})
{
    // These widgets stand in when the caller passes none. A caller's own widgets replace the whole
    // set, but the "tab" and "knob" widgets further down are added in both cases, so pages can
    // still be built with a style that has no header.
    const juce::String header = styleWidgets.isNotEmpty()
                                    ? styleWidgets
                                    : R"(<Widget name="menu" labelFont="" labelFontColor="ffffffff" labelFontSize="11.5"
                  labelTextRect="0, 0, 80, 14" fieldBackgroundLarge="fx-field.png" fieldBackgroundOffsetY="40"
                  fieldTextRectLarge="2, 0, 56, 16" upButton="fx-step.png" upButtonOffsetX="2"
                  downButton="fx-step.png" downButtonOffsetX="2" downButtonOffsetY="8"/>
          <Widget name="library" size="dropdownhuge" labelTextRect="0, 0, 10, 10" labelTextRectHuge="0, 0, 90, 12"
                  fieldBackground="fx-field.png" fieldBackgroundHuge="fx-wide.png" fieldBackgroundOffsetY="14"
                  fieldFontColor="ff00ff00" fieldFontColorModified="ffff0000" positionX="3" positionY="4"/>
          <Widget name="global" imageOff="fx-global.png" imageOn="fx-global.png" imageDownOn="fx-global.png"
                  labelFontSize="12" positionX="5" positionY="6"/>
          <Widget name="XY" imageOff="fx-step.png" imageDownOff="fx-step.png" imageOn="fx-step.png"
                  imageDownOn="fx-step.png" backgroundModifier="fx-step.png" backgroundModifierOn="fx-step.png"/>)";
    juce::String layouts;
    juce::StringArray names { "Dummy", "Amp", "Cab", "MultiTap" };
    // Gives the names "Type2" to "Type39", which join the four names above. A type without an
    // entry here would find no layout in the skin.
    for (int type = 2; type <= 39; ++type)
        names.add ("Type" + juce::String (type));
    // The layouts are alike except for their names, so a difference between two effects in a test
    // comes from the effect and not from the skin. The pageLayout and widgetStyle values must
    // match the names "plain" and "hdr" used in the text below.
    for (const auto& name : names)
        layouts << "<EffectLayout name=\"" << name << "\" widgetStyle=\"hdr\" background=\"fx-bg.png\""
                << " icon=\"fx-icon.png\" iconPositionX=\"10\" iconPositionY=\"30\" iconBorderColor=\"ff00ff00\""
                << " iconBorderWidth=\"2\" textColor=\"ffffffff\" textSize=\"14\" textRect=\"10, " << titleY
                << ", 180, 20\" textJustify=\"33\" pinIconToTextBottom=\"" << pin << "\""
                << " typePositionX=\"4\" typePositionY=\"70\" subtypePositionX=\"4\" subtypePositionY=\"130\""
                << " LibraryPositionX=\"4\" LibraryPositionY=\"140\" GlobalPositionX=\"4\" GlobalPositionY=\"220\""
                << " XYPositionX=\"150\" XYPositionY=\"40\" tabPositionX=\"" << tabX << "\" tabPositionY=\"2\""
                << " tabSpacingX=\"90\" pageLayout=\"plain\"/>";
    return R"(<SKIN name="fixture">
      <EffectLayouts>)"
           + layouts + R"(</EffectLayouts>
      <PageLayouts>
        <PageLayout name="plain" background="fx-page.png" backgroundX="200" parametersX="210" parametersY="30"
                    parametersSpacingX="70" parametersSpacingY="76"/>
      </PageLayouts>
      <WidgetStyles>
        <WidgetStyle name="hdr">
          )"
           + header + R"(
          <Widget name="tab" image="fx-tab.png" imageOver="fx-tab.png" imageDown="fx-tab.png" imageActive="fx-tab.png"
                  labelFontSize="11"/>
          <Widget name="knob" knob="fx-step.png" background="fx-field.png" fieldBackground="fx-field.png"/>
        </WidgetStyle>
      </WidgetStyles>
    </SKIN>)";
}

/** A model configuration of the fixture second-generation pool, with a second amplifier 107, whose "Amp" has one variant with the pages "Main"
    and "Tone" (one knob each); pagePrefix renames the pages, so tests can tell two configurations apart. */
std::unique_ptr<juce::XmlElement> configWithAmpPages (const juce::String& pagePrefix = {})
{
    // The caller owns the returned document. The elements made below belong to their parents in
    // it, so the raw pointers here are for filling in attributes only and are never deleted.
    auto config = ModelFixtures::makeSecondGenConfig();
    auto* second = config->getChildByName ("EffectPool")->createNewChildElement ("EffectPoolInstance");
    // 107 has the type name "Amp", as 106 has, so moving between the two changes the effect but
    // not the header type. The header reuse test depends on that.
    second->setAttribute ("id", 107);
    second->setAttribute ("typeID", 5);
    second->setAttribute ("type", "Amp");
    second->setAttribute ("name", "Amp 2");
    auto* layouts = config->createNewChildElement ("EffectLayouts");
    auto* amp = layouts->createNewChildElement ("EditorControls");
    amp->setAttribute ("name", "Amp");
    auto* variant = amp->createNewChildElement ("EffectVariants")->createNewChildElement ("EffectVariant");
    variant->setAttribute ("name", "Clean");
    // Two pages are the least that give a second tab to click. The prefix goes on the page name
    // only: with "New" the tabs are called "NewMain" and "NewTone", while the knob and its
    // parameter stay the same.
    for (auto* name : { "Main", "Tone" })
    {
        auto* page = variant->createNewChildElement ("Page");
        page->setAttribute ("name", pagePrefix + name);
        page->setAttribute ("layout", "pageLayout");
        auto* control = page->createNewChildElement ("Parameters")
                            ->createNewChildElement ("Row")
                            ->createNewChildElement ("EditorControl");
        control->setAttribute ("type", "knob");
        control->setAttribute ("name", "GAIN");
        control->setAttribute ("parameterName", "P3");
    }
    return config;
}

// Builds the surroundings of a panel out of process-wide singletons: the skin manager, the
// configuration manager, the grid graph and the effect tables. SetUp does not make the panel
// itself, because many tests first change the skin, the model or the preset manager; they call
// makePanel when those are ready.
struct EffectsPanel : testing::Test
{
    void SetUp() override
    {
        // The names are those the fixture skin refers to. Some sizes are expected by tests: the
        // 40x40 icon decides where the painted frame lies, and the 100x20 picture gives the global
        // button its bounds.
        for (auto [name, w, h] : { std::tuple { "fx-field.png", 60, 16 },
                                   { "fx-wide.png", 120, 16 },
                                   { "fx-step.png", 10, 8 },
                                   { "fx-global.png", 100, 20 },
                                   { "fx-tab.png", 80, 18 },
                                   { "fx-icon.png", 40, 40 },
                                   { "fx-bg.png", 1024, 256 },
                                   { "fx-page.png", 824, 256 } })
            WidgetTestSupport::addImage (name, w, h);

        // Tests in this file may leave another model number behind, so it is set each time, and
        // before the effect tables are built from it.
        gQOR_FX_MODEL_NUM = 3;
        PROTOCOL2::initEffects();
        // Both files have to be on disk before loadConfig reads them. The filter list is then
        // filled from the configuration just loaded, so that the grid graph offers the fixture's
        // effects.
        models.writeConfig ("Tavo", configWithAmpPages()->toString());
        models.writeProfile ("Tavo", "default.profile", ModelFixtures::makeSecondGenProfile()->toString());
        ASSERT_TRUE (ConfigManager::getInstance()->loadConfig (false));
        GridFilterGraph::getInstance()->populateFilterList (*ConfigManager::getInstance()->getConfigXml());

        skins = SkinManager::getInstance();
        // The manager outlives the test, so its own document is moved out here and moved back in
        // TearDown. Between the two, useSkin can replace skinXML as often as a test likes.
        savedSkin = std::move (skins->skinXML);
        useSkin (skinText (208, 6));
    }

    void TearDown() override
    {
        // The panel goes first, while the skin document it was built from is still in place.
        panel.reset();
        skins->skinXML = std::move (savedSkin);
        // An empty configuration takes the fixture's effects out of the shared graph again, so a
        // later test does not find them.
        GridFilterGraph::getInstance()->populateFilterList (juce::XmlElement ("CONFIG"));
    }

    void useSkin (const juce::String& text)
    {
        // Assigning deletes the previous document at once. A panel that already exists is not
        // told; the test has to announce the change itself, as the skin tests do.
        skins->skinXML = juce::parseXML (text);
        ASSERT_NE (skins->skinXML, nullptr);
    }

    EffectsComponent& makePanel (PresetManager* presets = nullptr)
    {
        // The old panel is deleted before the new one is constructed, so two panels never listen
        // to the same broadcasters. The returned reference is good until the next makePanel or
        // panel.reset().
        panel.reset();
        panel =
            std::make_unique<EffectsComponent> (&filter, presets, ConfigManager::getInstance(), skins, &grid, &strip);
        return *panel;
    }

    void select (int effectId, const char* how = "_SELECTED__")
    {
        // Calls the listener directly, so the selection has taken effect when select returns and
        // no message loop is needed. With the default argument and 106 the text ends in
        // "_SELECTED__106"; a library load passes "_LIBUID=12_" instead.
        panel->actionListenerCallback (QorFxMessage::kMessage_GridFilterSelected + juce::String (how)
                                       + juce::String (effectId));
    }

    /** The layout manager's tab buttons, by name. */
    std::map<juce::String, juce::Button*> tabs() const
    {
        // The pointers belong to the layout manager and last only as long as its present page.
        // Tests take a new map after a click or a reload, because the tabs may have been built
        // again.
        std::map<juce::String, juce::Button*> found;
        for (auto* child : panel->getLayoutManager()->getChildren())
            if (auto* button = dynamic_cast<nyo::DrawableButton*> (child))
                found[button->getName()] = button;
        return found;
    }

    // Members are destroyed in reverse order, so the panel, declared last, goes before the
    // broadcasters and the filter it holds pointers to, even when SetUp stops early and TearDown
    // has not reset it.
    TestWorkspace workspace;
    ModelFixtures::Folder models;
    QorFxFilter filter;
    SkinManager* skins = nullptr;
    std::unique_ptr<juce::XmlElement> savedSkin;
    juce::ActionBroadcaster grid, strip;
    std::unique_ptr<EffectsComponent> panel;
};
} // namespace

// The constructor itself builds one header, for the type "Dummy". Later tests count from that 1.
TEST_F (EffectsPanel, StartsWithTheDummyHeaderAndNoEffect)
{
    auto& effects = makePanel();
    EXPECT_EQ (effects.getName(), "EffectsEditor");
    EXPECT_EQ (effects.getBounds(), juce::Rectangle<int> (0, 0, 1024, 256));
    EXPECT_EQ (effects.getCurrentTypeName(), "Dummy");
    EXPECT_EQ (effects.getCurrentEffectId(), 0);
    EXPECT_EQ (effects.getTitle(), "(No Effect)");
    EXPECT_EQ (effects.getHeaderBuildCount(), 1);
    ASSERT_NE (effects.getLayoutManager(), nullptr);
    EXPECT_EQ (effects.getLayoutManager()->getBounds(), juce::Rectangle<int> (0, 0, 1024, 256));
}

TEST_F (EffectsPanel, FollowsBothBroadcastersUntilDeleted)
{
    makePanel();
    grid.sendActionMessage (QorFxMessage::kMessage_GridFilterSelected + juce::String ("_SELECTED__106"));
    // sendActionMessage posts its message instead of calling the listener, so the result is waited
    // for by running the message loop.
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return panel->getCurrentEffectId() == 106; }));
    EXPECT_EQ (panel->getCurrentTypeName(), "Amp");
    EXPECT_EQ (panel->getTitle(), "Amp 1");

    // 107 is a valid effect of the fixture. If the panel looked only at the number at the end,
    // this message would move it away from 106.
    strip.sendActionMessage ("Message_OtherThing_107");
    strip.sendActionMessage (QorFxMessage::kMessage_TempoChanged);
    MessageLoop::runPosted();
    EXPECT_EQ (panel->getCurrentEffectId(), 106); // the tempo refreshes the page only

    // The broadcasters live on after the panel. Had it not removed itself from them, the two
    // messages sent next would be delivered to a deleted listener.
    panel.reset();
    grid.sendActionMessage (QorFxMessage::kMessage_GridFilterSelected + juce::String ("_107"));
    strip.sendActionMessage (QorFxMessage::kMessage_TempoChanged);
    MessageLoop::runPosted(); // nothing reaches the deleted panel
}

TEST_F (EffectsPanel, ABlockLoadedFromTheLibraryIsLinkedToItsEntry)
{
    PresetManager presets;
    makePanel (&presets);
    // Both blocks start out changed, and 107 also starts out linked to entry 5. Without this the
    // expectations below would hold even if the messages did nothing.
    presets.presetChanged (true, 106, -1);
    presets.presetChanged (true, 107, -1);
    presets.setEffectLibraryUID (107, 5);

    select (106, "_LIBUID=12_");
    EXPECT_EQ (panel->getCurrentEffectId(), 106);
    EXPECT_EQ (presets.getEffectLibraryUID (106), 12);
    EXPECT_FALSE (presets.hasEffectChanged (106)); // the block is the entry's copy
    EXPECT_TRUE (presets.hasChanged());

    // -1 is a uid given on purpose: it takes away the link to entry 5 and clears the change mark.
    // A message without LIBUID= does neither, as the last part of the test shows.
    select (107, "_LIBUID=-1_");
    EXPECT_EQ (presets.getEffectLibraryUID (107), -1); // linked to no entry
    EXPECT_FALSE (presets.hasEffectChanged (107));

    presets.presetChanged (true, 106, -1);
    select (106); // a plain selection keeps the link and the change
    EXPECT_EQ (presets.getEffectLibraryUID (106), 12);
    EXPECT_TRUE (presets.hasEffectChanged (106));
    // The preset manager is a local of this test and is gone before TearDown runs, so the panel
    // that points to it has to be deleted here.
    panel.reset();
}

// The build count runs 1 for the constructor, 2 for the first amplifier, still 2 for the second
// amplifier and for "AMP" in capitals, then 3 for the cabinet.
TEST_F (EffectsPanel, BuildsTheHeaderOncePerEffectType)
{
    auto& effects = makePanel();
    select (106);
    EXPECT_EQ (effects.getHeaderBuildCount(), 2);
    auto* typeMenu = effects.getTypeMenu();
    ASSERT_NE (typeMenu, nullptr);

    select (107); // the second amplifier block: same type, same widgets
    EXPECT_EQ (effects.getHeaderBuildCount(), 2);
    // The same address shows that the widgets were kept, not deleted and built again without being
    // counted.
    EXPECT_EQ (effects.getTypeMenu(), typeMenu);
    EXPECT_EQ (effects.getCurrentEffectId(), 107);

    effects.loadLayoutForEffectType ("AMP", 106, Sources::kSource_None); // the type name's case does not count
    EXPECT_EQ (effects.getHeaderBuildCount(), 2);

    select (108); // a cabinet
    EXPECT_EQ (effects.getCurrentTypeName(), "Cab");
    EXPECT_EQ (effects.getHeaderBuildCount(), 3);
}

// Positions add up from two places in the skin: the effect layout says where a role goes, and the
// widget's own positionX and positionY shift it. The menu and XY widgets have no shift of their
// own, so their layout positions appear unchanged.
TEST_F (EffectsPanel, BuildsTheFourHeaderRolesFromTheStyle)
{
    auto& effects = makePanel();
    select (106);
    auto* type = effects.getTypeMenu();
    auto* subtype = effects.getSubtypeMenu();
    auto* library = effects.getLibraryMenu();
    auto* global = effects.getGlobalButton();
    auto* xy = effects.getXYButton();
    ASSERT_TRUE (type != nullptr && subtype != nullptr && library != nullptr && global != nullptr && xy != nullptr);

    EXPECT_EQ (type->getName(), "EFFECTS_TYPE_DISPLAY");
    EXPECT_EQ (subtype->getName(), "EFFECTS_SUBTYPE_DISPLAY");
    // The skin's 14-pixel text box grows to the caption's height, descenders included.
    EXPECT_EQ (type->getLayout().label, juce::Rectangle<int> (2, 3, 80, 19));
    EXPECT_EQ (subtype->getLayout().label, juce::Rectangle<int> (2, 3, 80, 19));
    EXPECT_EQ (type->getPosition(), juce::Point<int> (4, 70));

    EXPECT_EQ (library->getName(), "EFFECT_BLOCK_LIBRARY");
    EXPECT_TRUE (library->isLibraryMenu());
    EXPECT_EQ (library->getLayout().label.getWidth(), 90); // "dropdownhuge" takes the huge boxes
    // LibraryPositionX and Y are 4 and 140, the widget adds 3 and 4, which gives (7, 144). The
    // global button below goes the same way: 4 + 5 and 220 + 6 give (9, 226).
    EXPECT_EQ (library->getPosition(), juce::Point<int> (4 + 3, 140 + 4));
    EXPECT_FALSE (library->isDisabled());

    EXPECT_EQ (global->getName(), "GLOBAL");
    EXPECT_EQ (global->getBounds(), juce::Rectangle<int> (4 + 5, 220 + 6, 100, 20));
    EXPECT_TRUE (global->isEnabled());

    EXPECT_EQ (xy->getName(), "EFFECTS_XY");
    EXPECT_EQ (xy->getPosition(), juce::Point<int> (150, 40));
}

TEST_F (EffectsPanel, ReadsNoWidgetAfterTheFourthRoleAndSkipsOthers)
{
    // A widget of another name between the roles does not count; the roles after the fourth are not read.
    useSkin (skinText (208, 6, "false", R"(<Widget name="menu" fieldBackgroundOffsetY="40" labelFontSize="11.5"
                                               labelTextRect="0, 0, 80, 14"/>
                                       <Widget name="slider"/>
                                       <Widget name="library"/>
                                       <Widget name="global" imageOff="fx-global.png"/>
                                       <Widget name="XY"/>
                                       <Widget name="menu" fieldBackgroundOffsetY="100" labelFontSize="1"
                                               labelTextRect="0, 0, 20, 20"/>)"));
    auto& effects = makePanel();
    select (106);
    ASSERT_NE (effects.getTypeMenu(), nullptr);
    // The last "menu" widget in the style has other numbers: an offset of 100, font size 1 and a
    // 20x20 text box. This box can only come from the first one, so the later widget had no
    // effect.
    EXPECT_EQ (effects.getTypeMenu()->getLayout().label, juce::Rectangle<int> (2, 3, 80, 19));
    EXPECT_NE (effects.getLibraryMenu(), nullptr);
    EXPECT_NE (effects.getGlobalButton(), nullptr);
    EXPECT_NE (effects.getXYButton(), nullptr);
}

TEST_F (EffectsPanel, AStyleWithoutHeaderWidgetsLoadsAndPaints)
{
    // The style has neither a menu nor a global button, so the getters return null. Selecting an
    // effect and then none, and painting, must cope with the missing widgets.
    useSkin (skinText (208, 6, "false", R"(<Widget name="knob"/>)"));
    auto& effects = makePanel();
    select (106);
    select (0);
    EXPECT_EQ (effects.getTypeMenu(), nullptr);
    EXPECT_EQ (effects.getGlobalButton(), nullptr);
    EXPECT_TRUE (WidgetTestSupport::paint (effects).isValid());

    // Here even the effect and page layouts are gone while the panel is alive. The selection is
    // still recorded, so the panel keeps in step with the grid though it has nothing to build.
    useSkin ("<SKIN/>"); // no layouts at all
    effects.changeSkinCallback();
    select (108);
    EXPECT_EQ (effects.getCurrentEffectId(), 108);
    EXPECT_TRUE (WidgetTestSupport::paint (effects).isValid());
}

// For model 3, an amplifier gets the library menu and the global button, no effect gets neither,
// and 170, 141 and 139 get the library menu only. Model 1 has no global button even for the
// amplifier.
TEST_F (EffectsPanel, ShowsTheHeaderWidgetsThatSuitTheEffect)
{
    struct Case
    {
        int model, effectId;
        bool library, global;
    };
    const Case cases[] = {
        { 3, 106, true, true },  { 3, 0, false, false },  { 3, 170, true, false },
        { 3, 141, true, false }, { 3, 139, true, false }, { 1, 106, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.model) + " " + juce::String (c.effectId));
        // Set before the panel is made, so construction and selection both see this row's model.
        // The last row leaves 1 behind; the next SetUp of this fixture puts 3 back.
        gQOR_FX_MODEL_NUM = c.model;
        auto& effects = makePanel();
        select (c.effectId);
        ASSERT_NE (effects.getLibraryMenu(), nullptr);
        ASSERT_NE (effects.getGlobalButton(), nullptr);
        EXPECT_EQ (effects.getLibraryMenu()->isVisible(), c.library);
        EXPECT_EQ (effects.getGlobalButton()->isVisible(), c.global);

        // The expected state is read from the effect table instead of being written into the rows.
        // For a model other than 3, or an id the table does not know, the button has to be hidden.
        auto* block = c.model == 3 ? PROTOCOL2::findEffect (c.effectId) : nullptr;
        const bool xyShown = block != nullptr && block->hasXY != 0;
        EXPECT_EQ (effects.getXYButton()->isVisible(), xyShown);
    }
}

TEST_F (EffectsPanel, TheXYButtonShowsTheBlocksParameterSet)
{
    auto* block = PROTOCOL2::findEffect (106);
    ASSERT_NE (block, nullptr);
    // The block table and the patch are shared by the whole process, so the two values changed
    // here are kept and written back at the end of the test.
    const int savedHasXY = block->hasXY, savedSet = PROTOCOL2::getPatch()[PROTOCOL2::patchSelectedSetBase + 106];
    block->hasXY = 1;
    // Stored before the selection, because the toggle state is expected right after select: 1 in
    // this word means the second set is active and the button is down.
    PROTOCOL2::getPatch()[PROTOCOL2::patchSelectedSetBase + 106] = 1;

    auto& effects = makePanel();
    select (106);
    ASSERT_NE (effects.getXYButton(), nullptr);
    EXPECT_TRUE (effects.getXYButton()->isVisible());
    EXPECT_TRUE (effects.getXYButton()->getToggleState());

    block->hasXY = savedHasXY;
    PROTOCOL2::getPatch()[PROTOCOL2::patchSelectedSetBase + 106] = savedSet;
}

TEST_F (EffectsPanel, PinsTheIconBelowTheTitleOnlyForExactlyTrue)
{
    // With "true" the expected 50 is the layout's icon position 30, plus 6 for the top of the
    // title box, plus 14 for the text size. "True" and the empty text leave the icon at 30, so the
    // comparison is exact about case.
    for (const auto& [pin, expectedY] : { std::pair { "true", 30 + 6 + 14 }, { "True", 30 }, { "", 30 } })
    {
        useSkin (skinText (208, 6, pin));
        auto& effects = makePanel();
        select (106);
        EXPECT_EQ (effects.getIconPosition(), juce::Point<int> (10, expectedY)) << pin;
    }
}

TEST_F (EffectsPanel, PaintsBackgroundIconFrameAndTitle)
{
    auto& effects = makePanel();
    select (106);
    const auto image = WidgetTestSupport::paint (effects);
    ASSERT_EQ (image.getBounds(), effects.getLocalBounds());
    // The frame: 2 pixels of the border colour around the 40x40 icon at (10, 30).
    EXPECT_EQ (image.getPixelAt (9, 50), juce::Colour (0xff00ff00));
    // The icon covers columns 10 to 49 and rows 30 to 69. Column 50 is thus the first one right of
    // it and row 29 the last one above it, both inside the two-pixel frame.
    EXPECT_EQ (image.getPixelAt (50, 50), juce::Colour (0xff00ff00));
    EXPECT_EQ (image.getPixelAt (30, 29), juce::Colour (0xff00ff00));
    // The title is drawn in white inside its box, nowhere else above the icon frame.
    bool whiteInTitle = false;
    // Searches the title box, 180 by 20 pixels from (10, 6), for one bright pixel. Which pixel it
    // is depends on the font, so no fixed point is tested; the loops stop at the first hit.
    for (int x = 10; x < 190 && ! whiteInTitle; ++x)
        for (int y = 6; y < 26 && ! whiteInTitle; ++y)
            whiteInTitle = image.getPixelAt (x, y).getBrightness() > 0.9f;
    EXPECT_TRUE (whiteInTitle);
    EXPECT_EQ (effects.getTitle(), "Amp 1");
}

TEST_F (EffectsPanel, ASkinChangeRebuildsTheHeaderAndTabsBuildFromTheNewSkin)
{
    auto& effects = makePanel();
    select (106);
    auto before = tabs();
    ASSERT_EQ (before.size(), 2u);
    // The first tab stands at the skin's tabX and the second one tabSpacingX further on: 208 + 90
    // = 298.
    EXPECT_EQ (before["Tone"]->getX(), 208 + 90);
    const int builds = effects.getHeaderBuildCount();

    // The old document goes before anything is told, as a skin switch does.
    useSkin (skinText (300, 40));
    // The list of skinable components passes the change on, and the header is rebuilt before the
    // call returns, which is why the count can be compared at once.
    SkinableComponentList::getInstance()->skinChanged();
    EXPECT_EQ (effects.getHeaderBuildCount(), builds + 1);
    EXPECT_EQ (effects.getTitleRect().getY(), 40);

    auto after = tabs();
    ASSERT_EQ (after.size(), 2u);
    // The tab positions are checked only after a click, since that makes the panel build a page
    // and its tabs. Reading the old skin document at that point would mean reading one that is
    // already deleted.
    after["Tone"]->triggerClick();
    // triggerClick posts the click, so the page changes only once the message loop has run.
    MessageLoop::runPosted();
    after = tabs();
    ASSERT_EQ (after.size(), 2u);
    EXPECT_EQ (after["Main"]->getX(), 300);
    EXPECT_EQ (after["Tone"]->getX(), 300 + 90);
    EXPECT_TRUE (after["Tone"]->getToggleState());
}

TEST_F (EffectsPanel, AConfigurationChangeLetsTabsBuildFromTheNewConfiguration)
{
    makePanel();
    select (106);
    ASSERT_EQ (tabs().count ("Main"), 1u);

    models.writeConfig ("Tavo", configWithAmpPages ("New")->toString());
    // loadConfig replaces the document the visible page was built from. The panel hears of it
    // through a posted change message, so the test waits for a tab with the new name.
    ASSERT_TRUE (ConfigManager::getInstance()->loadConfig (false));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return tabs().count ("NewTone") == 1; })); // the change message reloads

    auto after = tabs();
    ASSERT_EQ (after.count ("NewTone"), 1u);
    // The click builds a page after the reload. It must find "NewTone" in the new document, and
    // the old "Main" must not come back.
    after["NewTone"]->triggerClick();
    MessageLoop::runPosted();
    after = tabs();
    ASSERT_EQ (after.count ("NewTone"), 1u);
    EXPECT_TRUE (after["NewTone"]->getToggleState());
    EXPECT_EQ (after.count ("Main"), 0u);
}

//======================================================================================================================
namespace
{
/** The panel of a second-generation block with X and Y sets, on a window, with the editor connected to a virtual unit
    through the MIDI manager and a preset manager attached to it. */
struct EffectsComponentXY : EffectsPanel
{
    static constexpr int effect = 106;

    void SetUp() override
    {
        // The base fixture builds the effect tables, so the block can be looked up only after it
        // has run.
        EffectsPanel::SetUp();
        block = PROTOCOL2::findEffect (effect);
        ASSERT_NE (block, nullptr);
        savedHasXY = block->hasXY;
        savedLink = PROTOCOL2::getPatch()[PROTOCOL2::patchLinkWordBase + effect];
        savedSet = PROTOCOL2::getPatch()[PROTOCOL2::patchSelectedSetBase + effect];
        // The values are set before the panel is made and the effect selected, since they decide
        // what the header shows: an XY button, an unlinked block (its link word is its own id) and
        // set X active.
        block->hasXY = 1;
        PROTOCOL2::getPatch()[PROTOCOL2::patchLinkWordBase + effect] = effect;
        PROTOCOL2::getPatch()[PROTOCOL2::patchSelectedSetBase + effect] = 0;
        presets = std::make_unique<PresetManager>();
        presets->setSourceMode (PresetManager::unitSource);
        // The tests of the linked sequence expect this preset in the save command, where 5 is sent
        // as bank 0, index 4.
        presets->setCurrentPresetIndex (5);
        // The protocol object belongs to the connection. The filter only points to it, so TearDown
        // sets it back to null before the connection is destroyed.
        filter.setMidi (connection.midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID));
        makePanel (presets.get());
        select (effect);
        ASSERT_NE (panel->getXYButton(), nullptr);
        ASSERT_TRUE (panel->getXYButton()->isVisible());
    }

    void TearDown() override
    {
        // The panel points to the preset manager, so it goes first. The patch words are restored
        // only when no panel is left that could write to them.
        panel.reset();
        presets.reset();
        filter.setMidi (nullptr);
        block->hasXY = savedHasXY;
        PROTOCOL2::getPatch()[PROTOCOL2::patchLinkWordBase + effect] = savedLink;
        PROTOCOL2::getPatch()[PROTOCOL2::patchSelectedSetBase + effect] = savedSet;
        EffectsPanel::TearDown();
    }

    /** The block's X and Y words. */
    std::vector<int32_t> sets() const
    {
        // The parameters lie in one array, set X in the first numParams words and set Y in the
        // next numParams, hence twice the count.
        const auto n = (size_t) block->numParams;
        return std::vector<int32_t> (block->params, block->params + 2 * n);
    }

    void fillSets (int32_t x, int32_t y)
    {
        for (int i = 0; i < block->numParams; ++i)
        {
            // The words rise by one, so a word that lands in the wrong place shows as well as one
            // from the wrong set. With 1000 and 2000, word 3 of Y is 2003.
            block->params[i] = x + i;
            block->params[block->numParams + i] = y + i;
        }
    }

    size_t requestCount() const { return connection.unit.getRequests().size(); }

    ManagedUnit connection;
    ScriptedDialogsScope scripted;
    std::unique_ptr<PresetManager> presets;
    PROTOCOL2::BLOCK* block = nullptr;
    int savedHasXY = 0, savedLink = 0, savedSet = 0;
};
} // namespace

TEST_F (EffectsComponentXY, APopupClickOpensTheMenuAndChangesNothing)
{
    auto* xy = panel->getXYButton();
    panel->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    panel->setVisible (true);
    const auto before = sets();
    // Messages still waiting from the selection run first, so the count taken next does not miss
    // requests they cause.
    MessageLoop::runPosted();
    const auto sentBefore = requestCount();

    // The two gestures that have to open the menu: the right button alone, and the left button
    // with Ctrl held.
    const juce::ModifierKeys popups[] = { juce::ModifierKeys::rightButtonModifier,
                                          juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                              | juce::ModifierKeys::ctrlModifier) };
    for (const auto& mods : popups)
    {
        {
            // The mouse exists only for this click, and the answer is queued before the button
            // goes down because the menu asks for it as soon as it opens.
            PeerMouse mouse (*panel);
            scripted.dialogs.answer (0); // the menu is dismissed
            mouse.down (xy->getButton(), { 3, 3 }, mods);
            mouse.up (xy->getButton(), { 3, 3 });
        }
        // The answer is used up when the menu has really been shown. Without this wait, the checks
        // below could pass simply because nothing had happened yet.
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! scripted.dialogs.hasUnusedAnswers(); }));
        MessageLoop::runPosted();
        ASSERT_EQ (scripted.dialogs.lastMenu.size(), 7u);
        EXPECT_FALSE (xy->getToggleState());
        EXPECT_EQ (PROTOCOL2::getPatch()[PROTOCOL2::patchSelectedSetBase + effect], 0);
        EXPECT_EQ (sets(), before);
        EXPECT_EQ (requestCount(), sentBefore); // the unit hears nothing of it
    }

    // A plain click still switches the set, and the unit hears of that.
    {
        PeerMouse mouse (*panel);
        mouse.down (xy->getButton(), { 3, 3 });
        mouse.up (xy->getButton(), { 3, 3 });
    }
    // The same counters must move now. This shows that the zero differences above were not due to
    // a button or a connection that never reacts.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return requestCount() > sentBefore; }));
    EXPECT_TRUE (xy->getToggleState());
    EXPECT_EQ (PROTOCOL2::getPatch()[PROTOCOL2::patchSelectedSetBase + effect], 1);
    panel->removeFromDesktop();
}

TEST_F (EffectsComponentXY, TheMenuNamesTheClipboardAndEnablesPastingOnlyWhenFull)
{
    scripted.dialogs.answer (0);
    panel->showXYMenu();
    const std::vector<juce::String> texts = {
        "X  -> Y (copy X to Y)",
        "X <-  Y (copy Y to X)",
        "X <-> Y (swap X and Y)",
        "X  -> [] (copy X to clipboard [])",
        "Y  -> [] (copy Y to clipboard [])",
        "X <-  [] (paste to X from clipboard [])",
        "Y <-  [] (paste to Y from clipboard [])",
    };
    // Item ids are the positions plus one. Ids 1 to 5 copy or swap and can be chosen; 6 and 7
    // paste and stay disabled as long as the clipboard is empty.
    ASSERT_EQ (scripted.dialogs.lastMenu.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
    {
        EXPECT_EQ (scripted.dialogs.lastMenu[i].id, (int) i + 1);
        EXPECT_EQ (scripted.dialogs.lastMenu[i].text, texts[i]);
        EXPECT_EQ (scripted.dialogs.lastMenu[i].enabled, i < 5);
    }

    // Three menus matter here: the first showed the empty clipboard, the one answered with 5 fills
    // it, and the third is opened only to read the new texts. The clipboard is named after the
    // block and the set, "Amp 1-Y".
    scripted.dialogs.answer (5); // Y to the clipboard
    panel->showXYMenu();
    scripted.dialogs.answer (0);
    panel->showXYMenu();
    EXPECT_EQ (scripted.dialogs.lastMenu[5].text, "X <-  [] (paste to X from clipboard [Amp 1-Y])");
    EXPECT_TRUE (scripted.dialogs.lastMenu[5].enabled);
    EXPECT_TRUE (scripted.dialogs.lastMenu[6].enabled);
}

TEST_F (EffectsComponentXY, SwappingTwiceRestoresBothSetsAndCopiesMoveWords)
{
    fillSets (1000, 2000);
    const auto original = sets();
    const auto n = (size_t) block->numParams;

    // Item 3 swaps. With words from 1000 and from 2000, X must now hold what Y held; doing it a
    // second time has to give back the starting words exactly.
    panel->runXYMenuItem (3);
    auto swapped = sets();
    EXPECT_EQ (std::vector<int32_t> (swapped.begin(), swapped.begin() + (long) n),
               std::vector<int32_t> (original.begin() + (long) n, original.end()));
    panel->runXYMenuItem (3);
    EXPECT_EQ (sets(), original);

    panel->runXYMenuItem (1); // Y <- X
    auto copied = sets();
    EXPECT_EQ (std::vector<int32_t> (copied.begin() + (long) n, copied.end()),
               std::vector<int32_t> (original.begin(), original.begin() + (long) n));

    fillSets (1000, 2000);
    panel->runXYMenuItem (5); // Y to the clipboard
    // Both sets are overwritten after the copy. The 2000 expected below can then come only from
    // the clipboard, since neither set of the block holds it any more.
    fillSets (7000, 8000);
    panel->runXYMenuItem (6); // X <- clipboard
    EXPECT_EQ (block->params[0], 2000);
    // The last word is checked as well, so a copy that stops short of numParams words would show.
    EXPECT_EQ (block->params[n - 1], 2000 + (int32_t) n - 1);
}

TEST_F (EffectsComponentXY, BlockChangesGoToTheUnitsEditBufferWhateverTheSource)
{
    auto stores = [this] { return connection.requestsOf ((int) Protocol2Frame::patchStart); };
    MessageLoop::runPosted();
    const auto before = stores().size();

    // Items 4 and 5 fill the clipboard from X and from Y.
    for (int copy : { 4, 5 })
        panel->runXYMenuItem (copy); // a copy to the clipboard changes no block
    // There is no event to wait for when nothing should be sent, so the test gives the sending
    // side a fixed time and then compares the count.
    MessageLoop::runFor (200);
    EXPECT_EQ (stores().size(), before);

    // With a bank file as the source the unit plays the edited preset too: the change goes to its edit buffer (bank
    // 127), never to a location, and waits in the editor for the bank file.
    presets->setSourceMode (PresetManager::bankFileSource);
    panel->runXYMenuItem (1);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return stores().size() > before; }));
    EXPECT_EQ (stores().back()[6], 127);
    EXPECT_TRUE (presets->hasChanged());

    presets->setSourceMode (PresetManager::unitSource);
    panel->runXYMenuItem (3);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return stores().size() > before + 1; }));
    EXPECT_EQ (stores().back()[6], 127);
    // An unlinked block has no global block to release or save, so its changes travel as plain
    // patch stores without a single global-block command.
    EXPECT_TRUE (connection.requestsOf ((int) Protocol2Frame::globalPatch).empty()); // not linked
}

TEST_F (EffectsComponentXY, ALinkedBlockIsUnlinkedStoredAndSavedIntoItsGlobalBlockOnTimers)
{
    // The pauses run on a clock of their own: the protocol's sending thread moves any test clock it waits on.
    ManualClock clock;
    // With this clock the pauses end only when the test moves it, so each step can be checked
    // alone and in order: unlink, save the preset, store the block, save into the global block and
    // link again.
    panel->getXYSteps().useClock (&clock);
    PROTOCOL2::getPatch()[PROTOCOL2::patchLinkWordBase + effect] = effect + 3 * 256; // global block 3: slot 2
    auto globals = [this] { return connection.requestsOf ((int) Protocol2Frame::globalPatch); };
    auto saves = [this] { return connection.requestsOf ((int) Protocol2Frame::savePatch); };
    auto stores = [this] { return connection.requestsOf ((int) Protocol2Frame::patchStart).size(); };
    MessageLoop::runPosted();
    // The linked sequence adds its own store later. It is recognised by the count rising above
    // this number.
    const auto storesBefore = stores();

    ASSERT_EQ (presets->getSourceMode(), PresetManager::unitSource);
    panel->runXYMenuItem (3);
    EXPECT_TRUE (panel->isXYSequenceRunning()); // the message thread is not held
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return globals().size() == 1; }));
    // The effect id is split into seven-bit halves, low one first: 106 fits into the first, so the
    // second is 0.
    EXPECT_EQ (globals()[0][6], effect);
    EXPECT_EQ (globals()[0][7], 0);
    EXPECT_EQ (globals()[0][8], 2); // slot n - 1, as the global-block table counts
    EXPECT_EQ (globals()[0][9], (int) QorFxMIDIProtocol2::unlink);
    // The clock has not moved, so even with the waiting messages run there must be no save yet.
    MessageLoop::runPosted();
    EXPECT_TRUE (saves().empty());

    clock.advanceMs (EffectsComponent::xyCommandPauseMs);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return saves().size() == 1; }));
    EXPECT_EQ (saves()[0][6], 0); // bank A
    EXPECT_EQ (saves()[0][7], 4); // preset 5, sent as index 4

    clock.advanceMs (EffectsComponent::xyCommandPauseMs);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return stores() > storesBefore; }));
    EXPECT_EQ (PROTOCOL2::getPatch()[PROTOCOL2::patchLinkWordBase + effect], effect + 768); // linked again
    // Linking again in the editor's patch comes before the last command to the unit. The count of
    // 1 shows that the unit has been sent only the unlink so far.
    MessageLoop::runPosted();
    EXPECT_EQ (globals().size(), 1u);

    clock.advanceMs (EffectsComponent::xyRelinkPauseMs);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return globals().size() == 2; }));
    EXPECT_EQ (globals()[1][8], 2);
    EXPECT_EQ (globals()[1][9], (int) QorFxMIDIProtocol2::saveAndLink);
    EXPECT_FALSE (panel->isXYSequenceRunning());
    // The clock is a local of this test, while the panel lives until TearDown. The steps have to
    // let go of it first.
    panel->getXYSteps().useClock (nullptr);
}

TEST_F (EffectsComponentXY, ALinkedChangeIsDroppedWhenAnotherPresetLoadsOrTheUnitIsReplaced)
{
    // Between the unlink and the save into the global block the editor moves to another preset (or talks to another
    // protocol object): what is left of the steps would save that preset's block into this global block and give it
    // this block's link. Nothing more goes to the unit, and the preset loaded keeps its own link.
    ManualClock clock;
    panel->getXYSteps().useClock (&clock);
    auto globals = [this] { return connection.requestsOf ((int) Protocol2Frame::globalPatch); };
    auto saves = [this] { return connection.requestsOf ((int) Protocol2Frame::savePatch); };
    auto stores = [this] { return connection.requestsOf ((int) Protocol2Frame::patchStart); };
    // A reference to the live patch word: assigning to it plays the part of a newly loaded preset,
    // and reading it at the end shows whether a leftover step wrote to it.
    auto& link = PROTOCOL2::getPatch()[PROTOCOL2::patchLinkWordBase + effect];

    struct Case
    {
        const char* name;
        std::function<void()> interrupt;
    };
    const Case cases[] = {
        { "another preset recalled", [this] { presets->recallPreset (7, PresetManager::currentSource, -1); } },
        { "the unit's protocol replaced",
          [this]
          {
              // The same unit is attached again, which gives the editor a new protocol object. The
              // filter gets that object only after the reattachment is over.
              connection.disconnect();
              connection.midi->setDevices (&connection.ports);
              MessageLoop::runUntil ([this] { return ! connection.midi->isReattachPending(); });
              MessageLoop::runPosted();
              filter.setMidi (connection.midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID));
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        presets->setSourceMode (PresetManager::unitSource);
        presets->setCurrentPresetIndex (5);
        link = effect + 3 * 256;
        // What the previous case sent is delivered first and then cleared, so the counts below
        // belong to this case alone.
        connection.backend.waitUntilDelivered();
        MessageLoop::runPosted();
        connection.unit.clearRequests();

        panel->runXYMenuItem (3);
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return globals().size() == 1; })); // the unlink
        c.interrupt();
        link = effect + 5 * 256; // the preset now in the editor is linked to global block 5
        // The sequence must count as ended right after the interruption, before the clock moves at
        // all.
        EXPECT_FALSE (panel->isXYSequenceRunning());

        // Goes through the three pauses of a complete sequence, with real time after each for ten
        // polls. A step that had survived would have had its chance to run.
        for (const int pause : { EffectsComponent::xyCommandPauseMs, EffectsComponent::xyCommandPauseMs,
                                 EffectsComponent::xyRelinkPauseMs })
        {
            clock.advanceMs (pause);
            MessageLoop::runFor (10 * TimedSteps::pollMs);
        }
        connection.backend.waitUntilDelivered();
        MessageLoop::runPosted();
        EXPECT_TRUE (saves().empty());
        EXPECT_TRUE (stores().empty());
        EXPECT_EQ (globals().size(), 1u);
        // 106 + 5 * 256 = 1386 is the other preset's link. The dropped sequence would have written
        // 106 + 3 * 256 = 874.
        EXPECT_EQ (link, effect + 5 * 256);
    }
    panel->getXYSteps().useClock (nullptr);
}

TEST_F (EffectsComponentXY, AnotherChangeWhileALinkedOneIsUnderWayIsRefusedWithAMessage)
{
    ManualClock clock;
    panel->getXYSteps().useClock (&clock);
    PROTOCOL2::getPatch()[PROTOCOL2::patchLinkWordBase + effect] = effect + 3 * 256;
    auto globals = [this] { return connection.requestsOf ((int) Protocol2Frame::globalPatch); };
    fillSets (1000, 2000);

    panel->runXYMenuItem (3);
    ASSERT_TRUE (panel->isXYSequenceRunning());
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return globals().size() == 1; })); // the unlink
    // Taken after the swap, because that part is done in the editor at once. The refused copy has
    // to leave these words as they are.
    const auto swapped = sets();

    scripted.dialogs.answer (0);
    panel->runXYMenuItem (1); // Y <- X, while the unit still takes the swap
    ASSERT_EQ (scripted.dialogs.getShown().size(), 1u);
    EXPECT_EQ (scripted.dialogs.getShown().back().message, EffectsComponent::xyBusyText);
    EXPECT_EQ (sets(), swapped);

    panel->runXYMenuItem (5); // a copy to the clipboard touches neither the block nor the unit
    // The clipboard remembers which effect it was filled from, so this shows that the copy was
    // carried out and not just left without a message.
    EXPECT_EQ (paramEffectUID, effect);
    EXPECT_EQ (scripted.dialogs.getShown().size(), 1u);

    for (const int pause :
         { EffectsComponent::xyCommandPauseMs, EffectsComponent::xyCommandPauseMs, EffectsComponent::xyRelinkPauseMs })
    {
        clock.advanceMs (pause);
        // After the first two pauses the sequence is still running, so this wait ends at its limit
        // of 20 polls, which gives the due step time to run. After the last pause it ends as soon
        // as the sequence does.
        MessageLoop::runUntil ([&] { return ! panel->isXYSequenceRunning(); }, 20 * TimedSteps::pollMs);
    }
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return globals().size() == 2; }));
    EXPECT_FALSE (panel->isXYSequenceRunning());
    panel->runXYMenuItem (3); // the swap back is taken
    EXPECT_EQ (scripted.dialogs.getShown().size(), 1u);
    // The link word was put back by the first sequence, so the block counts as linked and the
    // second swap starts a sequence of its own. The number of messages staying at 1 shows it was
    // not refused.
    EXPECT_TRUE (panel->isXYSequenceRunning());
    panel->getXYSteps().useClock (nullptr);
}

//======================================================================================================================
namespace
{
/** A second-generation library entry saved from effectId (words of wordsFor's size, or its own), named name. */
std::vector<uint8_t> libraryEntry (int effectId, const juce::String& name, int fill, int wordsFor = -1)
{
    // wordsFor makes an entry that names one effect but has the length of another. Left at -1, the
    // length is that of effectId itself.
    std::vector<int> words ((size_t) AssetUtilities::getEffectDataSize (wordsFor < 0 ? effectId : wordsFor), fill);
    // Written after the fill value, which would otherwise stand here too. The effect id in this
    // word ties the entry to its effect.
    words[33] = effectId;
    words[34] = 5;
    auto file = AssetUtilities::getInstance()->createSysexFromEffectData (words);
    AssetUtilities::getInstance()->setAssetNameInSysex (name, file);
    return file;
}

/** The panel with an effects library on a scratch workspace, a preset manager, and the grid editor's messages
    recorded. Effects 106 (Amp), 108 (Cab), the output block and the looper are offered and placed in the grid. */
struct EffectsComponentLibrary : EffectsPanel, juce::ActionListener
{
    static constexpr int amp = 106, cab = 108, output = 140, looper = 170;

    void SetUp() override
    {
        // The base fixture has already loaded a configuration; the one made below replaces it. It
        // has to be built again from the start, because the pool must be complete before it is
        // written and loaded.
        EffectsPanel::SetUp();
        // The output block and the looper join the fixture's effect pool.
        auto config = configWithAmpPages();
        auto* pool = config->getChildByName ("EffectPool");
        for (int id : { output, looper })
        {
            // An effect the pool already offers is not added a second time; at most the looper's
            // type name is changed. Two instances with one id would make the lookup by id
            // ambiguous.
            if (auto* offered = pool->getChildByAttribute ("id", juce::String (id)))
            {
                if (id == looper && looperType.isNotEmpty())
                    offered->setAttribute ("type", looperType);
                continue;
            }
            auto* instance = pool->createNewChildElement ("EffectPoolInstance");
            instance->setAttribute ("id", id);
            // The type number comes from the effect table, so the offered instance agrees with the
            // block the protocol knows.
            instance->setAttribute ("typeID", PROTOCOL2::findEffect (id)->type);
            instance->setAttribute ("type",
                                    id == looper && looperType.isNotEmpty() ? looperType : "Block" + juce::String (id));
            instance->setAttribute ("name", "Block " + juce::String (id));
        }
        models.writeConfig ("Tavo", config->toString());
        ASSERT_TRUE (ConfigManager::getInstance()->loadConfig (false));
        graph = GridFilterGraph::getInstance();
        // The graph is shared, so cells from an earlier test are removed before an empty grid is
        // made. The filter list must be filled before the loop below looks its effects up.
        graph->clear();
        graph->createEmptyGrid();
        graph->populateFilterList (*ConfigManager::getInstance()->getConfigXml());
        int column = 1;
        // The amplifier, the cabinet and the looper go into the cells with index 1, 2 and 3. The
        // output block is offered by the pool, but this loop gives it no cell.
        for (int id : { amp, cab, looper })
        {
            auto* cell = graph->getFilterBlockByIndex (column++);
            auto* offered = graph->getFilterListFilterByUID (id);
            ASSERT_TRUE (cell != nullptr && offered != nullptr) << id;
            graph->setFilterBlock (cell->blockId, *offered, false, false);
        }

        library = workspace.place (5);
        library.createDirectory();
        presets = std::make_unique<PresetManager>();
        // The fixture listens to the same broadcaster as the panel, so it records the message that
        // selects a block again after a library load.
        grid.addActionListener (this);
    }

    void TearDown() override
    {
        // The fixture stops listening first, then the panel goes, then the preset manager it
        // points to. The graph is emptied before the base fixture takes away its filter list.
        grid.removeActionListener (this);
        panel.reset();
        presets.reset();
        graph->clear();
        EffectsPanel::TearDown();
    }

    void actionListenerCallback (const juce::String& message) override { gridMessages.add (message); }

    /** Writes the entries, builds the panel over the library and shows effectId. */
    void open (const std::vector<std::pair<juce::String, std::vector<uint8_t>>>& entries, int effectId)
    {
        // Entries have to be on disk before the refresh, which reads the folder and reports
        // through isLoaded when it is done. Only then is the panel built, so its menu is filled
        // from the finished list.
        for (const auto& [name, bytes] : entries)
            ASSERT_TRUE (
                SafeFileWriter::write (library.getChildFile (name + ".syx"), bytes.data(), bytes.size()).wasOk());
        auto db = AssetManager::getInstance()->getEffectSource();
        ASSERT_NE (db, nullptr);
        db->refresh (false);
        ASSERT_TRUE (MessageLoop::runUntil ([&db] { return db->isLoaded; }));
        makePanel (presets.get());
        select (effectId);
        ASSERT_NE (panel->getLibraryMenu(), nullptr);
        ASSERT_TRUE (panel->getLibraryMenu()->isVisible());
    }

    /** Chooses value index of the library menu as the user does. */
    void choose (int index)
    {
        // Setting the id only moves the menu, so the handler is called by hand afterwards. Index 0
        // is "<NONE>" and entries start at 1.
        panel->getLibraryMenu()->setSelectedId (index);
        panel->librarySelectionChanged();
    }

    int uidOf (const juce::String& name) const
    {
        auto db = AssetManager::getInstance()->getEffectSource();
        return db->getAssetUIDFromFileName (name + ".syx");
    }

    juce::String looperType; // empty: the fixture's own type name
    GridFilterGraph* graph = nullptr;
    juce::File library;
    std::unique_ptr<PresetManager> presets;
    juce::StringArray gridMessages;
};
} // namespace

// The library holds one amplifier and one cabinet entry. Each must show up only for its own type,
// and choosing another block has to fill the menu again.
TEST_F (EffectsComponentLibrary, ListsNoneAndTheEntriesOfTheBlocksTypeOnly)
{
    open ({ { "Crunch", libraryEntry (amp, "Crunch", 1) }, { "Room", libraryEntry (cab, "Room", 2) } }, amp);
    EXPECT_EQ (panel->getLibraryMenu()->getValues(), juce::StringArray ({ "<NONE>", "Crunch" }));
    EXPECT_EQ (panel->getLibraryMenu()->getSelectedId(), 0);

    select (cab);
    EXPECT_EQ (panel->getLibraryMenu()->getValues(), juce::StringArray ({ "<NONE>", "Room" }));
}

TEST_F (EffectsComponentLibrary, AnAmpEntryRefillsTheCellKeepingItsBypassAndReselectsAfter333Ms)
{
    open ({ { "Crunch", libraryEntry (amp, "Crunch", 1) } }, amp);
    const auto cell = (juce::uint32) graph->getFilterBlockIDByFilterID (amp);
    // Bypass is switched on before the entry is chosen, since a cell filled afresh would otherwise
    // look the same whether or not the state was carried over.
    graph->setBypassBlock (cell, true, false);

    choose (1);
    EXPECT_EQ (graph->getFilterBlockByID (cell)->type, "Amp");
    EXPECT_TRUE (graph->getFilterBlockByID (cell)->bypass);
    // The id is read from the cell instead of being taken as 106, because refilling may place
    // another block of the same type. The link and the message must both name the block actually
    // placed.
    const int placed = (int) graph->getFilterBlockByID (cell)->filterId;
    EXPECT_EQ (presets->getEffectLibraryUID (placed), uidOf ("Crunch"));
    EXPECT_EQ (panel->getLibraryMenu()->getParameterID(), uidOf ("Crunch"));
    EXPECT_TRUE (presets->hasChanged());
    EXPECT_EQ (panel->getTimerInterval (0), EffectsComponent::libraryRebuildDelayMs);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return gridMessages.size() > 0; }));
    // The text has no source word and no LIBUID=, so parseMessage reads it as a plain selection,
    // which leaves the new link as it is.
    EXPECT_EQ (gridMessages[0], "Message_GridFilterSelected_" + juce::String (placed));
    // After the re-selection the menu shows the linked entry.
    EXPECT_EQ (panel->getLibraryMenu()->getSelectedId(), 1);
}

// An entry for the output block takes another path than one for an amplifier: its settings are
// pasted into the existing block, no cell is refilled, and the shorter libraryPasteDelayMs is used
// before the block is selected again.
TEST_F (EffectsComponentLibrary, AnOutputEntryIsPastedInPlaceAndReselectedAfter50Ms)
{
    open ({ { "Quiet", libraryEntry (output, "Quiet", 3) } }, output);
    const auto cellsBefore = graph->getFilterBlockIDByFilterID (amp);
    choose (1);
    EXPECT_EQ (graph->getFilterBlockIDByFilterID (amp), cellsBefore); // the grid is untouched
    EXPECT_EQ (presets->getEffectLibraryUID (output), uidOf ("Quiet"));
    EXPECT_EQ (panel->getTimerInterval (0), EffectsComponent::libraryPasteDelayMs);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return gridMessages.size() > 0; }));
    EXPECT_EQ (gridMessages[0], "Message_GridFilterSelected_140");
}

TEST_F (EffectsComponentLibrary, NoneUnlinksWithoutTouchingTheBlock)
{
    open ({ { "Crunch", libraryEntry (amp, "Crunch", 1) } }, amp);
    // The link is set directly and the menu then filled again, so the test starts from a linked
    // block without going through a library load.
    presets->setEffectLibraryUID (amp, uidOf ("Crunch"));
    panel->populateEffectLibraryWidget();
    ASSERT_EQ (panel->getLibraryMenu()->getSelectedId(), 1);
    const auto cell = (juce::uint32) graph->getFilterBlockIDByFilterID (amp);
    auto* block = PROTOCOL2::findEffect (amp);
    // Copies both parameter sets, so a change to the inactive one would show as well.
    const std::vector<int> before (block->params, block->params + 2 * block->numParams);

    choose (0);
    EXPECT_EQ (presets->getEffectLibraryUID (amp), -1);
    EXPECT_EQ (panel->getLibraryMenu()->getParameterID(), -1);
    EXPECT_EQ (std::vector<int> (block->params, block->params + 2 * block->numParams), before);
    EXPECT_EQ (graph->getFilterBlockIDByFilterID (amp), (int) cell);
    MessageLoop::runFor (100);
    EXPECT_TRUE (gridMessages.isEmpty()); // nothing to re-select
}

/** The looper offered under the amplifiers' type name: the amplifiers' entries are listed for it, though a looper's
    settings take 1571 words and theirs 715. */
struct EffectsComponentLibraryMixedSizes : EffectsComponentLibrary
{
    // Set in the constructor because SetUp reads looperType while it builds the effect pool; a
    // test body would come too late.
    EffectsComponentLibraryMixedSizes() { looperType = "Amp"; }
};

TEST_F (EffectsComponentLibraryMixedSizes, AnEntryTooShortForTheBlockIsRefusedAndChangesNothing)
{
    ScriptedDialogsScope scripted;
    open ({ { "Short", libraryEntry (amp, "Short", 4) } }, looper);
    ASSERT_EQ (panel->getLibraryMenu()->getValues(), juce::StringArray ({ "<NONE>", "Short" }));
    const auto cell = graph->getFilterBlockIDByFilterID (looper);
    auto* block = PROTOCOL2::findEffect (looper);
    // The block is copied before the attempt. An entry of 715 words must not be written over the
    // first part of the looper's 1571, so the refusal has to come before any word is changed.
    const std::vector<int> before (block->params, block->params + 2 * block->numParams);

    scripted.dialogs.answer (0);
    choose (1);
    ASSERT_EQ (scripted.dialogs.getShown().size(), 1u);
    EXPECT_EQ (scripted.dialogs.getShown()[0].title, "Error whilst loading");
    EXPECT_TRUE (scripted.dialogs.getShown()[0].message.contains ("too short"))
        << scripted.dialogs.getShown()[0].message;
    EXPECT_EQ (graph->getFilterBlockIDByFilterID (looper), cell);
    EXPECT_EQ (std::vector<int> (block->params, block->params + 2 * block->numParams), before);
    EXPECT_EQ (presets->getEffectLibraryUID (looper), -1);
    EXPECT_EQ (panel->getLibraryMenu()->getSelectedId(), 0); // back on the entry the block is linked to
    // The timer would select the block again after a load. With the entry refused there is nothing
    // to select.
    EXPECT_FALSE (panel->isTimerRunning (0));
}

TEST_F (EffectsComponentLibrary, AnOrdinalWithoutAnEntryIsRefused)
{
    ScriptedDialogsScope scripted;
    open ({ { "Crunch", libraryEntry (amp, "Crunch", 1) } }, amp);
    // The entry goes after the menu was filled.
    ASSERT_TRUE (library.getChildFile ("Crunch.syx").deleteFile());
    auto db = AssetManager::getInstance()->getEffectSource();
    db->removeChangeListener (panel.get()); // the menu keeps its stale entry
    db->refresh (false);
    // Waits for both conditions, because the refresh is over only when the list is loaded, and the
    // menu's entry is stale only when that list is empty.
    ASSERT_TRUE (MessageLoop::runUntil ([&db] { return db->isLoaded && db->getNumItems() == 0; }));
    scripted.dialogs.answer (0);
    // The menu still offers index 1, but no entry stands behind it. The choice must end in a
    // message, with the block's link still -1.
    choose (1);
    ASSERT_EQ (scripted.dialogs.getShown().size(), 1u);
    EXPECT_EQ (presets->getEffectLibraryUID (amp), -1);
    EXPECT_NE (presets->getEffectLibraryUID (amp), 0);
    EXPECT_FALSE (panel->isTimerRunning (0));
    db->addChangeListener (panel.get());
}

//======================================================================================================================
namespace
{
/** The panel showing an amplifier block, the editor connected to a virtual unit, a preset manager attached. */
struct EffectsComponentGlobal : EffectsPanel
{
    static constexpr int effect = 106;

    void SetUp() override
    {
        EffectsPanel::SetUp();
        savedLink = PROTOCOL2::getPatch()[PROTOCOL2::patchLinkWordBase + effect];
        // A link word equal to the block's own id means unlinked. A link to global block n adds n
        // * 256, so block 3 gives 106 + 768 = 874.
        PROTOCOL2::getPatch()[PROTOCOL2::patchLinkWordBase + effect] = effect;
        presets = std::make_unique<PresetManager>();
        makePanel (presets.get());
        select (effect);
        ASSERT_NE (panel->getGlobalButton(), nullptr);
        ASSERT_TRUE (panel->getGlobalButton()->isVisible());
        // Runs what the selection left waiting and then forgets the requests, so that commands()
        // starts from an empty list in each test.
        MessageLoop::runPosted();
        connection.unit.clearRequests();
    }

    void TearDown() override
    {
        panel.reset();
        presets.reset();
        PROTOCOL2::getPatch()[PROTOCOL2::patchLinkWordBase + effect] = savedLink;
        EffectsPanel::TearDown();
    }

    /** The global-block commands the unit received: slot and function of each. */
    std::vector<std::pair<int, int>> commands() const
    {
        std::vector<std::pair<int, int>> found;
        for (const auto& request : connection.requestsOf ((int) Protocol2Frame::globalPatch))
        {
            // Puts the two seven-bit halves of the effect id together again and checks them here,
            // so each test that reads the commands also proves they were meant for this block.
            EXPECT_EQ (request[6] | (request[7] << 7), effect);
            found.emplace_back (request[8], request[9]);
        }
        return found;
    }

    int link() const { return PROTOCOL2::getPatch()[PROTOCOL2::patchLinkWordBase + effect]; }
    juce::String buttonText() const { return panel->getGlobalButton()->getButtonText(); }

    ManagedUnit connection;
    ScriptedDialogsScope scripted;
    std::unique_ptr<PresetManager> presets;
    int savedLink = 0;
};

/** The items of a menu and its submenus: id to text and enabled state. */
std::map<int, std::pair<juce::String, bool>> menuItems (const juce::PopupMenu& menu)
{
    std::map<int, std::pair<juce::String, bool>> found;
    // The iterator also goes into submenus. Items with id 0, such as separators and submenu
    // headings, cannot be chosen and are left out.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID != 0)
            found[it.getItem().itemID] = { it.getItem().text, it.getItem().isEnabled };
    return found;
}
} // namespace

TEST_F (EffectsComponentGlobal, TheMenuOffersTenSlotsLoadsOnlyUsedOnesAndUnlinksOnlyALinkedBlock)
{
    const auto usedSlot = [] (int slot) { return slot == 2; };
    auto items = menuItems (EffectsComponent::buildGlobalMenu ("Amp 1", effect, effect, usedSlot));
    // Three groups of ten and one more: ids 1 to 10 save and link, 11 to 20 load and link, 21 to
    // 30 load without linking, and 1000 unlinks.
    ASSERT_EQ (items.size(), 31u);
    EXPECT_EQ (items[1], std::make_pair (juce::String ("1 (empty)"), true));
    // Slots count from 0 and the menu from 1, so the used slot 2 appears as number 3. Saving is
    // allowed into an empty slot too, while loading is enabled only for a used one.
    EXPECT_EQ (items[3], std::make_pair (juce::String ("3 Amp 1"), true));
    EXPECT_EQ (items[11], std::make_pair (juce::String ("1 (empty)"), false));
    EXPECT_EQ (items[13], std::make_pair (juce::String ("3 Amp 1"), true));
    EXPECT_EQ (items[23], std::make_pair (juce::String ("3 Amp 1"), true));
    EXPECT_EQ (items[30], std::make_pair (juce::String ("10 (empty)"), false));
    EXPECT_EQ (items[1000], std::make_pair (juce::String ("Unlink"), false));

    // Both 0 and the block's own id count as unlinked. Only a word with a global block in it, here
    // 106 + 512 for block 2, enables "Unlink".
    EXPECT_FALSE (menuItems (EffectsComponent::buildGlobalMenu ("Amp 1", 0, effect, usedSlot))[1000].second);
    EXPECT_TRUE (menuItems (EffectsComponent::buildGlobalMenu ("Amp 1", effect + 512, effect, usedSlot))[1000].second);
    EXPECT_EQ (buttonText(), "(Unlinked)");
}

TEST_F (EffectsComponentGlobal, EachItemSendsItsSlotAndFunctionAndShowsTheLink)
{
    gQOR_FX_TAVO_SHOW_SAVE_GLOBSL_CONFIRMATION = 1;
    // The answer combines two bits, 1 for OK and 2 for the ticked box. The tick is what turns the
    // reminder setting to 0 below.
    scripted.dialogs.answer (1 | 2); // OK, with "Don't show me this warning again." ticked
    panel->runGlobalMenuItem (3);    // save and link global block 3
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return commands().size() == 1; }));
    EXPECT_EQ (commands()[0], std::make_pair (2, (int) QorFxMIDIProtocol2::saveAndLink));
    EXPECT_EQ (link(), effect + 768);
    EXPECT_EQ (buttonText(), "3 (Linked)");
    ASSERT_EQ (scripted.dialogs.getShown().size(), 1u);
    EXPECT_EQ (scripted.dialogs.getShown()[0].title, "Operation Complete...");
    EXPECT_EQ (scripted.dialogs.getShown()[0].message, "You must save this preset to commit changes!");
    EXPECT_EQ (gQOR_FX_TAVO_SHOW_SAVE_GLOBSL_CONFIRMATION, 0);
    EXPECT_TRUE (presets->hasChanged());
    EXPECT_TRUE (presets->hasglobalChanged (effect));

    // Item 1000 names no slot, so it has to come from the link word: 874 holds global block 3,
    // which is slot 2.
    panel->runGlobalMenuItem (1000); // unlink: global block 3 is slot 2
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return commands().size() == 2; }));
    EXPECT_EQ (commands()[1], std::make_pair (2, (int) QorFxMIDIProtocol2::unlink));
    EXPECT_EQ (link(), effect);
    EXPECT_EQ (buttonText(), "(Unlinked)");

    // The three items belong to different groups but mean the same global block: ids 1, 21 and 11
    // each give slot 0, and only the function differs. The number of messages stays at 1 since the
    // reminder was switched off above.
    panel->runGlobalMenuItem (1);  // the reminder is off now
    panel->runGlobalMenuItem (21); // load global block 1 without linking
    panel->runGlobalMenuItem (11); // load and link global block 1
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return commands().size() == 5; }));
    EXPECT_EQ (commands()[2], std::make_pair (0, (int) QorFxMIDIProtocol2::saveAndLink));
    EXPECT_EQ (commands()[3], std::make_pair (0, (int) QorFxMIDIProtocol2::loadWithoutLink));
    EXPECT_EQ (commands()[4], std::make_pair (0, (int) QorFxMIDIProtocol2::loadAndLink));
    EXPECT_EQ (scripted.dialogs.getShown().size(), 1u);
    EXPECT_TRUE (panel->isTimerRunning (1)); // the preset is read again once the unit's table is up to date
}

TEST_F (EffectsComponentGlobal, TheWaitForTheGlobalBlockTableGivesUpAfterTenSecondsAndSaysSo)
{
    ManualClock clock;
    // Installed for the whole process, so the panel's time limit is measured on it. It is taken
    // out again before this local object is destroyed.
    Clock::install (&clock);
    auto* host = dynamic_cast<QorFxMidiProtocol2Host*> (connection.midi->getCurrentHost());
    ASSERT_NE (host, nullptr);
    connection.unit.setNextReplyFault (VirtualUnit::Fault::hold, 0, 1000); // the unit never answers
    // Starts reading the unit's table. With the replies held back this never finishes, so the
    // panel's load command below finds the table still being updated.
    host->updateGlobalBlocksUsedFromHardware (effect);
    ASSERT_TRUE (host->isUpdatingGlobalBlockUsedFromHardware());
    const auto recallsBefore = presets->getRequestedRecall();

    panel->runGlobalMenuItem (11);
    // Real time passes but the installed clock stands still. The panel therefore has to go on
    // waiting without showing a message.
    MessageLoop::runFor (300);
    EXPECT_TRUE (panel->isTimerRunning (1));
    EXPECT_TRUE (scripted.dialogs.getShown().empty());

    scripted.dialogs.answer (0);
    clock.advanceMs (EffectsComponent::globalBlockWaitMs);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! panel->isTimerRunning (1); }));
    ASSERT_EQ (scripted.dialogs.getShown().size(), 1u);
    EXPECT_TRUE (scripted.dialogs.getShown()[0].message.contains ("10 seconds"));
    // Giving up must not recall the preset, because without an up-to-date table the panel would
    // read it too early.
    EXPECT_EQ (presets->getRequestedRecall(), recallsBefore); // nothing was read again
    Clock::install (nullptr);
    connection.unit.releaseHeldReplies();
}
