// The progress of a firmware update on a clock that moves only when told: it follows the sending, waits for the unit
// to program itself, asks for the version and tells a changed firmware only from two full versions that differ.

#include "controlunit/QorFxUpdateFirmware.h"
#include "framework/Clock.h"
#include "support/NullProtocol.h"

#include <gtest/gtest.h>

namespace
{
/** A protocol whose version query is answered at once with a scripted record (or not at all). */
struct VersionUnit final : NullProtocol
{
    void getVersion (int, int) override
    {
        queryTimes.push_back (Clock::get().getMillisecondsHiRes());
        current = answers;
    }
    void getVersionInfo (QFXVERSIONINFO& info) override { info = current; }
    double* getProgressVariable() override { return &progress; }

    QFXVERSIONINFO answers { -1, -1, -1, -1 }, current { -1, -1, -1, -1 };
    std::vector<double> queryTimes;
    double progress = 0.0;
};

struct ClockScope
{
    ClockScope() { Clock::install (&clock); }
    ~ClockScope() { Clock::install (nullptr); }
    ManualClock clock;
};

/** Steps the run in 250 ms until it ends or limitMs passed; returns the time it ended. */
double runToEnd (QorFxUpdateFirmware& update, ManualClock& clock, double limitMs = 200000.0)
{
    const auto start = clock.getMillisecondsHiRes();
    while (! update.poll() && clock.getMillisecondsHiRes() - start < limitMs)
        clock.advanceMs (250.0);
    return clock.getMillisecondsHiRes() - start;
}
} // namespace

TEST (QorFxUpdateFirmware, FollowsTheSendingThenWaitsForTheUnitBeforeItAsks)
{
    ClockScope time;
    VersionUnit unit;
    unit.answers = { 0x7D0000, 3, 10, 6 };
    QorFxUpdateFirmware update (&unit, { 0x7D0000, 3, 10, 5 });
    update.setCheckCurrent (false);

    EXPECT_FALSE (update.poll());
    EXPECT_EQ (update.getStatus(), QorFxUpdateFirmware::sendingStartText);
    unit.progress = 0.4;
    time.clock.advanceMs (10000.0);
    EXPECT_FALSE (update.poll());
    EXPECT_EQ (update.getStatus(), QorFxUpdateFirmware::sendingText) << "the file is still on its way";
    EXPECT_DOUBLE_EQ (update.getShownProgress(), 0.4);

    unit.progress = 1.0;
    const auto sent = time.clock.getMillisecondsHiRes();
    time.clock.advanceMs (500.0);
    EXPECT_FALSE (update.poll());
    EXPECT_EQ (update.getStatus(), QorFxUpdateFirmware::sentText);
    time.clock.advanceMs (2000.0);
    EXPECT_FALSE (update.poll());
    EXPECT_TRUE (update.getStatus().startsWith ("Firmware Send Finished...\nFirmware transmission complete."));
    EXPECT_DOUBLE_EQ (update.getShownProgress(), 2.0) << "beyond the full bar while the unit programs itself";

    runToEnd (update, time.clock);
    ASSERT_EQ (unit.queryTimes.size(), 1u);
    // 2 s after the send, 10 s of programming, six rounds of 4 s and 2 s more: the first question ~38.5 s later.
    EXPECT_NEAR (unit.queryTimes[0] - sent, 500.0 + 2000.0 + 10000.0 + 24000.0 + 2000.0, 1000.0);
    EXPECT_EQ (update.getOutcome(), QorFxUpdateFirmware::changed);
}

TEST (QorFxUpdateFirmware, OnlyTwoFullVersionsThatDifferTellASuccess)
{
    using Info = iQorFxMidiProtocol::QFXVERSIONINFO;
    const std::tuple<const char*, Info, Info, int> cases[] = {
        { "10.5 to 10.6", { 0, 3, 10, 5 }, { 0, 3, 10, 6 }, QorFxUpdateFirmware::changed },
        { "10.5 to 11.5", { 0, 3, 10, 5 }, { 0, 3, 11, 5 }, QorFxUpdateFirmware::changed },
        { "10.5 to 10.5", { 0, 3, 10, 5 }, { 0, 3, 10, 5 }, QorFxUpdateFirmware::answered },
        { "no version before", { -1, -1, -1, -1 }, { 0, 3, 10, 6 }, QorFxUpdateFirmware::answered },
        { "a major version only", { 0, 3, 10, 5 }, { 0, 3, 11, -1 }, QorFxUpdateFirmware::answered },
        { "no answer", { 0, 3, 10, 5 }, { -1, -1, -1, -1 }, QorFxUpdateFirmware::noAnswer },
    };
    for (const auto& [name, before, after, outcome] : cases)
    {
        ClockScope time;
        VersionUnit unit;
        unit.progress = 1.0;
        unit.answers = after;
        QorFxUpdateFirmware update (&unit, before);
        update.setCheckCurrent (false);
        const auto took = runToEnd (update, time.clock);
        EXPECT_TRUE (update.hasEnded()) << name;
        EXPECT_EQ (update.getOutcome(), outcome) << name;
        if (outcome == QorFxUpdateFirmware::noAnswer)
        {
            // Asked every ~8 s until 100 s after the programming wait.
            EXPECT_GT (took, 3000.0 + 2000.0 + 10000.0 + 100000.0) << name;
            EXPECT_LT (took, 3000.0 + 2000.0 + 10000.0 + 110000.0) << name;
            EXPECT_GE (unit.queryTimes.size(), 9u) << name;
        }
    }
}

TEST (QorFxUpdateFirmware, VersionsAreWrittenWithTwoMinorDigits)
{
    EXPECT_EQ (QorFxUpdateFirmware::versionText (10, 2), "10.02");
    EXPECT_EQ (QorFxUpdateFirmware::versionText (10, 12), "10.12");
}
