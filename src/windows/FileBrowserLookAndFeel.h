#pragma once

// What the editor's file browser asks of a look-and-feel beyond the framework's own file-browser methods: the refresh,
// home and new-folder pictures, the back, new-folder, home and refresh buttons, a layout with five buttons in one row,
// and a short row drawing without size and date columns (the asset source tree draws its nodes with it). Every
// look-and-feel of the editor carries these methods; of() finds them on any look-and-feel. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

/** The file-browser additions of the editor's look-and-feels; mixed into each of them beside the framework class. The
    framework class has methods of the same names with other arguments: a class mixing this in brings both sets in with
    using-declarations of drawFileBrowserRow and layoutFileBrowserComponent. */
class FileBrowserLookAndFeel
{
public:
    /** owner is the look-and-feel this object is part of: its colours and default pictures are used. */
    explicit FileBrowserLookAndFeel (juce::LookAndFeel& owner);
    virtual ~FileBrowserLookAndFeel();

    /** The methods of a component's look-and-feel; a shared plain set when that look-and-feel does not carry them. */
    static FileBrowserLookAndFeel& of (juce::Component& component);

    /** The methods of a look-and-feel, or null when it does not carry them. */
    static FileBrowserLookAndFeel* find (juce::LookAndFeel& lookAndFeel);

    /** New-folder symbol, 24 x 22 pixels, ARGB; built once and shared through the framework's image cache. */
    virtual juce::Image getNewFolderImage();
    /** Refresh symbol, 16 x 16 pixels, ARGB; shared. */
    virtual juce::Image getRefreshImage();
    /** Home symbol, 16 x 16 pixels, ARGB; shared. */
    virtual juce::Image getGoHomeImage();

    /** One row of a file list: icon (the default folder or document picture when icon is null or a null image) and
        name only, in the look-and-feel's file-list text colour (black when it has none). isItemSelected changes
        nothing: no highlight is drawn. */
    virtual void drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::String& filename,
                                     const juce::Image* icon, bool isDirectory, bool isItemSelected);

    /** A new button, owned by the caller: "back", a left arrow on the button background. */
    virtual juce::DrawableButton* createFileBrowserGoBackButton();
    /** New buttons, owned by the caller, named "new", showing the new-folder, home or refresh picture. */
    virtual juce::DrawableButton* createFileBrowserNewFolderButton();
    virtual juce::DrawableButton* createFileBrowserHomeButton();
    virtual juce::DrawableButton* createFileBrowserRefreshButton();

    /** Places the browser's parts: the path box, then back, up, refresh, home and new-folder buttons (24 x 22, 6 apart)
        in one row at the top, the list below, the name box at the bottom, and the preview (when not null) in the right
        third. Any pointer but the preview's may be null, and its part is then left out. */
    virtual void layoutFileBrowserComponent (juce::Component& browser, juce::DirectoryContentsDisplayComponent* list,
                                             juce::FilePreviewComponent* preview, juce::ComboBox* pathBox,
                                             juce::TextEditor* nameBox, juce::Button* upButton,
                                             juce::Button* backButton, juce::Button* homeButton,
                                             juce::Button* refreshButton, juce::Button* newFolderButton);

    static constexpr int buttonWidth = 24;
    static constexpr int buttonHeight = 22;

private:
    juce::LookAndFeel& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileBrowserLookAndFeel)
};
