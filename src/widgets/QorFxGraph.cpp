/*
 * Shows a skinned background with a plot on top: drawGraph writes the display's size into a unit
 * model's record and hands the display a function that converts that record again on each call.
 */
#include "QorFxGraph.h"

#include "skins/SkinManager.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel2/Protocol2Records.h"

QorFxGraph::QorFxGraph (const juce::String& backgroundImage, juce::uint32 curveColour, int thickness,
                        juce::uint32 gridColour, juce::Rectangle<int> plotArea)
  : display (juce::Colour (curveColour), thickness, juce::Colour (gridColour))
{
    if (backgroundImage.isNotEmpty())
        background = SkinManager::getImageFromHashcodeAndTest (backgroundImage.hashCode64());
    addAndMakeVisible (display);
    display.setBounds (plotArea);
    setSize (background.getWidth(), background.getHeight());
}

QorFxGraph::~QorFxGraph() = default;

void QorFxGraph::drawGraph (PROTOCOL2::GRAPH* record)
{
    if (record == nullptr)
        return;
    // The size goes in first because setRecordSource repaints, and the record is converted with
    // these dimensions.
    record->width = display.getWidth();
    record->height = display.getHeight();
    display.setRecordSource ([record] { return GraphGeometry::fromRecord (*record); });
}

void QorFxGraph::drawGraph (PROTOCOL1::GRAPH* record)
{
    if (record == nullptr)
        return;
    record->width = display.getWidth();
    record->height = display.getHeight();
    // The conversion needs to know whether this is the controllers' record; only its address
    // tells, so it is compared here and the answer captured.
    const bool controllers = record == &PROTOCOL1::ControllersGraph;
    display.setRecordSource ([record, controllers] { return GraphGeometry::fromRecord (*record, controllers); });
}

void QorFxGraph::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, 0, 0);
}
