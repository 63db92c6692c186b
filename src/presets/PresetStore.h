#pragma once

// Every kind of store of the edited preset (back into its source, into the unit's edit buffer or a numbered
// location, a new location, the database only, a preset file, a CSV file) and the upload of a whole bank to the
// unit with its progress window. Works on PresetManager's fields. Message thread.

#include "framework/ClockAlarm.h"
#include "midi/iQorFxMidiProtocol.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

class PresetManager;
class AssetDB;

class PresetStore
{
public:
    explicit PresetStore (PresetManager& owner) : manager (owner) {}

    /** Stores the edited preset as type says (PresetManager::PresetTypes). False, and the user is told why unless
        they cancelled a dialog themselves, when nothing was stored. */
    bool storePreset (int presetNumber, int type, int remote);

    void sendBankToHardware (int bank);
    void buttonClicked (juce::Button* button);

    /** Replaces the global-block links of a second-generation image by plain blocks, numbering it as slot; false,
        image untouched, for an image of another size or one that does not decode. */
    static bool unlinkGlobalBlocks (uint8_t* image, int size, int slot);

    /** The unit answered with a status: a store waiting for the unit is finished when the status confirms it, and
        reported as not stored when the status refuses it. Other statuses change nothing. */
    void unitAnswered (const iQorFxMidiProtocol::STATUSINFO& status);
    /** The protocol sent a change message: an upload that has gone out starts the unit's time to answer the store.
        A store the unit has not confirmed once that time has passed on the clock is reported as not confirmed. */
    void protocolChanged();
    /** Whether a store waits for the unit to confirm it. */
    bool isAwaitingConfirmation() const noexcept { return awaited.has_value(); }
    /** How long the unit has to confirm a store once its image has gone out: the setting "MIDIResponseTimeout" when
        set, else the unit's own reply time. */
    static int confirmationWaitMs() noexcept;

    static constexpr const char* busyTitle = "Unit busy";
    static constexpr const char* busyText = "The unit is busy with a transfer: the preset was not stored.";
    static constexpr const char* notStoredTitle = "Preset not stored";
    static constexpr const char* exportTitle = "Select File To Export Preset...";
    static constexpr int storeRetryMs = 100; // how often a put-off send of the edit buffer looks at the unit again
    static constexpr const char* refusedText = "The unit refused to store the preset (it may be busy).";
    static constexpr const char* unconfirmedText = "The unit did not confirm that it stored the preset.";
    static constexpr const char* stillEditedText = "The preset stays marked as edited: store it again.";

private:
    bool storeToSource (int n, int remote);
    bool storeToDatabaseOnly (int n);
    bool storeToNewLocation (int n);
    bool storeToPresetFile (int n);
    bool storeToUnit (int type);
    bool storeToCsv();
    bool closeWithoutStoring();

    /** The source's asset of n gets the temporary image; a failed write of its file is reported. */
    bool writeSourceAsset (int n, bool refreshInfo, bool writeFile);
    void reportNotStored (const juce::String& why);
    uint8_t* image();
    int imageSize();

    /** A store whose image (or save request) went to the unit, waiting for the unit's answer. */
    struct Awaited
    {
        int presetNumber = 0;    // 1-based
        int command = 0;         // the request the unit's status answers (second generation)
        bool clearsEdit = false; // a confirmed store marks the edited preset unchanged
        uint32_t loads = 0;      // the preset load count when it was sent: a later load keeps its own edit state
        uint32_t edits = 0;      // the edit count when it was sent: a later edit keeps the preset marked edited
        std::function<void()> whenConfirmed; // the bookkeeping of a store the unit holds
        bool imageOut = false;               // the upload has gone out: the reply wait runs from then
    };

    /** Waits for the unit's answer to a store just sent; command is what the unit's status answers. */
    void awaitConfirmation (int presetNumber, int command, bool clearsEdit, std::function<void()> whenConfirmed);
    /** The unit's answer will not come (or refused the store): what waits for it is let go. */
    void forgetUnitAnswer();
    void replyWaitPassed();

    PresetManager& manager;
    std::optional<Awaited> awaited;
    ClockAlarm replyWait;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetStore)
};
