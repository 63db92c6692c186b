/*
 * Copies the curve record of either unit generation into one common Record and turns that into
 * lines, points and a marker rectangle in display coordinates. Once fromRecord has evened out the
 * two sets of field names, compute needs no knowledge of the generation beyond the
 * controllersCurve flag. It places curve points and marker vertically through level, and returns
 * early with just the straight lines when the scale is unusable. A Record borrows its sample
 * pointer, so the source record must stay alive until compute has returned.
 */
#include "GraphGeometry.h"

#include "unitmodel1/core/Controllers.h"
#include "unitmodel2/Protocol2Records.h"

#include <cmath>

namespace GraphGeometry
{
// lineX keeps its default 0 here, so a record of this type never yields the extra vertical line.
Record fromRecord (const PROTOCOL1::GRAPH& graph, bool isControllersGraph)
{
    Record record;
    record.x = graph.x;
    record.y = graph.y;
    record.width = graph.width;
    record.height = graph.height;
    record.points = graph.samples;
    record.pointCount = graph.count;
    record.minimum = graph.bottom;
    record.maximum = graph.top;
    record.gridLineCount = graph.gridLines;
    record.markerShown = graph.marker != 0;
    record.markerX = graph.markerX;
    record.markerValue = graph.markerValue;
    record.controllersCurve = isControllersGraph;
    return record;
}

Record fromRecord (const PROTOCOL2::GRAPH& graph)
{
    Record record;
    record.x = graph.x;
    record.y = graph.y;
    record.width = graph.width;
    record.height = graph.height;
    record.points = graph.data;
    record.pointCount = graph.numPoints;
    record.minimum = graph.minValue;
    record.maximum = graph.maxValue;
    record.gridLineCount = graph.numGridLines;
    record.markerShown = graph.markerOn != 0;
    record.markerX = graph.markerX;
    record.markerValue = graph.markerValue;
    record.lineX = graph.freqMarkerX;
    return record;
}

float level (const Record& record, float value) noexcept
{
    // With maximum equal to minimum, k is not finite and neither is c: plus infinity gives the top
    // (0), minus infinity and NaN give the bottom (1). Normally a range of 0 to 10 and a value of
    // 2.5 give c = 0.25 and a level of 0.75.
    const auto k = 1.0f / (record.maximum - record.minimum);
    const auto c = (value - record.minimum) * k;
    if (! std::isfinite (c))
        return c > 0.0f ? 0.0f : 1.0f;
    return 1.0f - juce::jlimit (0.0f, 1.0f, c);
}

Geometry compute (const Record& g)
{
    Geometry geometry;
    const auto middleY = static_cast<float> (g.y - 1 + g.height / 2);
    geometry.middleLine = { static_cast<float> (g.x), middleY, static_cast<float> (g.x + g.width), middleY };

    // More grid lines than pixels would draw nothing new.
    const auto lines = juce::jlimit (0, std::max (0, g.width), g.gridLineCount);
    // The lines split the inner width evenly: a width of 102 with 4 lines puts them at x + 22, x +
    // 42, x + 62 and x + 82.
    for (int i = 1; i <= lines; ++i)
        geometry.gridLineXs.push_back (
            static_cast<float> (g.x + 2 + static_cast<int> (static_cast<float> (g.width - 2) * i / (lines + 1))));

    if (g.lineX != 0)
        geometry.extraLineX = static_cast<float> (g.lineX);

    // The difference is tested too, because two finite limits far apart can overflow to infinity
    // and a NaN limit passes the inequality.
    const bool hasScale = g.maximum != g.minimum && std::isfinite (g.maximum - g.minimum);
    if (! hasScale)
        return geometry; // no level can be computed: no curve and no marker

    if (g.points != nullptr && g.pointCount > 0 && g.width >= 3)
    {
        const auto endMargin = g.controllersCurve ? 0 : 2;
        if (g.controllersCurve)
            geometry.curve.push_back ({ static_cast<float> (g.x + 2), static_cast<float> (g.height - 3) });
        else
            geometry.curve.push_back (
                { static_cast<float> (g.x + 2),
                  static_cast<float> (g.y + 2 + static_cast<int> (level (g, g.points[0]) * (g.height - 3))) });
        for (int i = 1; i <= g.width - endMargin - 1; ++i)
        {
            // Maps the column to a sample: at width 100 with 196 points, column 10 reads sample
            // 20. The controllers curve runs on to columns 98 and 99, which would give index 196
            // and beyond, so the index is held at the last sample. The product is formed in long
            // long because column times count could overflow an int.
            const auto j = std::min (g.pointCount - 1,
                                     static_cast<int> (static_cast<long long> (i) * g.pointCount / (g.width - 2)));
            const auto y = g.y + 1 + static_cast<int> (level (g, g.points[j]) * (g.height - 1 + 0.5f));
            geometry.curve.push_back ({ static_cast<float> (g.x + 2 + i), static_cast<float> (y) });
        }
    }

    if (g.markerShown)
    {
        auto y = g.y + 2 + static_cast<int> (level (g, g.markerValue) * (g.height - 3 + 0.5f));
        // In a plot under 5 pixels high the two limits change places, so they are sorted first;
        // jlimit needs the lower one in front. The same holds for x below.
        y = juce::jlimit (std::min (g.y + 2, g.y + g.height - 3), std::max (g.y + 2, g.y + g.height - 3), y);
        auto x = g.x + g.markerX + 1;
        x = juce::jlimit (std::min (g.x + 2, g.x + g.width - 2), std::max (g.x + 2, g.x + g.width - 2), x);
        const auto lift =
            g.height != 0 ? static_cast<float> (g.height - y) / static_cast<float> (g.height) * 4.0f : 0.0f;
        geometry.marker =
            juce::Rectangle<float> (static_cast<float> (x), static_cast<float> (y - 4) - lift, 8.0f, 8.0f);
    }
    return geometry;
}
} // namespace GraphGeometry
