/*
 * Checks that the dialog turns its bank box into a number, 1 to 3 for banks A to C and 0 for no
 * bank, first by calling finish directly and then through the buttons of a modal window. A last
 * test checks that the prompt fits above the box.
 */
#include "presets/SaveBankAsDialog.h"

#include "support/LabelText.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

TEST (PresetDialogBank, SaveReturnsTheChosenBankAndCancelOrAStrangeTextReturnsZero)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::ComboBox&)> choose;
        bool save;
        int expected;
    };
    // Typed text counts as well as a pick, in small letters too: "b" gives 2. "D" names no bank
    // and gives 0, as does Cancel after a valid pick.
    const Case cases[] = {
        { "default", [] (juce::ComboBox&) {}, true, 1 },
        { "picked C", [] (juce::ComboBox& box) { box.setSelectedId (3, juce::sendNotificationSync); }, true, 3 },
        { "typed b", [] (juce::ComboBox& box) { box.setText ("b", juce::sendNotificationSync); }, true, 2 },
        { "typed D", [] (juce::ComboBox& box) { box.setText ("D", juce::sendNotificationSync); }, true, 0 },
        { "cancel", [] (juce::ComboBox& box) { box.setSelectedId (2, juce::sendNotificationSync); }, false, 0 },
    };
    for (const auto& c : cases)
    {
        SaveBankAsDialog dialog (SaveBankAsDialog::bankFilePrompt);
        EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 360, 200));
        c.choose (dialog.getBankBox());
        EXPECT_EQ (dialog.finish (c.save), c.expected) << c.what;
    }
}

TEST (PresetDialogBank, ButtonsEndTheEnclosingDialogWindow)
{
    for (const auto save : { true, false })
    {
        juce::DialogWindow window ("Select Bank For Bank File...", juce::Colours::lightgrey, true, false);
        auto* dialog = new SaveBankAsDialog (SaveBankAsDialog::bankFilePrompt);
        // The window takes ownership of the dialog and deletes it, so the test must not.
        window.setContentOwned (dialog, true);
        dialog->getBankBox().setSelectedId (2, juce::sendNotificationSync);
        // Starts at -1 because 0 is a real outcome, that of Cancel; the wait below ends on either
        // button.
        int result = -1;
        window.enterModalState (false, juce::ModalCallbackFunction::create ([&result] (int r) { result = r; }));
        (save ? dialog->getSaveButton() : dialog->getCancelButton()).triggerClick();
        EXPECT_TRUE (MessageLoop::runUntil ([&result] { return result >= 0; }));
        EXPECT_EQ (result, save ? 2 : 0);
    }
}

TEST (PresetDialogBank, ThePromptIsReadWholeAboveTheBox)
{
    // The second prompt is far longer and has a line break, so it tests the room above the box.
    for (const auto* prompt :
         { SaveBankAsDialog::bankFilePrompt,
           "Warning!!!  This will overwrite the selected bank in the hardware with the currently edited bank!\nSelect "
           "target bank." })
    {
        SaveBankAsDialog dialog (prompt);
        const auto& label = dialog.getPromptLabel();
        EXPECT_TRUE (labelTextFits (label)) << prompt;
        EXPECT_LE (label.getBottom(), dialog.getBankBox().getY()) << prompt;
    }
}
