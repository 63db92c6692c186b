/*
 * Runs a ProgressPanel on the message loop and checks both ways it can end: with result 1 when the
 * work reports that it is done, and with 0 when the button is pressed. The panel knows the work
 * only through the functions in its request, which read local variables of the test.
 */
#include "framework/ProgressPanel.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

TEST (ProgressPanel, FollowsTheWorkOnItsTimerAndEndsFinishedWhenItIsDone)
{
    double work = 0.0;
    bool done = false;
    ProgressPanel::Request request;
    request.initialStatus = "Getting ready...";
    request.progress = [&work] { return work; };
    request.status = [&work] { return work < 0.5 ? juce::String() : juce::String ("Half way"); };
    request.finished = [&done] { return done; };
    request.pollIntervalMs = 5;
    ProgressPanel panel (request);
    panel.start();
    EXPECT_EQ (panel.getStatusText(), "Getting ready..."); // an empty status keeps what shows

    work = 0.6;
    // The new values show only after the panel's timer has polled, so the message loop has to run
    // until then.
    ASSERT_TRUE (MessageLoop::runUntil ([&panel] { return panel.getStatusText() == "Half way"; }));
    EXPECT_DOUBLE_EQ (panel.getShownProgress(), 0.6);
    EXPECT_FALSE (panel.hasEnded());

    done = true;
    ASSERT_TRUE (MessageLoop::runUntil ([&panel] { return panel.hasEnded(); }));
    EXPECT_EQ (panel.getEndResult(), 1);
}

TEST (ProgressPanel, TheButtonCancelsOnceAndLaterPollsChangeNothing)
{
    bool done = false;
    ProgressPanel::Request request;
    request.cancelText = "Abort";
    request.progress = [] { return 7.0; }; // out of range: the bar stops at full
    request.finished = [&done] { return done; };
    ProgressPanel panel (request);
    panel.start();
    EXPECT_DOUBLE_EQ (panel.getShownProgress(), 1.0);
    EXPECT_EQ (panel.getCancelButton().getButtonText(), "Abort");

    // triggerClick() only posts the click; it takes effect once the message loop runs.
    panel.getCancelButton().triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&panel] { return panel.hasEnded(); }));
    EXPECT_EQ (panel.getEndResult(), 0);
    // Work that finishes after the cancel must not turn the result into 1, even when a poll still
    // comes in.
    done = true;
    panel.poll();
    EXPECT_EQ (panel.getEndResult(), 0);
}
