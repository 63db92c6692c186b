/*
 * Clicks the purchase dialog's link and OK button and checks the address handed to the launcher
 * and the modal result.
 */
#include "controlunit/PurchaseDialog.h"

#include "framework/DialogService.h"
#include "support/MessageLoop.h"
#include "support/RecordingLinkLauncher.h"

#include <gtest/gtest.h>

TEST (PurchaseDialog, LinkOpensTheMakersSiteThroughTheLauncher)
{
    RecordingLinkLauncher links;
    PurchaseDialog dialog;
    EXPECT_EQ (dialog.getInfoLabel().getText(), PurchaseDialog::infoText);
    // The click is delivered by the message loop, hence the wait before the list is read.
    dialog.getWebLink().triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&links] { return ! links.opened.empty(); }));
    ASSERT_EQ (links.opened.size(), 1u);
    EXPECT_EQ (links.opened[0], "https://www.corvane-audio.com?ref=QorEdit");
}

TEST (PurchaseDialog, OkEndsItsDialogWindowWithOne)
{
    PurchaseDialog dialog;
    // Posted beforehand, because showModalComponent returns only once the dialog has ended.
    juce::MessageManager::callAsync ([&dialog] { dialog.getOkButton().triggerClick(); });
    NativeDialogService dialogs;
    EXPECT_EQ (
        dialogs.showModalComponent (PurchaseDialog::title, dialog, nullptr, juce::Colours::lightgrey, true, false), 1);
}
