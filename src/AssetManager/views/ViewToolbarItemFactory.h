#pragma once

// ViewToolbarItemFactory: makes the items of one asset-manager view toolbar from the asset-manager skin document
// (SkinManager::getQMXML): the toolbar's "TOOLBAR" definition under "TOOLBARS" lists its items in order ("WIDGET",
// "SEPARATOR", "SPACER", "FLEXIBLE_SPACER", each with a "widgetSize" and a "widgetAlign" code), and every "WIDGET"
// definition under "WIDGETS" describes one button or search field; item id n is the n-th widget definition. A click
// on one of its buttons runs the widget's command through the view (iAssetView) and tells the toolbar.
// Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class ViewToolbar;

class ViewToolbarItemFactory : public juce::ToolbarItemFactory, public juce::Button::Listener
{
public:
    ViewToolbarItemFactory();
    ~ViewToolbarItemFactory() override;

    /** Item ids beyond the widget definitions: the framework's separator (-1), spacer (-2) and flexible spacer (-3),
        and the fixed-size spacer made here (-4). */
    static constexpr int fixedSpacerId = -4;

    /** A "widgetSize" text as its code: "AUTO" 0, "SCALE_TO_BAR" -1, "SCALE_TO_WIDGET" -2, "a,b" a | (b << 16), any
        other text its integer value, empty 0. */
    static int parseWidgetSize (const juce::String& text);

    /** A "widgetAlign" text as its code: "TOP_LEFT" -1, anything else 0 (centred). */
    static int parseWidgetAlign (const juce::String& text);

    /** The first "TOOLBAR" under the document's "TOOLBARS" whose "name" is name, or null. */
    static juce::XmlElement* findToolbarDefinition (const juce::XmlElement* document, const juce::String& name);

    /** The first "WIDGET" under the document's "WIDGETS" whose "name" is name, or null. */
    static juce::XmlElement* findWidgetDefinition (const juce::XmlElement* document, const juce::String& name);

    /** The first widget definition of that name whose "type" makes an item (a button or a search field), or null. */
    static juce::XmlElement* findItemDefinition (const juce::XmlElement* document, const juce::String& name);

    /** Fills widgetNames with the "name" of every widget definition of the current skin, in order. */
    void populateWidgets();

    void getAllToolbarItemIds (juce::Array<int>& ids) override;
    void getDefaultItemSet (juce::Array<int>& ids) override;
    juce::ToolbarItemComponent* createItem (int itemId) override;
    void buttonClicked (juce::Button* button) override;

    juce::String toolbarName;
    juce::Array<int> widgetSizes;  // one "widgetSize" code per child of the toolbar definition
    juce::Array<int> widgetAligns; // one "widgetAlign" code per child
    juce::StringArray widgetNames; // the widget definitions' names; index + 1 is the item id
    ViewToolbar* owner = nullptr;

private:
    // For each item of the default set, the child of the toolbar definition it came from: an item takes that
    // child's size and alignment, even when an earlier child made no item.
    juce::Array<int> itemChildren;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewToolbarItemFactory)
};
