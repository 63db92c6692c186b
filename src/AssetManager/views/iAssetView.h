#pragma once

// iAssetView: what the toolbars, toolbar buttons and footer of an asset-manager view ask of the view that holds them:
// its own copy of the asset-manager skin document and its "DEFAULT" VIEW element inside it (the toolbar group and the
// row height are read there), the commands behind the toolbar buttons and their on/off state, and the view colour
// that the footer's colour picker changes. Each of them finds its view as its nearest parent that implements this.
// Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class iAssetView
{
public:
    virtual ~iAssetView() = default;

    /** The view's own copy of the asset-manager skin document (root "QMSKIN"), or null before it is loaded. */
    virtual juce::XmlElement* getViewDocument() = 0;

    /** The view's "DEFAULT" VIEW element inside getViewDocument(), or null. */
    virtual juce::XmlElement* getViewXml() = 0;

    /** Runs the command of a toolbar button's widget definition (its "function" with its "arguments") on the
        database the view shows; button is the one clicked. */
    virtual void runWidgetCommand (const juce::XmlElement& widget, juce::Button* button) = 0;

    /** Whether the command of a widget definition reads as on for this view (a toolbar button's toggle state). */
    virtual bool isWidgetToggled (const juce::XmlElement& widget) = 0;

    /** Whether the command of a widget definition can run for this view now (a toolbar button's enabled state; a
        disabled button shows its disabled picture). */
    virtual bool isWidgetEnabled (const juce::XmlElement&) { return true; }

    /** The view colour. */
    virtual juce::Colour getColor() const = 0;

    /** Recolours the view (tree, dividers, docking background) at once. */
    virtual void setColor (juce::Colour colour) = 0;
};
