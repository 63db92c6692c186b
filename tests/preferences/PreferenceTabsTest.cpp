// The application settings window, its mouse and undo tabs and the two single-page settings windows, built off-screen
// and driven as a user would: what each control shows, what it writes at once, and that a window opened again shows
// what the last visit left.

#include "core/SettingsKeys.h"
#include "preferences/AppSettingsDialog.h"
#include "preferences/ApplicationSettings.h"
#include "preferences/EditorSettingsDialog.h"
#include "preferences/MouseTab.h"
#include "preferences/UndoRedoTab.h"
#include "preferences/WorkspaceTabComponent.h"
#include "support/MessageLoop.h"
#include "widgets/QorFxKnob.h"

#include <gtest/gtest.h>

namespace
{
/** A click as the user makes it: the button's own click handling, radio groups included. */
void click (juce::Button& button)
{
    // triggerClick only posts a message, so the click happens when the queue is run. A disabled
    // button ignores it, so the control must be usable before a test clicks it.
    button.triggerClick();
    MessageLoop::runPosted();
}

/** A value stepped by a key or typed into the text box: a change without a drag. */
void typeValue (juce::Slider& slider, double value)
{
    // The slider limits the value to its range first, then tells its listeners before returning.
    // No drag start or end is reported, so a setting written only at the end of a drag would be
    // missed here.
    slider.setValue (value, juce::sendNotificationSync);
}
} // namespace

TEST (ApplicationSettings, HoldsTheEditorsTabsAndOpensAtTheAskedOne)
{
    // Declared before the window so that it outlives the window that points to it.
    juce::Component opener;
    ApplicationSettings settings (&opener);
    EXPECT_EQ (settings.getName(), "ApplicationSettings");
    EXPECT_EQ (settings.getWidth(), 728);
    EXPECT_EQ (settings.getHeight(), 400);
    EXPECT_EQ (settings.getOpener(), &opener);

    auto& tabs = settings.getTabs();
    EXPECT_EQ (tabs.getTabNames(), (juce::StringArray { "Workspace", "Mouse", "Undo/Redo", "Auditions", "GUI" }));
    EXPECT_EQ (tabs.getCurrentTabIndex(), 0);
    EXPECT_NE (dynamic_cast<WorkspaceTabComponent*> (tabs.getTabContentComponent (0)), nullptr);
    EXPECT_EQ (tabs.getTabBarDepth(), 30);
    EXPECT_EQ (tabs.getTabBackgroundColour (1), juce::Colours::lightgrey);

    // The number counts tabs from one, unlike getCurrentTabIndex: 4 opens "Auditions", which has
    // index 3. That is why 0, further down, names no tab and changes nothing.
    settings.setTab (4); // the asset manager's "Settings" button
    EXPECT_EQ (tabs.getCurrentTabName(), "Auditions");
    settings.setTab (9);
    EXPECT_EQ (tabs.getCurrentTabName(), "Auditions") << "a number without a tab changes nothing";
    settings.setTab (0);
    EXPECT_EQ (tabs.getCurrentTabName(), "Auditions");
}

TEST (MouseTab, CircularTrackingLeavesOnlyItsOwnOptionsUsable)
{
    // The setting is written before the tab is built, since the tab's controls take their first
    // state from it.
    gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE = 1;
    MouseTab tab;
    tab.resized();
    EXPECT_TRUE (tab.circularToggle.getToggleState());
    EXPECT_TRUE (tab.wrapToggle.isEnabled());
    // These options apply to linear tracking only, so they must be greyed while circular tracking
    // is on, with the wrap option usable instead.
    for (juce::Component* linearOnly :
         std::initializer_list<juce::Component*> { &tab.horizontalToggle, &tab.verticalToggle, &tab.reverseToggle,
                                                   &tab.accelerationSlider, &tab.accelerationLabel })
        EXPECT_FALSE (linearOnly->isEnabled()) << linearOnly->getName();
    // The label spans x 40 to 186 and the slider starts at 188, so they sit side by side with a
    // gap of 2 pixels at the same height.
    EXPECT_EQ (tab.accelerationLabel.getBounds(), juce::Rectangle<int> (40, 192, 146, 24)) << "seen beside its slider";
    EXPECT_EQ (tab.accelerationSlider.getBounds(), juce::Rectangle<int> (188, 192, 152, 24));
    EXPECT_EQ (tab.getTestKnob().getName(), "TEST");
    EXPECT_TRUE (tab.getTestKnob().isVisible());

    click (tab.linearToggle);
    EXPECT_EQ (gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE, 0);
    EXPECT_FALSE (tab.circularToggle.getToggleState());
    EXPECT_FALSE (tab.wrapToggle.isEnabled());
    EXPECT_TRUE (tab.accelerationSlider.isEnabled());
    EXPECT_TRUE (tab.accelerationLabel.isEnabled());

    // A second click on the chosen radio button must neither untick it nor flip the setting back
    // to circular.
    click (tab.linearToggle);
    EXPECT_EQ (gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE, 0) << "linear tracking is left only through circular";
    EXPECT_TRUE (tab.linearToggle.getToggleState());

    click (tab.circularToggle);
    EXPECT_EQ (gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE, 1);
    EXPECT_FALSE (tab.linearToggle.getToggleState());

    // Here 1 means horizontal and 0 vertical. Circular mode is set to 0 as well, because the
    // orientation buttons are disabled under circular tracking and a click on them would do
    // nothing.
    gQOR_FX_WIDGET_MOUSE_ORIENTATATION = 1;
    gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE = 0;
    MouseTab again;
    EXPECT_TRUE (again.horizontalToggle.getToggleState());
    EXPECT_FALSE (again.verticalToggle.getToggleState());
    click (again.verticalToggle);
    EXPECT_EQ (gQOR_FX_WIDGET_MOUSE_ORIENTATATION, 0);
    EXPECT_FALSE (again.horizontalToggle.getToggleState());
}

TEST (MouseTab, TheNumberFieldToggleKeepsItsTickWhileTheWheelIsOff)
{
    // One setting holds two toggles: 0 is wheel off, 1 is wheel on without number fields, and 2 is
    // both on.
    gQOR_FX_PSM_MOUSEWHEEL_OPTION = 2;
    MouseTab tab;
    EXPECT_TRUE (tab.wheelToggle.getToggleState());
    EXPECT_TRUE (tab.numberFieldToggle.getToggleState());
    EXPECT_TRUE (tab.numberFieldToggle.isEnabled());

    // At 0 the setting can no longer tell whether number fields were on, so while the tab is open
    // only the toggle's tick remembers it. Without that tick, the next click on the wheel toggle
    // could not bring back 2.
    click (tab.wheelToggle);
    EXPECT_EQ (gQOR_FX_PSM_MOUSEWHEEL_OPTION, 0);
    EXPECT_FALSE (tab.numberFieldToggle.isEnabled());
    EXPECT_TRUE (tab.numberFieldToggle.getToggleState());

    click (tab.wheelToggle);
    EXPECT_EQ (gQOR_FX_PSM_MOUSEWHEEL_OPTION, 2);
    // Unticking the number fields with the wheel still on steps the setting down from 2 to 1, not
    // to 0.
    click (tab.numberFieldToggle);
    EXPECT_EQ (gQOR_FX_PSM_MOUSEWHEEL_OPTION, 1);
}

TEST (UndoRedoTab, AStoredDepthOutsideTheRangeShowsClampedAndStaysUntilMoved)
{
    // 80 is above the slider's maximum of 50. Opening the tab shows 50 but must not write it back,
    // so the stored 80 survives a visit in which nothing is moved.
    gQOR_FX_GRID_LEVELS_OF_UNDO = 80;
    UndoRedoTab tab;
    EXPECT_DOUBLE_EQ (tab.gridSlider.getValue(), 50.0);
    EXPECT_EQ (gQOR_FX_GRID_LEVELS_OF_UNDO, 80);
    EXPECT_FALSE (tab.bankEditSlider.isEnabled()) << "bound to no setting";

    // The lower end is clamped too: 0 becomes 1 before the listeners hear of it, so a depth of 0
    // is never stored from here.
    typeValue (tab.gridSlider, 0.0);
    EXPECT_EQ (gQOR_FX_GRID_LEVELS_OF_UNDO, 1);
    typeValue (tab.gridSlider, 12.0);
    EXPECT_EQ (gQOR_FX_GRID_LEVELS_OF_UNDO, 12);
}

TEST (AppSettingsDialog, RadioPairsWriteTheStateTheyShowWhicheverIsClicked)
{
    // Both settings start opposite to the first button clicked in their pair, so that click has to
    // write something.
    gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE = 1;
    gQOR_FX_DISPLAY_OFFSET = 0;
    AppSettingsDialog dialog;
    EXPECT_EQ (dialog.getWidth(), 260);
    EXPECT_EQ (dialog.getHeight(), 600);

    click (dialog.linearToggle);
    EXPECT_EQ (gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE, 0);
    EXPECT_TRUE (dialog.accelerationSlider.isEnabled());
    // Going back through the other button shows that either one of a pair writes its own state,
    // not just the one that is clicked first.
    click (dialog.circularToggle);
    EXPECT_EQ (gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE, 1);
    EXPECT_FALSE (dialog.accelerationSlider.isEnabled());

    click (dialog.offsetOneToggle);
    EXPECT_EQ (gQOR_FX_DISPLAY_OFFSET, 1);
    click (dialog.offsetZeroToggle);
    EXPECT_EQ (gQOR_FX_DISPLAY_OFFSET, 0);

    // Linear tracking has to be chosen again first, as the clicks above left circular on and the
    // orientation pair is usable only under linear tracking.
    click (dialog.linearToggle);
    click (dialog.horizontalToggle);
    EXPECT_EQ (gQOR_FX_WIDGET_MOUSE_ORIENTATATION, 1);
    click (dialog.verticalToggle);
    EXPECT_EQ (gQOR_FX_WIDGET_MOUSE_ORIENTATATION, 0);
}

TEST (EditorSettingsDialog, ControllerMenusShowOnlyNumbersTheyHold)
{
    // 0 and 200 lie outside the menu's 1 to 127, so those two boxes must show no selection (id 0),
    // while 24 is shown as it is.
    gQOR_FX_TUNER_CC_NUM = 0;
    gQOR_FX_TEMPO_CC_NUM = 200;
    gQOR_FX_LOOPER1REC_CC_NUM = 24;
    EditorSettingsDialog dialog;
    EXPECT_EQ (dialog.controllerBoxes[0].getSelectedId(), 0);
    EXPECT_EQ (dialog.controllerBoxes[1].getSelectedId(), 0);
    EXPECT_EQ (dialog.controllerBoxes[2].getSelectedId(), 24);
    // The items' ids are the controller numbers themselves, starting at 1. ComboBox keeps id 0 for
    // "nothing selected", so controller 0 cannot be offered.
    EXPECT_EQ (dialog.controllerBoxes[0].getNumItems(), 127);
    EXPECT_EQ (dialog.controllerBoxes[0].getItemId (0), 1);
    // The boxes and labels are plain arrays matched to the settings by index, so these two checks
    // pin the order: a menu moved in one array but not in the others would write another
    // function's controller.
    EXPECT_EQ (dialog.controllerBoxes[11].getName(), "looper2rev");
    EXPECT_EQ (dialog.controllerLabels[5].getText(), "Looper1 Stack :");
    EXPECT_EQ (gQOR_FX_TUNER_CC_NUM, 0) << "showing writes nothing";
}

TEST (EditorSettingsDialog, TheDelaySliderWritesBothPausesAndKeepsKeyAndTypedChanges)
{
    // Both settings start at the same 90, so the check below fails if the slider moves just one of
    // them.
    gQOR_FX_MIDI_BUFFER_DELAY = 90;
    gQOR_FX_MIDI_BUFFER_DELAY_TEMP = 90;
    EditorSettingsDialog dialog;

    typeValue (dialog.delaySlider, 40.0);
    EXPECT_EQ (gQOR_FX_MIDI_BUFFER_DELAY, 40);
    EXPECT_EQ (gQOR_FX_MIDI_BUFFER_DELAY_TEMP, 40) << "the pause put back after the unit's USB ports";

    // Goes through the slider's own text parsing, as typing in its box does: "125 ms" must lose
    // its suffix and come out as 125.
    dialog.delaySlider.setValue (dialog.delaySlider.getValueFromText ("125 ms"), juce::sendNotificationSync);
    EXPECT_EQ (gQOR_FX_MIDI_BUFFER_DELAY, 125);
    typeValue (dialog.refreshSlider, 75.0);
    EXPECT_EQ (gQOR_FX_MIDI_PARAM_REFRESH_RATE, 75);
}

TEST (EditorSettingsDialog, TheBufferSizeFieldTakesTheLeadingNumberOfAtLeastOneByte)
{
    // Leading spaces and trailing letters are tolerated, so "128abc" gives 128. Text without a
    // leading number, values below 1 and numbers too large for an int, such as 99999999999, leave
    // the stored 256 alone.
    const std::tuple<const char*, int> cases[] = {
        { "512", 512 }, { "128abc", 128 }, { " 64", 64 }, { "", 256 },
        { "0", 256 },   { "abc", 256 },    { "-5", 256 }, { "99999999999", 256 },
    };
    for (const auto& [typed, expected] : cases)
    {
        // Put back in each round before the dialog is built, since the refused texts are
        // recognised by finding 256 unchanged.
        gQOR_FX_MIDI_BUFFER_SIZE = 256;
        EditorSettingsDialog dialog;
        dialog.bufferSizeField.setText (typed, true);
        MessageLoop::runPosted(); // the field tells its listeners on the next message
        EXPECT_EQ (gQOR_FX_MIDI_BUFFER_SIZE, expected) << "\"" << typed << "\"";
    }
}

// Every control of the mouse and undo tabs and of both single-page windows: once changed, its setting holds the value,
// and the window opened again shows it.
TEST (PreferenceControls, EveryControlWritesItsSettingAtOnceAndShowsItNextTime)
{
    // One control's round trip. The setting is given its before value, a window is built and
    // changed, the setting must equal after, and a second window must show it. The before and
    // after values have to differ, or a control that writes nothing would pass.
    struct Row
    {
        const char* name;
        int* setting;
        int before;                                         // the setting when the window opens
        // Receives the window as a plain Component and casts it down without a check, so a row's
        // functions must belong to the same class as the window its maker builds.
        std::function<void (juce::Component&)> change;      // what the user does
        int after;                                          // the setting then
        std::function<bool (juce::Component&)> showsChange; // the control, in a window opened afterwards
        // Placed last with a default so that rows which do not depend on tracking can leave it
        // out.
        int circularMode = -1;                              // the tracking the control needs to be usable, -1 any
    };
    // These helpers take an accessor that finds a control in a given window, and return a function
    // that looks it up when called. Nothing points into a particular window, so a row can be used
    // on the first window and again on the one built after it is gone.
    const auto toggle = [] (auto member) { return [member] (juce::Component& c) { click (*member (c)); }; };
    const auto isOn = [] (auto member)
    { return [member] (juce::Component& c) { return member (c)->getToggleState(); }; };
    // For rows that switch a setting from 1 to 0, where the reopened control must be unticked.
    const auto isOff = [] (auto member)
    { return [member] (juce::Component& c) { return ! member (c)->getToggleState(); }; };
    const auto slide = [] (auto member, double value)
    { return [member, value] (juce::Component& c) { typeValue (*member (c), value); }; };
    // An exact comparison is fine here, as the rows use whole numbers, which a double holds
    // exactly.
    const auto shows = [] (auto member, double value)
    { return [member, value] (juce::Component& c) { return member (c)->getValue() == value; }; };
    const auto choose = [] (auto member, int id)
    { return [member, id] (juce::Component& c) { member (c)->setSelectedId (id, juce::sendNotificationSync); }; };
    const auto selected = [] (auto member, int id)
    { return [member, id] (juce::Component& c) { return member (c)->getSelectedId() == id; }; };
// Each macro makes a small accessor that returns the address of one named control. A macro is used
// because the field name itself has to be passed in; all four are undefined again at the end of
// the test.
#define QE_MOUSE(field) [] (juce::Component& c) { return &static_cast<MouseTab&> (c).field; }
#define QE_UNDO(field) [] (juce::Component& c) { return &static_cast<UndoRedoTab&> (c).field; }
#define QE_GUI(field) [] (juce::Component& c) { return &static_cast<AppSettingsDialog&> (c).field; }
#define QE_EDIT(field) [] (juce::Component& c) { return &static_cast<EditorSettingsDialog&> (c).field; }

    using Make = std::function<std::unique_ptr<juce::Component>()>;
    // The makers build a new window per call, as each row needs two: one to change and one to open
    // afterwards. They return the base type so that one table can hold all the window classes.
    const Make mouse = [] { return std::make_unique<MouseTab>(); };
    const Make undo = [] { return std::make_unique<UndoRedoTab>(); };
    const Make gui = [] { return std::make_unique<AppSettingsDialog>(); };
    const Make editor = [] { return std::make_unique<EditorSettingsDialog>(); };

    // Several settings have a control in both the mouse tab and the application window, and both
    // are listed because each is wired separately. The rows share global settings, so a row must
    // not count on what an earlier one left: it gives its own before value and, where it matters,
    // the tracking mode.
    const std::vector<std::pair<Make, Row>> rows = {
        { mouse,
          { "mouse: linear", &gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE, 1, toggle (QE_MOUSE (linearToggle)), 0,
            isOn (QE_MOUSE (linearToggle)) } },
        { mouse,
          { "mouse: wrap", &gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE_WRAP, 0, toggle (QE_MOUSE (wrapToggle)), 1,
            isOn (QE_MOUSE (wrapToggle)), 1 } },
        { mouse,
          { "mouse: horizontal", &gQOR_FX_WIDGET_MOUSE_ORIENTATATION, 0, toggle (QE_MOUSE (horizontalToggle)), 1,
            isOn (QE_MOUSE (horizontalToggle)), 0 } },
        { mouse,
          { "mouse: reverse", &gQOR_FX_WIDGET_MOUSE_REVERSE, 0, toggle (QE_MOUSE (reverseToggle)), 1,
            isOn (QE_MOUSE (reverseToggle)), 0 } },
        { mouse,
          { "mouse: acceleration", &gQOR_FX_WIDGET_MOUSE_ACCELERATION, 3, slide (QE_MOUSE (accelerationSlider), 7), 7,
            shows (QE_MOUSE (accelerationSlider), 7), 0 } },
        { mouse,
          { "mouse: tooltips", &gQOR_FX_SHOW_ALL_TOOLTIPS, 0, toggle (QE_MOUSE (tooltipsToggle)), 1,
            isOn (QE_MOUSE (tooltipsToggle)) } },
        { mouse,
          { "mouse: widget tooltips", &gQOR_FX_SHOW_WIDGET_TOOLTIPS, 0, toggle (QE_MOUSE (widgetTooltipsToggle)), 1,
            isOn (QE_MOUSE (widgetTooltipsToggle)) } },
        { mouse,
          { "mouse: wheel", &gQOR_FX_PSM_MOUSEWHEEL_OPTION, 0, toggle (QE_MOUSE (wheelToggle)), 1,
            isOn (QE_MOUSE (wheelToggle)) } },
        { mouse,
          { "mouse: warn in trees", &gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES, 1, toggle (QE_MOUSE (warnTreesToggle)),
            0, isOff (QE_MOUSE (warnTreesToggle)) } },
        { mouse,
          { "mouse: warn in views", &gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_VIEWS, 0, toggle (QE_MOUSE (warnViewsToggle)),
            1, isOn (QE_MOUSE (warnViewsToggle)) } },
        { mouse,
          { "mouse: banks as volumes", &gQOR_FX_DRAG_AND_DROP_TREAT_BANK_AS_VOLUME, 1,
            toggle (QE_MOUSE (banksAsVolumesToggle)), 0, isOff (QE_MOUSE (banksAsVolumesToggle)) } },
        { mouse,
          { "mouse: within a bank", &gQOR_FX_DRAG_AND_DROP_WITHIN_BANK_DEFAULT, 1, choose (QE_MOUSE (withinBankBox), 3),
            3, selected (QE_MOUSE (withinBankBox), 3) } },
        { undo,
          { "undo: grid levels", &gQOR_FX_GRID_LEVELS_OF_UNDO, 10, slide (QE_UNDO (gridSlider), 33), 33,
            shows (QE_UNDO (gridSlider), 33) } },
        { gui,
          { "GUI: linear", &gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE, 1, toggle (QE_GUI (linearToggle)), 0,
            isOn (QE_GUI (linearToggle)) } },
        { gui,
          { "GUI: wrap", &gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE_WRAP, 0, toggle (QE_GUI (wrapToggle)), 1,
            isOn (QE_GUI (wrapToggle)), 1 } },
        { gui,
          { "GUI: horizontal", &gQOR_FX_WIDGET_MOUSE_ORIENTATATION, 0, toggle (QE_GUI (horizontalToggle)), 1,
            isOn (QE_GUI (horizontalToggle)), 0 } },
        { gui,
          { "GUI: reverse", &gQOR_FX_WIDGET_MOUSE_REVERSE, 0, toggle (QE_GUI (reverseToggle)), 1,
            isOn (QE_GUI (reverseToggle)), 0 } },
        { gui,
          { "GUI: acceleration", &gQOR_FX_WIDGET_MOUSE_ACCELERATION, 3, slide (QE_GUI (accelerationSlider), 9), 9,
            shows (QE_GUI (accelerationSlider), 9), 0 } },
        { gui,
          { "GUI: display offset", &gQOR_FX_DISPLAY_OFFSET, 0, toggle (QE_GUI (offsetOneToggle)), 1,
            isOn (QE_GUI (offsetOneToggle)) } },
        { gui,
          { "GUI: refresh", &gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS, 50, slide (QE_GUI (guiRateSlider), 20), 20,
            shows (QE_GUI (guiRateSlider), 20) } },
        { gui,
          { "GUI: meters", &gQOR_FX_METER_UPDATE_RATE_MILLISECONDS, 15, slide (QE_GUI (meterRateSlider), 30), 30,
            shows (QE_GUI (meterRateSlider), 30) } },
        { gui,
          { "GUI: tooltips", &gQOR_FX_SHOW_ALL_TOOLTIPS, 0, toggle (QE_GUI (tooltipsToggle)), 1,
            isOn (QE_GUI (tooltipsToggle)) } },
        { gui,
          { "GUI: widget tooltips", &gQOR_FX_SHOW_WIDGET_TOOLTIPS, 0, toggle (QE_GUI (widgetTooltipsToggle)), 1,
            isOn (QE_GUI (widgetTooltipsToggle)) } },
        { gui,
          { "GUI: undo", &gQOR_FX_GRID_LEVELS_OF_UNDO, 10, slide (QE_GUI (undoSlider), 44), 44,
            shows (QE_GUI (undoSlider), 44) } },
        { editor,
          { "editor: auto-recall", &gQOR_FX_AUTO_RECALL_PRESET, 1, toggle (QE_EDIT (autoRecallToggle)), 0,
            isOff (QE_EDIT (autoRecallToggle)) } },
        { editor,
          { "editor: auto-refresh", &gQOR_FX_AUTO_REFRESH_PARAMETERS, 0, toggle (QE_EDIT (autoRefreshToggle)), 1,
            isOn (QE_EDIT (autoRefreshToggle)) } },
        { editor,
          { "editor: MIDI log", &gQOR_FX_MIDI_LOG_ENABLED, 0, toggle (QE_EDIT (midiLogToggle)), 1,
            isOn (QE_EDIT (midiLogToggle)) } },
        { editor,
          { "editor: delay", &gQOR_FX_MIDI_BUFFER_DELAY, 90, slide (QE_EDIT (delaySlider), 300), 300,
            shows (QE_EDIT (delaySlider), 300) } },
        { editor,
          { "editor: hardware refresh", &gQOR_FX_MIDI_PARAM_REFRESH_RATE, 60, slide (QE_EDIT (refreshSlider), 250), 250,
            shows (QE_EDIT (refreshSlider), 250) } },
        { editor,
          { "editor: buffer size", &gQOR_FX_MIDI_BUFFER_SIZE, 256,
            [] (juce::Component& c)
            {
                // setText notifies the field's listeners by default. The queue is run inside this
                // function, while the window still exists, so the change arrives before the window
                // closes.
                static_cast<EditorSettingsDialog&> (c).bufferSizeField.setText ("96");
                MessageLoop::runPosted(); // the field tells its listeners on the next message
            },
            96,
            [] (juce::Component& c)
            { return static_cast<EditorSettingsDialog&> (c).bufferSizeField.getText() == "96"; } } },
    };

    // The table is const, so it is copied before the controller rows, which are built in a loop,
    // are added.
    std::vector<std::pair<Make, Row>> all = rows;
    // The twelve controller menus.
    for (size_t i = 0; i < EditorSettingsDialog::numControllers; ++i)
        all.push_back ({ editor,
                         { "editor: a controller", EditorSettingsDialog::controllerSettings()[i], 20,
                           [i] (juce::Component& c)
                           {
                               // The numbers run from 100 to 111, one for each menu, all within 1
                               // to 127 and different from the starting 20. A box tied to another
                               // menu's setting would leave its own at 20 and fail. The index is
                               // captured by value, as the function runs after the loop has ended.
                               static_cast<EditorSettingsDialog&> (c).controllerBoxes[i].setSelectedId (
                                   100 + (int) i, juce::sendNotificationSync);
                           },
                           100 + (int) i,
                           [i] (juce::Component& c) {
                               return static_cast<EditorSettingsDialog&> (c).controllerBoxes[i].getSelectedId()
                                      == 100 + (int) i;
                           } } });

    for (const auto& [make, row] : all)
    {
        SCOPED_TRACE (row.name);
        // Both the tracking mode and the setting must be in place before the window is built,
        // because the controls read them then. For example, the acceleration rows need mode 0, or
        // the slider would open disabled.
        if (row.circularMode >= 0)
            gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE = row.circularMode;
        *row.setting = row.before;
        {
            // The block destroys the first window before the next check, so a window that resets
            // or rewrites its setting on closing is caught.
            auto window = make();
            row.change (*window);
            EXPECT_EQ (*row.setting, row.after);
        }
        EXPECT_EQ (*row.setting, row.after) << "closing keeps the change";
        // A new window has nothing but the stored setting to go by, so this shows that the control
        // reads the same setting it writes.
        auto again = make();
        EXPECT_TRUE (row.showsChange (*again));
    }
#undef QE_MOUSE
#undef QE_UNDO
#undef QE_GUI
#undef QE_EDIT
}
