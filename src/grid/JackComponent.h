#pragma once

// One socket of a block cell: the input jack on the cell's left side or the output jack on its right side. Pressing
// it starts a cable drag in the block grid view (a cable entering the cell from an input jack, leaving it from an
// output jack), dragging moves the loose end, releasing makes the connection. Colours come from the skin's
// "GridUnitSkin" > "Grid". Message thread.

#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GridFilterGraph;

class JackComponent final : public juce::Component, public iSkinableComponent
{
public:
    JackComponent (GridFilterGraph* graph, unsigned int blockId, int pin, bool isInput);
    ~JackComponent() override;

    unsigned int getBlockId() const noexcept { return blockId; }
    void setBlockId (unsigned int id) noexcept { blockId = id; }
    int getPin() const noexcept { return pin; }
    bool isInputJack() const noexcept { return isInput; }

    /** The fill the jack is drawn with now (under the mouse, of an empty cell, or idle). */
    juce::Colour getCurrentFill() const;

    void initSkin();
    void changeSkinCallback() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    unsigned int blockId = 0;
    int pin = 0;
    bool isInput = true;
    GridFilterGraph* graph = nullptr;
    bool skinLoaded = false;
    juce::uint32 pinColour = 0;
    juce::uint32 pinLineColourOver = 0;
    juce::uint32 pinColourOver = 0;
    juce::uint32 pinColourEmpty = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JackComponent)
};
