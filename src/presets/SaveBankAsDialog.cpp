#include "SaveBankAsDialog.h"

SaveBankAsDialog::SaveBankAsDialog (const juce::String& prompt)
  : promptLabel ("presetNumberLabel", prompt)
{
    setName ("SaveBankAsDialog");

    messageLabel.setFont (juce::Font (13.0f));
    addAndMakeVisible (messageLabel);
    promptLabel.setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (promptLabel);

    bankBox.setEditableText (true);
    bankBox.addItem ("A", 1);
    bankBox.addItem ("B", 2);
    bankBox.addItem ("C", 3);
    bankBox.setSelectedId (1, juce::dontSendNotification);
    bankBox.addListener (this);
    addAndMakeVisible (bankBox);

    saveButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
    for (auto* button : { &saveButton, &cancelButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    setSize (360, 200);
}

SaveBankAsDialog::~SaveBankAsDialog()
{
    bankBox.removeListener (this);
}

void SaveBankAsDialog::resized()
{
    const auto w = getWidth(), h = getHeight();
    // The prompt reads from the top, above the box: centred in a taller field its last line ran under the box.
    promptLabel.setBounds (10, 8, w - 20, 64);
    bankBox.setBounds (10, 76, 300, 24);
    saveButton.setBounds (w - 200, h - 40, 80, 24);
    cancelButton.setBounds (w - 100, h - 40, 80, 24);
    messageLabel.setBounds (10, h - 80, w - 20, 80);
}

int SaveBankAsDialog::finish (bool save)
{
    // The box's text decides, so that a typed letter counts as well as a picked item; a text that names no bank
    // gives 0, as CANCEL does.
    int result = 0;
    if (save)
        for (int i = 0; i < bankBox.getNumItems(); ++i)
            if (bankBox.getItemText (i).equalsIgnoreCase (bankBox.getText().trim()))
                result = i + 1;
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
    return result;
}

void SaveBankAsDialog::buttonClicked (juce::Button* button)
{
    finish (button == &saveButton);
}
