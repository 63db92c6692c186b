/*
 * Checks how the shared list of skinable components registers objects and in what order
 * skinChanged() walks them. A Recorder is on the list from construction to destruction without
 * asking for it, and each callback appends its own address to a vector the test owns. That vector
 * must be set before skinChanged() runs, because the callback uses the pointer without a check.
 */
#include "skins/SkinableComponentList.h"
#include "skins/iSkinableComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
struct Recorder : iSkinableComponent
{
    void changeSkinCallback() override
    {
        // Recorded before the delete below, as no member may be used once the object is gone. That
        // is also why the deleting branch returns without looking at onCallback.
        order->push_back (this);
        if (deleteSelf)
        {
            delete this; // as a component that closes itself would
            return;
        }
        if (onCallback)
            onCallback();
    }
    std::vector<Recorder*>* order = nullptr;
    std::function<void()> onCallback;
    bool deleteSelf = false;
};

SkinableComponentList& registry()
{
    return *SkinableComponentList::getInstance();
}
} // namespace

TEST (SkinableComponentList, RegistersOncePerObjectAndIgnoresUnknownRemovals)
{
    // The list is shared by the whole program and may already hold components, so sizes are
    // compared with this count, not with zero.
    const auto before = registry().size();
    {
        Recorder r;
        EXPECT_EQ (registry().size(), before + 1);
        registry().addSkinableComponent (&r);
        registry().addSkinableComponent (nullptr);
        EXPECT_EQ (registry().size(), before + 1);

        Recorder other;
        registry().removeSkinableComponent (&other);
        registry().removeSkinableComponent (&other);
        EXPECT_EQ (registry().size(), before + 1);
        EXPECT_TRUE (registry().contains (&r));
    }
    EXPECT_EQ (registry().size(), before);
}

TEST (SkinableComponentList, CallsFromTheHighestAddressDown)
{
    std::vector<Recorder*> order;
    Recorder r[3];
    for (auto& each : r)
        each.order = &order;

    registry().skinChanged();
    ASSERT_EQ (order.size(), 3u);
    EXPECT_EQ (order[0], &r[2]);
    EXPECT_EQ (order[1], &r[1]);
    EXPECT_EQ (order[2], &r[0]);
}

TEST (SkinableComponentList, ACallbackThatDestroysItsComponentDoesNotStopTheWalk)
{
    std::vector<Recorder*> order;
    std::vector<Recorder*> made { new Recorder(), new Recorder(), new Recorder() };
    // Separate allocations come in no known address order. Sorted from high to low, made[0] is the
    // first one the walk reaches.
    std::sort (made.begin(), made.end(), std::greater<>());
    for (auto* each : made)
        each->order = &order;

    made[1]->deleteSelf = true;
    registry().skinChanged();

    ASSERT_EQ (order.size(), 3u);
    EXPECT_EQ (order[0], made[0]);
    EXPECT_EQ (order[1], made[1]);
    EXPECT_EQ (order[2], made[2]);
    EXPECT_FALSE (registry().contains (made[1]));
    delete made[0];
    delete made[2];
}

TEST (SkinableComponentList, RemovingALowerComponentCallsTheCurrentOneAgain)
{
    std::vector<Recorder*> order;
    Recorder r[3];
    for (auto& each : r)
        each.order = &order;

    // The walk goes r[2], then r[1]. Removing r[0] there moves r[1] down from index 1 to index 0,
    // the next index visited, so r[1] is called twice and r[0] never.
    r[1].onCallback = [&r]
    {
        registry().removeSkinableComponent (&r[0]);
        r[1].onCallback = nullptr;
    };
    registry().skinChanged();

    ASSERT_EQ (order.size(), 3u);
    EXPECT_EQ (order[0], &r[2]);
    EXPECT_EQ (order[1], &r[1]);
    EXPECT_EQ (order[2], &r[1]);
    registry().addSkinableComponent (&r[0]); // r[0]'s destructor unregisters it
}

TEST (SkinableComponentList, EmptyWalkDoesNothing)
{
    // A list of its own, since the shared one could hold components of other code.
    SkinableComponentList own;
    own.skinChanged();
    EXPECT_EQ (own.size(), 0);
}
