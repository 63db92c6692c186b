/*
 * Edits an asset name and a file name side by side and hands both back through references, so the
 * caller's strings must outlive the dialog. While the link toggle is on, an edit in one field
 * rewrites the other through linkFrom. Buttons and keys all end in finish, which stores the texts
 * for every result, 0 included, so the caller has to go by the result.
 */
#include "RenameAssetDialog.h"

RenameAssetDialog::RenameAssetDialog (juce::String& assetName, juce::String& fileName)
  : originalAssetName (assetName),
    originalFileName (fileName),
    assetNameOut (assetName),
    fileNameOut (fileName)
{
    // Until an edit is made with the link on, switching it on derives the file name from the asset
    // name.
    lastEdited = &assetNameField;
    for (auto* editor : { &assetNameField, &fileNameField })
    {
        editor->setMultiLine (false);
        editor->addListener (this);
        addAndMakeVisible (editor);
    }
    assetNameField.setInputRestrictions (assetNameLimit, assetNameCharacters);
    fileNameField.setInputRestrictions (fileNameLimit, fileNameCharacters);
    assetNameField.setSelectAllWhenFocused (true);
    fileNameField.setText (fileName, false);
    assetNameField.setText (assetName, false);

    // Attached labels sit above their fields and follow them, so resized() places only the fields
    // and must leave room above each.
    fileNameLabel.attachToComponent (&fileNameField, false);
    assetNameLabel.attachToComponent (&assetNameField, false);
    addAndMakeVisible (fileNameLabel);
    addAndMakeVisible (assetNameLabel);

    for (auto* button : { &renameButton, &resetButton, &cancelButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }
    // The shortcuts serve when no text field has the focus; a focused field reports these keys
    // through the textEditor callbacks, with the same results.
    cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
    renameButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    linkToggle.setToggleState (false, juce::dontSendNotification);
    linkToggle.addListener (this);
    addAndMakeVisible (linkToggle);

    setSize (360, 200);
    assetNameField.setWantsKeyboardFocus (true);
    setWantsKeyboardFocus (false);
    assetNameField.grabKeyboardFocus();
}

RenameAssetDialog::~RenameAssetDialog() = default;

juce::String RenameAssetDialog::fileNameForAssetName (const juce::String& assetName)
{
    return juce::File::createLegalFileName (assetName) + ".syx";
}

juce::String RenameAssetDialog::assetNameForFileName (const juce::String& fileName)
{
    // Only the last extension goes: "Lead.v2.syx" gives "Lead.v2". With the dot at 0 (".syx") or
    // absent (-1) the name is returned whole.
    const auto dot = fileName.lastIndexOfChar ('.');
    return dot > 0 ? fileName.substring (0, dot) : fileName;
}

// Writes the other field without a change notification. Otherwise the edit would echo back: "A:B"
// gives the file name "AB.syx", which would in turn cut the asset name to "AB" while the user
// types.
void RenameAssetDialog::linkFrom (juce::TextEditor& edited)
{
    if (&edited == &assetNameField)
        fileNameField.setText (fileNameForAssetName (assetNameField.getText()), false);
    else
        assetNameField.setText (assetNameForFileName (fileNameField.getText()), false);
}

void RenameAssetDialog::textEditorTextChanged (juce::TextEditor& editor)
{
    if (! linkToggle.getToggleState())
        return;
    lastEdited = &editor;
    linkFrom (editor);
}

void RenameAssetDialog::textEditorReturnKeyPressed (juce::TextEditor&)
{
    finish (linkToggle.getToggleState() ? 2 : 1);
}

void RenameAssetDialog::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    finish (0);
}

void RenameAssetDialog::buttonClicked (juce::Button* button)
{
    if (button == &linkToggle)
    {
        // The toggle has already flipped when this runs, so this is the moment of switching on;
        // switching off leaves both texts alone.
        if (linkToggle.getToggleState() && lastEdited != nullptr)
            linkFrom (*lastEdited);
    }
    else if (button == &resetButton)
    {
        // The original names need not derive from each other; with the link still on, the next
        // keystroke would overwrite one of them.
        linkToggle.setToggleState (false, juce::dontSendNotification);
        fileNameField.setText (originalFileName, false);
        assetNameField.setText (originalAssetName, false);
    }
    else if (button == &renameButton)
        finish (linkToggle.getToggleState() ? 2 : 1);
    else if (button == &cancelButton)
        finish (0);
}

int RenameAssetDialog::finish (int result)
{
    // Stored before the modal state ends, so the caller finds the texts in place once it gets the
    // result.
    fileNameOut = fileNameField.getText();
    assetNameOut = assetNameField.getText();
    if (auto* modal = findParentComponentOfClass<juce::DialogWindow>())
        modal->exitModalState (result);
    else if (isCurrentlyModal())
        exitModalState (result);
    return result;
}

void RenameAssetDialog::resized()
{
    const auto w = getWidth(), h = getHeight();
    assetNameField.setBounds (10, 30, 340, 24);
    fileNameField.setBounds (10, 80, 340, 24);
    linkToggle.setBounds (10, 120, 340, 24);
    renameButton.setBounds (w - 300, h - 40, 80, 24);
    resetButton.setBounds (w - 200, h - 40, 80, 24);
    cancelButton.setBounds (w - 100, h - 40, 80, 24);
}
