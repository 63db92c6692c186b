#pragma once

// What the grid editor panel gives the block grid view, its cells, cables and jacks, which find it as their nearest
// ancestor of this type: the skin manager, the panel's action broadcaster, and the panel's state that the tool
// actions read and change. The panel derives from juce::Component and from this interface. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

class iGridPanel
{
public:
    virtual ~iGridPanel() = default;

    /** The skin manager whose document holds "GridUnitSkin" (not owned); null reads no skin. */
    virtual SkinManager* getGridSkinManager() = 0;

    /** Sends text through the panel's action broadcaster (the selection messages the effect editor follows). */
    virtual void sendGridActionMessage (const juce::String& text) = 0;

    /** Resets one block's effect (a cell's block id, or -1, -2 or 1000 for the input, controllers or output block);
        the result is the panel's own. */
    virtual int initializeBlock (int blockId) = 0;

    /** The effect the effect editor shows now (141 while the controllers block is shown), and the effect shown before
        the controllers block was opened. */
    virtual int getShownEffectID() const = 0;
    virtual void setShownEffectID (int effectId) = 0;
    virtual int getLastEffectID() const = 0;

    /** The skin document's "GridUnitSkin" element, or null without a skin manager, a document or the element. */
    juce::XmlElement* getGridUnitSkin();

    /** The skin's "GridUnitSkin" > "Grid" element, or null. */
    juce::XmlElement* getGridSkin();

    /** The nearest ancestor of component that is a grid panel, or null. */
    static iGridPanel* findFor (const juce::Component& component);
};
