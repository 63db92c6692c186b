#pragma once

// ViewToolbar: one toolbar of an asset-manager view, the framework's toolbar filled by its own ViewToolbarItemFactory
// from the toolbar definition of its name in the asset-manager skin. It is transparent and not editable; a skin
// change rebuilds its items. After every rebuild and every button click it sends a change message, on which its
// toolbar manager refreshes the toggle states of all toolbars (updateToggleStates). Message thread.

#include "AssetManager/views/ViewToolbarItemFactory.h"
#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ViewToolbar : public juce::Toolbar, public iSkinableComponent, public juce::ChangeBroadcaster
{
public:
    ViewToolbar (bool vertical, const juce::String& name);
    ~ViewToolbar() override;

    const juce::String& getToolbarName() const noexcept { return toolbarName; }
    ViewToolbarItemFactory& getFactory() noexcept { return factory; }

    /** Builds the default items of its definition and sends a change message. */
    void populateComponent();

    /** Lays the items out as the framework does, then each item again. */
    void resized() override;

    /** Sets the size across the toolbar; an enclosing toolbar manager takes it as its row height. */
    virtual void setThickness (int thickness);

    void itemDropped (const SourceDetails& details) override { juce::Toolbar::itemDropped (details); }

    /** Removes every item and builds them again from the current skin. */
    void changeSkinCallback() override;

    /** The menu of a right click on an item: "Customize" opens the framework's customisation dialog. */
    void showCustomizeMenu();

    /** The menu's one item. */
    static constexpr int customizeItemId = 1;

    /** Sums over the items of the sizes they ask for (each 1 where an item leaves it); 0 without items. */
    int getTotalPreferedSize();
    int getTotalMinSize();
    int getTotalMaxSize();

    /** Sets each button's toggle state, without notification, from its widget's command through the view. */
    void updateToggleStates();

private:
    struct Sizes
    {
        int preferred = 0, minimum = 0, maximum = 0;
    };
    Sizes sumItemSizes();

    juce::String toolbarName;
    ViewToolbarItemFactory factory;
    bool vertical;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewToolbar)
};
