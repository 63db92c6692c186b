#pragma once

// One cable of the block grid view: an S-shaped band from the output jack of its source cell to the input jack of its
// target cell (or from the view's left edge for the grid's input, to its right edge for the grid's output), with an
// optional handle in the middle. Pulling it off its jacks removes its connection from the model and hands it to the
// view's connector drag. Colour, thickness and handle come from the skin's "GridUnitSkin" > "Grid". Message thread.

#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GridFilterGraph;

class CableComponent final : public juce::Component, public iSkinableComponent
{
public:
    explicit CableComponent (GridFilterGraph* graph);
    ~CableComponent() override;

    /** Sets the source end (block id, -1 the grid's input, 0 loose; pin of its output jack). */
    void setInput (int blockId, int pin);
    /** Sets the target end (block id, 1000 the grid's output, 0 loose; pin of its input jack). */
    void setOutput (int blockId, int pin);

    /** Moves the source end, or the target end, to a point of the view (the loose end of a dragged cable). */
    void dragStart (int x, int y);
    void dragEnd (int x, int y);

    /** The end points in the view's coordinates: from the cells' jacks where the cells exist, else the last known. */
    void getPoints (float& inX, float& inY, float& outX, float& outY) const;

    /** Fits the bounds around both end points, 4 pixels beyond them on every side. */
    void resizeToFit();

    /** Re-routes the cable when an end point has moved. */
    void update();

    /** Distances from a point of this component to the source and target end points. */
    void getDistancesFromEnds (int x, int y, double& fromInput, double& fromOutput) const;

    int getInputBlockId() const noexcept { return inputBlockId; }
    int getOutputBlockId() const noexcept { return outputBlockId; }
    int getInputPin() const noexcept { return inputPin; }
    int getOutputPin() const noexcept { return outputPin; }

    /** True when both ends and both pins equal these. */
    bool joins (int fromId, int toId, int fromPin, int toPin) const noexcept;

    enum HandleStyle
    {
        noHandle = 0,
        bulletHandle = 1,
        arrowHandle = 2
    };

    juce::Colour getCableColour() const noexcept { return juce::Colour (cableColour); }
    int getHandleStyle() const noexcept { return handleStyle; }
    const juce::Path& getHandlePath() const noexcept { return handlePath; }
    const juce::Path& getCablePath() const noexcept { return cablePath; }

    void initSkin();
    void changeSkinCallback() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Presses this close to an end reach the jack beneath. */
    static constexpr double endClearance = 7.0;
    /** Distance of the grid's input and output ends from the view's edges. */
    static constexpr int edgeInset = 13;

private:
    int inputBlockId = 0;
    int outputBlockId = 0;
    int inputPin = 0;
    int outputPin = 0;
    GridFilterGraph* graph = nullptr;
    float inputX = 0.0f, inputY = 0.0f, outputX = 0.0f, outputY = 0.0f;
    juce::Path cablePath;
    juce::Path hitPath;
    juce::Path handlePath;
    bool dragging = false;
    bool skinLoaded = false;
    juce::uint32 cableColour = 0;
    int handleStyle = noHandle;
    double cableThickness = 2.5;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CableComponent)
};
