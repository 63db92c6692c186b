/*
 * Runs the settings reset question, and the start-up step that opens the settings, against a real
 * settings file on disk. The fixture binds the SettingsStorage singleton to a temporary path and
 * saves one value so that the file exists. Each test queues its dialog answers before the call
 * that uses them, and the callbacks record whether and when they ran. Confirming a reset only sets
 * bResetSettings; the file goes when the singleton is deleted, so the tests delete the instance
 * before they look at the disk.
 */
#include "core/PluginHostApp.h"
#include "core/SettingsStorage.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace
{
struct ResetFixture : testing::Test
{
    void SetUp() override
    {
        bResetSettings = false;
        auto* storage = SettingsStorage::getInstance();
        storage->bind (folder.getFile(), "Qor-Edit");
        // Gives the save below something to write. The last test also uses it: 12 differs from its
        // fallback of -100, so a value left over from this file would show.
        storage->getUserSettings()->setValue ("windowX", 12);
        storage->getUserSettings()->saveCheckedIfNeeded();
        settingsFile = storage->getSettingsFile();
        ASSERT_TRUE (settingsFile.existsAsFile());
    }

    void TearDown() override
    {
        // The instance goes first, since deleting it acts on the settings file, and the folder can
        // go only after that. The flag is global and would otherwise carry a reset into the next
        // test.
        SettingsStorage::deleteInstance();
        folder.getFile().deleteRecursively();
        bResetSettings = false;
    }

    juce::TemporaryFile folder;
    juce::File settingsFile;
    ScriptedDialogsScope scope;
    int quits = 0;
};
} // namespace

TEST_F (ResetFixture, ConfirmedResetSaysSoQuitsAndDeletesTheFileAtTheEnd)
{
    scope.dialogs.answer (1); // OK
    scope.dialogs.answer (0); // the message's only button
    EXPECT_TRUE (PluginHostApp::runSettingsResetQuestion ([this] { ++quits; }));

    ASSERT_EQ (scope.dialogs.getShown().size(), 2u);
    EXPECT_EQ (scope.dialogs.getShown()[0].title, "Reset Qor-Edit?");
    EXPECT_EQ (scope.dialogs.getShown()[0].message, "Are you sure you want to reset all Qor-Edit settings?");
    EXPECT_EQ (scope.dialogs.getShown()[1].title, "Qor-Edit Settings Have Been Reset!");
    EXPECT_EQ (scope.dialogs.getShown()[1].message,
               "Please restart the application normally.  The application will now quit.");
    EXPECT_EQ (quits, 1);
    EXPECT_TRUE (bResetSettings);

    EXPECT_TRUE (settingsFile.existsAsFile()); // still written to until the very end
    // Deleting the instance is what carries out the reset, by way of the flag set above.
    SettingsStorage::deleteInstance();
    EXPECT_FALSE (settingsFile.existsAsFile());
}

TEST_F (ResetFixture, CancelledResetChangesNothing)
{
    // One answer is enough, as a cancelled question is followed by no second message.
    scope.dialogs.answer (0); // Cancel
    EXPECT_FALSE (PluginHostApp::runSettingsResetQuestion ([this] { ++quits; }));
    EXPECT_EQ (quits, 0);
    EXPECT_FALSE (bResetSettings);
    SettingsStorage::deleteInstance();
    EXPECT_TRUE (settingsFile.existsAsFile());
}

TEST_F (ResetFixture, TheResetQuestionComesBeforeTheSettingsFileIsRead)
{
    // A file the framework's parser would never return from: the question must not depend on reading it.
    SettingsStorage::deleteInstance();
    // SetUp already opened the settings, so a new instance is needed that is bound to the same
    // path but has read nothing. The old one is deleted before the text is replaced, so it cannot
    // write over it.
    auto* storage = SettingsStorage::getInstance();
    storage->bind (folder.getFile(), "Qor-Edit");
    ASSERT_TRUE (settingsFile.replaceWithText ("<PROPERTIES><?x?>b</PROPERTIES>"));

    scope.dialogs.answer (1); // OK
    scope.dialogs.answer (0); // the message's only button
    int starts = 0, readsAhead = 0;
    // False tells the caller not to go on starting, because the reset was confirmed.
    EXPECT_FALSE (PluginHostApp::openSettingsUnlessReset (
        true, [this] { ++quits; }, [&readsAhead] (juce::PropertiesFile*) { ++readsAhead; },
        [&starts] (juce::PropertiesFile*) { ++starts; }));
    EXPECT_EQ (readsAhead, 0) << "nothing reads the settings file before the answer, nor after a reset";
    EXPECT_EQ (starts, 0);
    EXPECT_EQ (quits, 1);
    EXPECT_FALSE (storage->areSettingsOpen());
    // Opening an unusable file leaves this copy beside it, as the next test shows, so its absence
    // is further proof that the file was not read.
    EXPECT_FALSE (settingsFile.getSiblingFile ("Qor-Edit.settings.damaged").exists());

    SettingsStorage::deleteInstance();
    EXPECT_FALSE (settingsFile.existsAsFile());
}

TEST_F (ResetFixture, WithoutAResetTheSettingsOpenAfterTheQuestionAndAnUnusableFileIsReported)
{
    SettingsStorage::deleteInstance();
    auto* storage = SettingsStorage::getInstance();
    storage->bind (folder.getFile(), "Qor-Edit");
    ASSERT_TRUE (settingsFile.replaceWithText ("<PROPERTIES><?x?>b</PROPERTIES>"));

    scope.dialogs.answer (0); // Cancel
    scope.dialogs.answer (0); // the report's only button
    std::vector<juce::String> order;
    EXPECT_TRUE (PluginHostApp::openSettingsUnlessReset (
        true, [this] { ++quits; },
        [&] (juce::PropertiesFile* settings)
        {
            // The number of dialogs shown so far dates the callback: 1 means the question has been
            // answered and the report on the damaged file is not up yet.
            order.push_back ("read ahead after " + juce::String ((int) scope.dialogs.getShown().size()) + " dialog");
            EXPECT_EQ (settings, storage->getUserSettings()) << "the values the start uses";
        },
        [&] (juce::PropertiesFile* settings)
        {
            order.push_back ("start after " + juce::String ((int) scope.dialogs.getShown().size()) + " dialog");
            // A failed ASSERT leaves only this lambda, not the test, but it still keeps the next
            // line from using a null pointer.
            ASSERT_NE (settings, nullptr);
            EXPECT_EQ (settings->getIntValue ("windowX", -100), -100); // defaults
        }));

    ASSERT_EQ (order.size(), 2u);
    EXPECT_EQ (order[0], "read ahead after 1 dialog");
    EXPECT_EQ (order[1], "start after 1 dialog");
    ASSERT_EQ (scope.dialogs.getShown().size(), 2u);
    EXPECT_EQ (scope.dialogs.getShown()[1].title, PluginHostApp::settingsProblemTitle);
    EXPECT_TRUE (scope.dialogs.getShown()[1].message.contains ("processing instruction"));
    EXPECT_EQ (quits, 0);
    EXPECT_TRUE (settingsFile.getSiblingFile ("Qor-Edit.settings.damaged").existsAsFile());
}
