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
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [attempt, script]
    {
        auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);
        if (auto* box = dynamic_cast<nyo::FileChooserDialogBox*> (modal))
        {
            script (*box);
            *attempt = nullptr; // ends the self-reference
            return;
        }
        juce::Timer::callAfterDelay (20,
                                     [attempt]
                                     {
                                         if (*attempt)
                                             (*attempt)();
                                     });
    };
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
    EXPECT_TRUE (chooser.unlinkGlobalBlocks);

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
    EXPECT_TRUE (native.chooseFile ({}).stripPresetNumbers);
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
    request.showUnlinkGlobalBlocks = true;

    whenTheBoxShows (
        [] (nyo::FileChooserDialogBox& box)
        {
            box.getBrowser().getNameBox().setText ("foo.txt", true);
            box.unlinkGlobalBlocks = true;
            box.okButtonPressed();
        });
    const auto result = nyo::FileChooser::runDialog (request);
    EXPECT_EQ (result.file, folder.root.getChildFile ("foo.syx"));
    EXPECT_TRUE (result.stripPresetNumbers) << "on, also when its toggle is hidden";
    EXPECT_TRUE (result.unlinkGlobalBlocks);

    whenTheBoxShows ([] (nyo::FileChooserDialogBox& box) { box.closeButtonPressed(); });
    EXPECT_FALSE (nyo::FileChooser::runDialog (request).wasChosen());
}

TEST (FileChooser, TheDialogIsCentredOverTheFocusedWindow)
{
    juce::Component window;
    window.setBounds (100, 50, 1000, 800);
    EXPECT_EQ (nyo::FileChooser::placementOver (&window), juce::Point<int> (300, 150));
    window.setBounds (0, 0, 301, 301);
    EXPECT_EQ (nyo::FileChooser::placementOver (&window), juce::Point<int> (-150, -150)) << "halves toward zero";
    EXPECT_EQ (nyo::FileChooser::placementOver (nullptr), juce::Point<int> (-1, -1));
}
