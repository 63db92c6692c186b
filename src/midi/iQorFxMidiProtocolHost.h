#pragma once

// The transfer host: one object per connected unit. It owns the unit's protocol object, runs the long transfers
// (banks, presets, cabinets, names of presets and cabinets, the table of global blocks in use) as chains of single
// protocol requests, stores what it receives in the asset databases and hands the protocol object to everybody else.
// The protocols read the job's counters for their status line and set the bank progress while a bank dump arrives.
//
// Threads: message thread, except that the protocols read the counters on their sending thread.
//
// Banks are 0 (A), 1 (B), 2 (C); preset slots 0 .. 127 within a bank, or 0 .. 383 over the three banks where a name
// cache is concerned. A database argument is the asset database that a job reads from or stores into; null means the
// unit's own cached bank or cabinet database. Launchers and steps return nothing: a job's outcome shows in the asset
// databases, the name caches, the progress operations and the change messages.

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdint>

class iQorFxMidiProtocol;
class AssetDB;
class MidiLogger;

class iQorFxMidiProtocolHost : public juce::ChangeBroadcaster
{
public:
    ~iQorFxMidiProtocolHost() override = default;

    /** The device id under which the host's protocol finds the unit's ports. */
    virtual int getDeviceID() = 0;
    virtual void setDeviceID (int id) = 0;

    /** The unit model served: 0 and 1 first generation, 3 second. */
    virtual int getModelNum() = 0;
    virtual void setModelNum (int model) = 0;

    /** 1 for a first-generation host, 2 for a second-generation one. */
    virtual int getProtocolVersion() = 0;

    /** Bank jobs over banks A, B and C. */
    virtual void uploadAllBanks() = 0;
    virtual void downloadAllBanks() = 0;

    /** Sends one whole bank (bank -1 only together with a database: the database's own bank). */
    virtual void uploadQorFxBankToHardware (int bank, AssetDB* database) = 0;
    /** Cabinet job over all user cabinets. */
    virtual void uploadCabBankToHardware() = 0;
    /** Sends one preset of bank currentBank. */
    virtual void uploadPresetToHardware (int slot, AssetDB* database) = 0;
    /** Bank job; entries 0, 1, 2 of banks tell whether bank A, B, C takes part (missing entries count as 0). */
    virtual void uploadSelectedBanksToHardware (const juce::Array<int>& banks) = 0;
    virtual void uploadSelectedPresetsToHardware (int bank, AssetDB* database) = 0;
    virtual void uploadSelectedCabsToHardware() = 0;
    virtual void uploadChangedCabsToHardware() = 0;
    virtual void uploadChangedPresetsToHardware (int bank, AssetDB* database) = 0;
    virtual void downloadSelectedBanksFromHardware (const juce::Array<int>& banks) = 0;
    /** Preset job over the presets neither synced nor changed. */
    virtual void downloadUknownPresetsFromHardware (int bank, AssetDB* database) = 0;
    virtual void downloadChangedPresetsFromHardware (int bank, AssetDB* database) = 0;
    /** Receives one whole bank. */
    virtual void downloadBankFromHardware (int bank, AssetDB* database) = 0;
    virtual void downloadSelectedPresetsFromHardware (int bank, AssetDB* database) = 0;
    /** Receives one preset; index is bank * 128 + slot. */
    virtual void downloadPresetFromHardware (int index, AssetDB* database) = 0;
    virtual void downloadUknownCabsFromHardware (AssetDB* database) = 0;
    virtual void downloadChangedCabsFromHardware (AssetDB* database) = 0;
    virtual void downloadCabBankFromHardware (AssetDB* database) = 0;
    virtual void downloadSelectedCabsFromHardware (AssetDB* database) = 0;
    /** Receives one user cabinet. */
    virtual void downloadCabFromHardware (int cab, AssetDB* database) = 0;

    /** A bank transfer is under way. */
    virtual bool isDownloadingBank() = 0;

    /** Bookkeeping after a preset, cabinet or bank went to or came from the unit (numbers, cache files, sync
        marks of the unit's own databases). A bank below 0 means the running job's bank. */
    virtual void presetLoadedOrSaved (int slot, bool synced, bool markSynced, int bank) = 0;
    virtual void cabLoadedOrSaved (int cab, bool synced) = 0;
    virtual void bankLoadedOrSaved (int bank) = 0;

    /** Address of the running job's progress, 0 to 1; valid for the host's life. */
    virtual double* getBankProgressVariable() = 0;
    /** The 1-based position of the current item in the running job. */
    virtual int getDownloadCount() = 0;
    /** How many items the running job has. */
    virtual int getDownloadTotal() = 0;
    /** The 1-based position of the current item in the whole transfer: a job over several banks counts on from
        the presets of the banks before. Message thread. */
    virtual int getTransferCount() { return getDownloadCount(); }
    /** How many items the whole transfer has: every preset of every bank of a job over several banks. */
    virtual int getTransferTotal() { return getDownloadTotal(); }
    /** 0 when the running job has no items; positive while it has. */
    virtual int getDownloadPercent() = 0;
    /** The slot (0 .. 127) of the preset that the running job reads from the unit, -1 when it reads none. */
    virtual int getCurrentPresetDownloadIndex() { return -1; }

    /** Sends a bank file's image (a complete bank file of the generation in use). */
    virtual void uploadBankFileToHardware (int bank, const uint8_t* data) = 0;
    /** One cabinet step: stores the complete cabinet image data under number on the unit. */
    virtual void uploadCabToHardware (const uint8_t* data, int number) = 0;
    /** Lets the unit play a complete preset image without storing it. */
    virtual void auditionPreset (const uint8_t* data) = 0;
    /** Lets the unit play a complete cabinet image; callers start with sendNow false and stage -1. */
    virtual void auditionCab (const uint8_t* data, int cabIndex, bool sendNow, int stage) = 0;

    /** Name jobs: cabinet names into the cache (-1 all cabinets, else one). */
    virtual void getCabNamesFromHardware (int which) = 0;
    virtual void updateUserCabNamesFromHardware() = 0;
    virtual void getCabNameFromHardware (int cab) = 0;
    virtual void getNextCabNameFromHardware (int from) = 0;
    /** The cached cabinet name; empty when none is cached. */
    virtual juce::String getCachedCabName (int cab) = 0;
    /** Preset names into the cache: -1 all, -2 bank A, -3 bank B, -4 bank C, else one index 0 .. 383. */
    virtual void getPresetNamesFromHardware (int which) = 0;
    virtual void updatePresetNamesFromHardware() = 0;
    virtual void getPresetNameFromHardware (int index) = 0;
    virtual void getNextPresetNameFromHardware (int from) = 0;
    /** The cached preset name; empty when none is cached. */
    virtual juce::String getCachedPresetName (int index) = 0;

    /** Ends every transfer and detaches the protocol from the ports; the objects stay valid until deleted. */
    virtual void shutDown() = 0;
    /** Cancels the running job and clears all job state. */
    virtual void stopAllMidiTransfers() = 0;
    /** The SysEx id that the unit reported. */
    virtual void setSourceSysexID (int id) = 0;
    /** The owned protocol object; valid until the host is deleted. */
    virtual iQorFxMidiProtocol* getMidi() = 0;
    /** The connection manager's MIDI log; may be null. */
    virtual MidiLogger* getMidiLogger() = 0;

    /** Body of the host's thread, which is never started. */
    virtual void run() = 0;
    /** The host's timers (timer 0: the transfer watchdog). */
    virtual void timerCallback (int timerID) = 0;
    /** The job machine, driven by the protocol's change messages. */
    virtual void changeListenerCallback (juce::ChangeBroadcaster* source) = 0;

    /** The watchdog interval in milliseconds. */
    virtual int getTimeoutDelay() = 0;
    /** Slot of the preset upload under way, -1 when none. */
    virtual int getCurrentPresetUploadIndex() = 0;
    /** Whether the unit reported global slot 0 .. 9 of effect 0 .. 170 in use; false outside those ranges. */
    virtual bool isGlobalBlockinUse (int effect, int slot) = 0;
    virtual void clearGlobalBlocksUsed() = 0;
    /** Hook called when a job starts or ends. */
    virtual void showProgress (bool flag) = 0;

    /** Next-step operations: continue the running job with the first flagged item at or after from. */
    virtual void downloadNextBankFromHardware (int from) = 0;
    virtual void uploadNextBankToHardware (int from) = 0;
    virtual void downloadNextPresetFromHardware (int from) = 0;
    virtual void uploadNextPresetToHardware (int from) = 0;
    virtual void uploadNextCabToHardware (int from) = 0;
};
