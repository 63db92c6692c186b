#include "core/ProfileManager.h"
#include "core/ConfigManager.h"
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "fixtures/ModelFixtures.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/ScriptedDialogs.h"
#include "unitmodel2/Protocol2Effects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
struct SecondGenProfile : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (model.loaded);
        profile = ProfileManager::getInstance();
    }
    ModelFixtures::SecondGenModel model;
    ProfileManager* profile = nullptr;
};

struct FirstGenProfile : ::testing::Test
{
    void SetUp() override
    {
        folder.writeConfig ("Brio", ModelFixtures::makeFirstGenConfig()->toString());
        folder.writeProfile ("Brio", "default.profile", ModelFixtures::makeFirstGenProfile()->toString());
        gQOR_FX_MODEL_NUM = 1;
        ASSERT_TRUE (ConfigManager::getInstance()->loadConfig (false));
        profile = ProfileManager::getInstance();
    }
    ModelFixtures::Folder folder;
    ProfileManager* profile = nullptr;
};
} // namespace

TEST_F (SecondGenProfile, BuildsTheModelsTables)
{
    EXPECT_EQ (profile->getNumEffectTypes(), 38);
    EXPECT_EQ (profile->getNumParametersForType (5), 82);
    EXPECT_EQ (profile->getNumParametersForType (37), 78);
    EXPECT_EQ (profile->getNumParametersForType (0), 0);
    EXPECT_EQ (profile->getNumParametersForType (40), 0);
    EXPECT_EQ (profile->getTypeParamIDForType (5), 0);
    EXPECT_EQ (profile->getTypeParamIDForType (14), -1);
    EXPECT_EQ (profile->getTypeParamIDForType (1), -1);
    EXPECT_EQ (profile->getTypeParamNameForType (5), "P0");
    EXPECT_EQ (profile->getTypeParamNameForType (0), "NULL");
    EXPECT_EQ (profile->getDefaultFromTable (5, 2, 10), 210);
    EXPECT_EQ (profile->getDefaultFromTable (5, 3, 10), 0) << "a variant the profile lacks";
    EXPECT_EQ (profile->getDefaultFromTable (5, 5000, 10), 0);
    EXPECT_EQ (profile->getDefaultFromTable (-1, 0, 0), 0);
    EXPECT_EQ (profile->getDefaultFromTable (5, 0, 200), 0);
    EXPECT_TRUE (profile->isSticky (5, 5));
    EXPECT_FALSE (profile->isSticky (5, 4));
    EXPECT_FALSE (profile->isSticky (5, 5000));
    EXPECT_EQ (profile->getNumVariants (5), 3);
    EXPECT_EQ (profile->getNumVariants (99), 0);
    EXPECT_EQ (profile->getNumParameters (999, false), 0);
    EXPECT_EQ (profile->getNumParameters (106, false), 82);
    EXPECT_EQ (profile->getParameterDefault ("Amp", 4, 1), 104.0);
    EXPECT_EQ (profile->getParameterMaximum (5, 4, 1), 10.0);
    EXPECT_TRUE (profile->getParameterIsStickyFromConfig (5, 6));
}

TEST_F (SecondGenProfile, AFailedSaveKeepsTheOldFileAndTheWritersReason)
{
    juce::TemporaryFile copyHolder (".profile");
    const auto copy = copyHolder.getFile();
    ASSERT_TRUE (profile->saveDocument (copy).wasOk());
    const auto before = copy.loadFileAsString();
    ASSERT_GT (before.length(), 1024);

    juce::Result full = juce::Result::ok();
    {
        ScopedFileSizeLimit limited (1024);
        ASSERT_TRUE (limited.isActive());
        full = profile->saveDocument (copy);
    }
    EXPECT_TRUE (full.getErrorMessage().startsWith ("Couldn't write Profile")) << full.getErrorMessage();
    EXPECT_TRUE (full.getErrorMessage().contains ("File too large")) << full.getErrorMessage();
    EXPECT_EQ (copy.loadFileAsString(), before);
}

TEST_F (SecondGenProfile, DescribesParametersWithTheKindRules)
{
    struct Case
    {
        int type, param;
        double min, max, realMin, interval;
        const char* kind;
    };
    const Case cases[] = {
        { 5, 3, 0.0, 10.0, 0.0, 0.1, "LIN" },     // precision 1: step / 10
        { 6, 2, 0.001, 20.0, 0.001, 0.1, "LOG" }, // LOG from 0 up to 20
        { 6, 3, 0.098, 10.0, 0.098, 0.1, "LOG" }, // LOG from 0 up to 10
        { 6, 4, 0.0, 1.0, 5.0, 0.1, "LIN" },      // minimum equal to maximum
        { 6, 5, 0.0, 10.0, 0.0, 5.0, "INT" },     // value names 0 and 5
        { 6, 6, 0.0, 10.0, 0.0, 0.0, "INT" },     // names that are no numbers
        { 9, 2, 10.0, 2000.0, 10.0, 0.1, "LIN" }, // the multi-delay's times
    };
    for (const auto& c : cases)
    {
        ParameterInfo info;
        ASSERT_TRUE (profile->getParameterInfo (c.type, c.param, info)) << c.type << "/" << c.param;
        EXPECT_DOUBLE_EQ (info.minimum, c.min) << c.type << "/" << c.param;
        EXPECT_DOUBLE_EQ (info.maximum, c.max) << c.type << "/" << c.param;
        EXPECT_DOUBLE_EQ (info.realMinimum, c.realMin) << c.type << "/" << c.param;
        EXPECT_NEAR (info.interval, c.interval, 1e-9) << c.type << "/" << c.param;
        EXPECT_EQ (info.paramType, c.kind);
        EXPECT_EQ (info.modifierID, -1);
        EXPECT_DOUBLE_EQ (info.rangeFactor, 1.0);
    }

    ParameterInfo cab;
    ASSERT_TRUE (profile->getParameterInfo (6, 0, cab));
    EXPECT_EQ (cab.items, juce::StringArray ({ "FACTORY 1", "FACTORY 2", "USER 1", "USER 2" }));
    ParameterInfo withText;
    ASSERT_TRUE (profile->getParameterInfo (6, 1, withText));
    EXPECT_EQ (withText.minimumText, "OFF");
    EXPECT_EQ (withText.maximumText, "FULL");

    ParameterInfo none;
    EXPECT_FALSE (profile->getParameterInfo (5, 500, none));
    EXPECT_FALSE (profile->getParameterInfo (77, 0, none));
}

TEST_F (SecondGenProfile, BypassParameterGetsItsModifierSlot)
{
    ParameterInfo info;
    ASSERT_TRUE (profile->getParameterInfo ("Type14", "P12", info));
    EXPECT_EQ (info.modifierID, 107);
    EXPECT_EQ (info.bypassFlag, 1);
    ParameterInfo other;
    ASSERT_TRUE (profile->getParameterInfo ("Type14", 3, other));
    EXPECT_EQ (other.bypassFlag, -1);
    EXPECT_EQ (other.paramID, 3);
    ParameterInfo multiTap;
    ASSERT_TRUE (profile->getParameterInfo ("MultiTap", "P2", multiTap));
    EXPECT_DOUBLE_EQ (multiTap.maximum, 2000.0);
    EXPECT_FALSE (profile->getParameterInfo ("Amp", "nothing", other));
}

TEST_F (SecondGenProfile, CabinetNamesAndCounts)
{
    EXPECT_EQ (gQOR_FX_TAVO_NUM_CABS_FACTORY, 2);
    EXPECT_EQ (gQOR_FX_TAVO_NUM_CABS_USER, 2);
    EXPECT_EQ (gQOR_FX_TAVO_NUM_CABS_TOTAL, 4);
    EXPECT_EQ (profile->getCabName (0, false), "FACTORY 1");
    EXPECT_EQ (profile->getCabName (1, false), "Config Cab") << "the configuration's name wins";
    EXPECT_EQ (profile->getUserCabName (0, false), "USER 1");
    EXPECT_EQ (profile->getCabName (-1, true), "");
    EXPECT_EQ (profile->getCabName (50, true), "");

    profile->getCachedCabName = [] (int index, juce::String& name)
    {
        name = index == 2 ? "From Unit" : "";
        return true;
    };
    EXPECT_EQ (profile->getCabName (2, false), "From Unit");
    EXPECT_EQ (profile->getCabName (3, false), "");
    EXPECT_EQ (profile->getCabName (3, true), "USER 2");
    profile->getCachedCabName = nullptr;
}

TEST_F (SecondGenProfile, FirmwareFileWinsOverTheDefault)
{
    auto special = ModelFixtures::makeSecondGenProfile();
    special->getChildElement (3)->getFirstChildElement()->getChildElement (4)->setAttribute ("default", 4444);
    model.folder.writeProfile ("Tavo", "Tavo_10_1.profile", special->toString());
    gQOR_FX_FIRMWARE_VERSION_MAJOR = 10;
    gQOR_FX_FIRMWARE_VERSION_MINOR = 1;
    ASSERT_TRUE (profile->loadProfile());
    EXPECT_EQ (profile->getDefaultFromTable (5, 0, 4), 4444);
    EXPECT_EQ (profile->getDocumentTitle(), "Tavo_10_1");

    gQOR_FX_FIRMWARE_VERSION_MINOR = 2;
    ASSERT_TRUE (profile->loadProfile());
    EXPECT_EQ (profile->getDefaultFromTable (5, 0, 4), 4);
}

TEST_F (SecondGenProfile, BrokenProfilesAreRefusedAndQueriesStaySafe)
{
    ScriptedDialogsScope scope;
    EXPECT_FALSE (profile->loadProfileFile (model.folder.getRoot().getChildFile ("none.profile")).wasOk());
    EXPECT_TRUE (profile->hasProfile()) << "a missing file keeps the profile";

    const char* broken[] = { "<PROFILE><Effect", "<CONFIG/>", "" };
    for (const char* text : broken)
    {
        model.folder.writeProfile ("Tavo", "default.profile", text);
        scope.dialogs.answer (1);
        EXPECT_FALSE (profile->loadProfile()) << text;
        EXPECT_TRUE (scope.dialogs.getShown().back().message.contains ("Not a valid Profile file")) << text;
        EXPECT_FALSE (profile->hasProfile());

        ParameterInfo info;
        EXPECT_FALSE (profile->getParameterInfo (5, 3, info));
        EXPECT_FALSE (profile->getParameterInfo ("Amp", "P3", info));
        EXPECT_EQ (profile->getAmpName (0, 0), "");
        EXPECT_EQ (profile->getNumVariants (5), 0);
        EXPECT_EQ (profile->getNumEffectTypes(), 0);
        EXPECT_EQ (profile->getParameterDefault ("Amp", 3, 0), 0.0);
        EXPECT_EQ (profile->getNumUserCabs(), 0);
    }
    EXPECT_FALSE (scope.dialogs.hasUnusedAnswers());
}

TEST_F (SecondGenProfile, LookupsFromAnotherThreadSeeOneWholeProfileWhileProfilesLoad)
{
    // Profile b differs from a in every default (by 7) and in one value type.
    auto a = ModelFixtures::makeSecondGenProfile();
    auto b = ModelFixtures::makeSecondGenProfile();
    for (auto* effect : b->getChildIterator())
        for (auto* variant : effect->getChildIterator())
            for (auto* parameter : variant->getChildIterator())
            {
                parameter->setAttribute ("default", parameter->getIntAttribute ("default") + 7);
                if (effect->getIntAttribute ("typeID") == 6 && parameter->getIntAttribute ("paramID") == 2)
                    parameter->setAttribute ("paramType", "LIN");
            }
    model.folder.writeProfile ("Tavo", "a.profile", a->toString());
    model.folder.writeProfile ("Tavo", "b.profile", b->toString());
    const auto folder = model.folder.getRoot().getChildFile ("Profiles/Tavo");

    std::atomic<bool> stop { false };
    std::atomic<int> wrong { 0 }, reads { 0 };
    std::thread scanner (
        [&]
        {
            while (! stop)
            {
                const auto byName = profile->getParameterDefault ("Amp", 4, 1);
                const auto fromTable = profile->getParameterDefault (5, 10, 2);
                const auto type = profile->getParameterType (6, 2);
                ParameterInfo info;
                if ((byName != 104.0 && byName != 111.0) || (fromTable != 210.0 && fromTable != 217.0)
                    || (type != "LOG" && type != "LIN") || ! profile->getParameterInfo (5, 3, info))
                    ++wrong;
                ++reads;
            }
        });

    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE (profile->loadProfileFile (folder.getChildFile (i % 2 == 0 ? "b.profile" : "a.profile")).wasOk());
    while (reads < 100)
        std::this_thread::yield();
    stop = true;
    scanner.join();

    EXPECT_EQ (wrong.load(), 0) << "a lookup saw a profile half loaded";
    EXPECT_EQ (profile->getParameterType (6, 2), "LOG");
    EXPECT_EQ (profile->getParameterType (6, 999), "");
}

TEST_F (FirstGenProfile, ReadsTheFlatLayout)
{
    EXPECT_EQ (profile->getNumEffectTypes(), 3);
    EXPECT_EQ (profile->getNumParameters ("Cab"), 2);
    EXPECT_EQ (profile->getAmpName (1, 0), "LEAD");
    EXPECT_EQ (profile->getUserCabName (0, false), "CAB 10");
    EXPECT_EQ (profile->getTypeParamaterID (5), 1);
    EXPECT_EQ (profile->getTypeParamaterID (6), -1);
    EXPECT_EQ (profile->getNumUserCabs(), 0);

    ParameterInfo byId;
    byId.bypassFlag = 5;
    EXPECT_FALSE (profile->getParameterInfo (5, 0, byId));
    EXPECT_EQ (byId.bypassFlag, 5) << "left untouched";

    ParameterInfo time;
    ASSERT_TRUE (profile->getParameterInfo ("Delay", "DelayP0", time));
    EXPECT_DOUBLE_EQ (time.minimum, 0.0);
    EXPECT_DOUBLE_EQ (time.maximum, 2032.0);
    EXPECT_DOUBLE_EQ (time.realMinimum, 0.001);
    EXPECT_DOUBLE_EQ (time.realMaximum, 2.032);
    EXPECT_EQ (time.minimumText, "OFF");
    EXPECT_EQ (time.bypassFlag, -1);
}
