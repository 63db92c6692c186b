/*
 * Checks a slider made of a draggable overlay, a thumb and a text readout, under two unit
 * generations that report on different scales. A press or drag on the overlay is turned into a
 * position along the travel, then into a value snapped to the interval and kept in range. setValue
 * instead takes a number on the unit's scale, and getNormalValue gives the value back on it. The
 * generation is a global read while the slider works, so a test that depends on it must select it
 * first, and switching it changes how an existing slider behaves.
 */
#include "widgets/QorFxSlider.h"
#include "WidgetTestSupport.h"
#include "core/SettingsKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace WidgetTestSupport;

namespace
{
// The choice stays in the global after a test ends, so a test must not rely on what an earlier one
// left there.
void useGeneration (bool second)
{
    gQOR_FX_MODEL_NUM = second ? 3 : 0;
}

// Leaves the button down: a caller that needs the drag to end must send mouseUp itself. The start
// point is passed again with the drag event as the place where the press began.
void drag (QorFxSliderKnobLinearOverlay& overlay, juce::Point<int> from, juce::Point<int> to)
{
    overlay.mouseDown (mouseEvent (overlay, from));
    overlay.mouseDrag (mouseEvent (overlay, to, juce::ModifierKeys::leftButtonModifier, from));
}
} // namespace

TEST (QorFxSlider, VerticalDragRunsFromMaximumAtTheTopOnTheIntervalGrid)
{
    gQOR_FX_SHOW_WIDGET_TOOLTIPS = 0;
    auto slider = makeSlider();
    slider->setParameterType ("LIN");
    slider->setRange (0.0, 10.0, 0.5, 0.0, 10.0, 1.0);
    auto& overlay = slider->getOverlay();
    ASSERT_EQ (overlay.getHeight(), 120); // 100 of travel plus the thumb's 20

    // The pointer holds the thumb by its middle, so the travel runs from y = 10 to y = 110. At y =
    // 60 the value is (110 - 60) / 100 x 10 = 5, and points beyond either end give the end value.
    const std::pair<int, double> cases[] = { { 10, 10.0 }, { -50, 10.0 }, { 110, 0.0 }, { 500, 0.0 }, { 60, 5.0 } };
    for (const auto& [y, expected] : cases)
    {
        drag (overlay, { 5, 60 }, { 5, y });
        EXPECT_DOUBLE_EQ (slider->getValue(), expected) << y;
        EXPECT_TRUE (overlay.isDragging());
        overlay.mouseUp (mouseEvent (overlay, { 5, y }));
        EXPECT_FALSE (overlay.isDragging());
    }
    for (int y = 0; y < 120; ++y)
    {
        drag (overlay, { 5, 60 }, { 5, y });
        // One pixel is worth 0.1, so most positions fall between steps; y = 57 lies at 5.3 and
        // must still land on a multiple of 0.5. std::remainder measures to the nearest multiple,
        // so a value a hair below a step also passes.
        EXPECT_NEAR (std::remainder (slider->getValue(), 0.5), 0.0, 1.0e-9) << y;
    }
    slider->setValue (0.0, false);
    drag (overlay, { 5, 60 }, { 5, 10 });
    // The top of the thumb is half its 20-pixel height above the pointer: 10 - 10 = 0.
    EXPECT_EQ (overlay.getThumbPosition(), juce::Point<int> (0, 0));
}

TEST (QorFxSlider, OverlayModeIsHorizontalWithTheMaximumAtTheLeft)
{
    gQOR_FX_SHOW_WIDGET_TOOLTIPS = 0;
    auto slider = makeSlider (true);
    EXPECT_EQ (slider->getWidth(), 100);
    EXPECT_EQ (slider->getHeight(), 20);
    slider->setParameterType ("LIN");
    slider->setRange (0.0, 10.0, 1.0, 0.0, 10.0, 1.0);
    auto& overlay = slider->getOverlay();
    // The left end is the maximum here, so moving right lowers the value.
    drag (overlay, { 50, 5 }, { 4, 5 });
    EXPECT_DOUBLE_EQ (slider->getValue(), 10.0);
    drag (overlay, { 50, 5 }, { 99, 5 });
    EXPECT_DOUBLE_EQ (slider->getValue(), 0.0);
}

TEST (QorFxSlider, DisabledThumbStatesKeepThePlainImage)
{
    useGeneration (false);
    gQOR_FX_SHOW_WIDGET_TOOLTIPS = 0;
    addImage ("thumb-over.png", 10, 20);
    auto slider = makeSlider();
    auto& overlay = slider->getOverlay();
    // A juce::Image shares its pixel data when copied. Comparing the data pointers therefore asks
    // whether the same image is in use, not whether two images look alike.
    const auto plain = overlay.getThumbImage();
    const auto* before = overlay.getCurrentThumbImage().getPixelData();

    overlay.mouseDown (mouseEvent (overlay, { 5, 60 }));
    EXPECT_NE (overlay.getCurrentThumbImage().getPixelData(), plain.getPixelData()) << "pressed look";
    overlay.mouseUp (mouseEvent (overlay, { 5, 60 }));

    // This is the framework's own enabled flag, which suppresses the hover and pressed images;
    // setDisabled further down is a separate switch.
    slider->setEnabled (false);
    overlay.mouseMove (mouseEvent (overlay, { 5, overlay.getThumbPosition().y + 5 }));
    EXPECT_EQ (overlay.getCurrentThumbImage().getPixelData(), plain.getPixelData());
    overlay.mouseDown (mouseEvent (overlay, { 5, 60 }));
    EXPECT_EQ (overlay.getCurrentThumbImage().getPixelData(), plain.getPixelData());
    overlay.mouseUp (mouseEvent (overlay, { 5, 60 }));
    juce::ignoreUnused (before);

    slider->setDisabled (true); // sliders stay usable
    slider->setParameterType ("LIN");
    slider->setRange (0.0, 10.0, 1.0, 0.0, 10.0, 1.0);
    drag (overlay, { 5, 60 }, { 5, 10 });
    EXPECT_DOUBLE_EQ (slider->getValue(), 10.0);
}

TEST (QorFxSlider, ReadoutRoundsAndEntriesClampInBothGenerations)
{
    for (const bool second : { false, true })
    {
        SCOPED_TRACE (second);
        useGeneration (second);
        auto slider = makeSlider();
        slider->setParameterType ("LIN");
        slider->setRange (0.0, 10.0, 1.0, 0.0, 10.0, 1.0);
        auto* readout = slider->getReadout();
        ASSERT_NE (readout, nullptr);

        for (const auto& [text, expected] : { std::pair { "15", 10.0 }, std::pair { "-5", 0.0 } })
        {
            readout->setValue (text);
            // Called directly in place of waiting for the readout's message, so the entry takes
            // effect before the next line.
            slider->changeListenerCallback (readout);
            EXPECT_NEAR (slider->getValue(), expected, 1.0e-9) << text;
        }
        slider->setRange (0.0, 8.0, 1.0, 0.0, 8.0, 1.0);
        slider->setParameterType ("NONE");
        // The value below is meant on the first generation's terms in both passes, so the global
        // is switched for this one call and then set back.
        useGeneration (false);
        // 0.4375 x 8 = 3.5, which the readout shows as the whole number 4.
        slider->setValue (0.4375, false); // 3.5 of 0 .. 8
        EXPECT_EQ (readout->getText(), "4");
        useGeneration (second);
    }
}

TEST (QorFxSlider, SecondGenerationReportsOn65535)
{
    useGeneration (true);
    auto slider = makeSlider();
    slider->setParameterType ("LIN");
    slider->setRange (0.0, 10.0, 0.01, 0.0, 10.0, 1.0);
    slider->setValue (65535.0, false);
    EXPECT_DOUBLE_EQ (slider->getValue(), 10.0);
    EXPECT_EQ (slider->getNormalValue(), 65535);
    // 65534 / 65535 x 10 is about 9.99985. The 0.01 interval snaps that to 10, so the slider
    // reports 65535 and not the number it was given.
    slider->setValue (65534.0, false);
    EXPECT_EQ (slider->getNormalValue(), 65535);
    slider->setValue (0.0, false);
    EXPECT_EQ (slider->getNormalValue(), 0);

    // 32767 lands at about 4.99992 and snaps to 5.00, so one step of the interval gives 5.01.
    slider->setValue (32767.0, false);
    slider->incrementValue (1);
    EXPECT_NEAR (slider->getValue(), 5.01, 1.0e-6);

    // In the first generation a step counts on the reported scale instead: two steps take 100 to
    // 102, although the interval is still 0.01.
    useGeneration (false);
    slider->setValue (100.0, false);
    slider->incrementValue (2);
    EXPECT_EQ (slider->getNormalValue(), 102);
}

TEST (QorFxSlider, DoubleClickAndWheelBroadcast)
{
    useGeneration (false);
    auto slider = makeSlider();
    slider->setParameterType ("LIN");
    ChangeCounter changes (*slider);
    slider->setValue (50.0, false);
    EXPECT_EQ (changes.settle(), 0);

    slider->mouseDoubleClick (mouseEvent (*slider, { 5, 50 }));
    EXPECT_EQ (changes.settle(), 1);
    EXPECT_TRUE (slider->wasDoubleClicked());
    // Reading the flag clears it, so one double-click is seen once.
    EXPECT_FALSE (slider->wasDoubleClicked());

    slider->mouseWheelMove (mouseEvent (*slider, { 5, 50 }), { 0.0f, -1.0f, false, false, false });
    EXPECT_EQ (changes.settle(), 2);
    EXPECT_EQ (slider->getNormalValue(), 49);
}

TEST (QorFxSlider, DragConstraintsKeepAnAbsentDimension)
{
    auto slider = makeSlider();
    const auto storedHeight = slider->getHeight();
    // -1 keeps the stored height. The overlay gets exactly the constrained size, while the slider
    // itself is 8 pixels taller.
    slider->setDragConstraints (200, -1);
    EXPECT_EQ (slider->getWidth(), 200);
    EXPECT_EQ (slider->getHeight(), storedHeight + 8);
    EXPECT_EQ (slider->getOverlay().getBounds(), juce::Rectangle<int> (0, 0, 200, storedHeight));
}

TEST (QorFxSlider, HostileRangesNeverReportOutsideTheUnitScale)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    gQOR_FX_SHOW_WIDGET_TOOLTIPS = 0;
    // The ranges cover no width at all, a zero interval, reversed ends and NaN throughout. Each is
    // combined with every type and both generations, because a division by the range or the
    // interval could yield infinity or NaN in any of them.
    for (const bool second : { false, true })
        for (const auto* type : { "LIN", "LOG", "REAL", "NONE", "" })
            for (const auto& r : { std::array { 5.0, 5.0, 1.0, 5.0, 5.0 }, std::array { 0.0, 100.0, 0.0, 0.0, 10.0 },
                                   std::array { 10.0, 0.0, 1.0, 10.0, 0.0 }, std::array { nan, nan, nan, nan, nan } })
            {
                SCOPED_TRACE (juce::String (type) + (second ? " second" : " first"));
                useGeneration (second);
                auto slider = makeSlider();
                slider->setParameterType (type);
                slider->setRange (r[0], r[1], r[2], r[3], r[4], 1.0);
                for (const double v : { -5.0, 0.0, 200.0, 1.0e9, nan })
                {
                    // The slider is kept for all five values, so a bad result from one would carry
                    // over into the next step, drag and paint.
                    slider->setValue (v, false);
                    slider->decrementValue (1);
                    drag (slider->getOverlay(), { 5, 60 }, { 5, 30 });
                    EXPECT_TRUE (std::isfinite (slider->getValue()));
                    EXPECT_GE (slider->getNormalValue(), 0);
                    EXPECT_LE (slider->getNormalValue(), second ? 65535 : 254);
                    EXPECT_TRUE (paint (*slider).isValid());
                }
            }
}
