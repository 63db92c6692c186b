#pragma once

// The transfer host of the second-generation unit (model 3). It keeps the job state, launchers, next-step
// operations, watchdog, cancelling and store operations of QorFxMidiProtocolHost and adds what this generation
// speaks: the message handler that drives every job, preset and bank steps that move one preset image per request
// (a bank is 128 preset transfers), downloads of the user cabinets, the caches of the 128 cabinet names and the 384
// preset names, the table of the global blocks in use, and the auditions of a preset or a cabinet.
//
// Threads: message thread (operations, the protocol's change messages, the timers). The host sends a change message
// of its own only at the end of its name and global-block jobs.

#include "QorFxMIDIProtocol2.h"
#include "QorFxMidiProtocolHost.h"

class QorFxMidiProtocol2Host : public QorFxMidiProtocolHost
{
public:
    static constexpr int presetWords = 4096;
    static constexpr int presetImageBytes = 6487;
    static constexpr int cabImageBytes = 10904;
    static constexpr int bankFileBytes = 830336;
    static constexpr int maxDumpRetries = 4;

    /** devices and logger (may be null) must outlive the host. */
    QorFxMidiProtocol2Host (MidiDeviceManager& devices, MidiLogger* logger);
    ~QorFxMidiProtocol2Host() override;

    int getProtocolVersion() override { return 2; }

    void uploadQorFxBankToHardware (int bank, AssetDB* database) override;
    void uploadPresetToHardware (int slot, AssetDB* database) override;
    void downloadBankFromHardware (int bank, AssetDB* database) override;
    void downloadUknownCabsFromHardware (AssetDB* database) override;
    void downloadChangedCabsFromHardware (AssetDB* database) override;
    void downloadCabBankFromHardware (AssetDB* database) override;
    void downloadSelectedCabsFromHardware (AssetDB* database) override;
    void downloadCabFromHardware (int cab, AssetDB* database) override;
    void uploadBankFileToHardware (int bank, const uint8_t* data) override;
    void auditionPreset (const uint8_t* data) override;
    void auditionCab (const uint8_t* data, int cabIndex, bool sendNow, int stage) override;

    void getCabNamesFromHardware (int which) override;
    void updateUserCabNamesFromHardware() override;
    void getCabNameFromHardware (int cab) override;
    void getNextCabNameFromHardware (int from) override;
    juce::String getCachedCabName (int cab) override;
    void getPresetNamesFromHardware (int which) override;
    void updatePresetNamesFromHardware() override { getPresetNamesFromHardware (-1); }
    void getPresetNameFromHardware (int index) override;
    void getNextPresetNameFromHardware (int from) override;
    juce::String getCachedPresetName (int index) override;

    void shutDown() override;
    void stopAllMidiTransfers() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void clearGlobalBlocksUsed() override;

    /** Starts the global-block job for one effect id, or for every effect id 100 .. 170 with effect 0 or less. */
    void updateGlobalBlocksUsedFromHardware (int effect);
    /** The unit's answer for global slot 0 .. 9 of effect 0 .. 170; false outside those ranges. */
    bool isGlobalBlockUsed (int effect, int slot) const;
    bool isUpdatingGlobalBlockUsedFromHardware() const noexcept { return currentGlobalBlockEffect >= 0; }
    bool isUpdatingCabNamesFromHardware() const noexcept { return currentCabName >= 0; }

    /** Warns that an image of another model cannot be used (unless the user silenced the warning). */
    void showProtocolErrorDialog();

    // Read directly by the preset manager.
    bool updatingGlobalBlocks = false, updatingCabNames = false, updatingPresetNames = false;
    bool globalBlocksUpdated = false, cabNamesUpdated = false, presetNamesUpdated = false;

    static constexpr const char* wrongModelText = "Wrong asset type for current model config!";

private:
    enum class CabJob
    {
        all,
        selected,
        changed,
        unknown
    };

    /** True unless the protocol reports another holder of its claim. */
    bool protocolIsFree();
    /** True unless the protocol is busy (a claim holder, a download or an upload): name jobs wait for none. */
    bool protocolIsIdle();
    void startCabDownloadJob (CabJob kind, AssetDB* database);
    void requestNextCab (int from, bool includeFrom);
    void endCabDownloadJob();
    void endNameOrGlobalJob();
    bool sourceIsOfCurrentModel (AssetDB* source);

    void handleVersionReply();
    void handleCabNameReply();
    void handlePresetNameReply();
    void handleGlobalBlockReply();
    void advanceGlobalBlockJob (int effect, int slot);
    /** Acts on one reply; status is the reply's own status record, or null to read the protocol's last one. */
    void handleReply (int code, int error, uint32_t statusSerial, const iQorFxMidiProtocol::STATUSINFO* status);
    void handleStatusReply (const iQorFxMidiProtocol::STATUSINFO& status);
    /** True once per status reply: statusSerial is the protocol's status reply count that came with it. */
    bool takeNewStatusReply (uint32_t statusSerial);
    void handlePresetDump (int error);
    void handleCabDump (int error);
    void handleParameterReply();
    bool confirmCabinetOverwrite();

    int auditionCabNumber = -1;
    // The queued reply being handled: its records, not the protocol's last ones, are the ones to read.
    const QorFxMIDIProtocol2::Reply* replyInHand = nullptr;
    uint32_t statusRepliesTaken = 0;
    // The refresh of the user cabinet names that ends a cabinet job waits while the protocol is still finishing
    // the job's last send: the reply that ends the job can be reported before the end of that send.
    bool userCabNamesAfterSend = false;
    std::vector<int> presetWordsBuffer = std::vector<int> (presetWords);
    std::vector<uint8_t> auditionCabBuffer = std::vector<uint8_t> (cabImageBytes);
    std::vector<uint8_t> dumpImage = std::vector<uint8_t> (cabImageBytes); // copy of a received dump
    // A bank read into the unit's own bank database is kept here until its last preset has arrived: a bank that does
    // not arrive whole changes nothing of the database or its cache files. Sized when such a job starts.
    std::vector<uint8_t> stagedBank;
    std::vector<bool> stagedSlots;
    /** Puts the staged bank into the unit's bank database; false, keeping nothing, when that database does not hold
        its 128 slots (its cache still loading). */
    bool commitStagedBank();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxMidiProtocol2Host)
};
