#include "core/SettingsStorage.h"

#include "support/ScopedFileSizeLimit.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

TEST (SettingsStorage, BundleNameComesFromTheBundleFolderCutBeforeItsLastDot)
{
    const std::pair<const char*, const char*> cases[] = {
        { "/Applications/Qor-Edit.app/Contents/MacOS/Qor-Edit", "Qor-Edit" },
        { "/Applications/Qor.Edit.beta.app/Contents/MacOS/Qor-Edit", "Qor.Edit.beta" },
        { "/Applications/QorEdit/Contents/MacOS/Qor-Edit", "QorEdit" },
        { "/usr/local/bin/Qor-Edit", "Qor-Edit" }, // not in a bundle
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ (SettingsStorage::getBundleNameForExecutable (juce::File (path)), expected) << path;
}

TEST (SettingsStorage, SettingsFileLiesInTheMakerFolderUnderTheConfigurationFolder)
{
    juce::TemporaryFile folder;
    auto* storage = SettingsStorage::getInstance();
    storage->bind (folder.getFile(), "Qor-Edit");

    const auto expected = folder.getFile().getChildFile ("Corvane Audio/Qor-Edit/Qor-Edit.settings");
    EXPECT_EQ (storage->getSettingsFile(), expected);

    storage->getUserSettings()->setValue ("windowX", 12);
    storage->getUserSettings()->saveCheckedIfNeeded();
    EXPECT_TRUE (expected.existsAsFile());
    EXPECT_TRUE (expected.loadFileAsString().contains ("windowX"));

    SettingsStorage::deleteInstance();
    folder.getFile().deleteRecursively();
}

TEST (SettingsStorage, AResetDeletesTheFileAfterTheLastWrite)
{
    juce::TemporaryFile folder;
    auto* storage = SettingsStorage::getInstance();
    storage->bind (folder.getFile(), "Qor-Edit");
    const auto file = storage->getSettingsFile();
    storage->getUserSettings()->setValue ("windowX", 12);
    storage->getUserSettings()->saveCheckedIfNeeded();
    ASSERT_TRUE (file.existsAsFile());

    storage->deleteFileAtShutdown (file);
    storage->getUserSettings()->setValue ("late", "write"); // a manager saving during shutdown
    SettingsStorage::deleteInstance();
    EXPECT_FALSE (file.existsAsFile());
    folder.getFile().deleteRecursively();
}

TEST (SettingsStorage, CorruptFileStartsWithDefaults)
{
    juce::TemporaryFile folder;
    auto* storage = SettingsStorage::getInstance();
    storage->bind (folder.getFile(), "Qor-Edit");
    const auto file = storage->getSettingsFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    const char* contents[] = { "", "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=", "\x01\x02 garbage" };
    for (const auto* content : contents)
    {
        ASSERT_TRUE (file.replaceWithText (content));
        storage->bind (folder.getFile(), "Qor-Edit");
        EXPECT_EQ (storage->getUserSettings()->getIntValue ("windowX", -100), -100) << content;
    }
    SettingsStorage::deleteInstance();
    folder.getFile().deleteRecursively();
}

TEST (SettingsStorage, TheLastSaveOnAFullDiskIsShownAndKeepsTheOldFile)
{
    juce::TemporaryFile folder;
    auto* storage = SettingsStorage::getInstance();
    storage->bind (folder.getFile(), "Qor-Edit");
    const auto file = storage->getSettingsFile();
    storage->getUserSettings()->setValue ("windowX", 12);
    ASSERT_TRUE (storage->saveAndReport().wasOk());
    const auto saved = file.loadFileAsString();

    ScriptedDialogsScope scope;
    scope.dialogs.answer (0);
    storage->getUserSettings()->setValue ("recent", juce::String::repeatedString ("/a/long/path", 500));
    {
        ScopedFileSizeLimit limited (1024);
        ASSERT_TRUE (limited.isActive());
        SettingsStorage::deleteInstance(); // the save at the end of the storage's life
    }
    ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
    EXPECT_EQ (scope.dialogs.getShown()[0].title, SettingsStorage::saveFailedTitle);
    EXPECT_TRUE (scope.dialogs.getShown()[0].message.contains (file.getFullPathName()));
    EXPECT_EQ (file.loadFileAsString(), saved);
    folder.getFile().deleteRecursively();
}
