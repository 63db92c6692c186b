/*
 * Tests a folder list that a background thread reads in slices: its order and filter, the cost of
 * its sorting, what makes it read again, and a change of folder in the middle of a read. A test
 * fills the temporary folder, calls makeList and then read, which starts the reading and runs the
 * message loop until it is over and the posted messages are delivered. The test of the interrupted
 * read sets the folder itself, with a gate on the thread that stops the reading between two
 * slices.
 */
#include "framework/FolderContentsList.h"

#include "ChooserTestFolder.h"
#include "ThreadGate.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Counts the change messages received. Several changes can be merged into one message, so the
// tests ask only whether one came.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

struct FolderListFixture : testing::Test
{
    FolderListFixture() { thread.startThread(); }
    ~FolderListFixture() override
    {
        // Members are destroyed after this body has run, so without the reset the list would still
        // be there while its thread is stopped.
        list.reset();
        thread.stopThread (10000);
    }

    void makeList (const juce::FileFilter* filter)
    {
        // A second call in the same test replaces the former list. The counter listens to the new
        // one as well but keeps its count.
        list = std::make_unique<nyo::FolderContentsList> (filter, thread);
        list->addChangeListener (&counter);
    }

    bool read (const juce::File& directory)
    {
        list->setDirectory (directory, true, true);
        return waitUntilRead();
    }

    bool waitUntilRead() const
    {
        // Posted messages are run only if the reading ended within the time limit; they bring the
        // counter its change message. False means that one of the two waits failed.
        return MessageLoop::runUntil ([this] { return ! list->isStillLoading(); }) && MessageLoop::runPosted();
    }

    /** The shown names in order, one string so that a failure prints them. */
    juce::String names() const { return nameList().joinIntoString (" | "); }

    juce::StringArray nameList() const
    {
        juce::StringArray result;
        nyo::FolderContentsList::FileInfo info;
        // Ends at the first index that getFileInfo refuses, so the names come from the same call
        // that the tests check.
        for (int i = 0; list->getFileInfo (i, info); ++i)
            result.add (info.filename);
        return result;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    ChooserTestFolder folder;
    juce::TimeSliceThread thread { "test folder list" };
    ChangeCounter counter;
    std::unique_ptr<nyo::FolderContentsList> list;
};
} // namespace

using FolderList = FolderListFixture;

TEST_F (FolderList, ReadsTheWholeFolderInNaturalNameOrderThroughTheFilter)
{
    for (const auto* name :
         { "preset 10.syx", "preset 2.syx", "preset 1.syx", "Preset 3.syx", "notes.txt", ".hidden.syx" })
        folder.file (name);
    folder.folder ("bank 10");
    folder.folder ("bank 2");
    // The first pattern is for files and the second for folders: notes.txt drops out while both
    // banks stay.
    juce::WildcardFileFilter syxFilter ("*.syx", "*", {});

    struct Case
    {
        const char* name;
        const juce::FileFilter* filter;
        bool ignoreHidden;
        juce::StringArray expected;
    };
    // Numbers count by value and case is ignored, so Preset 3 stands between preset 2 and preset
    // 10. Folders are not put first: .hidden.syx comes before bank 2.
    const Case cases[] = {
        { "the browser's filter",
          &syxFilter,
          true,
          { "bank 2", "bank 10", "preset 1.syx", "preset 2.syx", "Preset 3.syx", "preset 10.syx" } },
        { "everything, hidden too",
          nullptr,
          false,
          { ".hidden.syx", "bank 2", "bank 10", "notes.txt", "preset 1.syx", "preset 2.syx", "Preset 3.syx",
            "preset 10.syx" } },
    };
    for (const auto& c : cases)
    {
        makeList (c.filter);
        // Set before the folder, because on a list that already has one the switch starts another
        // read.
        list->setIgnoresHiddenFiles (c.ignoreHidden);
        counter.changes = 0;
        ASSERT_TRUE (read (folder.root)) << c.name;

        EXPECT_EQ (names(), c.expected.joinIntoString (" | ")) << c.name;
        EXPECT_GT (counter.changes, 0) << c.name;
        nyo::FolderContentsList::FileInfo info;
        ASSERT_TRUE (list->getFileInfo (c.expected.indexOf ("bank 10"), info));
        EXPECT_TRUE (info.isDirectory) << c.name;
        ASSERT_TRUE (list->getFileInfo (c.expected.indexOf ("preset 2.syx"), info));
        EXPECT_FALSE (info.isDirectory) << c.name;
        EXPECT_EQ (info.fileSize, 1) << c.name;

        const auto preset = folder.root.getChildFile ("preset 10.syx");
        EXPECT_EQ (list->indexOf (preset), c.expected.indexOf ("preset 10.syx")) << c.name;
        EXPECT_EQ (list->getFile (list->indexOf (preset)), preset) << c.name;
        // The same name in another folder is not a match, so the lookup has to compare more than
        // the file name.
        EXPECT_FALSE (list->contains (folder.root.getChildFile ("bank 2").getChildFile ("preset 10.syx"))) << c.name;
        // One past the last index gives an empty file, and a negative index is refused.
        EXPECT_EQ (list->getFile (c.expected.size()), juce::File()) << c.name;
        EXPECT_FALSE (list->getFileInfo (-1, info)) << c.name;
    }
}

// Sorting the whole list again after each entry, as the framework's list does, takes hundreds of times more
// comparisons on a folder this size (and minutes on a folder of thousands of presets).
TEST_F (FolderList, ALargeFolderIsOrderedInAboutNLogNComparisons)
{
    constexpr int numFiles = 1500;
    // The fixed seed gives the same shuffle in each run. Every number is put in at a random place
    // among the earlier ones; the + 1 makes the end a possible place too.
    juce::Random random (42);
    juce::Array<int> numbers;
    for (int i = 1; i <= numFiles; ++i)
        numbers.insert (random.nextInt (numbers.size() + 1), i);
    for (const auto n : numbers)
        folder.file ("preset " + juce::String (n) + ".syx");

    makeList (nullptr);
    ASSERT_TRUE (read (folder.root));

    const auto shown = nameList();
    ASSERT_EQ (shown.size(), numFiles);
    for (int i = 0; i < numFiles; ++i)
        ASSERT_EQ (shown[i], "preset " + juce::String (i + 1) + ".syx");

    // About 63,300 for 1500 files, while comparing each pair once would take 1500 * 1499 / 2 =
    // 1,124,250.
    const auto bound = (std::int64_t) (4.0 * numFiles * std::log2 ((double) numFiles));
    EXPECT_LE (list->getNumComparisons(), bound);

    list->refresh(); // counts anew
    ASSERT_TRUE (waitUntilRead());
    EXPECT_EQ (list->getNumFiles(), numFiles);
    EXPECT_LE (list->getNumComparisons(), bound);
}

TEST_F (FolderList, RefreshAndTheHiddenSwitchReadTheFolderAgain)
{
    folder.file ("a.syx");
    const auto c = folder.file ("c.syx");
    makeList (nullptr);
    ASSERT_TRUE (read (folder.root));
    ASSERT_EQ (names(), "a.syx | c.syx");

    const auto b = folder.file ("b.syx");
    folder.file (".d.syx");
    c.deleteFile();
    EXPECT_FALSE (list->contains (b)) << "read only on request";

    list->refresh();
    ASSERT_TRUE (waitUntilRead());
    // The new .d.syx is left out because a list ignores hidden files until told otherwise.
    EXPECT_EQ (names(), "a.syx | b.syx");
    EXPECT_TRUE (list->contains (b));

    // The switch alone starts the new read; no refresh is needed.
    list->setIgnoresHiddenFiles (false);
    ASSERT_TRUE (waitUntilRead());
    EXPECT_EQ (names(), ".d.syx | a.syx | b.syx");

    // The same folder set again reads nothing anew; a folder gone leaves an empty list behind.
    counter.changes = 0;
    list->setDirectory (folder.root, true, true);
    EXPECT_FALSE (list->isStillLoading());
    folder.root.deleteRecursively();
    list->refresh();
    // Checked without waiting: with the folder gone there is nothing to read and the list is empty
    // at once, while the change message still has to come through the message loop.
    EXPECT_FALSE (list->isStillLoading());
    EXPECT_EQ (list->getNumFiles(), 0);
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return counter.changes > 0; })) << "the emptied list is told";
}

TEST_F (FolderList, AnotherFolderSetDuringAReadLeavesNoEntryOfTheFirst)
{
    const auto first = folder.folder ("first"), second = folder.folder ("second");
    // Four slices, so that much of the folder is still unread when the gate stops the thread.
    constexpr int numFirst = 4 * nyo::FolderContentsList::entriesPerSlice;
    for (int i = 0; i < numFirst; ++i)
        first.getChildFile ("old " + juce::String (i) + ".syx").replaceWithText ("x");
    for (const auto* name : { "new 1.syx", "new 2.syx" })
        second.getChildFile (name).replaceWithText ("x");

    makeList (nullptr);
    ThreadGate gate (thread);
    gate.ready = [this] { return list->getNumFiles() > 0; };
    // Added before the folder is set, so that the gate is in place once the first slice has
    // brought entries.
    thread.addTimeSliceClient (&gate);
    list->setDirectory (first, true, true);
    ASSERT_TRUE (gate.entered.wait (MessageLoop::generousLimitMs));

    // The thread waits in the gate between two slices of the first folder.
    EXPECT_TRUE (list->isStillLoading());
    EXPECT_GT (list->getNumFiles(), 0);
    EXPECT_LT (list->getNumFiles(), numFirst);
    list->setDirectory (second, true, true);
    // The thread is still held in the gate, so it is setDirectory itself that has emptied the
    // list.
    EXPECT_EQ (list->getNumFiles(), 0) << "emptied at once";
    // Released only after the check above, since the thread could otherwise have added entries of
    // the second folder by then.
    gate.released.signal();

    ASSERT_TRUE (waitUntilRead());
    EXPECT_EQ (list->getDirectory(), second);
    EXPECT_EQ (names(), "new 1.syx | new 2.syx");
}
