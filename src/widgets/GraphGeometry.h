#pragma once

// Where the graph widget draws a unit model's curve record: the dashed middle and grid lines, the curve's points, the
// marker and the extra vertical line, as plain data. A record that cannot give a curve (equal minimum and maximum, no
// points, a plot under 3 pixels wide) gives none, and nothing is read outside its points. Any thread.

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

namespace PROTOCOL1
{
struct GRAPH;
}
namespace PROTOCOL2
{
struct GRAPH;
}

namespace GraphGeometry
{
/** The fields of either generation's curve record that the graph reads, in the display's coordinates. */
struct Record
{
    int x = 0, y = 0, width = 0, height = 0;
    const float* points = nullptr;
    int pointCount = 0;
    float minimum = 0.0f, maximum = 0.0f;
    int gridLineCount = 0;
    bool markerShown = false;
    int markerX = 0;
    float markerValue = 0.0f;
    int lineX = 0;                 // not 0: x of an extra dashed vertical line
    bool controllersCurve = false; // the first generation's controllers record starts at the bottom left
};

Record fromRecord (const PROTOCOL1::GRAPH& graph, bool isControllersGraph);
Record fromRecord (const PROTOCOL2::GRAPH& graph);

struct Geometry
{
    juce::Line<float> middleLine;                 // dashed 2 on, 2 off
    std::vector<float> gridLineXs;                // dashed verticals from y to y + height
    std::vector<juce::Point<float>> curve;        // joined in order; empty: no curve
    std::optional<juce::Rectangle<float>> marker; // ellipse outline
    std::optional<float> extraLineX;              // dashed 1 on, 1 off
};

/** 1 at the bottom (minimum and below, or not a number) to 0 at the top (maximum and above). */
float level (const Record& record, float value) noexcept;

Geometry compute (const Record& record);
} // namespace GraphGeometry
