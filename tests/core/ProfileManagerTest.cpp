/*
 * Loads effect profiles into the ProfileManager singleton and checks the answers its lookups give.
 * Two layouts are covered: Effect, Variant and Parameter elements nested in one another for the
 * second generation, and a flat list of Parameter elements for the first. A test typically writes
 * a profile file, sets the gQOR_FX globals that choose model and firmware, loads, and then
 * queries. The singleton and those globals outlive a test, so whatever a test changes in them has
 * to be put back or set again. Later tests cover saving, loading during lookups from another
 * thread, and a file read ahead of its load.
 */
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

    // A test that loaded a profile of its own leaves the fixture's profile loaded again: the profile manager outlives
    // the test, and a later test's preset exchange reads its parameter counts.
    void TearDown() override
    {
        // The file is written again before the load because a test may have replaced it, and
        // loadProfile takes what is on disk. The model member is destroyed only after TearDown, so
        // its folder is still there.
        model.folder.writeProfile ("Tavo", "default.profile", ModelFixtures::makeSecondGenProfile()->toString());
        EXPECT_TRUE (profile->loadProfile());
    }
    ModelFixtures::SecondGenModel model;
    ProfileManager* profile = nullptr;
};

struct FirstGenProfile : ::testing::Test
{
    void SetUp() override
    {
        // Both files and the model number must be in place before loadConfig, since that call also
        // loads the model's profile: the tests query the profile without loading one themselves.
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
    // The fixture's defaults follow variant * 100 + parameter, so variant 2 and parameter 10 give
    // 210. This lookup takes type, variant, parameter, while getParameterDefault takes type,
    // parameter, variant: ("Amp", 4, 1) below is parameter 4 of variant 1, hence 104.
    EXPECT_EQ (profile->getDefaultFromTable (5, 2, 10), 210);
    EXPECT_EQ (profile->getDefaultFromTable (5, 3, 10), 0) << "a variant the profile lacks";
    EXPECT_EQ (profile->getDefaultFromTable (5, 5000, 10), 0);
    EXPECT_EQ (profile->getDefaultFromTable (-1, 0, 0), 0);
    // Type 5 has 82 parameters, so index 200 is out of range and gives 0, just as an unknown type
    // or variant does. A 0 from the table therefore does not tell a real default from a missing
    // one.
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
    // The profile must be longer than the limit set below, or the second save would fit and
    // succeed.
    ASSERT_GT (before.length(), 1024);

    juce::Result full = juce::Result::ok();
    {
        // The limit holds for this block only, so the file is read back and compared without it.
        ScopedFileSizeLimit limited (1024);
        ASSERT_TRUE (limited.isActive());
        full = profile->saveDocument (copy);
    }
    // The message has two parts: the manager's own opening words and the system's reason for the
    // failed write. Both must reach the caller.
    EXPECT_TRUE (full.getErrorMessage().startsWith ("Couldn't write Profile")) << full.getErrorMessage();
    EXPECT_TRUE (full.getErrorMessage().contains ("File too large")) << full.getErrorMessage();
    // A failed save must leave the earlier file whole, neither cut off at 1024 bytes nor emptied.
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
    // Each row is a type and parameter with the range expected after the rules are applied. A LOG
    // range cannot start at 0, so its minimum is raised to 0.001 for a maximum of 20 and to 0.098
    // for a maximum of 10. Where minimum and maximum are equal, the range is opened to 0 to 1 and
    // realMinimum keeps the profile's 5. Value names 0 and 5 give a step of 5, names that are no
    // numbers a step of 0.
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
        // The interval is calculated, for instance 1 / 10 for precision 1, so it is compared with
        // a tolerance.
        EXPECT_NEAR (info.interval, c.interval, 1e-9) << c.type << "/" << c.param;
        EXPECT_EQ (info.paramType, c.kind);
        // None of these parameters has a modifier slot, which -1 stands for.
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
    // Parameter 3 of the same type is an ordinary one: its bypassFlag of -1 shows that the flag
    // belongs to the single parameter and not to the type.
    ParameterInfo other;
    ASSERT_TRUE (profile->getParameterInfo ("Type14", 3, other));
    EXPECT_EQ (other.bypassFlag, -1);
    EXPECT_EQ (other.paramID, 3);
    // The multi-delay's maximum of 2000 must also apply when the type is looked up by name, not
    // only by its number 9 as in the test above.
    ParameterInfo multiTap;
    ASSERT_TRUE (profile->getParameterInfo ("MultiTap", "P2", multiTap));
    EXPECT_DOUBLE_EQ (multiTap.maximum, 2000.0);
    EXPECT_FALSE (profile->getParameterInfo ("Amp", "nothing", other));
}

TEST_F (SecondGenProfile, CabinetNamesAndCounts)
{
    // Loading a profile sets these globals from the item names of the cabinet selector: two
    // FACTORY and two USER names make four.
    EXPECT_EQ (gQOR_FX_TAVO_NUM_CABS_FACTORY, 2);
    EXPECT_EQ (gQOR_FX_TAVO_NUM_CABS_USER, 2);
    EXPECT_EQ (gQOR_FX_TAVO_NUM_CABS_TOTAL, 4);
    EXPECT_EQ (profile->getCabName (0, false), "FACTORY 1");
    EXPECT_EQ (profile->getCabName (1, false), "Config Cab") << "the configuration's name wins";
    EXPECT_EQ (profile->getUserCabName (0, false), "USER 1");
    EXPECT_EQ (profile->getCabName (-1, true), "");
    EXPECT_EQ (profile->getCabName (50, true), "");

    // The hook answers true for each index but has a name only for index 2. Passing false asks the
    // hook and takes its answer even when empty, as index 3 shows; passing true goes past it to
    // the profile's "USER 2".
    profile->getCachedCabName = [] (int index, juce::String& name)
    {
        name = index == 2 ? "From Unit" : "";
        return true;
    };
    EXPECT_EQ (profile->getCabName (2, false), "From Unit");
    EXPECT_EQ (profile->getCabName (3, false), "");
    EXPECT_EQ (profile->getCabName (3, true), "USER 2");
    // The singleton outlives this test, so a hook left in place would go on answering getCabName
    // in later ones.
    profile->getCachedCabName = nullptr;
}

TEST_F (SecondGenProfile, ALoadedProfileKeepsNoCabinetNameOfTheOneBefore)
{
    // A profile with eight cabinets, then the fixture's own with four: the four names beyond it go with the first.
    auto larger = ModelFixtures::makeSecondGenProfile();
    // The lambda calls itself, so it needs a named std::function that it can capture by reference.
    // It searches depth first and returns the first element whose item0 is "FACTORY 1", or null if
    // there is none.
    std::function<juce::XmlElement*(juce::XmlElement&)> findSelector = [&] (juce::XmlElement& e) -> juce::XmlElement*
    {
        if (e.getStringAttribute ("item0") == "FACTORY 1")
            return &e;
        for (auto* child : e.getChildIterator())
            if (auto* found = findSelector (*child))
                return found;
        return nullptr;
    };
    auto* selector = findSelector (*larger);
    ASSERT_NE (selector, nullptr);
    const char* names[] = {
        "FACTORY 1", "FACTORY 2", "FACTORY 3", "FACTORY 4", "USER 1", "USER 2", "USER 3", "USER 4"
    };
    for (int n = 0; n < 8; ++n)
        selector->setAttribute ("item" + juce::String (n), names[n]);
    // The count and the highest index have to agree with the names just written: eight items,
    // numbered 0 to 7.
    selector->setAttribute ("numVals", 8);
    selector->setAttribute ("maximum", 7);

    // This file lies outside the model's profile folder and is loaded by its path, so
    // default.profile stays as it was for the loadProfile call below.
    const auto file = model.folder.getRoot().getChildFile ("larger.profile");
    ASSERT_TRUE (file.replaceWithText (larger->toString()));
    ASSERT_TRUE (profile->loadProfileFile (file).wasOk());
    // Both checks must hold first: only if names 4 to 7 were really there does their absence after
    // the second load prove anything.
    ASSERT_EQ (gQOR_FX_TAVO_NUM_CABS_TOTAL, 8);
    ASSERT_EQ (profile->getCabName (7, true), "USER 4");

    ASSERT_TRUE (profile->loadProfile());
    EXPECT_EQ (gQOR_FX_TAVO_NUM_CABS_TOTAL, 4);
    EXPECT_EQ (profile->getCabName (3, true), "USER 2");
    for (int cab = 4; cab < 8; ++cab)
        EXPECT_EQ (profile->getCabName (cab, true), "") << cab;
}

TEST_F (SecondGenProfile, FirmwareFileWinsOverTheDefault)
{
    auto special = ModelFixtures::makeSecondGenProfile();
    // Walks from the fourth child of the root to its first variant and that variant's fifth
    // parameter, which the lookup below addresses as type 5, variant 0, parameter 4. Its usual
    // default is 4, so 4444 shows which file was read.
    special->getChildElement (3)->getFirstChildElement()->getChildElement (4)->setAttribute ("default", 4444);
    // The name is made of the model name and the firmware's major and minor number, here 10 and 1.
    model.folder.writeProfile ("Tavo", "Tavo_10_1.profile", special->toString());
    gQOR_FX_FIRMWARE_VERSION_MAJOR = 10;
    gQOR_FX_FIRMWARE_VERSION_MINOR = 1;
    ASSERT_TRUE (profile->loadProfile());
    EXPECT_EQ (profile->getDefaultFromTable (5, 0, 4), 4444);
    EXPECT_EQ (profile->getDocumentTitle(), "Tavo_10_1");

    // There is no file for 10.2, so the load falls back to default.profile, where the default is 4
    // again.
    gQOR_FX_FIRMWARE_VERSION_MINOR = 2;
    ASSERT_TRUE (profile->loadProfile());
    EXPECT_EQ (profile->getDefaultFromTable (5, 0, 4), 4);
}

TEST_F (SecondGenProfile, BrokenProfilesAreRefusedAndQueriesStaySafe)
{
    ScriptedDialogsScope scope;
    EXPECT_FALSE (profile->loadProfileFile (model.folder.getRoot().getChildFile ("none.profile")).wasOk());
    EXPECT_TRUE (profile->hasProfile()) << "a missing file keeps the profile";

    // Three ways to be unusable: XML that breaks off, well-formed XML with the wrong root element,
    // and an empty file. Unlike the missing file above, each of them leaves the manager with no
    // profile at all.
    const char* broken[] = { "<PROFILE><Effect", "<CONFIG/>", "" };
    for (const char* text : broken)
    {
        model.folder.writeProfile ("Tavo", "default.profile", text);
        // A failed loadProfile puts up a dialog, so each pass needs an answer of its own; the
        // check after the loop makes sure that all three were used.
        scope.dialogs.answer (1);
        EXPECT_FALSE (profile->loadProfile()) << text;
        EXPECT_TRUE (scope.dialogs.getShown().back().message.contains ("Not a valid Profile file")) << text;
        EXPECT_FALSE (profile->hasProfile());

        // With no profile loaded, each kind of lookup must still return its "not found" value:
        // false, an empty string or 0.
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
    // The folder writeProfile puts the Tavo files in. Loading them by path lets the loop below
    // switch between a and b without touching the firmware globals.
    const auto folder = model.folder.getRoot().getChildFile ("Profiles/Tavo");

    std::atomic<bool> stop { false };
    // Shared between the two threads, hence atomic. The scanner only counts its mismatches, and
    // the test checks the count once that thread has ended.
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
                // Each answer may come from either profile: 104 or 111, 210 or 217, LOG or LIN.
                // The calls are separate, so a load may fall between them and their answers need
                // not match one another, but a 0, an empty type or a failed lookup would mean a
                // profile caught in the middle of loading.
                if ((byName != 104.0 && byName != 111.0) || (fromTable != 210.0 && fromTable != 217.0)
                    || (type != "LOG" && type != "LIN") || ! profile->getParameterInfo (5, 3, info))
                    ++wrong;
                ++reads;
            }
        });

    // Even passes load b and odd ones a. The last pass is 19, so a is left in use, which is why
    // parameter 2 of type 6 is expected to be LOG at the end.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE (profile->loadProfileFile (folder.getChildFile (i % 2 == 0 ? "b.profile" : "a.profile")).wasOk());
    // The loads may be over before the scanner has done much, so wait for at least 100 rounds;
    // otherwise a count of 0 wrong answers could mean that nothing was looked up.
    while (reads < 100)
        std::this_thread::yield();
    stop = true;
    // The thread uses this test's local variables by reference, so it has to end before they go
    // out of scope.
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
    // In this layout the user cabinets follow ten others in the same list, so user cabinet 0 is
    // item 10.
    EXPECT_EQ (profile->getUserCabName (0, false), "CAB 10");
    EXPECT_EQ (profile->getTypeParamaterID (5), 1);
    EXPECT_EQ (profile->getTypeParamaterID (6), -1);
    EXPECT_EQ (profile->getNumUserCabs(), 0);

    // Set to a value no lookup would leave by chance. The first generation answers no
    // getParameterInfo by type number, and such a failed call must not write to the caller's
    // struct.
    ParameterInfo byId;
    byId.bypassFlag = 5;
    EXPECT_FALSE (profile->getParameterInfo (5, 0, byId));
    EXPECT_EQ (byId.bypassFlag, 5) << "left untouched";

    ParameterInfo time;
    ASSERT_TRUE (profile->getParameterInfo ("Delay", "DelayP0", time));
    EXPECT_DOUBLE_EQ (time.minimum, 0.0);
    EXPECT_DOUBLE_EQ (time.maximum, 2032.0);
    // The real range is in seconds and the plain one in milliseconds: 2.032 * 1000 = 2032. The
    // lower end is 0 and not 1, as that position carries the text "OFF".
    EXPECT_DOUBLE_EQ (time.realMinimum, 0.001);
    EXPECT_DOUBLE_EQ (time.realMaximum, 2.032);
    EXPECT_EQ (time.minimumText, "OFF");
    EXPECT_EQ (time.bypassFlag, -1);
}

namespace
{
// Second-generation layout written by hand: attributes in any order, single quotes, comments and entities; type 7
// has two Effects, the first without parameter 1; type 9 is the multi-delay.
const char* const handWrittenSecondGen = R"(<?xml version="1.0" encoding="UTF-8"?>
<PROFILE model="3">
  <!-- amplifier -->
  <Effect typeID="5" effectType="Amp">
    <Variant effectVariantID="0">
      <Parameter paramID="0" paramType="INT" default="1" minimum="0" maximum="2" precision="0" unit=""
                 numVals="3" item0="CLEAN" item1="CRUNCH &amp; DRIVE" item2="LEAD"/>
      <Parameter numVals='65534' unit='dB' precision='1' maximum='20' minimum='-20' default='32767'
                 paramType='LIN' paramID='1'/>
      <Parameter paramID="2" paramType="LOG" default="7" minimum="0" maximum="10" precision="2" unit="ms"/>
    </Variant>
    <Variant effectVariantID="1">
      <Parameter paramID="0" paramType="INT" default="2" minimum="0" maximum="2" numVals="3" item0="CLEAN"
                 item1="CRUNCH &amp; DRIVE" item2="LEAD"/>
      <Parameter paramID="1" paramType="LIN" default="1000" minimum="-20" maximum="30" precision="1" unit="dB"/>
      <Parameter paramID="2" paramType="LOG" default="9" minimum="0" maximum="20" precision="0"/>
    </Variant>
  </Effect>
  <Effect typeID="6" effectType="Cab">
    <Variant effectVariantID="0">
      <Parameter paramID="0" paramType="INT" default="0" minimum="0" maximum="4" numVals="5" item0="FACTORY 1"
                 item1="FACTORY 2" item2="FACTORY 3" item3="USER 1" item4="USER 2"/>
    </Variant>
  </Effect>
  <Effect typeID="7" effectType="Type7"><Variant effectVariantID="0"><Parameter paramID="0" default="70"/></Variant></Effect>
  <Effect typeID="7" effectType="Type7">
    <Variant effectVariantID="0"><Parameter paramID="0" default="71"/><Parameter paramID="1" default="72" maximum="8"/></Variant>
  </Effect>
  <Effect typeID="9" effectType="MultiTap">
    <Variant effectVariantID="0"><Parameter paramID="2" paramType="LIN" minimum="0" maximum="500"/></Variant>
  </Effect>
</PROFILE>
)";

// First-generation layout written by hand: the types run 0, 5, 5, 6, 6, 8 (a leading run of 0 is not counted).
const char* const handWrittenFirstGen = R"(<PROFILE model="1">
  <Parameter effectType="Input" typeID="0" paramID="0" paramType="LIN" minimum="0" maximum="1"/>
  <Parameter effectType="Amp" typeID="5" paramID="0" paramType="INT" default="1" numVals="2" item0="CLEAN"
             item1="LEAD &amp; MORE"/>
  <!-- the amplifier's second parameter -->
  <Parameter paramID='1' typeID='5' effectType='Amp' paramType='LIN' default='40' minimum='0' maximum='100'/>
  <Parameter effectType="Cab" typeID="6" paramID="0" paramType="INT" numVals="12" item0="C0" item1="C1" item2="C2"
             item3="C3" item4="C4" item5="C5" item6="C6" item7="C7" item8="C8" item9="C9" item10="C10" item11="C11"/>
  <Parameter effectType="Cab" typeID="6" paramID="1" paramType="LIN" default="3" minimum="0" maximum="10"/>
  <Parameter effectType="Delay" typeID="8" paramID="0" paramType="16B" default="12" minimum="31" maximum="2000"
             zeroVal="OFF"/>
</PROFILE>
)";
} // namespace

TEST_F (SecondGenProfile, AnswersFromAHandWrittenProfile)
{
    model.folder.writeProfile ("Tavo", "default.profile", handWrittenSecondGen);
    ASSERT_TRUE (profile->loadProfile());

    // The five are Effect elements, not distinct types: type 7 appears twice and counts twice.
    EXPECT_EQ (profile->getNumEffectTypes(), 5) << "children of the root, comments not counted";
    EXPECT_EQ (profile->getNumVariants (5), 2);
    EXPECT_EQ (profile->getNumVariants (7), 1) << "the first Effect of the type";
    EXPECT_EQ (profile->getNumParameters ("Amp"), 3);
    EXPECT_EQ (profile->getNumParametersForType (5), 3);
    EXPECT_EQ (profile->getParameterType (5, 2), "LOG");
    EXPECT_EQ (profile->getAmpName (1, 0), "CRUNCH & DRIVE");
    // The selector has three items, 0 to 2, so index 3 has no name.
    EXPECT_EQ (profile->getAmpName (3, 0), "");

    struct Default
    {
        const char* what;
        double got, expected;
    };
    // Most of these take type, parameter, variant, but the table lookup takes type, variant,
    // parameter. For type 7, parameter 1 is missing from the first Effect, so the search goes on
    // to the second and finds 72, while parameter 0 is in both and the first one's 70 wins.
    const Default defaults[] = {
        { "table, variant 1", (double) profile->getDefaultFromTable (5, 1, 1), 1000.0 },
        { "by type id", profile->getParameterDefault (5, 0, 1), 2.0 },
        { "by type name", profile->getParameterDefault ("Amp", 2, 1), 9.0 },
        { "maximum of variant 1", profile->getParameterMaximum (5, 1, 1), 30.0 },
        { "from the second Effect of a type", profile->getParamVal (7, 1, 0, "default"), 72.0 },
        { "by name, first Effect of a type", profile->getParameterDefault ("Type7", 0, 0), 70.0 },
        { "attribute missing", profile->getParamVal (5, 2, 0, "numVals"), 0.0 },
    };
    for (const auto& d : defaults)
        EXPECT_EQ (d.got, d.expected) << d.what;

    ParameterInfo selector;
    ASSERT_TRUE (profile->getParameterInfo (5, 0, selector));
    EXPECT_EQ (selector.items, juce::StringArray ({ "CLEAN", "CRUNCH & DRIVE", "LEAD" }));
    EXPECT_EQ (selector.numVals, 3);
    EXPECT_DOUBLE_EQ (selector.defaultValue, 1.0);

    ParameterInfo gain;
    // The profile text holds no parameter names, only paramID numbers, so "P1" has to be matched
    // to paramID 1 from elsewhere. The range is that of variant 0, with a maximum of 20; variant 1
    // has 30.
    ASSERT_TRUE (profile->getParameterInfo ("Amp", "P1", gain));
    EXPECT_EQ (gain.paramType, "LIN");
    EXPECT_EQ (gain.unit, "dB");
    EXPECT_DOUBLE_EQ (gain.minimum, -20.0);
    EXPECT_DOUBLE_EQ (gain.maximum, 20.0);
    EXPECT_NEAR (gain.interval, 0.1, 1e-12);
    // The default is passed on as written, even though 32767 lies far above the maximum of 20.
    EXPECT_DOUBLE_EQ (gain.defaultValue, 32767.0);

    ParameterInfo time;
    ASSERT_TRUE (profile->getParameterInfo (5, 2, time));
    // The file says 0, but a LOG range up to 10 starts at 0.098. Precision 2 gives the step of
    // 0.01.
    EXPECT_DOUBLE_EQ (time.minimum, 0.098);
    EXPECT_NEAR (time.interval, 0.01, 1e-12);

    ParameterInfo second;
    ASSERT_TRUE (profile->getParameterInfo (7, 1, second)) << "an Effect without the parameter is passed over";
    EXPECT_DOUBLE_EQ (second.defaultValue, 72.0);
    ParameterInfo first;
    ASSERT_TRUE (profile->getParameterInfo (7, 0, first));
    EXPECT_DOUBLE_EQ (first.defaultValue, 70.0);

    ParameterInfo taps;
    ASSERT_TRUE (profile->getParameterInfo (9, 2, taps));
    // The file says 500; the multi-delay's rule replaces that with 2000.
    EXPECT_DOUBLE_EQ (taps.maximum, 2000.0);

    // Five selector items this time, three named FACTORY and two named USER, so the split follows
    // the names and is not an even half.
    EXPECT_EQ (gQOR_FX_TAVO_NUM_CABS_FACTORY, 3);
    EXPECT_EQ (gQOR_FX_TAVO_NUM_CABS_USER, 2);
    EXPECT_EQ (profile->getCabName (0, true), "FACTORY 1");
    EXPECT_EQ (profile->getCabName (1, true), "Config Cab");
    EXPECT_EQ (profile->getCabName (4, true), "USER 2");
    EXPECT_EQ (profile->getUserCabName (0, true), "USER 1");
}

TEST_F (FirstGenProfile, AnswersFromAHandWrittenProfile)
{
    folder.writeProfile ("Brio", "default.profile", handWrittenFirstGen);
    ASSERT_TRUE (profile->loadProfile());

    // Amp, Cab and Delay are counted; the leading entry of type 0 is not, and a type with two
    // parameters counts once.
    EXPECT_EQ (profile->getNumEffectTypes(), 3);
    EXPECT_EQ (profile->getNumParameters ("Cab"), 2);
    EXPECT_EQ (profile->getNumParameters ("Amp"), 2);
    EXPECT_EQ (profile->getAmpName (1, 0), "LEAD & MORE");
    EXPECT_EQ (profile->getCabName (3, false), "C3");
    // Item 10 is user cabinet 0, so user cabinet 1 is item 11, the last of the twelve.
    EXPECT_EQ (profile->getUserCabName (1, false), "C11");
    EXPECT_EQ (profile->getParameterDefault ("Amp", 1, 0), 40.0);
    EXPECT_EQ (profile->getParameterDefault ("Amp", 1, 5), 40.0) << "the first generation has no variants";
    // The value 40 is there under the type's name, but a lookup by type number finds nothing in
    // this layout and gives 0.
    EXPECT_EQ (profile->getParamVal (5, 1, 0, "default"), 0.0);

    ParameterInfo time;
    ASSERT_TRUE (profile->getParameterInfo ("Delay", "DelayP0", time));
    // The file gives 31 to 2000, yet the answer is 0 to 2032, so the range of this delay time
    // comes from a rule and not from the profile.
    EXPECT_DOUBLE_EQ (time.minimum, 0.0);
    EXPECT_DOUBLE_EQ (time.maximum, 2032.0);
    EXPECT_EQ (time.minimumText, "OFF");

    ParameterInfo selector;
    ASSERT_TRUE (profile->getParameterInfo ("Amp", 0, selector));
    EXPECT_EQ (selector.items, juce::StringArray ({ "CLEAN", "LEAD & MORE" }));
    EXPECT_EQ (selector.bypassFlag, -1);
}

TEST_F (SecondGenProfile, ASavedProfileLoadsToTheSameAnswers)
{
    model.folder.writeProfile ("Tavo", "default.profile", handWrittenSecondGen);
    ASSERT_TRUE (profile->loadProfile());
    // Puts the answers for types 0 to 11 and parameters 0 to 3 into strings, so that two loads can
    // be compared in one step. Combinations that don't exist are included too, as a saved file
    // must not add any. A fresh ParameterInfo for each pair keeps values of the one before out of
    // a failed lookup.
    const auto answers = [this]
    {
        juce::StringArray all;
        for (int type = 0; type < 12; ++type)
            for (int param = 0; param < 4; ++param)
            {
                ParameterInfo info;
                const bool found = profile->getParameterInfo (type, param, info);
                all.add (juce::StringArray { juce::String ((int) found), info.paramType,
                                             info.items.joinIntoString (","), juce::String (info.minimum),
                                             juce::String (info.defaultValue),
                                             juce::String (profile->getParameterDefault (type, param, 1)),
                                             profile->getAmpName (param, 0), profile->getCabName (param, true) }
                             .joinIntoString ("|"));
            }
        return all;
    };
    const auto before = answers();

    juce::TemporaryFile saved (".profile");
    ASSERT_TRUE (profile->saveDocument (saved.getFile()).wasOk());
    ASSERT_TRUE (profile->loadProfileFile (saved.getFile()).wasOk());
    EXPECT_EQ (answers(), before);

    // A profile file changed after its load is not passed off as the profile in use.
    const auto source = model.folder.getRoot().getChildFile ("Profiles/Tavo/default.profile");
    // The manager last loaded the saved copy, so the original is loaded again to make it the file
    // in use before it is changed.
    ASSERT_TRUE (profile->loadProfileFile (source).wasOk());
    // LEAD and LEAF are equally long, so the file keeps its size and only its contents tell that
    // it has changed. The save must then fail, while the loaded profile stays in use.
    model.folder.writeProfile ("Tavo", "default.profile", juce::String (handWrittenSecondGen).replace ("LEAD", "LEAF"));
    const auto refused = profile->saveDocument (saved.getFile());
    EXPECT_TRUE (refused.getErrorMessage().startsWith ("Couldn't write Profile")) << refused.getErrorMessage();
    EXPECT_TRUE (profile->hasProfile());
}

TEST_F (SecondGenProfile, TheStartUpsEarlyReadIsTakenForTheSameFile)
{
    auto special = ModelFixtures::makeSecondGenProfile();
    special->getChildElement (3)->getFirstChildElement()->getChildElement (4)->setAttribute ("default", 4444);
    model.folder.writeProfile ("Tavo", "default.profile", special->toString());

    // Reads the file ahead of time; the next loadProfile uses the result if it still fits, and
    // wasLastLoadPrepared tells whether it did.
    profile->prepareProfile();
    ASSERT_TRUE (profile->loadProfile());
    EXPECT_TRUE (profile->wasLastLoadPrepared());
    EXPECT_EQ (profile->getDefaultFromTable (5, 0, 4), 4444);
    EXPECT_EQ (profile->getDocumentTitle(), "default");

    // The early read was used up by the first load, so this one reads the file itself and must
    // reach the same answer.
    ASSERT_TRUE (profile->loadProfile());
    EXPECT_FALSE (profile->wasLastLoadPrepared()) << "an early read is taken once";
    EXPECT_EQ (profile->getDefaultFromTable (5, 0, 4), 4444);
}

TEST_F (SecondGenProfile, AnEarlyReadOfAnotherFileIsNotUsed)
{
    auto special = ModelFixtures::makeSecondGenProfile();
    special->getChildElement (3)->getFirstChildElement()->getChildElement (4)->setAttribute ("default", 4444);
    model.folder.writeProfile ("Tavo", "Tavo_10_1.profile", special->toString());
    model.folder.writeConfig ("Brio", ModelFixtures::makeFirstGenConfig()->toString());
    model.folder.writeProfile ("Brio", "default.profile", ModelFixtures::makeFirstGenProfile()->toString());

    // Read early for firmware 10.1, which has its own file; the unit turns out to run 10.2.
    gQOR_FX_FIRMWARE_VERSION_MAJOR = 10;
    gQOR_FX_FIRMWARE_VERSION_MINOR = 1;
    profile->prepareProfile();
    // The load now wants default.profile, while the early read holds Tavo_10_1.profile. Using that
    // one would give 4444 instead of 4.
    gQOR_FX_FIRMWARE_VERSION_MINOR = 2;
    ASSERT_TRUE (profile->loadProfile());
    EXPECT_FALSE (profile->wasLastLoadPrepared());
    EXPECT_EQ (profile->getDefaultFromTable (5, 0, 4), 4);

    // Read early for the second generation; the unit is of the first.
    profile->prepareProfile();
    gQOR_FX_MODEL_NUM = 1;
    // Loading the configuration also loads the Brio profile, so the early read of a Tavo file must
    // be passed over here as well.
    ASSERT_TRUE (ConfigManager::getInstance()->loadConfig (false));
    EXPECT_FALSE (profile->wasLastLoadPrepared());
    EXPECT_EQ (profile->getNumParameters ("Cab"), 2);
    EXPECT_EQ (profile->getAmpName (1, 0), "LEAD");

    // The file changed after it was read early: what the file holds now is loaded.
    gQOR_FX_MODEL_NUM = 3;
    // The firmware is still 10.2, so this reads default.profile, in which the default is still 4.
    // The file is then rewritten with 55555, and an outdated early read would show as 4.
    profile->prepareProfile();
    special->getChildElement (3)->getFirstChildElement()->getChildElement (4)->setAttribute ("default", 55555);
    model.folder.writeProfile ("Tavo", "default.profile", special->toString());
    ASSERT_TRUE (profile->loadProfile());
    EXPECT_EQ (profile->getDefaultFromTable (5, 0, 4), 55555);
}

TEST_F (SecondGenProfile, AFailedEarlyReadGivesTheLoadsOwnMessage)
{
    ScriptedDialogsScope scope;
    model.folder.writeProfile ("Tavo", "default.profile", "<CONFIG/>");
    profile->prepareProfile();
    // Queued after the early read, so it is there for the load's dialog. The last check makes sure
    // that the load did ask, although the same file had already failed once.
    scope.dialogs.answer (1);
    EXPECT_FALSE (profile->loadProfile());
    ASSERT_FALSE (scope.dialogs.getShown().empty());
    EXPECT_TRUE (scope.dialogs.getShown().back().message.contains ("Not a valid Profile file"));
    EXPECT_FALSE (profile->hasProfile());
    EXPECT_FALSE (scope.dialogs.hasUnusedAnswers());
}
