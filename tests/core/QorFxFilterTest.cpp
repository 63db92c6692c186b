#include "core/QorFxFilter.h"
#include "FilterTestProtocol.h"
#include "core/EngineConstants.h"
#include "core/ModifierCallback.h"
#include "core/SettingsKeys.h"
#include "core/TimerThread.h"
#include "core/UnitModelLock.h"
#include "grid/GridFilterGraph.h"
#include "presets/PresetManager.h"
#include "support/MessageLoop.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockTable.h"
#include "unitmodel1/effects/cabinet.h"
#include "unitmodel1/effects/chorus.h"
#include "unitmodel1/effects/compressor.h"
#include "unitmodel1/effects/delay.h"
#include "unitmodel1/effects/flanger.h"
#include "unitmodel1/effects/multitap.h"
#include "unitmodel1/effects/phaser.h"
#include "unitmodel1/effects/reverb.h"
#include "unitmodel1/effects/rotary.h"
#include "unitmodel1/effects/tremolo.h"
#include "unitmodel2/Protocol2Controllers.h"
#include "unitmodel2/Protocol2Params.h"
#include "unitmodel2/Protocol2Records.h"
#include "unitmodel2/ProtocolProxy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
struct ModelNumber
{
    explicit ModelNumber (int model)
      : saved (gQOR_FX_MODEL_NUM)
    {
        gQOR_FX_MODEL_NUM = model;
    }
    ~ModelNumber() { gQOR_FX_MODEL_NUM = saved; }
    int saved;
};

struct FilterFixture : public ::testing::Test
{
    FilterFixture()
    {
        filter.prepareToPlay (48000.0, 512);
        filter.setPreset (&presets);
    }
    ~FilterFixture() override
    {
        filter.setGraph (nullptr);
        filter.setPreset (nullptr);
    }

    /** One clock block: 2 channels of n samples holding value, processed as the player does, under the lock. */
    juce::AudioBuffer<float> process (float value, int numSamples = 512)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, numSamples);
        juce::MidiBuffer midi;
        const juce::ScopedLock sl (filter.getCallbackLock());
        filter.processBlock (buffer, midi);
        return buffer;
    }

    ModelNumber model { 3 };
    QorFxFilter filter;
    PresetManager presets;
};

/** A model configuration offering the given effect ids. */
juce::XmlElement offeredEffects (std::initializer_list<int> effectIds)
{
    juce::XmlElement config ("CONFIG");
    auto* pool = config.createNewChildElement ("EffectPool");
    for (const int effect : effectIds)
    {
        auto* instance = pool->createNewChildElement ("EffectPoolInstance");
        instance->setAttribute ("name", "Effect " + juce::String (effect));
        instance->setAttribute ("blockid", effect - 99);
        instance->setAttribute ("id", effect);
        instance->setAttribute ("type", "Type" + juce::String (effect));
        instance->setAttribute ("bypass", "false");
    }
    return config;
}

/** An empty 4 x 12 grid offering the given effect ids. */
void offerOnEmptyGrid (GridFilterGraph& graph, std::initializer_list<int> effectIds)
{
    graph.populateFilterList (offeredEffects (effectIds));
    graph.setSize (4, 12);
    graph.createEmptyGrid();
}

/** Places an offered effect into a cell, as dropping it there does. */
void placeEffect (GridFilterGraph& graph, int row, int column, int effectId)
{
    const auto* offered = graph.getFilterListFilterByUID (effectId);
    ASSERT_NE (offered, nullptr) << effectId;
    graph.setFilterBlock (graph.getFilterBlockIDByIndex (row * 12 + column), *offered, false, false);
}
} // namespace

TEST_F (FilterFixture, OwnParametersStartAndResetToTheirValues)
{
    const std::tuple<int, float, float, const char*> cases[] = {
        { QorFxFilter::inputLevelId, 0.5f, 0.5f, "Input Level" },
        { QorFxFilter::outputLevelId, 0.5f, 0.5f, "Output Level" },
        { QorFxFilter::globalBypassId, 1.0f, 0.0f, "GlobalBypass" },
        { QorFxFilter::muteId, 1.0f, 0.0f, "" },
        { QorFxFilter::deEmphasisId, 1.0f, 0.0f, "DeEmphasis" },
    };
    for (const auto& [id, initial, reset, name] : cases)
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (filter.getParameter (id), initial);
        EXPECT_EQ (filter.getParameterName (id), name);
        filter.setParameterDefault (id);
        EXPECT_EQ (filter.getParameter (id), reset);
    }
    EXPECT_EQ (filter.getParameterText (QorFxFilter::outputLevelId), "0.50");
    EXPECT_EQ (filter.getParameterText (1002), "");

    filter.setParameter (-1, 0.9f);
    EXPECT_EQ (filter.getParameter (-1), 0.5f);
    EXPECT_FALSE (presets.hasChanged());
}

TEST_F (FilterFixture, EffectParametersGoToTheSelectedBlockOfTheCurrentModel)
{
    // Without a grid model nothing is routed.
    filter.setParameter (5, 0.25f);
    EXPECT_EQ (filter.getParameter (5), 0.0f);
    EXPECT_FALSE (presets.hasChanged());

    GridFilterGraph graph;
    graph.setSize (4, 12);
    graph.createEmptyGrid();
    filter.setGraph (&graph);

    const std::tuple<int, int> selections[] = { { -1, 139 }, { 1000, 140 }, { -2, 141 } };
    for (const auto& [selected, effect] : selections)
    {
        SCOPED_TRACE (effect);
        graph.setCurrentlySelectedBlockID (selected, false);
        EXPECT_EQ (filter.getSelectedEffectId(), effect);
    }

    // The controllers block has its parameter words from the start.
    graph.setCurrentlySelectedBlockID (-2, false);
    const auto before = PROTOCOL2::getParamVal (141, 5);
    const auto target = before == 1.0 ? 2.0f : 1.0f;
    filter.setParameter (5, target);
    EXPECT_EQ (PROTOCOL2::getParamVal (141, 5), filter.getParameter (5));
    EXPECT_NE (PROTOCOL2::getParamVal (141, 5), before);
    EXPECT_TRUE (presets.hasChanged());
    EXPECT_TRUE (presets.hasEffectChanged (141));
    EXPECT_FALSE (presets.hasEffectChanged (139));

    graph.setCurrentlySelectedBlockID (12345, false);
    EXPECT_EQ (filter.getSelectedEffectId(), -1);
    presets.presetChanged (false, -1, -1);
    filter.setParameter (5, 0.0f);
    EXPECT_FALSE (presets.hasChanged());
    filter.setGraph (nullptr);
}

TEST_F (FilterFixture, ClockBlocksStepTheControllersTwicePer512Samples)
{
    const auto stepsBefore = filter.getControllerSteps();
    for (int i = 0; i < 10; ++i)
        process (0.0f);
    EXPECT_EQ (filter.getControllerSteps() - stepsBefore, 20);

    // A short block carries its samples over to the next one; nothing is read beyond the buffer.
    process (0.0f, 100);
    process (0.0f, 100);
    EXPECT_EQ (filter.getControllerSteps() - stepsBefore, 20);
    process (0.0f, 100);
    EXPECT_EQ (filter.getControllerSteps() - stepsBefore, 21);
}

TEST_F (FilterFixture, ZeroInputKeepsTheIndicatorsQuietAndThePowerSettlesAt140dBDown)
{
    for (int i = 0; i < 400; ++i)
        process (0.0f);

    QorFxFilter::FilterInfo info;
    filter.getFilterInfo (info);
    EXPECT_EQ (info.inputLevels[0], 0.0);
    EXPECT_EQ (info.outputLevels[1], 0.0);
    EXPECT_FALSE (info.inputClip);
    EXPECT_FALSE (info.outputClip);
    EXPECT_TRUE (info.globalBypass);
    EXPECT_EQ (info.lastController, -1);
    EXPECT_FALSE (info.midiReceived); // no protocol
    EXPECT_EQ (info.load, 0.0);
    EXPECT_NEAR (PROTOCOL2::main_power_dB, -140.0f, 0.01f);
}

TEST_F (FilterFixture, SwitchesDecideWhatTheOutputCarries)
{
    // bypass, mute, expected output for an input of 0.5 (levels 0.5 and 0.5, multipliers 1 and 2)
    filter.outputGainMultiplier = 2.0;
    const std::tuple<float, float, float> cases[] = {
        { 1.0f, 1.0f, 0.0f },
        { 1.0f, 0.0f, 0.5f * 0.5f * 0.5f * 2.0f },
        { 0.0f, 1.0f, 0.5f * 0.5f * 0.5f * 2.0f },
        { 0.0f, 0.0f, 0.5f * 0.5f * 0.5f * 2.0f },
    };
    for (const auto& [bypass, mute, expected] : cases)
    {
        SCOPED_TRACE (juce::String (bypass) + " " + juce::String (mute));
        filter.setParameter (QorFxFilter::globalBypassId, bypass);
        filter.setParameter (QorFxFilter::muteId, mute);
        const auto out = process (0.5f);
        EXPECT_FLOAT_EQ (out.getSample (0, 0), expected);
        EXPECT_FLOAT_EQ (out.getSample (1, 511), expected);
    }
}

TEST_F (FilterFixture, ClipFlagsClearOnTheGuiUpdateCadence)
{
    const auto savedRate = gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS;
    filter.setParameter (QorFxFilter::inputLevelId, 1.0f);

    gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS = 0;
    process (1.0f);
    for (int i = 0; i < 60; ++i)
        process (0.0f);
    QorFxFilter::FilterInfo info;
    filter.getFilterInfo (info);
    EXPECT_TRUE (info.inputClip);

    gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS = 7;
    while (filter.getBlockCount() % 7 != 0)
        process (0.0f);
    filter.getFilterInfo (info);
    EXPECT_FALSE (info.inputClip);
    gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS = savedRate;
}

TEST_F (FilterFixture, StateRecordRoundTripsTheLevelsAndThePreset)
{
    filter.setParameter (QorFxFilter::inputLevelId, 0.25f);
    filter.setParameter (QorFxFilter::outputLevelId, 0.75f);
    filter.inputGainMultiplier = 1.5;
    presets.setCurrentPresetIndex (37); // the preset being edited when the editor closes
    juce::MemoryBlock block;
    filter.getStateInformation (block);

    struct Counter final : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;
    filter.addChangeListener (&counter);

    filter.setParameter (QorFxFilter::inputLevelId, 0.9f);
    filter.inputGainMultiplier = 1.0;
    presets.setCurrentPresetIndex (5);
    filter.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (filter.getParameter (QorFxFilter::inputLevelId), 0.25f);
    EXPECT_EQ (filter.getParameter (QorFxFilter::outputLevelId), 0.75f);
    EXPECT_EQ (filter.inputGainMultiplier, 1.5);
    EXPECT_EQ (filter.getCurrentPreset(), 37);
    EXPECT_EQ (presets.getRequestedRecall(), 37) << "a preset manager already there recalls the preset at once";
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return counter.count > 0; })) << "listeners re-read the state";

    // At start-up the state comes before the preset manager: the preset is recalled when the manager is handed over.
    filter.setPreset (nullptr);
    filter.setStateInformation (block.getData(), (int) block.getSize());
    PresetManager later;
    filter.setPreset (&later);
    EXPECT_EQ (later.getRequestedRecall(), 37);
    filter.setPreset (nullptr);

    filter.setStateInformation ("junk", 4); // not a record: nothing changes
    EXPECT_EQ (filter.getParameter (QorFxFilter::inputLevelId), 0.25f);
    filter.removeChangeListener (&counter);
}

TEST_F (FilterFixture, SetPresetRecallsTheRestoredPreset)
{
    PresetManager fresh;
    filter.setPreset (&fresh);
    EXPECT_EQ (fresh.getRequestedRecall(), 1);
    filter.setPreset (nullptr);
}

TEST_F (FilterFixture, ABusyUnitGetsTheEditedGridWhenItIsFreeHoweverLongItTakes)
{
    GridFilterGraph graph;
    graph.setSize (4, 12);
    graph.createEmptyGrid();
    FilterTestProtocol unit;
    unit.uploading = true;
    filter.setMidi (&unit);
    filter.setGraph (&graph);
    presets.presetChanged (true, -1, -1);

    graph.changed(); // an edit while the unit uploads
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return filter.getGridRetries() > 0; }));
    EXPECT_TRUE (unit.grids.empty());

    // However long the upload takes, the send is retried. The running retry timer may already have fired again
    // while the loop above waited: each retry counts one more from wherever the count stands.
    const auto retriesBefore = filter.getGridRetries();
    for (int i = 0; i < 1000; ++i)
        filter.timerCallback (QorFxFilter::gridRetryTimer);
    EXPECT_TRUE (unit.grids.empty());
    EXPECT_TRUE (filter.isGridTimerRunning (QorFxFilter::gridRetryTimer));
    EXPECT_EQ (filter.getGridRetries(), retriesBefore + 1000);

    // A selection meanwhile clears the graph's own changed flag; the edit is still owed to the unit.
    graph.setCurrentlySelectedBlockID (0, false);
    ASSERT_FALSE (graph.hasChanged());

    unit.uploading = false;
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! unit.grids.empty(); }));
    EXPECT_EQ (unit.grids.size(), 1u);
    EXPECT_EQ (filter.getGridRetries(), 0);
    EXPECT_FALSE (filter.isGridTimerRunning (QorFxFilter::gridRetryTimer));
    EXPECT_TRUE (filter.isGridTimerRunning (QorFxFilter::replaceSelectedTimer));

    // Sent once: the next retry finds nothing owed.
    filter.timerCallback (QorFxFilter::gridRetryTimer);
    EXPECT_EQ (unit.grids.size(), 1u);

    filter.setMidi (nullptr);
    filter.setGraph (nullptr);
}

TEST_F (FilterFixture, APresetLoadCancelsTheGridWorkQueuedForThePreviousPreset)
{
    GridFilterGraph graph;
    graph.setSize (4, 12);
    graph.populateFilterList (offeredEffects ({ 104 }));
    graph.createEmptyGrid();
    FilterTestProtocol unit;
    filter.setMidi (&unit);
    filter.setGraph (&graph);
    presets.presetChanged (true, -1, -1);
    placeEffect (graph, 0, 0, 104);
    MessageLoop::runUntil ([&] { return ! unit.grids.empty(); });

    const std::tuple<const char*, std::function<void()>, int> cases[] = {
        { "a busy retry",
          [&]
          {
              unit.uploading = true;
              graph.changed();
          },
          QorFxFilter::gridRetryTimer },
        { "the send after a bypass", [&] { graph.toggleBypassBlock (graph.getFilterBlockIDByIndex (0)); },
          QorFxFilter::bypassSendTimer },
    };
    for (const auto& [name, queue, timer] : cases)
    {
        SCOPED_TRACE (name);
        queue();
        ASSERT_TRUE (MessageLoop::runUntil ([&, t = timer] { return filter.isGridTimerRunning (t); }));
        unit.grids.clear();

        graph.restoreFromPreset();
        unit.uploading = false;
        filter.timerCallback (timer); // a firing that was already due
        EXPECT_TRUE (unit.grids.empty());
        EXPECT_FALSE (filter.isGridTimerRunning (QorFxFilter::gridRetryTimer));
        EXPECT_FALSE (filter.isGridTimerRunning (QorFxFilter::bypassSendTimer));
        EXPECT_EQ (filter.getGridRetries(), 0);

        // The loaded preset's broadcasts send nothing either; an edit of it does.
        MessageLoop::runPosted();
        EXPECT_TRUE (unit.grids.empty());
        graph.changed();
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! unit.grids.empty(); }));
        placeEffect (graph, 0, 0, 104);
        MessageLoop::runUntil ([&] { return unit.grids.size() > 1; });
    }

    filter.setMidi (nullptr);
    filter.setGraph (nullptr);
}

TEST_F (FilterFixture, TheGridIsMirroredIntoTheModelOfEitherGenerationAndSent)
{
    // r0c0 100 and r1c0 101 (bypassed) both feed r0c1 102; r1c1 holds a shunt fed by 101; r2c11 104 feeds the
    // output with no cable drawn to it.
    for (const int generation : { 1, 3 })
    {
        SCOPED_TRACE (generation);
        ModelNumber modelInUse { generation };
        GridFilterGraph graph;
        graph.setSize (4, 12);
        graph.populateFilterList (offeredEffects ({ 100, 101, 102, 104 }));
        graph.createEmptyGrid();
        FilterTestProtocol unit;
        filter.setMidi (&unit);
        filter.setGraph (&graph);
        presets.presetChanged (true, -1, -1);

        placeEffect (graph, 0, 0, 100);
        placeEffect (graph, 1, 0, 101);
        placeEffect (graph, 0, 1, 102);
        graph.setShuntBlock (graph.getFilterBlockIDByIndex (13), false);
        placeEffect (graph, 2, 11, 104);
        const auto cellId = [&] (int row, int column) { return graph.getFilterBlockIDByIndex (row * 12 + column); };
        graph.setBypassBlock (cellId (1, 0), true, false);
        ASSERT_TRUE (graph.addConnection ((int) cellId (0, 0), (int) cellId (0, 1), 0, 0, true));
        ASSERT_TRUE (graph.addConnection ((int) cellId (1, 0), (int) cellId (0, 1), 0, 0, true));
        ASSERT_TRUE (graph.addConnection ((int) cellId (1, 0), (int) cellId (1, 1), 0, 0, true));
        const auto shunt = (int) graph.getFilterBlockByIndex (13)->filterId;
        ASSERT_GE (shunt, 200);

        graph.changed();
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! unit.grids.empty(); }));
        ASSERT_EQ (unit.grids.size(), 1u);

        // The record: column-major cells, column 0 without a mask, masks from the drawn cables.
        std::array<GRID, 48> expected {};
        expected[0] = { 100, 0 };
        expected[1] = { 101, 0 };
        expected[4] = { 102, 0b0011 };
        expected[5] = { shunt, 0b0010 };
        expected[46] = { 104, 0 };
        for (size_t cell = 0; cell < 48; ++cell)
        {
            EXPECT_EQ (unit.grids[0][cell].blockID, expected[cell].blockID) << cell;
            EXPECT_EQ (unit.grids[0][cell].inputMask, expected[cell].inputMask) << cell;
        }

        // The model itself, as the grid model reads it back: ids, bypass states and input links.
        const auto entries = filter.getGridModelLink().getModelGrid();
        EXPECT_EQ (entries[0].inputs, (std::array<int, 4> { 139, 0, 0, 0 })) << "column 0 hangs on the input block";
        EXPECT_EQ (entries[1].inputs, (std::array<int, 4> { 139, 0, 0, 0 }));
        EXPECT_FALSE (entries[0].bypassed);
        EXPECT_TRUE (entries[1].bypassed);
        EXPECT_EQ (entries[4].inputs, (std::array<int, 4> { 100, 101, 0, 0 }));
        EXPECT_EQ (entries[5].inputs, (std::array<int, 4> { 0, 101, 0, 0 }));
        EXPECT_EQ (entries[5].kind, 1);
        EXPECT_EQ (entries[46].effectId, 104);
        EXPECT_EQ (entries[47].effectId, 0);

        // The first model's own routing refresh, which its other editing paths run, rebuilds the same links.
        if (generation == 1)
        {
            {
                const juce::ScopedLock sl (filter.getModelLock());
                PROTOCOL1::refreshRoutes();
            }
            const auto refreshed = filter.getGridModelLink().getModelGrid();
            for (size_t p = 0; p < entries.size(); ++p)
            {
                EXPECT_EQ (refreshed[p].effectId, entries[p].effectId) << p;
                EXPECT_EQ (refreshed[p].inputs, entries[p].inputs) << p;
            }
        }

        // Column 11 feeds the output block, row by row.
        const auto outputInputs = [generation]
        {
            std::array<int, 4> ids {};
            for (size_t r = 0; r < 4; ++r)
            {
                const auto idOf = [] (const auto* block) { return block != nullptr ? block->id : 0; };
                ids[r] = generation == 3 ? idOf (PROTOCOL2::findEffect (140)->inputs[r])
                                         : idOf (PROTOCOL1::findEffect (140)->inputs[r]);
            }
            return ids;
        };
        EXPECT_EQ (outputInputs(), (std::array<int, 4> { 0, 0, 104, 0 }));

        // Timer 3 places the selected block again, where it stands on the unit.
        EXPECT_TRUE (filter.isGridTimerRunning (QorFxFilter::replaceSelectedTimer));
        graph.setCurrentlySelectedBlockID ((int) cellId (2, 11), true);
        filter.timerCallback (QorFxFilter::replaceSelectedTimer);
        EXPECT_EQ (unit.placements, (std::vector<std::pair<int, int>> { { 104, 11 * 4 + 2 } }));
        EXPECT_FALSE (filter.isGridTimerRunning (QorFxFilter::replaceSelectedTimer));

        // A bypass edit: mirrored at once, the grid follows by timer 111 (toggles in a row restart it: one send).
        graph.toggleBypassBlock (cellId (0, 0));
        graph.toggleBypassBlock (cellId (0, 0));
        graph.toggleBypassBlock (cellId (0, 0));
        // The edit's change message mirrors it and starts the timer; on a loaded machine the timer may fire in the
        // same dispatch, before the test looks.
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return filter.getGridModelLink().getModelGrid()[0].bypassed; }));
        if (filter.isGridTimerRunning (QorFxFilter::bypassSendTimer))
        {
            EXPECT_EQ (unit.grids.size(), 1u);
            filter.timerCallback (QorFxFilter::bypassSendTimer);
        }
        EXPECT_EQ (unit.grids.size(), 2u);
        EXPECT_FALSE (filter.isGridTimerRunning (QorFxFilter::bypassSendTimer));

        // Cells taken out of the grid are taken out of the model, and the output loses its input.
        graph.setEmptyBlock (cellId (2, 11), false);
        graph.changed();
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return unit.grids.size() == 3; }));
        EXPECT_EQ (unit.grids[2][46].blockID, 0);
        EXPECT_EQ (outputInputs(), (std::array<int, 4> {}));

        filter.setMidi (nullptr);
        filter.setGraph (nullptr);
        const juce::ScopedLock sl (filter.getModelLock());
        PROTOCOL1::clearGrid();
        for (int cell = 0; cell < 48; ++cell)
            PROTOCOL2::getEffectsGrid()[cell] = PROTOCOL2::getNullEffect();
    }
}

TEST_F (FilterFixture, ModifierRelayIsRateLimitedToTheGuiPeriod)
{
    struct Counter final : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;

    // blockStartMs comes from processBlock; drive the relay through blocks 10 ms of wall time apart is not
    // reproducible, so call it twice inside one block: the second call is inside the period and dropped.
    auto* relay = ModifierCallback::getInstance();
    ASSERT_NE (relay, nullptr);
    relay->addChangeListener (&counter);
    process (0.0f);
    int dummy = 0;
    filter.sendModifierMessage (&dummy);
    filter.sendModifierMessage (&dummy);
    MessageLoop::runPosted();
    EXPECT_LE (counter.count, 1);
    EXPECT_EQ (relay->secondGenerationModifiers.load(), &dummy);
    relay->removeChangeListener (&counter);
}

TEST_F (FilterFixture, WorkForTheModelsAsksTheClockForItsFullRate)
{
    TimerThread::resetFullRateRequest();
    for (int i = 0; i < 5; ++i)
        process (0.0f);
    EXPECT_FALSE (TimerThread::isFullRateRequested()) << "silence and no modifier: nothing to process";

    process (0.5f);
    EXPECT_TRUE (TimerThread::isFullRateRequested()) << "a level at the inputs";

    TimerThread::resetFullRateRequest();
    int dummy = 0;
    filter.sendModifierMessage (&dummy);
    EXPECT_TRUE (TimerThread::isFullRateRequested()) << "a modifier moves";
    TimerThread::resetFullRateRequest();
}

TEST_F (FilterFixture, ModifierParametersReadTheInitialValuesForUnconnectedIds)
{
    EXPECT_EQ (filter.getModifierParameter (0, 3), PROTOCOL2::getModifierInitVals()[3]);
    EXPECT_EQ (filter.getModifierParameter (0, 99), 0.0f);
    EXPECT_EQ (filter.getModifierParameter (500, 0), 0.0f);
}

TEST_F (FilterFixture, TheGridReachesTheFirstGenerationModelThroughTheFiltersLink)
{
    ModelNumber firstGeneration { 1 };
    GridFilterGraph graph;
    offerOnEmptyGrid (graph, { 106, 112 });

    int slot = -1;
    {
        const juce::ScopedLock sl (filter.getModelLock());
        const auto put = [] (int cell, int id, int routing)
        {
            PROTOCOL1::effects_grid[cell] = PROTOCOL1::getEffect (PROTOCOL1::findEffect (id));
            PROTOCOL1::patch.grid[cell][0] = id;
            PROTOCOL1::patch.grid[cell][1] = routing;
        };
        put (0, 106, 1); // row 0, column 0
        put (4, 112, 1); // row 0, column 1, fed from row 0
        PROTOCOL1::findEffect (112)->bypassed = 1;
        PROTOCOL1::refreshRoutes();
        slot = PROTOCOL1::connectModifier (112, 255);
        PROTOCOL1::modifier_set (slot, PROTOCOL1::modSource, 23, 2.0f);
    }

    filter.setGraph (&graph);
    ASSERT_EQ (graph.getModelLink(), &filter.getGridModelLink());
    graph.restoreFromPreset();
    const auto* amp = graph.getFilterBlockByIndex (0);
    const auto* second = graph.getFilterBlockByIndex (1);
    EXPECT_EQ (amp->filterId, 106u);
    EXPECT_EQ (second->filterId, 112u);
    EXPECT_TRUE (second->bypass);
    EXPECT_EQ (second->modifier, slot);
    EXPECT_TRUE (graph.isConnectionBetween (amp->blockId, second->blockId, 0, 0));

    // Turning the cell into a shunt gives the block back to the model.
    graph.setShuntBlock (amp->blockId, true);
    EXPECT_EQ (PROTOCOL1::findEffect (106)->inUse, 0);

    filter.setGraph (nullptr);
    EXPECT_EQ (graph.getModelLink(), nullptr) << "the filter's link is not left behind in a graph it let go";
    PROTOCOL1::disconnectModifier (slot);
}

// Undoing a placed block takes it out of the unit model too, so nothing that reads whether a block is placed (the
// strip's amp names, the pages) still shows it.
TEST_F (FilterFixture, AnUndoneBlockGoesBackToTheModelOfEitherGeneration)
{
    for (const int generation : { 1, 3 })
    {
        SCOPED_TRACE (generation);
        ModelNumber modelInUse { generation };
        const auto placed = []
        {
            const UnitModelLock::Scope lock;
            return gQOR_FX_MODEL_NUM == 3 ? PROTOCOL2::findEffect (107)->inUse != 0
                                          : PROTOCOL1::findEffect (107)->inUse != 0;
        };
        GridFilterGraph graph;
        offerOnEmptyGrid (graph, { 106, 107 });
        filter.setGraph (&graph);
        graph.saveCurrentState();
        placeEffect (graph, 1, 2, 107);
        graph.saveCurrentState();
        ASSERT_TRUE (MessageLoop::runUntil (placed));
        EXPECT_NE (ProtocolProxy::getInstance()->getAmpNameFromModel (2), "(NOT USED)");

        graph.restorePreviousState();
        ASSERT_EQ (graph.getFilterBlockIDByFilterID (107), -1);
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! placed(); }));
        EXPECT_EQ (ProtocolProxy::getInstance()->getAmpNameFromModel (2), "(NOT USED)");
        filter.setGraph (nullptr);
    }
}

TEST_F (FilterFixture, TheModelsFollowThePreparedRateInStepsOf256Samples)
{
    struct Case
    {
        double rate;
        int upsampling;
    };
    const Case cases[] = { { 44100.0, 6 }, { 96000.0, 3 }, { 48000.0, 6 } }; // the last puts the start rate back
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        filter.prepareToPlay (c.rate, 480);
        EXPECT_FLOAT_EQ (gFS, (float) c.rate);
        EXPECT_FLOAT_EQ (gTS, 1.0f / (float) c.rate);
        EXPECT_EQ (gUPSAMPLERATE, c.upsampling);
        EXPECT_EQ (gDNSAMPTAPS, c.upsampling * 24);
        EXPECT_FLOAT_EQ (gRECIPUS, 1.0f / (float) c.upsampling);
        EXPECT_EQ (gBLOCKSIZE, 256);

        // Both models rebuilt what depends on the rate: the first generation's seconds per controller step, the
        // second generation's envelope coefficients at its control rate.
        EXPECT_FLOAT_EQ (PROTOCOL1::DELTA_T_CONTROLLERS, 256.0f / (float) c.rate);
        const auto& adsr = PROTOCOL2::getControllersBlock()->d.adsr1;
        EXPECT_FLOAT_EQ (adsr.attackCoeffs.a,
                         PROTOCOL2::calcOnePoleFilter (0.3f * adsr.attack, (float) c.rate / 256.0f));
    }
}

TEST_F (FilterFixture, AFirstGenerationUnitFoundAfterStartGetsItsModelsSampleBuffers)
{
    // Started for a second-generation unit: the first generation's blocks exist, its 12 MB of delay lines and its
    // cabinets' responses do not.
    ASSERT_NE (PROTOCOL1::findEffect (112), nullptr);
    ASSERT_NE (PROTOCOL1::findEffect (108), nullptr);
    EXPECT_FALSE (PROTOCOL1::areDelayLinesAllocated());
    EXPECT_EQ (PROTOCOL1::cabinet1.irSet[0], nullptr);

    // The connection manager switches to a first-generation unit: the buffers come first, under the model lock.
    UnitModelLock::setModelNumber (1);
    EXPECT_TRUE (PROTOCOL1::areDelayLinesAllocated());
    EXPECT_EQ (PROTOCOL1::dlineTable[0]->length, PROTOCOL1::delayLineLength);
    for (const auto* cabinet : { &PROTOCOL1::cabinet1, &PROTOCOL1::cabinet2 })
    {
        ASSERT_NE (cabinet->irSet[PROTOCOL1::cabTypeCount - 1], nullptr);
        EXPECT_FLOAT_EQ (cabinet->irSet[0][0], 0.5f);
    }
    EXPECT_EQ (PROTOCOL1::findEffect (112)->id, 112);
    process (0.25f); // the model steps as before

    // Its presets recall as with a model built at start: a delay placed behind an amp, with its values, saved to an
    // image and recalled into a cleared model, comes back whole and runs on the new lines.
    std::vector<int32_t> savedParams;
    {
        const juce::ScopedLock sl (filter.getModelLock());
        for (const auto& [cell, id] : { std::pair { 0, 106 }, std::pair { 4, 112 } })
        {
            PROTOCOL1::effects_grid[cell] = PROTOCOL1::getEffect (PROTOCOL1::findEffect (id));
            PROTOCOL1::patch.grid[cell][0] = id;
            PROTOCOL1::patch.grid[cell][1] = 1;
        }
        PROTOCOL1::refreshRoutes();
        auto* delayBlock = PROTOCOL1::findEffect (112);
        for (int p = 0; p < delayBlock->numParams; ++p)
            delayBlock->params[p] = (p * 7 + 3) & 0x7F;
        // A recall brings the values into the block's ranges; those are the values the next recall must give back.
        ASSERT_TRUE (PROTOCOL1::savePatch (-1));
        PROTOCOL1::recallPatch (-1);
        savedParams.assign (delayBlock->params, delayBlock->params + delayBlock->numParams);
        ASSERT_TRUE (PROTOCOL1::savePatch (-1));
        const std::vector<int32_t> image (std::begin (PROTOCOL1::patchBuff), std::end (PROTOCOL1::patchBuff));
        PROTOCOL1::patchBuff[0] = 0; // an unreadable image recalls as an empty patch
        PROTOCOL1::recallPatch (-1);
        ASSERT_NE (PROTOCOL1::effects_grid[4], PROTOCOL1::findEffect (112));
        std::copy (image.begin(), image.end(), PROTOCOL1::patchBuff);
        PROTOCOL1::recallPatch (-1);
    }
    auto* recalled = PROTOCOL1::findEffect (112);
    EXPECT_EQ (PROTOCOL1::effects_grid[4], recalled);
    EXPECT_EQ (recalled->inputs[0], PROTOCOL1::findEffect (106));
    EXPECT_EQ (std::vector<int32_t> (recalled->params, recalled->params + recalled->numParams), savedParams);
    const auto out = process (0.25f);
    EXPECT_TRUE (std::isfinite (out.getSample (0, 511)));
    {
        const juce::ScopedLock sl (filter.getModelLock());
        PROTOCOL1::patchBuff[0] = 0; // the process-wide model goes back to an empty patch
        PROTOCOL1::recallPatch (-1);
    }

    // A change of the sample rate rebuilds them at the new length.
    filter.prepareToPlay (44100.0, 512);
    EXPECT_TRUE (PROTOCOL1::areDelayLinesAllocated());
    EXPECT_EQ (PROTOCOL1::dlineTable[0]->length, PROTOCOL1::delayLineLength);
    filter.prepareToPlay (48000.0, 512);
    UnitModelLock::setModelNumber (3);
}

TEST_F (FilterFixture, FirstGenerationMetersAreTheBlocksLiveReadings)
{
    ModelNumber firstGeneration { 1 };
    GridFilterGraph graph;
    offerOnEmptyGrid (graph, { 100 });
    {
        const juce::ScopedLock sl (filter.getModelLock());
        PROTOCOL1::effects_grid[0] = PROTOCOL1::getEffect (PROTOCOL1::findEffect (100));
        PROTOCOL1::patch.grid[0][0] = 100;
        PROTOCOL1::patch.grid[0][1] = 1;
        PROTOCOL1::refreshRoutes();
    }
    filter.setGraph (&graph);
    graph.restoreFromPreset();
    graph.setCurrentlySelectedBlockID (static_cast<int> (graph.getFilterBlockByIndex (0)->blockId), false);
    ASSERT_EQ (filter.getSelectedEffectId(), 100);

    auto* compressor = PROTOCOL1::findEffect (100);
    reinterpret_cast<PROTOCOL1::COMPRESSOR*> (compressor)->currentGain = 0.5f;
    EXPECT_FLOAT_EQ (filter.getParameter (PROTOCOL1::COMP_GAIN), 0.5f);
    EXPECT_FLOAT_EQ (filter.getParameter (PROTOCOL1::COMP_KNEE),
                     static_cast<float> (compressor->params[PROTOCOL1::COMP_KNEE]));
    reinterpret_cast<PROTOCOL1::COMPRESSOR*> (compressor)->currentGain = 0.0f;
    {
        const juce::ScopedLock sl (filter.getModelLock());
        PROTOCOL1::returnEffect (PROTOCOL1::effects_grid[0]);
        PROTOCOL1::effects_grid[0] = &PROTOCOL1::nulleff;
        PROTOCOL1::patch.grid[0][0] = 0;
        PROTOCOL1::patch.grid[0][1] = 0;
        PROTOCOL1::refreshRoutes();
    }
    filter.setGraph (nullptr);
}

TEST_F (FilterFixture, FirstGenerationRateKnobsReadTheBlocksTempoSync)
{
    // The chorus, flanger, phaser and pan/tremolo answer whether a tempo division sets their rate, and the rate in
    // use; every other type (the rotary and the multi-tap delay have divisions of their own) answers 0.
    struct Case
    {
        int effect, tempoParameter;
        const float* rate; // the rate the block runs; none for the types without the query
    };
    const Case cases[] = {
        { 116, PROTOCOL1::CHORUS_TEMPO, &PROTOCOL1::chorus1.lfo1.rate },
        { 118, PROTOCOL1::FLANGER_TEMPO, &PROTOCOL1::flanger1.lfo1.rate },
        { 122, PROTOCOL1::PHASER_TEMPO, &PROTOCOL1::phaser1.lfo.rate },
        { 128, PROTOCOL1::TREMOLO_TEMPO, &PROTOCOL1::tremolo1.lfo.rate },
        { 120, PROTOCOL1::ROTARY_TEMPO, nullptr },
        { 114, PROTOCOL1::MULTITAP_LFOTEMPO1, nullptr },
    };
    constexpr int division = 6;

    ModelNumber firstGeneration { 1 };
    GridFilterGraph graph;
    offerOnEmptyGrid (graph, { 114, 116, 118, 120, 122, 128 });
    filter.setGraph (&graph);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.effect);
        placeEffect (graph, 0, 0, c.effect);
        graph.setCurrentlySelectedBlockID (static_cast<int> (graph.getFilterBlockByIndex (0)->blockId), false);
        ASSERT_EQ (filter.getSelectedEffectId(), c.effect);
        auto* block = PROTOCOL1::findEffect (c.effect);
        ASSERT_NE (block, nullptr);

        block->set (block, c.tempoParameter, PROTOCOL1::actionSetReal, (float) division);
        if (c.rate == nullptr)
        {
            EXPECT_EQ (filter.getParameter (PROTOCOL1::tempoSyncQuery), 0.0f);
            EXPECT_EQ (filter.getParameter (PROTOCOL1::syncedRateQuery), 0.0f);
        }
        else
        {
            EXPECT_EQ (filter.getParameter (PROTOCOL1::tempoSyncQuery), 1.0f);
            EXPECT_FLOAT_EQ (filter.getParameter (PROTOCOL1::syncedRateQuery), *c.rate);
            const auto expected = PROTOCOL1::calcRate (division);
            EXPECT_NEAR (filter.getParameter (PROTOCOL1::syncedRateQuery), expected, 0.02 * expected)
                << "the division's rate at the tempo, within a step of the rate's raw word";
        }

        block->set (block, c.tempoParameter, PROTOCOL1::actionSetReal, 0.0f);
        EXPECT_EQ (filter.getParameter (PROTOCOL1::tempoSyncQuery), 0.0f) << "a rate of its own is not synced";
        block->set (block, c.tempoParameter, PROTOCOL1::actionDefault, 0.0f);
    }
    filter.setGraph (nullptr);
}

TEST_F (FilterFixture, AFirstGenerationReverbAnswersTheTypeItRuns)
{
    ModelNumber firstGeneration { 1 };
    GridFilterGraph graph;
    offerOnEmptyGrid (graph, { 110 });
    filter.setGraph (&graph);
    placeEffect (graph, 0, 0, 110);
    graph.setCurrentlySelectedBlockID (static_cast<int> (graph.getFilterBlockByIndex (0)->blockId), false);

    auto& reverb = PROTOCOL1::reverb1;
    const auto saved = reverb.header.params[PROTOCOL1::REVERB_TYPE];
    reverb.header.set (&reverb.header, PROTOCOL1::REVERB_TYPE, PROTOCOL1::actionSetReal, 4.0f);
    reverb.header.params[PROTOCOL1::REVERB_TYPE] = 9; // a raw word not yet applied
    EXPECT_EQ (filter.getParameter (PROTOCOL1::REVERB_TYPE), 4.0f);
    reverb.header.set (&reverb.header, PROTOCOL1::REVERB_TYPE, PROTOCOL1::actionSetReal, (float) saved);
    filter.setGraph (nullptr);
}

TEST_F (FilterFixture, EveryFirstGenerationStepRunsBothLoopers)
{
    UnitModelLock::setModelNumber (1);
    auto& d1 = PROTOCOL1::delay1;
    auto& d2 = PROTOCOL1::delay2;
    {
        const juce::ScopedLock sl (filter.getModelLock());
        d1.loop = {};
        d2.loop = {};
        PROTOCOL1::delay_set (&d1, PROTOCOL1::DELAY_RECORD, 28, 0.0f);
        PROTOCOL1::delay_set (&d2, PROTOCOL1::DELAY_RECORD, 28, 0.0f);
    }
    process (0.0f); // one clock block: two steps of 256 samples
    EXPECT_EQ (d1.loop.length, 512);
    EXPECT_EQ (d2.loop.length, 512);
    {
        const juce::ScopedLock sl (filter.getModelLock());
        d1.loop = {};
        d2.loop = {};
    }
    UnitModelLock::setModelNumber (3);
    {
        const juce::ScopedLock sl (filter.getModelLock());
        PROTOCOL1::delay_set (&d1, PROTOCOL1::DELAY_RECORD, 28, 0.0f);
    }
    process (0.0f);
    EXPECT_EQ (d1.loop.length, 0) << "the second generation leaves them alone";
    const juce::ScopedLock sl (filter.getModelLock());
    PROTOCOL1::delay_update (&d1, 0);
}
