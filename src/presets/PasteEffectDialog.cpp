/*
 * Builds the name dialog and turns each way of closing it into one result number. The two buttons,
 * their shortcuts and the editor's Return and Escape keys all end in finish, which hands back the
 * text and closes the window.
 */
#include "PasteEffectDialog.h"

// The dialog edits its own copy and keeps a reference to the caller's string, which therefore has
// to outlive the dialog.
PasteEffectDialog::PasteEffectDialog (juce::String& nameToEdit)
  : name (nameToEdit),
    resultName (nameToEdit)
{
    setName ("PasteEffectDialog");

    messageLabel.setFont (juce::Font (13.0f));
    addAndMakeVisible (messageLabel);

    nameEditor.setMultiLine (false);
    nameEditor.setInputRestrictions (maxNameLength, getAllowedCharacters());
    nameEditor.setText (name, false);
    nameEditor.addListener (this);
    addAndMakeVisible (nameEditor);
    // The attached label places itself above the editor and follows it, so resized does not
    // position it.
    nameLabel.attachToComponent (&nameEditor, false);
    addAndMakeVisible (nameLabel);
    nameEditor.setWantsKeyboardFocus (true);

    // Both are always on: the caller always gets an enabled, saved effect.
    for (auto* toggle : { &enableToggle, &saveToggle })
    {
        toggle->setToggleState (true, juce::dontSendNotification);
        // Added without being made visible, yet finish still reads their state, so SAVE gives 1 +
        // 2 + 4 = 7.
        addChildComponent (toggle);
    }

    cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
    saveButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    for (auto* button : { &saveButton, &cancelButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    // Comes last because setting the size calls resized, which lays out the children.
    setSize (360, 200);
}

PasteEffectDialog::~PasteEffectDialog()
{
    nameEditor.removeListener (this);
}

juce::String PasteEffectDialog::getAllowedCharacters()
{
    return " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz~!@#$%^&*()_+-=`{}|[]\\\";:<>?./',";
}

void PasteEffectDialog::resized()
{
    const auto w = getWidth(), h = getHeight();
    nameEditor.setBounds (10, 40, 340, 24);
    enableToggle.setBounds (10, 80, 340, 24);
    saveToggle.setBounds (10, 120, 340, 24);
    saveButton.setBounds (w - 200, h - 40, 80, 24);
    cancelButton.setBounds (w - 100, h - 40, 80, 24);
    // At 360 by 200 this area starts at y 120 and reaches behind the buttons at y 160; they were
    // added later and so lie in front.
    messageLabel.setBounds (10, h - 80, w - 20, 80);
}

// The text is written back on CANCEL too, so the caller has to test the result for 0 before using
// the name.
int PasteEffectDialog::finish (bool save)
{
    resultName = nameEditor.getText();
    const auto result = save ? 1 + (enableToggle.getToggleState() ? 2 : 0) + (saveToggle.getToggleState() ? 4 : 0) : 0;
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
    return result;
}

void PasteEffectDialog::buttonClicked (juce::Button* button)
{
    // Only the two buttons report here, so anything but SAVE is CANCEL.
    finish (button == &saveButton);
}

void PasteEffectDialog::textEditorReturnKeyPressed (juce::TextEditor&)
{
    finish (true);
}

void PasteEffectDialog::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    finish (false);
}
