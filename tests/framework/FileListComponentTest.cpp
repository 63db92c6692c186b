/*
 * Checks how the chooser's list turns mouse and key input into listener calls and how it keeps a
 * selection made while its folder is still being read. A background thread reads the folder into
 * the contents object, the list shows these contents, and a recorder listens to the list. The
 * inner blocks destroy the list and then the contents before the thread is stopped. In the second
 * test a gate on the same thread holds the reading part-way, so that the early selection does not
 * depend on timing.
 */
#include "framework/FileListComponent.h"

#include "ChooserTestFolder.h"
#include "ThreadGate.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

namespace
{
// Keeps the reported files in order and with repeats, so a test can check how often a call came as
// well as for which file.
struct ClickRecorder : juce::FileBrowserListener
{
    void selectionChanged() override {}
    void fileClicked (const juce::File& file, const juce::MouseEvent&) override { clicked.add (file); }
    void fileDoubleClicked (const juce::File& file) override { doubleClicked.add (file); }
    void browserRootChanged (const juce::File&) override {}
    juce::Array<juce::File> clicked, doubleClicked;
};

juce::MouseEvent clickOn (juce::Component& target, juce::ModifierKeys mods)
{
    return mouseEventOn (target, { 10.0f, 190.0f }, mods); // below the rows
}
} // namespace

TEST (FileChooserList, APopupClickBelowTheRowsIsAClickOnNone)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ChooserTestFolder folder;
    folder.file ("a.syx");
    juce::TimeSliceThread thread ("test list");
    thread.startThread();
    {
        nyo::FolderContentsList contents (nullptr, thread);
        // The reading is not waited for: with one row or none, the click lands in the empty part
        // of the list either way.
        contents.setDirectory (folder.root, true, true);
        nyo::FileListComponent list (contents);
        list.setSize (300, 200);
        ClickRecorder recorder;
        list.addListener (&recorder);

        const std::pair<juce::ModifierKeys, int> cases[] = {
            { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 1 },
            { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0 },
        };
        for (const auto& [mods, clicks] : cases)
        {
            recorder.clicked.clear();
            list.mouseDown (clickOn (list, mods));
            ASSERT_EQ (recorder.clicked.size(), clicks);
            if (clicks == 1)
            {
                // The listener gets a placeholder file instead of no call at all, and isNoneFile
                // is the way to tell it from a real one.
                EXPECT_EQ (recorder.clicked[0].getFileName(), "<none>");
                EXPECT_TRUE (nyo::FileListComponent::isNoneFile (recorder.clicked[0]));
            }
        }
        // The recorder is declared after the list and so destroyed before it; the list must not
        // keep a pointer to it.
        list.removeListener (&recorder);
    }
    thread.stopThread (2000);
}

TEST (FileChooserList, AFileChosenDuringTheReadIsSelectedWhenReadAndRowsAnswerClicksAndReturn)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ChooserTestFolder folder;
    // Three slices of files, so that the reading cannot end in one turn of the thread and the gate
    // finds it unfinished.
    constexpr int numFiles = 3 * nyo::FolderContentsList::entriesPerSlice;
    for (int i = 0; i < numFiles; ++i)
        folder.file ("preset " + juce::String (i) + ".syx");
    const auto chosen = folder.root.getChildFile ("preset 7.syx");
    juce::TimeSliceThread thread ("test list");
    thread.startThread();
    {
        nyo::FolderContentsList contents (nullptr, thread);
        ThreadGate gate (thread);
        gate.ready = [&contents] { return contents.getNumFiles() > 0; };
        // The gate joins the thread before the folder is set, so it is in place when the first
        // entries arrive.
        thread.addTimeSliceClient (&gate);
        contents.setDirectory (folder.root, true, true); // before the list, as the browser does
        nyo::FileListComponent list (contents);
        list.setSize (300, 200);
        ClickRecorder recorder;
        list.addListener (&recorder);
        ASSERT_TRUE (gate.entered.wait (MessageLoop::generousLimitMs));
        list.setSelectedFile (chosen); // part-read: waits for the end of the reading
        EXPECT_EQ (list.getNumSelectedFiles(), 0);
        gate.released.signal();

        ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! contents.isStillLoading(); }));
        // The list hears of changes by messages, so the end of the reading alone does not mean
        // that its rows and selection are up to date.
        ASSERT_TRUE (MessageLoop::runPosted());
        EXPECT_EQ (list.getModel()->getNumRows(), numFiles);
        ASSERT_EQ (list.getNumSelectedFiles(), 1);
        EXPECT_EQ (list.getSelectedFile (0), chosen);
        // The names sort by number and start at 0, so preset 7 is in row 7.
        EXPECT_EQ (list.getSelectedRow(), 7);

        // a row: double click and click; the list: Return on the selected row
        list.scrollToEnsureRowIsOnscreen (7);
        // A list has components only for rows in or near its view, so without the scrolling this
        // could be null.
        auto* item = list.getComponentForRowNumber (7);
        ASSERT_NE (item, nullptr);
        item->mouseDoubleClick (mouseEventOn (*item, { 5.0f, 5.0f }));
        EXPECT_EQ (recorder.doubleClicked, juce::Array<juce::File> ({ chosen }));
        list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Return reports through the same call as the double click, which makes two.
        EXPECT_EQ (recorder.doubleClicked.size(), 2);

        const auto other = folder.root.getChildFile ("preset 8.syx");
        auto* next = list.getComponentForRowNumber (8);
        ASSERT_NE (next, nullptr);
        // On a row a left click is reported and also moves the selection, unlike a left click
        // below the rows.
        next->mouseDown (mouseEventOn (*next, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ (recorder.clicked, juce::Array<juce::File> ({ other }));
        EXPECT_EQ (list.getSelectedFile (0), other);
        list.removeListener (&recorder);
    }
    thread.stopThread (2000);
}
