/*
 * Runs transfers of many steps between the editor and the unit. Launchers set flags for the wanted
 * presets, cabinets or banks; a next-step operation takes the first flag at or after the index it
 * is given, starts that item, and ends the job when no flag is left. Presets and cabinets share
 * one flag array, so only one such job can run at a time. The fields for the current step feed
 * both the progress counts and the watchdog, which gives up a job that stands still.
 * stopAllMidiTransfers resets all of this and releases the protocol.
 */
#include "QorFxMidiProtocolHost.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "framework/Clock.h"
#include "framework/ProgressValue.h"
#include "midi/QorFxMIDIProtocol.h"
#include "midi/QorFxMIDIProtocol2.h"

int gQOR_FX_DUMP_RETRY_COUNT = 0;

namespace
{
/** The second-generation firmware that knows the bypass mode of downloads: later than 5.03. */
bool firmwareKnowsBypassMode() noexcept
{
    return gQOR_FX_FIRMWARE_VERSION_MAJOR > 5
           || (gQOR_FX_FIRMWARE_VERSION_MAJOR == 5 && gQOR_FX_FIRMWARE_VERSION_MINOR > 3);
}

/** The first index from from (at least 0) below end whose flag is set; -1 when there is none. */
template <typename Flags>
int firstFlagged (const Flags& flags, int from, int end) noexcept
{
    // Flags are not cleared here; a caller moves on by passing the index after the last one. With
    // 3 and 7 set, from 0 finds 3, from 4 finds 7 and from 8 gives -1.
    for (int i = juce::jmax (0, from); i < juce::jmin (end, (int) flags.size()); ++i)
        if (flags[(size_t) i] != 0)
            return i;
    return -1;
}

/** As firstFlagged; ends the host's transfers when no flag is left. */
template <typename Flags>
int nextFlaggedOrStop (QorFxMidiProtocolHost& host, const Flags& flags, int from, int end)
{
    const auto next = firstFlagged (flags, from, end);
    // The stop also clears the flags and the current step, so a caller that gets -1 has no job
    // left to work on.
    if (next < 0)
        host.stopAllMidiTransfers();
    return next;
}

std::unique_ptr<iQorFxMidiProtocol> makeProtocol (int generation, MidiDeviceManager& devices, MidiLogger* logger)
{
    // Any value but 2 gives the first generation, the same rule the constructor uses for
    // generation, so the two agree.
    if (generation == 2)
        return std::make_unique<QorFxMIDIProtocol2> (devices, logger);
    return std::make_unique<QorFxMIDIProtocol> (devices, logger);
}
} // namespace

QorFxMidiProtocolHost::QorFxMidiProtocolHost (int generationToUse, MidiDeviceManager& devices, MidiLogger* logger)
  : juce::Thread ("Nyo MIDIManager"),
    protocol (makeProtocol (generationToUse, devices, logger)),
    midiLogger (logger),
    generation (generationToUse == 2 ? 2 : 1)
{
    gQOR_FX_DUMP_RETRY_COUNT = 0;

    // Both name lists are filled with empty strings, so that every index has an entry before any
    // name has been read.
    cabNames.ensureStorageAllocated (numCabNames);
    for (int i = 0; i < numCabNames; ++i)
        cabNames.add ({});
    presetNames.ensureStorageAllocated (numPresetNames);
    for (int i = 0; i < numPresetNames; ++i)
        presetNames.add ({});

    protocolProgress = protocol->getProgressVariable();
    protocol->setOwner (this);
    protocol->addChangeListener (this);

    deviceID = gQOR_FX_QOR_FX_DEVICE_UID;
    sourceSysexID = gQOR_FX_SYSEX_ID;
    modelNum = 1;
}

QorFxMidiProtocolHost::~QorFxMidiProtocolHost()
{
    // The watchdog goes first so that it cannot fire during the teardown. The thread then has up
    // to 10 seconds to end before the protocol object is destroyed. shutDown returns at once if it
    // has already run.
    stopTimer (watchdogTimer);
    stopTimer (1);
    shutDown();
    stopThread (10000);
    protocol.reset();
}

void QorFxMidiProtocolHost::shutDown()
{
    // The protocol object stays until the host goes: clients may still hold it until they have re-attached.
    if (isShutDown || protocol == nullptr)
        return;
    // Set before the protocol is shut down: from here on takeLock fails, so no new transfer can
    // start.
    isShutDown = true;
    stopTimer (watchdogTimer);
    protocol->removeChangeListener (this);
    protocol->shutDown();
}

//======================================================================================================================
// Helpers

bool QorFxMidiProtocolHost::takeLock()
{
    // Claims the protocol for this host. The claim stays until releaseLock passes null, which
    // stopAllMidiTransfers does at the end of a job.
    return protocol != nullptr && ! isShutDown && protocol->getCallbackLock (this);
}

void QorFxMidiProtocolHost::releaseLock()
{
    if (protocol != nullptr)
        protocol->getCallbackLock (nullptr);
}

void QorFxMidiProtocolHost::waitMs (int ms)
{
    if (ms > 0)
        Clock::get().sleepMs (ms);
}

AssetDB* QorFxMidiProtocolHost::unitBankDatabase (int bank)
{
    if (bank < 0 || bank > 2)
        return nullptr;
    auto* assets = AssetManager::getInstance();
    auto db = assets != nullptr ? assets->getQorFxBankDB (bank) : nullptr;
    // A transfer needs every slot of the bank: a cache still being filled (the blank files of a fresh workspace are
    // written in the background) is completed first, within the same bound as the cabinet cache.
    if (db != nullptr && db->getNumItems() != 128)
        db->loadCacheWithin (AssetManager::maxCabWaitMs);
    return db.get();
}

AssetDB* QorFxMidiProtocolHost::unitCabDatabase()
{
    auto* assets = AssetManager::getInstance();
    return assets != nullptr ? assets->getQorFxCabDB().get() : nullptr;
}

AssetDB* QorFxMidiProtocolHost::presetSource (int bank, AssetDB* database)
{
    // A database given by the caller wins whatever the bank is. Without one, a bank outside 0 to 2
    // gives null.
    return database != nullptr ? database : unitBankDatabase (bank);
}

QorFxMIDIProtocol2* QorFxMidiProtocolHost::getProtocol2() const noexcept
{
    // Null for a first-generation protocol. Callers check this even after isModel3, because the
    // model number is a setting that can change while the protocol's type is fixed at
    // construction.
    return dynamic_cast<QorFxMIDIProtocol2*> (protocol.get());
}

int QorFxMidiProtocolHost::userCabCount() noexcept
{
    if (! isModel3())
        return firstGenerationUserCabs;
    // Clamped to the number of flags because callers use the count to index itemFlags.
    return juce::jlimit (0, numItemFlags, gQOR_FX_TAVO_NUM_CABS_USER);
}

bool QorFxMidiProtocolHost::isModel3() noexcept
{
    return gQOR_FX_MODEL_NUM == 3;
}

bool QorFxMidiProtocolHost::isWatchedTransfer() const noexcept
{
    // Uploads and name reads are watched too: a unit that stops answering, or an answer whose news never reaches
    // the job, must not leave a job waiting forever.
    return downloadingBank || downloadingPreset || currentUploadPreset >= 0 || currentUploadCab >= 0
           || currentPresetName >= 0 || currentCabName >= 0 || currentGlobalBlockEffect >= 0;
}

std::array<int, 8> QorFxMidiProtocolHost::stepUnderWay() const noexcept
{
    // A bank read moves from preset to preset and its own progress grows: both count as steps, so that a bank that
    // takes longer than one interval (a slow port, a busy computer) is not given up while it still arrives.
    return { currentUploadPreset,
             currentUploadCab,
             currentPresetName,
             currentCabName,
             currentGlobalBlockEffect * numGlobalSlots + currentGlobalBlockSlot,
             currentDownloadPreset,
             currentDownloadCab,
             juce::roundToInt (ProgressValue::get (progress) * 1000000.0) };
}

void QorFxMidiProtocolHost::startWatchdog()
{
    startTimer (watchdogTimer, getTimeoutDelay());
}

//======================================================================================================================
// Job set-up

void QorFxMidiProtocolHost::setUpPresetJob (int bank, AssetDB* database, PresetJob kind)
{
    currentBank = bank;
    jobDatabase = database;
    setAllItemFlags (0);

    // Bank -1 means the database's own bank, clamped to 0 to 2. With neither a bank nor a
    // database, currentBank stays -1, no source is found and all flags stay 0, so the launcher's
    // first step ends the job at once.
    if (database != nullptr && bank == -1)
        currentBank = juce::jlimit (0, 2, database->bankNumber);

    auto* source = presetSource (currentBank, database);
    if (source == nullptr)
        return;

    for (int slot = 0; slot < numItemFlags; ++slot)
    {
        const auto* info = source->getAssetInfo (slot, AssetTypes::ANY);
        if (info == nullptr)
            continue;
        switch (kind)
        {
            case PresetJob::selected:
                itemFlags[(size_t) slot] = info->isSelected ? 1 : 0;
                break;
            case PresetJob::changed:
                itemFlags[(size_t) slot] = info->isChanged ? 1 : 0;
                break;
            case PresetJob::unknown:
                // A slot that was changed in the editor is left out, so this job does not fetch
                // the unit's preset over it.
                itemFlags[(size_t) slot] = (! info->isSyncd && ! info->isChanged) ? 1 : 0;
                break;
        }
    }
}

void QorFxMidiProtocolHost::setAllItemFlags (int value) noexcept
{
    for (auto& flag : itemFlags)
        flag = value;
}

void QorFxMidiProtocolHost::setBankFlags (const juce::Array<int>& banks)
{
    // The array holds one entry per bank, not bank numbers. juce::Array gives 0 past its end, so {
    // 0, 1 } flags bank 1 alone.
    for (int b = 0; b < 3; ++b)
        bankFlags[(size_t) b] = banks[b] != 0 ? 1 : 0;
}

void QorFxMidiProtocolHost::flagCabsFromDatabase (bool selected)
{
    auto* cabs = unitCabDatabase();
    if (cabs == nullptr)
        return;
    const auto count = userCabCount();
    for (int i = 0; i < count; ++i)
        if (const auto* info = cabs->getAssetInfo (i, AssetTypes::ANY))
            itemFlags[(size_t) i] = (selected ? info->isSelected : info->isChanged) ? 1 : 0;
}

//======================================================================================================================
// Launchers

void QorFxMidiProtocolHost::downloadSelectedPresetsFromHardware (int bank, AssetDB* database)
{
    setUpPresetJob (bank, database, PresetJob::selected);
    downloadNextPresetFromHardware (0);
}

void QorFxMidiProtocolHost::downloadChangedPresetsFromHardware (int bank, AssetDB* database)
{
    setUpPresetJob (bank, database, PresetJob::changed);
    downloadNextPresetFromHardware (0);
}

void QorFxMidiProtocolHost::downloadUknownPresetsFromHardware (int bank, AssetDB* database)
{
    setUpPresetJob (bank, database, PresetJob::unknown);
    downloadNextPresetFromHardware (0);
}

void QorFxMidiProtocolHost::uploadSelectedPresetsToHardware (int bank, AssetDB* database)
{
    setUpPresetJob (bank, database, PresetJob::selected);
    // Has to follow setUpPresetJob, which sets the flags and the currentBank used here, and
    // precede the first step, which already reads the flags.
    leaveOutUnreadSlots (presetSource (currentBank, database));
    uploadNextPresetToHardware (0);
}

void QorFxMidiProtocolHost::uploadChangedPresetsToHardware (int bank, AssetDB* database)
{
    setUpPresetJob (bank, database, PresetJob::changed);
    uploadNextPresetToHardware (0);
}

void QorFxMidiProtocolHost::downloadAllBanks()
{
    bankFlags.fill (0);
    bankFlags[0] = bankFlags[1] = bankFlags[2] = 1;
    bankDumpRetries = 0;
    // Planning reads bankFlags, so it comes after they are set, and before the first step so that
    // the totals cover the whole job from its start.
    planBankJob (false);
    downloadNextBankFromHardware (0);
}

void QorFxMidiProtocolHost::uploadAllBanks()
{
    bankFlags.fill (0);
    bankFlags[0] = bankFlags[1] = bankFlags[2] = 1;
    planBankJob (true);
    uploadNextBankToHardware (0);
}

void QorFxMidiProtocolHost::downloadSelectedBanksFromHardware (const juce::Array<int>& banks)
{
    setBankFlags (banks);
    bankDumpRetries = 0;
    planBankJob (false);
    downloadNextBankFromHardware (0);
}

void QorFxMidiProtocolHost::uploadSelectedBanksToHardware (const juce::Array<int>& banks)
{
    setBankFlags (banks);
    planBankJob (true);
    uploadNextBankToHardware (0);
}

void QorFxMidiProtocolHost::planBankJob (bool upload)
{
    for (int bank = 0; bank < 3; ++bank)
    {
        // A read counts every slot of a flagged bank, while a send leaves out the slots not yet
        // read from the unit. With banks 0 and 2 flagged and 3 unread slots in bank 2, a read
        // plans 128, 0, 128 and a send 128, 0, 125.
        auto presets = bankFlags[(size_t) bank] != 0 ? numItemFlags : 0;
        if (upload && presets > 0)
            if (const auto* source = unitBankDatabase (bank))
                for (int slot = 0; slot < numItemFlags; ++slot)
                    if (source->isUnreadUnitSlot (slot))
                        --presets;
        bankJobPresets[(size_t) bank] = presets;
    }
}

void QorFxMidiProtocolHost::uploadCabBankToHardware()
{
    const auto count = userCabCount();
    for (int i = 0; i < count; ++i)
        itemFlags[(size_t) i] = 1;
    uploadNextCabToHardware (0);
}

void QorFxMidiProtocolHost::uploadSelectedCabsToHardware()
{
    flagCabsFromDatabase (true);
    uploadNextCabToHardware (0);
}

void QorFxMidiProtocolHost::uploadChangedCabsToHardware()
{
    flagCabsFromDatabase (false);
    uploadNextCabToHardware (0);
}

//======================================================================================================================
// Next-step operations and the shared steps

void QorFxMidiProtocolHost::downloadNextPresetFromHardware (int from)
{
    const auto slot = nextFlaggedOrStop (*this, itemFlags, from, numItemFlags);
    if (slot < 0)
        return;

    if (isModel3())
        if (auto* protocol2 = getProtocol2();
            protocol2 != nullptr && protocol2->bypassMode == 0 && firmwareKnowsBypassMode())
        {
            // Asked for only while bypassMode is 0, so later steps of the job need not repeat it.
            // stopAllMidiTransfers switches the mode off again.
            protocol2->setBypassMode (1);
            waitMs (100);
        }

    currentDownloadPreset = slot;
    // This is the slot's place in the bank, not the share of the job done: slot 63 shows 0.5 even
    // when it is the only one flagged.
    ProgressValue::set (progress, (slot + 1) / 128.0);
    downloadPresetFromHardware (currentBank * 128 + slot, jobDatabase);
}

void QorFxMidiProtocolHost::downloadPresetFromHardware (int index, AssetDB* database)
{
    showProgress (true);
    if (! takeLock())
        return;
    jobDatabase = database;
    // Only the slot is taken from index: 300 gives 44, and -1 gives 127 instead of a negative
    // slot. The bank is currentBank, which must be set before the call.
    currentDownloadPreset = ((index % 128) + 128) % 128;
    // Without this flag isWatchedTransfer would not recognise a preset read, and the watchdog
    // would stop itself at its first tick.
    downloadingPreset = true;
    startWatchdog();
    // The protocol counts presets from 1 across the banks: bank 2, slot 5 is 2 * 128 + 5 + 1 =
    // 262.
    protocol->recallPreset (currentBank * 128 + currentDownloadPreset + 1, true);
}

void QorFxMidiProtocolHost::uploadNextPresetToHardware (int from)
{
    const auto slot = nextFlaggedOrStop (*this, itemFlags, from, numItemFlags);
    if (slot < 0)
        return;

    currentUploadPreset = slot;
    // Blocks the calling thread, which puts a gap of at least the request timeout before each
    // send.
    waitMs (gQOR_FX_MIDI_REQUEST_TIMEOUT);
    ProgressValue::set (progress, (slot + 1) / 128.0);
    uploadPresetToHardware (slot, jobDatabase);
}

void QorFxMidiProtocolHost::downloadNextBankFromHardware (int from)
{
    const auto bank = nextFlaggedOrStop (*this, bankFlags, from, 3);
    if (bank < 0)
        return;

    currentDownloadBank = bank;
    // Lets the transfer counts span all banks of the job; while it is -1 they cover the current
    // flags only.
    bankJobCurrent = bank;
    waitMs (gQOR_FX_MIDI_REQUEST_TIMEOUT);
    downloadBankFromHardware (bank, nullptr);
}

void QorFxMidiProtocolHost::uploadNextBankToHardware (int from)
{
    const auto bank = nextFlaggedOrStop (*this, bankFlags, from, 3);
    if (bank < 0)
        return;

    currentUploadBank = bank;
    bankJobCurrent = bank;
    waitMs (gQOR_FX_MIDI_REQUEST_TIMEOUT);
    uploadQorFxBankToHardware (bank, nullptr);
}

void QorFxMidiProtocolHost::uploadNextCabToHardware (int from)
{
    const auto cab = nextFlaggedOrStop (*this, itemFlags, from, userCabCount());
    if (cab < 0)
    {
        // The search above has already ended the job and released the protocol, so the name
        // refresh can claim it anew. It also runs when no cabinet was flagged at all.
        updateUserCabNamesFromHardware();
        return;
    }

    currentUploadCab = cab;
    waitMs (gQOR_FX_MIDI_REQUEST_TIMEOUT);

    // A cabinet that the cache does not hold in full cannot be sent: the job ends instead of sending a stump.
    const auto expected = generation == 2 ? AssetUtilities::cabImageSize2 : AssetUtilities::cabImageSize1;
    auto* assets = AssetManager::getInstance();
    auto* item = assets != nullptr ? assets->getQorFxCab (cab) : nullptr;
    if (item == nullptr || item->getSysexLength() != expected)
    {
        stopAllMidiTransfers();
        return;
    }
    // Model 3 counts cabinets from 0 and the other models from 1, so index 4 is sent as 4 or as 5.
    uploadCabToHardware (item->getSysexData().data(), isModel3() ? cab : cab + 1);
}

// Only a pointer is passed, so data must hold a full cabinet image of this generation's size.
void QorFxMidiProtocolHost::uploadCabToHardware (const uint8_t* data, int number)
{
    showProgress (true);
    if (! takeLock())
        return;
    const auto size = generation == 2 ? AssetUtilities::cabImageSize2 : AssetUtilities::cabImageSize1;
    // A cabinet sent outside a job leaves every current step at -1, and then no watchdog is
    // started for it.
    if (isWatchedTransfer())
        startWatchdog();
    protocol->storeCab (data, size, number);
}

//======================================================================================================================
// Watchdog and cancelling

int QorFxMidiProtocolHost::getTimeoutDelay()
{
    // The wait grows with the buffer delay but has a floor. For model 3 without a direct USB
    // connection a delay of 100 gives 7000 ms, while 50 gives 3500, raised to 5000. For the other
    // models 100 gives 5500 ms.
    if (isModel3())
        return gQOR_FX_MIDI_USB_DIRECT_CONNECT != 0 ? 5000 : juce::jmax (70 * gQOR_FX_MIDI_BUFFER_DELAY, 5000);
    return juce::jmax (55 * gQOR_FX_MIDI_BUFFER_DELAY, 4000);
}

void QorFxMidiProtocolHost::timerCallback (int timerID)
{
    if (timerID != watchdogTimer)
        return;

    if (! isWatchedTransfer())
    {
        // Nothing is left to watch, so the timer ends itself; the next transfer starts it again.
        stopTimer (watchdogTimer);
        return;
    }

    const auto seen = protocolProgress != nullptr ? ProgressValue::get (*protocolProgress) : -1.0;
    // Movement in either the protocol's progress or the host's own step buys another interval.
    // stopAllMidiTransfers leaves lastProgress at -1, so the first tick of the next job takes a
    // progress of 0 as movement: with a 5 second interval, a unit that never answers is given up
    // after about 10 seconds.
    if (seen != lastProgress || stepUnderWay() != lastStepSeen)
    {
        lastProgress = seen;
        lastStepSeen = stepUnderWay();
        startWatchdog();
        return;
    }

    // Nothing moved during a whole interval: the unit is gone or stuck, and what the job had left is not done. The
    // report comes after the version query, whose own status line would hide it.
    const auto report = stopJobWithError (describeStalledStep());
    if (protocol != nullptr && ! isShutDown)
        protocol->getVersion (gQOR_FX_SYSEX_ID, -1);
    deliverBankReport (report);
}

// Reads the fields of the current step, so it has to run before the job is stopped, which resets
// them to -1. The first match wins, and a cabinet read is tested before a preset read. Presets and
// cabinets are named from 1: bank 1, slot 4 reads as preset 133. Effect and slot of a global block
// are shown as they are.
juce::String QorFxMidiProtocolHost::describeStalledStep() const
{
    const auto presetNumber = [this] (int slot) { return juce::String (currentBank * 128 + slot + 1); };
    const auto cabNumber = [] (int cab) { return juce::String (cab + 1); };
    juce::String what;
    if (currentUploadPreset >= 0)
        what = "Preset " + presetNumber (currentUploadPreset) + " was not sent";
    else if (currentUploadCab >= 0)
        what = "Cabinet " + cabNumber (currentUploadCab) + " was not sent";
    else if (currentDownloadCab >= 0 && downloadingPreset)
        what = "Cabinet " + cabNumber (currentDownloadCab) + " was not received";
    else if (currentDownloadPreset >= 0)
        what = "Preset " + presetNumber (currentDownloadPreset) + " was not received";
    else if (currentPresetName >= 0)
        what = "The name of preset " + juce::String (currentPresetName + 1) + " was not received";
    else if (currentCabName >= 0)
        what = "The name of cabinet " + cabNumber (currentCabName) + " was not received";
    else if (currentGlobalBlockEffect >= 0)
        what = "The use of global block " + juce::String (currentGlobalBlockEffect) + " slot "
               + juce::String (currentGlobalBlockSlot) + " was not received";
    else
        what = "The transfer did not end";
    return what + ": the unit stopped answering";
}

void QorFxMidiProtocolHost::stopAllMidiTransfers()
{
    finishCacheWrites(); // a job ends with every file it wrote on disk and every failure reported
    stopTimer (watchdogTimer);

    jobDatabase = nullptr;
    setAllItemFlags (0);
    bankFlags.fill (0);
    bankJobCurrent = -1;
    for (auto& presets : bankJobPresets)
        presets = 0;

    currentUploadPreset = currentUploadCab = currentDownloadPreset = currentDownloadBank = currentUploadBank = -1;
    currentCabName = currentPresetName = currentDownloadCab = currentGlobalBlockEffect = currentGlobalBlockSlot = -1;

    lastProgress = -1.0;
    bankJob = BankJob::none;
    bankJobBank = -1;
    downloadingBank = downloadingPreset = retryUsed = downloadRetryUsed = false;
    gQOR_FX_DUMP_RETRY_COUNT = 0;
    bankDumpRetries = 0;

    // Undoes the bypass mode that downloadNextPresetFromHardware asked for. After a shutdown
    // nothing more is sent to the unit.
    if (isModel3())
        if (auto* protocol2 = getProtocol2();
            protocol2 != nullptr && protocol2->bypassMode > 0 && firmwareKnowsBypassMode() && ! isShutDown)
            protocol2->setBypassMode (0);

    // Released last, so the host's job state is already idle when the protocol can be claimed
    // again.
    releaseLock();
}

//======================================================================================================================
// Store operations

void QorFxMidiProtocolHost::presetLoadedOrSaved (int slot, bool synced, bool markSynced, int bank)
{
    // A negative bank stands for the bank of the job under way.
    const auto b = bank < 0 ? currentBank : bank;
    auto* db = unitBankDatabase (b);
    auto* utilities = AssetUtilities::getInstance();
    if (db == nullptr || utilities == nullptr || slot < 0 || slot >= numItemFlags)
        return;
    auto* item = db->getAsset (slot, AssetTypes::ANY);
    if (item == nullptr)
        return;

    const auto number = b * 128 + slot;
    // The number is written into a copy of the image and stored back only if that worked, so the
    // image and its info both carry it: bank 2, slot 10 becomes 2 * 128 + 10 = 266.
    std::vector<uint8_t> bytes (item->getSysexData());
    if (utilities->setAssetNumberInSysex (number, bytes, false))
        item->setSysexData (bytes.data(), (int) bytes.size(), false, false);
    item->updateInfoFromData();
    item->getAssetInfo()->presetNumber = number;

    // The cache file is written on the writer's thread while the next step goes on. The slot is marked as matching
    // the unit now; when its file cannot be written, cacheFileWritten takes the mark back and reports the failure.
    const auto file = db->nameCacheFileByBankIndex (slot);
    if (markSynced)
        db->setAssetIsSyncd (slot, true, synced);
    // Without a cache file name the slot is kept in memory only, and there is nothing to write.
    if (file == juce::File())
        return;
    // The writer gets its own copy of the bytes, and the callback its own bank and slot, because
    // currentBank may have moved on by the time the result arrives.
    cacheWriter.write (file, std::vector<uint8_t> (item->getSysexData()),
                       [this, b, slot, synced] (const juce::Result& written)
                       { cacheFileWritten (b, slot, synced, written); });
}

void QorFxMidiProtocolHost::cacheFileWritten (int bank, int slot, bool synced, const juce::Result& written)
{
    // The slot was marked before the write began, so success needs no further step.
    if (written.wasOk())
        return;
    lastTransferError = written.getErrorMessage();
    if (auto* db = unitBankDatabase (bank))
    {
        db->cacheWriteFailedByBankIndex (slot, written);
        // Follows the synced argument of the original call. bankLoadedOrSaved passes false and
        // refreshes once itself, which spares a refresh for each failed slot.
        if (synced)
            db->refresh (true);
    }
}

void QorFxMidiProtocolHost::cabLoadedOrSaved (int cab, bool synced)
{
    auto* db = unitCabDatabase();
    auto* utilities = AssetUtilities::getInstance();
    if (db == nullptr || utilities == nullptr)
        return;
    auto* item = db->getAsset (cab, AssetTypes::ANY);
    if (item == nullptr)
        return;

    std::vector<uint8_t> bytes (item->getSysexData());
    if (utilities->setAssetNumberInSysex (cab, bytes, false))
        item->setSysexData (bytes.data(), (int) bytes.size(), false, false);
    item->updateInfoFromData();
    // The image takes the index counted from 0 on every model, but the info follows the unit's own
    // numbering: the first cabinet is 0 on model 3 and 1 on the others. Unlike a preset, no cache
    // file is written here.
    item->getAssetInfo()->presetNumber = isModel3() ? cab : cab + 1;
    db->setAssetIsSyncd (cab, true, synced);
}

void QorFxMidiProtocolHost::bankLoadedOrSaved (int bank)
{
    // Must be set first, because the calls below pass -1 and so work on currentBank.
    currentBank = bank;
    for (int slot = 0; slot < numItemFlags; ++slot)
        presetLoadedOrSaved (slot, false, true, -1);
    // Waiting here lets failed writes take back their marks before the refresh shows the bank.
    finishCacheWrites();
    if (auto* db = unitBankDatabase (bank))
        db->refresh (true);
}

//======================================================================================================================
// Progress

int QorFxMidiProtocolHost::getDownloadTotal()
{
    int total = 0;
    for (const auto& flag : itemFlags)
        if (flag != 0)
            ++total;
    return total;
}

// Gives the place of the current slot among the flagged ones: with 2, 5 and 9 flagged and 5 under
// way, the result is 2. When no flagged slot is under way, it is the number of all flagged slots.
int QorFxMidiProtocolHost::getDownloadCount()
{
    int count = 0;
    for (int i = 0; i < numItemFlags; ++i)
    {
        if (itemFlags[(size_t) i] == 0)
            continue;
        ++count;
        if (i == currentDownloadPreset || i == currentUploadPreset)
            return count;
    }
    return count;
}

std::pair<int, int> QorFxMidiProtocolHost::positionInBanks (int countInBank, int totalInBank, int bank,
                                                            const std::array<int, 3>& presetsPerBank)
{
    // Outside a job of several banks, or with no flags set, the numbers for the single bank pass
    // through unchanged.
    if (bank < 0 || bank > 2 || totalInBank <= 0)
        return { countInBank, totalInBank };
    auto count = countInBank, total = totalInBank;
    for (int other = 0; other < 3; ++other)
    {
        if (other == bank)
            continue; // the bank under way counts as its flags say: a send may leave slots out as it goes
        // Every other bank adds to the total, but only earlier ones add to the count. With 128, 0
        // and 125 planned, preset 10 of 125 in bank 2 becomes 138 of 253.
        total += presetsPerBank[(size_t) other];
        if (other < bank)
            count += presetsPerBank[(size_t) other];
    }
    return { count, total };
}

int QorFxMidiProtocolHost::getTransferCount()
{
    return positionInBanks (getDownloadCount(), getDownloadTotal(), bankJobCurrent, bankJobSizes()).first;
}

int QorFxMidiProtocolHost::getTransferTotal()
{
    return positionInBanks (getDownloadCount(), getDownloadTotal(), bankJobCurrent, bankJobSizes()).second;
}

std::array<int, 3> QorFxMidiProtocolHost::bankJobSizes() const
{
    return { bankJobPresets[0].load(), bankJobPresets[1].load(), bankJobPresets[2].load() };
}

int QorFxMidiProtocolHost::getDownloadPercent()
{
    const auto total = getDownloadTotal();
    if (total <= 0)
        return 0;
    return total / juce::jmax (1, getDownloadCount());
}

bool QorFxMidiProtocolHost::isGlobalBlockinUse (int effect, int slot)
{
    // Anything outside the table counts as not in use, which also keeps the index below within its
    // bounds.
    if (effect < 0 || effect >= numGlobalEffects || slot < 0 || slot >= numGlobalSlots)
        return false;
    return globalBlocksUsed[(size_t) effect][(size_t) slot] != 0;
}
