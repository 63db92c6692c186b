/*
 * Tests the control strip at the top of the editor: its size and background, the collapsed state,
 * how preset changes reach the display, and when its periodic updates run. The fixture supplies
 * the preset manager, the skin and makePanel, which builds the panel whose layout manager holds
 * the strip's controls. Changes are pushed by a change message or a direct timer call where one
 * step is enough, and by running the message loop where several ticks have to pass. The tick tests
 * count the subscribers of SharedTick at the GUI rate to see who is listening.
 */
#include "ControlTestSupport.h"

#include "controlunit/PresetDisplayComponent.h"
#include "core/SettingsKeys.h"
#include "support/MessageLoop.h"

#include "core/IdleNews.h"
#include "midi/MidiManager.h"
#include "widgets/QorFxLed.h"

#include <gtest/gtest.h>

#include <utility>

using namespace ControlTestSupport;

namespace
{
using ControlComponentTest = StripFixture;

juce::Image paintPanel (ControlComponent& panel)
{
    // The image starts out transparent, and paintEntireComponent draws the children as well as the
    // panel, so a probed pixel shows the strip as a whole.
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g (image);
    panel.paintEntireComponent (g, true);
    return image;
}
} // namespace

TEST_F (ControlComponentTest, IsTheEditorsTopStripWithTheSkinsBackground)
{
    makePanel();
    EXPECT_EQ (panel->getName(), "ControlUnit");
    EXPECT_EQ (panel->getWidth(), 1024);
    EXPECT_EQ (panel->getHeight(), 128);
    ASSERT_NE (panel->getLayoutManager(), nullptr);
    EXPECT_EQ (panel->getLayoutManager()->getParentComponent(), panel.get());
    EXPECT_EQ (panel->getLayoutManager()->getBounds(), juce::Rectangle<int> (0, 0, 1024, 128));
    EXPECT_EQ (panel->getBackgroundImage().getBounds(), juce::Rectangle<int> (0, 0, 1024, 128));
    EXPECT_TRUE (panel->isTicking());
}

TEST_F (ControlComponentTest, CollapsingDrawsTheCollapsedBackgroundInTheUpperHalf)
{
    makePanel();
    const auto expanded = paintPanel (*panel);
    EXPECT_EQ (expanded.getPixelAt (2, 100), juce::Colours::darkgrey) << "the background covers the strip";

    panel->setCollapsed (true);
    EXPECT_TRUE (panel->getLayoutManager()->isCollapsed());
    EXPECT_EQ (panel->getBackgroundImage().getHeight(), 64);
    const auto collapsed = paintPanel (*panel);
    // The collapsed picture is 64 high, so row 40 lies inside it and row 100 below it. In the
    // expanded state row 100 was covered.
    EXPECT_EQ (collapsed.getPixelAt (2, 40), juce::Colours::darkgrey);
    EXPECT_EQ (collapsed.getPixelAt (2, 100), juce::Colours::white) << "below the collapsed strip nothing is drawn";

    panel->setCollapsed (false);
    EXPECT_FALSE (panel->getLayoutManager()->isCollapsed());
    EXPECT_EQ (panel->getBackgroundImage().getHeight(), 128);
}

TEST_F (ControlComponentTest, ASkinWithoutTheStripShowsTheMissingPicture)
{
    useSkin ("<GridUnitSkin/>");
    makePanel();
    const auto missing = SkinManager::getImageFromHashcodeAndTest (juce::String().hashCode64());
    EXPECT_EQ (panel->getBackgroundImage().getBounds(), missing.getBounds());
    EXPECT_NE (panel->getLayoutManager(), nullptr);
    // The layout manager exists even when the skin describes no strip. It is merely empty, and
    // painting it must still get through.
    EXPECT_EQ (panel->getLayoutManager()->getNumChildComponents(), 0);
    paintPanel (*panel);
}

TEST_F (ControlComponentTest, ALibrarianChangeCopiesTheCurrentPresetIntoTheStrip)
{
    openBankSource ("copy.syx", "C");
    makePanel();
    manager->setCurrentPresetIndex (5);
    manager->setPresetNameOnly ("Edited Five");
    // The synchronous message reaches the listeners before it returns, so the strip can be checked
    // at once without running the message loop.
    manager->sendSynchronousChangeMessage();

    EXPECT_EQ (panel->presetNumber, 5);
    EXPECT_EQ (panel->presetName, "Edited Five");
    EXPECT_EQ (strip().presetNumber, 5);
    EXPECT_EQ (strip().presetName, "Edited Five");
    const auto& amps = strip().presetDisplay->getAmpLines();
    EXPECT_TRUE (amps[0].startsWith ("AMP 1 : ")) << amps[0];
    EXPECT_TRUE (amps[1].startsWith ("AMP 2 : ")) << amps[1];
}

TEST_F (ControlComponentTest, TheTimerPushesChangedAmpNamesIntoTheDisplay)
{
    makePanel();
    auto& display = *strip().presetDisplay;
    display.setAmpName ("Something Else", 0);
    display.setAmpName ("Something Else", 1);
    panel->timerCallback();
    const auto expected = PresetManager::getProxy()->getAmpNameFromModel (1);
    EXPECT_EQ (display.getAmpLines()[0], "AMP 1 : " + expected);
    EXPECT_EQ (display.getAmpLines()[1], "AMP 2 : " + PresetManager::getProxy()->getAmpNameFromModel (2));
}

TEST_F (ControlComponentTest, TheLedsAndTheStripsIndicatorSnapshotShareOneTickAtTheGuiRate)
{
    // With the audio monitor on there are levels to follow: the ticks never rest.
    const auto savedMonitor = std::exchange (gQOR_FX_USE_AUDIO_MONITOR_DEVICE, 1);
    // An ASSERT leaves the test early, so the global is restored by a guard and not by a last line
    // that might be skipped.
    const auto restoreMonitor =
        juce::ScopeGuard { [savedMonitor] { gQOR_FX_USE_AUDIO_MONITOR_DEVICE = savedMonitor; } };
    const auto period = juce::jmax (1, gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS);
    // Other subscribers may already share this period, so the counts are taken relative to the
    // start: one more for the LEDs, two more once the snapshot has joined, and back to the start
    // when the panel is gone.
    const auto before = SharedTick::getNumSubscribers (period);
    makePanel();
    EXPECT_EQ (SharedTick::getNumSubscribers (period), before + 1) << "the LEDs";
    ASSERT_TRUE (strip().isTimerRunning (ControlLayoutManager::indicatorTimer))
        << "the first snapshot, at the meter rate";

    ASSERT_TRUE (
        MessageLoop::runUntil ([this] { return ! strip().isTimerRunning (ControlLayoutManager::indicatorTimer); }));
    EXPECT_TRUE (strip().isIndicatorTicking());
    EXPECT_EQ (SharedTick::getNumSubscribers (period), before + 2) << "the snapshot joined the LEDs' tick";

    panel.reset();
    EXPECT_EQ (SharedTick::getNumSubscribers (period), before);
}

// With no unit (and no audio monitor) nothing the LEDs, the amp names or the snapshot show changes by itself: both
// ticks rest, and the GUI rate's timer stops with them. An edit that announces nothing else, a new preset or the
// connection manager's news wakes them for as long as they find something new.
TEST_F (ControlComponentTest, WithNoUnitTheTicksRestUntilAnEditWakesThem)
{
    const auto savedMonitor = std::exchange (gQOR_FX_USE_AUDIO_MONITOR_DEVICE, 0);
    const auto restoreMonitor =
        juce::ScopeGuard { [savedMonitor] { gQOR_FX_USE_AUDIO_MONITOR_DEVICE = savedMonitor; } };
    ASSERT_FALSE (MidiManager::getInstance()->isConnected());
    const auto period = juce::jmax (1, gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS);
    const auto before = SharedTick::getNumSubscribers (period);
    openBankSource ("rest.syx", "R");
    QorFxFilter filter;
    // Locals are destroyed in reverse order, so a guard declared after the filter runs before the
    // filter's destructor. Moving it above the filter would leave the panel alive with a filter
    // that is gone.
    const auto dropPanel = juce::ScopeGuard { [this] { panel.reset(); } }; // before the filter goes
    makePanel (&filter);
    // The subscriber count is part of the condition because the two flags alone would not show
    // that the shared tick was really given up.
    const auto resting = [&] {
        return ! panel->isTicking() && ! strip().isIndicatorTicking()
               && SharedTick::getNumSubscribers (period) == before;
    };
    ASSERT_TRUE (MessageLoop::runUntil (resting));
    ASSERT_NE (strip().editLed, nullptr);
    EXPECT_FALSE (strip().editLed->isLit());

    manager->presetChanged (true, -1, -1); // a knob turned with no unit: the librarian broadcasts nothing
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return strip().editLed->isLit(); })) << "the edit LED follows";
    EXPECT_TRUE (MessageLoop::runUntil (resting)) << "and the ticks rest again";

    // Wakes are counted because the ticks may have gone back to rest before the loop looks again,
    // and a check of isTicking could then miss the wake. The change message is delivered later, by
    // the message loop, hence the wait.
    const auto wakes = panel->getTickWakes();
    IdleNews::connectionState().sendChangeMessage();
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return panel->getTickWakes() > wakes; })) << "the connection manager's news";
    EXPECT_TRUE (MessageLoop::runUntil (resting));

    // A direct call wakes both ticks before it returns, so no message loop is needed here.
    panel->wakeIndicators();
    EXPECT_TRUE (panel->isTicking());
    EXPECT_TRUE (strip().isIndicatorTicking());
}
