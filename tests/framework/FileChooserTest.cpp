/*
 * Tests the file chooser at three levels: browse calls answered by scripted dialogs that record
 * each request, the native service with an installed function, and the real modal dialog box. A
 * call to runDialog returns only when its box is closed, so a test queues its script with
 * whenTheBoxShows first, and the script then acts on the box from inside the modal loop. The key
 * tests send key presses through the box's peer, first telling it that it has the keyboard. A box
 * that the keys leave open is cancelled, which turns a lost key into a failed check instead of a
 * hanging run.
 */
#include "framework/FileChooser.h"

#include "ChooserTestFolder.h"
#include "framework/FileChooserDialogBox.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace
{
using Flags = juce::FileBrowserComponent::FileChooserFlags;

/** Finds the modal chooser box once it runs and lets script act on it. */
void whenTheBoxShows (std::function<void (nyo::FileChooserDialogBox&)> script)
{
    // Held by a shared pointer so that the function can capture itself and be queued again. The
    // stored lambda then owns a copy of the pointer to its own holder, a cycle that lasts until
    // the function is cleared.
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [attempt, script]
    {
        // Index 0 is the frontmost modal component. It is null before the dialog runs, and the
        // cast also gives null for another kind of modal component, so both cases lead to another
        // attempt.
        auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);
        if (auto* box = dynamic_cast<nyo::FileChooserDialogBox*> (modal))
        {
            script (*box);
            *attempt = nullptr; // ends the self-reference
            return;
        }
        // Tries again after 20 ms by way of the message loop, which the modal dialog keeps
        // running.
        juce::Timer::callAfterDelay (20,
                                     [attempt]
                                     {
                                         if (*attempt)
                                             (*attempt)();
                                     });
    };
    // Posted and not called at once, because the caller opens the dialog only after this function
    // has returned.
    juce::MessageManager::callAsync ([attempt] { (*attempt)(); });
}
} // namespace

TEST (FileChooser, BrowseCallsAskTheSeamWithEverythingTheDialogOffers)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ChooserTestFolder folder;
    ScriptedDialogsScope scope;
    const juce::StringArray recent { "/recent/one.syx" };
    nyo::FileChooser chooser ("Select File To Export Preset...", folder.root, "*.syx", false, &recent, "/ws", true,
                              true);
    // Pairs a browse call with the exact flags it has to ask for. The flags are compared as a
    // whole, so one flag too many fails as well as a missing one.
    struct Case
    {
        std::function<bool()> browse;
        int flags;
    };
    const Case cases[] = {
        { [&] { return chooser.browseForFileToOpen(); }, Flags::openMode | Flags::canSelectFiles },
        { [&] { return chooser.browseForFileToSave (true); },
          Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting },
        { [&] { return chooser.browseForDirectory(); }, Flags::openMode | Flags::canSelectDirectories },
    };
    for (const auto& c : cases)
    {
        // The answer has to be queued before the browse call, which returns with the dialog's
        // result. It holds false for stripPresetNumbers and true for unlinkGlobalBlocks, so a
        // mix-up of the two would show below.
        scope.dialogs.answerFile ({ folder.root.getChildFile ("out.syx"), false, true });
        EXPECT_TRUE (c.browse());
        const auto& request = scope.dialogs.getFileRequests().back();
        EXPECT_EQ (request.browserFlags, c.flags);
        EXPECT_EQ (request.title, "Select File To Export Preset...");
        EXPECT_EQ (request.patterns, "*.syx");
        EXPECT_EQ (request.extraRoots, recent);
        EXPECT_EQ (request.workspaceFolder, "/ws");
        EXPECT_TRUE (request.showStripPresetNumbers && request.showUnlinkGlobalBlocks);
        EXPECT_EQ (chooser.getResult(), folder.root.getChildFile ("out.syx"));
        EXPECT_FALSE (chooser.stripPresetNumbers);
        EXPECT_TRUE (chooser.unlinkGlobalBlocks);
    }

    // a cancelled dialog leaves no result and the flags as they were
    scope.dialogs.answerFile ({});
    EXPECT_FALSE (chooser.browseForFileToOpen());
    EXPECT_EQ (chooser.getResult(), juce::File());
    // Still true from the last answer in the loop.
    EXPECT_TRUE (chooser.unlinkGlobalBlocks);

    // A pattern of blanks counts as no pattern and is asked for as *, which matches every file
    // name.
    nyo::FileChooser blank ("t", folder.root, "  ");
    scope.dialogs.answerFile ({});
    blank.browseForFileToOpen();
    EXPECT_EQ (scope.dialogs.getFileRequests().back().patterns, "*");
}

TEST (FileChooser, TheNativeServiceShowsTheInstalledDialogForEveryFileDialog)
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::vector<DialogService::FileRequest> asked;
    NativeDialogService::setFileDialog (
        [&] (const DialogService::FileRequest& request)
        {
            asked.push_back (request);
            return DialogService::FileResult { juce::File ("/chosen.syx"), true, false };
        });
    NativeDialogService native;
    const auto files =
        native.chooseFiles ("Open", juce::File ("/start"), "*.syx", Flags::openMode | Flags::canSelectFiles);
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].title, "Open");
    EXPECT_EQ (files, juce::Array<juce::File> { juce::File ("/chosen.syx") });
    // The single-file call goes through the same installed function and passes its toggles on with
    // the file.
    EXPECT_TRUE (native.chooseFile ({}).stripPresetNumbers);
    // The installed function is static state that outlasts this service object, and it refers to
    // the local vector, so it has to be taken out before the test ends.
    NativeDialogService::setFileDialog (nullptr);
    EXPECT_FALSE (NativeDialogService::hasFileDialog());
}

TEST (FileChooser, TheDialogReturnsTheTypedNameWithItsExtensionAndBothToggles)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ChooserTestFolder folder;
    DialogService::FileRequest request;
    request.title = "Save";
    request.initialLocation = folder.root;
    request.patterns = "*.syx";
    request.browserFlags = Flags::saveMode | Flags::canSelectFiles;
    request.workspaceFolder = folder.root.getFullPathName();
    // Only this toggle is asked for, so the result also shows what the other one gives when it
    // isn't on display.
    request.showUnlinkGlobalBlocks = true;

    whenTheBoxShows (
        [] (nyo::FileChooserDialogBox& box)
        {
            // The name does not fit *.syx, so its extension is replaced: foo.txt comes back as
            // foo.syx, not as foo.txt.syx. The second argument sends the change to the listeners.
            box.getBrowser().getNameBox().setText ("foo.txt", true);
            box.unlinkGlobalBlocks = true;
            box.okButtonPressed();
        });
    const auto result = nyo::FileChooser::runDialog (request);
    EXPECT_EQ (result.file, folder.root.getChildFile ("foo.syx"));
    EXPECT_TRUE (result.stripPresetNumbers) << "on, also when its toggle is hidden";
    EXPECT_TRUE (result.unlinkGlobalBlocks);

    // The same request, closed without OK: the start folder in it must not come back as a choice.
    whenTheBoxShows ([] (nyo::FileChooserDialogBox& box) { box.closeButtonPressed(); });
    EXPECT_FALSE (nyo::FileChooser::runDialog (request).wasChosen());
}

TEST (FileChooser, TheDialogIsCentredOverTheFocusedWindow)
{
    // Only the bounds are needed, so the component is never put on the desktop.
    juce::Component window;
    window.setBounds (100, 50, 1000, 800);
    // The window's middle less 300 each way: 100 + 1000 / 2 - 300 = 300 and 50 + 800 / 2 - 300 =
    // 150.
    EXPECT_EQ (nyo::FileChooser::placementOver (&window), juce::Point<int> (300, 150));
    window.setBounds (0, 0, 301, 301);
    // The window's size is halved first: 301 / 2 is 150, and 150 - 300 is -150. Halving the
    // difference, (301 - 600) / 2, would give -149. A small window leads to negative coordinates,
    // which are kept.
    EXPECT_EQ (nyo::FileChooser::placementOver (&window), juce::Point<int> (-150, -150)) << "halves toward zero";
    EXPECT_EQ (nyo::FileChooser::placementOver (nullptr), juce::Point<int> (-1, -1));
}

namespace
{
/** Keys as the window system hands them to the dialog: to its peer, which passes them to the focused component. */
void press (nyo::FileChooserDialogBox& box, const juce::KeyPress& key)
{
    // A failure here leaves only this helper; the script that called it goes on.
    ASSERT_NE (box.getPeer(), nullptr);
    box.getPeer()->handleKeyPress (key);
}

/** The window system's word that the dialog's new window has the keyboard, which arrives after the dialog showed. */
void windowGetsTheKeyboard (nyo::FileChooserDialogBox& box)
{
    ASSERT_NE (box.getPeer(), nullptr);
    box.getPeer()->handleFocusGain();
}

// Sends each character as a key press of its own, so the text takes the way of real typing and
// does not bypass the key handling as setText would.
void typeText (nyo::FileChooserDialogBox& box, const juce::String& text)
{
    for (auto c : text)
        press (box, juce::KeyPress ((int) c, {}, c));
}

/** Runs the dialog with script acting on it once it shows; a dialog the keys do not close (the name box and the
    buttons answer them by messages) is cancelled. */
DialogService::FileResult runDialogWithKeys (const DialogService::FileRequest& request,
                                             std::function<void (nyo::FileChooserDialogBox&)> script)
{
    whenTheBoxShows (
        [script] (nyo::FileChooserDialogBox& box)
        {
            script (box);
            // Some keys take effect only with later messages, so these are run here, inside the
            // modal loop. If the box is still modal at the time limit, it is closed and the result
            // holds no choice.
            if (! MessageLoop::runUntil ([&box] { return ! box.isCurrentlyModal(); }))
                box.closeButtonPressed();
        });
    return nyo::FileChooser::runDialog (request);
}

/** Whether the browser's list shows rows rows (it takes a folder's entries by a message after reading them). */
bool listShowsRows (nyo::FileChooserDialogBox& box, int rows)
{
    auto* list = box.getBrowser().getDisplayComponent();
    // The viewport's content is as high as all rows together, so three rows are there once it
    // reaches three row heights.
    return list->getViewport()->getViewedComponent()->getHeight() >= rows * list->getRowHeight();
}
} // namespace

TEST (FileChooserOnTheDisplay, AFileIsChosenByKeysAloneByItsTypedPathOrByArrowsInTheList)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ChooserTestFolder folder;
    const auto elsewhere = folder.file ("elsewhere/notes.txt"); // not offered by the pattern, typed in full
    folder.file ("first.syx");
    const auto second = folder.file ("second.syx");
    DialogService::FileRequest request;
    request.title = "Select a Firmware File...";
    request.initialLocation = folder.root;
    request.patterns = "*.syx";
    request.browserFlags = Flags::openMode | Flags::canSelectFiles;

    // A typed path: Return opens its folder with the name filled in, a second Return opens the file.
    const auto typed = runDialogWithKeys (request,
                                          [&] (nyo::FileChooserDialogBox& box)
                                          {
                                              windowGetsTheKeyboard (box);
                                              typeText (box, elsewhere.getFullPathName());
                                              press (box, juce::KeyPress (juce::KeyPress::returnKey));
                                              press (box, juce::KeyPress (juce::KeyPress::returnKey));
                                          });
    EXPECT_EQ (typed.file.getFullPathName(), elsewhere.getFullPathName());

    // Shift+Tab from the name box reaches the list (the folder first, then the files); Down steps through it and
    // Return opens the highlighted file.
    const auto picked = runDialogWithKeys (
        request,
        [&] (nyo::FileChooserDialogBox& box)
        {
            // Arrow keys sent before the entries arrive would step through an empty list. A failed
            // assertion leaves this script only, and runDialogWithKeys then closes the box.
            ASSERT_TRUE (MessageLoop::runUntil ([&box] { return listShowsRows (box, 3); }));
            windowGetsTheKeyboard (box);
            press (box, juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
            ASSERT_TRUE (box.getBrowser().getDisplayComponent()->hasKeyboardFocus (true));
            // Nothing is highlighted at first, so the three steps land on the folder elsewhere, on
            // first.syx and on second.syx.
            for (int i = 0; i < 3; ++i)
                press (box, juce::KeyPress (juce::KeyPress::downKey));
            // Moving the highlight must already have filled in the name, before Return is pressed.
            EXPECT_EQ (box.getBrowser().getNameBox().getText(), "second.syx");
            press (box, juce::KeyPress (juce::KeyPress::returnKey));
        });
    EXPECT_EQ (picked.file.getFullPathName(), second.getFullPathName());
}
