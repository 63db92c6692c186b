/*
 * Checks how plot data is turned into drawable coordinates. A Record with pixel bounds, a value
 * scale and a pointer to samples goes into compute, which returns the curve, the grid lines and,
 * where present, a marker and an extra line. The plot helper builds a 180 by 120 record at the
 * origin, and each test changes the fields it is about. No component is involved, so the results
 * are compared as plain numbers.
 */
#include "widgets/GraphGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using GraphGeometry::Record;

namespace
{
// The record keeps a bare pointer to the samples, so the vector must outlive it and must not be
// resized while it is in use.
Record plot (std::vector<float>& points, float minimum = -15.0f, float maximum = 15.0f)
{
    Record record;
    record.x = 0;
    record.y = 0;
    record.width = 180;
    record.height = 120;
    record.points = points.data();
    record.pointCount = static_cast<int> (points.size());
    record.minimum = minimum;
    record.maximum = maximum;
    return record;
}
} // namespace

TEST (GraphGeometry, FlatCurveRunsAcrossTheMiddle)
{
    std::vector<float> zeros (100, 0.0f);
    const auto geometry = GraphGeometry::compute (plot (zeros));
    ASSERT_EQ (geometry.curve.size(), 178u); // the start and 177 steps, 2 short of the right edge
    for (const auto& point : geometry.curve)
        EXPECT_NEAR (point.y, 60.0f, 1.5f);
    EXPECT_FLOAT_EQ (geometry.curve.front().x, 2.0f);
    // One pixel per step: 2 + 177 = 179.
    EXPECT_FLOAT_EQ (geometry.curve.back().x, 179.0f);
    EXPECT_FLOAT_EQ (geometry.middleLine.getStartY(), 59.0f);
}

TEST (GraphGeometry, ValuesOutsideTheScaleStayInsideThePlot)
{
    std::vector<float> points { 100.0f, -100.0f, std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity() };
    const auto geometry = GraphGeometry::compute (plot (points));
    EXPECT_FLOAT_EQ (geometry.curve.front().y, 2.0f) << "above the maximum: top";
    // NaN fails both comparisons below, so the last two samples have to be turned into real
    // positions too.
    for (const auto& point : geometry.curve)
    {
        EXPECT_GE (point.y, 1.0f);
        EXPECT_LE (point.y, 120.0f);
    }
    // With four samples across the plot, the second one lies a third of the way along, close to
    // index 60.
    EXPECT_FLOAT_EQ (geometry.curve[60].y, 1.0f + 119.0f) << "below the minimum: bottom";
}

TEST (GraphGeometry, GridLinesMarkerAndExtraLine)
{
    std::vector<float> zeros (10, 0.0f);
    auto record = plot (zeros);
    record.x = 10;
    record.gridLineCount = 2;
    record.markerShown = true;
    record.markerX = 500;
    record.markerValue = 15.0f;
    record.lineX = 42;
    const auto geometry = GraphGeometry::compute (record);
    // Two lines cut the 177 steps into three parts of 59, shifted by the record's x of 10 and the
    // inset of 2.
    EXPECT_EQ (geometry.gridLineXs, (std::vector<float> { 10.0f + 2 + 59, 10.0f + 2 + 118 }));
    ASSERT_TRUE (geometry.marker.has_value());
    EXPECT_FLOAT_EQ (geometry.marker->getX(), 10.0f + 180 - 2) << "beyond the plot: at its right edge";
    EXPECT_FLOAT_EQ (geometry.marker->getWidth(), 8.0f);
    ASSERT_TRUE (geometry.extraLineX.has_value());
    // lineX is used as it stands: the record's x of 10 is not added.
    EXPECT_FLOAT_EQ (*geometry.extraLineX, 42.0f);
}

TEST (GraphGeometry, ControllerCurveStartsAtTheBottomLeftAndReachesTheRightEdge)
{
    std::vector<float> ramp (100);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float> (i) / 99.0f;
    auto record = plot (ramp, 0.0f, 1.0f);
    record.controllersCurve = true;
    const auto geometry = GraphGeometry::compute (record);
    EXPECT_EQ (geometry.curve.front(), juce::Point<float> (2.0f, 117.0f));
    // This kind of curve runs 2 pixels further than the plain one, which ends at 179 for the same
    // width.
    EXPECT_FLOAT_EQ (geometry.curve.back().x, 181.0f);
}

TEST (GraphGeometry, RecordsThatCannotGiveACurveGiveNone)
{
    std::vector<float> points (50, 1.0f);
    struct Case
    {
        const char* name;
        Record record;
    };
    // A scale of zero height would mean dividing by zero, for the curve and for the marker alike.
    auto equal = plot (points, 3.0f, 3.0f);
    equal.markerShown = true;
    auto noPoints = plot (points);
    noPoints.points = nullptr;
    auto zeroCount = plot (points);
    zeroCount.pointCount = 0;
    auto negativeCount = plot (points);
    negativeCount.pointCount = -4;
    auto narrow = plot (points);
    narrow.width = 2;
    auto empty = plot (points);
    empty.width = 0;
    empty.height = 0;
    empty.markerShown = true;
    auto infinite = plot (points, -std::numeric_limits<float>::infinity(), 1.0f);
    const Case cases[] = {
        { "equal minimum and maximum", equal }, { "no points", noPoints },     { "zero count", zeroCount },
        { "negative count", negativeCount },    { "two pixels wide", narrow }, { "empty plot", empty },
        { "infinite scale", infinite }
    };
    for (const auto& c : cases)
    {
        const auto geometry = GraphGeometry::compute (c.record);
        EXPECT_TRUE (geometry.curve.empty()) << c.name;
        // A marker may be present or absent in these cases, but if there is one its height must be
        // a finite number.
        if (geometry.marker.has_value())
        {
            EXPECT_TRUE (std::isfinite (geometry.marker->getY())) << c.name;
        }
    }

    auto huge = plot (points);
    // About a billion lines are asked for, and the plot's 180 pixels have to bound the result.
    huge.gridLineCount = 1 << 30;
    EXPECT_LE (GraphGeometry::compute (huge).gridLineXs.size(), 180u);
    auto narrowThree = plot (points);
    // The narrowest width that still gives a curve; the 2 in the table above gives none.
    narrowThree.width = 3;
    EXPECT_FALSE (GraphGeometry::compute (narrowThree).curve.empty());
}
