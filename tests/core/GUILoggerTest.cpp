/*
 * Exercises GUILogger through logMessage and getLog. It drops messages until disabled is cleared,
 * then collects timed lines that getLog hands over and empties, within a limit per line and one
 * for the pending text.
 */
#include "core/GUILogger.h"

#include <gtest/gtest.h>

TEST (GUILogger, CollectsOnlyWhileEnabled)
{
    GUILogger logger;
    logger.logMessage ("lost");
    EXPECT_TRUE (logger.getLog().isEmpty());

    logger.disabled = false;
    logger.logMessage ("");
    logger.logMessage ("step : detail");
    const auto log = logger.getLog();
    auto lines = juce::StringArray::fromTokens (log, "\n", {});
    ASSERT_EQ (lines[lines.size() - 1], ""); // every line ends with a newline
    lines.remove (lines.size() - 1);
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[0].endsWith (" :  ")); // empty message: time, " : ", trailing blank
    EXPECT_TRUE (lines[1].endsWith (" : step : detail "));
    EXPECT_TRUE (lines[1].matchesWildcard ("*:??:?? : step*", false));
    EXPECT_TRUE (logger.getLog().isEmpty()); // fetched text is gone
}

TEST (GUILogger, CutsLongLinesAndKeepsTheNewestText)
{
    GUILogger logger;
    logger.disabled = false;

    logger.logMessage (juce::String::repeatedString ("x", 40000));
    const auto one = logger.getLog();
    EXPECT_EQ (one.length(), GUILogger::maxLineLength);
    // The limit covers the finished line, so cutting it takes the trailing blank and the newline
    // too.
    EXPECT_FALSE (one.endsWithChar ('\n'));

    for (int i = 0; i < 10; ++i)
        logger.logMessage (juce::String::repeatedString (juce::String (i), 30000));
    const auto many = logger.getLog();
    EXPECT_EQ (many.length(), GUILogger::maxPendingLength);
    // Text is dropped from the front, so the last message keeps its ending.
    EXPECT_TRUE (many.endsWith ("9 \n"));
}
