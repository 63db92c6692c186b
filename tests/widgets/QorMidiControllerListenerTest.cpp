/*
 * Drives a readout of the last controller number by calling timerCallback directly, so no message
 * loop has to run between the steps. A tick polls the functor behind controllerSource, and the
 * shown text follows it only then, while setValue changes the stored value on its own. The two
 * timer tests set the rate globals before building the listener: updatePeriod takes the meter
 * rate, and a tick re-arms the timer at the GUI rate.
 */
#include "WidgetTestSupport.h"

#include "core/SettingsKeys.h"
#include "widgets/QorMidiControllerListener.h"

#include <gtest/gtest.h>

using namespace WidgetTestSupport;

namespace
{
struct LastController : TIntFunctor
{
    int Call() override { return number; }
    int number = -1;
};

std::unique_ptr<QorMidiControllerListener> makeListener (const juce::String& caption = "Last CC")
{
    addImage ("cc-field.png", 40, 16);
    return std::make_unique<QorMidiControllerListener> ("CC", caption, "", 0xffffffff, 12.0f, 0, "cc-field.png", "",
                                                        0xffffffff, 12.0f, 0);
}
} // namespace

TEST (QorMidiControllerListener, ShowsThePolledNumberOnEachTick)
{
    gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS = 50;
    LastController source;
    auto listener = makeListener();
    // The listener keeps a plain pointer; source is declared first, so it is destroyed after the
    // listener.
    listener->controllerSource = &source;

    listener->timerCallback();
    EXPECT_EQ (listener->getShownText(), "-1") << "before any controller arrived";
    EXPECT_EQ (listener->getTimerInterval(), 50);

    source.number = 74;
    listener->setValue (64.5, false);
    EXPECT_EQ (listener->getValue(), 64.0) << "half to even";
    EXPECT_EQ (listener->getShownText(), "-1") << "the readout waits for the next tick";
    listener->timerCallback();
    EXPECT_EQ (listener->getShownText(), "74");
    // The normal value is the polled 74, not the 64 that setValue stored.
    EXPECT_EQ (listener->getNormalValue(), 74);
}

TEST (QorMidiControllerListener, WithoutASourceTheTimerStillReArms)
{
    gQOR_FX_METER_UPDATE_RATE_MILLISECONDS = 15;
    gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS = 40;
    auto listener = makeListener();
    EXPECT_EQ (listener->updatePeriod, 15);
    listener->startTimer (listener->updatePeriod);
    listener->timerCallback();
    EXPECT_EQ (listener->getTimerInterval(), 40);
    EXPECT_EQ (listener->getShownText(), "");

    // With keepPeriod set, a tick leaves the timer at 15 instead of moving it to the GUI rate of
    // 40.
    listener->keepPeriod = true;
    listener->startTimer (15);
    listener->timerCallback();
    EXPECT_EQ (listener->getTimerInterval(), 15);
}

TEST (QorMidiControllerListener, IsAlways250PixelsWide)
{
    for (auto* caption : { "", "CC", "A very long caption for the last controller number received" })
    {
        const auto listener = makeListener (caption);
        EXPECT_EQ (listener->getWidth(), 250) << caption;
        EXPECT_EQ (listener->getHeight(), 16) << caption;
    }
    EXPECT_EQ (makeListener()->getWidgetType(), "MidiControllerListener");
}
