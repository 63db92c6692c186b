/*
 * Checks how nyo::ProgressBar follows a variable that it is bound to by reference, or a function
 * installed in its place. The tests call pollProgress() themselves, so no timer has to run; it
 * updates what the bar shows and returns the time until the next poll.
 */
#include "framework/ProgressBar.h"

#include <gtest/gtest.h>

namespace
{
// Lives at file scope because the installed function is a plain one without captures and has to
// return an address that stays valid.
double functionProgress = 0.0;
double* readFunctionProgress()
{
    return &functionProgress;
}
} // namespace

TEST (ProgressBar, ConstructionResetsTheBoundVariable)
{
    double progress = 0.7;
    nyo::ProgressBar bar (progress);
    EXPECT_EQ (progress, 0.0);
}

TEST (ProgressBar, ShowsTheProgressAtOnceAndPollsFasterNearTheEnd)
{
    // The period is 10 ms below one half, 3 ms from 0.5 on and 100 ms once full. Values outside 0
    // to 1 are limited first, so 1.5 behaves like 1.0 and -1.0 like 0.0.
    const struct
    {
        double progress, shown;
        const char* text;
        int nextPeriodMs;
    } cases[] = {
        { 0.3, 0.3, "30%", 10 },   { 0.5, 0.5, "50%", 3 },  { 0.7, 0.7, "70%", 3 }, { 1.0, 1.0, "100%", 100 },
        { 1.5, 1.0, "100%", 100 }, { -1.0, 0.0, "0%", 10 }, { 0.0, 0.0, "0%", 10 },
    };

    for (const auto& c : cases)
    {
        double progress = 0.0;
        nyo::ProgressBar bar (progress);
        // Set after the bar is built, since the constructor puts the variable back to 0.
        progress = c.progress;
        EXPECT_EQ (bar.pollProgress(), c.nextPeriodMs) << c.progress;
        EXPECT_EQ (bar.getCurrentValue(), c.shown) << c.progress;
        EXPECT_EQ (bar.getTextToDisplay(), c.text) << c.progress;
        // A second poll with an unchanged value must give the same period and the same display.
        EXPECT_EQ (bar.pollProgress(), c.nextPeriodMs) << "steady " << c.progress;
        EXPECT_EQ (bar.getCurrentValue(), c.shown) << "steady " << c.progress;
    }
}

TEST (ProgressBar, AnInstalledFunctionReplacesTheVariable)
{
    double progress = 0.9;
    nyo::ProgressBar bar (progress);
    progress = 0.9;
    functionProgress = 0.25;
    bar.setProgressFunction (&readFunctionProgress);
    EXPECT_EQ (progress, 0.0);

    // The variable is given a value again so that the poll has two sources to choose from; 0.25
    // can only come from the function.
    progress = 0.9;
    bar.pollProgress();
    EXPECT_EQ (bar.getCurrentValue(), 0.25);

    // A null function makes the bar read its variable again.
    bar.setProgressFunction (nullptr);
    progress = 0.6;
    bar.pollProgress();
    EXPECT_EQ (bar.getCurrentValue(), 0.6);
}

TEST (ProgressBar, PollsOnlyWhileVisibleAndShowsAMessageWhenAsked)
{
    double progress = 0.0;
    nyo::ProgressBar bar (progress);
    bar.setVisible (true);
    EXPECT_EQ (bar.getPollPeriodMs(), 10);
    bar.setVisible (false);
    // A period of 0 means that no polling is going on.
    EXPECT_EQ (bar.getPollPeriodMs(), 0);

    bar.setTextToDisplay ("Sending");
    progress = 0.2;
    bar.pollProgress();
    // A text that was set takes the place of the percentage, which would be "20%" here.
    EXPECT_EQ (bar.getTextToDisplay(), "Sending");
}
