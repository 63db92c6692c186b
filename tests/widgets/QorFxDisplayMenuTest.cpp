/*
 * Exercises a menu that shows one entry of a value list and can be stepped, scrolled, set from the
 * unit or changed through a popup. The helpers register small images and build menus of known
 * geometry from them, and a change counter tells edits that are announced from values that are
 * merely displayed. Popup answers are scripted before the click that opens the list. The global
 * model number is set where the number of factory cabinets or the modifier rule depends on it.
 */
#include "WidgetTestSupport.h"

#include "core/EngineConstants.h"
#include "core/ProfileManager.h"
#include "core/QorFxComponent.h"
#include "core/SettingsKeys.h"
#include "core/StandaloneFilterWindow.h"
#include "support/MessageLoop.h"
#include "support/ScriptedDialogs.h"
#include "widgets/QorFxDisplayMenu.h"

#include <gtest/gtest.h>

#include <limits>

using namespace WidgetTestSupport;

namespace
{
using Layout = QorFxDisplayMenu::Layout;

/** A menu with a 60x16 field at (0, 14), 10x8 step buttons beside it and, when asked, a 12x12 indicator. */
std::unique_ptr<QorFxDisplayMenu> makeMenu (bool library = false, bool indicator = false)
{
    // The images are registered before the menu is built, because its layout depends on their
    // sizes.
    addImage ("menu-field.png", 60, 16);
    addImage ("menu-step.png", 10, 8);
    addImage ("menu-ind-on.png", 12, 12);
    addImage ("menu-ind-off.png", 12, 12);
    // These numbers put the up button at (62, 14), the down button at (62, 22) and the indicator
    // at (74, 16). Empty image names leave the indicator out.
    return std::make_unique<QorFxDisplayMenu> (
        "AMP_TYPE", "Type", "", 0xff000000, 12.0f, 33, juce::Rectangle<int> (0, 0, 40, 12), "menu-field.png", 0, 14, "",
        0xffffffff, 12.0f, juce::Rectangle<int> (2, 0, 56, 16), 33, "menu-step.png", "menu-step.png", "menu-step.png",
        2, 0, "menu-step.png", "menu-step.png", "menu-step.png", 2, 8, indicator ? "menu-ind-on.png" : "",
        indicator ? "menu-ind-off.png" : "", 14, 2, library);
}

std::unique_ptr<QorFxDisplayMenu> makeMenuWith (std::initializer_list<const char*> texts, int rangeStart = 0)
{
    auto menu = makeMenu();
    for (auto* text : texts)
        menu->addValue (text);
    // The entries are added first and the two zeros have no effect: the maximum follows from the
    // number of entries, and the interval is 1.
    menu->setRange (rangeStart, 0, 0);
    menu->setSelectedId (0);
    return menu;
}

juce::MouseWheelDetails wheel (float deltaY)
{
    // The empty braces set the remaining fields to zero or false, so only the vertical movement
    // counts.
    juce::MouseWheelDetails details {};
    details.deltaY = deltaY;
    return details;
}

// Returns copies, because callers pass a temporary menu that is gone after the call; a copied item
// brings its own copy of its submenu. Only the top level is walked, so the items of a submenu need
// a call of their own.
std::vector<juce::PopupMenu::Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<juce::PopupMenu::Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back (it.getItem());
    return items;
}
} // namespace

TEST (QorFxDisplayMenu, LayoutMovesNegativeSkinCoordinatesIntoTheComponent)
{
    const juce::Point<int> field { 60, 16 }, step { 10, 8 };
    // Whatever reaches furthest left or up is moved to 0 and the rest shifts with it. With the
    // label at x = -8 and the field at -3, everything moves by 8 and the field lands at 5. A
    // raised button counts too: an offset of -3 pushes the field and the label down by 3.
    const struct
    {
        const char* name;
        juce::Rectangle<int> label;
        juce::Point<int> field, upOffset;
        juce::Rectangle<int> expectedLabel;
        juce::Point<int> expectedField;
    } cases[] = {
        { "nothing negative", { 0, 0, 40, 12 }, { 0, 14 }, { 2, 0 }, { 0, 0, 40, 12 }, { 0, 14 } },
        { "field left of the label", { 0, 0, 40, 12 }, { -5, 14 }, { 2, 0 }, { 5, 0, 40, 12 }, { 0, 14 } },
        { "label left of the field", { -8, 0, 40, 12 }, { -3, 14 }, { 2, 0 }, { 0, 0, 40, 12 }, { 5, 14 } },
        { "up button above the field", { 0, 0, 40, 12 }, { 0, 0 }, { 2, -3 }, { 0, 3, 40, 12 }, { 0, 3 } },
        { "label above the field", { 0, -4, 40, 12 }, { 0, 0 }, { 2, 0 }, { 0, 0, 40, 12 }, { 0, 4 } },
        { "field above the label", { 0, 0, 40, 12 }, { 0, -6 }, { 2, 0 }, { 0, 6, 40, 12 }, { 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto l = Layout::compute (c.label, c.field, field, c.upOffset, step, { 2, 8 }, step, { 14, 2 });
        EXPECT_EQ (l.label, c.expectedLabel);
        EXPECT_EQ (l.field, c.expectedField);
        EXPECT_EQ (l.upButton, c.expectedField + juce::Point<int> (60, 0) + c.upOffset);
        // Offsets count from the field's top right corner, so the down button lies at 60 + 2 = 62
        // and the indicator below at 60 + 14 = 74.
        EXPECT_EQ (l.downButton, c.expectedField + juce::Point<int> (62, 8));
        EXPECT_EQ (l.indicator, c.expectedField + juce::Point<int> (74, 2));
        // The width reaches to the end of the step buttons, 60 + 2 + 10 = 72, or to the label's
        // right edge if that is further. The indicator does not add to it.
        EXPECT_EQ (l.width, std::max (c.expectedField.x + 72, c.expectedLabel.getRight()));
        EXPECT_EQ (l.height, std::max (c.expectedField.y + 16, c.expectedLabel.getBottom()));
    }

    const auto menu = makeMenu();
    // The same arithmetic in a real component: the field at (0, 14) plus (62, 8) gives (62, 22),
    // and the height is 14 + 16 = 30.
    EXPECT_EQ (menu->getDownButton().getPosition(), juce::Point<int> (62, 22));
    EXPECT_EQ (menu->getDropdownButton().getBounds(), juce::Rectangle<int> (0, 14, 60, 16));
    EXPECT_EQ (menu->getWidth(), 72);
    EXPECT_EQ (menu->getHeight(), 30);
}

TEST (QorFxDisplayMenu, ValuesWrapAtBothEnds)
{
    const struct
    {
        // A value outside the range jumps to the opposite end and is not taken modulo the count.
        // The row with -1000000 shows it: its distance from 10 is -1000010, which modulo 3 would
        // be 1, yet the last index 2 is expected. An empty list gives -1.
        int value, rangeStart, count, expected;
    } cases[] = {
        { 10, 10, 3, 0 }, { 12, 10, 3, 2 }, { 13, 10, 3, 0 }, { 9, 10, 3, 2 },  { -1000000, 10, 3, 2 },
        { 11, 10, 1, 0 }, { 9, 10, 1, 0 },  { 5, 0, 0, -1 },  { -5, 0, 0, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (QorFxDisplayMenu::indexForValue (c.value, c.rangeStart, c.count), c.expected)
            << c.value << " in " << c.count << " from " << c.rangeStart;
}

TEST (QorFxDisplayMenu, SixteenBitValuesStayInsideTheList)
{
    // The scale up to 65534 is divided by the number of entries. With four entries each part is
    // 16383.5 wide, so 16383 is still 0, 16384 is 1 and 32767 is exactly 2. Full scale would come
    // out as 4 and is held at 3, as are larger values and infinity. Negative values and an empty
    // list give 0.
    const std::tuple<double, int, int> cases[] = {
        { 0.0, 4, 0 },     { 16383.0, 4, 0 }, { 16384.0, 4, 1 }, { 32767.0, 4, 2 },
        { 65533.0, 4, 3 }, { 65534.0, 4, 3 }, { 65535.0, 4, 3 }, { 1.0e12, 4, 3 },
        { -300.0, 4, 0 },  { 65534.0, 1, 0 }, { 65534.0, 0, 0 }, { std::numeric_limits<double>::infinity(), 4, 3 },
    };
    for (const auto& [value, count, expected] : cases)
        EXPECT_EQ (QorFxDisplayMenu::indexFor16BitValue (value, count), expected) << value << " of " << count;

    auto menu = makeMenuWith ({ "A", "B", "C", "D" });
    menu->set16BitNormalValue (65534.0, false);
    EXPECT_EQ (menu->getSelectedId(), 3) << "full scale shows the last value, not the first";
    EXPECT_EQ (menu->getDisplayText(), "D");
}

TEST (QorFxDisplayMenu, UnitValuesSelectWithoutEchoAndStepsBroadcast)
{
    auto menu = makeMenuWith ({ "A", "B", "C" }, 10);
    // settle returns the running total since the counter was made, which is why the expected
    // numbers grow within a test.
    ChangeCounter changes (*menu);

    // The entries stand for 10, 11 and 12. Halves go to the even neighbour, so 11.5 becomes 12 and
    // shows C, while 10.5 becomes 10 and shows A. The order of the rows matters for NaN: it leaves
    // the selection alone, so the B set by 11.0 must still be there.
    const std::pair<double, const char*> fromUnit[] = {
        { 13.0, "A" },    { 9.0, "C" },  { 11.5, "C" },
        { 10.5, "A" },    { 11.0, "B" }, { std::numeric_limits<double>::quiet_NaN(), "B" },
        { 1.0e300, "A" },
    };
    for (const auto& [value, expected] : fromUnit)
    {
        menu->setValue (value, false);
        EXPECT_EQ (menu->getDisplayText(), expected) << value;
    }
    EXPECT_EQ (changes.settle(), 0);

    menu->setValue (12.0, false);
    // From the last entry a step up wraps to the first, and the step down below wraps back to 12.
    // Steps announce a change each, unlike the setValue call before them.
    menu->incrementValue (1);
    EXPECT_EQ (menu->getDisplayText(), "A");
    EXPECT_EQ (changes.settle(), 1);
    menu->decrementValue (1);
    EXPECT_EQ (menu->getDisplayText(), "C");
    EXPECT_EQ (menu->getNormalValue(), 12);
    EXPECT_EQ (changes.settle(), 2);
}

TEST (QorFxDisplayMenu, SelectionRangeAndLookupByText)
{
    auto menu = makeMenuWith ({ "A", "B", "C" });
    // The end of 100 and the interval of 0.5 are overruled: three entries starting at 5 reach up
    // to 7 in steps of 1.
    menu->setRange (5.0, 100.0, 0.5);
    EXPECT_EQ (menu->getMinimumValue(), 5.0);
    EXPECT_EQ (menu->getMaximumValue(), 7.0);
    EXPECT_EQ (menu->getInterval(), 1.0);

    // IDs are indexes from 0 and follow the same rule as values: below the list comes the last
    // entry, beyond it the first.
    menu->setSelectedId (-1);
    EXPECT_EQ (menu->getDisplayText(), "C");
    menu->setSelectedId (3);
    EXPECT_EQ (menu->getDisplayText(), "A");
    menu->setSelectedIdByValue ("B");
    EXPECT_EQ (menu->getSelectedId(), 1);
    // A lookup that finds nothing leaves the selection on B.
    menu->setSelectedIdByValue ("b");
    EXPECT_EQ (menu->getSelectedId(), 1) << "the lookup is case-sensitive";

    // A list without entries must survive each setter and keep showing an empty text, since there
    // is no index it could select.
    auto empty = makeMenu();
    empty->setSelectedId (0);
    EXPECT_EQ (empty->getDisplayText(), "");
    empty->set16BitNormalValue (40000.0, false);
    empty->setValue (3.0, false);
    EXPECT_EQ (empty->getDisplayText(), "");
}

TEST (QorFxDisplayMenu, WheelAndButtonsStepThroughTheValues)
{
    auto menu = makeMenuWith ({ "A", "B", "C" });
    ChangeCounter changes (*menu);

    menu->mouseWheelMove (mouseEvent (*menu, { 5, 20 }), wheel (-0.2f));
    EXPECT_EQ (menu->getDisplayText(), "B") << "wheel down: next value";
    EXPECT_EQ (changes.settle(), 1);
    menu->mouseWheelMove (mouseEvent (*menu, { 5, 20 }), wheel (0.2f));
    EXPECT_EQ (menu->getDisplayText(), "A") << "wheel up: previous value";
    EXPECT_EQ (changes.settle(), 2);

    // triggerClick posts the click instead of performing it at once, so the message loop has to
    // run before the text changes.
    menu->getDownButton().triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return menu->getDisplayText() == "B"; }));
    EXPECT_EQ (changes.settle(), 3);
    menu->getUpButton().triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return menu->getDisplayText() == "A"; }));
    EXPECT_EQ (changes.settle(), 4);
}

TEST (QorFxDisplayMenu, DisabledMenuDimsAndIgnoresInput)
{
    auto menu = makeMenuWith ({ "A", "B", "C" });
    ChangeCounter changes (*menu);
    menu->setDisabled (true);
    // The dimming is done by a component effect, so its presence shows the disabled look and its
    // absence the normal one.
    ASSERT_NE (menu->getComponentEffect(), nullptr);

    menu->mouseWheelMove (mouseEvent (*menu, { 5, 20 }), wheel (-0.2f));
    menu->getDownButton().triggerClick();
    // Delivers the posted click while the menu is still disabled. Without this the unchanged text
    // would prove nothing, and the click could arrive after the menu is enabled again.
    MessageLoop::runPosted();
    menu->mouseDoubleClick (mouseEvent (menu->getDropdownButton(), { 5, 5 }));
    EXPECT_EQ (menu->getDisplayText(), "A");
    EXPECT_FALSE (menu->wasDoubleClicked());
    EXPECT_EQ (changes.settle(), 0);

    menu->setDisabled (false);
    EXPECT_EQ (menu->getComponentEffect(), nullptr);
    auto e = mouseEvent (*menu, { 5, 20 });
    // A real double click lands on the button that covers the field, so the event is expressed in
    // that button's coordinates.
    menu->mouseDoubleClick (e.getEventRelativeTo (&menu->getDropdownButton()));
    EXPECT_TRUE (menu->wasDoubleClicked());
    // Asking once clears the flag, so the second question gets false.
    EXPECT_FALSE (menu->wasDoubleClicked());
    EXPECT_EQ (changes.settle(), 1);
}

TEST (QorFxDisplayMenu, PopupMenuListsTheValuesAndAppliesTheChoice)
{
    ScriptedDialogsScope scope;
    auto menu = makeMenuWith ({ "A", "B", "C" });
    ChangeCounter changes (*menu);
    menu->setSelectedId (1);

    const auto items = itemsOf (menu->buildPopupMenu());
    ASSERT_EQ (items.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        // Item IDs are the index plus 1, because a popup menu returns 0 when it is dismissed.
        EXPECT_EQ (items[(size_t) i].itemID, i + 1);
        EXPECT_EQ (items[(size_t) i].isTicked, i == 1);
        EXPECT_TRUE (items[(size_t) i].isEnabled);
    }

    // Item 3 is index 2, the entry C.
    scope.dialogs.answer (3);
    menu->showMenu();
    EXPECT_EQ (menu->getDisplayText(), "C");
    EXPECT_EQ (changes.settle(), 1);

    scope.dialogs.answer (0);
    menu->showMenu();
    EXPECT_EQ (menu->getDisplayText(), "C");
    EXPECT_EQ (changes.settle(), 1) << "dismissing changes nothing";
}

TEST (QorFxDisplayMenu, NoteNamesRotateAndLimitTheChoosableItems)
{
    ScriptedDialogsScope scope;
    auto menu = makeMenuWith ({ "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" });
    ChangeCounter changes (*menu);

    // The unit's value is 3 and the menu shows entry 5, which lies 2 further on. getValue keeps
    // returning the 3, not the index shown.
    menu->setFakeValue (3, 5, 2);
    EXPECT_EQ (menu->getSelectedId(), 5);
    EXPECT_EQ (menu->getDisplayText(), "F");
    EXPECT_EQ (menu->getValue(), 3.0);

    // The limits are values of the unit, so the enabled items lie 2 further on and wrap at 12: 0
    // to 4 enables 2 to 6, and 8 to 11 enables 10, 11, 0 and 1.
    const struct
    {
        int low, high;
        std::vector<int> enabled;
    } ranges[] = {
        { 0, 11, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
        { 0, 4, { 2, 3, 4, 5, 6 } },
        { 8, 11, { 0, 1, 10, 11 } },
    };
    for (const auto& r : ranges)
    {
        menu->setFakeRange (r.low, r.high);
        const auto items = itemsOf (menu->buildPopupMenu());
        for (int i = 0; i < 12; ++i)
        {
            const bool expected = std::find (r.enabled.begin(), r.enabled.end(), i) != r.enabled.end();
            EXPECT_EQ (menu->isItemEnabled (i), expected) << r.low << ".." << r.high << " item " << i;
            EXPECT_EQ (items[(size_t) i].isEnabled, expected) << r.low << ".." << r.high << " item " << i;
        }
    }

    menu->setValue (7.0, false); // shows (7 + 2) mod 12
    EXPECT_EQ (menu->getSelectedId(), 9);
    EXPECT_EQ (menu->getDisplayText(), "A");

    // The last range set above, 8 to 11, still applies, and item 10 is among those it leaves
    // enabled.
    scope.dialogs.answer (11); // item 10
    menu->showMenu();
    EXPECT_EQ (menu->getSelectedId(), 10);
    EXPECT_EQ (menu->getValue(), 0.0) << "(10 + 2) mod 12";
    EXPECT_EQ (changes.settle(), 1);
}

TEST (QorFxDisplayMenu, CabinetMenusPutUserCabinetsIntoASubmenu)
{
    for (const bool second : { false, true })
    {
        SCOPED_TRACE (second ? "second generation" : "first generation");
        gQOR_FX_MODEL_NUM = second ? 3 : 0;
        const int factory = second ? gQOR_FX_TAVO_NUM_CABS_FACTORY : 39;

        auto menu = makeMenu();
        menu->setEffectID (108);
        menu->setParameterID (0);
        ASSERT_TRUE (menu->isCabinetMenu());
        // Two entries more than there are factory cabinets, so exactly two belong to the user.
        for (int i = 0; i < factory + 2; ++i)
            menu->addValue ("cab " + juce::String (i));
        menu->setRange (0, 0, 0);
        // Selects the second user cabinet, which is why the submenu's own entry is expected to be
        // ticked below.
        menu->setSelectedId (factory + 1);

        const auto items = itemsOf (menu->buildPopupMenu());
        // One item for each factory cabinet and a single one that holds the submenu.
        ASSERT_EQ (items.size(), (size_t) factory + 1);
        // The profile's name when a profile is loaded in this process, else the given text (never a blank).
        auto* profiles = ProfileManager::getInstanceWithoutCreating();
        const auto profileName = profiles != nullptr ? profiles->getCabName (0, true) : juce::String();
        EXPECT_EQ (items[0].text, profileName.isNotEmpty() ? profileName : juce::String ("cab 0"));
        const auto& user = items.back();
        EXPECT_EQ (user.text, "USER CABS");
        EXPECT_TRUE (user.isTicked);
        ASSERT_NE (user.subMenu, nullptr);
        const auto userItems = itemsOf (*user.subMenu);
        ASSERT_EQ (userItems.size(), 2u);
        // The numbering goes on inside the submenu: the last entry has index factory + 1 and so
        // the ID factory + 2.
        EXPECT_EQ (userItems[1].itemID, factory + 2);
        EXPECT_TRUE (userItems[1].text.isNotEmpty());
    }

    // The same effect and parameter do not make a cabinet menu when the menu was built as a
    // library menu.
    auto library = makeMenu (true);
    library->setEffectID (108);
    library->setParameterID (0);
    EXPECT_FALSE (library->isCabinetMenu());
}

TEST (QorFxDisplayMenu, LibraryIndicatorOpensTheLibraryMenuOnlyStrictlyInside)
{
    auto menu = makeMenu (true, true);
    const auto indicator = menu->getLayout().indicator;
    int opened = 0;
    menu->onLibraryMenu = [&] (QorFxDisplayMenu&, juce::Point<int>) { ++opened; };
    menu->setEffectID (120);

    // Offsets are taken from the corner of the 12 by 12 indicator. The corner itself and the
    // offset 12 lie on its border and do not count, while one pixel inward does.
    const std::pair<juce::Point<int>, int> clicks[] = {
        { indicator + juce::Point<int> (6, 6), 1 },
        { indicator, 0 },
        { indicator + juce::Point<int> (12, 6), 0 },
        { indicator + juce::Point<int> (1, 1), 1 },
    };
    for (const auto& [position, expected] : clicks)
    {
        opened = 0;
        menu->mouseDown (mouseEvent (*menu, position));
        EXPECT_EQ (opened, expected) << position.toString();
    }

    menu->setEffectID (0);
    opened = 0;
    menu->mouseDown (mouseEvent (*menu, indicator + juce::Point<int> (6, 6)));
    EXPECT_EQ (opened, 0) << "no block selected";

    // Selects a block again, so that the modifier ID alone can be what keeps the library menu
    // closed.
    menu->setEffectID (120);
    menu->setModifierID (250);
    menu->mouseDown (mouseEvent (*menu, indicator + juce::Point<int> (6, 6)));
    EXPECT_EQ (opened, 0) << "a modifiable menu's clicks belong to the modifier dialog";
    EXPECT_FALSE (menu->showDialog()) << "no editor above, no dialog";
}

TEST (QorFxDisplayMenu, APopupClickOnTheFieldOpensNoValueListAfterTheModifierDialog)
{
    ScriptedDialogsScope scope; // an unscripted value list would fail the test
    auto menu = makeMenuWith ({ "A", "B", "C" });
    menu->setModifierID (250);
    auto& field = menu->getDropdownButton();

    // A right click and a Ctrl click both belong to the modifier dialog.
    for (const auto mods :
         { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier) })
    {
        menu->mouseDown (mouseEvent (*menu, { 5, 20 }, mods).getEventRelativeTo (&field));
        // The button still delivers a click after such a press. The menu has to swallow it, or the
        // value list would open once the dialog is done.
        field.triggerClick();
        MessageLoop::runPosted();
    }

    // A plain press must make the field work again, although the modifier ID is still set: the
    // click then opens the list, and answer 2 picks index 1, the entry B.
    menu->mouseDown (mouseEvent (*menu, { 5, 20 }).getEventRelativeTo (&field));
    scope.dialogs.answer (2);
    field.triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return menu->getDisplayText() == "B"; }));
    EXPECT_FALSE (scope.dialogs.hasUnusedAnswers()) << "a plain click still opens the list";
}

TEST (QorFxDisplayMenu, PaintsOnlyInsideTheEditor)
{
    auto menu = makeMenuWith ({ "A" });
    // Without an editor above it the menu draws nothing, so a pixel in the middle of the field
    // stays transparent.
    EXPECT_EQ (paint (*menu).getPixelAt (30, 20).getAlpha(), 0);

    WidgetTestSupport::EditorHost host;
    auto& editor = host.editor();
    editor.addAndMakeVisible (*menu);
    EXPECT_EQ (paint (*menu).getPixelAt (30, 28), juce::Colours::grey) << "the field image";
    // The editor does not own the menu. As locals are destroyed in reverse order, the host goes
    // before the menu, which is therefore taken out first.
    editor.removeChildComponent (menu.get());
}

TEST (QorFxDisplayMenu, ModifierIndicatorFollowsTheGeneration)
{
    // Model, modifier and whether the indicator shows one as attached. In the second generation 0
    // means none and 1 is attached; in the first 0 is already a modifier and -1 means none.
    const std::tuple<int, int, bool> cases[] = {
        { 3, 0, false }, { 3, 1, true }, { 0, 0, true }, { 0, -1, false }, { 1, 5, true },
    };
    makeMenu(); // registers the images
    WidgetTestSupport::EditorHost host;
    auto& editor = host.editor();
    for (const auto& [model, modifier, attached] : cases)
    {
        gQOR_FX_MODEL_NUM = model;
        juce::Image red (juce::Image::ARGB, 12, 12, true);
        red.clear (red.getBounds(), juce::Colours::red);
        // The image is stored under the hash of the name that the constructor below is given. Its
        // solid red lets a single pixel show whether the "on" image was drawn.
        juce::ImageCache::addImageToCache (red, juce::String ("menu-on-red.png").hashCode64());

        // The indicator offset of -30 puts it at x = 60 - 30 = 30, on top of the field. There it
        // lies within the menu's bounds and can be seen in the painted image.
        auto menu = std::make_unique<QorFxDisplayMenu> (
            "P", "", "", 0u, 12.0f, 33, juce::Rectangle<int>(), "menu-field.png", 0, 0, "", 0u, 12.0f,
            juce::Rectangle<int>(), 33, "menu-step.png", "menu-step.png", "menu-step.png", 2, 0, "menu-step.png",
            "menu-step.png", "menu-step.png", 2, 8, "menu-on-red.png", "menu-ind-off.png", -30, 2, false);
        menu->setModifierID (250);
        menu->setModifier (modifier);
        editor.addAndMakeVisible (*menu);
        // Four pixels in from the corner, well inside the 12 by 12 image.
        const auto at = menu->getLayout().indicator + juce::Point<int> (4, 4);
        EXPECT_EQ (paint (*menu).getPixelAt (at.x, at.y) == juce::Colours::red, attached)
            << "model " << model << " modifier " << modifier;
        editor.removeChildComponent (menu.get());
    }
}
