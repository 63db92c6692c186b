#pragma once

// The asset manager's single top-level window "Qor-Manage": its content is one docking panel, into which the editor's
// main window docks as well. Its title bar carries the "Window" menu (panel layout and arrangement) and the
// "Qor-Edit" button (brings the editor back to the front). Closing it only hides it and returns a docked editor
// window to the desktop. Message thread only, apart from the creation lock of getInstance.

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

class AssetListPane;
class MDIPanel;

class AssetManagerWindow : public juce::DocumentWindow,
                           public juce::Button::Listener,
                           public juce::ChangeBroadcaster,
                           public juce::MultiTimer
{
public:
    ~AssetManagerWindow() override;

    /** The one window, created on first use (hidden) under its own lock; null while its constructor runs. After it
        was deleted, the next call makes a new one. */
    static AssetManagerWindow* getInstance();
    static AssetManagerWindow* getInstanceWithoutCreating() noexcept { return instance.load(); }

    /** Deletes the window if it exists (the main window does so when it goes). */
    static void deleteInstance();

    /** Opens or raises the window for the editor: the first call centres it on the editor's window at 1036 x 680
        with the panel docked in columns. */
    static void showWindow (juce::Component* editor);

    MDIPanel* getMDIPanel() const noexcept { return panel; }

    /** The pane that lists the workspace's presets, or null before the window was first shown. */
    AssetListPane* findListPane() const;
    juce::Component* getEditorComponent() const noexcept { return editorComponent.getComponent(); }

    juce::Button& getWindowButton() const noexcept { return *windowButton; }
    juce::Button& getEditorButton() const noexcept { return *editorButton; }

    /** The Window menu's item ids. */
    enum MenuItems
    {
        tabbedItem = 1,
        floatingItem = 2,
        dockedItem = 3,
        tileItem = 4,
        cascadeItem = 5,
        distributeItem = 6
    };

    /** The Window menu for the panel's layout. */
    static juce::PopupMenu createWindowMenu (int layoutMode);

    /** What a Window menu choice does to the panel; 0 (dismissed) does nothing. */
    void applyWindowMenuChoice (int itemId);

    static constexpr int statusTimerId = 0;
    static constexpr int editorTimerId = 1;
    static constexpr int editorTimerDelayMs = 400;
    static constexpr int defaultWidth = 1036;
    static constexpr int defaultHeight = 680;

    void resized() override;
    void visibilityChanged() override;
    void closeButtonPressed() override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;

private:
    AssetManagerWindow();

    /** Adds the preset library's list when the panel holds none. */
    void showLibraryWhenEmpty();

    /** Runs the status line's timer while the window is on the desktop and visible, stops it otherwise. */
    void updateStatusTimer();

    /** The editor's main window, if the editor has one. */
    juce::DocumentWindow* findEditorWindow() const;

    static std::atomic<AssetManagerWindow*> instance;

    juce::Component::SafePointer<juce::Component> editorComponent;
    std::unique_ptr<juce::TextButton> windowButton;
    std::unique_ptr<juce::TextButton> editorButton;
    MDIPanel* panel = nullptr; // owned as the window's content
    bool shownOnce = false;    // showWindow has opened the window
    juce::String shownStatus;  // the connection status the title bar last showed
    int viewCounter = 0;       // the number in the next view's title

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AssetManagerWindow)
};
