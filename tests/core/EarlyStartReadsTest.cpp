/*
 * Checks the guess made from the settings file before the configuration step: which model and
 * firmware the start will end up with, and that files read on that guess are used only as far as
 * it proves right. The first test compares predictUnit with a table and with a replay of the
 * start's own sequence, which leaves its result in the process-wide model and firmware numbers.
 * The second runs the early reads, sets those numbers by hand as the outcome of the start, and
 * lets loadConfig decide what to take. Since the numbers are shared, each case sets them before it
 * relies on them.
 */
#include "core/EarlyStartReads.h"

#include "core/ConfigManager.h"
#include "core/EngineConstants.h"
#include "core/FilterStateRecord.h"
#include "core/ProfileManager.h"
#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "core/SettingsManager.h"
#include "fixtures/ModelFixtures.h"
#include "framework/Base64Block.h"
#include "framework/CredentialStore.h"
#include "support/ScratchFolder.h"
#include "unitmodel2/Protocol2Effects.h"

#include <gtest/gtest.h>

namespace
{
/** "filterState" as the central state stores it: the element wrapped as the framework's binary block, in base64. */
juce::String stateValue (const juce::String& attributes, const juce::String& tag = "PLUGINSETTINGS")
{
    // The attributes are pasted in as XML text and the parse result is dereferenced, so they must
    // already be well formed, with quotes included.
    const auto xml = juce::parseXML ("<" + tag + " " + attributes + "/>");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    // JUCE's own base64 form, not the standard one: the byte count, a dot, then the data. The
    // undecodable case in the table imitates it with "12." before text that does not fit.
    return block.toBase64Encoding();
}

/** A settings document laid out as the property file writes it: one VALUE per key. */
juce::String settingsText (std::initializer_list<std::pair<const char*, juce::String>> values)
{
    juce::XmlElement root ("PROPERTIES");
    for (const auto& [name, value] : values)
    {
        auto* element = root.createNewChildElement ("VALUE");
        element->setAttribute ("name", name);
        element->setAttribute ("val", value);
    }
    return root.toString();
}

/** What the start itself makes of a settings file, up to the configuration step: the central state restored from
    "filterState", then the settings loaded, then the restored unit settings applied again. */
EarlyStartReads::Unit unitTheStartUses (const juce::File& settingsFile)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // A negative delay means no timed saving.
    options.millisecondsBeforeSaving = -1;
    juce::PropertiesFile settings (settingsFile, options);

    FilterStateRecord record;
    juce::MemoryBlock state;
    // A value that is missing, undecodable or empty leaves the record without a state, so the
    // model from the settings stands.
    if (Base64Block::decode (settings.getValue (FilterStateRecord::settingsKey), state) && state.getSize() > 0)
        record.setStateInformation (state.getData(), (int) state.getSize());
    SessionCredentialStore credentials;
    {
        SettingsManager manager (settings, credentials);
        manager.loadSettings();
    }
    // Must come last: loadSettings has just put the settings' own model in place. With
    // DefaultProfile 1 and a state of model 3, firmware 8.2, this step turns the model back to 3.
    record.reapplyRestoredUnitSettings();
    // The steps above return nothing; their result is read from the process-wide numbers.
    return { gQOR_FX_MODEL_NUM, gQOR_FX_FIRMWARE_VERSION_MAJOR, gQOR_FX_FIRMWARE_VERSION_MINOR };
}

/** The user settings as the start opens them from this file. */
std::unique_ptr<SettingsFile> openSettings (const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;
    // Keeps this object from writing the file, so the replay that opens it afterwards finds the
    // same text the prediction saw.
    options.doNotSave = true;
    return std::make_unique<SettingsFile> (file, options);
}

struct EarlyStartReadsTest : testing::Test
{
    void SetUp() override { folder = makeScratchFolder ("early-start"); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File writeSettings (const juce::String& text) const
    {
        // The name is the same on every call, so each case overwrites the settings of the one
        // before.
        const auto file = folder.getChildFile ("Qor-Edit.settings");
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    juce::File folder;
};
} // namespace

TEST_F (EarlyStartReadsTest, PredictsTheUnitTheStartRestores)
{
    struct Case
    {
        const char* name;
        juce::String settings; // empty: no settings file
        EarlyStartReads::Unit expected;
        bool readAsItIs = true; // false: the storage moves the file aside and the start runs on defaults
    };
    // Without a file the result is model 3, firmware 7.10, and whatever a file leaves out falls
    // back to these values: a state holding only model 0 gives 0 with 7.10. A state that is
    // undecodable or has the wrong element name counts as absent, so DefaultProfile decides.
    const Case cases[] = {
        { "no settings file", {}, { 3, 7, 10 } },
        { "the settings' model only", settingsText ({ { "DefaultProfile", "1" } }), { 1, 7, 10 } },
        { "the restored state wins",
          settingsText ({ { "DefaultProfile", "1" },
                          { "filterState", stateValue ("modelNum=\"3\" firmwareMajor=\"8\" firmwareMinor=\"2\"") } }),
          { 3, 8, 2 } },
        { "a state without firmware",
          settingsText ({ { "filterState", stateValue ("modelNum=\"0\"") } }),
          { 0, 7, 10 } },
        { "a state that does not decode",
          settingsText ({ { "DefaultProfile", "1" }, { "filterState", "12.not base64" } }),
          { 1, 7, 10 } },
        { "a state of another element",
          settingsText ({ { "DefaultProfile", "0" }, { "filterState", stateValue ("modelNum=\"3\"", "OTHER") } }),
          { 0, 7, 10 } },
        { "a damaged settings file", "<PROPERTIES><VALUE name=\"DefaultProfile\" val=\"1\"", { 3, 7, 10 }, false },
        { "another document", "<SETTINGS><VALUE name=\"DefaultProfile\" val=\"1\"/></SETTINGS>", { 3, 7, 10 }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = c.settings.isEmpty() ? folder.getChildFile ("none.settings") : writeSettings (c.settings);

        // Set anew for each case, because the replay below overwrites them. No case expects
        // firmware 9, so a prediction that took it from these numbers instead of the file would
        // show.
        gQOR_FX_MODEL_NUM = 1;
        gQOR_FX_FIRMWARE_VERSION_MAJOR = 9;
        gQOR_FX_FIRMWARE_VERSION_MINOR = 9;
        const auto predicted = EarlyStartReads::predictUnit (*openSettings (file));
        EXPECT_EQ (gQOR_FX_MODEL_NUM, 1) << "the prediction changes no process-wide setting";
        EXPECT_EQ (gQOR_FX_FIRMWARE_VERSION_MAJOR, 9);

        EXPECT_EQ (predicted.model, c.expected.model);
        EXPECT_EQ (predicted.firmwareMajor, c.expected.firmwareMajor);
        EXPECT_EQ (predicted.firmwareMinor, c.expected.firmwareMinor);

        // The replay opens the file as a plain juce::PropertiesFile and does not move a damaged
        // one aside, so those cases are checked against the table only.
        if (c.readAsItIs)
        {
            const auto started = unitTheStartUses (file);
            EXPECT_EQ (started.model, predicted.model);
            EXPECT_EQ (started.firmwareMajor, predicted.firmwareMajor);
            EXPECT_EQ (started.firmwareMinor, predicted.firmwareMinor);
        }
    }
}

TEST_F (EarlyStartReadsTest, TheConfigurationStepTakesTheReadsOfARightGuessOnly)
{
    ModelFixtures::Folder documents;
    documents.writeConfig ("Tavo", ModelFixtures::makeSecondGenConfig()->toString());
    documents.writeProfile ("Tavo", "default.profile", ModelFixtures::makeSecondGenProfile()->toString());
    documents.writeConfig ("Brio", ModelFixtures::makeFirstGenConfig()->toString());
    documents.writeProfile ("Brio", "default.profile", ModelFixtures::makeFirstGenProfile()->toString());
    // A profile named after firmware 8.2 beside the default one: the title of the loaded profile
    // tells which of the two was chosen.
    documents.writeProfile ("Brio", "Brio_8_2.profile", ModelFixtures::makeFirstGenProfile()->toString());
    PROTOCOL2::initEffects();
    auto* config = ConfigManager::getInstance();
    auto* profiles = ProfileManager::getInstance();

    const auto settings = openSettings (writeSettings (
        settingsText ({ { "filterState", stateValue ("modelNum=\"1\" firmwareMajor=\"8\" firmwareMinor=\"2\"") } })));

    // Right: the unit is the one the settings restore.
    EarlyStartReads::start (*settings);
    gQOR_FX_MODEL_NUM = 1;
    gQOR_FX_FIRMWARE_VERSION_MAJOR = 8;
    gQOR_FX_FIRMWARE_VERSION_MINOR = 2;
    // This one call loads the profile as well, so both managers can be asked afterwards whether
    // they used their early read.
    ASSERT_TRUE (config->loadConfig (false));
    EXPECT_TRUE (config->wasLastLoadPrepared());
    EXPECT_TRUE (profiles->wasLastLoadPrepared());
    EXPECT_EQ (profiles->getDocumentTitle(), "Brio_8_2");

    // Wrong firmware: the configuration is still the guessed one, the profile is read by the load.
    EarlyStartReads::start (*settings);
    // The unit is now model 1 with firmware 8.3. The guessed configuration still fits because the
    // model is the same, but there is no profile for 8.3, so the default is loaded instead of the
    // one read early for 8.2.
    gQOR_FX_FIRMWARE_VERSION_MINOR = 3;
    ASSERT_TRUE (config->loadConfig (false));
    EXPECT_TRUE (config->wasLastLoadPrepared());
    EXPECT_FALSE (profiles->wasLastLoadPrepared());
    EXPECT_EQ (profiles->getDocumentTitle(), "default");

    // Wrong model: both are read by the load, and what loads is the model in use.
    EarlyStartReads::start (*settings);
    // The guess was again model 1, so neither early read may be used: taking either would give a
    // second-generation unit first-generation documents.
    gQOR_FX_MODEL_NUM = 3;
    ASSERT_TRUE (config->loadConfig (false));
    EXPECT_FALSE (config->wasLastLoadPrepared());
    EXPECT_FALSE (profiles->wasLastLoadPrepared());
    EXPECT_STREQ (gXMLConfigName, "Fixture Tavo");
    EXPECT_TRUE (profiles->hasProfile());
}
