#include "midi/ReplyQueue.h"

#include <gtest/gtest.h>

TEST (ReplyQueue, PendingRepliesWaitForTheirHandOnAndLeaveOldestFirst)
{
    ReplyQueue<int> queue;
    int taken = 0;
    EXPECT_EQ (queue.add (1, false), 0);
    EXPECT_EQ (queue.add (2, false), 0);
    EXPECT_FALSE (queue.take (taken)); // still waiting for the end of their exchange

    EXPECT_EQ (queue.add (0, true), 0); // handed on at once: ahead of the pending ones
    EXPECT_TRUE (queue.handOnPending());
    EXPECT_FALSE (queue.handOnPending());

    std::vector<int> order;
    while (queue.take (taken))
        order.push_back (taken);
    EXPECT_EQ (order, (std::vector<int> { 0, 1, 2 }));

    queue.add (3, false);
    queue.add (4, true);
    queue.clear();
    EXPECT_FALSE (queue.handOnPending());
    EXPECT_FALSE (queue.take (taken));
}

TEST (ReplyQueue, EachListKeepsTheNewestRepliesUpToItsBound)
{
    constexpr int bound = (int) ReplyQueue<int>::maxReplies;
    ReplyQueue<int> queue;
    int dropped = 0;
    for (int i = 0; i < bound + 3; ++i)
        dropped += queue.add (i, false);
    EXPECT_EQ (dropped, 3);

    // Handing on may push the ready list past its bound as well.
    for (int i = 0; i < 10; ++i)
        queue.add (-1, true);
    int droppedOnHandOn = 0;
    EXPECT_TRUE (queue.handOnPending (&droppedOnHandOn));
    EXPECT_EQ (droppedOnHandOn, 10);

    std::vector<int> order;
    for (int taken = 0; queue.take (taken);)
        order.push_back (taken);
    ASSERT_EQ ((int) order.size(), bound);
    EXPECT_EQ (order.front(), 3);
    EXPECT_EQ (order.back(), bound + 2);
}
