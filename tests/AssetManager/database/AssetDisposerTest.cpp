/*
 * Checks what becomes of QMDBObject records handed to an AssetDisposer. The call that retires them
 * empties the caller's array, and a running juce::TimeSliceThread then brings the number still
 * waiting down to zero, while a thread that is not running leaves nothing waiting when the call
 * returns. The thread has to outlive the disposer built on it.
 */
#include "AssetManager/database/AssetDisposer.h"

#include "support/MessageLoop.h"
#include <gtest/gtest.h>

namespace
{
juce::OwnedArray<QMDBObject> records (int count)
{
    juce::OwnedArray<QMDBObject> array;
    for (int i = 0; i < count; ++i)
        array.add (new QMDBObject());
    return array;
}

bool waitUntilEmpty (const AssetDisposer& disposer)
{
    return MessageLoop::waitWithoutMessages ([&disposer] { return disposer.getNumWaiting() == 0; });
}
} // namespace

TEST (AssetDisposer, RetiredRecordsLeaveAtOnceAndAreDeletedOnTheThread)
{
    juce::TimeSliceThread thread ("Nyo Database");
    thread.startThread();
    AssetDisposer disposer (thread);

    // The 7 records beyond three batches have to be counted down to zero as well.
    auto first = records (3 * AssetDisposer::batchSize + 7); // several turns of the thread
    disposer.retire (first);
    EXPECT_TRUE (first.isEmpty());
    EXPECT_TRUE (waitUntilEmpty (disposer));

    auto second = records (5); // the disposer stays ready after an idle turn
    disposer.retire (second);
    EXPECT_TRUE (waitUntilEmpty (disposer));
    thread.stopThread (1000);
}

TEST (AssetDisposer, WithoutARunningThreadRecordsAreDeletedAtOnce)
{
    juce::TimeSliceThread thread ("Nyo Database");
    AssetDisposer disposer (thread);
    auto array = records (10);
    disposer.retire (array);
    EXPECT_TRUE (array.isEmpty());
    EXPECT_EQ (disposer.getNumWaiting(), 0);
}

TEST (AssetDisposer, GoingWhileTheThreadDeletesNeitherHangsNorCrashes)
{
    juce::TimeSliceThread thread ("Nyo Database");
    thread.startThread();
    {
        // The inner scope destroys the disposer before stopThread, so its destructor meets a
        // thread that is still running.
        AssetDisposer disposer (thread);
        auto array = records (20 * AssetDisposer::batchSize);
        disposer.retire (array);
    } // what was still waiting is deleted here (the leak detector reports anything left at exit)
    thread.stopThread (1000);
}
