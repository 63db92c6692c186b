/*
 * Checks that the GUI log window copies log lines only between being shown and being closed, and
 * that it starts empty when shown again. The logger is one shared instance, so the fixture quiets
 * it after each test.
 */
#include "controlunit/GUILogWindow.h"

#include "core/GUILogger.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
struct GUILogWindowFixture : testing::Test
{
    // Runs after every test, also a failed one, so that logging does not stay switched on for the
    // tests that follow.
    ~GUILogWindowFixture() override
    {
        logger->getLog();
        logger->disabled = true;
    }
    GUILogger* logger = GUILogger::getInstance();
};
} // namespace

TEST_F (GUILogWindowFixture, TakesLinesOnlyWhileShownAndReopensEmpty)
{
    GUILogWindow window;
    logger->logMessage ("before the window");
    window.showAndFollow();
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isFollowing());
    logger->logMessage ("Copy assets");
    ASSERT_TRUE (MessageLoop::runUntil ([&window] { return window.getTextView().getText().contains ("Copy assets"); }))
        << "the window copies the log every second";
    EXPECT_FALSE (window.getTextView().getText().contains ("before the window"));

    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());
    EXPECT_FALSE (window.isFollowing());
    EXPECT_TRUE (window.getTextView().getText().isEmpty());
    logger->logMessage ("while closed");

    window.showAndFollow();
    logger->logMessage ("Move assets");
    // Copies at once instead of waiting for the window's next turn.
    window.copyLog();
    EXPECT_TRUE (window.isVisible());
    EXPECT_FALSE (window.getTextView().getText().contains ("Copy assets"));
    EXPECT_FALSE (window.getTextView().getText().contains ("while closed"));
    EXPECT_TRUE (window.getTextView().getText().contains ("Move assets"));
}

TEST_F (GUILogWindowFixture, EscapeDoesNotCloseIt)
{
    GUILogWindow window;
    window.showAndFollow();
    // Called through the base class, where keyPressed is public, as the framework delivers a key.
    static_cast<juce::Component&> (window).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    MessageLoop::runPosted();
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isFollowing());
    EXPECT_EQ (window.getName(), "GUI Log...");
    EXPECT_TRUE (window.isResizable());
}
