/*
 * Checks the singleton macros with two small classes: one counts its constructions while eight
 * threads ask for it at once, the other asks for itself while still being built. The first must
 * also stay gone once deleted, so a later getInstance returns null and builds nothing.
 */
#include "core/ManagerSingleton.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
std::atomic<int> constructions { 0 };

struct Counted
{
    QE_DECLARE_SINGLETON (Counted)
public:
    Counted() { ++constructions; }
    ~Counted() { clearSingletonInstance(); }
};
QE_IMPLEMENT_SINGLETON (Counted)

struct SelfAsking
{
    QE_DECLARE_SINGLETON (SelfAsking)
public:
    SelfAsking() { seenFromConstructor = getInstance(); }
    ~SelfAsking() { clearSingletonInstance(); }
    // The odd start value is set before the constructor body runs, so a null found later must have
    // come from getInstance and not from an untouched field.
    SelfAsking* seenFromConstructor = reinterpret_cast<SelfAsking*> (1);
};
QE_IMPLEMENT_SINGLETON (SelfAsking)
} // namespace

TEST (ManagerSingleton, ConcurrentFirstCallsCreateExactlyOneObjectAndDeletedStaysDeleted)
{
    std::vector<std::thread> threads;
    std::vector<Counted*> seen (8, nullptr);
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = Counted::getInstance(); });
    for (auto& t : threads)
        t.join();

    EXPECT_EQ (constructions.load(), 1);
    for (auto* s : seen)
        EXPECT_EQ (s, seen.front());

    Counted::deleteInstance();
    EXPECT_EQ (Counted::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (Counted::getInstance(), nullptr);
    EXPECT_EQ (constructions.load(), 1);
}

TEST (ManagerSingleton, AskingFromInsideTheConstructorGivesNull)
{
    auto* instance = SelfAsking::getInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->seenFromConstructor, nullptr);
    SelfAsking::deleteInstance();
}
