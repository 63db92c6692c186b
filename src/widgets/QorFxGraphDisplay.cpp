/*
 * Plots a record obtained from a stored function: each paint fetches it, has GraphGeometry compute
 * the shapes, then draws grid, curve, marker and extra line in that order, later ones covering
 * earlier ones.
 */
#include "QorFxGraphDisplay.h"

namespace
{
void dashedLine (juce::Graphics& g, juce::Line<float> line, float dash)
{
    const float pattern[] = { dash, dash };
    g.drawDashedLine (line, pattern, 2, 1.0f);
}
} // namespace

QorFxGraphDisplay::QorFxGraphDisplay (juce::Colour curve, int lineThickness, juce::Colour grid)
  : curveColour (curve),
    gridColour (grid),
    thickness (lineThickness)
{
    // Mouse events pass through the plot to the component behind it.
    setInterceptsMouseClicks (false, false);
}

QorFxGraphDisplay::~QorFxGraphDisplay() = default;

void QorFxGraphDisplay::setRecordSource (std::function<GraphGeometry::Record()> source)
{
    recordSource = std::move (source);
    repaint();
}

GraphGeometry::Geometry QorFxGraphDisplay::getGeometry() const
{
    return recordSource ? GraphGeometry::compute (recordSource()) : GraphGeometry::Geometry {};
}

void QorFxGraphDisplay::paint (juce::Graphics& g)
{
    if (! recordSource)
        return;
    // Fetched once per paint, so the grid lines' height and the computed geometry come from the
    // same record.
    const auto record = recordSource();
    const auto geometry = GraphGeometry::compute (record);

    g.setColour (gridColour);
    dashedLine (g, geometry.middleLine, 2.0f);
    for (const auto x : geometry.gridLineXs)
        dashedLine (g, { x, static_cast<float> (record.y), x, static_cast<float> (record.y + record.height) }, 2.0f);

    g.setColour (curveColour);
    // Starts at 1 because each segment joins a point to its predecessor; a curve of no points or
    // one draws nothing.
    for (size_t i = 1; i < geometry.curve.size(); ++i)
        g.drawLine ({ geometry.curve[i - 1], geometry.curve[i] }, static_cast<float> (thickness));
    if (geometry.marker.has_value())
        g.drawEllipse (*geometry.marker, 2.0f);

    if (geometry.extraLineX.has_value())
    {
        g.setColour (gridColour);
        const auto x = *geometry.extraLineX;
        dashedLine (g, { x, static_cast<float> (record.y), x, static_cast<float> (record.y + record.height) }, 1.0f);
    }
}
