#pragma once

// The editor's one look-and-feel: menus, scroll bars, table headers, progress bars, tree boxes, buttons, window title
// bars and borders, title-bar buttons and the docking panel's tab buttons, all from the current skin. It reads the skin
// document's "MenuSkin" and "TitlebarSkin" and the asset-manager document's "titlebar", "TREEVIEWS", "TITLEBARS" and
// the "DEFAULT" view's "TITLEBAR". An element the skin lacks leaves its values as they were (the built-in look before
// the first read). The start-up makes one (LnF) the framework's default; a skin change re-reads it. Message thread.

#include "FileBrowserLookAndFeel.h"
#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

class Nyo_LookAndFeel : public juce::LookAndFeel_V2, public iSkinableComponent, public FileBrowserLookAndFeel
{
public:
    /** Reads from skins, or from the skin manager singleton when skins is null. Reads nothing yet. */
    explicit Nyo_LookAndFeel (SkinManager* skins = nullptr);
    ~Nyo_LookAndFeel() override;

    /** The look of one kind of title bar (main windows, other windows, tabs). */
    struct TitleBarStyle
    {
        juce::ColourGradient gradientActive, gradientInactive; // empty until read: nothing is filled
        juce::Font font { 15.0f };
        juce::Colour fontColourActive { juce::Colours::black }, fontColourInactive { juce::Colours::darkgrey };
        double contrast = 0.0; // 0: the font colours are used
        int justification = juce::Justification::centredLeft;
        int textOffsetX = 0, textOffsetY = 0;
    };

    /** The main windows' style extras: base colour, window-icon offsets and the status message. */
    struct MainStyleExtras
    {
        juce::Colour baseColour { juce::Colours::lightgrey };
        int iconOffsetX = 0, iconOffsetY = 0;
        juce::Font messageFont { 12.0f };
        juce::Colour messageColourActive { juce::Colours::black }, messageColourInactive { juce::Colours::darkgrey };
        double messageContrast = 0.0;
        int messageOffsetX = 0, messageOffsetY = 0;
    };

    /** Reads the skin; sets skinInitialised when a skin document has been loaded, else reads nothing. */
    void initSkin();
    void changeSkinCallback() override;

    /** A linear gradient from "colour1, x1, y1, colour2, x2, y2" (hexadecimal ARGB colours); missing tokens read 0. */
    static juce::ColourGradient createGradientFromString (const juce::String& text);

    /** The base colour for a table header or scroll bar: the view colour of the nearest asset-manager view among the
        component's ancestors, else the background of the nearest document window, else fallback. */
    static juce::Colour findEnclosingViewColour (const juce::Component& component, juce::Colour fallback);

    /** True for the names of the two main windows, "Qor-Edit" and "Qor-Manage" (exactly). */
    static bool isMainWindowName (const juce::String& name);

    /** True when a status line tells that the unit is busy: a "%", or "busy" or "get version" in any case. */
    static bool isStatusBusy (const juce::String& status);

    /** Whether a main window's title bar that last showed the status line `shown` must be painted again: the status
        line (gStatusText) says something else now, or it is busy and its icon turns. Sets shown to the status line.
        The windows ask on every tick of their status timers and paint nothing while the line stays the same. */
    static bool statusNeedsPainting (juce::String& shown);

    /** The angle (radians) of the busy status icon, shared by all title bars; grows by 0.1 per busy repaint. */
    static double rotation;

    // Framework drawing operations.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& textToShow) override;
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isMouseOverButton, bool isButtonDown) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                   bool isOpen, bool isMouseOver) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    /** The item drawing with an item background colour as well (null when the item has none). */
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour, const juce::Colour* backgroundColour);
    /** Items with a text colour also take the background colour nyo::PopupMenu::addColouredItem gave them. */
    void drawPopupMenuItemWithOptions (juce::Graphics&, const juce::Rectangle<int>& area, bool isHighlighted,
                                       const juce::PopupMenu::Item& item,
                                       const juce::PopupMenu::Options& options) override;
    /** The skin's menu font at the skin's size; the framework's menu font until a skin with "MenuSkin" was read. */
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;
    int getMenuBarItemWidth (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent&) override;
    void drawResizableWindowBorder (juce::Graphics&, int w, int h, const juce::BorderSize<int>& border,
                                    juce::ResizableWindow&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    /** A new GlassWindowButton owned by the caller for 1 (minimise), 2 (maximise) and 4 (close); else null. */
    juce::Button* createDocumentWindowButton (int buttonType) override;
    /** The button of a toolbar's items that do not fit: two light chevrons filling the square the toolbar gives it
        (owned by the caller). */
    juce::Button* createToolbarMissingItemsButton (juce::Toolbar&) override;
    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

    /** Paints a docking panel's tab button: tab colour, the tab style's gradient, icon and text (keeping the text's
        end), leaving the right-hand 28 pixels to the tab's close button. */
    void drawCustomTabButton (juce::Graphics& g, int w, int h, const juce::Colour& tabColour, int tabIndex,
                              const juce::String& text, juce::Button& button,
                              juce::TabbedButtonBar::Orientation orientation, bool isMouseOver, bool isMouseDown,
                              bool isFrontTab, const juce::Image& icon);

    /** A file list's row as the framework draws it, with the size and date in the list's own text colour (faded)
        so that they read on a dark list too. */
    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File&, const juce::String& filename,
                             juce::Image* icon, const juce::String& fileSizeDescription,
                             const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected,
                             int itemIndex, juce::DirectoryContentsDisplayComponent&) override;

    using FileBrowserLookAndFeel::drawFileBrowserRow;
    using FileBrowserLookAndFeel::layoutFileBrowserComponent;
    using juce::LookAndFeel_V2::layoutFileBrowserComponent;

    /** An alert box in the skin's colours: the alert colour inside a frame of the main style's base colour, the
        icon whole within the box's left margin (alertIconArea), the text beside it as the alert laid it out. */
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;

    /** Where an alert draws its icon: a square inside the margin that the alert keeps for it, above the first of its
        fields and toggles (which start below the title and the text, textHeight pixels of layout). */
    static juce::Rectangle<int> alertIconArea (int alertHeight, int textHeight) noexcept;

    /** Creates LnF when there is none and makes it the framework's default look-and-feel. */
    static Nyo_LookAndFeel* installDefault();

    /** Makes the framework's own look-and-feel the default again and deletes LnF (at shutdown). */
    static void deleteDefault();

    bool skinInitialised = false;
    std::unique_ptr<juce::Font> menuFont; // absent until a skin with "MenuSkin" was read
    float menuFontSize = 0.0f;
    juce::Colour menuBorderColour, itemBorderColour, itemHighlightedBorderColour;
    juce::Image treeOpenedImage, treeClosedImage, titleBarIcon;
    TitleBarStyle mainStyle, documentStyle, tabStyle;
    MainStyleExtras mainExtras;

private:
    SkinManager* getSkins() const;
    void readMainStyle (const juce::XmlElement& style);
    /** The file dialogs' colours (background, captions, fields, list) from the main style. */
    void applyFileChooserColours();

    SkinManager* skinSource = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Nyo_LookAndFeel)
};

/** The editor's look-and-feel, made by the start-up and deleted at shutdown; null before and after. */
extern Nyo_LookAndFeel* LnF;
