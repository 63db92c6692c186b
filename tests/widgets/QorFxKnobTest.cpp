/*
 * Drives the knob through values, drags, wheel steps, clicks and typed text, and compares its
 * readout, dial angle and unit values. Unit values run from 0 to 254 in the first generation and
 * from 0 to 65534 in the second, while the dial turns from -2.4 to 2.4 radians with 0 in the
 * middle. Generation and mouse behaviour come from global settings, so their assignments usually
 * precede the knob. Mouse handlers and listener callbacks are called directly, which makes their
 * effect visible at once; change messages are delivered later and are counted after settle.
 */
#include "widgets/QorFxKnob.h"
#include "WidgetTestSupport.h"
#include "core/QorFxFilter.h"
#include "core/SettingsKeys.h"
#include "skins/SkinManager.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace WidgetTestSupport;

namespace
{
// Model number 3 stands for the second generation and 0 for the first. The knob also consults the
// number after construction: the popup test switches it under an existing knob, and setModifier
// (0) then gives another answer.
void useGeneration (bool second)
{
    gQOR_FX_MODEL_NUM = second ? 3 : 0;
}

/** Drags the overlay in linear mode from (20, 100) up by pixels and returns the dial's turn in radians. */
float linearTurn (QorFxKnob& knob, int pixels)
{
    // The result is the difference between two dial angles, so it holds what the knob accepted and
    // not the distance the mouse went: a disabled knob gives 0. Circular mode has to be off for a
    // turn in proportion to pixels.
    auto& overlay = knob.getOverlay();
    const auto before = overlay.getAngle();
    overlay.mouseDown (mouseEvent (overlay, { 20, 100 }));
    // The last argument repeats the press point, so the event describes a drag from y = 100 up to
    // y = 100 - pixels.
    overlay.mouseDrag (mouseEvent (overlay, { 20, 100 - pixels }, juce::ModifierKeys::leftButtonModifier, { 20, 100 }));
    overlay.mouseUp (mouseEvent (overlay, { 20, 100 - pixels }));
    return overlay.getAngle() - before;
}
} // namespace

TEST (QorFxKnob, ReadoutShowsZeroMaximumDecimalsAndParentheses)
{
    useGeneration (false);
    struct Case
    {
        const char* name;
        double interval;
        double fraction; // NONE: the value is the fraction of the shown range 0 .. 8
        const char* zero;
        const char* maximum;
        bool disabled, synced;
        const char* expected;
    };
    // Fractions are taken of 0 .. 8: 0.4375 gives 3.5 and 0.3125 gives 2.5. Both are exact in
    // binary, so they are true ties, and rounding to even turns them into 4 and 2. With an
    // interval of 0.01 the same 3.5 is shown with two decimals.
    const Case cases[] = {
        { "zero text at the minimum", 1.0, 0.0, "OFF", "", false, false, "OFF" },
        { "zero text disabled", 1.0, 0.0, "OFF", "", true, false, "(OFF)" },
        { "synced shows the zero text anywhere", 1.0, 0.5, "OFF", "", false, true, "OFF" },
        { "maximum text", 1.0, 1.0, "", "MAX", false, false, "MAX" },
        { "two decimals", 0.01, 0.4375, "", "", false, false, "3.50" },
        { "integers round half up to even", 1.0, 0.4375, "", "", false, false, "4" },
        { "integers round half down to even", 1.0, 0.3125, "", "", false, false, "2" },
        { "disabled number", 1.0, 0.3125, "", "", true, false, "(2)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case needs a new knob, because an empty maximum text would not clear one set by an
        // earlier case, as the end of this test shows.
        auto knob = makeKnob();
        knob->setParameterType ("none");
        knob->setRange (0.0, 8.0, c.interval);
        knob->setZeroValue (c.zero);
        knob->setMaxValue (c.maximum);
        knob->setSynced (c.synced);
        knob->setValue (c.fraction, false);
        knob->setDisabled (c.disabled);
        EXPECT_EQ (knob->getReadout().getText(), c.expected);
    }

    auto knob = makeKnob();
    knob->setParameterType ("NONE");
    knob->setRange (0.0, 8.0, 1.0);
    knob->setMaxValue ("MAX");
    // An empty text is ignored here and "MAX" stays, so fraction 1.0 still shows it. The type name
    // works in capitals as it did in lower case above.
    knob->setMaxValue ("");
    knob->setValue (1.0, false);
    EXPECT_EQ (knob->getReadout().getText(), "MAX");
}

TEST (QorFxKnob, UnitValuesOfBothGenerations)
{
    struct Case
    {
        const char* name;
        bool second;
        const char* type;
        double set;
        double shown;
        int normal;
    };
    // LIN scales unit values onto 0 .. 10: 127 / 254 and 32767 / 65534 are both one half, hence
    // 5.0. A value past the top is clamped, so 300 becomes 254 and shows 10.0. INT is not scaled:
    // 5 goes in and comes out as 5.
    const Case cases[] = {
        { "first LIN middle", false, "LIN", 127.0, 5.0, 127 },
        { "first LIN beyond", false, "LIN", 300.0, 10.0, 254 },
        { "second LIN top", true, "LIN", 65534.0, 10.0, 65534 },
        { "second LIN bottom", true, "LIN", 0.0, 0.0, 0 },
        { "second LIN middle", true, "LIN", 32767.0, 5.0, 32767 },
        { "second INT", true, "INT", 5.0, 5.0, 5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        useGeneration (c.second);
        auto knob = makeKnob();
        knob->setParameterType (c.type);
        knob->setRange (0.0, 10.0, 0.01, 0.0, 10.0, 1.0);
        knob->setValue (c.set, false);
        EXPECT_NEAR (knob->getValue(), c.shown, 1.0e-3);
        EXPECT_EQ (knob->getNormalValue(), c.normal);
        // An INT knob of the second generation reports -1 as its second normal value when none has
        // been set.
        if (c.second && juce::String (c.type) == "INT")
        {
            EXPECT_EQ (knob->getSecondNormalValue(), -1);
        }
    }
}

TEST (QorFxKnob, BroadcastsOnlyWhenAskedOrMovedByTheUser)
{
    useGeneration (false);
    auto knob = makeKnob();
    knob->setParameterType ("LIN");
    knob->setRange (0.0, 10.0, 0.1);
    ChangeCounter changes (*knob);

    // Neither a set with false nor a second value may send a message. The counter keeps a running
    // total, so the later checks expect 1, 2 and 3 and not 1 each time.
    knob->setValue (100.0, false);
    knob->setSecondValue (3.0);
    EXPECT_EQ (changes.settle(), 0);

    knob->setValue (120.0, true);
    knob->setValue (130.0, true);
    EXPECT_EQ (changes.settle(), 1); // two sends before delivery: one callback

    knob->incrementValue (1);
    EXPECT_EQ (changes.settle(), 2);

    knob->mouseDoubleClick (mouseEvent (*knob, { 30, 30 }));
    EXPECT_EQ (changes.settle(), 3);
    // Reading the flag also clears it, so one double click is reported once and the second read
    // gives false.
    EXPECT_TRUE (knob->wasDoubleClicked());
    EXPECT_FALSE (knob->wasDoubleClicked());
}

TEST (QorFxKnob, LinearDragTurnsByAccelerationAndGeneration)
{
    gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE = 0;
    gQOR_FX_WIDGET_MOUSE_ACCELERATION = 3;
    gQOR_FX_WIDGET_MOUSE_ORIENTATATION = 0;
    gQOR_FX_WIDGET_MOUSE_REVERSE = 0;
    gQOR_FX_SHOW_WIDGET_TOOLTIPS = 0;
    // At acceleration 3 a drag of 60 pixels turns the dial by 1.0 radian in the first generation
    // and by 1.5 in the second.
    for (const auto& [second, turn] : { std::pair { false, 1.0f }, std::pair { true, 1.5f } })
    {
        useGeneration (second);
        auto knob = makeKnob();
        knob->setParameterType ("LIN");
        knob->setRange (0.0, 10.0, 0.01);
        // Both start values are the middle of their scale, where the angle is 0. A turn of 1.5
        // radians therefore stays short of the end at 2.4 and is not cut off.
        knob->setValue (second ? 32767.0 : 127.0, false);
        knob->setAccelMulti (1);
        EXPECT_NEAR (linearTurn (*knob, 60), turn, 1.0e-4f) << second;
        EXPECT_FALSE (knob->isBeingDragged());
    }

    useGeneration (false);
    // Reversing changes only the sign: the same 60 pixels upwards now give -1.0.
    gQOR_FX_WIDGET_MOUSE_REVERSE = 1;
    auto reversed = makeKnob();
    reversed->setParameterType ("LIN");
    reversed->setValue (127.0, false);
    EXPECT_NEAR (linearTurn (*reversed, 60), -1.0f, 1.0e-4f);
}

TEST (QorFxKnob, FirstGenerationSweepPassesAtMost255UnitValues)
{
    useGeneration (false);
    gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE = 0;
    gQOR_FX_WIDGET_MOUSE_ACCELERATION = 1;
    gQOR_FX_SHOW_WIDGET_TOOLTIPS = 0;
    auto knob = makeKnob();
    knob->setParameterType ("LIN");
    knob->setRange (0.0, 10.0, 0.01);
    knob->setValue (0.0, false);
    auto& overlay = knob->getOverlay();
    overlay.mouseDown (mouseEvent (overlay, { 20, 2000 }));
    // The set keeps distinct values only, so its size tells how many different unit values 1001
    // drag events produced.
    std::set<int> values;
    for (int y = 2000; y >= 1000; --y)
    {
        overlay.mouseDrag (mouseEvent (overlay, { 20, y }, juce::ModifierKeys::leftButtonModifier, { 20, 2000 }));
        values.insert (knob->getNormalValue());
    }
    // The whole numbers 0 to 254 are 255 values. More would mean that the knob had left its scale,
    // while the two checks below make sure that the sweep reached both ends.
    EXPECT_LE (values.size(), 255u);
    EXPECT_EQ (*values.begin(), 0);
    EXPECT_EQ (*values.rbegin(), 254);
}

TEST (QorFxKnob, CircularDragFollowsTheMouseAroundTheCentre)
{
    useGeneration (false);
    gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE = 1;
    gQOR_FX_SHOW_WIDGET_TOOLTIPS = 0;
    // Starts at the middle of the scale, so the angle is 0 before the first press and a change
    // must come from the mouse.
    const auto fresh = []
    {
        auto knob = makeKnob();
        knob->setParameterType ("LIN");
        knob->setRange (0.0, 10.0, 0.01);
        knob->setValue (127.0, false);
        return knob;
    };
    const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;

    auto centre = fresh();
    auto& still = centre->getOverlay();
    // The centre lies at about (20, 20), so this press is 3 right and 2 down, roughly 3.6 pixels
    // away. So close to the centre a direction would be unreliable, and the press leaves the angle
    // alone.
    still.mouseDown (mouseEvent (still, { 23, 22 }));
    EXPECT_FLOAT_EQ (still.getAngle(), 0.0f) << "within 5 pixels of the centre";

    gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE_WRAP = 0;
    auto clamped = fresh();
    auto& overlay = clamped->getOverlay();
    overlay.mouseDown (mouseEvent (overlay, { 40, 20 })); // right of the centre: pi / 2
    EXPECT_NEAR (overlay.getAngle(), juce::MathConstants<float>::halfPi, 0.02f);
    // Angles count clockwise from straight up. The point is 10 right and 20 down, which is about
    // 2.68 radians, beyond 2.4, so the dial stops at its maximum. Without wrapping, the next point
    // straight below must not make it jump to the minimum.
    overlay.mouseDrag (mouseEvent (overlay, { 30, 40 }, left)); // below right: past the maximum
    overlay.mouseDrag (mouseEvent (overlay, { 20, 40 }, left)); // straight below
    EXPECT_FLOAT_EQ (overlay.getAngle(), 2.4f);
    EXPECT_NEAR (clamped->getValue(), 10.0, 1.0e-9);

    gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE_WRAP = 1;
    auto wrapped = fresh();
    auto& wrapping = wrapped->getOverlay();
    wrapping.mouseDown (mouseEvent (wrapping, { 0, 20 }));        // left of the centre: -pi / 2
    // The point is 4 left and 20 down, about -2.94 radians, which falls in the gap between the two
    // ends. With wrapping the dial goes to the nearer end, here -2.4.
    wrapping.mouseDrag (mouseEvent (wrapping, { 16, 40 }, left)); // below, a little left: nearer the minimum
    EXPECT_FLOAT_EQ (wrapping.getAngle(), -2.4f);
}

TEST (QorFxKnob, WheelStepsByIntervalOrBy64UnitValues)
{
    useGeneration (true);
    auto equal = makeKnob();
    equal->setParameterType ("LIN");
    // Shown and real range are the same, so one wheel step is one interval: 5.0 becomes 5.01.
    equal->setRange (0.0, 10.0, 0.01, 0.0, 10.0, 1.0);
    equal->setValue (32767.0, false);
    const juce::MouseWheelDetails up { 0.0f, 0.5f, false, false, false };
    equal->mouseWheelMove (mouseEvent (*equal, { 30, 30 }), up);
    EXPECT_NEAR (equal->getValue(), 5.01, 1.0e-6);

    auto differing = makeKnob();
    differing->setParameterType ("LIN");
    // The shown range 0 .. 10 differs from the real range 0 .. 20, and this selects the step of 64
    // unit values in place of the interval.
    differing->setRange (0.0, 10.0, 0.01, 0.0, 20.0, 1.0);
    differing->setValue (32768.0, false);
    const auto before = differing->getNormalValue();
    differing->mouseWheelMove (mouseEvent (*differing, { 30, 30 }), up);
    // One unit of the real range covers 65534 / 20, about 3277 unit values, so 0.001 covers about
    // 3.3. Rounding can thus shift the result by up to about 1.6, which the tolerance of 2 allows.
    EXPECT_NEAR (differing->getNormalValue(), before + 64, 2); // the real value is kept to 3 decimals
    const auto stepped = differing->getNormalValue();

    differing->setDisabled (true);
    differing->mouseWheelMove (mouseEvent (*differing, { 30, 30 }), up);
    EXPECT_EQ (differing->getNormalValue(), stepped);

    useGeneration (false);
    auto first = makeKnob();
    first->setParameterType ("LIN");
    first->setValue (100.0, false);
    // In the first generation the count is in unit values, so 100 less 3 is 97.
    first->decrementValue (3);
    EXPECT_EQ (first->getNormalValue(), 97);
}

TEST (QorFxKnob, TypedEntriesSetTheKnob)
{
    for (const bool second : { false, true })
    {
        SCOPED_TRACE (second);
        useGeneration (second);
        auto knob = makeKnob();
        knob->setParameterType ("LIN");
        knob->setRange (0.0, 10.0, 0.1);
        // The text is placed in the readout and the callback is then called with the readout as
        // its source, as if the user had finished typing. 12.5 lies above the range and is clamped
        // to 10.
        knob->getReadout().setValue ("12.5");
        knob->changeListenerCallback (&knob->getReadout());
        EXPECT_DOUBLE_EQ (knob->getValue(), 10.0);

        auto integers = makeKnob();
        juce::StringArray texts { "1", "2", "3" };
        integers->setIntKnobStringVals (texts);
        integers->setParameterType ("INT");
        // The texts stand for the shown values 1 .. 3, while the real range is 4 .. 6. Typing "3"
        // therefore picks the third real value, 6, and the readout still shows the text.
        integers->setRange (1.0, 3.0, 1.0, 4.0, 6.0, 1.0);
        integers->getReadout().setValue ("3");
        integers->changeListenerCallback (&integers->getReadout());
        EXPECT_EQ (integers->getNormalValue(), 6);
        EXPECT_EQ (integers->getReadout().getText(), "3");
        integers->getReadout().setValue ("9");
        integers->changeListenerCallback (&integers->getReadout());
        EXPECT_EQ (integers->getNormalValue(), 4) << "a text outside the list goes to the minimum";
    }
}

TEST (QorFxKnob, ChildrenLayoutWithDefaultUnitLabelAndNegativeOffsets)
{
    auto knob = makeKnob();
    const auto& readout = knob->getReadout();
    // Without a place of its own the unit label goes directly to the right of the readout, at the
    // same height, 30 by 16 pixels.
    EXPECT_EQ (knob->getUnitLabel().getBounds(), juce::Rectangle<int> (readout.getRight(), readout.getY(), 30, 16));
    knob->setUnitType ("dB");
    // setUnitType puts a space before the unit, so callers pass "dB" and both getters return "
    // dB".
    EXPECT_EQ (knob->getUnitType(), " dB");
    EXPECT_EQ (knob->getUnitLabel().getLabel(), " dB");

    // A readout at x = -10 would be cut off at the left edge. The knob moves its children right by
    // 10, so the readout lands at 0, the name at 10, and the width grows from 60 to 70.
    auto shifted = makeKnob (-10);
    EXPECT_EQ (shifted->getChildOffset(), juce::Point<int> (10, 0));
    EXPECT_EQ (shifted->getReadout().getX(), 0);
    EXPECT_EQ (shifted->getNameLabel().getX(), 10);
    EXPECT_EQ (shifted->getOverlay().getX(), knob->getOverlay().getX() + 10);
    EXPECT_EQ (shifted->getWidth(), 70); // the background moved right by the offset
}

TEST (QorFxKnob, DisabledKnobDimsAndIgnoresTheUser)
{
    useGeneration (false);
    gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE = 0;
    gQOR_FX_SHOW_WIDGET_TOOLTIPS = 0;
    auto knob = makeKnob();
    knob->setParameterType ("LIN");
    knob->setValue (127.0, false);
    knob->setDisabled (true);
    // Disabling attaches a component effect for the dimmed look, and enabling must take it off
    // again, as checked below.
    EXPECT_NE (knob->getComponentEffect(), nullptr);
    EXPECT_FALSE (knob->getReadout().isEditable());
    EXPECT_EQ (linearTurn (*knob, 60), 0.0f);
    knob->mouseDoubleClick (mouseEvent (*knob, { 30, 30 }));
    EXPECT_FALSE (knob->wasDoubleClicked());
    EXPECT_TRUE (paint (*knob).isValid());

    knob->setDisabled (false);
    EXPECT_EQ (knob->getComponentEffect(), nullptr);
    EXPECT_TRUE (knob->getReadout().isEditable());
}

TEST (QorFxKnob, PopupClickOpensTheModifierDialogInsteadOfDragging)
{
    useGeneration (false);
    gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE = 1;
    gQOR_FX_SHOW_WIDGET_TOOLTIPS = 0;
    int opened = 0;
    QorFxFilter* openedFor = nullptr;
    // Stands in for the real dialog: it counts the call, notes the filter and returns no
    // component. It captures locals by reference, so the factory has to be reset before this test
    // returns.
    const auto recordOpening = [&] (iQorFxWidget&, QorFxFilter& filter) -> std::unique_ptr<juce::Component>
    {
        ++opened;
        openedFor = &filter;
        return nullptr;
    };
    iQorFxWidget::setModifierDialogFactory (recordOpening);

    auto knob = makeKnob (10, "dial.png");
    knob->setParameterType ("LIN");
    knob->setValue (127.0, false);
    auto& overlay = knob->getOverlay();
    for (const auto modifiers :
         { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier) })
    {
        // In circular mode a plain press at (40, 20) would turn the dial to about pi / 2, so an
        // angle of 0 shows that the click was not taken as a drag.
        overlay.mouseDown (mouseEvent (overlay, { 40, 20 }, modifiers));
        EXPECT_FLOAT_EQ (overlay.getAngle(), 0.0f) << "the click did not turn the dial";
    }
    EXPECT_EQ (opened, 0) << "no editor above the knob: no filter, no dialog";

    EditorHost host;
    iQorFxWidget::setModifierDialogFactory (recordOpening); // in place of the editor's own dialogs
    host.editor().addAndMakeVisible (*knob);
    overlay.mouseDown (mouseEvent (overlay, { 40, 20 }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (opened, 1);
    EXPECT_EQ (openedFor, &host.filter()) << "the filter of the editor above the knob";
    EXPECT_FLOAT_EQ (overlay.getAngle(), 0.0f);
    // The test owns the knob and goes on using it, so it is taken out of the editor first.
    host.editor().removeChildComponent (knob.get());
    iQorFxWidget::setModifierDialogFactory (nullptr);

    useGeneration (true);
    // The meaning of 0 depends on the generation: in the second it is no modifier, in the first it
    // counts as an attached one.
    knob->setModifier (0);
    EXPECT_FALSE (knob->isModifierAttached());
    knob->setModifier (1);
    EXPECT_TRUE (knob->isModifierAttached());
    useGeneration (false);
    knob->setModifier (0);
    EXPECT_TRUE (knob->isModifierAttached());
    EXPECT_TRUE (paint (*knob).isValid());
}

TEST (QorFxKnob, HostileRangesNeverReportOutsideTheUnitScale)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double shownMin, shownMax, interval, realMin, realMax;
    };
    // In order: an empty range, a zero interval, a range across zero, a reversed one, one of NaN,
    // and a real range without width. Scaling these can divide by zero or pass NaN on, so the
    // results are checked against the limits of the scale.
    const Case ranges[] = { { 5, 5, 1, 5, 5 },   { 0, 100, 0, 0, 1000 },      { -10, 10, 1, -5, 5 },
                            { 10, 0, 1, 10, 0 }, { nan, nan, nan, nan, nan }, { 0, 10, 1, 3, 3 } };
    for (const bool second : { false, true })
        for (const auto* type : { "LIN", "LOG", "LOGLOG", "16B", "NONE" })
            for (const auto& r : ranges)
            {
                SCOPED_TRACE (juce::String (type) + (second ? " second" : " first"));
                useGeneration (second);
                auto knob = makeKnob();
                knob->setParameterType (type);
                knob->setRange (r.shownMin, r.shownMax, r.interval, r.realMin, r.realMax, 1.0);
                for (const double v : { -5.0, 0.0, 200.0, 65535.0, nan })
                {
                    knob->setValue (v, false);
                    // Stepping and typing a huge number follow the set, so the limits are checked
                    // after three ways of changing the value and not just one.
                    knob->incrementValue (1);
                    knob->getReadout().setValue ("1e9");
                    knob->changeListenerCallback (&knob->getReadout());
                    EXPECT_TRUE (std::isfinite (knob->getValue()));
                    EXPECT_GE (knob->getNormalValue(), 0);
                    EXPECT_LE (knob->getNormalValue(), second ? 65534 : 254);
                }
            }
}

TEST (QorFxKnob, ValueBubbleAppearsOnlyForAKnobOnScreen)
{
    useGeneration (false);
    gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE = 0;
    gQOR_FX_SHOW_WIDGET_TOOLTIPS = 1;
    const auto bubbles = []
    {
        int count = 0;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (dynamic_cast<juce::BubbleMessageComponent*> (juce::Desktop::getInstance().getComponent (i)) != nullptr)
                ++count;
        return count;
    };
    // Other bubbles may exist already, so the checks compare with this count and not with zero.
    const auto before = bubbles();

    auto knob = makeKnob();
    knob->setParameterType ("LIN");
    knob->setRange (0.0, 10.0, 0.01);
    knob->setUnitType ("dB");
    knob->setValue (127.0, false);
    // The text joins the name, the value with the two decimals of the interval 0.01, and the unit
    // with its leading space.
    EXPECT_EQ (knob->getOverlay().getBubbleText(), "Gain: 5.00 dB");
    linearTurn (*knob, 10);
    EXPECT_EQ (bubbles(), before) << "a knob painted off screen makes no bubble";

    // Placing the knob on the desktop and making it visible puts it on screen, and the same drag
    // as before now creates one bubble.
    knob->addToDesktop (0);
    knob->setVisible (true);
    linearTurn (*knob, 10);
    EXPECT_EQ (bubbles(), before + 1);

    knob->setShowToolTip (false);
    knob.reset();
    EXPECT_EQ (bubbles(), before) << "the bubble goes with its knob";
}

TEST (QorFxKnob, WithoutItsPicturesTheKnobIsDrawnPlainlyAndStillTurns)
{
    useGeneration (true);
    // A skin in use that lacks the knob's pictures.
    auto* skins = SkinManager::getInstance();
    auto saved = std::move (skins->skinXML);
    skins->skinXML = std::make_unique<juce::XmlElement> ("SKIN");
    // A failed ASSERT leaves the test early, so a destructor puts the skin back. It refers to
    // saved, which is declared earlier and so outlives it; the knob is declared later and is gone
    // before the skin changes.
    struct PutBack
    {
        ~PutBack() { skins->skinXML = std::move (saved); }
        SkinManager* skins;
        std::unique_ptr<juce::XmlElement>& saved;
    } putBack { skins, saved };
    QorFxKnob knob ("GAIN", "Gain", "", 0xFF000000, 12.0f, 36, juce::Rectangle<int> (0, 60, 60, 14), "absent-dial.png",
                    30, 30, "absent-background.png", "absent-field.png", 0, 44, "", 0xFFFFFFFF, 12.0f, 0,
                    juce::Rectangle<int>(), "", 0u, 0.0f, 0, 0, "", "");
    auto& overlay = knob.getOverlay();
    ASSERT_EQ (overlay.getWidth(), QorFxKnobRotaryOverlay::plainDialSize);
    ASSERT_EQ (overlay.getHeight(), QorFxKnobRotaryOverlay::plainDialSize);
    EXPECT_GT (knob.getReadout().getWidth(), 0) << "the value still has a place";
    EXPECT_GT (knob.getReadout().getHeight(), 0);

    const auto before = paint (overlay);
    EXPECT_GT (before.getPixelAt (overlay.getWidth() / 2, overlay.getHeight() / 2).getAlpha(), 0) << "a disc";
    ASSERT_NE (linearTurn (knob, 60), 0.0f);
    const auto after = paint (overlay);
    // Comparing the two pictures pixel by pixel proves that the drawing follows the angle, which a
    // turn reported by the overlay alone would not.
    int changed = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            changed += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (changed, 10) << "the pointer follows the turn";
}
