#include "EffectPresetFixture.h"

#include "core/NyoAudioFilterStreamingDeviceManager.h"
#include "core/QorFxFilter.h"
#include "core/TimerThread.h"
#include "core/UnitModelLock.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "support/MessageLoop.h"
#include "unitmodel1/core/BlockFramework.h"

#include <thread>

using EffectPresetFixtures::EffectPresetFixture;

namespace
{
/** Counts the model accesses it is told of, and those made while the calling thread held the models' lock. */
struct LockProbe
{
    static inline juce::CriticalSection* lock = nullptr;
    static inline int accesses = 0, locked = 0;
    static inline PROTOCOL1::SETFN setter = nullptr;

    static void start (juce::CriticalSection& modelLock)
    {
        lock = &modelLock;
        accesses = locked = 0;
    }

    /** Only the caller can hold the lock here, so another thread fails to take it exactly while the caller does. */
    static void access()
    {
        bool taken = false;
        std::thread other (
            [&taken]
            {
                taken = lock->tryEnter();
                if (taken)
                    lock->exit();
            });
        other.join();
        ++accesses;
        locked += taken ? 0 : 1;
    }

    static void probingSet (void* block, int index, int action, float value)
    {
        access();
        setter (block, index, action, value);
    }
};

/** The effect-preset fixture with the central state object, whose lock guards both unit models. */
struct ModelLockFixture : EffectPresetFixture
{
    QorFxFilter filter;

    void TearDown() override
    {
        UnitModelLock::setModelNumber (3);
        EffectPresetFixture::TearDown();
    }
};
} // namespace

TEST_F (ModelLockFixture, AStoreReadsTheModelUnderItsLock)
{
    UnitModelLock::setModelNumber (1);
    const auto savedHook = PROTOCOL1::modelHooks.savedFirstWord;
    LockProbe::start (filter.getModelLock());
    PROTOCOL1::modelHooks.savedFirstWord = [] (const PROTOCOL1::BLOCK* block)
    {
        LockProbe::access();
        return block->params[0];
    };
    const bool stored = manager->storePatch (5, "Locked", false);
    PROTOCOL1::modelHooks.savedFirstWord = savedHook;

    ASSERT_TRUE (stored);
    EXPECT_GT (LockProbe::accesses, 0) << "the placed blocks were saved";
    EXPECT_EQ (LockProbe::locked, LockProbe::accesses);
}

TEST_F (ModelLockFixture, ADroppedEffectAssetIsPastedUnderTheModelsLock)
{
    UnitModelLock::setModelNumber (1);
    auto asset = effectAsset (106);
    place (0, 0, 106);
    select (0, 0);
    auto* first = PROTOCOL1::findEffect (106);
    auto* second = PROTOCOL1::findEffect (107);
    ASSERT_TRUE (first != nullptr && second != nullptr && first->set == second->set);
    LockProbe::start (filter.getModelLock());
    LockProbe::setter = first->set;
    first->set = second->set = LockProbe::probingSet;
    manager->setCurrentlySelectedBlockToEffect (asset.get(), 0);
    first->set = second->set = LockProbe::setter;

    EXPECT_TRUE (manager->hasChanged());
    EXPECT_GT (LockProbe::accesses, 0) << "the block took the pasted values";
    EXPECT_EQ (LockProbe::locked, LockProbe::accesses);
}

// Under ThreadSanitizer (scripts/tsan.sh) this shows any model access of a drop or a store that the lock misses.
TEST_F (ModelLockFixture, DropsAndStoresOfEitherGenerationRunBesideTheClock)
{
    LoopbackMidiPortBackend backend;
    NyoAudioFilterStreamingDeviceManager devices { backend };
    devices.setFilter (&filter);
    auto* clockThread = TimerThread::getInstance();
    clockThread->startExt (&devices);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return filter.getBlockCount() > 0; }));

    // The second generation's amp, and the first generation's delay, whose looper the clock runs.
    const std::pair<int, int> generations[] = { { 3, 106 }, { 1, 112 } };
    for (const auto& [model, effect] : generations)
    {
        SCOPED_TRACE (model);
        UnitModelLock::setModelNumber (model);
        auto asset = effectAsset (effect);
        const auto until = filter.getBlockCount() + 10;
        for (int round = 0; filter.getBlockCount() < until; ++round)
        {
            ASSERT_LT (round, 100000) << "the clock stopped";
            place (0, 0, 106);
            select (0, 0);
            manager->setCurrentlySelectedBlockToEffect (asset.get(), 0);
            ASSERT_EQ (graph.getFilterBlockByID (cellId (0, 0))->filterId, (juce::uint32) effect);
            ASSERT_TRUE (manager->storePatch (1 + round % PresetManager::numSlots, "Round", true));
        }
    }

    clockThread->stop();
    devices.setFilter (nullptr);
}
