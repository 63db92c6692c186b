/*
 * Turns broadcasts from the database, the protocol and the transfer host, and the manager's
 * timers, into recalls, stores and state changes of PresetManager. changeListenerCallback sorts by
 * source, and protocolMessage then sorts by message type. Longer exchanges with the unit are held
 * in manager flags such as awaitingUnit, presetChangeFromUnit and smartStartupPending: one handler
 * sets them and a later message or timer clears them, so the order of clearing and sending
 * matters. Presets count from 1 in the manager but from 0 in dumps and program numbers. Several
 * handlers sleep between two messages to the unit and block their thread meanwhile.
 */
#include "PresetEvents.h"

#include "AssetManager/database/AssetUtilities.h"
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "framework/Clock.h"
#include "framework/ProgressValue.h"
#include "midi/MidiManager.h"
#include "midi/Protocol1Buffers.h"
#include "midi/Protocol2Buffers.h"
#include "midi/QorFxMIDIProtocol.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "midi/QorFxMidiProtocol2Host.h"
#include "midi/QorFxMidiProtocolHost.h"
#include "presets/PresetManager.h"
#include "presets/PresetRecall.h"
#include "presets/PresetStore.h"
#include "presets/QorFxSyncAndBackupThread.h"
#include "unitmodel2/ProtocolProxy.h"

#include <utility>

namespace
{
/** The protocol's message types handled here. */
enum MessageTypes
{
    patchDump = 3,
    patchReceived = 4,
    queryVersion = 8,
    checksum = 11,
    cabName = 18,
    patchNumber = 20,
    globalBlockUsed = 26,
    statusMessage = 100,
    // Also compared with the command field of a status, not only with the message type.
    patchEnd = 121
};

// The number counts from 0, so callers add 1 before comparing it with a preset index. followUnit
// takes -1 as a dump that names no preset.
int presetNumberOfLastDump()
{
    std::vector<uint8_t> dump;
    {
        // The dump is copied under the lock and parsed after its release, so the parser sees one
        // whole state and the lock is held only for the copy.
        const juce::ScopedLock sl (getDumpBufferLock());
        dump.assign (std::begin (gPatchBuff2), std::end (gPatchBuff2));
    }
    return AssetUtilities::getInstance()->getAssetPresetNumberFromSysex (dump);
}
} // namespace

// Null for a first-generation protocol as well as for none, so callers use it as the test for the
// generation too.
QorFxMIDIProtocol2* PresetEvents::protocol2()
{
    return dynamic_cast<QorFxMIDIProtocol2*> (manager.getProtocol());
}

QorFxMidiProtocol2Host* PresetEvents::host2()
{
    return dynamic_cast<QorFxMidiProtocol2Host*> (manager.getTransferHost());
}

void PresetEvents::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;

    if (manager.currentDatabase != nullptr && source == manager.currentDatabase.get())
    {
        manager.recall->applyPendingUnitDump(); // the cache may now list the slot of a dump that came early
        if (followsDatabase())
        {
            databaseChanged();
            return;
        }
        // Reached only when the database is not followed, which for the unit as source means
        // automatic recall is on. True means the change has been dealt with.
        if (gQOR_FX_MODEL_NUM == 3 && manager.getSourceMode() == PresetManager::unitSource && startStoreOnDump())
            return;
    }

    if (auto* protocol = manager.getProtocol(); protocol != nullptr && source == protocol)
    {
        // The store hears of the change before protocolMessage, which may return early and drop
        // the message.
        manager.store->protocolChanged();
        protocolMessage();
        return;
    }

    if (gQOR_FX_MODEL_NUM == 3 && manager.getTransferHost() != nullptr && source == manager.getTransferHost())
        hostChanged();
}

// Tells whether a database change may lead to a recall of the shown preset. For the unit as source
// that needs automatic recall off; a bank file is followed also while a recall is under way.
bool PresetEvents::followsDatabase()
{
    const int mode = manager.getSourceMode();
    if (mode == PresetManager::noSource)
        return false;
    if (mode == PresetManager::unitSource)
        return gQOR_FX_AUTO_RECALL_PRESET == 0;
    if (mode == PresetManager::bankFileSource)
        return gQOR_FX_AUTO_RECALL_PRESET == 0 || manager.lastRecallType == PresetManager::recallUnderWay;
    if (mode == PresetManager::presetFolderSource)
        return manager.lastRecallType != PresetManager::unit;
    return true;
}

void PresetEvents::databaseChanged()
{
    auto* db = manager.currentDatabase.get();
    auto* selection = db->getCurrentlySelectedIndexes();
    // Of several selected items only the first counts; -1 stands for an empty selection.
    const int index = selection != nullptr && ! selection->isEmpty() ? selection->getFirst() : -1;
    if (index < 0)
        return;

    int number = -1;
    switch (manager.getSourceMode())
    {
        case PresetManager::unitSource:
            // The index counts within the bank shown: index 0 of bank 1 is preset presetsPerBank +
            // 1.
            number = juce::jlimit (1, PresetManager::numSlots, index + PresetManager::presetsPerBank * db->bankNumber + 1);
            break;
        case PresetManager::presetFolderSource:
            // A folder may list other asset types too, so the index is first turned into one among
            // presets. The inner jmax keeps the upper limit at 1 for an empty folder, as jlimit
            // needs limits in order.
            number = juce::jlimit (1, juce::jmax (1, db->getNumItems()),
                                   db->getFileTypeIndexFromAssetIndex (index, AssetTypes::PRESET) + 1);
            break;
        default:
            number = juce::jlimit (1, juce::jmax (1, db->getNumItems()), index + 1);
            break;
    }

    // Only the preset being shown is compared; selecting another one starts no recall here.
    if (number != manager.getCurrentPresetIndex() || manager.getPresetBuffer() == nullptr)
        return;
    auto* asset = manager.getAssetFromSourceMode (number);
    if (asset == nullptr || asset->getAssetInfo()->product != gQOR_FX_MODEL_NUM)
        return;

    const auto size = (size_t) ProtocolProxy::getInstance()->getPatchBufferSizeFromModel();
    const auto& bytes = asset->getSysexData();
    // Both spans below read size bytes, so a shorter asset must not get that far.
    if (bytes.size() < size)
        return;
    // Recalls only if the settings differ, so a broadcast that left them alone does not reload the
    // preset.
    if (AssetUtilities::havePresetSettingsChanged (std::span<const uint8_t> (manager.getPresetBuffer(), size),
                                                   std::span<const uint8_t> (bytes.data(), size)))
        manager.recallPreset (manager.getCurrentPresetIndex(), PresetManager::currentSource, -1);
}

// Finishes what presetReceived noted about a dump nobody asked for: the unit is put on the shown
// preset and that preset is stored to it. True tells the caller that the change is used up.
bool PresetEvents::startStoreOnDump()
{
    auto* protocol = protocol2();
    auto* host = manager.getTransferHost();
    // Negative numbers mean that no such dump is noted. The other conditions keep the store away
    // from a sync, a download, the bypass mode and a follow of the unit, which would mix with it.
    if (manager.requestedPresetNumber < 0 || manager.receivedPresetNumber < 0 || gQOR_FX_SYNC_AND_BACKUP_RUNNING != 0
        || manager.receivedPresetNumber == manager.getCurrentPresetIndex() || protocol == nullptr
        || protocol->bypassMode.load() != 0 || manager.isTimerOn (PresetManager::followTimer)
        || manager.presetChangeFromUnit || (host != nullptr && host->getDownloadTotal() != 0))
        return false;

    // Cleared before anything is sent, so the next database change cannot start the same store
    // again.
    manager.requestedPresetNumber = -1;
    manager.receivedPresetNumber = -1;
    // The dump buffer may have changed since the note was made. If it now names the shown preset,
    // 11 in the dump for preset 12, there is nothing to send.
    if (presetNumberOfLastDump() + 1 == manager.getCurrentPresetIndex())
        return true;

    // Makes followUnit hold back its own recall until presetReceived or endFollow clears the flag.
    manager.storeOnDumpPending = true;
    protocol->changeProgram (manager.getCurrentPresetIndex());
    Clock::get().sleepMs (100);
    manager.storePreset (manager.getCurrentPresetIndex(), PresetManager::unit, -1);
    return true;
}

bool PresetEvents::transferRuns()
{
    if (gQOR_FX_SYNC_AND_BACKUP_RUNNING != 0)
        return true;
    auto* host = manager.getTransferHost();
    return host != nullptr && (host->isDownloadingBank() || host->getDownloadTotal() != 0);
}

bool PresetEvents::dumpAnswersRecall()
{
    // Only dumps of model 3 are checked for their number; for other models any dump counts as the
    // answer.
    if (gQOR_FX_MODEL_NUM != 3)
        return true;
    std::vector<uint8_t> dump;
    {
        const juce::ScopedLock sl (getDumpBufferLock());
        dump.assign (std::begin (gPatchBuff2), std::end (gPatchBuff2));
    }
    auto* utilities = AssetUtilities::getInstance();
    if (utilities->getAssetPresetIsFromEditBuffer (dump) == 1)
        return true; // the edit buffer answers a recall of whatever the unit plays
    // A stored preset's dump names its preset: the one asked for, counted across the banks or within its bank.
    const int asked = manager.getCurrentPresetIndex() - 1;
    const int number = utilities->getAssetPresetNumberFromSysex (dump);
    // With asked equal to presetsPerBank + 4, both presetsPerBank + 4 and 4 are accepted.
    return number == asked || number == asked % PresetManager::presetsPerBank;
}

void PresetEvents::protocolMessage()
{
    auto* protocol = manager.getProtocol();
    // Nothing is handled while the callback lock has an owner or profiling runs; not even a
    // waiting store learns of a status then.
    if (protocol->getCallbackLockOwner() != nullptr || gQOR_FX_PROFILING_NOW.load() != 0)
        return;

    const int type = protocol->getMessageType();
    if (type == checksum || type == statusMessage)
    {
        // A store waiting for the unit learns whether the unit took it, whatever the editor shows.
        iQorFxMidiProtocol::STATUSINFO status {};
        protocol->getStatusInfo (status);
        manager.store->unitAnswered (status);
    }
    // Outside the editor mode the message ends here, after the store has had its answer.
    if (! manager.editorMode())
        return;

    const int error = protocol->getMessageError();
    if ((type == patchDump || type == patchReceived || type == patchEnd) && transferRuns())
    {
        // The dumps of a bank transfer, a sync or a backup are the transfer's: none of them is a recall. The
        // transfer cancelled whatever the manager was waiting for.
        manager.awaitingUnit = false;
        return;
    }
    switch (type)
    {
        case patchDump:
            // A target other than the shown preset is still to be loaded: with 5 shown and target
            // 9, preset 9 is recalled after half a second. A target of 0 or less means none.
            if (protocol->getDumpType() == 0 && manager.targetPresetNumber > 0
                && manager.targetPresetNumber != manager.getCurrentPresetIndex())
            {
                Clock::get().sleepMs (500);
                manager.recallPreset (manager.targetPresetNumber, PresetManager::currentSource, -1);
            }
            manager.awaitingUnit = false;
            manager.sendChange (manager.hasChanged(), false);
            break;
        case patchReceived:
        case patchEnd:
            presetReceived (type, error);
            break;
        case queryVersion:
            versionReceived();
            break;
        case checksum:
        case statusMessage:
            statusReceived (type);
            break;
        case cabName:
        case globalBlockUsed:
            // hostChanged takes the manager off the host's listeners again. Adding it a second
            // time has no effect in JUCE.
            if (auto* host = manager.getTransferHost())
                host->addChangeListener (&manager);
            manager.startTimerWithId (PresetManager::versionTimer, 2000);
            break;
        case patchNumber:
            programNumberReceived();
            break;
        default:
            break;
    }

    // Runs after each message that got through the switch, unknown types included. The timer then
    // closes the progress window if the progress has reached its end.
    manager.startTimerWithId (PresetManager::progressTimer, 333);
}

void PresetEvents::presetReceived (int type, int error)
{
    auto* protocol = manager.getProtocol();
    // Nobody waits for a preset and no follow is running, so this dump came unasked. It must not
    // overwrite the edit buffers; at most its number is noted for startStoreOnDump.
    if (! manager.awaitingUnit && ! manager.isTimerOn (PresetManager::followTimer) && ! manager.presetChangeFromUnit)
    {
        // True from 5.4 on: 5.3 fails, 5.4 and 6.0 pass.
        const bool laterFirmware =
            gQOR_FX_FIRMWARE_VERSION_MAJOR > 5 || (gQOR_FX_FIRMWARE_VERSION_MAJOR == 5 && gQOR_FX_FIRMWARE_VERSION_MINOR > 3);
        if (gQOR_FX_MODEL_NUM == 3 && gQOR_FX_SYNC_AND_BACKUP_RUNNING == 0 && laterFirmware)
        {
            // With preset 12 shown and 6 in the dump, 12 and 7 are noted. If both are the same
            // there is nothing to store, and -1 in both says so.
            manager.requestedPresetNumber = manager.getCurrentPresetIndex();
            manager.receivedPresetNumber = presetNumberOfLastDump() + 1;
            if (manager.requestedPresetNumber == manager.receivedPresetNumber)
                manager.requestedPresetNumber = manager.receivedPresetNumber = -1;
            manager.storeOnDumpPending = false;
        }
        return;
    }

    const int dumpType = protocol->getDumpType();
    if (dumpType == 0 || dumpType == 1)
    {
        // The message type tells the generation: patchReceived leaves its image in gPatchBuff,
        // patchEnd in gPatchBuff2, each with its own lock.
        if (type == patchReceived)
        {
            {
                // The lock covers the copy only and is released before the load, which works on
                // the manager's own buffer.
                const juce::ScopedLock sl (getProtocol1BufferLock());
                std::copy_n (gPatchBuff, PresetManager::presetImageSize, manager.getEditBuff());
            }
            // The bytes are kept in either case, but loaded only if the model in use belongs to
            // this generation.
            if (gQOR_FX_MODEL_NUM != 3)
                manager.loadPresetBufferIntoSoftwareEditBuffer (manager.getCurrentPresetIndex(), PresetManager::fromUnit);
        }
        else if (error <= 0)
        {
            // Leaves with awaitingUnit still set, so that the right dump is accepted when it
            // comes.
            if (! dumpAnswersRecall())
                return; // another preset's dump: the one asked for is still to come
            manager.dumpRetryPending = false;
            {
                const juce::ScopedLock sl (getDumpBufferLock());
                std::copy_n (gPatchBuff2, PresetManager::presetImageSize2, manager.getEditBuff2());
            }
            if (gQOR_FX_MODEL_NUM == 3)
                manager.loadPresetBufferIntoSoftwareEditBuffer (manager.getCurrentPresetIndex(), PresetManager::fromUnit);
        }
        else if (! manager.dumpRetryPending && manager.getCurrentPresetIndex() >= 0 && ! manager.presetChangeFromUnit)
        {
            const int before = gQOR_FX_DUMP_RETRY_COUNT++;
            if (before <= 2)
            {
                // Holds back a second retry: the next faulty dump finds the flag set and asks no
                // more, until a good dump clears it.
                manager.dumpRetryPending = true;
                gQOR_FX_DUMP_RETRY_COUNT = 0;
            }
            Clock::get().sleepMs (400);
            manager.recallPreset (manager.getCurrentPresetIndex(), PresetManager::unit2, -1);
        }
    }
    manager.awaitingUnit = false;
}

void PresetEvents::versionReceived()
{
    auto* protocol = manager.getProtocol();
    auto& info = manager.versionInfo;
    // info refers to the manager's own record, so the reply is kept even when the unit is not
    // taken for identified. waitForUnitAtStartup reads the firmware number from there.
    protocol->getVersionInfo (info);
    // A unit of the other generation answered the protocol in use: it is not taken for identified until the
    // connection manager has put its own generation's protocol in place and that one heard it (a recall sent before
    // would reach the unit in the wrong generation's frames).
    const int generation = dynamic_cast<QorFxMIDIProtocol2*> (protocol) != nullptr  ? 2
                           : dynamic_cast<QorFxMIDIProtocol*> (protocol) != nullptr ? 1
                                                                                    : 0; // 0: not known
    // Models from 3 up belong to generation 2. Model 3 heard by a first-generation protocol gives
    // 2 against 1 and counts as the other one; an unknown protocol never does.
    const bool otherGeneration = generation != 0 && info.modelNum != -1 && (info.modelNum >= 3 ? 2 : 1) != generation;
    if (info.modelNum != -1 && info.sysexID == gQOR_FX_SYSEX_ID && info.versionMajor > 0 && ! otherGeneration)
    {
        if (info.modelNum != manager.modelNumber)
        {
            // The number changes before the load, so whatever the load calls already finds the new
            // model. The same model answering again loads nothing.
            manager.modelNumber = info.modelNum;
            manager.loadAllPresets();
        }
        manager.unitIdentified = true;
    }
    else
    {
        manager.unitIdentified = false;
    }
}

void PresetEvents::statusReceived (int type)
{
    auto* protocol = manager.getProtocol();
    iQorFxMidiProtocol::STATUSINFO status {};
    protocol->getStatusInfo (status);

    const bool secondGeneration = gQOR_FX_MODEL_NUM == 3;
    // The generations report success differently: model 3 with result 0 for the end of a patch,
    // the others with result 1 for commands 3 to 5.
    const bool stored = secondGeneration ? (status.command == patchEnd && status.result == 0)
                                         : ((status.command >= 3 && status.command <= 5) && status.result == 1);
    // Any other status leaves awaitingUnit and a confirmed new location as they are, still waiting
    // for the success.
    if (! stored)
        return;

    // On the first generation only command 4 finishes a store to a new location, although 3 and 5
    // also count as stored.
    if (manager.newLocationConfirmed && (secondGeneration || status.command == 4))
    {
        // Cleared before the messages below go out, so that a status they cause does not run this
        // step again.
        manager.newLocationConfirmed = false;
        if (manager.openAfterSave)
        {
            manager.openAfterSave = false;
            // The pauses keep program change and recall apart from the store just finished and
            // from each other.
            Clock::get().sleepMs (333);
            protocol->changeProgram (manager.targetPresetNumber);
            Clock::get().sleepMs (333);
            manager.recallPreset (manager.targetPresetNumber, PresetManager::currentSource, -1);
            manager.sendChange (false, true);
        }
        else
        {
            // Without opening the saved preset, the unit is put on the one the editor still shows.
            protocol->changeProgram (manager.getCurrentPresetIndex());
        }
    }

    const int mode = manager.getSourceMode();
    auto* host = manager.getTransferHost();
    // Auditioning from a folder or bank file: if the unit is on preset 3 while 8 is shown, 8 is
    // recalled again. A running upload, seen by an index of 0 or more, holds this back.
    if (manager.awaitingUnit && type == statusMessage && status.command == patchEnd
        && (mode == PresetManager::presetFolderSource || mode == PresetManager::bankFileSource)
        && gQOR_FX_AUTO_AUDITION_PRESETS != 0 && secondGeneration && manager.unitPresetNumber > 0
        && manager.unitPresetNumber != manager.getCurrentPresetIndex()
        && (host == nullptr || host->getCurrentPresetUploadIndex() < 0))
        manager.recallPreset (manager.getCurrentPresetIndex(), PresetManager::currentSource, -1);

    manager.awaitingUnit = false;
}

void PresetEvents::programNumberReceived()
{
    auto* protocol = protocol2();
    if (protocol == nullptr)
        return;

    // Read once, so the number checked is also the number used. It counts from 0: 11 means preset
    // 12.
    const int program = protocol->programNumber.load();
    // A number outside the unit's 384 presets names no slot: it is not taken for one.
    if (! isUnitProgram (program))
        return;

    // Has to come before the assignment below, which overwrites the old number. The first number
    // ever heard is no change, as unitPresetNumber is not above 0 until then.
    if (manager.unitPresetNumber > 0 && manager.unitPresetNumber != program + 1)
        manager.presetLoadStarted(); // the unit is on another preset (its front panel, a foot controller)
    manager.unitPresetNumber = program + 1;
    if (gQOR_FX_MODEL_NUM != 3)
        return;

    auto* host = manager.getTransferHost();
    const bool hostIdle = host == nullptr || host->getDownloadCount() == 0;
    // The smart start-up takes only the answer to the editor's own query, and only with no
    // download or progress running. Any other number leaves it pending for a later one.
    if (manager.smartStartupPending && ! manager.presetChangeFromUnit && hostIdle
        && protocol->programQueryFromEditor.load() && (host == nullptr || host->getDownloadPercent() == 0)
        && (protocol->getProgressVariable() == nullptr || ProgressValue::get (*protocol->getProgressVariable()) <= 0.0))
    {
        // Cleared ahead of the recall, so a further program number cannot begin the start-up
        // twice.
        manager.smartStartupPending = false;
        manager.setSourceMode (PresetManager::unitSource, false);
        Clock::get().sleepMs (333);
        recallAtStartup (program + 1);
    }
    else if (manager.unitSourcePending && ! manager.smartStartupPending)
    {
        // A switch to the unit as source was waiting for this number. Unlike the start-up it uses
        // a plain recall, which leaves the preset marked as changed.
        manager.unitSourcePending = false;
        manager.setSourceMode (PresetManager::unitSource, false);
        Clock::get().sleepMs (333);
        manager.recallPreset (program + 1, PresetManager::unit, -1);
    }

    if (gQOR_FX_FOLLOW_QORFXTAVO_PRESET_CHANGES != 0)
    {
        // Follows only changes made on the unit itself, with firmware 6 or later, while the unit
        // is the source and no transfer runs.
        if (! manager.smartStartupPending && manager.getSourceMode() == PresetManager::unitSource
            && gQOR_FX_FIRMWARE_VERSION_MAJOR > 5 && hostIdle && ! protocol->programChangeFromEditor.load()
            && gQOR_FX_SYNC_AND_BACKUP_RUNNING == 0)
        {
            // With this flag presetReceived accepts the dump although no recall is awaited;
            // followUnit clears it through endFollow.
            manager.presetChangeFromUnit = true;
            manager.startBoundedTimer (PresetManager::followTimer, 550, PresetManager::followBoundMs);
        }
    }
    else
    {
        manager.presetChangeFromUnit = false;
    }
}

void PresetEvents::hostChanged()
{
    auto* host = host2();
    if (host == nullptr)
        return;
    // Listening ends once both lists are in. With only the cab names there, the other list is
    // requested first; its globalBlockUsed message adds the manager as listener again.
    if (host->cabNamesUpdated && host->globalBlocksUpdated)
        host->removeChangeListener (&manager);
    else if (host->cabNamesUpdated)
    {
        host->updateGlobalBlocksUsedFromHardware (-1);
        host->removeChangeListener (&manager);
    }
}

void PresetEvents::protocolReplaced()
{
    if (! manager.smartStartupPending)
        return;

    auto* midi = MidiManager::getInstanceWithoutCreating();
    const bool connected = midi != nullptr && midi->isConnected();
    auto* protocol = protocol2();
    if (gQOR_FX_MODEL_NUM == 3 && connected && protocol != nullptr)
    {
        auto* host = host2();
        // While the host still reads its lists, the program query is left to waitForUnitAtStartup.
        // Otherwise it goes out now, and programNumberReceived completes the start-up.
        if (host != nullptr && (host->isUpdatingCabNamesFromHardware() || host->isUpdatingGlobalBlockUsedFromHardware()))
            manager.startBoundedTimer (PresetManager::smartStartupTimer, 101, PresetManager::unitWaitBoundMs);
        else
            protocol->getProgramNumber();
        return;
    }

    // No connected unit of model 3 to ask, so the start-up ends with the preset number from the
    // settings.
    manager.smartStartupPending = false;
    recallAtStartup (gQOR_FX_SMART_STARTUP_INDEX);
}

int PresetEvents::recallAtStartup (int number)
{
    // A recall from the unit marks the preset changed, since the unit's edit buffer may differ from its stored
    // preset; at start-up nobody has edited anything yet, so the EDIT light stays off until the user does. A recall
    // put off by a busy unit is repeated as the start-up's own.
    const int asked = manager.recallPreset (number, PresetManager::unit, -1);
    // 0 means that no recall went out. If the retry timer is running, the mark set below brings
    // timerCallback back to this function instead of to a plain recall.
    if (asked != 0)
        manager.markUnchanged();
    else
        manager.retryIsStartup = manager.isTimerOn (PresetManager::retryRecallTimer);
    return asked;
}

//======================================================================================================================
void PresetEvents::timerCallback (int timerId)
{
    switch (timerId)
    {
        case PresetManager::progressTimer:
            manager.stopTimerWithId (timerId);
            // The window goes only when the progress has reached 1.0; otherwise it stays, and a
            // later message starts this timer again.
            if (auto* window = manager.getProgressWindow(); window != nullptr && window->isVisible()
                                                            && manager.progressValue != nullptr
                                                            && ProgressValue::get (*manager.progressValue) >= 1.0)
            {
                window->setVisible (false);
                window->removeFromDesktop();
            }
            break;

        case PresetManager::bankProgressTimer:
            // Keeps copying the progress while the window is visible and stops by itself once it
            // is closed.
            if (auto* window = manager.getProgressWindow();
                window == nullptr || ! window->isVisible() || manager.progressValue == nullptr)
                manager.stopTimerWithId (timerId);
            else
                manager.shownBankProgress = ProgressValue::get (*manager.progressValue);
            break;

        case PresetManager::retryRecallTimer:
            manager.stopTimerWithId (timerId);
            // The mark is read and cleared in one step, so it counts for this retry only;
            // recallAtStartup sets it again if the unit is still busy.
            if (std::exchange (manager.retryIsStartup, false))
                recallAtStartup (manager.getCurrentPresetIndex());
            else
                manager.recallPreset (manager.getCurrentPresetIndex(), manager.retryRecallType, -1);
            break;

        case PresetManager::storeRetryTimer:
            if (manager.hasTimerWaitedTooLong (timerId))
            {
                manager.stopTimerWithId (timerId); // the next edit or recall sends the preset again
                manager.pendingUnitStore = 0;
            }
            else if (! manager.isUnitBusy (true))
            {
                manager.stopTimerWithId (timerId);
                // The pending type is taken out before the call, so a type that storePreset sets
                // anew is not wiped out afterwards.
                if (const auto type = std::exchange (manager.pendingUnitStore, 0); type != 0)
                    manager.storePreset (-1, type, -1); // the preset shown now, which the user hears
            }
            break;

        case PresetManager::versionTimer:
            // A recall waiting for its preset goes first: the version reply would come in the same turn of the message
            // loop as the preset, and only the latest reply's kind is read here, so the preset would be lost. The
            // timer asks again a period later.
            if (manager.awaitingUnit)
                break;
            manager.stopTimerWithId (timerId);
            if (auto* protocol = manager.getProtocol())
                protocol->getVersion (gQOR_FX_SYSEX_ID, -1);
            break;

        // The functions called from here down stop their own timers, because they may need several
        // rounds.
        case PresetManager::openSavedTimer:
            openSavedPreset();
            break;

        case PresetManager::sourceLoadTimer:
            openLoadedSource();
            break;

        case PresetManager::smartStartupTimer:
            waitForUnitAtStartup();
            break;

        case PresetManager::followTimer:
            followUnit();
            break;

        default:
            // An id without a case would otherwise keep firing with nothing to do.
            manager.stopTimerWithId (timerId);
            break;
    }
}

void PresetEvents::openSavedPreset()
{
    auto* db = manager.getCurrentlyLoadedDatabase();
    const bool loaded = db != nullptr && db->isLoaded;
    // A folder that never finishes loading (removed, unreadable) must not keep the timer alive for ever.
    if (! loaded && ! manager.hasTimerWaitedTooLong (PresetManager::openSavedTimer))
        return;

    manager.stopTimerWithId (PresetManager::openSavedTimer);
    if (! loaded)
        return;
    // An index of -1, for a file not in the folder, becomes 0 and starts no recall.
    manager.targetPresetNumber = db->getAssetIndexOfFile (manager.presetSavePath, AssetTypes::PRESET) + 1;
    if (manager.targetPresetNumber > 0)
        manager.recallPreset (manager.targetPresetNumber, PresetManager::currentSource, -1);
}

void PresetEvents::openLoadedSource()
{
    auto* db = manager.getCurrentlyLoadedDatabase();
    const bool loaded = db != nullptr && db->isLoaded;
    // Past the bound the folder is taken as it is: the preset is recalled from what has been read.
    if (! loaded && ! manager.hasTimerWaitedTooLong (PresetManager::sourceLoadTimer))
        return;

    manager.stopTimerWithId (PresetManager::sourceLoadTimer);
    const int count = db != nullptr ? db->getNumItems() : 0;
    const int current = manager.getCurrentPresetIndex();
    // Brings the number into the new source: 50 with 30 items becomes 30, and 0 becomes 1. With no
    // items it is 1 as well.
    manager.setCurrentPresetIndex (current <= 0 ? 1 : juce::jmax (1, juce::jmin (current, count)));
    manager.recallPreset (manager.getCurrentPresetIndex(), PresetManager::currentSource, -1);
}

void PresetEvents::waitForUnitAtStartup()
{
    auto* midi = MidiManager::getInstanceWithoutCreating();
    auto* protocol = protocol2();
    // Checked anew in each round, since the connection or the protocol may have changed after the
    // timer was started.
    if (gQOR_FX_MODEL_NUM != 3 || midi == nullptr || ! midi->isConnected() || protocol == nullptr)
    {
        manager.stopTimerWithId (PresetManager::smartStartupTimer);
        recallAtStartup (gQOR_FX_SMART_STARTUP_INDEX);
        return;
    }

    auto* host = host2();
    const bool readingNames = host != nullptr && host->isUpdatingCabNamesFromHardware();
    if (readingNames || ! manager.unitIdentified)
    {
        // A unit that never answers ends the smart start-up: the editor stays without a source.
        if (manager.hasTimerWaitedTooLong (PresetManager::smartStartupTimer))
        {
            manager.stopTimerWithId (PresetManager::smartStartupTimer);
            manager.smartStartupPending = false;
        }
        return;
    }

    manager.stopTimerWithId (PresetManager::smartStartupTimer);
    // Global block use is read only for a minor firmware number above 2, and it has to be in
    // before the program query goes out.
    if (manager.versionInfo.versionMinor > 2 && host != nullptr && ! (host->cabNamesUpdated && host->globalBlocksUpdated))
    {
        if (! host->isUpdatingGlobalBlockUsedFromHardware())
            host->updateGlobalBlocksUsedFromHardware (-1);
        // The timer was stopped above, so this second wait is started afresh.
        manager.startBoundedTimer (PresetManager::smartStartupTimer, 102, PresetManager::unitWaitBoundMs);
        return;
    }
    // The reply arrives as a patchNumber message, and programNumberReceived then recalls that
    // preset.
    protocol->getProgramNumber();
}

// Every end of a follow goes through here, so flags and timer stop together. With
// presetChangeFromUnit left set, presetReceived would go on taking unasked dumps for answers.
void PresetEvents::endFollow()
{
    manager.storeOnDumpPending = false;
    manager.presetChangeFromUnit = false;
    manager.stopTimerWithId (PresetManager::followTimer);
}

void PresetEvents::followUnit()
{
    auto* protocol = protocol2();
    if (protocol == nullptr)
    {
        endFollow();
        return;
    }

    const int program = protocol->programNumber.load();
    if (! isUnitProgram (program))
    {
        endFollow();
        return;
    }

    // A unit that never sends the preset it changed to (a dropped dump) ends the follow after the bound.
    if (manager.hasTimerWaitedTooLong (PresetManager::followTimer))
    {
        endFollow();
        return;
    }

    manager.unitPresetNumber = program + 1;
    const int dumped = presetNumberOfLastDump();
    auto* host = manager.getTransferHost();
    const bool downloading = host != nullptr && host->getDownloadCount() != 0;

    // The dump names no preset, so it is given the unit's program number in place and the follow
    // ends without a recall.
    if (dumped == -1)
    {
        {
            const juce::ScopedLock sl (getDumpBufferLock());
            AssetUtilities::getInstance()->setAssetNumberInSysex (
                program, std::span<uint8_t> (gPatchBuff2, (size_t) gPresetImageBytes2), false);
        }
        endFollow();
        return;
    }

    if (manager.presetChangeFromUnit)
    {
        // Both count from 0, so they compare directly: program 11 with dump 11 means the unit's
        // new preset has arrived.
        if (dumped == program)
        {
            endFollow();
            return;
        }
        // A recall sent now would cross a transfer, a store or another recall. The timer keeps
        // running and looks again.
        if (downloading || manager.storeOnDumpPending || manager.awaitingUnit)
            return; // wait
        manager.recallPreset (program + 1, PresetManager::unit2, -1);
        return; // keeps running until the received image carries the program
    }

    if (gQOR_FX_MODEL_NUM == 3)
    {
        // The timer runs without a change noted from the unit. It has nothing to follow if the
        // setting is off, a download runs, the dump already matches or the editor itself changed
        // the program.
        if (gQOR_FX_FOLLOW_QORFXTAVO_PRESET_CHANGES == 0 || downloading || dumped == program
            || protocol->programChangeFromEditor.load())
        {
            endFollow();
            return;
        }
        // From the next round on the branch above takes over and waits for the matching dump.
        manager.presetChangeFromUnit = true;
        manager.recallPreset (program + 1, PresetManager::unit2, -1);
        return;
    }

    endFollow();
}
