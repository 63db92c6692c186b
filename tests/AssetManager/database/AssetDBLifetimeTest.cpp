#include "AssetManager/database/AssetDB.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
// The database's destructor asks the unit services for the transfer host to stop listening to it, which shows on
// which thread, and when, a database is deleted.
struct DeletionWatch
{
    DeletionWatch()
    {
        AssetDB::setUnitServices ({ [this]() -> juce::ChangeBroadcaster*
                                    {
                                        if (! juce::MessageManager::existsAndIsCurrentThread())
                                            offMessageThread = true;
                                        ++calls;
                                        return &host;
                                    },
                                    {},
                                    {},
                                    {} });
    }
    ~DeletionWatch() { AssetDB::setUnitServices ({}); }

    juce::ChangeBroadcaster host;
    std::atomic<int> calls { 0 };
    std::atomic<bool> offMessageThread { false };
};
} // namespace

TEST (AssetDBLifetime, ALastReferenceLetGoOnAnotherThreadIsDeletedOnTheMessageThread)
{
    // Each holder takes over the only reference and lets it go on a worker thread.
    using Holder = std::function<void (AssetDB::Ptr)>;
    const std::pair<const char*, Holder> holders[] = {
        { "pointer",
          [] (AssetDB::Ptr db) { std::thread ([moved = std::move (db)]() mutable { moved = nullptr; }).join(); } },
        { "reference-counted array",
          [] (AssetDB::Ptr db)
          {
              juce::ReferenceCountedArray<AssetDB> held;
              held.add (db.get());
              db = nullptr;
              std::thread ([&held] { held.clear(); }).join();
          } },
    };

    for (const auto& [name, letGoOnWorker] : holders)
    {
        DeletionWatch watch;
        AssetDB::Ptr db (new AssetDB());
        const int before = watch.calls;

        letGoOnWorker (std::move (db));
        EXPECT_EQ (watch.calls.load(), before) << name << ": deleted on the worker thread";
        EXPECT_TRUE (MessageLoop::runUntil ([&watch, before] { return watch.calls > before; })) << name;
        EXPECT_FALSE (watch.offMessageThread.load()) << name;
    }
}
