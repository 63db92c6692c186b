#pragma once

// The choice of a sync and backup: which of the unit's banks to sync, whether to save them, and (second generation
// only) whether to back up the unit's system bank. Shown through DialogService's modal component dialog; SYNC ends
// the enclosing dialog window's modal state with the selection flags, CANCEL with 0. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class SyncBanksDialog final : public juce::Component, private juce::Button::Listener
{
public:
    /** showSystemBackup: the system-backup toggle is offered (the second-generation unit). */
    explicit SyncBanksDialog (bool showSystemBackup);
    ~SyncBanksDialog() override;

    /** Sets the five toggles from bits 0 .. 4 (A, B, C, save, system backup) without notification. */
    void setSelectionFlags (int selectionFlags);

    /** The selection of the toggles: bit 0 A, 1 B, 2 C, 3 save, 4 system backup (only while it is offered). */
    int getSelection() const;

    /** Ends the enclosing dialog window's modal state with the selection (SYNC) or 0 (CANCEL) and returns it. */
    int finish (bool sync);

    juce::Button& getToggle (int bit) noexcept { return *toggles[(size_t) bit]; }
    juce::Button& getSyncButton() noexcept { return syncButton; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }
    const juce::Label& getWarning() const noexcept { return warning; }

    static constexpr const char* warningText =
        "WARNING! Performing a sync using FW 5.04+ will cycle through presets while syncing.\n"
        "Mute / zero output volume speakers / monitors while performing a sync to avoid possible overloading.";

private:
    void buttonClicked (juce::Button* button) override;

    const bool systemBackupOffered;
    juce::ToggleButton bankA { "Sync Bank A." }, bankB { "Sync Bank B." }, bankC { "Sync Bank C." };
    juce::ToggleButton saveToggle { "Backup banks to disk while you're at it." };
    juce::ToggleButton systemToggle { "Create System Backup." };
    std::array<juce::ToggleButton*, 5> toggles { &bankA, &bankB, &bankC, &saveToggle, &systemToggle };
    juce::Label warning { "warning", warningText };
    juce::TextButton syncButton { "SYNC" }, cancelButton { "CANCEL" };
    int result = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SyncBanksDialog)
};
