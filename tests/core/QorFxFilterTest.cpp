#include "core/QorFxFilter.h"
#include "FilterTestProtocol.h"
#include "core/EngineConstants.h"
#include "core/ModifierCallback.h"
#include "core/SettingsKeys.h"
#include "grid/GridFilterGraph.h"
#include "presets/PresetManager.h"
#include "support/MessageLoop.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel2/Protocol2Controllers.h"
#include "unitmodel2/Protocol2Params.h"
#include "unitmodel2/Protocol2Records.h"

#include <gtest/gtest.h>

#include <cmath>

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
    juce::MemoryBlock block;
    filter.getStateInformation (block);

    filter.setParameter (QorFxFilter::inputLevelId, 0.9f);
    filter.inputGainMultiplier = 1.0;
    filter.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (filter.getParameter (QorFxFilter::inputLevelId), 0.25f);
    EXPECT_EQ (filter.getParameter (QorFxFilter::outputLevelId), 0.75f);
    EXPECT_EQ (filter.inputGainMultiplier, 1.5);

    filter.setStateInformation ("junk", 4); // not a record: nothing changes
    EXPECT_EQ (filter.getParameter (QorFxFilter::inputLevelId), 0.25f);
}

TEST_F (FilterFixture, SetPresetRecallsTheRestoredPreset)
{
    PresetManager fresh;
    filter.setPreset (&fresh);
    EXPECT_EQ (fresh.getRequestedRecall(), 1);
    filter.setPreset (nullptr);
}

TEST_F (FilterFixture, ABusyUnitDefersTheGridSendButNotForEver)
{
    GridFilterGraph graph;
    graph.setSize (4, 12);
    graph.createEmptyGrid();
    FilterTestProtocol unit;
    unit.uploading = true;
    filter.setMidi (&unit);
    filter.setGraph (&graph);
    presets.presetChanged (true, -1, -1);

    filter.sendGridToEditor (true);
    EXPECT_EQ (filter.getGridRetries(), 1);
    EXPECT_TRUE (unit.grids.empty());

    // The upload ends: the next retry sends.
    unit.uploading = false;
    graph.changed();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! unit.grids.empty(); }, 2000));
    EXPECT_EQ (filter.getGridRetries(), 0);

    // A unit that stays busy is given up after a bounded number of tries.
    unit.uploading = true;
    for (int i = 0; i <= QorFxFilter::maxGridRetries; ++i)
        filter.sendGridToEditor (true);
    EXPECT_EQ (filter.getGridRetries(), 0);

    filter.setMidi (nullptr);
    filter.setGraph (nullptr);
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
    MessageLoop::runFor (20);
    EXPECT_LE (counter.count, 1);
    EXPECT_EQ (relay->secondGenerationModifiers.load(), &dummy);
    relay->removeChangeListener (&counter);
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
    juce::XmlElement config ("CONFIG");
    auto* pool = config.createNewChildElement ("EffectPool");
    for (const int effect : { 106, 112 })
    {
        auto* instance = pool->createNewChildElement ("EffectPoolInstance");
        instance->setAttribute ("name", "Effect " + juce::String (effect));
        instance->setAttribute ("blockid", effect - 99);
        instance->setAttribute ("id", effect);
        instance->setAttribute ("type", "Type" + juce::String (effect));
        instance->setAttribute ("bypass", "false");
    }
    graph.populateFilterList (config);
    graph.setSize (4, 12);
    graph.createEmptyGrid();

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
