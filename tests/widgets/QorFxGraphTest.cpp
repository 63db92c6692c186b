/*
 * Hands graph records of both protocols to the widget and checks the size it writes back, the
 * curve it derives and that painting still works. drawGraph stores the plot width and height in
 * the record itself, so the record must be writable. The display then keeps the record's geometry
 * for later queries and paints.
 */
#include "widgets/QorFxGraph.h"
#include "WidgetTestSupport.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel2/Protocol2Records.h"

#include <gtest/gtest.h>

TEST (QorFxGraph, DrawGraphWritesThePlotSizeIntoEitherRecord)
{
    WidgetTestSupport::addImage ("graph-bg.png", 200, 140);
    QorFxGraph graph ("graph-bg.png", 0xFFFF0000, 2, 0xFF808080, { 10, 10, 180, 120 });
    EXPECT_EQ (graph.getBounds(), juce::Rectangle<int> (0, 0, 200, 140));
    EXPECT_FALSE (graph.getDisplay().hasRecord());
    EXPECT_TRUE (WidgetTestSupport::paint (graph).isValid()) << "nothing to draw before the first record";

    float points[4] = { 0.0f, 1.0f, 2.0f, 3.0f };
    PROTOCOL2::GRAPH second {};
    // The sizes 999 and 7 are wrong on purpose: drawGraph must replace them with 180 and 120 from
    // the plot area { 10, 10, 180, 120 }.
    second.width = 999;
    second.height = 7;
    second.data = points;
    second.numPoints = 4;
    second.maxValue = 3.0f;
    graph.drawGraph (&second);
    EXPECT_EQ (second.width, 180);
    EXPECT_EQ (second.height, 120);
    EXPECT_FALSE (graph.getDisplay().getGeometry().curve.empty());

    graph.drawGraph (static_cast<PROTOCOL2::GRAPH*> (nullptr));
    EXPECT_TRUE (graph.getDisplay().hasRecord()) << "a null record keeps the one drawn before";

    // drawGraph writes into this global record, so a copy is taken first and assigned back at the
    // end.
    const auto saved = PROTOCOL1::ControllersGraph;
    graph.drawGraph (&PROTOCOL1::ControllersGraph);
    EXPECT_EQ (PROTOCOL1::ControllersGraph.width, 180);
    const auto geometry = graph.getDisplay().getGeometry();
    ASSERT_FALSE (geometry.curve.empty());
    EXPECT_EQ (geometry.curve.front(), juce::Point<float> (2.0f, 117.0f)) << "the controllers curve";
    EXPECT_TRUE (WidgetTestSupport::paint (graph).isValid());
    PROTOCOL1::ControllersGraph = saved;
}

TEST (QorFxGraph, HostileRecordsPaintWithoutACurve)
{
    QorFxGraph graph ({}, 0xFFFF0000, 1, 0xFF808080, { 0, 0, 2, 2 });
    EXPECT_EQ (graph.getBounds(), juce::Rectangle<int>());
    // Without a picture the bounds are empty, so a size is set by hand to give the paint some
    // pixels.
    graph.setSize (10, 10);
    PROTOCOL2::GRAPH empty {};
    empty.markerOn = 1;
    empty.numGridLines = 1000000;
    graph.drawGraph (&empty);
    EXPECT_TRUE (graph.getDisplay().getGeometry().curve.empty());
    EXPECT_TRUE (WidgetTestSupport::paint (graph).isValid());
}
