/*
 * Drives the SettingsStorage singleton through its whole life and checks what ends up on disk. A
 * test binds it to a scratch folder, lets the first getUserSettings read the file, changes or
 * saves values, and ends with deleteInstance, which makes the last save. The instance is shared by
 * the whole process, so the tests that bind it also delete it, and they do so before the folder
 * goes. Content that cannot be taken over is put in the settings file before that first read; the
 * outcome is then judged by the values returned, by getLoadProblem and by the copy kept beside the
 * file. The last cases cover a write-protected file, special files and a save that runs out of
 * space.
 */
#include "core/SettingsStorage.h"

#include "core/SettingsKeys.h"
#include "core/SettingsManager.h"
#include "framework/CredentialStore.h"

#include "support/ScopedFileSizeLimit.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Binds the storage below folder with content as its settings file, not read yet. */
juce::File bindWithSettingsFile (const juce::File& folder, const juce::String& content)
{
    auto* storage = SettingsStorage::getInstance();
    storage->bind (folder, "Qor-Edit");
    const auto file = storage->getSettingsFile();
    // createDirectory also succeeds when the folder is already there, which matters to the tests
    // that call this once per case with the same folder.
    EXPECT_TRUE (file.getParentDirectory().createDirectory());
    // The explicit line ending replaces JUCE's default of CR LF. Without it the newlines in
    // content would change on the way to disk, and the tests that compare the file kept aside with
    // content character by character would fail.
    EXPECT_TRUE (file.replaceWithText (content, false, false, "\n"));
    return file;
}
} // namespace

TEST (SettingsStorage, BundleNameComesFromTheBundleFolderCutBeforeItsLastDot)
{
    // Only the last dot counts, so Qor.Edit.beta.app loses just its .app. A bundle folder without
    // a dot keeps its full name, and a path without the bundle layout gives the executable's own
    // name.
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
    // TemporaryFile only picks an unused name here. Its destructor cannot remove a folder that has
    // contents, so the test has to delete the tree itself at the end.
    juce::TemporaryFile folder;
    auto* storage = SettingsStorage::getInstance();
    storage->bind (folder.getFile(), "Qor-Edit");

    const auto expected = folder.getFile().getChildFile ("Corvane Audio/Qor-Edit/Qor-Edit.settings");
    EXPECT_EQ (storage->getSettingsFile(), expected);

    // The value is set first so that there is an unsaved change, as saveCheckedIfNeeded has
    // nothing to write otherwise.
    storage->getUserSettings()->setValue ("windowX", 12);
    storage->getUserSettings()->saveCheckedIfNeeded();
    EXPECT_TRUE (expected.existsAsFile());
    EXPECT_TRUE (expected.loadFileAsString().contains ("windowX"));

    // The instance goes before the folder: its last save could otherwise write into a tree that
    // has just been removed.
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
    // The file must be on disk at this point, or its absence at the end would prove nothing about
    // the deletion.
    ASSERT_TRUE (file.existsAsFile());

    // The request is only noted here and carried out in deleteInstance. The value set next leaves
    // an unsaved change, so a deletion made ahead of the last save would see the file written
    // again.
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
    // An empty file, XML that breaks off inside an attribute, and bytes that are no XML at all.
    const char* contents[] = { "", "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=", "\x01\x02 garbage" };
    for (const auto* content : contents)
    {
        ASSERT_TRUE (file.replaceWithText (content));
        storage->bind (folder.getFile(), "Qor-Edit");
        // The -100 is the fallback handed to getIntValue, so getting it back means that no windowX
        // was stored.
        EXPECT_EQ (storage->getUserSettings()->getIntValue ("windowX", -100), -100) << content;
    }
    SettingsStorage::deleteInstance();
    folder.getFile().deleteRecursively();
}

TEST (SettingsStorage, AFileTheParserMustNotSeeIsKeptAsideAndTheStartIsOnDefaults)
{
    // Three million characters of elements that are opened and never closed. A parser that calls
    // itself for each level would use up the stack.
    const auto deep = juce::String::repeatedString ("<a>", 1000000);

    // Each content fails in its own way. The entity e refers to itself twice, so expanding it
    // would never end, and the last case is well-formed XML whose root is not PROPERTIES.
    const std::pair<const char*, juce::String> cases[] = {
        { "processing instruction in an element", "<PROPERTIES><?x?>b</PROPERTIES>" },
        { "a million levels", "<PROPERTIES>" + deep },
        { "document type with entities", "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><PROPERTIES/>" },
        { "another root", "<CONFIG/>" },
    };

    juce::TemporaryFile folder;
    for (const auto& [name, content] : cases)
    {
        SCOPED_TRACE (name);
        const auto file = bindWithSettingsFile (folder.getFile(), content);
        auto* storage = SettingsStorage::getInstance();

        // Binding does not read the file. The first getUserSettings does, and only after it is
        // there a load problem to look at.
        EXPECT_FALSE (storage->areSettingsOpen());
        EXPECT_EQ (storage->getUserSettings()->getIntValue ("windowX", -100), -100);
        EXPECT_TRUE (storage->areSettingsOpen());
        EXPECT_TRUE (storage->getLoadProblem().contains ("kept as")) << storage->getLoadProblem();

        const auto aside = file.getSiblingFile ("Qor-Edit.settings.damaged");
        EXPECT_EQ (aside.loadFileAsString(), content); // nothing lost
        storage->getUserSettings()->setValue ("windowX", 12);
        SettingsStorage::deleteInstance(); // writes the new file
        EXPECT_TRUE (file.loadFileAsString().contains ("windowX"));
        // Frees the name for the next case, whose comparison must not meet this case's copy.
        aside.deleteFile();
    }
    folder.getFile().deleteRecursively();
}

// Values under keys the editor does not know would be kept, looked up among and written back at every save: a file
// with far more of them than the editor has settings is kept aside as a damaged one is. Recent-list entries count
// apart (the surplus is dropped once the settings are read).
TEST (SettingsStorage, AFileWithFarMoreValuesThanTheEditorsSettingsIsKeptAside)
{
    // Builds a settings file with windowX and count further values. The running number makes each
    // key different, so no two entries fall together under one name.
    const auto fileWith = [] (const juce::String& key, int count)
    {
        juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                           "  <VALUE name=\"windowX\" val=\"12\"/>\n");
        juce::StringArray lines;
        for (int i = 0; i < count; ++i)
            lines.add ("  <VALUE name=\"" + key + juce::String (i) + "\" val=\"/p/" + juce::String (i) + "\"/>");
        return text + lines.joinIntoString ("\n") + "\n</PROPERTIES>\n";
    };
    // The windowX entry counts too. If the bound were 1000, the first case would hold 999 + 1 =
    // 1000 values and be accepted, and the second 1000 + 1 = 1001 and be set aside. The recent
    // files go far past the bound and still leave the file in place.
    const std::tuple<const char*, juce::String, bool> cases[] = {
        { "at the bound", fileWith ("unknownKey", SettingsStorage::maxSettingsValues - 1), false },
        { "past the bound", fileWith ("unknownKey", SettingsStorage::maxSettingsValues), true },
        { "sixty thousand", fileWith ("unknownKey", 60000), true },
        { "sixty thousand recent files", fileWith ("MRUPresetFiles", 60000), false },
    };

    juce::TemporaryFile folder;
    for (const auto& [name, content, setAside] : cases)
    {
        SCOPED_TRACE (name);
        const auto file = bindWithSettingsFile (folder.getFile(), content);
        auto* storage = SettingsStorage::getInstance();

        // This read is what loads the file, so it has to come before the check for a copy set
        // aside.
        const auto windowX = storage->getUserSettings()->getIntValue ("windowX", -100);
        const auto aside = file.getSiblingFile ("Qor-Edit.settings.damaged");
        EXPECT_EQ (aside.existsAsFile(), setAside);
        if (setAside)
        {
            EXPECT_EQ (windowX, -100) << "the start is on defaults";
            EXPECT_TRUE (storage->getLoadProblem().contains ("far more than the editor's own settings"))
                << storage->getLoadProblem();
            EXPECT_TRUE (storage->getLoadProblem().contains ("kept as")) << storage->getLoadProblem();
            EXPECT_EQ (aside.loadFileAsString(), content); // nothing lost
        }
        else
        {
            EXPECT_EQ (windowX, 12);
            EXPECT_TRUE (storage->getLoadProblem().isEmpty()) << storage->getLoadProblem();
        }
        // The last save happens here, so both files are deleted only afterwards and the next case
        // starts with an empty folder.
        SettingsStorage::deleteInstance();
        aside.deleteFile();
        file.deleteFile();
    }
    folder.getFile().deleteRecursively();
}

TEST (SettingsStorage, StoredValuesThatTheParserMustNotSeeAreDropped)
{
    juce::TemporaryFile folder;
    auto* storage = SettingsStorage::getInstance();
    storage->bind (folder.getFile(), "Qor-Edit");
    const auto file = storage->getSettingsFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // Escaped in the file, the value is the text that the framework would parse again on every save.
    ASSERT_TRUE (
        file.replaceWithText ("<PROPERTIES><VALUE name=\"audioSetup\" val=\"&lt;a&gt;&lt;?x?&gt;b&lt;/a&gt;\"/>"
                              "<VALUE name=\"windowX\" val=\"12\"/></PROPERTIES>"));

    auto* settings = storage->getUserSettings();
    // The file as a whole parses, so it is not set aside. Only the entry whose unescaped text is
    // refused goes, and windowX beside it survives.
    EXPECT_FALSE (settings->containsKey ("audioSetup"));
    EXPECT_EQ (settings->getIntValue ("windowX"), 12);
    EXPECT_TRUE (storage->getLoadProblem().contains ("1 unreadable")) << storage->getLoadProblem();
    // No value has been set since loading, so dropping the entry must itself count as a change for
    // this save to rewrite the file.
    EXPECT_TRUE (settings->saveCheckedIfNeeded().wasOk());
    EXPECT_FALSE (file.loadFileAsString().contains ("audioSetup"));

    SettingsStorage::deleteInstance();
    folder.getFile().deleteRecursively();
}

TEST (SettingsStorage, AWriteProtectedFileIsReadAndNeverWrittenNorReportedAtExit)
{
    juce::TemporaryFile folder;
    auto* storage = SettingsStorage::getInstance();
    storage->bind (folder.getFile(), "Qor-Edit");
    const auto file = storage->getSettingsFile();
    storage->getUserSettings()->setValue ("windowX", 12);
    storage->getUserSettings()->setValue ("MIDIBufferSize", 512);
    ASSERT_TRUE (storage->saveAndReport().wasOk());
    // Ends the first life of the storage before content and modification time are noted, so that
    // its last save cannot alter them afterwards.
    SettingsStorage::deleteInstance();
    const auto before = file.loadFileAsString();
    const auto modified = file.getLastModificationTime();
    // The permission bits say so: the superuser, whom the system lets write any file, is held to them as well.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);

    ScriptedDialogsScope scope; // any message fails the test
    {
        // The start and the exit as the editor runs them.
        storage = SettingsStorage::getInstance();
        storage->bind (folder.getFile(), "Qor-Edit");
        auto* settings = storage->getUserSettings();
        EXPECT_EQ (settings->getIntValue ("windowX"), 12) << "the file is read";
        EXPECT_TRUE (storage->getLoadProblem().contains (SettingsStorage::writeProtectedProblem))
            << "the start tells it once: " << storage->getLoadProblem();
        // Declared before the manager that is given it, so it outlives the manager.
        SessionCredentialStore credentials;
        auto manager = std::make_unique<SettingsManager> (*settings, credentials);
        manager->loadSettings();
        // The 512 stored earlier has reached the global through loadSettings, which shows that a
        // protected file is still read in full.
        EXPECT_EQ (gQOR_FX_MIDI_BUFFER_SIZE, 512);
        gQOR_FX_MIDI_BUFFER_SIZE = 1024;                // a preference changed
        manager->addMRUPresetFile ("/presets/a.syx");   // a file opened
        settings->setValue ("windowX", 99);             // the main window's bounds at close
        // There are unsaved changes by now, yet the result is ok: a protected file counts as
        // nothing to do, not as a failed save.
        EXPECT_TRUE (storage->saveAndReport().wasOk()); // the application's shutdown
        manager.reset();                                // the settings store saves everything
        EXPECT_TRUE (settings->getLastSaveResult().wasOk());
        SettingsStorage::deleteInstance(); // the storage's last save
    }
    EXPECT_TRUE (scope.dialogs.getShown().empty()) << scope.dialogs.getShown()[0].title;
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (file.getLastModificationTime(), modified);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
        << "no temporary file was begun";

    ::chmod (file.getFullPathName().toRawUTF8(), 0644);
    folder.getFile().deleteRecursively();
}

TEST (SettingsStorage, SpecialFilesInPlaceOfTheSettingsAreMovedAsideUnread)
{
    juce::TemporaryFile folder;
    // Opening a pipe that has no writer blocks, and /dev/zero never reaches an end, so a plain
    // read of either would hang the test. Each function returns whether the file could be made.
    const std::pair<const char*, std::function<bool (const juce::File&)>> cases[] = {
        { "named pipe", [] (const juce::File& f) { return ::mkfifo (f.getFullPathName().toRawUTF8(), 0600) == 0; } },
        { "link to an endless device",
          [] (const juce::File& f) { return ::symlink ("/dev/zero", f.getFullPathName().toRawUTF8()) == 0; } },
    };
    for (const auto& [name, make] : cases)
    {
        SCOPED_TRACE (name);
        auto* storage = SettingsStorage::getInstance();
        storage->bind (folder.getFile(), "Qor-Edit");
        const auto file = storage->getSettingsFile();
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (make (file));

        EXPECT_EQ (storage->getUserSettings()->getIntValue ("windowX", -100), -100);
        EXPECT_TRUE (storage->getLoadProblem().contains ("not a regular file")) << storage->getLoadProblem();
        SettingsStorage::deleteInstance();
        file.getSiblingFile ("Qor-Edit.settings.damaged").deleteFile();
        // Whatever the last save left under this name must go, as mkfifo and symlink fail when the
        // name is taken.
        file.deleteFile();
    }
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
    // Queued before the save that raises the alert, since that alert appears inside
    // deleteInstance.
    scope.dialogs.answer (0);
    // 12 characters times 500 is 6000, well past the limit of 1024 bytes set below, so this save
    // cannot complete.
    storage->getUserSettings()->setValue ("recent", juce::String::repeatedString ("/a/long/path", 500));
    {
        // The limit covers the last save alone and ends with the block, before the checks and the
        // clean-up.
        ScopedFileSizeLimit limited (1024);
        ASSERT_TRUE (limited.isActive());
        SettingsStorage::deleteInstance(); // the save at the end of the storage's life
    }
    // An ASSERT, because the next lines index the first alert and must not run when there is none.
    ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
    EXPECT_EQ (scope.dialogs.getShown()[0].title, SettingsStorage::saveFailedTitle);
    EXPECT_TRUE (scope.dialogs.getShown()[0].message.contains (file.getFullPathName()));
    // The failed write has not touched the earlier file: it still holds the first save, neither
    // cut short nor emptied.
    EXPECT_EQ (file.loadFileAsString(), saved);
    folder.getFile().deleteRecursively();
}
