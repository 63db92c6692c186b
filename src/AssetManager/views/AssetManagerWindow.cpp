/*
 * Keeps one asset-manager window behind an atomic pointer and moves it on and off the desktop
 * without destroying its views. showWindow reads the editor's preset path, fetches the window and
 * adds a view if none shows that path yet. The title bar buttons lead to the menu choice methods,
 * the settings window or the editor timer, which brings back a hidden or docked editor window.
 * Views and a docked editor window are both documents of the same panel, so code that wants views
 * filters by type. The status timer depends on visibility and on desktop state, so a change of
 * either must be followed by updateStatusTimer.
 */
#include "AssetManagerWindow.h"

#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/views/AssetManagerComponent.h"
#include "AssetManager/views/Nyo_ViewportComponent.h"
#include "preferences/PreferenceWindows.h"
#include "presets/PresetManager.h"
#include "skins/SkinManager.h"

#include "core/QorFxComponent.h"
#include "core/SettingsKeys.h"
#include "core/StandaloneFilterWindow.h"
#include "framework/DialogService.h"
#include "windows/MDIPanel.h"
#include "windows/Nyo_LookAndFeel.h"

// Null before the first creation and again once deletion begins, so lock-free readers must test
// what they load.
std::atomic<AssetManagerWindow*> AssetManagerWindow::instance { nullptr };

namespace
{
// Function-local, so the lock is constructed on first use whatever the order of static
// initialisation. juce::CriticalSection is re-entrant: a nested call on the thread holding it gets
// through, which is why creating() is needed as well.
juce::CriticalSection& creationLock()
{
    static juce::CriticalSection lock;
    return lock;
}

// True while the constructor runs. It is read and written with creationLock() held, so a plain
// bool is enough.
bool& creating()
{
    static bool flag = false;
    return flag;
}
} // namespace

// Double-checked creation: the usual call returns from the first load without locking, and the
// second load catches a window that another thread finished while this one waited for the lock.
AssetManagerWindow* AssetManagerWindow::getInstance()
{
    if (auto* existing = instance.load())
        return existing;

    const juce::ScopedLock sl (creationLock());
    if (auto* existing = instance.load())
        return existing;
    // Reached when code run by the constructor asks for the window again on the same thread; null
    // stops a second window from being built inside the first.
    if (creating())
        return nullptr;

    creating() = true;
    auto* created = new AssetManagerWindow();
    creating() = false;
    // Published after the constructor has returned, so a thread that skips the lock can't pick up
    // a half-built window.
    instance.store (created);
    return created;
}

void AssetManagerWindow::deleteInstance()
{
    const juce::ScopedLock sl (creationLock());
    // The pointer is emptied before the delete starts, so getInstanceWithoutCreating gives null
    // while the destructor runs.
    if (auto* existing = instance.exchange (nullptr))
        delete existing;
}

AssetManagerWindow::AssetManagerWindow()
  : juce::DocumentWindow ("Qor-Manage", juce::Colours::lightgrey, juce::DocumentWindow::allButtons, false)
{
    // Made off the desktop: a window on the desktop ticks the framework's frame timer a hundred times a second even
    // while hidden. showWindow puts it there, closing takes it off again.
    setUsingNativeTitleBar (false);

    const auto makeButton = [this] (const char* name, const char* text)
    {
        auto button = std::make_unique<juce::TextButton> (text);
        button->setName (name);
        button->addListener (this);
        button->setColour (juce::TextButton::buttonColourId, juce::Colours::darkgrey);
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colours::grey);
        button->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::lightgrey);
        // The Component:: qualification steps past ResizableWindow's own debug-build overload,
        // which discourages children beside the content component. These buttons sit in the title
        // bar, outside the content.
        Component::addAndMakeVisible (button.get());
        return button;
    };
    // All four must exist before the calls below that can lead to resized(), which dereferences
    // them without a check.
    windowButton = makeButton ("WindowButton", "Window");
    settingsButton = makeButton ("SettingsButton", "Settings");
    viewButton = makeButton ("ViewButton", "View");
    editorButton = makeButton ("EditorButton", "Qor-Edit");

    panel = new MDIPanel();
    setContentOwned (panel, false);
    setResizable (true, false);
    setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);

    resized();
}

AssetManagerWindow::~AssetManagerWindow()
{
    // A failed compare_exchange_strong overwrites its first argument, hence the local copy of
    // this. After deleteInstance the pointer is null already and stays so; after a direct delete
    // it is cleared here.
    auto* self = this;
    instance.compare_exchange_strong (self, nullptr);
    windowButton.reset();
    settingsButton.reset();
    viewButton.reset();
    editorButton.reset();
    // Must run before clearContentComponent(), because the views to save are read from the panel.
    if (gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS != 0)
        saveViewSettings (true);
    stopTimer (statusTimerId);
    stopTimer (editorTimerId);
    clearContentComponent(); // the panel goes while the window is still whole: a docked editor returns to the desktop
}

// Asking for the path does not create a preset manager. The result is empty without a manager,
// without a source and without a loaded database.
juce::String AssetManagerWindow::currentSourcePath()
{
    auto* presets = PresetManager::getInstanceWithoutCreating();
    if (presets == nullptr || presets->getSourceMode() == PresetManager::noSource)
        return {};
    auto* db = presets->getCurrentlyLoadedDatabase();
    return db != nullptr ? db->dbPath : juce::String();
}

// Works in two stages: first the views are brought in line with the path, then the window is
// raised or put on the desktop. A null window means the call came from inside its constructor.
void AssetManagerWindow::showWindow (juce::Component* editor)
{
    const auto path = currentSourcePath();
    auto* window = getInstance();
    if (window == nullptr)
        return;

    if (! window->shownOnce)
    {
        window->shownOnce = true;
        // Must be set before findEditorWindow() below, which goes through it. It is taken on the
        // first call alone, and the SafePointer turns null if the editor is deleted.
        window->editorComponent = editor;
        // Visible but not yet on the desktop, so isShowing() further down is still false and the
        // first call goes on to addToDesktop.
        window->setVisible (true);
        window->setBackgroundColour (juce::Colours::black);
        window->setTitleBarTextCentred (false);
        // An empty path passes this test too while there is no view, so the window opens with one
        // view even without a source.
        if (window->findViewWithPathOf (path) == nullptr)
            window->createViewForPath (path, nullptr);
        if (auto* editorWindow = window->findEditorWindow())
            window->centreAroundComponent (editorWindow, defaultWidth, defaultHeight);
        else
            window->centreAroundComponent (editor, defaultWidth, defaultHeight);
        window->panel->setLayoutMode (MDIPanel::docked);
    }
    else if (path.isNotEmpty() ? window->findViewWithPathOf (path) == nullptr : window->panel->getNumDocuments() == 0)
    {
        // With a path, a view already showing it prevents a duplicate. Without one the number of
        // documents decides, and a docked editor window counts among them.
        window->createViewForPath (path, nullptr);
    }

    if (window->isShowing())
    {
        if (window->isMinimised())
            window->setMinimised (false);
        window->toFront (true);
        return;
    }

    // Reached when the window is hidden, off the desktop or minimised, since JUCE counts none of
    // these as showing.
    window->setMinimised (false);
    window->setVisible (true);
    window->addToDesktop (window->getDesktopWindowStyleFlags(), nullptr);
    // The visibility callback ran before the window was on the desktop and left the timer stopped,
    // so the state has to be evaluated again here.
    window->updateStatusTimer();
    window->toFront (true);
    window->resized();
}

// Can be called after any show or hide: a running timer is left alone, so shownStatus is cleared
// just on the change from stopped to running.
void AssetManagerWindow::updateStatusTimer()
{
    // The status line is only looked at while someone can see it.
    const auto wanted = isOnDesktop() && isVisible();
    if (wanted && ! isTimerRunning (statusTimerId))
    {
        shownStatus.clear(); // what was painted before it was hidden may be stale
        // A setting of 0 or less becomes an interval of 1 ms; 50 stays 50.
        startTimer (statusTimerId, juce::jmax (1, gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS));
    }
    else if (! wanted)
    {
        stopTimer (statusTimerId);
    }
}

void AssetManagerWindow::visibilityChanged()
{
    juce::DocumentWindow::visibilityChanged();
    updateStatusTimer();
}

// The view joins the panel, and its node is matched to its own description, before setSources
// points it at the path. The counter never goes back: after closing "View : 1" of views 0 to 2,
// the next one is "View : 3".
AssetManagerComponent* AssetManagerWindow::createViewForPath (const juce::String& path, juce::XmlElement* node)
{
    const auto n = viewCounter++;
    const auto title = "View : " + juce::String (n);
    auto* view = new AssetManagerComponent (title);
    view->setComponentID (title); // the name becomes the source's title
    // The view hears the window's change messages, including the one sent below, which the message
    // loop delivers later and not inside sendChangeMessage().
    addChangeListener (view);
    panel->addDocument (view, juce::Colours::grey, true);
    // A node of another view's description would dangle once that view closes: the new view starts from its own node
    // of the same function, or from the path alone.
    if (auto* own = view->getViewDocument();
        node != nullptr && (own == nullptr || own->findParentElementOf (node) == nullptr))
    {
        // The function attribute is the key that links matching nodes in two separate trees;
        // without it setSources gets a null node.
        const auto function = node->getStringAttribute ("function");
        node = function.isEmpty() ? nullptr
                                  : QMXMLParserHelper::findNodeFromParentWithAttributeAndValue (
                                      view->getTreeRoot(), "NODE", "function", function);
    }
    view->setSources (path, view, node);
    view->restartHistory(); // the skin's default source, shown while the view was built, was never seen
    sendChangeMessage();
    resized();
    return view;
}

// The cast drops documents of other types, such as a docked editor window, so the result can be
// shorter than getNumDocuments(). The pointers are not owned by the array and go stale when a view
// closes.
juce::Array<AssetManagerComponent*> AssetManagerWindow::getViews() const
{
    juce::Array<AssetManagerComponent*> views;
    for (int i = 0; i < panel->getNumDocuments(); ++i)
        if (auto* view = dynamic_cast<AssetManagerComponent*> (panel->getDocument (i)))
            views.add (view);
    return views;
}

// A case-sensitive string comparison: two spellings of one folder count as different sources.
AssetManagerComponent* AssetManagerWindow::findViewWithPathOf (const juce::String& path) const
{
    for (auto* view : getViews())
        if (view->getSourcePath() == path)
            return view;
    return nullptr;
}

// Null before the first showWindow, after the editor is deleted, or if the component is not a
// QorFxComponent, so callers test the result.
juce::DocumentWindow* AssetManagerWindow::findEditorWindow() const
{
    if (auto* editor = dynamic_cast<QorFxComponent*> (editorComponent.getComponent()))
        return editor->getMainWindow();
    return nullptr;
}

// Places the buttons from right to left, each 50 wide and 6 away from its neighbour. At width 1036
// they start at 890, 834, 778 and 722, which leaves 96 pixels on the right for the title bar's own
// buttons.
void AssetManagerWindow::resized()
{
    const auto height = juce::jmax (1, getTitleBarHeight() - 6);
    editorButton->setBounds (getWidth() - 146, 6, 50, height);
    settingsButton->setBounds (editorButton->getX() - 56, 6, 50, height);
    windowButton->setBounds (settingsButton->getX() - 56, 6, 50, height);
    viewButton->setBounds (windowButton->getX() - 56, 6, 50, height);
    juce::DocumentWindow::resized();
}

// The layout ticks its own entry and decides which arrangements are enabled: Tile and Cascade need
// floating, Distribute takes floating or docked, and tabbed greys all three.
juce::PopupMenu AssetManagerWindow::createWindowMenu (int layoutMode)
{
    juce::PopupMenu menu;
    menu.addItem (dockedItem, "Docked", true, layoutMode == MDIPanel::docked);
    menu.addItem (floatingItem, "Floating", true, layoutMode == MDIPanel::floating);
    menu.addItem (tabbedItem, "Tabbed", true, layoutMode == MDIPanel::tabbed);
    menu.addSeparator();

    juce::PopupMenu arrange;
    arrange.addItem (tileItem, "Tile", layoutMode == MDIPanel::floating);
    arrange.addItem (cascadeItem, "Cascade", layoutMode == MDIPanel::floating);
    arrange.addItem (distributeItem, "Distribute", layoutMode == MDIPanel::floating || layoutMode == MDIPanel::docked);
    menu.addSubMenu ("Arrange...", arrange);
    return menu;
}

// An arrangement is passed on without testing the layout again; the greyed entries of
// createWindowMenu are what ties it to a fitting layout.
void AssetManagerWindow::applyWindowMenuChoice (int itemId)
{
    switch (itemId)
    {
        case tabbedItem:
            panel->setLayoutMode (MDIPanel::tabbed);
            break;
        case floatingItem:
            panel->setLayoutMode (MDIPanel::floating);
            break;
        case dockedItem:
            panel->setLayoutMode (MDIPanel::docked);
            break;
        case tileItem:
            panel->arrangeWindows (MDIPanel::tile);
            break;
        case cascadeItem:
            panel->arrangeWindows (MDIPanel::cascade);
            break;
        case distributeItem:
            panel->arrangeWindows (MDIPanel::distribute);
            break;
        default:
            break;
    }
}

juce::PopupMenu AssetManagerWindow::createViewMenu (bool commandHeld, bool persistent)
{
    // The folder constants double as menu ids, and applyViewMenuChoice hands them unchanged to
    // getWorkspaceFolderPath. An added entry must lie between 1 and 99: 0 means a dismissed menu
    // and 100 starts the fixed items.
    static const std::pair<int, const char*> places[] = {
        { WorkspaceFolders::QORFX_BANKA, "Qor-Fx BankA" },
        { WorkspaceFolders::QORFX_BANKB, "Qor-Fx BankB" },
        { WorkspaceFolders::QORFX_BANKC, "Qor-Fx BankC" },
        { WorkspaceFolders::QORFX_CABS, "Qor-Fx Cabs" },
        { WorkspaceFolders::QOREDIT_BANKS, "Qor-Edit Banks" },
        { WorkspaceFolders::QOREDIT_PRESETS, "Qor-Edit Presets" },
        { WorkspaceFolders::QOREDIT_CABS, "Qor-Edit Cabs" },
        { WorkspaceFolders::QOREDIT_EFFECTS, "Qor-Edit Effects" },
        { WorkspaceFolders::UTILITIES_SNAPSHOTS, "Snapshots" },
        { WorkspaceFolders::UTILITIES_BACKUPS, "Backups" },
        { WorkspaceFolders::UTILITIES_LIMBO, "Limbo" },
        { WorkspaceFolders::COMPUTER_DESKTOP, "Desktop" },
        { WorkspaceFolders::COMPUTER_DOCUMENTS, "Documents" },
    };
    juce::PopupMenu newView;
    for (const auto& [id, name] : places)
        newView.addItem (id, name);

    juce::PopupMenu menu;
    menu.addSubMenu ("New View...", newView);
    menu.addSeparator();
    if (commandHeld)
    {
        menu.addItem (persistViewsItem, "Persist View Settings Accross Sessions", true, persistent);
        juce::PopupMenu load, save;
        load.addItem (loadDefaultViewsItem, "Default");
        load.addItem (loadUserViewsItem, "User");
        save.addItem (saveDefaultViewsItem, "Default");
        save.addItem (saveUserViewsItem, "User");
        menu.addSubMenu ("Load View Settings", load);
        menu.addSubMenu ("Save View Settings", save);
    }
    else
    {
        // Carries the same id as "Default" in the load submenu, so both run the same case.
        menu.addItem (loadDefaultViewsItem, "Reset View Settings");
    }
    return menu;
}

void AssetManagerWindow::saveViewSettings (bool user)
{
    const auto views = getViews();
    // getFirst() on an empty array gives null, which the last line would dereference.
    if (views.isEmpty())
        return;
    for (auto* view : views)
        view->getListView().storeCurrentView();
    views.getFirst()->saveUserViewXML (user);
}

// Ids below 100 open a view on a place, the rest are actions. The comparisons turn the id into the
// user flag: 102 loads with true, 101 with false.
void AssetManagerWindow::applyViewMenuChoice (int itemId)
{
    if (itemId <= 0)
        return;
    if (itemId < persistViewsItem)
    {
        if (auto* helper = QMXMLParserHelper::getInstance())
            createViewForPath (helper->getWorkspaceFolderPath (itemId), nullptr);
        return;
    }
    switch (itemId)
    {
        // Flips the setting and returns at once, while loading and saving go on to raise the
        // window and lay it out again.
        case persistViewsItem:
            gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS = gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS != 0 ? 0 : 1;
            return;
        case loadDefaultViewsItem:
        case loadUserViewsItem:
            if (auto* skins = SkinManager::getInstance())
                skins->loadUserQMXML (itemId == loadUserViewsItem);
            break;
        case saveDefaultViewsItem:
        case saveUserViewsItem:
            saveViewSettings (itemId == saveUserViewsItem);
            break;
        default:
            return;
    }
    toFront (true);
    resized();
}

void AssetManagerWindow::buttonClicked (juce::Button* button)
{
    if (button == viewButton.get())
    {
        // Read before the menu opens, since the key state decides which items it gets.
        // isCommandDown() means Command on macOS and Ctrl elsewhere.
        const auto commandHeld = juce::ModifierKeys::getCurrentModifiersRealtime().isCommandDown();
        const auto chosen = DialogService::get().showPopupMenu (
            createViewMenu (commandHeld, gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS != 0),
            juce::PopupMenu::Options().withTargetComponent (button));
        applyViewMenuChoice (chosen);
        return;
    }
    if (button == settingsButton.get())
    {
        PreferenceWindows::showApplicationSettings (editorComponent.getComponent(), this, auditionsTab);
        // Its Mouse tab holds "Show Tooltips": the editor takes it as it does from its own settings menu.
        if (auto* editor = dynamic_cast<QorFxComponent*> (editorComponent.getComponent()))
            editor->takeTooltipSetting();
        return;
    }
    if (button == windowButton.get())
    {
        const auto chosen = DialogService::get().showPopupMenu (
            createWindowMenu (panel->getLayoutMode()), juce::PopupMenu::Options().withTargetComponent (button));
        applyWindowMenuChoice (chosen);
        sendChangeMessage(); // with or without a choice
    }
    else if (button == editorButton.get())
    {
        if (auto* editorWindow = findEditorWindow())
        {
            if (editorWindow->isMinimised())
                editorWindow->setMinimised (false);
            editorWindow->toFront (true);
        }
        // Raising is not enough for a hidden editor window, so timerCallback follows up after 400
        // ms. Another press within that time restarts the countdown.
        startTimer (editorTimerId, editorTimerDelayMs);
    }
}

void AssetManagerWindow::timerCallback (int timerId)
{
    if (timerId == statusTimerId)
    {
        // Just the left 432 pixels of the title bar are invalidated, and not on a tick where the
        // look and feel reports no need.
        if (Nyo_LookAndFeel::statusNeedsPainting (shownStatus))
            repaint (0, 0, 432, getTitleBarHeight()); // the status line
        return;
    }
    if (timerId != editorTimerId)
        return;

    // JUCE timers repeat until stopped, so this makes it a one-shot. The window is looked up
    // afresh because the editor may have gone since the click.
    stopTimer (editorTimerId);
    auto* editorWindow = findEditorWindow();
    if (editorWindow == nullptr)
        return;

    if (editorWindow->isShowing())
    {
        if (editorWindow->isMinimised())
            editorWindow->setMinimised (false);
        editorWindow->toFront (true);
        return;
    }

    // An editor window left docked in this hidden window comes out of the panel first.
    if (! editorWindow->isOnDesktop())
    {
        panel->closeDocument (editorWindow, true);
        if (auto* dockable = dynamic_cast<MDIPanelWindow*> (editorWindow))
            dockable->returnToOwnPlace();
    }
    editorWindow->setMinimised (false);
    editorWindow->setVisible (true);
    // Asked again because returnToOwnPlace may already have put the window on the desktop.
    if (! editorWindow->isOnDesktop())
        editorWindow->addToDesktop (editorWindow->getDesktopWindowStyleFlags(), nullptr);
    editorWindow->toFront (true);
    editorWindow->resized();
}

// Undocking comes first, otherwise the editor would vanish with the panel it sits in. An editor
// window that is on the desktop is left alone.
void AssetManagerWindow::closeButtonPressed()
{
    if (auto* editorWindow = findEditorWindow(); editorWindow != nullptr && ! editorWindow->isOnDesktop())
    {
        panel->closeDocument (editorWindow, true);
        // Out of a panel that goes away with this window: back to its own place, not to the docked column's.
        if (auto* dockable = dynamic_cast<MDIPanelWindow*> (editorWindow))
            dockable->returnToOwnPlace();
    }
    // The object, its views and its layout survive. shownOnce stays true, so the next showWindow
    // skips the centring and the docked default.
    setVisible (false);
    removeFromDesktop();
    updateStatusTimer();
}
