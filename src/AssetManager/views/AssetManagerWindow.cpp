#include "AssetManagerWindow.h"

#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/views/AssetListPane.h"

#include "core/QorFxComponent.h"
#include "core/SettingsKeys.h"
#include "core/StandaloneFilterWindow.h"
#include "framework/DialogService.h"
#include "windows/MDIPanel.h"
#include "windows/Nyo_LookAndFeel.h"

std::atomic<AssetManagerWindow*> AssetManagerWindow::instance { nullptr };

namespace
{
juce::CriticalSection& creationLock()
{
    static juce::CriticalSection lock;
    return lock;
}

bool& creating()
{
    static bool flag = false;
    return flag;
}
} // namespace

AssetManagerWindow* AssetManagerWindow::getInstance()
{
    if (auto* existing = instance.load())
        return existing;

    const juce::ScopedLock sl (creationLock());
    if (auto* existing = instance.load())
        return existing;
    if (creating())
        return nullptr;

    creating() = true;
    auto* created = new AssetManagerWindow();
    creating() = false;
    instance.store (created);
    return created;
}

void AssetManagerWindow::deleteInstance()
{
    const juce::ScopedLock sl (creationLock());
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
        Component::addAndMakeVisible (button.get());
        return button;
    };
    windowButton = makeButton ("WindowButton", "Window");
    editorButton = makeButton ("EditorButton", "Qor-Edit");

    panel = new MDIPanel();
    setContentOwned (panel, false);
    setResizable (true, false);
    setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);

    resized();
}

AssetManagerWindow::~AssetManagerWindow()
{
    auto* self = this;
    instance.compare_exchange_strong (self, nullptr);
    windowButton.reset();
    editorButton.reset();
    stopTimer (statusTimerId);
    stopTimer (editorTimerId);
    clearContentComponent(); // the panel goes while the window is still whole: a docked editor returns to the desktop
}

void AssetManagerWindow::showWindow (juce::Component* editor)
{
    auto* window = getInstance();
    if (window == nullptr)
        return;

    if (! window->shownOnce)
    {
        window->shownOnce = true;
        window->editorComponent = editor;
        window->setVisible (true);
        window->setBackgroundColour (juce::Colours::black);
        window->setTitleBarTextCentred (false);
        if (auto* editorWindow = window->findEditorWindow())
            window->centreAroundComponent (editorWindow, defaultWidth, defaultHeight);
        else
            window->centreAroundComponent (editor, defaultWidth, defaultHeight);
        window->panel->setLayoutMode (MDIPanel::docked);
    }
    window->showLibraryWhenEmpty();

    if (window->isShowing())
    {
        if (window->isMinimised())
            window->setMinimised (false);
        window->toFront (true);
        return;
    }

    window->setMinimised (false);
    window->setVisible (true);
    window->addToDesktop (window->getDesktopWindowStyleFlags(), nullptr);
    window->updateStatusTimer();
    window->toFront (true);
    window->resized();
}

void AssetManagerWindow::updateStatusTimer()
{
    // The status line is only looked at while someone can see it.
    const auto wanted = isOnDesktop() && isVisible();
    if (wanted && ! isTimerRunning (statusTimerId))
    {
        shownStatus.clear(); // what was painted before it was hidden may be stale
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

void AssetManagerWindow::showLibraryWhenEmpty()
{
    for (int i = 0; i < panel->getNumDocuments(); ++i)
        if (dynamic_cast<AssetListPane*> (panel->getDocument (i)) != nullptr)
            return;

    // Until the full views arrive, the window shows the workspace's preset library in one list.
    auto* pane = new AssetListPane ("View : " + juce::String (viewCounter++));
    panel->addDocument (pane, juce::Colours::grey, true);
    if (auto* helper = QMXMLParserHelper::getInstance())
        pane->setSources (helper->getWorkspaceFolderPath (WorkspaceFolders::QOREDIT_PRESETS), pane, nullptr);
    sendChangeMessage();
    resized();
}

AssetListPane* AssetManagerWindow::findListPane() const
{
    for (int i = 0; i < panel->getNumDocuments(); ++i)
        if (auto* pane = dynamic_cast<AssetListPane*> (panel->getDocument (i)))
            return pane;
    return nullptr;
}

juce::DocumentWindow* AssetManagerWindow::findEditorWindow() const
{
    if (auto* editor = dynamic_cast<QorFxComponent*> (editorComponent.getComponent()))
        return editor->getMainWindow();
    return nullptr;
}

void AssetManagerWindow::resized()
{
    const auto height = juce::jmax (1, getTitleBarHeight() - 6);
    editorButton->setBounds (getWidth() - 146, 6, 50, height);
    windowButton->setBounds (editorButton->getX() - 2 * 56, 6, 50, height); // the settings button's place between
    juce::DocumentWindow::resized();
}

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

void AssetManagerWindow::buttonClicked (juce::Button* button)
{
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
        startTimer (editorTimerId, editorTimerDelayMs);
    }
}

void AssetManagerWindow::timerCallback (int timerId)
{
    if (timerId == statusTimerId)
    {
        if (Nyo_LookAndFeel::statusNeedsPainting (shownStatus))
            repaint (0, 0, 432, getTitleBarHeight()); // the status line
        return;
    }
    if (timerId != editorTimerId)
        return;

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
        panel->closeDocument (editorWindow, true);
    editorWindow->setMinimised (false);
    editorWindow->setVisible (true);
    if (! editorWindow->isOnDesktop())
        editorWindow->addToDesktop (editorWindow->getDesktopWindowStyleFlags(), nullptr);
    editorWindow->toFront (true);
    editorWindow->resized();
}

void AssetManagerWindow::closeButtonPressed()
{
    if (auto* editorWindow = findEditorWindow())
        panel->closeDocument (editorWindow, true);
    setVisible (false);
    removeFromDesktop();
    updateStatusTimer();
}
