/*
 * Moves a numbered preset from a bank file, a folder, an import or the unit into the software's
 * edit buffer, and keeps the unit in step. A recall first settles the edits of the preset being
 * left, then either loads an image at once or asks the unit for one;
 * loadPresetBufferIntoSoftwareEditBuffer also takes dumps from the unit. State is shared through
 * the manager, the proxy's model buffers, lastLoaded and pendingUnitDump. Preset numbers start at
 * 1, slots and cache indexes at 0. Processing is suspended while the model is changed, so a path
 * that suspends it has to reach resumeProcessing.
 */
#include "PresetRecall.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "core/QorFxFilter.h"
#include "core/SettingsKeys.h"
#include "framework/Clock.h"
#include "midi/Protocol2Buffers.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "presets/PresetManager.h"
#include "unitmodel2/Protocol2PatchExchange.h"
#include "unitmodel2/Protocol2Records.h"
#include "unitmodel2/ProtocolProxy.h"

namespace
{
// A null protocol counts as not locked, so callers test the pointer themselves before they use it.
bool isUnitLocked (iQorFxMidiProtocol* protocol)
{
    return protocol != nullptr && protocol->getCallbackLockOwner() != nullptr;
}
} // namespace

// The blank's length is not checked against the model's patch size here. The loader resizes its
// copy and compares the length before it writes a blank to a slot.
std::vector<uint8_t> PresetRecall::emptyPresetImage() const
{
    return AssetUtilities::getInstance()->createEmptyAsset (
        gQOR_FX_MODEL_NUM == 3 ? SysexTypes::PRESET2 : SysexTypes::PRESET, 0, "empty");
}

// Undoes both halves of a load's start: the loadingPreset flag and the filter's suspension. With
// no filter, just the flag is cleared.
void PresetRecall::resumeProcessing()
{
    manager.loadingPreset = false;
    if (auto* filter = manager.getFilter())
        filter->suspendProcessing (false);
}

//======================================================================================================================
int PresetRecall::recallPreset (int n, int type, int bank)
{
    if (n == -1)
        n = manager.getCurrentPresetIndex();
    // A number no location has (a foot controller's bank select 3 .. 127 makes up to 16,384) would become the current
    // preset and the one the next start recalls: it is refused before anything changes.
    if (! PresetManager::isPresetNumber (n))
    {
        juce::Logger::writeToLog ("Preset recall refused: there is no preset " + juce::String (n) + " (1 to "
                                  + juce::String (PresetManager::numSlots) + ")");
        return 0;
    }
    manager.lastRecalledNumber = n;
    manager.presetLoadStarted();

    // This has to come before the current index changes, since it stores or restores the preset
    // that index still names. It also has to come before previousSourceMode is overwritten, which
    // it compares with the present mode.
    leavePreset (type);

    manager.previousSourceMode = manager.sourceMode;
    manager.targetPresetNumber = n;
    manager.setCurrentPresetIndex (n);
    // recallFromUnit replaces this marker with the real type once a request goes out. The loader
    // reads it to choose the preset's state, so a type left from an earlier recall would give the
    // wrong one.
    manager.lastRecallType = PresetManager::recallUnderWay;

    const int mode = manager.getSourceMode();
    if (type == PresetManager::currentSource)
    {
        manager.markUnchanged();
        switch (mode)
        {
            // With automatic recall on, the unit supplies the image and nothing is loaded here.
            // Otherwise the cached asset is loaded and then auditioned.
            case PresetManager::unitSource:
                if (gQOR_FX_AUTO_RECALL_PRESET == 1)
                    return recallFromUnit (n, PresetManager::unit2, bank);
                loadPresetBufferIntoSoftwareEditBuffer (n, PresetManager::fromSourceAsset);
                audition (n);
                return 1;
            case PresetManager::bankFileSource:
            case PresetManager::presetFolderSource:
                loadPresetBufferIntoSoftwareEditBuffer (n, PresetManager::fromSourceAsset);
                audition (n);
                return 1;
            case PresetManager::noSource:
                // Without a source the requested number is ignored: slot 1 is loaded, and the
                // loader makes 1 the current preset.
                loadPresetBufferIntoSoftwareEditBuffer (1, PresetManager::fromSlot);
                return 1;
            default:
                audition (n);
                return 0;
        }
    }

    if (type == PresetManager::presetFile || type == PresetManager::csvFile)
    {
        const bool bankLike = mode == PresetManager::bankFileSource || mode == PresetManager::unitSource;
        // Bank files and the unit's cache are indexed within one bank, a folder straight through.
        // If a bank holds 128 presets, n = 130 gives index 1 in a bank and index 129 in a folder.
        const int index = bankLike ? (n - 1) % PresetManager::presetsPerBank : n - 1;
        auto* db = manager.getCurrentlyLoadedDatabase();
        if (db != nullptr && importIntoSource (index, type == PresetManager::csvFile))
        {
            manager.setChangedState (true);
            auto* proxy = ProtocolProxy::getInstance();
            const auto size = (size_t) proxy->getPatchBufferSizeFromModel();
            if (auto* asset = db->getAsset (index, AssetTypes::ANY); asset != nullptr)
            {
                const auto& bytes = asset->getSysexData();
                // Clearing the buffer first keeps the tail of an earlier import from showing
                // behind a shorter image, and the copy is cut at the buffer's size.
                std::fill_n (proxy->getDiskTempBuffFromModel(), size, (uint8_t) 0);
                std::copy_n (bytes.begin(), std::min (size, bytes.size()), proxy->getDiskTempBuffFromModel());
            }
            loadPresetBufferIntoSoftwareEditBuffer (n, PresetManager::fromImport);
            manager.dispatchPendingMessages();
            Clock::get().sleepMs (333);
            // The load and the dispatched messages have run since the flag was first set, so it is
            // set again before listeners are told.
            manager.setChangedState (true);
            manager.setPresetWasLoaded (true);
            manager.sendChangeMessage();
            audition (n);
            return 1;
        }
        // A failed import goes on with a type that is neither of the unit kinds, so no request is
        // sent and the result is 0.
        type = PresetManager::failedImport;
    }

    const bool fromUnitKind = type == PresetManager::unit || type == PresetManager::unit2;
    if (mode == PresetManager::unitSource && gQOR_FX_AUTO_RECALL_PRESET == 0)
        audition (n);
    return fromUnitKind ? recallFromUnit (n, type, bank) : 0;
}

// Settles the edits of the current preset. Changed presets of a bank file or the unit's cache are
// stored if automatic saving is on and the source mode is the same as at the last recall. In unit
// mode the other cases go to discardEdits, unchanged presets included; in bank file mode the edits
// are left as they are.
void PresetRecall::leavePreset (int type)
{
    const int mode = manager.getSourceMode();
    const bool changed = manager.hasChanged();
    const bool autoSave = gQOR_FX_AUTO_SAVE_TO_DB_ON_PRESET_CHANGE != 0 || gQOR_FX_AUTO_SAVE_TO_QFX_ON_PRESET_CHANGE != 0;

    if (changed
        && (mode == PresetManager::bankFileSource || (mode == PresetManager::unitSource && type != PresetManager::unit)))
    {
        if (autoSave && mode == manager.getPreviousSourceMode())
            manager.storePreset (manager.getCurrentPresetIndex(), PresetManager::databaseOnly, -1);
        else if (mode == PresetManager::unitSource)
            discardEdits();
    }
    else if (mode == PresetManager::unitSource)
    {
        discardEdits();
    }
}

void PresetRecall::discardEdits()
{
    // A change that the unit itself started leaves the cache alone, and so does automatic saving
    // to the database.
    if (gQOR_FX_AUTO_SAVE_TO_DB_ON_PRESET_CHANGE != 0 || manager.presetChangeFromUnit)
        return;
    const int n = manager.getCurrentPresetIndex();
    if (! PresetManager::isPresetNumber (n))
        return;
    if (auto* db = manager.getCurrentlyLoadedDatabase())
        db->restorePresetFromCache (n - 1);
}

// Sends the request and returns; the image arrives later and is loaded through the fromUnit
// source. While the unit is busy with a grid update or an upload, the type is kept for a retry
// after 500 ms and the result is 0, although the recall is still to come.
int PresetRecall::recallFromUnit (int n, int type, int bank)
{
    auto* protocol = manager.getProtocol();
    if (! manager.unitIdentified || protocol == nullptr || isUnitLocked (protocol))
        return 0;

    if (protocol->isUpdatingGrid() || protocol->isUploading())
    {
        manager.retryRecallType = type;
        manager.retryIsStartup = false; // a start-up's recall says so once this returns
        manager.startTimerWithId (PresetManager::retryRecallTimer, 500);
        return 0;
    }

    // The waiting flag, the changed state and the recall type are all set before the request goes
    // out, so that they are in place when the reply is handled.
    manager.awaitingUnit = true;
    if (type == PresetManager::unit)
        manager.setChangedState (true); // the unit's edit buffer may differ from the stored preset
    else
        manager.markUnchanged();

    manager.lastRecallType = type;
    // A bank of 0 or more makes n a number within that bank: n = 5 with bank 1 asks for 5 +
    // presetsPerBank. A bank of -1 leaves n as it is.
    if (bank >= 0)
        n += bank * PresetManager::presetsPerBank;
    protocol->recallPreset (n, type == PresetManager::unit2);
    return 1;
}

// Sends preset n to the unit so that it can be heard there. Nothing happens when auditioning is
// off, no unit is identified, or a folder has no asset for n.
void PresetRecall::audition (int n)
{
    if (gQOR_FX_AUTO_AUDITION_PRESETS == 0 || ! manager.unitIdentified)
        return;

    const int mode = manager.getSourceMode();
    if (mode == PresetManager::presetFolderSource && manager.getAssetInfoFromSourceMode (n) == nullptr)
        return;

    auto* protocol = manager.getProtocol();
    if (gQOR_FX_AUTO_AUDITION_PRESETS_NUMBERED != 0 && protocol != nullptr && ! protocol->isUploading()
        && mode != PresetManager::presetFolderSource)
    {
        // A bank file numbers its presets from 1, so its bank number is added to reach the
        // matching location on the unit. n = 5 in bank 2 becomes 5 + 2 * presetsPerBank.
        int location = n;
        if (mode == PresetManager::bankFileSource)
            if (auto* db = manager.getCurrentlyLoadedDatabase())
                location = n + PresetManager::presetsPerBank * db->bankNumber;
        if (! isUnitLocked (protocol))
            protocol->changeProgram (location);
        // The pause separates the program change from the preset sent below. It also runs when a
        // lock has held the program change back.
        Clock::get().sleepMs (200);
    }

    manager.storePreset (n, PresetManager::unit, -1);
}

bool PresetRecall::importIntoSource (int index, bool csv)
{
    auto* db = manager.getCurrentlyLoadedDatabase();
    return db != nullptr && db->importAsset (index, csv);
}

//======================================================================================================================
int PresetRecall::loadPresetBufferIntoSoftwareEditBuffer (int n, int source)
{
    if (n == -1)
        n = manager.getCurrentPresetIndex();
    if (! PresetManager::isPresetNumber (n))
        return 0;

    manager.presetLoadStarted();
    manager.targetPresetNumber = n;
    manager.setCurrentPresetIndex (n);
    manager.loadingPreset = true;

    auto* proxy = ProtocolProxy::getInstance();
    const auto size = (size_t) proxy->getPatchBufferSizeFromModel();
    const int mode = manager.getSourceMode();

    auto* asset = manager.getAssetFromSourceMode (n);
    manager.setPresetNameOnly (asset != nullptr ? asset->getAssetInfo()->assetName : juce::String ("(EMPTY)"));

    const uint8_t* chosen = nullptr;
    switch (source)
    {
        case PresetManager::fromUnit:
            chosen = proxy->getEditBuffFromModel();
            break;
        case PresetManager::fromImport:
            chosen = proxy->getDiskTempBuffFromModel();
            break;
        case PresetManager::fromSourceAsset:
            // The asset must be at least as long as the model's patch, because that many bytes are
            // copied below, and its product must suit the current model. Otherwise chosen stays
            // null and the blank is loaded.
            if (asset != nullptr && asset->getSysexData().size() >= size
                && AssetUtilities::isCurrentConfigCompatible (
                    AssetUtilities::getAssetProductFromSysex (asset->getSysexData()), gQOR_FX_MODEL_NUM))
            {
                manager.loadedAssetPath = asset->getAssetInfo()->path;
                chosen = asset->getSysexData().data();
            }
            break;
        default:
            if (auto** slots = proxy->getPatchBufferFromModel())
                chosen = slots[n - 1];
            break;
    }

    // The image is copied because the buffer it came from may be written to later in this load.
    // The resize cuts or zero-fills a blank to the exact patch size.
    lastLoaded = chosen != nullptr ? std::vector<uint8_t> (chosen, chosen + size) : emptyPresetImage();
    lastLoaded.resize (size);
    manager.setPresetBuffer (lastLoaded.data());

    // A dump from bank C that carries another preset's number belongs to that preset: it goes to the cache, and the
    // edited preset is recalled again.
    if (source == PresetManager::fromUnit && mode == PresetManager::unitSource)
    {
        auto* db = manager.getCurrentlyLoadedDatabase();
        auto bankC = AssetManager::getInstance()->getQorFxBankDB (2);
        if (db != nullptr && db == bankC.get() && proxy->isFromEditBuffer (lastLoaded) == 0)
        {
            const int p = proxy->getPresetNumberFromModel (lastLoaded);
            // p counts from 0 and may be given over all banks or within bank C. For n = 262 both
            // 261 and 5 mean the edited preset, while p = 7 belongs to index 263. The last test
            // keeps p + 256 inside the slots.
            if (p != n - 1 && p != n - 1 - 256 && juce::isPositiveAndBelow (p + 256, PresetManager::numSlots))
            {
                db->savePresetToCahceByPresetNumber (p + 256, p + 256);
                db->setAssetIsSyncd ((p + 256) % PresetManager::presetsPerBank, true, true);
                // The filter has not been suspended yet at this point, so clearing the flag is
                // enough before the new recall.
                manager.loadingPreset = false;
                return manager.recallPreset (manager.getCurrentPresetIndex(), PresetManager::currentSource, -1);
            }
        }
    }

    // A preset the unit sent for a slot of its cache: the cache takes it, or, while the cache is still being read and
    // has no such slot yet, takes it once the slot is listed.
    const bool unitDump = source == PresetManager::fromUnit && mode == PresetManager::unitSource;
    // Kept apart from lastLoaded, which is replaced by the blank further down if the image proves
    // empty. The pending dump and the name need the bytes the unit sent.
    const auto received = unitDump ? lastLoaded : std::vector<uint8_t>();
    bool storedInCache = false;
    if (auto* db = manager.getCurrentlyLoadedDatabase())
    {
        asset = manager.getAssetFromSourceMode (n);
        storedInCache = asset != nullptr;
        if (mode == PresetManager::unitSource)
        {
            // In unit mode the cached asset takes the loaded image whatever its source was.
            // keepUnitDump comes after this, so the asset holds the new bytes before the slot is
            // marked as synced.
            if (asset != nullptr)
                asset->setSysexData (lastLoaded.data(), (int) lastLoaded.size(), true, false);
            manager.setPresetIsBeingEdited (n, true, false);
            if (source == PresetManager::fromUnit)
                keepUnitDump (*db, asset, n);
        }
        else if (mode == PresetManager::presetFolderSource && source == PresetManager::fromUnit)
        {
            if (asset != nullptr)
            {
                // For a folder the dump just marks the asset as edited; its stored bytes are not
                // replaced here.
                asset->getAssetInfo()->isEdited = true;
                asset->getAssetInfo()->isBeingEdited = true;
            }
            manager.setPresetIsBeingEdited (n, true, true);
        }
        else
        {
            manager.setPresetIsBeingEdited (n, true, false);
        }
    }

    // Processing stops before receivePatchFromModel changes the model, and starts again in
    // resumeProcessing.
    if (auto* filter = manager.getFilter())
        filter->suspendProcessing (true);

    const auto words = AssetUtilities::convertToInt (lastLoaded);
    if (PresetManager::isPresetEmpty (words.data(), (int) words.size()))
    {
        manager.setEmptyPreset (true);
        manager.loadingPreset = false;
        const auto empty = emptyPresetImage();
        // The blank also goes into the preset's slot, so that a later load from the slot finds it.
        // Exactly size bytes are copied, hence the length test.
        if (auto** slots = proxy->getPatchBufferFromModel(); slots != nullptr && empty.size() >= size)
            std::copy_n (empty.begin(), size, slots[n - 1]);
        lastLoaded = empty;
        lastLoaded.resize (size);
        manager.setPresetBuffer (lastLoaded.data());
    }
    else
    {
        manager.setEmptyPreset (false);
    }

    // The amp and preset names below are read back from the model, so they are right only after
    // this call.
    proxy->receivePatchFromModel (1, manager.getCurrentPresetIndex(), lastLoaded);
    manager.ampName = proxy->getAmpNameFromModel (1);
    manager.ampName2 = proxy->getAmpNameFromModel (2);
    auto& names = manager.getPresetNames();
    names.set (n - 1, proxy->getPresetNameFromModel());

    const int lastType = manager.lastRecallType;
    // The unit2 type counts as imported outside unit mode alone: recalled into a bank file it
    // gives state 3, in unit mode state 2.
    const bool imported = source == PresetManager::fromImport || lastType == PresetManager::unit
                          || (lastType == PresetManager::unit2 && mode != PresetManager::unitSource);
    manager.setPresetState (n - 1, imported ? 3 : 2);

    if (unitDump)
    {
        // There is room for one pending dump, so a newer one replaces it. If the cache has just
        // taken this preset, an older pending image for the same number is dropped, or it would
        // overwrite the newer one.
        if (! storedInCache)
            pendingUnitDump = { n, received };
        else if (pendingUnitDump.presetNumber == n)
            pendingUnitDump = {};
        applyPendingUnitDump(); // the slot may have been listed during the load
    }

    // The name the unit's own image carries: the cache's slot may still hold a blank.
    auto name = unitDump ? AssetUtilities::getInstance()->getAssetNameFromSysex (received).trimEnd() : juce::String();
    asset = manager.getAssetFromSourceMode (n);
    if (name.isEmpty())
        name = asset != nullptr ? asset->getAssetInfo()->assetName.trimEnd() : names[n - 1];
    manager.setPresetNameOnly (name);

    // The unit follows the editor (or the editor follows the unit).
    auto* protocol = manager.getProtocol();
    // A dump from the unit gets this far only with automatic recall on; other sources do not need
    // that setting.
    if (manager.editorMode() && mode == PresetManager::unitSource
        && (source != PresetManager::fromUnit || gQOR_FX_AUTO_RECALL_PRESET != 0) && manager.unitIdentified
        && protocol != nullptr && protocol->getDumpType() != 1 && ! isUnitLocked (protocol))
    {
        auto* protocol2 = dynamic_cast<QorFxMIDIProtocol2*> (protocol);
        if (gQOR_FX_MODEL_NUM == 3 && gQOR_FX_FOLLOW_QORFXTAVO_PRESET_CHANGES != 0 && manager.presetChangeFromUnit
            && protocol2 != nullptr)
        {
            std::vector<uint8_t> dump;
            {
                // The shared dump buffer is copied under its lock, so it cannot change halfway
                // through the copy. The comparison then works on the copy with the lock released.
                const juce::ScopedLock sl (getDumpBufferLock());
                dump.assign (std::begin (gPatchBuff2), std::end (gPatchBuff2));
            }
            if (protocol2->programNumber.load() != AssetUtilities::getInstance()->getAssetPresetNumberFromSysex (dump))
            {
                // presetChangeFromUnit stays set on this path, so the later load still knows that
                // the unit started the change.
                manager.startBoundedTimer (PresetManager::followTimer, 200, PresetManager::followBoundMs);
                // Put off until the unit's own preset arrives; the model is not being changed meanwhile, so the
                // processing goes on.
                resumeProcessing();
                return 0;
            }
        }

        // The flag is read before it is cleared. If the unit started the change, no program change
        // is sent back, which would otherwise echo its own selection.
        const bool fromUnit = manager.presetChangeFromUnit;
        manager.presetChangeFromUnit = false;
        manager.unitPresetNumber = n;
        manager.stopTimerWithId (PresetManager::followTimer);
        if (! fromUnit)
            protocol->changeProgram (n);
    }

    manager.broadcastLoad();
    resumeProcessing();
    return 1;
}

// Stores the waiting dump once its slot exists, and returns true if it did. A missing bank or slot
// leaves the dump waiting for another call; leaving unit mode drops it. A preset number of 0 means
// that nothing is waiting.
bool PresetRecall::applyPendingUnitDump()
{
    if (pendingUnitDump.presetNumber <= 0)
        return false;
    if (manager.getSourceMode() != PresetManager::unitSource)
    {
        pendingUnitDump = {}; // another source: the unit's cache is not what the editor works on
        return false;
    }

    const int n = pendingUnitDump.presetNumber;
    const int bank = (n - 1) / PresetManager::presetsPerBank;
    auto* assets = AssetManager::getInstanceWithoutCreating();
    // The bank comes from the dump's own number, not from the loaded database, because the user
    // may have moved to another bank since it arrived.
    auto db = assets != nullptr ? assets->getQorFxBankDB (bank) : nullptr;
    auto* asset = manager.getAssetFromSourceMode (n);
    if (db == nullptr || asset == nullptr)
        return false; // still being read

    // The pending entry is emptied before the asset is written, so a nested call would find
    // nothing left to store.
    const auto image = std::move (pendingUnitDump.image);
    pendingUnitDump = {};
    asset->setSysexData (image.data(), (int) image.size(), true, false);
    keepUnitDump (*db, asset, n);
    return true;
}

// Saves a unit dump in the cache and marks it as synced. The cache takes an index over all banks,
// the sync flag and the host a slot within a bank. With 128 presets to a bank, n = 300 gives cache
// index 299, slot 43 and bank 2.
void PresetRecall::keepUnitDump (AssetDB& db, QMDBObject* asset, int n)
{
    db.savePresetToCahceByPresetNumber (n - 1, n - 1);
    db.setAssetIsSyncd ((n - 1) % PresetManager::presetsPerBank, true, true);
    if (auto* host = manager.getTransferHost())
        host->presetLoadedOrSaved ((n - 1) % PresetManager::presetsPerBank, true, true,
                                   (n - 1) / PresetManager::presetsPerBank);
    // A pending dump can belong to a preset that has been left since, so the editing mark is set
    // for the current one alone.
    if (asset != nullptr && n == manager.getCurrentPresetIndex())
        asset->getAssetInfo()->isBeingEdited = true;
}

//======================================================================================================================
std::vector<uint8_t> PresetRecall::translateToSecondGeneration (const uint8_t* image, int n)
{
    auto* utilities = AssetUtilities::getInstance();
    const auto words = utilities->getAssetDataFromSysex (
        std::span<const uint8_t> (image, (size_t) AssetUtilities::presetImageSize1));
    if (words.empty())
        return {};

    auto record = std::make_unique<PROTOCOL2::PATCH>();
    utilities->getPatchInfo2 (words, *record);

    // savePatch writes the blocks that the model has in use; the translated preset's blocks are the ones its record
    // links, so the model's flags are set to those for the write and put back afterwards.
    auto** pool = PROTOCOL2::getEffectsPool();
    // The pool belongs to the live model, so its flags are recorded first. Blocks whose id is
    // outside the effect range keep their flag during the write.
    std::vector<int> savedInUse ((size_t) PROTOCOL2::numPoolEntries, 0);
    for (int i = 0; i < PROTOCOL2::numPoolEntries; ++i)
    {
        auto* block = pool[i];
        if (block == nullptr)
            continue;
        savedInUse[(size_t) i] = block->inUse;
        if (block->id >= PROTOCOL2::firstEffectId && block->id <= PROTOCOL2::lastEffectId)
            block->inUse = record->words[PROTOCOL2::patchLinkWordBase + block->id] != 0 ? 1 : 0;
    }

    std::vector<int32_t> buffer ((size_t) AssetUtilities::presetWords2, 0);
    PROTOCOL2::savePatch (n, buffer.data(), record.get(), false);

    for (int i = 0; i < PROTOCOL2::numPoolEntries; ++i)
        if (pool[i] != nullptr)
            pool[i]->inUse = savedInUse[(size_t) i];

    const std::vector<int> asInts (buffer.begin(), buffer.end());
    return utilities->createSysex2FromPresetData (asInts, n, true);
}

// Loads a raw image for editing and sends it to the unit's buffer in editor mode. An n of -1 keeps
// the current preset; any other n becomes current and is selected on the unit first.
void PresetRecall::editPreset (const uint8_t* image, int n)
{
    if (image == nullptr)
        return;

    manager.presetLoadStarted();
    auto* protocol = manager.getProtocol();
    if (n != -1)
    {
        manager.setCurrentPresetIndex (n);
        manager.targetPresetNumber = n;
        if (protocol != nullptr && ! isUnitLocked (protocol))
            protocol->changeProgram (n);
        Clock::get().sleepMs (500);
    }

    const bool secondGeneration = gQOR_FX_MODEL_NUM == 3;
    const int product = image[4];
    std::vector<uint8_t> bytes;
    // On model 3 an image whose product byte is 2 or less is translated; others are taken at the
    // full length for the model, so the caller's image must be that long.
    if (secondGeneration && product <= 2)
        bytes = translateToSecondGeneration (image, manager.getCurrentPresetIndex());
    else
        bytes.assign (image, image + (secondGeneration ? AssetUtilities::presetImageSize2
                                                       : AssetUtilities::presetImageSize1));
    // If the translation yields nothing, the model stays untouched, but the preset selection made
    // above remains in force.
    if (bytes.empty())
        return;

    if (manager.editorMode() && protocol != nullptr && ! isUnitLocked (protocol))
    {
        if (secondGeneration)
            protocol->storePresetToBuffer (bytes.data(), (int) bytes.size());
        else
            protocol->storePresetToBuffer (bytes.data() + 9, (int) bytes.size() - 9);
    }

    auto* proxy = ProtocolProxy::getInstance();
    const auto size = (size_t) proxy->getPatchBufferSizeFromModel();
    auto* temp = proxy->getPatchTempBuffFromModel();
    if (temp == nullptr)
        return; // no librarian lent the proxy its buffers: there is nowhere to load the preset into
    std::fill_n (temp, size, (uint8_t) 0);
    std::copy_n (bytes.begin(), std::min (size, bytes.size()), temp);

    manager.loadingPreset = true;
    if (auto* filter = manager.getFilter())
        filter->suspendProcessing (true);
    manager.setEmptyPreset (false);

    proxy->receivePatchFromModel (1, manager.getCurrentPresetIndex(), std::span<const uint8_t> (temp, size));
    const int slot = manager.getCurrentPresetIndex() - 1;
    // The range test protects the name list, as the current index is not checked earlier in this
    // method.
    if (juce::isPositiveAndBelow (slot, PresetManager::numSlots))
    {
        manager.getPresetNames().set (slot, proxy->getPresetNameFromModel());
        manager.setPresetNameOnly (manager.getPresetNames()[slot]);
    }

    resumeProcessing();
    // The preset ends up marked as changed, so that leavePreset treats the loaded image as an edit
    // when the user moves on.
    manager.setChangedState (true);
    manager.setPresetWasLoaded (true);
    manager.sendChangeMessage();
}

// Opens an asset of any database. One from the loaded database goes through a normal recall; one
// from elsewhere is loaded as an edit, into the preset of the same number if numbered is set, else
// into the current one.
void PresetRecall::editPresetUsingDatabase (AssetDB* db, int index, bool numbered)
{
    if (db == nullptr)
        return;

    if (db == manager.getCurrentlyLoadedDatabase())
    {
        // A folder's index counts assets of every type, a preset number just the presets. If index
        // 4 is the folder's third preset, its type index is 2 and the number 3.
        const int number = manager.getSourceMode() == PresetManager::presetFolderSource
                               ? db->getFileTypeIndexFromAssetIndex (index, AssetTypes::PRESET) + 1
                               : index + 1;
        manager.recallPreset (number, PresetManager::currentSource, -1);
        return;
    }

    auto* asset = db->getAsset (index, AssetTypes::ANY);
    if (asset == nullptr)
        return;
    const auto bytes = asset->getSysexData(); // a copy: the load may change the database
    const int expected = gQOR_FX_MODEL_NUM == 3 ? AssetUtilities::presetImageSize2 : AssetUtilities::presetImageSize1;
    if (! AssetUtilities::getInstance()->translateAsset (bytes, expected, gQOR_FX_MODEL_NUM, false))
        return;

    editPreset (bytes.data(), numbered ? index + 1 : -1);

    // In unit mode the cached asset of the target preset takes the image as well, so that the
    // cache matches what was opened.
    if (manager.getSourceMode() == PresetManager::unitSource)
        if (auto* target = manager.getAssetFromSourceMode (numbered ? index + 1 : manager.getCurrentPresetIndex()))
            target->setSysexData (bytes.data(), (int) bytes.size(), true, false);
}
