#include "presets/PresetManager.h"

#include <gtest/gtest.h>

namespace
{
/** A fresh manager per test; the process-wide one stays untouched. */
struct Fresh : public ::testing::Test
{
    PresetManager manager;
};

struct ChangeCounter final : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};
} // namespace

TEST (PresetManagerSingleton, GivesTheSameObjectEachTime)
{
    auto* first = PresetManager::getInstance();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (PresetManager::getInstance(), first);
    EXPECT_EQ (first->getName(), "PresetManager");
}

TEST_F (Fresh, StartsWithNoSourceAndEmptySlots)
{
    EXPECT_EQ (manager.getSourceMode(), PresetManager::noSource);
    EXPECT_EQ (manager.getCurrentPresetIndex(), 1);
    EXPECT_FALSE (manager.hasChanged());
    EXPECT_FALSE (manager.wasLoaded());
    EXPECT_FALSE (manager.isEmptyPreset()); // no source: never empty
    EXPECT_EQ (manager.getPresetState (0), 0);
    EXPECT_EQ (manager.getPresetNames().size(), 384);
    EXPECT_EQ (manager.getEffectLibraryUID (5), -1);
    for (int slot : { 0, 383 })
    {
        EXPECT_EQ (manager.getPresetImages()[slot][2059], 0);
        EXPECT_EQ (manager.getPresetImages2()[slot][6486], 0);
    }
    EXPECT_FALSE (manager.editorMode());
}

TEST_F (Fresh, MarksAndClearsEffectsAndGlobalBlocks)
{
    manager.presetChanged (true, 0, 0);
    EXPECT_TRUE (manager.hasChanged());
    EXPECT_FALSE (manager.hasEffectChanged (0));
    EXPECT_FALSE (manager.hasglobalChanged (0));

    manager.presetChanged (true, 12, 5);
    manager.presetChanged (true, 170, -1);
    manager.setEffectLibraryUID (12, 44);
    EXPECT_TRUE (manager.hasEffectChanged (12));
    EXPECT_TRUE (manager.hasEffectChanged (170));
    EXPECT_TRUE (manager.hasglobalChanged (5));

    manager.sendChange (true, true);
    EXPECT_TRUE (manager.hasEffectChanged (12));
    EXPECT_TRUE (manager.wasLoaded());

    manager.presetChanged (false, 5, 5);
    EXPECT_FALSE (manager.hasChanged());
    EXPECT_FALSE (manager.hasEffectChanged (12));
    EXPECT_FALSE (manager.hasEffectChanged (170));
    EXPECT_FALSE (manager.hasglobalChanged (5));
    EXPECT_FALSE (manager.hasEffectChanged (5));
    EXPECT_EQ (manager.getEffectLibraryUID (12), -1);
}

TEST_F (Fresh, ClearEffectChangedClearsOneOrAll)
{
    manager.presetChanged (true, 7, -1);
    manager.presetChanged (true, 8, -1);
    manager.ClearEffectChanged (7);
    EXPECT_FALSE (manager.hasEffectChanged (7));
    EXPECT_TRUE (manager.hasEffectChanged (8));

    manager.presetChanged (true, 7, -1);
    manager.ClearEffectChanged (-3);
    EXPECT_FALSE (manager.hasEffectChanged (7));
    EXPECT_FALSE (manager.hasEffectChanged (8));

    manager.ClearEffectChanged (500); // out of range: nothing
    manager.presetChanged (true, 500, 500);
    EXPECT_TRUE (manager.hasChanged());
}

TEST_F (Fresh, SendChangeBroadcastsLaterAndClearsOnUnchanged)
{
    ChangeCounter counter;
    manager.addChangeListener (&counter);
    manager.presetChanged (true, 12, -1);
    manager.sendChange (false, false);
    EXPECT_EQ (counter.count, 0); // listeners run later, from the message loop
    EXPECT_FALSE (manager.hasEffectChanged (12));
    manager.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 1);

    manager.presetChanged (true, 12, -1);
    manager.updateAmpName (0);
    EXPECT_TRUE (manager.hasChanged());
    EXPECT_TRUE (manager.hasEffectChanged (12));
    EXPECT_FALSE (manager.wasLoaded());
    manager.removeChangeListener (&counter);
}

TEST_F (Fresh, PresetStatesByBankAndByRange)
{
    manager.setPresetStates (1, 2);
    EXPECT_EQ (manager.getPresetState (127), 0);
    EXPECT_EQ (manager.getPresetState (128), 2);
    EXPECT_EQ (manager.getPresetState (255), 2);
    EXPECT_EQ (manager.getPresetState (256), 0);

    manager.setPresetStates (-1, 3);
    EXPECT_EQ (manager.getPresetState (0), 3);
    EXPECT_EQ (manager.getPresetState (383), 3);

    manager.setPresetStates (3, 9); // no such bank
    EXPECT_EQ (manager.getPresetState (383), 3);

    EXPECT_EQ (manager.getPresetState (-1), -1);
    EXPECT_EQ (manager.getPresetState (384), -1);

    manager.setPresetState (1000, 4); // appended at the end
    EXPECT_EQ (manager.getPresetState (384), 4);
}

TEST (PresetManagerEmptiness, IsDecidedByPositiveValues)
{
    const int zerosAndNegatives[] = { 0, -4, 0, -1 };
    const int oneSet[] = { 0, 0, 3 };
    EXPECT_TRUE (PresetManager::isPresetEmpty (zerosAndNegatives, 0));
    EXPECT_TRUE (PresetManager::isPresetEmpty (zerosAndNegatives, 4));
    EXPECT_TRUE (PresetManager::isPresetEmpty (nullptr, 3));
    EXPECT_TRUE (PresetManager::isPresetEmpty (oneSet, 2));
    EXPECT_FALSE (PresetManager::isPresetEmpty (oneSet, 3));
}

TEST_F (Fresh, EmptinessCountsOnlyWithASource)
{
    manager.setEmptyPreset (true);
    EXPECT_FALSE (manager.isEmptyPreset());
    manager.setSourceMode (PresetManager::unitSource);
    EXPECT_TRUE (manager.isEmptyPreset());
}
