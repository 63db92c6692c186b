/*
 * Draws the socket and turns mouse presses, drags and releases on it into calls on the enclosing
 * BlockComponentGrid, which does the cable work. Parents are looked up afresh at each event, so a
 * jack outside a grid view ignores presses and drags. The skin colours are read at the first paint
 * that finds a panel, and again at a skin change.
 */
#include "JackComponent.h"

#include "BlockComponent.h"
#include "BlockComponentGrid.h"
#include "GridFilterGraph.h"
#include "iGridPanel.h"

JackComponent::JackComponent (GridFilterGraph* g, unsigned int id, int pinNumber, bool input)
  : blockId (id),
    pin (pinNumber),
    isInput (input),
    graph (g)
{
    setName ("JackComponent");
    setSize (16, 16);
}

JackComponent::~JackComponent() = default;

void JackComponent::initSkin()
{
    auto* panel = iGridPanel::findFor (*this);
    // skinLoaded stays as it was, so a jack that has not yet read its colours tries again at the
    // next paint.
    if (panel == nullptr)
        return;

    // Used when the skin has no grid element; declared out here because grid may point to it until
    // the last colour is read.
    juce::XmlElement none ("Grid");
    const auto* grid = panel->getGridSkin();
    if (grid == nullptr)
        grid = &none;

    // The attribute text is read as hexadecimal alpha, red, green and blue: "ff102030" is opaque
    // with red 0x10, green 0x20 and blue 0x30.
    const auto colour = [grid] (const char* name)
    { return (juce::uint32) grid->getStringAttribute (name).getHexValue32(); };
    pinColour = colour ("pinColor");
    pinLineColourOver = colour ("pinLineColorOver");
    pinColourOver = colour ("pinColorOver");
    pinColourEmpty = colour ("pinColorEmpty");
    skinLoaded = true;
}

void JackComponent::changeSkinCallback()
{
    initSkin();
    resized();
    repaint();
}

juce::Colour JackComponent::getCurrentFill() const
{
    // Hovering wins over the empty state.
    if (isMouseOver())
        return juce::Colour (pinColourOver);
    // Looked up by id at each call, so a new block id counts from the next paint; an unknown block
    // gets the idle colour, not the empty one.
    const auto* cell = graph != nullptr ? graph->getFilterBlockByID (blockId) : nullptr;
    return juce::Colour (cell != nullptr && cell->isEmpty() ? pinColourEmpty : pinColour);
}

void JackComponent::paint (juce::Graphics& g)
{
    if (! skinLoaded)
        initSkin();

    // At the constructor's 16 by 16 size the disc is 8 by 8 at (4, 4), which leaves room for the
    // hover outline, 1 pixel of which falls outside the disc.
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> disc (0.25f * w, 0.25f * h, 0.5f * w, 0.5f * h);
    g.setColour (getCurrentFill());
    g.fillEllipse (disc);
    if (isMouseOver())
    {
        g.setColour (juce::Colour (pinLineColourOver));
        g.drawEllipse (disc, 2.0f);
    }
}

void JackComponent::mouseDown (const juce::MouseEvent& e)
{
    auto* view = findParentComponentOfClass<BlockComponentGrid>();
    if (view == nullptr)
        return;
    if (view->isFollowingMouse())
    {
        view->endDraggingConnector (e); // a press on a jack drops a cable that follows the mouse
        return;
    }
    // Id 0 marks the loose end: an input jack is the cable's destination, so the source is 0, and
    // an output jack the reverse. Both ends start with this jack's pin.
    if (isInput)
        view->beginConnectorDrag (0u, pin, blockId, pin, e);
    else
        view->beginConnectorDrag (blockId, pin, 0u, pin, e);
}

void JackComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* view = findParentComponentOfClass<BlockComponentGrid>())
        view->dragConnector (e);
}

void JackComponent::mouseUp (const juce::MouseEvent& e)
{
    if (auto* view = findParentComponentOfClass<BlockComponentGrid>())
        view->endDraggingConnector (e);
}

void JackComponent::mouseMove (const juce::MouseEvent& e)
{
    if (auto* view = findParentComponentOfClass<BlockComponentGrid>())
        view->mouseMove (e);
    if (auto* cell = findParentComponentOfClass<BlockComponent>())
        cell->mouseMove (e);
    juce::Component::mouseMove (e);
}

void JackComponent::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void JackComponent::mouseExit (const juce::MouseEvent& e)
{
    if (auto* cell = findParentComponentOfClass<BlockComponent>())
        static_cast<juce::Component*> (cell)->mouseExit (e.getEventRelativeTo (cell)); // the button's own handling
    repaint();
}
