#pragma once

// The transfer host of the first-generation units (models 0 and 1) and the job machinery that the second-generation
// host inherits: job state, launchers, next-step operations, the preset download step, the cabinet step, the
// transfer watchdog (timer 0), stopAllMidiTransfers, the store operations into the unit's cache databases and the
// progress counts. A job is a chain of single steps: a step claims the protocol, issues one request, and the change
// message that the protocol sends when the exchange has ended decides the next step. One job runs at a time: all
// jobs share the flags and indexes below, so a job started while another runs takes over its state.
//
// Threads: message thread (operations, the protocol's change messages, the timers). The protocol's MIDI input thread
// writes its progress value, which the watchdog only compares; its sending thread reads the progress counts.

#include "framework/BackgroundFileWriter.h"
#include "midi/MidiLogger.h"
#include "midi/QorFxMIDIProtocol.h"
#include "midi/iQorFxMidiProtocol.h"
#include "midi/iQorFxMidiProtocolHost.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class AssetDB;
class QorFxMIDIProtocol2;

/** Count of repeated preset dump requests, shared with the preset manager; the hosts clear it when they are built,
    after a good dump and when all transfers stop. Message thread. */
extern int gQOR_FX_DUMP_RETRY_COUNT;

class QorFxMidiProtocolHost : public iQorFxMidiProtocolHost,
                              public juce::ChangeListener,
                              public juce::MultiTimer,
                              public juce::Thread
{
public:
    static constexpr int watchdogTimer = 0;
    static constexpr int numItemFlags = 128;
    static constexpr int numBankFlags = 26;
    static constexpr int numCabNames = 128;
    static constexpr int numPresetNames = 384;
    static constexpr int numGlobalEffects = 171;
    static constexpr int numGlobalSlots = 10;
    static constexpr int firstGenerationUserCabs = 10;
    static constexpr int presetBufferBytes = 2060;
    static constexpr int cabBufferBytes = 8204;
    static constexpr int bankFileBufferBytes = 262156;

    /** generation 1 makes a first-generation protocol, 2 a second-generation one; both work on devices and log to
        logger (may be null), which must outlive the host. */
    QorFxMidiProtocolHost (int generation, MidiDeviceManager& devices, MidiLogger* logger);
    ~QorFxMidiProtocolHost() override;

    int getDeviceID() override { return deviceID; }
    void setDeviceID (int id) override { deviceID = id; }
    int getModelNum() override { return modelNum; }
    void setModelNum (int model) override { modelNum = model; }
    int getProtocolVersion() override { return 1; }

    void uploadAllBanks() override;
    void downloadAllBanks() override;
    void uploadQorFxBankToHardware (int bank, AssetDB* database) override;
    void uploadCabBankToHardware() override;
    void uploadPresetToHardware (int slot, AssetDB* database) override;
    void uploadSelectedBanksToHardware (const juce::Array<int>& banks) override;
    void uploadSelectedPresetsToHardware (int bank, AssetDB* database) override;
    void uploadSelectedCabsToHardware() override;
    void uploadChangedCabsToHardware() override;
    void uploadChangedPresetsToHardware (int bank, AssetDB* database) override;
    void downloadSelectedBanksFromHardware (const juce::Array<int>& banks) override;
    void downloadUknownPresetsFromHardware (int bank, AssetDB* database) override;
    void downloadChangedPresetsFromHardware (int bank, AssetDB* database) override;
    void downloadBankFromHardware (int bank, AssetDB* database) override;
    void downloadSelectedPresetsFromHardware (int bank, AssetDB* database) override;
    void downloadPresetFromHardware (int index, AssetDB* database) override;
    void downloadUknownCabsFromHardware (AssetDB*) override {}
    void downloadChangedCabsFromHardware (AssetDB*) override {}
    void downloadCabBankFromHardware (AssetDB*) override {}
    void downloadSelectedCabsFromHardware (AssetDB*) override {}
    void downloadCabFromHardware (int, AssetDB*) override {}
    bool isDownloadingBank() override { return downloadingBank; }

    void presetLoadedOrSaved (int slot, bool synced, bool markSynced, int bank) override;
    void cabLoadedOrSaved (int cab, bool synced) override;
    void bankLoadedOrSaved (int bank) override;

    double* getBankProgressVariable() override { return &progress; }
    int getDownloadCount() override;
    int getDownloadTotal() override;
    int getDownloadPercent() override;
    int getTransferCount() override;
    int getTransferTotal() override;

    /** Where a preset step stands in a job over several banks: count and total within the bank under way, the
        bank's index (-1: a job of one bank) and each bank's presets (0 for the banks the job leaves out). */
    static std::pair<int, int> positionInBanks (int countInBank, int totalInBank, int bank,
                                                const std::array<int, 3>& presetsPerBank);

    void uploadBankFileToHardware (int bank, const uint8_t* data) override;
    void uploadCabToHardware (const uint8_t* data, int number) override;
    void auditionPreset (const uint8_t* data) override;
    void auditionCab (const uint8_t* data, int cabIndex, bool sendNow, int stage) override;

    void getCabNamesFromHardware (int) override {}
    void updateUserCabNamesFromHardware() override {}
    void getCabNameFromHardware (int) override {}
    void getNextCabNameFromHardware (int) override {}
    juce::String getCachedCabName (int) override { return {}; }
    void getPresetNamesFromHardware (int) override {}
    void updatePresetNamesFromHardware() override {}
    void getPresetNameFromHardware (int) override {}
    void getNextPresetNameFromHardware (int) override {}
    juce::String getCachedPresetName (int) override { return {}; }

    void shutDown() override;
    void stopAllMidiTransfers() override;
    void setSourceSysexID (int id) override { sourceSysexID = id; }
    iQorFxMidiProtocol* getMidi() override { return protocol.get(); }
    MidiLogger* getMidiLogger() override { return midiLogger; }

    void run() override {}
    void timerCallback (int timerID) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    int getTimeoutDelay() override;
    int getCurrentPresetUploadIndex() override { return currentUploadPreset; }
    int getCurrentPresetDownloadIndex() override { return currentDownloadPreset; }
    bool isGlobalBlockinUse (int effect, int slot) override;
    void clearGlobalBlocksUsed() override {}
    void showProgress (bool) override {}

    void downloadNextBankFromHardware (int from) override;
    void uploadNextBankToHardware (int from) override;
    void downloadNextPresetFromHardware (int from) override;
    void uploadNextPresetToHardware (int from) override;
    void uploadNextCabToHardware (int from) override;

    int getSourceSysexID() const noexcept { return sourceSysexID; }
    int getCurrentBank() const noexcept { return currentBank; }
    AssetDB* getJobDatabase() const noexcept { return jobDatabase; }
    bool isDownloadingPreset() const noexcept { return downloadingPreset; }
    const iQorFxMidiProtocol::QFXVERSIONINFO& getLastVersionInfo() const noexcept { return versionInfo; }

protected:
    /** Claims the protocol for a step; false (and nothing else changes) when this host already holds it. */
    bool takeLock();
    /** Frees the protocol's claim. */
    void releaseLock();
    /** Blocks the calling (message) thread for ms milliseconds through the injectable clock. */
    static void waitMs (int ms);
    /** The unit's cached database of bank 0 .. 2, or null. */
    static AssetDB* unitBankDatabase (int bank);
    /** The unit's cached user-cabinet database, or null. */
    static AssetDB* unitCabDatabase();
    /** The database a preset job reads: database, or the unit's bank database bank. */
    static AssetDB* presetSource (int bank, AssetDB* database);
    /** The second-generation protocol object, or null for a first-generation host. */
    QorFxMIDIProtocol2* getProtocol2() const noexcept;
    /** The number of user cabinets that the cabinet jobs cover (at most numItemFlags). */
    static int userCabCount() noexcept;
    /** True when the setting says the unit is the second-generation model. */
    static bool isModel3() noexcept;
    /** Whether the watchdog watches the running job: a download, an upload or a read of names or global blocks. */
    bool isWatchedTransfer() const noexcept;
    /** The indexes of the running job that move from one step to the next, as the watchdog compares them. */
    std::array<int, 8> stepUnderWay() const noexcept;
    /** (Re)starts the watchdog with getTimeoutDelay(). */
    void startWatchdog();

    enum class PresetJob
    {
        selected,
        changed,
        unknown
    };
    /** Sets currentBank, jobDatabase and the item flags of a preset job. */
    void setUpPresetJob (int bank, AssetDB* database, PresetJob kind);
    /** Sets every item flag to value. */
    void setAllItemFlags (int value) noexcept;
    /** Sets the bank flags from entries 0 .. 2 of banks. */
    void setBankFlags (const juce::Array<int>& banks);
    /** Counts the presets each flagged bank holds for a job over several banks: 128 for a read, the slots read from
        the unit for a send (the others are left out). */
    void planBankJob (bool upload);
    std::array<int, 3> bankJobSizes() const;
    /** Copies the selected or changed flags of the unit's user cabinets into the item flags. */
    void flagCabsFromDatabase (bool selected);

    // First-generation reply handling (used by changeListenerCallback).
    void handleFirstGenerationReply (const QorFxMIDIProtocol::Reply& reply);
    void handleFirstGenerationVersion (const iQorFxMidiProtocol::QFXVERSIONINFO& info);
    void handleFirstGenerationStatus (const iQorFxMidiProtocol::STATUSINFO& status);
    /** A completed dump of dumpType; damaged when the receive path flagged it. */
    void handleFirstGenerationDump (int dumpType, bool damaged);
    void handleFirstGenerationParameter (const iQorFxMidiProtocol::PARAMETERINFO& info);

    std::unique_ptr<iQorFxMidiProtocol> protocol;
    MidiLogger* const midiLogger;
    const int generation;

    int deviceID = 1;
    int modelNum = 1;
    int sourceSysexID = 0;
    iQorFxMidiProtocol::QFXVERSIONINFO versionInfo { -1, -1, -1, -1 };

    int currentBank = 0;            // 0 = A, 1 = B, 2 = C
    AssetDB* jobDatabase = nullptr; // not owned; null: the unit's own bank database
    bool downloadingBank = false;
    bool downloadingPreset = false;
    // The item flags and the current presets are also read by the protocol's sending thread for its status line.
    std::array<std::atomic<int>, numItemFlags> itemFlags {};
    std::array<int, numBankFlags> bankFlags {};
    std::atomic<int> currentUploadPreset { -1 };
    int currentUploadCab = -1;
    std::atomic<int> currentDownloadPreset { -1 };
    int currentDownloadBank = -1;
    int currentUploadBank = -1;
    // A job over several banks: the presets each bank holds for the job (0: left out), fixed when the job starts,
    // and the bank under way (-1 between jobs). Read by the progress bar on the message thread.
    std::array<std::atomic<int>, 3> bankJobPresets {};
    std::atomic<int> bankJobCurrent { -1 };
    int auditionCabIndex = -1;
    bool retryUsed = false;
    double progress = 0.0;              // 0 .. 1, (slot + 1) / 128 of the preset step under way
    double* protocolProgress = nullptr; // the protocol's progress value
    double lastProgress = -1.0;         // what the watchdog saw at its last tick; -1 when idle
    std::array<int, 8> lastStepSeen { -1, -1, -1, -1, -1, -1, -1, -1 }; // stepUnderWay() at the watchdog's last tick

    // Send buffers of the first generation, inside the object so that a step allocates nothing.
    std::vector<uint8_t> presetBuffer = std::vector<uint8_t> (presetBufferBytes);
    std::vector<uint8_t> cabBuffer = std::vector<uint8_t> (cabBufferBytes);
    std::vector<uint8_t> bankFileBuffer = std::vector<uint8_t> (bankFileBufferBytes);

    // First generation: how often the running bank job asked again for a bank that arrived damaged.
    int bankDumpRetries = 0;
    static constexpr int maxBankDumpRetries = 3;

    juce::StringArray cabNames;    // 128 entries
    juce::StringArray presetNames; // 384 entries

    // State that only the second-generation host fills.
    std::vector<int> cabNameFlags = std::vector<int> (numCabNames);
    std::vector<int> presetNameFlags = std::vector<int> (numPresetNames);
    std::vector<std::array<int, numGlobalSlots>> globalBlocksUsed =
        std::vector<std::array<int, numGlobalSlots>> (numGlobalEffects);
    std::vector<std::array<int, numGlobalSlots>> globalBlockRequests =
        std::vector<std::array<int, numGlobalSlots>> (numGlobalEffects);
    bool downloadRetryUsed = false;
    int currentCabName = -1;
    int currentPresetName = -1;
    int currentDownloadCab = -1;
    int currentGlobalBlockEffect = -1;
    int currentGlobalBlockSlot = -1;

    //==================================================================================================================
    // First-generation steps (QorFxMidiProtocolHostSteps.cpp)
public:
    /** Why the last job or step ended early (a damaged dump asked for too often, a bank that could not be written or
        read back, a preset that cannot be sent, an image of another model); empty when it ran to its end or while it
        runs. Message thread. */
    const juce::String& getLastTransferError() const noexcept { return lastTransferError; }

    /** What the user is told when a whole-bank transfer ends early: a title ("Bank Not Received", "Bank Not Sent")
        and a text saying which bank, how far it got and why. */
    struct BankTransferReport
    {
        juce::String title, text, status;
        bool isEmpty() const noexcept { return text.isEmpty(); }
    };
    /** The report of the last bank transfer that ended early; empty when none did since the last bank job began. */
    const BankTransferReport& getLastBankTransferReport() const noexcept { return lastBankReport; }

    /** Where the report of a bank transfer that ended early goes (the editor's window shows it); null tells no one.
        Message thread. */
    using BankTransferReporter = std::function<void (const BankTransferReport&)>;
    static void setBankTransferReporter (BankTransferReporter reporter);
    static bool hasBankTransferReporter();

    static constexpr const char* bankNotReceivedTitle = "Bank Not Received";
    static constexpr const char* bankNotSentTitle = "Bank Not Sent";

protected:
    /** A preset dump (type 0) of the running download: stored when whole and undamaged, else asked for again. */
    void handlePresetDump (bool damaged);
    /** A bank dump (type 2, 3 or 4) of the running bank download. */
    void handleBankDump (int dumpType, bool damaged);
    /** The unit's answer to a preset or bank image (code 1 accepted, anything else refused). */
    void handleImageStatus (int result);
    /** The unit's answer to a cabinet image. */
    void handleCabStatus (int result);
    /** Writes source as a bank image of bank through a temporary file into bankFileBuffer and checks it. */
    juce::Result prepareBankUpload (AssetDB& source, int bank);
    /** Notes why, writes it to the MIDI log and ends every transfer; a whole-bank transfer under way is reported. */
    void endJobWithError (const juce::String& why);
    /** endJobWithError without the report, which it returns (empty for a job that moves no whole bank). */
    BankTransferReport stopJobWithError (const juce::String& why);
    /** Shows the report in the status line and hands it to the reporter. */
    void deliverBankReport (const BankTransferReport& report);
    /** The report for the bank job under way ending with why; empty when no whole bank moves. */
    BankTransferReport describeBankJobEnd (const juce::String& why) const;
    /** Marks the start of a whole-bank transfer of bank 0 .. 2; bySlots when it moves one preset per request. */
    void beginBankJob (int bank, bool upload, bool bySlots);
    /** Clears the item flags of the slots of source that its unit cache never received from the unit: their
        stand-ins are never sent over the unit's presets. Returns how many were left out. */
    int leaveOutUnreadSlots (const AssetDB* source);
    /** Why the watchdog ends the running job: the preset or cabinet that was under way and is not done. */
    juce::String describeStalledStep() const;

    static constexpr int maxPresetDumpRetries = 4;
    juce::String lastTransferError;
    BankTransferReport lastBankReport;

    enum class BankJob
    {
        none,
        download,
        upload
    };
    BankJob bankJob = BankJob::none; // the whole-bank transfer under way
    int bankJobBank = -1;
    bool bankJobBySlots = false;

    /** Waits for the cache files still being written and settles what each write left (see presetLoadedOrSaved). */
    void finishCacheWrites() { cacheWriter.deliverFinished(); }

private:
    void cacheFileWritten (int bank, int slot, bool synced, const juce::Result& written);

    bool isShutDown = false;
    // Writes the unit's preset cache files while the next preset is on its way.
    BackgroundFileWriter cacheWriter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxMidiProtocolHost)
};
