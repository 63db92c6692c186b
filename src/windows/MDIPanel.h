#pragma once

// The docking multi-document panel: holds document components as floating windows inside itself, as tabs, or as
// docked columns with movable boundaries. Documents are undocked by dragging their windows or tabs out, and free
// dockable windows are docked by dropping them on the panel's drop targets. Per-document data lives in each
// document's own properties under the keys below. Message thread only.

#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MDIColumnsComponent;
class MDIManagerTabbedComponent;
class MDIPanelDragTarget;
class MDIPanelWindow;

class MDIPanel : public juce::Component, public juce::ComponentListener, public iSkinableComponent
{
public:
    enum LayoutMode
    {
        floating = 0,
        tabbed = 1,
        docked = 2,
        tile = 3,
        cascade = 4,
        distribute = 5
    };

    static constexpr const char* deleteKey = "mdiDocumentDelete_";
    static constexpr const char* backgroundKey = "mdiDocumentBkg_";
    static constexpr const char* positionKey = "mdiDocumentPos_";
    static constexpr const char* deleteByTabsKey = "deleteByTabComp_";

    /** Values kept when the asset manager's skin does not give them. */
    static constexpr int defaultTabBarDepth = 30;
    static constexpr int defaultTabWidth = 200;
    static constexpr int defaultTitleBarHeight = 26;
    static constexpr double defaultTabFontSize = 14.0;

    MDIPanel();
    ~MDIPanel() override;

    /** Adds a document in the current layout; false for a null component. */
    bool addDocument (juce::Component* component, juce::Colour colour, bool deleteWhenClosed);

    /** Removes a document, deleting it when it was added with deleteWhenClosed; a docked main window goes back to
        the desktop. A component that is no document but lies inside a main window undocks that window. */
    bool closeDocument (juce::Component* component, bool check);

    int getNumDocuments() const noexcept { return documents.size(); }

    /** The document at that position, or null outside the list. */
    juce::Component* getDocument (int index) const noexcept;

    void setActiveDocument (juce::Component* component);
    void setLayoutMode (LayoutMode newMode);
    LayoutMode getLayoutMode() const noexcept { return (LayoutMode) layoutMode; }

    /** Tiles, cascades or distributes the windows; other requests do nothing. */
    void arrangeWindows (LayoutMode mode);

    /** Docks a dockable window: the main window itself, any other window's content; -1 puts it at the end. */
    void addWindowToPanel (MDIPanelWindow* window, int position);

    /** Moves a document to a new position (tabbed and column layouts). */
    void setOrder (juce::Component* component, int position);

    /** Refreshes the document order after the stacking or the current tab changed. */
    void updateOrder();

    /** Wraps a document in a window inside the panel. */
    MDIPanelWindow* addWindow (juce::Component* component);

    /** Reads the tab and title-bar values from the asset manager's skin; missing ones keep their current values. */
    void initSkin();

    /** The values the panel takes from an asset manager skin document. */
    struct SkinValues
    {
        int tabDefaultWidth = defaultTabWidth;
        int tabBarDepth = defaultTabBarDepth;
        int titleBarHeight = defaultTitleBarHeight;
        double tabFontSize = defaultTabFontSize;
        juce::String fontName; // empty when the skin names no tab style
    };

    /** The values of qmSkin's "DEFAULT" view and its tab style; whatever the document lacks (or gives as zero) keeps
        its value from current. A null document gives current. */
    static SkinValues readSkinValues (const juce::XmlElement* qmSkin, SkinValues current);

    /** Called after every change of the documents or their order. */
    virtual void activeDocumentChanged();

    /** The window that wraps a document: a dockable window with a grey background. */
    virtual MDIPanelWindow* createNewDocumentWindow();

    void changeSkinCallback() override;
    void componentNameChanged (juce::Component& component) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getTabDefaultWidth() const noexcept { return tabDefaultWidth; }
    juce::Font getTabFont() const { return tabFont; }
    double getTabFontSize() const noexcept { return tabFontSize; }
    int getTabBarDepth() const noexcept { return tabBarDepth; }
    int getTitleBarHeight() const noexcept { return titleBarHeight; }
    MDIManagerTabbedComponent* getTabComponent() const noexcept { return tabComponent.get(); }
    MDIColumnsComponent* getColumnsComponent() const noexcept { return columnsComponent.get(); }
    MDIPanelDragTarget* getDragTarget() const noexcept { return dragTarget.get(); }

    juce::Colour backgroundColour { juce::Colours::darkgrey };

    /** The new position of a document at index for a requested position among count documents. */
    static int orderedPosition (int index, int position, int count) noexcept;

private:
    MDIPanelWindow* findWindowFor (juce::Component* content) const;
    juce::Colour storedColourOf (juce::Component* component, juce::Colour fallback) const;
    void returnToDesktop (MDIPanelWindow& mainWindow, juce::Point<int> screenPosition);

    int tabDefaultWidth = defaultTabWidth;
    juce::Font tabFont;
    double tabFontSize = defaultTabFontSize;
    int layoutMode = tabbed;
    juce::Array<juce::Component*> documents;
    std::unique_ptr<MDIManagerTabbedComponent> tabComponent;
    std::unique_ptr<MDIColumnsComponent> columnsComponent;
    std::unique_ptr<MDIPanelDragTarget> dragTarget;
    int tabBarDepth = defaultTabBarDepth;
    int titleBarHeight = defaultTitleBarHeight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MDIPanel)
};
