#pragma once

// Nyo_ViewportToolbarManager: the strip of toolbars along the top of an asset-manager view's viewport pane. It reads
// the view's toolbar group (the "TOOLBAR" of its group name under "TOOLBARS" of the view's own skin document, whose
// "TOOLBAR" children name the toolbars) and the row height ("defaultDepth" of the "TOOLBARS" child of the view's
// VIEW element), makes one ViewToolbar per entry and lays them out left to right in as many rows as its width needs.
// It refreshes every toolbar's toggle states on each change message of a toolbar or of the pane. The skin is read
// at the first layout or paint and again on every skin change. Message thread.

#include "AssetManager/views/ViewToolbar.h"
#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Nyo_ViewportToolbarManager : public juce::Component,
                                   public iSkinableComponent,
                                   public juce::ChangeListener,
                                   public juce::Button::Listener
{
public:
    Nyo_ViewportToolbarManager (bool vertical, const juce::String& groupName);
    ~Nyo_ViewportToolbarManager() override;

    /** Deletes the toolbars and makes them again from the view's skin document. */
    void initSkin();

    /** The row height; lays the toolbars out again. */
    void setToolbarHeight (int height);
    int getToolbarHeight() const noexcept { return depth; }

    /** Rows of the last layout (1 before any). The pane is rowCount x depth high. */
    int getRowCount() const noexcept { return rowCount; }

    int getNumToolbars() const noexcept { return toolbars.size(); }
    ViewToolbar* getToolbar (int index) const noexcept { return toolbars[index]; }
    const juce::String& getGroupName() const noexcept { return groupName; }

    /** The row each toolbar went to in the last layout, in toolbar order. */
    const juce::Array<int>& getToolbarRows() const noexcept { return toolbarRows; }

    /** One toolbar's measures for the row layout. */
    struct Measure
    {
        int preferred = 0, minimum = 0, maximum = 0;
        int currentLength = 0; // the length it asks for once moved to a later row
    };

    /** The row layout: each toolbar's row and fitted length for a width. A width of 0 keeps every toolbar in row 0;
        a toolbar that is too wide alone stays alone in its row (no empty row follows it). */
    struct Placement
    {
        juce::Array<int> rows, lengths;
        int rowCount = 1;
    };
    static Placement layoutRows (const std::vector<Measure>& measures, int width);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void changeSkinCallback() override;
    void buttonClicked (juce::Button*) override {}

private:
    juce::OwnedArray<ViewToolbar> toolbars;
    juce::String groupName;
    bool vertical;
    int depth = 24;
    int rowCount = 1;
    bool initialised = false;
    juce::Array<int> toolbarRows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Nyo_ViewportToolbarManager)
};
