/*
 * Holds the state of the edited preset and the buffers around it, and hands the real store,
 * recall, source and event work to helper objects that act on this manager's fields. Edits arrive
 * through presetChanged, sendChange or setPresetName and meet in setChangedState, which counts
 * them and marks the asset in the source's database. That database is looked up lazily:
 * getCurrentlyLoadedDatabase may replace it to suit the current preset number. The link to the
 * unit is a protocol and a host owned by the connection manager, so it is dropped and fetched
 * again whenever they are replaced. The model proxy works directly in this manager's memory, which
 * is lent at construction and taken back in the destructor.
 */
#include "PresetManager.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "core/IdleNews.h"
#include "core/QorFxFilter.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStorage.h"
#include "framework/Clock.h"
#include "midi/MidiManager.h"
#include "midi/QorFxMidiProtocolClients.h"
#include "presets/EffectPresets.h"
#include "presets/PresetDocuments.h"
#include "presets/PresetEvents.h"
#include "presets/PresetRecall.h"
#include "presets/PresetSources.h"
#include "presets/PresetStore.h"
#include "unitmodel2/ProtocolProxy.h"

QE_IMPLEMENT_SINGLETON (PresetManager)

int gQOR_FX_WARNING_FLAG_SET = 0;

// The helpers receive this object before the constructor's body has run. Their constructors may
// keep the reference, but must not use the slot pointers or the link table, which get their values
// only below.
PresetManager::PresetManager()
  : juce::FileBasedDocument (".syx", "*.syx", "Load Preset", "Save Preset"),
    presetImageStore (static_cast<size_t> (numSlots) * presetImageSize),
    presetImage2Store (static_cast<size_t> (numSlots) * presetImageSize2),
    presetStates (numSlots, 0),
    editBuff ((size_t) presetImageSize, 0),
    editBuff2 ((size_t) presetImageSize2, 0),
    diskBuff2 ((size_t) presetImageSize2, 0),
    effectImage ((size_t) effectImageSize, 0),
    midiSendBuffer ((size_t) midiSendWords, 0),
    emptyBank ((size_t) bankImageSize),
    emptyBank2 ((size_t) bankImageSize2),
    sources (std::make_unique<PresetSources> (*this)),
    documents (std::make_unique<PresetDocuments> (*this)),
    effects (std::make_unique<EffectPresets> (*this)),
    store (std::make_unique<PresetStore> (*this)),
    recall (std::make_unique<PresetRecall> (*this)),
    events (std::make_unique<PresetEvents> (*this))
{
    // This is the base class's document flag. The edit state that the panels ask for is
    // presetHasChanged, kept by setChangedState.
    setChangedFlag (false);
    cancelButton = std::make_unique<juce::TextButton> ("Cancel");
    cancelButton->setBounds (0, 10, 100, 24);
    cancelButton->addListener (this);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        // Each slot is a fixed window into one block: slot 2 starts at byte 2 x 2060 = 4120 here,
        // and at 2 x 6487 = 12974 in the second-generation block.
        presetImagePointers[(size_t) slot] = presetImageStore.data() + (size_t) slot * presetImageSize;
        presetImage2Pointers[(size_t) slot] = presetImage2Store.data() + (size_t) slot * presetImageSize2;
        presetNames.add ({});
    }

    // Needed although the arrays start zeroed: a missing library link is -1, not 0.
    clearTables();
    // Comes after the loop, so that the pointer tables lent to the proxy already hold their slot
    // addresses.
    lendBuffersToProxy();

    if (auto* clients = QorFxMidiProtocolClients::getInstance())
        clients->addQorFxMidiProtocolClient (this);
    attachToUnit();
}

PresetManager::~PresetManager()
{
    // Must come before ClearDBs: the path to reopen is read from the current database, and a
    // folder or bank file source would otherwise be saved with an empty path.
    writeSmartStartup();

    // The proxy must not keep buffers and callbacks of a manager that is gone.
    if (auto* proxy = ProtocolProxy::getInstanceWithoutCreating())
        if (proxy->getDiskTempBuffFromModel() == diskBuff2.data())
            proxy->setPresetSide ({});

    ClearDBs();
    if (auto* clients = QorFxMidiProtocolClients::getInstanceWithoutCreating())
        clients->removeQorFxMidiProtocolClient (this);
    detachFromUnit();
    for (int id : { progressTimer, bankProgressTimer, retryRecallTimer, versionTimer, followTimer, openSavedTimer,
                    sourceLoadTimer, smartStartupTimer })
        stopTimer (id);
    if (progressWindow != nullptr)
        progressWindow->removeFromDesktop();
    progressWindow.reset();
    cancelButton.reset();
    clearSingletonInstance();
}

void PresetManager::lendBuffersToProxy()
{
    if (auto* proxy = ProtocolProxy::getInstance())
        proxy->setPresetSide (makePresetSide());
}

bool PresetManager::editorMode() const noexcept
{
    return filter != nullptr && filter->isEditorMode();
}

// Ids outside 0 .. 170 read as unchanged. Id 0 is accepted here, but presetChanged does not mark
// it, because there 0 stands for no particular effect.
bool PresetManager::hasEffectChanged (int effectId) const noexcept
{
    return juce::isPositiveAndBelow (effectId, numEffectIds) && effectChanged[(size_t) effectId] != 0;
}

bool PresetManager::hasglobalChanged (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numEffectIds) && globalChanged[(size_t) index] != 0;
}

// A negative id resets the global block marks too, as it goes through clearTables. A single id
// loses only its effect mark: its library link and the global marks stay. Ids from 171 up are
// ignored.
void PresetManager::ClearEffectChanged (int effectId) noexcept
{
    if (effectId < 0)
        clearTables();
    else if (effectId < numEffectIds)
        effectChanged[(size_t) effectId] = 0;
}

void PresetManager::setEffectLibraryUID (int effectId, int uid) noexcept
{
    if (juce::isPositiveAndBelow (effectId, numEffectIds))
        effectLibraryUID[(size_t) effectId] = uid;
}

int PresetManager::getEffectLibraryUID (int effectId) const noexcept
{
    return juce::isPositiveAndBelow (effectId, numEffectIds) ? effectLibraryUID[(size_t) effectId] : -1;
}

void PresetManager::clearTables() noexcept
{
    // Every entry, 170 included: presetChanged can mark it, so a clear must be able to unmark it.
    effectChanged.fill (0);
    globalChanged.fill (0);
    effectLibraryUID.fill (-1);
}

void PresetManager::clearPresetImages() noexcept
{
    presetImageStore.clear();
    presetImage2Store.clear();
}

void PresetManager::clearEmptyBanks() noexcept
{
    emptyBank.clear();
    emptyBank2.clear();
}

// Counts edits by call, not by transition: two calls with true raise the edit count by 2, though
// only the first changes the flag. The edit state news goes out on each call, even when nothing
// flipped.
void PresetManager::setChangedState (bool changed)
{
    if (changed)
        ++edits;
    // Compared before the flag is overwritten below, so the database is touched only when the
    // state flips. The lookup is more than a null test: it may first switch currentDatabase to the
    // one that holds this preset, which setPresetIsBeingEdited then uses.
    if (changed != presetHasChanged && getCurrentlyLoadedDatabase() != nullptr)
        setPresetIsBeingEdited (currentPresetNumber, true, changed);
    presetHasChanged = changed;
    IdleNews::editState().sendChangeMessage();
}

// An id of 0 or less names no block: presetChanged (true, 12, 0) marks effect 12 and no global
// block. With changed false both ids are ignored and all marks go.
void PresetManager::presetChanged (bool changed, int effectId, int globalIndex)
{
    setChangedState (changed);

    if (! changed)
    {
        clearTables();
        return;
    }

    if (effectId > 0 && effectId < numEffectIds)
        effectChanged[(size_t) effectId] = 1;
    if (globalIndex > 0 && globalIndex < numEffectIds)
        globalChanged[(size_t) globalIndex] = 1;
}

// The flags are set before the message is posted. JUCE delivers change messages later and merges
// those still waiting, so listeners read the flags as the last call left them, not as they were at
// each call.
void PresetManager::sendChange (bool changed, bool loaded)
{
    setChangedState (changed);
    if (! changed)
        clearTables();
    presetWasLoaded = loaded;
    sendChangeMessage();
}

void PresetManager::setPresetName (const juce::String& name)
{
    // Settle the source's database first: taking up the temporary one names a fresh "freeform" preset, which must
    // not replace the name given here.
    getCurrentlyLoadedDatabase();
    presetName = name;
    getProxy()->updateNameForModel (name);

    if (editorMode() && protocol != nullptr && ! protocol->isUploading())
        protocol->setName (name, -1, false);

    setChangedState (true);
}

// Passing the present state back keeps the changed flag as it is. While the preset is changed this
// still counts as one more edit, because setChangedState counts each call with true; while it is
// unchanged, the effect and global tables are cleared again.
void PresetManager::updateAmpName (unsigned)
{
    auto* proxy = getProxy();
    ampName = proxy->getAmpNameFromModel (1);
    ampName2 = proxy->getAmpNameFromModel (2);
    sendChange (presetHasChanged, false);
}

// Negative values count as empty just like zeros: { 0, -1, 0 } is empty, { 0, 0, 5 } is not. A
// null pointer is empty as well.
bool PresetManager::isPresetEmpty (const int* values, int count) noexcept
{
    if (values == nullptr || count <= 0)
        return true;

    for (int i = 0; i < count; ++i)
        if (values[i] > 0)
            return false;

    return true;
}

// Checked against the vector's real size rather than numSlots, since setPresetState can append
// entries beyond the 384 slots.
int PresetManager::getPresetState (int slot) const noexcept
{
    return juce::isPositiveAndBelow (slot, (int) presetStates.size()) ? presetStates[(size_t) slot] : -1;
}

void PresetManager::setPresetStates (int bank, int value) noexcept
{
    if (bank == -1)
    {
        // Ends at numSlots and not at the vector's end, so entries appended by setPresetState keep
        // their values.
        std::fill (presetStates.begin(), presetStates.begin() + numSlots, value);
        return;
    }

    // 384 / 128 gives 3 banks, so 0, 1 and 2 pass. Bank 1 then covers slots 128 to 255.
    if (! juce::isPositiveAndBelow (bank, numSlots / presetsPerBank))
        return;

    const auto first = presetStates.begin() + bank * presetsPerBank;
    std::fill (first, first + presetsPerBank, value);
}

void PresetManager::setPresetState (int slot, int value)
{
    if (slot < 0)
        return;

    // The value goes to the next free entry, whatever the slot number: with 384 entries, slot 500
    // is written to entry 384. Code that reads it back must use that index.
    if (slot >= (int) presetStates.size())
        presetStates.push_back (value);
    else
        presetStates[(size_t) slot] = value;
}

void PresetManager::changeMidiCallback()
{
    // The old protocol and host are still alive here: the connection manager deletes them after every client
    // re-attached.
    presetLoadStarted();
    // Kept only for the comparison of addresses below, as attachToUnit overwrites the field. After
    // midiReleased it is null, so a newly found protocol counts as a replacement.
    const auto* before = protocol;
    detachFromUnit();
    attachToUnit();
    if (protocol != before)
        unitIdentified = false; // until the new protocol hears the unit
    // Last, because the event helper expects the manager to be listening to the new protocol
    // already and the identified flag to be settled.
    events->protocolReplaced();
}

void PresetManager::midiReleased()
{
    presetLoadStarted();
    // This timer asks the unit for its version, so it must not fire once the protocol is released.
    stopTimer (versionTimer);
    detachFromUnit();
    // detachFromUnit clears the host and the listened protocol but not this pointer, so it has to
    // be cleared here; otherwise it would outlive the object it points to.
    protocol = nullptr;
}

// Without a MidiManager both pointers become null, which is a normal state: the manager then works
// without a unit until changeMidiCallback attaches again. Call detachFromUnit first, or the
// registration with the previous objects is forgotten without being removed.
void PresetManager::attachToUnit()
{
    auto* midi = MidiManager::getInstanceWithoutCreating();
    protocol = midi != nullptr ? midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID) : nullptr;
    transferHost = midi != nullptr ? midi->getCurrentHost() : nullptr;
    // Remembered apart from protocol, because setProtocol can change that field without moving the
    // listener. Detaching must address the object that was really listened to.
    listenedProtocol = protocol;
    if (listenedProtocol != nullptr)
        listenedProtocol->addChangeListener (this);
    if (transferHost != nullptr)
        transferHost->addChangeListener (this);
}

void PresetManager::detachFromUnit()
{
    // Only a host that the connection manager still holds is alive to be told; a deleted one took its listeners.
    auto* midi = MidiManager::getInstanceWithoutCreating();
    if (midi != nullptr && midi->isLiveHost (transferHost))
    {
        transferHost->removeChangeListener (this);
        // The protocol is reached only through a host known to be alive. If that host now holds
        // another protocol, the remembered one may be gone and is left untouched.
        if (listenedProtocol != nullptr && listenedProtocol == transferHost->getMidi())
            listenedProtocol->removeChangeListener (this);
    }
    transferHost = nullptr;
    listenedProtocol = nullptr;
}

void PresetManager::setFilter (QorFxFilter* filterToUse)
{
    // The proxy may have been made again since this manager lent it its images.
    lendBuffersToProxy();
    // The filter, model number and SysEx id are all in place before initialize opens a source. The
    // last two are copies, so a later change of the globals reaches the manager only with another
    // call.
    filter = filterToUse;
    modelNumber = gQOR_FX_MODEL_NUM;
    sysexId = gQOR_FX_SYSEX_ID;

    // Letting go of the filter at shutdown must not start the editor again.
    if (filter != nullptr)
        initialize();
}

void PresetManager::markUnchanged()
{
    setChangedState (false);
    clearTables();
}

void PresetManager::broadcastLoad()
{
    sendChange (presetHasChanged, true);
}

// Stores an absolute time: started at clock 5000 with a bound of 10000, the wait is over after
// 15000. Starting it again replaces the deadline. The timer does not stop by itself at that point;
// its callback has to ask hasTimerWaitedTooLong and stop it.
void PresetManager::startBoundedTimer (int timerId, int intervalMs, double boundMs)
{
    timerDeadlines[timerId] = Clock::get().getMillisecondsHiRes() + boundMs;
    startTimer (timerId, intervalMs);
}

// A timer that never had a bound is never too late. Stopping a timer leaves its deadline in the
// map, so one restarted through startTimerWithId is still measured against the old deadline.
bool PresetManager::hasTimerWaitedTooLong (int timerId) const
{
    const auto found = timerDeadlines.find (timerId);
    return found != timerDeadlines.end() && Clock::get().getMillisecondsHiRes() > found->second;
}

// Not busy does not mean that a unit is there: without a protocol the answer is false too, so a
// caller that goes on to send must test the protocol itself.
bool PresetManager::isUnitBusy (bool countUploads)
{
    if (protocol == nullptr)
        return false;
    return protocol->getCallbackLockOwner() != nullptr || (countUploads && protocol->isUploading());
}

void PresetManager::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    events->changeListenerCallback (source);
}

void PresetManager::timerCallback (int timerId)
{
    events->timerCallback (timerId);
}

void PresetManager::buttonClicked (juce::Button* button)
{
    store->buttonClicked (button);
}

// Sources ------------------------------------------------------------------------------------------------------------
bool PresetManager::setSourceMode (int mode, bool browse) { return sources->setSourceMode (mode, browse); }
void PresetManager::setSourceFromPath (const juce::String& path, int mode, int index)
{
    sources->setSourceFromPath (path, mode, index);
}
void PresetManager::loadAllPresets()
{
    presetLoadStarted(); // another source or unit model: every slot is read again
    sources->loadAllPresets();
}
int PresetManager::getNumPresets() { return sources->getNumPresets(); }
QMDBObject* PresetManager::getAssetFromSourceMode (int n) { return sources->getAssetFromSourceMode (n); }
QMDBObject::AssetInfo* PresetManager::getAssetInfoFromSourceMode (int n)
{
    auto* asset = sources->getAssetFromSourceMode (n);
    return asset != nullptr ? asset->getAssetInfo() : nullptr;
}
juce::String PresetManager::getPresetNameFromIndex (int n, bool fromSource)
{
    return sources->getPresetNameFromIndex (n, fromSource);
}
juce::String PresetManager::getPresetNameFromCacheIndex (int n) { return sources->getPresetNameFromCacheIndex (n); }
void PresetManager::setSourceUsingDatabase (AssetDB* db, int index) { sources->setSourceUsingDatabase (db, index); }
juce::String PresetManager::getSourceDescription() { return sources->getSourceDescription(); }
void PresetManager::initialize() { sources->initialize(); }

// Images of the edit buffer and documents ----------------------------------------------------------------------------
bool PresetManager::storePatch (int n, const juce::String& name, bool toSlot) { return documents->storePatch (n, name, toSlot); }
void PresetManager::storeBufferToDatabase() { documents->storeBufferToDatabase(); }
bool PresetManager::saveToSnapshots (int) { return documents->saveToSnapshots(); }
bool PresetManager::showNewLocationDialog (int n) { return documents->showNewLocationDialog (n); }
juce::String PresetManager::getDocumentTitle() { return documents->getDocumentTitle(); }
juce::Result PresetManager::loadDocument (const juce::File& file) { return documents->loadDocument (file); }
juce::Result PresetManager::saveDocument (const juce::File& file) { return documents->saveDocument (file); }
juce::File PresetManager::getLastDocumentOpened() { return documents->getLastDocumentOpened(); }
void PresetManager::setLastDocumentOpened (const juce::File& file) { documents->setLastDocumentOpened (file); }

// Effect presets -----------------------------------------------------------------------------------------------------
uint8_t* PresetManager::getSysexDataFromCurrentlySelectedEffect (const juce::String& name)
{
    return effects->getSysexDataFromCurrentlySelectedEffect (name);
}
void PresetManager::setCurrentlySelectedBlockToEffect (AssetDB* db, int index)
{
    effects->setCurrentlySelectedBlockToEffect (db, index);
}

// Stores and recalls -------------------------------------------------------------------------------------------------
bool PresetManager::storePreset (int n, int type, int remote) { return store->storePreset (n, type, remote); }
bool PresetManager::storePresetAskedByUser (int n, int type, int remote)
{
    // Puts the previous value back on every way out, so a later store made by the editor itself is
    // not taken for the user's. Work that runs after this call returns no longer sees the flag
    // set.
    const juce::ScopedValueSetter<bool> asked (storeAskedByUser, true);
    return store->storePreset (n, type, remote);
}
void PresetManager::sendBankToHardware (int bank) { store->sendBankToHardware (bank); }
int PresetManager::recallPreset (int n, int type, int bank) { return recall->recallPreset (n, type, bank); }
int PresetManager::recallAtStartup (int n)
{
    return events->recallAtStartup (n);
}
int PresetManager::loadPresetBufferIntoSoftwareEditBuffer (int n, int source)
{
    return recall->loadPresetBufferIntoSoftwareEditBuffer (n, source);
}
void PresetManager::editPreset (const uint8_t* image, int n) { recall->editPreset (image, n); }
void PresetManager::editPresetUsingDatabase (AssetDB* db, int index, bool numbered)
{
    recall->editPresetUsingDatabase (db, index, numbered);
}

// Turns the 1-based preset number into a database and an index within it. For preset 300 the unit
// source takes the bank cache that holds index 299 and marks item 299 % 128 = 43 in it; a bank
// file uses item 43 of the current database; with no source the index stays 299.
void PresetManager::setPresetIsBeingEdited (int presetNumber, bool editing, bool changed)
{
    if (! PresetManager::isPresetNumber (presetNumber))
        return;

    // A counted local reference, which keeps the database alive while it is marked and lets the
    // unit case choose another one without changing the current source.
    AssetDB::Ptr database = currentDatabase;
    int index = presetNumber - 1;
    switch (sourceMode)
    {
        case presetFolderSource:
            // A folder's database can hold other kinds of files, so the preset number counts
            // presets only and has to be translated into the item's real index.
            index =
                database != nullptr ? database->getAssetIndexFromFileType (AssetTypes::PRESET, presetNumber - 1) : -1;
            break;
        case unitSource:
            // Asks for the cache by number instead of relying on currentDatabase, which may still
            // be that of another bank until getCurrentlyLoadedDatabase is next called.
            if (auto* assets = AssetManager::getInstanceWithoutCreating())
                database = assets->getQorFxBankDBFromPresetNumber (presetNumber - 1);
            index = (presetNumber - 1) % presetsPerBank;
            break;
        case bankFileSource:
            index = (presetNumber - 1) % presetsPerBank;
            break;
        default:
            break;
    }

    if (database != nullptr)
        database->setPresetIsBeingEdited (index, editing, changed, true);
}

// A getter with side effects: it can release the current database and listen to another, so a raw
// pointer from an earlier call should not be kept across it.
AssetDB* PresetManager::getCurrentlyLoadedDatabase()
{
    auto* assets = AssetManager::getInstanceWithoutCreating();
    if (assets == nullptr)
        return currentDatabase.get();

    if (sourceMode == unitSource)
    {
        // The edited preset's number decides the bank: going from preset 128 (index 127) to 129
        // (index 128) crosses from the first bank cache into the second, and the next call here
        // switches over.
        auto bank = assets->getQorFxBankDBFromPresetNumber (currentPresetNumber - 1);
        if (bank != nullptr && bank != currentDatabase)
        {
            ClearDBs();
            loadPresetsFromDB (bank->dbPath);
        }
    }
    else if (sourceMode == noSource)
    {
        sources->takeUpTemporaryDatabase();
    }

    return currentDatabase.get();
}

void PresetManager::loadPresetsFromDB (const juce::String& path)
{
    // Copied before ClearDBs, since path may refer to a string inside the very database that is
    // let go there.
    const auto source = path.isEmpty() ? getSourcePath() : path;
    ClearDBs();
    if (auto* assets = AssetManager::getInstanceWithoutCreating())
        currentDatabase = assets->getDatabaseForPath (source);
    if (currentDatabase != nullptr)
        currentDatabase->addChangeListener (this);
}

// The listener is removed while the pointer is still held. Others may keep the database alive, and
// it would otherwise go on calling this manager. Calling this with no database does nothing more.
void PresetManager::ClearDBs()
{
    if (currentDatabase != nullptr)
        currentDatabase->removeChangeListener (this);
    currentDatabase = nullptr;
}

juce::String PresetManager::getSourcePath()
{
    switch (sourceMode)
    {
        case presetFolderSource:
            return presetFolderPath;
        case bankFileSource:
            return bankFilePath;
        case unitSource:
            // Uses the selected number, the one asked for next, whereas getCurrentlyLoadedDatabase
            // goes by the edited preset's number. The two can name different banks.
            if (auto* assets = AssetManager::getInstanceWithoutCreating())
                if (auto bank = assets->getQorFxBankDBFromPresetNumber (selectedPresetNumber - 1))
                    return bank->dbPath;
            return {};
        default:
            return "Select Source :";
    }
}

// Hands out raw addresses of this manager's own storage. The vectors among it must therefore keep
// their size while lent: a resize would move the data and leave the proxy with dangling pointers.
// The disk buffer's address also serves as the mark by which the destructor recognises that the
// proxy still holds this manager's loan.
ProtocolProxy::PresetSide PresetManager::makePresetSide()
{
    ProtocolProxy::PresetSide side;
    side.editBuff = editBuff.data();
    side.editBuff2 = editBuff2.data();
    side.diskBuff2 = diskBuff2.data();
    side.patchBuffer = presetImagePointers.data();
    side.patchBuffer2 = presetImage2Pointers.data();
    side.patchTempBuff = tempImage.data();
    side.patchTempBuff2 = tempImage2.data();
    // Marks the preset as edited and also announces a load, so listeners hear both from a single
    // message.
    side.sendChange = [this] { sendChange (true, true); };
    // Only stores the names; no change message is sent from here.
    side.ampNamesChanged = [this] (const juce::String& amp1, const juce::String& amp2)
    {
        ampName = amp1;
        ampName2 = amp2;
    };
    return side;
}

// May run more than once, as each call overwrites all the values. Needs the source still open,
// because the path comes from its database; with none, an empty path is stored.
void PresetManager::writeSmartStartup()
{
    // The settings manager saves these variables again when it goes (it goes last), so both must agree.
    const auto* database = getCurrentlyLoadedDatabase();
    const auto path = database != nullptr ? database->dbPath : juce::String();
    gQOR_FX_SMART_STARTUP_MODE = sourceMode;
    gQOR_FX_SMART_STARTUP_INDEX = currentPresetNumber;
    // Zeroes the whole array first, so that no tail of a longer earlier path remains behind the
    // new one. The copy is limited to one byte less than the array, which keeps the last byte
    // zero; a longer path is cut in this variable.
    std::fill (std::begin (gQOR_FX_SMART_STARTUP_PATH), std::end (gQOR_FX_SMART_STARTUP_PATH), '\0');
    path.copyToUTF8 (gQOR_FX_SMART_STARTUP_PATH, sizeof (gQOR_FX_SMART_STARTUP_PATH) - 1);

    auto* storage = SettingsStorage::getInstanceWithoutCreating();
    // The global variables are already up to date here, so leaving early skips only the direct
    // write to the settings.
    if (storage == nullptr || ! storage->isBound())
        return;
    if (auto* settings = storage->getUserSettings())
    {
        // Written at once: this runs from the destructor, possibly while the framework shuts down.
        const SettingsFile::ScopedImmediateSave saveNow (*settings);
        settings->setValue (smartStartupKey, gQOR_FX_SMART_STARTUP);
        settings->setValue (smartStartupModeKey, sourceMode);
        settings->setValue (smartStartupIndexKey, currentPresetNumber);
        settings->setValue (smartStartupPathKey, path);
    }
}
