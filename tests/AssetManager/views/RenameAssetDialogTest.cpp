// The rename dialog driven by synthetic keys: what each field takes, how the link writes the other name, RESET, and
// the result the dialog ends with.

#include "AssetManager/views/RenameAssetDialog.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// The two strings stand before the dialog because its constructor takes them and finish() leaves
// its result in them; members are destroyed in reverse order, so the strings also outlive the
// dialog.
struct RenameAssetDialogKeys : testing::Test
{
    juce::String assetName { "Old Name" }, fileName { "Old Name.syx" };
    RenameAssetDialog dialog { assetName, fileName };

    /** Types text key by key into a field, then lets its change notice arrive. */
    static void type (juce::TextEditor& field, const juce::String& text)
    {
        // A key press goes through the field's input filter as real typing does, which setText()
        // would not show.
        for (auto c : text)
            field.keyPressed (juce::KeyPress ((int) c, 0, c));
        MessageLoop::runPosted();
    }

    // The false keeps the change notice back, so emptying a field neither makes the link rewrite
    // the other name nor counts as an edit.
    static void clear (juce::TextEditor& field) { field.setText ({}, false); }
};
} // namespace

TEST_F (RenameAssetDialogKeys, TheLinkWritesALegalFileNameOrAnAssetNameWithoutExtension)
{
    dialog.getLinkToggle().setToggleState (true, juce::sendNotificationSync);
    clear (dialog.getAssetNameField());
    // The colon may stand in an asset name but not in a file name, so the link drops it and adds
    // the extension.
    type (dialog.getAssetNameField(), "Clean: Lead");
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return dialog.getFileNameField().getText() == "Clean Lead.syx"; }))
        << dialog.getFileNameField().getText();

    clear (dialog.getFileNameField());
    // The link takes off the last extension and keeps earlier dots.
    type (dialog.getFileNameField(), "My.Tone.syx");
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return dialog.getAssetNameField().getText() == "My.Tone"; }))
        << dialog.getAssetNameField().getText();
    // A leading dot does not start an extension here; cutting at it would leave an empty asset
    // name.
    EXPECT_EQ (RenameAssetDialog::assetNameForFileName (".hidden"), ".hidden");
}

TEST_F (RenameAssetDialogKeys, EachFieldRefusesWhatItsNameCannotHold)
{
    clear (dialog.getAssetNameField());
    // Of the 33 characters typed, 31 stay: that is the longest asset name the field takes.
    type (dialog.getAssetNameField(), juce::String::repeatedString ("a", 32) + "\xc3\xa9");
    EXPECT_EQ (dialog.getAssetNameField().getText(), juce::String::repeatedString ("a", 31));

    clear (dialog.getFileNameField());
    type (dialog.getFileNameField(), "a*b?c/d:e");
    EXPECT_EQ (dialog.getFileNameField().getText(), "abcde");
}

TEST_F (RenameAssetDialogKeys, TurningTheLinkOnDerivesFromTheFieldEditedLastAndResetPutsAllBack)
{
    clear (dialog.getFileNameField());
    type (dialog.getFileNameField(), "Typed.syx"); // link off: the asset field stays the one edited last
    // The asset field is still the source, so "Old Name" replaces the typed "Typed.syx" with "Old
    // Name.syx".
    dialog.getLinkToggle().setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (dialog.getFileNameField().getText(), "Old Name.syx");

    // With the link on, typing here makes the file field the source, so the next off and on
    // derives the asset name from it.
    type (dialog.getFileNameField(), "X");
    MessageLoop::runPosted();
    dialog.getLinkToggle().setToggleState (false, juce::sendNotificationSync);
    dialog.getLinkToggle().setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (dialog.getAssetNameField().getText(),
               RenameAssetDialog::assetNameForFileName (dialog.getFileNameField().getText()));

    // triggerClick() posts its click as a message, so the reset has not happened until the
    // messages have run.
    dialog.getResetButton().triggerClick();
    MessageLoop::runPosted();
    EXPECT_FALSE (dialog.getLinkToggle().getToggleState());
    EXPECT_EQ (dialog.getAssetNameField().getText(), "Old Name");
    EXPECT_EQ (dialog.getFileNameField().getText(), "Old Name.syx");
}

TEST_F (RenameAssetDialogKeys, RenameEndsWithTheLinkStateAndHandsBothNamesBack)
{
    clear (dialog.getAssetNameField());
    type (dialog.getAssetNameField(), "New");
    // The result code carries the link state: 2 with the link on, 1 with it off, as here.
    EXPECT_EQ (dialog.finish (dialog.getLinkToggle().getToggleState() ? 2 : 1), 1);
    EXPECT_EQ (assetName, "New");
    EXPECT_EQ (fileName, "Old Name.syx");
    dialog.getLinkToggle().setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (dialog.getAssetNameField().getText(), "New");
}
