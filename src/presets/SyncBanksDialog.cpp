/*
 * Turns the sync choices into one integer of bit flags. The toggles hold the state: getSelection
 * reads them on demand, and result is a copy refreshed after changes. Both buttons lead through
 * buttonClicked to finish, which ends the enclosing dialog window's modal state.
 */
#include "SyncBanksDialog.h"

SyncBanksDialog::SyncBanksDialog (bool showSystemBackup)
  : systemBackupOffered (showSystemBackup)
{
    setName ("SyncBanksDialog");
    int y = 10;
    for (auto* toggle : { &bankA, &bankB, &bankC, &saveToggle })
    {
        toggle->setToggleState (true, juce::dontSendNotification);
        toggle->setBounds (10, y, 300, 30);
        toggle->addListener (this);
        addAndMakeVisible (toggle);
        y += 30;
    }
    systemToggle.setBounds (10, 150, 300, 30);
    systemToggle.addListener (this);
    // Added hidden and left unticked, so the initial selection is 1 + 2 + 4 + 8 = 15.
    addChildComponent (systemToggle);
    systemToggle.setVisible (showSystemBackup);

    // The warning's two sentences take five lines: room for all of them between the toggles and the buttons.
    warning.setFont (juce::Font (13.0f));
    warning.setJustificationType (juce::Justification::topLeft);
    warning.setBounds (10, 182, 340, 112);
    addAndMakeVisible (warning);

    syncButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    syncButton.setBounds (160, 300, 80, 30);
    cancelButton.setBounds (260, 300, 80, 30);
    for (auto* button : { &syncButton, &cancelButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }
    setSize (360, 340);
    result = getSelection();
}

SyncBanksDialog::~SyncBanksDialog() = default;

void SyncBanksDialog::setSelectionFlags (int selectionFlags)
{
    for (size_t bit = 0; bit < toggles.size(); ++bit)
        toggles[bit]->setToggleState ((selectionFlags & (1 << bit)) != 0, juce::dontSendNotification);
    // The toggles changed without notification, so buttonClicked did not refresh the copy.
    result = getSelection();
}

int SyncBanksDialog::getSelection() const
{
    int selection = 0;
    // setSelectionFlags can tick the hidden system toggle, so bit 4 is dropped unless offered:
    // flags 17 then read back as 1.
    for (size_t bit = 0; bit < toggles.size(); ++bit)
        if (toggles[bit]->getToggleState() && (bit != 4 || systemBackupOffered))
            selection |= 1 << bit;
    return selection;
}

int SyncBanksDialog::finish (bool sync)
{
    result = getSelection();
    // SYNC with nothing ticked also gives 0, the same value as CANCEL.
    const auto ended = sync ? result : 0;
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (ended);
    return ended;
}

void SyncBanksDialog::buttonClicked (juce::Button* button)
{
    if (button == &syncButton || button == &cancelButton)
        finish (button == &syncButton);
    else
        result = getSelection();
}
