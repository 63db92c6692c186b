/*
 * Runs the transfer jobs of a second-generation unit: presets, cabinets, names, global blocks and
 * auditions, as chains of single requests. A download or name job flags the items it wants, sends
 * one request and returns; the reply comes in through changeListenerCallback, and the handler for
 * its type stores the result and asks for the next flagged item. The position members
 * (currentCabName, currentDownloadPreset and the like) tell a handler where its job stands, and a
 * negative value tells it that no such job is running. Handlers release the protocol's lock before
 * they ask for more. A bank downloaded without a target database is collected in memory and
 * reaches the cache only after its last slot.
 */
#include "QorFxMidiProtocol2Host.h"

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "framework/DialogService.h"
#include "framework/ProgressValue.h"
#include "framework/SafeFileWriter.h"
#include "midi/Protocol2Buffers.h"
#include "midi/Protocol2Frame.h"
#include "midi/QorFxMIDIProtocol2.h"

#include <cstring>

namespace
{
// Both ends are included: the global block job walks effects 100 to 170, 71 in number. These
// values index the rows of globalBlockRequests, so numGlobalEffects has to stay above 170.
constexpr int firstGlobalEffect = 100;
constexpr int lastGlobalEffect = 170;
// Both ids serve twice: as the effect whose parameter 0 holds the cabinet number, and as the stage
// value with which handleParameterReply calls auditionCab again.
constexpr int firstCabBlock = 108;
constexpr int secondCabBlock = 109;
// Slot given to the upload when a cabinet block already plays a user cabinet. The other way
// through auditionCab uploads to slot 0, which replaces the first user cabinet.
constexpr int auditionCabSlot = 127;

// The length has to match exactly and is tested first, so the product number is read only from an
// image of the expected size.
bool isSecondGeneration (const QMDBObject& item, int expectedBytes)
{
    return item.getSysexLength() == expectedBytes
           && AssetUtilities::getAssetProductFromSysex (item.getSysexData()) == gQOR_FX_MODEL_NUM;
}
} // namespace

QorFxMidiProtocol2Host::QorFxMidiProtocol2Host (MidiDeviceManager& devices, MidiLogger* logger)
  : QorFxMidiProtocolHost (2, devices, logger)
{
    modelNum = 3; // the base took the device id and the SysEx id from the settings
}

// The timers stop before the shutdown, so that no tick starts work on a host that is being taken
// down. A call made from a destructor never reaches an override in a derived class, so this
// class's own shutDown runs.
QorFxMidiProtocol2Host::~QorFxMidiProtocol2Host()
{
    stopTimer (watchdogTimer);
    stopTimer (1);
    shutDown();
}

void QorFxMidiProtocol2Host::shutDown()
{
    QorFxMidiProtocolHost::shutDown();
}

void QorFxMidiProtocol2Host::stopAllMidiTransfers()
{
    // A name or global-block job that ends here did not finish: it is no longer under way, nor marked done.
    updatingGlobalBlocks = updatingCabNames = updatingPresetNames = false;
    // A refresh still waiting for the end of a send is dropped too. Code that wants the user
    // cabinet names after a stop has to ask for them after this call, as endCabDownloadJob does.
    userCabNamesAfterSend = false;
    QorFxMidiProtocolHost::stopAllMidiTransfers();
}

//======================================================================================================================
// Helpers

bool QorFxMidiProtocol2Host::protocolIsFree()
{
    // Free means usable by this host: the lock is unowned or already its own. The steps inside a
    // running job test this, because the job may hold the lock itself. Without a protocol nothing
    // is free.
    if (protocol == nullptr)
        return false;
    auto* holder = protocol->getCallbackLockOwner();
    return holder == nullptr || holder == this;
}

// Stricter than protocolIsFree: a lock held by this very host counts as busy, and so does a
// transfer still under way. The name and global block jobs test it before they start, so they
// never cut into another job.
bool QorFxMidiProtocol2Host::protocolIsIdle()
{
    return protocol != nullptr && protocol->getCallbackLockOwner() == nullptr && ! protocol->isDownloading()
           && ! protocol->isUploading();
}

// Decides for the source as a whole: one image of another size or model refuses the entire bank. A
// missing database is refused as well.
bool QorFxMidiProtocol2Host::sourceIsOfCurrentModel (AssetDB* source)
{
    if (source == nullptr)
        return false;
    if (source->editMode == AssetDB::BANK_FILE && source->bankProduct != gQOR_FX_MODEL_NUM)
        return false;
    // Missing items and those with 4 bytes or fewer are passed over, so a bank with gaps is still
    // accepted. Anything longer has to be a full preset image of this model.
    for (int slot = 0; slot < numItemFlags; ++slot)
        if (auto* item = source->getAsset (slot, AssetTypes::ANY))
            if (item->getSysexLength() > 4 && ! isSecondGeneration (*item, presetImageBytes))
                return false;
    return true;
}

void QorFxMidiProtocol2Host::showProtocolErrorDialog()
{
    // The setting silences only the dialog. Callers end their job with an error themselves, so a
    // failure is still recorded when nothing is shown.
    if (gQOR_FX_EDIT_WARN_ON_ASSET_AUDITION_UNSUPPORTED == 0)
        return;
    bool dontShowAgain = false;
    DialogService::get().showWithToggle (
        DialogService::Icon::WarningIcon, TRANS ("MIDI Protocol Error..."), TRANS (wrongModelText),
        "Don't show me this warning again, just ignore these files.", dontShowAgain, "OK", "Cancel");
    // Ticking the box stores 0, which makes later calls return at the top of this method.
    gQOR_FX_EDIT_WARN_ON_ASSET_AUDITION_UNSUPPORTED = dontShowAgain ? 0 : 1;
}

//======================================================================================================================
// Preset and bank steps

void QorFxMidiProtocol2Host::uploadQorFxBankToHardware (int bank, AssetDB* database)
{
    lastTransferError = {};
    currentBank = bank;
    jobDatabase = database;
    ProgressValue::set (progress, 0.0);
    setAllItemFlags (0);
    // With a database, -1 means the bank the database itself names, held to 0 to 2: a bankNumber
    // of 5 gives bank 2. This has to come before presetSource, which looks up the source by
    // currentBank.
    if (database != nullptr && bank == -1)
        currentBank = juce::jlimit (0, 2, database->bankNumber);

    if (! sourceIsOfCurrentModel (presetSource (currentBank, database)))
    {
        showProtocolErrorDialog();
        endJobWithError (wrongModelText); // nothing was sent, and nothing of a bank job is left waiting
        return;
    }

    // The flags go up only once the source has passed the model check. Slots without a real preset
    // are then taken out again, before the first send.
    setAllItemFlags (1);
    leaveOutUnreadSlots (presetSource (currentBank, database)); // no stand-in of the cache lands on the unit
    beginBankJob (currentBank, true, true);
    // Only the first step is started here. handleStatusReply sends the next preset when the unit
    // has accepted this one.
    uploadNextPresetToHardware (0);
}

void QorFxMidiProtocol2Host::uploadPresetToHardware (int slot, AssetDB* database)
{
    // Without the lock nothing is sent and no error is set.
    if (! takeLock())
        return;

    auto* source = presetSource (currentBank, database);
    auto* item = source != nullptr ? source->getAsset (slot, AssetTypes::ANY) : nullptr;
    // The image must have the right size and model, must unpack into presetWordsBuffer, and must
    // yield at least presetWords words, since sendPatch gets a bare pointer with no length. If one
    // of these fails, the whole job ends, not just this slot.
    if (item == nullptr || ! isSecondGeneration (*item, presetImageBytes) || ! item->getAssetData (presetWordsBuffer)
        || presetWordsBuffer.size() < static_cast<size_t> (presetWords))
    {
        showProtocolErrorDialog();
        endJobWithError (wrongModelText);
        return;
    }

    startWatchdog();
    // Presets are numbered through all banks, 128 to a bank: slot 5 of bank 1 is sent as 1 * 128 +
    // 5 = 133.
    protocol->sendPatch (currentBank * 128 + slot, presetWordsBuffer.data(), false);
}

void QorFxMidiProtocol2Host::downloadBankFromHardware (int bank, AssetDB* database)
{
    lastTransferError = {};
    currentBank = bank;
    jobDatabase = database;
    setAllItemFlags (0);
    if (database != nullptr && bank == -1)
        currentBank = juce::jlimit (0, 2, database->bankNumber);
    ProgressValue::set (progress, 0.0);
    downloadingBank = true;
    // Without a database the bank is gathered here, 128 images one after the other, so that a
    // download that breaks off leaves the cached bank untouched. With a database the buffer is
    // emptied, and handlePresetDump writes to that database directly.
    stagedBank.assign (database == nullptr ? (size_t) (128 * presetImageBytes) : 0, 0);
    // Marks which slots have arrived. commitStagedBank copies only these, so the zeros of a slot
    // that never came are not taken for a preset.
    stagedSlots.assign (128, false);
    lastStepSeen = {}; // the watchdog's first tick counts as a step
    setAllItemFlags (1);
    beginBankJob (currentBank, false, true);
    startWatchdog();
    downloadNextPresetFromHardware (0);
}

// The bank number is ignored. The data has to span bankFileBytes bytes, because the view passed to
// the product check claims that length.
void QorFxMidiProtocol2Host::uploadBankFileToHardware (int, const uint8_t* data)
{
    // Nothing sends a second-generation bank file as a whole: its presets go one by one through the bank upload.
    if (data == nullptr
        || AssetUtilities::getAssetProductFromSysex ({ data, (size_t) bankFileBytes }) != gQOR_FX_MODEL_NUM)
        showProtocolErrorDialog();
}

//======================================================================================================================
// Cabinet downloads

void QorFxMidiProtocol2Host::downloadCabBankFromHardware (AssetDB* database)
{
    startCabDownloadJob (CabJob::all, database);
}

void QorFxMidiProtocol2Host::downloadSelectedCabsFromHardware (AssetDB* database)
{
    startCabDownloadJob (CabJob::selected, database);
}

void QorFxMidiProtocol2Host::downloadChangedCabsFromHardware (AssetDB* database)
{
    startCabDownloadJob (CabJob::changed, database);
}

void QorFxMidiProtocol2Host::downloadUknownCabsFromHardware (AssetDB* database)
{
    startCabDownloadJob (CabJob::unknown, database);
}

// Turns the kind of job into one flag per user cabinet and then starts the chain. The flags are
// not cleared as cabinets arrive; requestNextCab moves on by index alone.
void QorFxMidiProtocol2Host::startCabDownloadJob (CabJob kind, AssetDB* database)
{
    lastTransferError = {};
    const auto count = userCabCount();
    jobDatabase = database;
    for (int i = 0; i < count; ++i)
        itemFlags[(size_t) i] = 0;

    // Without a database the unit's cabinet cache decides which cabinets are wanted. jobDatabase
    // stays null in that case, which is how handleCabDump knows to store into the cache.
    auto* source = database != nullptr ? database : unitCabDatabase();
    for (int i = 0; i < count; ++i)
    {
        const QMDBObject::AssetInfo* info = source != nullptr ? source->getAssetInfo (i, AssetTypes::ANY) : nullptr;
        // A slot with no asset info is requested only by a job for all cabinets. The other kinds
        // need its marks to decide and leave it out.
        bool flag = kind == CabJob::all;
        if (info != nullptr)
        {
            if (kind == CabJob::selected)
                flag = info->isSelected;
            else if (kind == CabJob::changed)
                flag = info->isChanged;
            else if (kind == CabJob::unknown)
                flag = ! info->isSyncd && ! info->isChanged;
        }
        // For the unknown kind, a cabinet counts when it is neither in step with the unit nor
        // edited here, so a local edit is not overwritten by that job.
        itemFlags[(size_t) i] = flag ? 1 : 0;
    }

    if (kind == CabJob::all)
        startWatchdog();
    // If no flag is set, this call finds nothing to request and goes straight to the end of the
    // job, which still refreshes the user cabinet names.
    requestNextCab (0, true);
}

// Finds the next flagged cabinet. With includeFrom the search begins at from itself, which serves
// the start and a retry; without it, one further on. With from = 2 the first candidate is 2 or 3.
void QorFxMidiProtocol2Host::requestNextCab (int from, bool includeFrom)
{
    const auto count = userCabCount();
    for (int j = includeFrom ? from : from + 1; j < count; ++j)
    {
        if (j >= 0 && itemFlags[(size_t) j] != 0)
        {
            currentDownloadCab = j;
            // Progress follows the position in the list, not the number of flagged cabinets: index
            // 3 of 8 shows (3 + 1) / 8 = 0.5, even if it is the first one requested.
            ProgressValue::set (progress, (j + 1) / (double) count);
            downloadCabFromHardware (j, jobDatabase);
            return;
        }
    }
    endCabDownloadJob();
}

void QorFxMidiProtocol2Host::endCabDownloadJob()
{
    // The order matters: the stop clears userCabNamesAfterSend, so a refresh put off until the end
    // of a send would be lost if it were asked for first.
    stopAllMidiTransfers();
    updateUserCabNamesFromHardware();
}

void QorFxMidiProtocol2Host::downloadCabFromHardware (int cab, AssetDB* database)
{
    // The job's state is touched only after the lock is taken, so a refused call leaves a running
    // job as it was.
    if (! takeLock())
        return;
    jobDatabase = database;
    currentDownloadCab = cab;
    // This flag stands for cabinets as well as presets. handleCabDump drops a dump when it is not
    // set.
    downloadingPreset = true;
    startWatchdog();
    if (auto* protocol2 = getProtocol2())
        protocol2->getCab (cab);
}

//======================================================================================================================
// Name caches

void QorFxMidiProtocol2Host::getCabNamesFromHardware (int which)
{
    // A request made while the protocol is busy is dropped, not kept for later; only
    // updateUserCabNamesFromHardware remembers one.
    if (! protocolIsIdle())
        return;
    std::fill (cabNameFlags.begin(), cabNameFlags.end(), 0);
    // -1 flags the whole table, another value just that one cabinet.
    for (int i = 0; i < numCabNames; ++i)
        cabNameFlags[(size_t) i] = (i == which || which == -1) ? 1 : 0;
    updatingCabNames = true;
    startWatchdog();
    getNextCabNameFromHardware (0);
}

void QorFxMidiProtocol2Host::updateUserCabNamesFromHardware()
{
    if (! protocolIsIdle())
    {
        // Nobody holds the protocol, it is only still sending: the end of that send starts the refresh.
        userCabNamesAfterSend = protocol != nullptr && protocol->getCallbackLockOwner() == nullptr;
        return;
    }
    userCabNamesAfterSend = false;
    std::fill (cabNameFlags.begin(), cabNameFlags.end(), 0);
    const auto total = juce::jlimit (0, numCabNames, gQOR_FX_TAVO_NUM_CABS_TOTAL);
    // Cabinet numbers count the factory cabinets first, so the user cabinets start at the factory
    // count. With 10 factory cabinets out of 14, numbers 10 to 13 are flagged. Both ends are
    // clamped to keep the index inside the table.
    for (int i = juce::jmax (0, gQOR_FX_TAVO_NUM_CABS_FACTORY); i < total; ++i)
        cabNameFlags[(size_t) i] = 1;
    // updatingCabNames is left unset here, so the end of this partial refresh does not mark the
    // full set of names as updated.
    startWatchdog();
    getNextCabNameFromHardware (0);
}

void QorFxMidiProtocol2Host::getNextCabNameFromHardware (int from)
{
    const auto total = juce::jlimit (0, numCabNames, gQOR_FX_TAVO_NUM_CABS_TOTAL);
    for (int i = juce::jmax (0, from); i < total; ++i)
    {
        if (cabNameFlags[(size_t) i] != 0)
        {
            // The position has to be set before the request goes out, because handleCabNameReply
            // continues from it.
            currentCabName = i;
            getCabNameFromHardware (i);
            return;
        }
    }

    // No flagged name is left. The done mark has to be set before endNameOrGlobalJob, whose stop
    // clears updatingCabNames and would make the job look abandoned.
    currentCabName = -1;
    if (updatingCabNames)
    {
        updatingCabNames = false;
        cabNamesUpdated = true;
    }
    endNameOrGlobalJob();
}

// Also used outside a name job, after an audition. The reply is then stored as usual, but with
// currentCabName negative no further name is requested.
void QorFxMidiProtocol2Host::getCabNameFromHardware (int cab)
{
    if (protocolIsFree())
        if (auto* protocol2 = getProtocol2())
            protocol2->getCabName (cab);
}

juce::String QorFxMidiProtocol2Host::getCachedCabName (int cab)
{
    return juce::isPositiveAndBelow (cab, cabNames.size()) ? cabNames[cab] : juce::String();
}

void QorFxMidiProtocol2Host::getPresetNamesFromHardware (int which)
{
    if (! protocolIsIdle())
        return;
    for (int i = 0; i < numPresetNames; ++i)
    {
        // Negative values choose a range: -1 the whole table, -2 presets 0 to 127, -3 presets 128
        // to 255, -4 those from 256 on. A value of 0 or more chooses a single preset.
        const bool flag = i == which || which == -1 || (which == -2 && i < 128) || (which == -3 && i >= 128 && i < 256)
                          || (which == -4 && i >= 256);
        presetNameFlags[(size_t) i] = flag ? 1 : 0;
    }
    updatingPresetNames = true;
    startWatchdog();
    getNextPresetNameFromHardware (0);
}

// Same walk as for the cabinet names: the position is set before the request, and at the end the
// done mark is set before the stop clears updatingPresetNames.
void QorFxMidiProtocol2Host::getNextPresetNameFromHardware (int from)
{
    for (int i = juce::jmax (0, from); i < numPresetNames; ++i)
    {
        if (presetNameFlags[(size_t) i] != 0)
        {
            currentPresetName = i;
            getPresetNameFromHardware (i);
            return;
        }
    }

    currentPresetName = -1;
    if (updatingPresetNames)
    {
        updatingPresetNames = false;
        presetNamesUpdated = true;
    }
    endNameOrGlobalJob();
}

void QorFxMidiProtocol2Host::getPresetNameFromHardware (int index)
{
    if (protocolIsFree())
        if (auto* protocol2 = getProtocol2())
            protocol2->getPresetName (index, false);
}

juce::String QorFxMidiProtocol2Host::getCachedPresetName (int index)
{
    return juce::isPositiveAndBelow (index, presetNames.size()) ? presetNames[index] : juce::String();
}

void QorFxMidiProtocol2Host::endNameOrGlobalJob()
{
    // Stopping first means that listeners told of the change find the job no longer under way.
    stopAllMidiTransfers();
    sendChangeMessage();
}

//======================================================================================================================
// Global blocks

void QorFxMidiProtocol2Host::updateGlobalBlocksUsedFromHardware (int effect)
{
    if (! protocolIsIdle())
        return;

    for (int e = 0; e < numGlobalEffects; ++e)
    {
        // Requests left over from an earlier job are wiped for the whole table, but known results
        // only where they are about to be asked for again. Updating one effect keeps what is known
        // of the others.
        globalBlockRequests[(size_t) e].fill (0);
        if (effect == -1 || e == effect)
            globalBlocksUsed[(size_t) e].fill (0);
    }
    for (int e = firstGlobalEffect; e <= lastGlobalEffect; ++e)
        if (effect < 1 || e == effect)
            globalBlockRequests[(size_t) e].fill (1);

    updatingGlobalBlocks = true;
    startWatchdog();

    const auto start = effect < 1 ? firstGlobalEffect : effect;
    // An effect outside 100 to 170 has nothing to request: for 50 no row was flagged, and 180 is
    // caught by the first test, before it can index the table. The job then counts as finished
    // without sending anything.
    if (start > lastGlobalEffect || globalBlockRequests[(size_t) start][0] == 0)
    {
        currentGlobalBlockEffect = currentGlobalBlockSlot = -1;
        updatingGlobalBlocks = false;
        globalBlocksUpdated = true;
        endNameOrGlobalJob();
        return;
    }

    currentGlobalBlockEffect = start;
    currentGlobalBlockSlot = 0;
    if (protocolIsFree())
        if (auto* protocol2 = getProtocol2())
            protocol2->getGlobalBlockUsed (start, 0);
}

// A pair outside the table is reported as not in use, so callers need no range check of their own.
bool QorFxMidiProtocol2Host::isGlobalBlockUsed (int effect, int slot) const
{
    if (effect < 0 || effect >= numGlobalEffects || slot < 0 || slot >= numGlobalSlots)
        return false;
    return globalBlocksUsed[(size_t) effect][(size_t) slot] != 0;
}

void QorFxMidiProtocol2Host::clearGlobalBlocksUsed()
{
    for (auto& row : globalBlocksUsed)
        row.fill (0);
}

// Steps from one pair to the next: slot by slot, then to slot 0 of the following effect. It tests
// only that one next pair and does not search further, so the requested pairs have to lie side by
// side, as the whole rows flagged by updateGlobalBlocksUsedFromHardware do.
void QorFxMidiProtocol2Host::advanceGlobalBlockJob (int effect, int slot)
{
    auto nextEffect = effect;
    auto nextSlot = slot + 1;
    if (nextSlot == numGlobalSlots)
    {
        ++nextEffect;
        nextSlot = 0;
    }

    // This is also how a job ends. After the last slot of effect 120 a job for that effect alone
    // finds row 121 unflagged. After effect 170 the range test fails before the table is read.
    if (nextEffect >= 0 && nextEffect <= lastGlobalEffect && nextSlot >= 0 && nextSlot < numGlobalSlots
        && globalBlockRequests[(size_t) nextEffect][(size_t) nextSlot] == 1)
    {
        currentGlobalBlockEffect = nextEffect;
        currentGlobalBlockSlot = nextSlot;
        if (protocolIsFree())
            if (auto* protocol2 = getProtocol2())
                protocol2->getGlobalBlockUsed (nextEffect, nextSlot);
        return;
    }

    // The negative position tells handleGlobalBlockReply that answers arriving from now on belong
    // to no job.
    currentGlobalBlockEffect = currentGlobalBlockSlot = -1;
    if (updatingGlobalBlocks)
    {
        updatingGlobalBlocks = false;
        globalBlocksUpdated = true;
    }
    endNameOrGlobalJob();
}

//======================================================================================================================
// Auditions

void QorFxMidiProtocol2Host::auditionPreset (const uint8_t* data)
{
    // The data has to hold presetImageBytes bytes. A null pointer or an image of another model
    // leads to the warning, and nothing is sent.
    if (data == nullptr
        || AssetUtilities::getAssetProductFromSysex ({ data, (size_t) presetImageBytes }) != gQOR_FX_MODEL_NUM)
    {
        showProtocolErrorDialog();
        return;
    }
    protocol->storePreset (0, data, presetImageBytes, false);
}

bool QorFxMidiProtocol2Host::confirmCabinetOverwrite()
{
    const auto firstUser = gQOR_FX_TAVO_NUM_CABS_FACTORY;
    // Cabinet names are numbered with the factory cabinets first, so the factory count is the
    // index of the first user cabinet. If its name has not been read yet, the dialog uses a
    // general one.
    auto name = getCachedCabName (firstUser).trim();
    if (name.isEmpty())
        name = "User Cabinet 1";
    return DialogService::get().showOkCancel (
        DialogService::Icon::WarningIcon, TRANS ("Audition Cabinet..."),
        TRANS ("Neither cabinet block of the unit uses a user cabinet. To play this cabinet, the unit's first user "
               "cabinet (\"")
            + name
            + TRANS ("\") is replaced by it and both cabinet blocks are switched to it.\n\nReplace the unit's first "
                     "user cabinet?"),
        TRANS ("Replace"), TRANS ("Cancel"));
}

// Works in stages across several replies. The first call, with stage -1, asks which cabinet the
// first block plays; handleParameterReply then calls again with the answering block as the stage.
// sendNow is set once a block is found to play a user cabinet, and cabIndex then carries that
// cabinet's number.
void QorFxMidiProtocol2Host::auditionCab (const uint8_t* data, int cabIndex, bool sendNow, int stage)
{
    if (data == nullptr
        || AssetUtilities::getAssetProductFromSysex ({ data, (size_t) cabImageBytes }) != gQOR_FX_MODEL_NUM)
    {
        showProtocolErrorDialog();
        return;
    }

    auditionCabIndex = cabIndex;
    auditionCabNumber = -1;
    // Later stages pass this very buffer back in, and memcpy must not be given overlapping ranges.
    // The copy also means the caller's data need not outlive the first call.
    if (data != auditionCabBuffer.data())
        std::memcpy (auditionCabBuffer.data(), data, (size_t) cabImageBytes);

    if (sendNow)
    {
        // Ends the questioning, so that a further parameter reply is not taken for a step of this
        // audition.
        auditionCabIndex = -1;
        uploadCabToHardware (auditionCabBuffer.data(), auditionCabSlot);
        // Kept for the unit's answer: when the upload is accepted, handleStatusReply reads this
        // cabinet's name from the unit again.
        auditionCabNumber = cabIndex;
        return;
    }

    switch (stage)
    {
        case -1:
            // The listener has to be registered before the request, or the reply could go unheard.
            // Adding one that is already registered has no effect in JUCE.
            protocol->addChangeListener (this);
            protocol->getParameter (firstCabBlock, 0, 1);
            break;

        case firstCabBlock:
            protocol->getParameter (secondCabBlock, 0, 1);
            break;

        case secondCabBlock:
        {
            // Neither block plays a user cabinet: the audition has to replace the unit's first user cabinet, which
            // the user may not want to lose. Nothing is changed on the unit without a yes.
            auditionCabIndex = -1;
            if (! confirmCabinetOverwrite())
                return;
            // Both blocks are pointed at the first user cabinet, whose parameter value is the
            // factory count. The upload below names the same cabinet as slot 0, because upload
            // slots count user cabinets only.
            protocol->setParameter (firstCabBlock, 0, gQOR_FX_TAVO_NUM_CABS_FACTORY, true);
            waitMs (100);
            protocol->setParameter (secondCabBlock, 0, gQOR_FX_TAVO_NUM_CABS_FACTORY, true);
            waitMs (500);
            uploadCabToHardware (auditionCabBuffer.data(), 0);
            auditionCabNumber = cabIndex;

            // The unit's first user cabinet no longer matches the cached one.
            if (auto* cabs = unitCabDatabase())
                if (auto* info = cabs->getAssetInfo (0, AssetTypes::ANY))
                    info->isSyncd = false;
            break;
        }

        default:
            // A stage other than the three above drops the audition.
            auditionCabIndex = -1;
            break;
    }
}

//======================================================================================================================
// The message handler

void QorFxMidiProtocol2Host::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Notices from any source but the current protocol are ignored.
    if (protocol == nullptr || source != protocol.get())
        return;

    // One notice may stand for several replies: each is handled, in the order the unit sent them.
    auto* protocol2 = getProtocol2();
    QorFxMIDIProtocol2::Reply reply;
    bool tookReply = false;
    while (protocol2 != nullptr && protocol2->takeReply (reply))
    {
        // Set even when the reply is then passed over. Otherwise a notice that brought only
        // another holder's replies would fall through to the handling of notices without a reply.
        tookReply = true;
        // Replies to another holder's exchange, or during profiling, are not this host's.
        if (gQOR_FX_PROFILING_NOW == 0 && protocolIsFree())
        {
            const auto* outer = replyInHand; // a handler may dispatch messages and so come back in here
            // While this is set, handlers read their data from the reply itself. The outer value
            // is put back afterwards, so that a nested call leaves the interrupted handler with
            // its own reply.
            replyInHand = &reply;
            handleReply (reply.type, reply.error, reply.statusSerial, &reply.status);
            replyInHand = outer;
        }
    }

    // A notice without a reply (the end of a send) goes by the last reply, as it always did.
    if (! tookReply && gQOR_FX_PROFILING_NOW == 0 && protocolIsFree())
        handleReply (protocol->getMessageType(), protocol->getMessageError(),
                     protocol2 != nullptr ? protocol2->getStatusReplyCount() : statusRepliesTaken + 1, nullptr);

    // The end of a send is announced through this callback, so this is where a name refresh that
    // had to wait gets its start.
    if (userCabNamesAfterSend && protocolIsIdle())
        updateUserCabNamesFromHardware();
}

// Common dispatch for queued replies and for notices without one. In the second case status is
// null and is read from the protocol instead. The error value matters only to the two dump
// handlers.
void QorFxMidiProtocol2Host::handleReply (int code, int error, uint32_t statusSerial,
                                          const iQorFxMidiProtocol::STATUSINFO* status)
{
    switch (code)
    {
        case Protocol2Frame::paramSet:
            handleParameterReply();
            break;
        case Protocol2Frame::queryVersion:
            handleVersionReply();
            break;
        case Protocol2Frame::cabName:
            handleCabNameReply();
            break;
        case Protocol2Frame::queryNameByNumber:
            handlePresetNameReply();
            break;
        case Protocol2Frame::globalBlockUsed:
            handleGlobalBlockReply();
            break;
        case Protocol2Frame::statusMessage:
            // The notice of the end of a send repeats the last status: each status is acted on once.
            if (takeNewStatusReply (statusSerial))
            {
                iQorFxMidiProtocol::STATUSINFO last {};
                if (status == nullptr)
                    protocol->getStatusInfo (last);
                handleStatusReply (status != nullptr ? *status : last);
            }
            break;
        case Protocol2Frame::patchEnd:
            handlePresetDump (error);
            break;
        case Protocol2Frame::cabEnd:
            handleCabDump (error);
            break;
        default:
            break;
    }
}

// Compares for difference, not for a greater number, so a counter that wraps round past its
// largest value still counts as new.
bool QorFxMidiProtocol2Host::takeNewStatusReply (uint32_t statusSerial)
{
    if (statusSerial == statusRepliesTaken)
        return false;
    statusRepliesTaken = statusSerial;
    return true;
}

void QorFxMidiProtocol2Host::handleVersionReply()
{
    if (replyInHand != nullptr)
        versionInfo = replyInHand->version;
    else
        protocol->getVersionInfo (versionInfo);
    // Released before the checks, so that an unusable answer does not leave the lock held. Such an
    // answer also leaves the model number and SysEx id as they were.
    releaseLock();
    if (versionInfo.modelNum == -1 || versionInfo.versionMajor <= 0)
        return;
    if (versionInfo.modelNum == 3)
        modelNum = 3;
    sourceSysexID = versionInfo.sysexID;
}

void QorFxMidiProtocol2Host::handleCabNameReply()
{
    iQorFxMidiProtocol::CABINFO info {};
    if (replyInHand != nullptr)
        info = replyInHand->cab;
    else if (auto* protocol2 = getProtocol2())
        protocol2->getCabNameInfo (info);
    releaseLock();
    if (juce::isPositiveAndBelow (info.cabNum, cabNames.size()))
        cabNames.set (info.cabNum, info.name);
    // Continues from the job's own position and not from the number in the reply, so a reply
    // outside the table cannot derail the walk.
    if (currentCabName >= 0)
        getNextCabNameFromHardware (currentCabName + 1);
}

void QorFxMidiProtocol2Host::handlePresetNameReply()
{
    iQorFxMidiProtocol::PATCHNAMEINFO info {};
    if (replyInHand != nullptr)
        info = replyInHand->presetName;
    else if (auto* protocol2 = getProtocol2())
        protocol2->getPresetNameInfo (info);
    releaseLock();
    // A bank number of 127 gives no usable index, so the name goes to the preset the job is
    // waiting for. Otherwise bank 2, patch 3 is entry 2 * 128 + 3 = 259. With no job running the
    // first case gives -1, which the range check below drops.
    const auto index = info.bankNum == 127 ? currentPresetName : info.bankNum * 128 + info.patchNum;
    // strnlen stops at the size of the field, so a name that fills it without a closing zero is
    // not read past its end.
    if (juce::isPositiveAndBelow (index, presetNames.size()))
        presetNames.set (index, juce::String::fromUTF8 (info.name, (int) strnlen (info.name, sizeof (info.name))));
    if (currentPresetName >= 0)
        getNextPresetNameFromHardware (currentPresetName + 1);
}

void QorFxMidiProtocol2Host::handleGlobalBlockReply()
{
    iQorFxMidiProtocol::GLOBALBLOCKINFO info {};
    if (replyInHand != nullptr)
        info = replyInHand->globalBlock;
    else if (auto* protocol2 = getProtocol2())
        protocol2->getGlobalBlockInfo (info);
    releaseLock();

    const auto e = info.effectID, s = info.slotID;
    if (e < 0 || e >= numGlobalEffects || s < 0 || s >= numGlobalSlots)
        return; // outside the table: not stored, and no pair to continue from

    // The result is stored whether or not a job asked for it; the test below only decides if there
    // is a job to carry on.
    globalBlocksUsed[(size_t) e][(size_t) s] = info.inUse ? 1 : 0;
    if (globalBlockRequests[(size_t) e][(size_t) s] == 0 && currentGlobalBlockEffect < 0)
        return; // an answer that no job asked for
    globalBlockRequests[(size_t) e][(size_t) s] = 0;
    advanceGlobalBlockJob (e, s);
}

void QorFxMidiProtocol2Host::handleParameterReply()
{
    iQorFxMidiProtocol::PARAMETERINFO info {};
    if (replyInHand != nullptr)
        info = replyInHand->param;
    else
        protocol->getParamInfo (info);
    releaseLock();

    // Parameter replies matter only during an audition, which is under way while auditionCabIndex
    // is 0 or more.
    if (auditionCabIndex >= 0 && (info.effectID == firstCabBlock || info.effectID == secondCabBlock))
    {
        // With 10 factory cabinets, a value of 12 is a user cabinet and the audition is sent at
        // once. A value of 4 is a factory cabinet: from the first block it leads to the question
        // about the second, from the second to the overwrite dialog.
        if (info.paramID == 0 && info.paramVal >= gQOR_FX_TAVO_NUM_CABS_FACTORY)
            auditionCab (auditionCabBuffer.data(), info.paramVal, true, info.effectID);
        else
            auditionCab (auditionCabBuffer.data(), auditionCabIndex, false, info.effectID);
        releaseLock();
    }
}

void QorFxMidiProtocol2Host::handleStatusReply (const iQorFxMidiProtocol::STATUSINFO& status)
{
    // Comes first because the branches below may start the next request of the job.
    releaseLock();

    switch (status.command)
    {
        case Protocol2Frame::patchEnd:
        {
            const int i = currentUploadPreset;
            // A result of 0 means the unit took the preset. On another result the same slot is
            // sent once more, and a refusal with retryUsed already set ends the job.
            if (status.result == 0)
            {
                // The last slot of a bank that belongs to an upload of several banks: this bank is
                // closed and the next one started.
                if (i == 127 && currentUploadBank >= 0)
                {
                    bankLoadedOrSaved (currentUploadBank);
                    uploadNextBankToHardware (currentUploadBank + 1);
                }
                else if (i >= 0)
                {
                    // The preset came from another database, so the cached bank of the unit is
                    // brought in line with what the unit now holds.
                    if (jobDatabase != nullptr)
                        if (auto* item = jobDatabase->getAsset (i, AssetTypes::ANY))
                            if (auto* unitBank = unitBankDatabase (currentBank))
                                if (auto* target = unitBank->getAsset (i, AssetTypes::ANY))
                                {
                                    // Taking a copy keeps the bytes in place while the target is
                                    // written, even if item and target are the same object.
                                    const std::vector<uint8_t> image (item->getSysexData());
                                    target->setSysexData (image.data(), (int) image.size(), true, false);
                                }
                    presetLoadedOrSaved (i, true, true, -1);
                    uploadNextPresetToHardware (i + 1);
                }
            }
            else if (retryUsed)
            {
                endJobWithError ("The unit refused a preset twice");
            }
            else if (i >= 0)
            {
                retryUsed = true;
                uploadNextPresetToHardware (i);
            }
            break;
        }

        case Protocol2Frame::cabEnd:
        {
            const auto c = currentUploadCab;
            if (status.result == 0)
            {
                // No cabinet position means the upload was not a step of a bank job. After an
                // audition, the name of the cabinet used is read again.
                if (c == -1)
                {
                    if (auditionCabNumber >= 0)
                        getCabNameFromHardware (auditionCabNumber);
                }
                else
                {
                    cabLoadedOrSaved (c, true);
                    uploadNextCabToHardware (c + 1);
                }
            }
            else if (retryUsed)
            {
                endJobWithError ("The unit refused a cabinet twice");
            }
            else
            {
                retryUsed = true;
                if (c >= 0)
                {
                    uploadNextCabToHardware (c);
                }
                else
                {
                    // An upload outside a bank job has no position to resend from. The transfer is
                    // stopped and the user cabinet names are read again, in this order because the
                    // stop cancels a waiting refresh.
                    stopAllMidiTransfers();
                    updateUserCabNamesFromHardware();
                }
            }
            break;
        }

        // A dump or name request that the unit refused or never answered ends like a failed reply, so that the
        // job retries or moves on instead of waiting for the watchdog.
        case Protocol2Frame::patchDump:
            // Only a refusal is acted on. A result of 0 moves nothing, since the dump itself
            // carries the job on when it arrives.
            if (downloadingPreset && currentDownloadPreset >= 0 && status.result != 0)
                handlePresetDump (status.result);
            break;

        case Protocol2Frame::cabDump:
            if (downloadingPreset && currentDownloadCab >= 0 && status.result != 0)
                handleCabDump (status.result);
            break;

        case Protocol2Frame::cabName:
            // The name that could not be read keeps its cached value, and the job goes on with the
            // next one.
            if (currentCabName >= 0)
                getNextCabNameFromHardware (currentCabName + 1);
            break;

        case Protocol2Frame::queryNameByNumber:
            if (currentPresetName >= 0)
                getNextPresetNameFromHardware (currentPresetName + 1);
            break;

        case Protocol2Frame::globalBlockUsed:
            if (currentGlobalBlockEffect >= 0)
            {
                // The status does not say which pair it concerns, so the job's own position is
                // used. The pair's known state stays as it is.
                const auto e = currentGlobalBlockEffect, s = currentGlobalBlockSlot;
                globalBlockRequests[(size_t) e][(size_t) s] = 0;
                advanceGlobalBlockJob (e, s);
            }
            break;

        default:
            break;
    }
}

void QorFxMidiProtocol2Host::handlePresetDump (int error)
{
    const int i = currentDownloadPreset;
    releaseLock();
    if (! downloadingPreset || i < 0)
        return; // a dump that no job of this host asked for (the preset manager's own requests)

    if (error != 0)
    {
        // The last allowance is used up. With maxDumpRetries at 3, failures one to three each ask
        // again, the third also setting downloadRetryUsed, and the fourth ends the job here.
        if (downloadRetryUsed)
        {
            // The number shown counts from 1 through all banks: slot 4 of bank 1 appears as 128 +
            // 4 + 1 = 133.
            endJobWithError ("The unit could not send preset " + juce::String (currentBank * 128 + i + 1));
            return;
        }
        if (++gQOR_FX_DUMP_RETRY_COUNT >= maxDumpRetries)
        {
            downloadRetryUsed = true;
            gQOR_FX_DUMP_RETRY_COUNT = 0;
        }
        downloadNextPresetFromHardware (i);
        return;
    }

    // A good dump resets both, so each preset starts with the full number of attempts.
    downloadRetryUsed = false;
    gQOR_FX_DUMP_RETRY_COUNT = 0;

    {
        // The lock is held only for the copy out of the shared receive buffer. Everything below
        // works on dumpImage, which a dump coming in meanwhile does not change.
        const juce::ScopedLock sl (getDumpBufferLock());
        std::memcpy (dumpImage.data(), gPatchBuff2, (size_t) presetImageBytes);
    }
    const AssetUtilities::Bytes image (dumpImage.data(), (size_t) presetImageBytes);
    if (AssetUtilities::getAssetProductFromSysex (image) != gQOR_FX_MODEL_NUM)
    {
        // A reply of another model is never stored; the job cannot go on with this unit.
        endJobWithError (wrongModelText);
        return;
    }

    // Three possible targets, in this order: the database the caller named, the staging buffer of
    // a bank download, or the unit's cached bank.
    if (jobDatabase != nullptr)
    {
        if (auto* item = jobDatabase->getAsset (i, AssetTypes::ANY))
            item->setSysexData (dumpImage.data(), presetImageBytes, true, false);
    }
    else if (downloadingBank && stagedBank.size() == (size_t) (128 * presetImageBytes))
    {
        // Slot i starts at i * presetImageBytes, the layout that commitStagedBank reads back.
        std::memcpy (stagedBank.data() + (size_t) i * (size_t) presetImageBytes, dumpImage.data(),
                     (size_t) presetImageBytes);
        stagedSlots[(size_t) i] = true;
    }
    else if (auto* unitBank = unitBankDatabase (currentBank))
    {
        if (auto* item = unitBank->getAsset (i, AssetTypes::ANY))
        {
            item->setSysexData (dumpImage.data(), presetImageBytes, true, false);
            unitBank->setAssetIsSyncd (i, true, ! downloadingBank);
            presetLoadedOrSaved (i, ! downloadingBank, true, -1);
        }
    }

    // A bank fills its slots without refreshing the database each time: it is refreshed once, at its last slot.
    const auto bankEnds = downloadingBank && i == 127;
    if (bankEnds && jobDatabase == nullptr && ! commitStagedBank())
    {
        // The bank arrived but has nowhere to go: the job fails rather than report a bank it did not keep.
        ProgressValue::set (progress, 0.0);
        endJobWithError ("Bank " + juce::String::charToString ((juce::juce_wchar) ('A' + currentBank))
                         + " arrived, but the editor's copy of the unit's bank was not ready: nothing of it was kept");
        return;
    }
    // Part of a download of several banks: the next bank takes over here, and the single-preset
    // step below is skipped.
    if (bankEnds && currentDownloadBank >= 0)
    {
        downloadNextBankFromHardware (currentDownloadBank + 1);
        return;
    }
    downloadNextPresetFromHardware (i + 1);
}

// Moves the collected bank into the cache in one go. It returns false, with nothing written,
// unless the cached bank has exactly 128 items and the buffer its full size; the caller then ends
// the job with an error.
bool QorFxMidiProtocol2Host::commitStagedBank()
{
    auto* unitBank = unitBankDatabase (currentBank);
    if (unitBank == nullptr || unitBank->getNumItems() != 128 || stagedBank.size() != (size_t) (128 * presetImageBytes))
    {
        stagedSlots.assign (128, false);
        return false;
    }
    for (int slot = 0; slot < 128; ++slot)
    {
        // A slot that did not arrive keeps the preset the cache already had.
        if (! stagedSlots[(size_t) slot])
            continue;
        if (auto* item = unitBank->getAsset (slot, AssetTypes::ANY))
        {
            item->setSysexData (stagedBank.data() + (size_t) slot * (size_t) presetImageBytes, presetImageBytes, true,
                                false);
            // The last argument holds back the refresh for each slot; the single refresh after the
            // loop covers the whole bank.
            unitBank->setAssetIsSyncd (slot, true, false);
            presetLoadedOrSaved (slot, false, true, -1);
        }
    }
    // Cleared so that the same images cannot be committed a second time.
    stagedSlots.assign (128, false);
    finishCacheWrites(); // the refresh shows what every slot's write left
    unitBank->refresh (true);
    return true;
}

// Works like handlePresetDump, but a cabinet gets a single retry, and a good one is written to
// disk as it arrives.
void QorFxMidiProtocol2Host::handleCabDump (int error)
{
    const auto c = currentDownloadCab;
    releaseLock();
    if (! downloadingPreset || c < 0)
        return;

    if (error != 0)
    {
        if (downloadRetryUsed)
        {
            // The error text is set after the job has been ended, so that nothing done while
            // ending it can replace the text.
            endCabDownloadJob();
            lastTransferError = "The unit could not send cabinet " + juce::String (c + 1);
            return;
        }
        downloadRetryUsed = true;
        // Passing true asks for the same cabinet again, not the next one.
        requestNextCab (c, true);
        return;
    }

    downloadRetryUsed = false;
    {
        const juce::ScopedLock sl (getDumpBufferLock());
        // dumpImage is shared with the preset dumps, so it has to be large enough for both kinds
        // of image.
        std::memcpy (dumpImage.data(), gCabBuff, (size_t) cabImageBytes);
    }
    if (AssetUtilities::getAssetProductFromSysex ({ dumpImage.data(), (size_t) cabImageBytes }) != gQOR_FX_MODEL_NUM)
    {
        endJobWithError (wrongModelText);
        return;
    }

    if (jobDatabase != nullptr)
    {
        if (auto* item = jobDatabase->getAsset (c, AssetTypes::ANY))
            item->setSysexData (dumpImage.data(), cabImageBytes, true, false);
    }
    else if (auto* cabs = unitCabDatabase())
    {
        if (auto* item = cabs->getAsset (c, AssetTypes::ANY))
        {
            item->setSysexData (dumpImage.data(), cabImageBytes, true, false);
            cabs->setAssetIsSyncd (c, true, true);
            cabLoadedOrSaved (c, true);

            // The cache keeps one file per cabinet: write this one now, so that a job that dies later leaves
            // every cabinet received so far on disk and the others as they were.
            const juce::File file (item->getAssetInfo()->path);
            // Only a file directly inside the cache's own folder is written. A path that points
            // elsewhere is left alone, and the cabinet is then updated in memory only.
            if (file.getParentDirectory() == juce::File (cabs->dbPath))
            {
                const auto written =
                    SafeFileWriter::write (file, item->getSysexData().data(), item->getSysexData().size());
                if (written.failed()) // the file keeps its old cabinet: the slot does not match the unit
                {
                    item->getAssetInfo()->isSyncd = false;
                    item->getAssetInfo()->isModified = true;
                    lastTransferError = written.getErrorMessage();
                }
                // Reported for a success as well as a failure. A failed write does not stop the
                // job: the next cabinet is still requested below.
                cabs->reportCacheWrite (written);
            }
        }
    }

    requestNextCab (c, false);
}
