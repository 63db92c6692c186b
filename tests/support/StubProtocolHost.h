/*
 * Code under test can be given this host wherever a full transfer host is expected, and reaches
 * the test's protocol object through getMidi. The device id and model number are plain values that
 * the setters change and the getters return, and the protocol version is worked out from the
 * model. The other overrides keep no state: commands return at once without any effect or notice
 * of completion, and queries give a fixed zero, false, null or empty value.
 */
#pragma once

// A transfer host that runs no transfer and hands out a protocol object of the test's choice, so that the connection
// manager gives code under test that protocol. Every request answers with nothing.

#include "midi/iQorFxMidiProtocolHost.h"

// Forward declarations are enough, since the overrides only pass or return pointers to these
// types.
class AssetDB;
class MidiLogger;

struct StubProtocolHost : iQorFxMidiProtocolHost
{
    /** protocolToHandOut is not owned and must outlive the host. */
    explicit StubProtocolHost (iQorFxMidiProtocol* protocolToHandOut)
      : protocol (protocolToHandOut)
    {
    }

    // Public and not const, so a test can swap the protocol after construction; getMidi returns
    // whatever it holds at that moment.
    iQorFxMidiProtocol* protocol;
    // With the starting model of -1, getProtocolVersion answers 1 until a test sets a model of 3
    // or more.
    int deviceID = 1, model = -1;

    int getDeviceID() override { return deviceID; }
    void setDeviceID (int id) override { deviceID = id; }
    int getModelNum() override { return model; }
    void setModelNum (int m) override { model = m; }
    // Models 3 and up speak version 2: a model of 2 gives 1, a model of 3 gives 2.
    int getProtocolVersion() override { return model >= 3 ? 2 : 1; }
    void uploadAllBanks() override {}
    void downloadAllBanks() override {}
    void uploadQorFxBankToHardware (int, AssetDB*) override {}
    void uploadCabBankToHardware() override {}
    void uploadPresetToHardware (int, AssetDB*) override {}
    void uploadSelectedBanksToHardware (const juce::Array<int>&) override {}
    void uploadSelectedPresetsToHardware (int, AssetDB*) override {}
    void uploadSelectedCabsToHardware() override {}
    void uploadChangedCabsToHardware() override {}
    void uploadChangedPresetsToHardware (int, AssetDB*) override {}
    void downloadSelectedBanksFromHardware (const juce::Array<int>&) override {}
    void downloadUknownPresetsFromHardware (int, AssetDB*) override {}
    void downloadChangedPresetsFromHardware (int, AssetDB*) override {}
    void downloadBankFromHardware (int, AssetDB*) override {}
    void downloadSelectedPresetsFromHardware (int, AssetDB*) override {}
    void downloadPresetFromHardware (int, AssetDB*) override {}
    void downloadUknownCabsFromHardware (AssetDB*) override {}
    void downloadChangedCabsFromHardware (AssetDB*) override {}
    void downloadCabBankFromHardware (AssetDB*) override {}
    void downloadSelectedCabsFromHardware (AssetDB*) override {}
    void downloadCabFromHardware (int, AssetDB*) override {}
    // Stays false even right after a download was asked for, so code that polls it sees no
    // transfer in progress.
    bool isDownloadingBank() override { return false; }
    void presetLoadedOrSaved (int, bool, bool, int) override {}
    void cabLoadedOrSaved (int, bool) override {}
    void bankLoadedOrSaved (int) override {}
    // A null pointer, not a pointer to zero: a caller must check it before reading progress
    // through it.
    double* getBankProgressVariable() override { return {}; }
    int getDownloadCount() override { return 0; }
    int getDownloadTotal() override { return 0; }
    int getDownloadPercent() override { return 0; }
    void uploadBankFileToHardware (int, const uint8_t*) override {}
    void uploadCabToHardware (const uint8_t*, int) override {}
    void auditionPreset (const uint8_t*) override {}
    void auditionCab (const uint8_t*, int, bool, int) override {}
    void getCabNamesFromHardware (int) override {}
    void updateUserCabNamesFromHardware() override {}
    void getCabNameFromHardware (int) override {}
    void getNextCabNameFromHardware (int) override {}
    // Empty for each index, also after the names were requested, because the request methods fetch
    // nothing.
    juce::String getCachedCabName (int) override { return {}; }
    void getPresetNamesFromHardware (int) override {}
    void updatePresetNamesFromHardware() override {}
    void getPresetNameFromHardware (int) override {}
    void getNextPresetNameFromHardware (int) override {}
    juce::String getCachedPresetName (int) override { return {}; }
    void shutDown() override {}
    void stopAllMidiTransfers() override {}
    void setSourceSysexID (int) override {}
    iQorFxMidiProtocol* getMidi() override { return protocol; }
    // Null, so code that logs through this host has to cope without a logger.
    MidiLogger* getMidiLogger() override { return {}; }
    void run() override {}
    void timerCallback (int) override {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    int getTimeoutDelay() override { return 0; }
    int getCurrentPresetUploadIndex() override { return 0; }
    // No block is reported as in use, whatever was uploaded before.
    bool isGlobalBlockinUse (int, int) override { return false; }
    void clearGlobalBlocksUsed() override {}
    void showProgress (bool) override {}
    void downloadNextBankFromHardware (int) override {}
    void uploadNextBankToHardware (int) override {}
    void downloadNextPresetFromHardware (int) override {}
    void uploadNextPresetToHardware (int) override {}
    void uploadNextCabToHardware (int) override {}
};
