/*
 * Resolves a cable's two ends to points, builds its drawn and clickable shapes from them, and
 * turns a pull on the band into a connector drag. An end is a block id and pin that getPoints
 * looks up through the parent view; an end without a cell keeps its stored point. resizeToFit sets
 * the bounds around both ends, and resized rebuilds the paths in local coordinates. The stored
 * points also tell update whether an end has moved since.
 */
#include "CableComponent.h"

#include "BlockComponent.h"
#include "BlockComponentGrid.h"
#include "GridFilterGraph.h"
#include "iGridPanel.h"

#include <cmath>

CableComponent::CableComponent (GridFilterGraph* g)
  : graph (g)
{
    setName ("CableComponent");
    // Keeps the cable in front of the cells; hitTest lets presses near its ends through to the
    // jacks.
    setAlwaysOnTop (true);
}

CableComponent::~CableComponent() = default;

bool CableComponent::joins (int fromId, int toId, int fromPin, int toPin) const noexcept
{
    return inputBlockId == fromId && outputBlockId == toId && inputPin == fromPin && outputPin == toPin;
}

// The id and pin are stored before update(), because getPoints finds the jack by them.
void CableComponent::setInput (int blockId, int pin)
{
    if (blockId == inputBlockId && pin == inputPin)
        return;
    inputBlockId = blockId;
    inputPin = pin;
    update();
}

void CableComponent::setOutput (int blockId, int pin)
{
    if (blockId == outputBlockId && pin == outputPin)
        return;
    outputBlockId = blockId;
    outputPin = pin;
    update();
}

// The point holds only while this end is loose: for an attached end getPoints replaces it with the
// jack's position.
void CableComponent::dragStart (int x, int y)
{
    inputX = (float) x;
    inputY = (float) y;
    resizeToFit();
}

void CableComponent::dragEnd (int x, int y)
{
    outputX = (float) x;
    outputY = (float) y;
    resizeToFit();
}

void CableComponent::getPoints (float& inX, float& inY, float& outX, float& outY) const
{
    inX = inputX;
    inY = inputY;
    outX = outputX;
    outY = outputY;

    auto* view = findParentComponentOfClass<BlockComponentGrid>();
    if (view == nullptr)
        return;

    // The grid's input has no cell, so this end takes its height from the target cell, or from the
    // stored target point while that end is loose. outX and outY are only borrowed here; the
    // target branch below sets them again when the cell exists.
    if (inputBlockId == FilterConnection::inputId)
    {
        if (auto* target = view->getComponentForFilter ((juce::uint32) outputBlockId))
            target->getPinPos (inputPin, false, outX, outY);
        inY = outY;
        inX = (float) edgeInset;
    }
    else if (auto* source = view->getComponentForFilter ((juce::uint32) inputBlockId))
    {
        source->getPinPos (inputPin, false, inX, inY);
    }

    // Needs the source end resolved above, since the band arrives at that height. In a view 800
    // wide the end lies at x = 787.
    if (outputBlockId == FilterConnection::outputId)
    {
        if (auto* source = view->getComponentForFilter ((juce::uint32) inputBlockId))
            source->getPinPos (inputPin, false, outX, outY);
        outY = inY;
        outX = (float) (view->getWidth() - edgeInset);
    }
    else if (auto* target = view->getComponentForFilter ((juce::uint32) outputBlockId))
    {
        target->getPinPos (outputPin, true, outX, outY);
    }
}

// Ends at (100, 50) and (160, 90) give bounds at (96, 46), 68 wide and 48 high.
void CableComponent::resizeToFit()
{
    float x1, y1, x2, y2;
    getPoints (x1, y1, x2, y2);

    const juce::Rectangle<int> fitted ((int) std::min (x1, x2) - 4, (int) std::min (y1, y2) - 4,
                                       (int) std::abs (x1 - x2) + 8, (int) std::abs (y1 - y2) + 8);
    if (fitted == getBounds())
        resized(); // equal bounds would not lay the shape out again
    else
        setBounds (fitted);
    repaint();
}

void CableComponent::update()
{
    float x1, y1, x2, y2;
    getPoints (x1, y1, x2, y2);
    if (x1 != inputX || y1 != inputY || x2 != outputX || y2 != outputY)
        resizeToFit();
}

void CableComponent::getDistancesFromEnds (int x, int y, double& fromInput, double& fromOutput) const
{
    float x1, y1, x2, y2;
    getPoints (x1, y1, x2, y2);
    const juce::Point<double> p ((double) x + getX(), (double) y + getY());
    fromInput = p.getDistanceFrom ({ (double) x1, (double) y1 });
    fromOutput = p.getDistanceFrom ({ (double) x2, (double) y2 });
}

void CableComponent::initSkin()
{
    auto* panel = iGridPanel::findFor (*this);
    if (panel == nullptr)
        return; // tried again at the next paint

    // A skin without the element reads as one whose attributes are all absent.
    juce::XmlElement none ("Grid");
    const auto* grid = panel->getGridSkin();
    if (grid == nullptr)
        grid = &none;

    // An absent colour reads as 0, fully transparent, and an absent thickness as 0 rather than the
    // member's initial 2.5.
    cableColour = (juce::uint32) grid->getStringAttribute ("cableColor").getHexValue32();
    cableThickness = grid->getDoubleAttribute ("cableThickness", 0.0);
    const auto handle = grid->getStringAttribute ("cableHandle");
    handleStyle = handle == "bullet" ? bulletHandle : handle == "arrow" ? arrowHandle : noHandle;
    skinLoaded = true;
}

void CableComponent::changeSkinCallback()
{
    initSkin();
    resized();
    repaint();
}

void CableComponent::resized()
{
    getPoints (inputX, inputY, outputX, outputY);
    const auto x1 = inputX - (float) getX(), y1 = inputY - (float) getY();
    const auto x2 = outputX - (float) getX(), y2 = outputY - (float) getY();

    juce::Path curve;
    curve.startNewSubPath (x1, y1);
    // Both control points lie at half the horizontal distance, each level with its own end, so the
    // band leaves and arrives horizontally. From (4, 4) to (104, 44) they are (54, 4) and (54,
    // 44).
    curve.cubicTo (x1 + (x2 - x1) * 0.5f, y1, x2 + (x2 - x1) * -0.5f, y2, x2, y2);

    hitPath.clear();
    // The clickable band is 8 pixels wide whatever the skin's thickness, so a thin cable can still
    // be grabbed.
    juce::PathStrokeType (8.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (hitPath, curve);
    cablePath.clear();
    juce::PathStrokeType ((float) cableThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (cablePath, curve);

    handlePath.clear();
    const auto middle = juce::AffineTransform::translation ((x1 + x2) * 0.5f, (y1 + y2) * 0.5f);
    if (handleStyle == bulletHandle)
    {
        handlePath.addEllipse (-4.0f, -4.0f, 8.0f, 8.0f);
        handlePath.applyTransform (middle);
    }
    else if (handleStyle == arrowHandle)
    {
        handlePath.addTriangle (-4.0f, 4.0f, -4.0f, -4.0f, 4.0f, 0.0f);
        // Angle of the straight line between the ends: 0 for a target directly to the right, a
        // quarter turn clockwise for one directly below.
        const auto turn = juce::MathConstants<float>::halfPi - std::atan2 (x2 - x1, y2 - y1);
        handlePath.applyTransform (juce::AffineTransform::rotation (turn).followedBy (middle));
    }

    cablePath.addPath (handlePath);
    // Even-odd filling would leave a hole where the handle overlaps the band.
    cablePath.setUsingNonZeroWinding (true);
}

void CableComponent::paint (juce::Graphics& g)
{
    if (! skinLoaded)
        initSkin();
    g.setColour (juce::Colour (cableColour));
    g.fillPath (cablePath);
}

bool CableComponent::hitTest (int x, int y)
{
    const juce::Point<float> p ((float) x, (float) y);
    if (! hitPath.contains (p, 1.0f) && ! handlePath.contains (p, 1.0f))
        return false;
    double fromInput = 0.0, fromOutput = 0.0;
    getDistancesFromEnds (x, y, fromInput, fromOutput);
    return fromInput > endClearance && fromOutput > endClearance;
}

void CableComponent::mouseDown (const juce::MouseEvent&)
{
    dragging = false;
}

void CableComponent::mouseDrag (const juce::MouseEvent& e)
{
    auto* view = findParentComponentOfClass<BlockComponentGrid>();
    // JUCE keeps sending the drag to the component that was pressed, so the cable passes it on to
    // the view.
    if (dragging)
    {
        if (view != nullptr)
            view->dragConnector (e);
        return;
    }
    // Small jitter during a click must not remove the connection.
    if (e.mouseWasClicked())
        return;

    dragging = true;
    const auto from = inputBlockId, to = outputBlockId, fromPin = inputPin, toPin = outputPin;
    if (graph != nullptr)
        graph->removeConnection ((juce::uint32) from, (juce::uint32) to, fromPin, toPin);

    double fromInput = 0.0, fromOutput = 0.0;
    getDistancesFromEnds (e.getMouseDownX(), e.getMouseDownY(), fromInput, fromOutput);
    if (view == nullptr)
        return;
    // Block id 0 marks the loose end. A press 20 pixels from the source and 80 from the target
    // frees the source; equal distances free the target.
    if (fromOutput > fromInput)
        view->beginConnectorDrag (0u, fromPin, (juce::uint32) to, toPin, e); // nearer the source: it comes loose
    else
        view->beginConnectorDrag ((juce::uint32) from, fromPin, 0u, toPin, e);
}

void CableComponent::mouseUp (const juce::MouseEvent& e)
{
    // A plain click started no connector drag, so there is none to end.
    if (! dragging)
        return;
    if (auto* view = findParentComponentOfClass<BlockComponentGrid>())
        view->endDraggingConnector (e);
}
