#pragma once

// The asset manager's single top-level window "Qor-Manage": its content is one docking panel whose documents are
// asset-manager views, and into which the editor's main window docks as well. Its title bar carries the "View" menu
// (new views on the workspace's places, loading, saving and persisting the view settings), the "Window" menu (panel
// layout and arrangement), "Settings" (the application settings on the auditions tab) and "Qor-Edit" (brings the
// editor back to the front). Closing it only hides it and returns a docked editor window to the desktop. Message
// thread only, apart from the creation lock of getInstance.

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

class AssetManagerComponent;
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

    /** Opens or raises the window for the editor with a view of the editor's current preset source (none for the
        free-form source): the first call centres it on the editor's window at 1036 x 680 with the panel docked in
        columns. A source that a view shows already adds no view; without a source a view is added only to an empty
        panel. */
    static void showWindow (juce::Component* editor);

    /** The path of the editor's current preset source, or empty for none or the free-form source. */
    static juce::String currentSourcePath();

    MDIPanel* getMDIPanel() const noexcept { return panel; }

    /** Adds a view titled "View : n" (n counting from 0, never reused) showing path, for the tree node (null: found
        from the path); it is deleted when its document is closed. */
    AssetManagerComponent* createViewForPath (const juce::String& path, juce::XmlElement* node);

    /** The first view, in the panel's order, whose source path equals path exactly, or null. */
    AssetManagerComponent* findViewWithPathOf (const juce::String& path) const;

    /** The views of the panel, in its order. */
    juce::Array<AssetManagerComponent*> getViews() const;

    juce::Component* getEditorComponent() const noexcept { return editorComponent.getComponent(); }

    juce::Button& getWindowButton() const noexcept { return *windowButton; }
    juce::Button& getSettingsButton() const noexcept { return *settingsButton; }
    juce::Button& getViewButton() const noexcept { return *viewButton; }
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

    /** The View menu's item ids beyond the workspace places (1 .. 99). */
    enum ViewMenuItems
    {
        persistViewsItem = 100,
        loadDefaultViewsItem = 101,
        loadUserViewsItem = 102,
        saveDefaultViewsItem = 103,
        saveUserViewsItem = 104
    };

    /** The Window menu for the panel's layout. */
    static juce::PopupMenu createWindowMenu (int layoutMode);

    /** The View menu: new views on the workspace's places; with the Command key the persist, load and save items,
        else only "Reset View Settings". */
    static juce::PopupMenu createViewMenu (bool commandHeld, bool persistent);

    /** What a View menu choice does; 0 (dismissed) does nothing. */
    void applyViewMenuChoice (int itemId);

    /** Stores every view's list state and saves the first view's description as the user copy (true) or the skin's
        default document; nothing without views. */
    void saveViewSettings (bool user);

    /** What a Window menu choice does to the panel; 0 (dismissed) does nothing. */
    void applyWindowMenuChoice (int itemId);

    static constexpr int statusTimerId = 0;
    static constexpr int editorTimerId = 1;
    static constexpr int editorTimerDelayMs = 400;
    static constexpr int defaultWidth = 1036;
    static constexpr int defaultHeight = 680;
    static constexpr int auditionsTab = 4; // the application settings tab the Settings button opens

    void resized() override;
    void closeButtonPressed() override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;

private:
    AssetManagerWindow();

    /** The editor's main window, if the editor has one. */
    juce::DocumentWindow* findEditorWindow() const;

    static std::atomic<AssetManagerWindow*> instance;

    juce::Component::SafePointer<juce::Component> editorComponent;
    std::unique_ptr<juce::TextButton> windowButton;
    std::unique_ptr<juce::TextButton> settingsButton;
    std::unique_ptr<juce::TextButton> viewButton;
    std::unique_ptr<juce::TextButton> editorButton;
    MDIPanel* panel = nullptr; // owned as the window's content
    bool shownOnce = false;    // showWindow has opened the window
    juce::String shownStatus;  // the connection status the title bar last showed
    int viewCounter = 0;       // the number in the next view's title

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AssetManagerWindow)
};
