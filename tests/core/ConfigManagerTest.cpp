/*
 * Exercises the ConfigManager singleton and the model-name helpers against fixture documents:
 * lookups after a load, change messages, preset reselection, refused files, saving, and the early
 * parse that a later load may take over. A test picks the model through gQOR_FX_MODEL_NUM, calls
 * loadConfig, then reads the outcome from the singleton and the process-wide gXMLConfig values.
 * Both outlive a single test, so each test that loads writes its documents and sets the model
 * number first. Hooks and listeners that a test attaches to the singleton have to be taken off
 * again at its end.
 */
#include "core/ConfigManager.h"
#include "core/EngineConstants.h"
#include "core/ModelNames.h"
#include "core/SettingsKeys.h"
#include "fixtures/ModelFixtures.h"
#include "support/MessageLoop.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/ScriptedDialogs.h"
#include "unitmodel2/Protocol2Effects.h"

#include <gtest/gtest.h>

namespace
{
// Counts deliveries, not sends: a juce::ChangeBroadcaster merges messages sent before the next
// dispatch into one callback, so a test has to dispatch between two loads to tell them apart.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// Only writes files and initialises the effect blocks; nothing reaches ConfigManager until a test
// calls loadConfig. Orla and Brio get the same first-generation documents, and model 2 gets none,
// which the missing-file test depends on.
void loadModelDocuments (ModelFixtures::Folder& folder)
{
    folder.writeConfig ("Tavo", ModelFixtures::makeSecondGenConfig()->toString());
    folder.writeProfile ("Tavo", "default.profile", ModelFixtures::makeSecondGenProfile()->toString());
    folder.writeConfig ("Brio", ModelFixtures::makeFirstGenConfig()->toString());
    folder.writeProfile ("Brio", "default.profile", ModelFixtures::makeFirstGenProfile()->toString());
    folder.writeConfig ("Orla", ModelFixtures::makeFirstGenConfig()->toString());
    folder.writeProfile ("Orla", "default.profile", ModelFixtures::makeFirstGenProfile()->toString());
    PROTOCOL2::initEffects();
}
} // namespace

TEST (ModelNames, NamesAndCompatibility)
{
    // 4 and -1 lie just outside the known range 0 to 3 and must give a name rather than fail.
    const std::pair<int, const char*> names[] = { { 0, "Orla" }, { 1, "Brio" },    { 2, "Vetu 101" },
                                                  { 3, "Tavo" }, { 4, "Unknown" }, { -1, "Unknown" } };
    for (const auto& [model, name] : names)
        EXPECT_EQ (ModelNames::getNameFromModelNum (model), name) << model;

    // Models 0 and 1 form one group, 2 and 3 the other; a pair across the groups is incompatible
    // in either order.
    EXPECT_TRUE (ModelNames::isCurrentConfigCompatible (0, 1));
    EXPECT_TRUE (ModelNames::isCurrentConfigCompatible (3, 3));
    EXPECT_TRUE (ModelNames::isCurrentConfigCompatible (2, 3));
    EXPECT_FALSE (ModelNames::isCurrentConfigCompatible (1, 3));
    EXPECT_FALSE (ModelNames::isCurrentConfigCompatible (3, 0));
}

TEST (ConfigManager, LoadsTheModelsDocumentAndAnswersLookups)
{
    ModelFixtures::Folder folder;
    loadModelDocuments (folder);
    // Starts from a number that names no model, so the 3 expected after the load can only have
    // been set by the load.
    gQOR_FX_MODEL_NUM = -1;
    auto* config = ConfigManager::getInstance();
    ASSERT_TRUE (config->loadConfig (false));
    EXPECT_EQ (gQOR_FX_MODEL_NUM, 3);
    EXPECT_STREQ (gXMLConfigName, "Fixture Tavo");
    EXPECT_EQ (gXMLConfigRevision, 7);
    EXPECT_EQ (gXMLConfigVersion, 2);
    EXPECT_EQ (gXMLConfigMinor, 5);

    // Parameters can be looked up by effect number or by effect name; a lookup that finds nothing
    // gives an empty string, or -1 where a number is returned.
    EXPECT_EQ (config->getParamNameFromParamID (5, 3), "P3");
    EXPECT_EQ (config->getParamNameFromParamID ("Amp", 4), "P4");
    EXPECT_EQ (config->getParamNameFromParamID ("amp", 4), "") << "names compare exactly";
    EXPECT_EQ (config->getMinVal (6, 1), "OFF");
    EXPECT_EQ (config->getMaxVal (6, 1), "FULL");
    EXPECT_EQ (config->getMaxVal (6, 999), "");
    EXPECT_EQ (config->getParamIDFromParamName ("P7"), 7) << "the first list in document order";
    EXPECT_EQ (config->getParamIDFromParamName ("nothing"), -1);
    EXPECT_EQ (config->getNumUserCabs(), 2);
    // The number of user cabs does not promise a name for each: the count is 2, yet cab 2 gives an
    // empty string.
    EXPECT_EQ (config->getCabName (1), "Config Cab");
    EXPECT_EQ (config->getCabName (2), "");
    EXPECT_EQ (PROTOCOL2::findEffect (106)->numParams, 82) << "the load initialised the second-generation blocks";
}

TEST (ConfigManager, SendsChangeMessagesAfterTheFirstLoadOnly)
{
    ModelFixtures::Folder folder;
    loadModelDocuments (folder);
    gQOR_FX_MODEL_NUM = 3;
    // Has to be asked before getInstance, which creates the singleton. When another test of the
    // same process ran earlier, the first load below is no longer the singleton's first.
    const bool firstInThisProcess = ConfigManager::getInstanceWithoutCreating() == nullptr;
    auto* config = ConfigManager::getInstance();
    ChangeCounter counter;
    config->addChangeListener (&counter);

    const bool first = config->loadConfig (false);
    // Change messages are asynchronous in JUCE; dispatching here delivers a pending one at once,
    // so the count can be read without running the message loop.
    config->dispatchPendingMessages();
    const int afterFirst = counter.count;
    ASSERT_TRUE (first);
    ASSERT_TRUE (config->loadConfig (false));
    config->dispatchPendingMessages();
    // The counter is a local and the singleton lives on, so it must be unregistered before it goes
    // out of scope.
    config->removeChangeListener (&counter);

    // Run alone, this test counts 0 after the first load and 1 after the second; run after another
    // test, it counts 1 and then 2. The difference between the two loads is 1 in both cases.
    EXPECT_EQ (afterFirst, firstInThisProcess ? 0 : 1);
    EXPECT_EQ (counter.count - afterFirst, 1);
}

TEST (ConfigManager, IncompatibleModelChangeReselectsTheSourceOnceTheCachesAreLoaded)
{
    ModelFixtures::Folder folder;
    loadModelDocuments (folder);
    auto* config = ConfigManager::getInstance();
    int reselected = 0, cachesAsked = 0;
    bool cachesLoaded = false;
    // Both hooks capture locals of this test by reference, which is why they are cleared at the
    // end: a later load or timer tick would otherwise call into a dead stack frame.
    config->reselectPresetSource = [&reselected] { ++reselected; };
    config->areCacheDatabasesLoaded = [&]
    {
        ++cachesAsked;
        return cachesLoaded;
    };

    // The reselection waits on a timer that asks whether the caches are loaded: each question is one of its ticks.
    gQOR_FX_MODEL_NUM = 0;
    ASSERT_TRUE (config->loadConfig (true));
    gQOR_FX_MODEL_NUM = 1;
    ASSERT_TRUE (config->loadConfig (true));
    MessageLoop::runFor (600); // longer than the timer's period: time for a wrong reselection to show
    EXPECT_EQ (reselected, 0) << "0 and 1 share a format";

    // From 1 to 3 crosses the format groups, so this load, unlike the one before, must lead to a
    // reselection.
    gQOR_FX_MODEL_NUM = 3;
    ASSERT_TRUE (config->loadConfig (true));
    // Taken after the load, so a higher count proves that the timer has ticked while cachesLoaded
    // was still false. Without that, zero reselections could just mean that nothing had run yet.
    const auto askedBefore = cachesAsked;
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return cachesAsked > askedBefore; }));
    EXPECT_EQ (reselected, 0) << "waits for the caches";
    cachesLoaded = true;
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return reselected > 0; }));
    // Drains what is still posted, so that a second reselection queued behind the first would be
    // counted.
    MessageLoop::runPosted();
    EXPECT_EQ (reselected, 1);

    config->reselectPresetSource = nullptr;
    config->areCacheDatabasesLoaded = nullptr;
}

TEST (ConfigManager, MalformedOrMissingDocumentsFailWithoutBreakingLookups)
{
    ModelFixtures::Folder folder;
    loadModelDocuments (folder);
    gQOR_FX_MODEL_NUM = 3;
    auto* config = ConfigManager::getInstance();
    ASSERT_TRUE (config->loadConfig (false));

    ScriptedDialogsScope scope;
    // Each failing load shows one message and uses up one scripted answer, so an answer is queued
    // before every such load.
    scope.dialogs.answer (1);
    gQOR_FX_MODEL_NUM = 2; // "Vetu 101" has no folder
    EXPECT_FALSE (config->loadConfig (false));
    ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
    EXPECT_EQ (scope.dialogs.getShown()[0].title, "Failed to open file...");
    EXPECT_TRUE (scope.dialogs.getShown()[0].message.contains ("The file doesn't exist"));
    EXPECT_NE (config->getConfigXml(), nullptr) << "a missing file keeps the earlier document";

    // Damaged text and a wrong root element are refused with the same message.
    const char* broken[] = { "<CONFIG name=\"x\"", "<NOTCONFIG/>", "", "\xff\xfe<" };
    for (const char* text : broken)
    {
        folder.writeConfig ("Tavo", text);
        // The missing-file step left the number at 2; it has to name the model whose file was just
        // broken.
        gQOR_FX_MODEL_NUM = 3;
        scope.dialogs.answer (1);
        EXPECT_FALSE (config->loadConfig (false)) << text;
        EXPECT_TRUE (scope.dialogs.getShown().back().message.contains ("Not a valid Config file")) << text;
        // Unlike a missing file, a file that exists but cannot be used drops the earlier document,
        // so the lookups below answer as if nothing were loaded instead of from stale data.
        EXPECT_EQ (config->getConfigXml(), nullptr) << text;
        EXPECT_EQ (config->getParamNameFromParamID (5, 3), "");
        EXPECT_EQ (config->getParamIDFromParamName ("P3"), -1);
        EXPECT_EQ (config->getNumUserCabs(), 0);
        EXPECT_EQ (config->getCabName (1), "");
        EXPECT_EQ (config->getMinVal (6, 1), "");
    }
    // One missing file and four broken ones make five loads and five answers; one left over would
    // mean that a failure stayed silent.
    EXPECT_FALSE (scope.dialogs.hasUnusedAnswers());
}

TEST (ConfigManager, SavesThroughACheckedFileAndKeepsUnknownElements)
{
    ModelFixtures::Folder folder;
    loadModelDocuments (folder);
    gQOR_FX_MODEL_NUM = 3;
    auto* config = ConfigManager::getInstance();
    ASSERT_TRUE (config->loadConfig (false));
    EXPECT_EQ (config->getDocumentTitle(), "default");

    const auto copy = folder.getRoot().getChildFile ("copy.qorml");
    ASSERT_TRUE (config->saveDocument (copy).wasOk());
    auto reread = juce::XmlDocument::parse (copy);
    ASSERT_NE (reread, nullptr);
    // An element that the manager does not interpret must survive the round trip from load to
    // save.
    EXPECT_NE (reread->getChildByName ("PageLayouts"), nullptr);

    const auto unwritable = copy.getChildFile ("x.qorml"); // below a file
    EXPECT_TRUE (config->saveDocument (unwritable).getErrorMessage().startsWith ("Couldn't write Config"));

    // A disk that fills up keeps the old file and says why.
    const auto before = copy.loadFileAsString();
    // Declared outside the block so that the limit covers the save alone and is lifted before the
    // result is checked and the file read back.
    juce::Result full = juce::Result::ok();
    {
        // The document has to be larger than this limit, otherwise the save would succeed and the
        // test would show nothing.
        ScopedFileSizeLimit limited (1024);
        ASSERT_TRUE (limited.isActive());
        full = config->saveDocument (copy);
    }
    EXPECT_TRUE (full.getErrorMessage().startsWith ("Couldn't write Config")) << full.getErrorMessage();
    // The system's own text for a write past the file size limit must be passed on behind the
    // general message.
    EXPECT_TRUE (full.getErrorMessage().contains ("File too large")) << full.getErrorMessage();
    EXPECT_EQ (copy.loadFileAsString(), before);
}

TEST (ConfigManager, TheEarlyParseIsTakenForTheSameUnchangedFile)
{
    ModelFixtures::Folder folder;
    loadModelDocuments (folder);
    gQOR_FX_MODEL_NUM = 3;
    auto* config = ConfigManager::getInstance();

    auto special = ModelFixtures::makeSecondGenConfig();
    // A name that differs from the fixture's "Fixture Tavo", so the loaded name shows that this
    // very document was parsed.
    special->setAttribute ("name", "Early Tavo");
    folder.writeConfig ("Tavo", special->toString());
    config->prepareConfig();
    config->prepareConfig(); // asked again at the settings step: the same parse is kept
    ASSERT_TRUE (config->loadConfig (false));
    EXPECT_TRUE (config->wasLastLoadPrepared());
    EXPECT_STREQ (gXMLConfigName, "Early Tavo");
    EXPECT_EQ (config->getParamNameFromParamID (5, 3), "P3");

    // The file has not changed, but the early parse is used up, so this load reads the disk again
    // and arrives at the same name.
    ASSERT_TRUE (config->loadConfig (false));
    EXPECT_FALSE (config->wasLastLoadPrepared()) << "an early parse is taken once";
    EXPECT_STREQ (gXMLConfigName, "Early Tavo");
}

TEST (ConfigManager, AnEarlyParseOfAChangedOrAnotherFileIsNotUsed)
{
    ModelFixtures::Folder folder;
    loadModelDocuments (folder);
    auto* config = ConfigManager::getInstance();
    const auto tavo = ConfigManager::getConfigFileFor (3);
    ASSERT_TRUE (tavo.existsAsFile());

    // Touched after the early parse: the load reads what the file holds now.
    gQOR_FX_MODEL_NUM = 3;
    config->prepareConfig();
    auto changed = ModelFixtures::makeSecondGenConfig();
    changed->setAttribute ("revision", 8);
    ASSERT_TRUE (tavo.replaceWithText (changed->toString()));
    // The new text replaces one digit by another and may keep the file's length, and a quick
    // rewrite may fall within the resolution of the file's time. An hour's shift makes the change
    // certain to be noticed.
    ASSERT_TRUE (tavo.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::hours (1)));
    ASSERT_TRUE (config->loadConfig (false));
    EXPECT_FALSE (config->wasLastLoadPrepared());
    EXPECT_EQ (gXMLConfigRevision, 8);

    // Parsed early for the second generation; the unit is of the first.
    config->prepareConfig();
    gQOR_FX_MODEL_NUM = 1;
    ASSERT_TRUE (config->loadConfig (false));
    EXPECT_FALSE (config->wasLastLoadPrepared());
    // Comparing the pool with a fresh first-generation fixture checks that the document of the
    // model in use was loaded, not the one parsed early.
    EXPECT_EQ (config->getConfigXml()->getChildByName ("EffectPool")->getNumChildElements(),
               ModelFixtures::makeFirstGenConfig()->getChildByName ("EffectPool")->getNumChildElements());
}

// A configuration padded far past any model's own would hold the start up for seconds while it is parsed: beyond the
// bound it is refused unread, with a message, by the early parse and by the load alike.
TEST (ConfigManager, AConfigurationLargerThanTheBoundIsRefusedUnreadWithAMessage)
{
    ModelFixtures::Folder folder;
    loadModelDocuments (folder);
    const auto document = ModelFixtures::makeSecondGenConfig()->toString();
    // The bound is inclusive: a file of exactly maxFileBytes loads, one byte more is refused.
    for (const auto size : { ConfigManager::maxFileBytes, ConfigManager::maxFileBytes + 1 })
    {
        SCOPED_TRACE ((int) size);
        // Spaces after the root element leave the XML valid, so size is the only possible ground
        // for refusal. The padding is the target size less the document's UTF-8 bytes, which
        // brings the file to exactly the target.
        folder.writeConfig ("Tavo",
                            document + juce::String::repeatedString (" ", (int) (size - document.getNumBytesAsUTF8())));
        ASSERT_EQ ((size_t) ConfigManager::getConfigFileFor (3).getSize(), size);
        gQOR_FX_MODEL_NUM = 3;
        auto* config = ConfigManager::getInstance();
        for (const bool early : { false, true })
        {
            if (early)
                config->prepareConfig();
            ScriptedDialogsScope scope;
            if (size > ConfigManager::maxFileBytes)
                scope.dialogs.answer (1);
            const auto loaded = config->loadConfig (false);
            // Holds for refused files too: a refusal found by the early parse is kept and handed
            // to the load, just like a parsed document.
            EXPECT_EQ (config->wasLastLoadPrepared(), early);
            if (size <= ConfigManager::maxFileBytes)
            {
                EXPECT_TRUE (loaded);
                EXPECT_TRUE (scope.dialogs.getShown().empty());
                continue;
            }
            EXPECT_FALSE (loaded);
            ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
            EXPECT_EQ (scope.dialogs.getShown()[0].title, "Failed to open file...");
            EXPECT_TRUE (scope.dialogs.getShown()[0].message.contains ("is larger than"))
                << scope.dialogs.getShown()[0].message;
            EXPECT_EQ (config->getConfigXml(), nullptr);
        }
    }
}

TEST (ConfigManager, AnEarlyParseOfADamagedFileGivesTheLoadsOwnProblem)
{
    // A document cut short, a wrong root, and a right root with stray content: each must be
    // refused with the same text on both routes.
    const char* damaged[] = { "<CONFIG name=\"cut", "<PROFILE/>", "<CONFIG><?pi x?>text</CONFIG>" };
    for (const auto* text : damaged)
    {
        SCOPED_TRACE (text);
        ModelFixtures::Folder folder;
        loadModelDocuments (folder);
        gQOR_FX_MODEL_NUM = 3;
        folder.writeConfig ("Tavo", text);
        auto* config = ConfigManager::getInstance();

        // The quiet load leaves its message in getLastProblem, so no dialog has to be scripted
        // here.
        EXPECT_FALSE (config->loadConfigQuietly (false));
        const auto direct = config->getLastProblem();
        // Makes sure the reference message came from reading the file directly; otherwise the
        // comparison below would set the early route against itself.
        ASSERT_FALSE (config->wasLastLoadPrepared());

        config->prepareConfig();
        EXPECT_FALSE (config->loadConfigQuietly (false));
        EXPECT_TRUE (config->wasLastLoadPrepared());
        EXPECT_EQ (config->getLastProblem(), direct);
        EXPECT_TRUE (direct.contains ("Not a valid Config file")) << direct;
        EXPECT_EQ (config->getConfigXml(), nullptr);
    }
}
