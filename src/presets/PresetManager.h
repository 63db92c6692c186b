#pragma once

// The editor's librarian: the current preset source, the 384 preset slots of each unit generation with their images,
// names and states, and the edited preset's number, name and change state. Every panel reads and changes the edited
// preset here and hears of every change through one change broadcast.
//
// The work is split by topic into helpers that act on this object: PresetSources (which source is open, start-up),
// PresetDocuments (images of the edit buffer, snapshots, the document interface), EffectPresets (the selected block
// as an effect image and back), PresetStore (every kind of store, bank upload), PresetRecall (every kind of recall
// and the load into the edit buffer) and PresetEvents (the unit's and the databases' messages, the timers).
//
// Threads: message thread only; the singleton may be looked up from any thread.

#include "AssetManager/database/AssetDB.h"
#include "core/ManagerSingleton.h"
#include "core/iResourceManager.h"
#include "framework/ZeroPageBuffer.h"
#include "midi/iQorFxMidiProtocol.h"
#include "midi/iQorFxMidiProtocolClient.h"
#include "midi/iQorFxMidiProtocolHost.h"
#include "unitmodel2/ProtocolProxy.h"

#include <juce_events/juce_events.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

/** 1 while the asset list starts an edit (it sets and clears it); the source-change question is asked only then. */
extern int gQOR_FX_WARNING_FLAG_SET;

class QorFxFilter;
class PresetSources;
class PresetDocuments;
class EffectPresets;
class PresetStore;
class PresetRecall;
class PresetEvents;

class PresetManager final : public juce::FileBasedDocument,
                            public iResourceManager,
                            public iQorFxMidiProtocolClient,
                            public juce::ChangeListener,
                            private juce::MultiTimer,
                            public juce::Button::Listener
{
public:
    QE_DECLARE_SINGLETON (PresetManager)

    /** Kind of a store or recall. */
    enum PresetTypes
    {
        currentSource = -1,
        unit = 1,
        unit2 = 2,
        presetFile = 3,
        csvFile = 4,
        newLocation = 5,
        databaseOnly = 6,
        globalsUnlinked = 8,
        failedImport = 7,     // an import that failed loads nothing
        recallUnderWay = 9    // a recall that has not asked the unit
    };

    /** Where the image of a load into the edit buffer comes from. */
    enum SourceTypes
    {
        fromUnit = 1,     // the image just received from the unit (the edit-buffer image of the model proxy)
        fromImport = 10,  // the imported image in the disk staging buffer
        fromSlot = 11,    // the slot image
        fromSourceAsset = 14 // the source's asset, when it suits the model in use
    };

    /** The manager's timers. */
    enum TimerIds
    {
        progressTimer = 1,       // closes the bank-upload window once its bar is full
        retryRecallTimer = 2,    // repeats a recall put off by a busy unit
        storeRetryTimer = 5,     // sends the edit buffer that a busy unit put off
        versionTimer = 3,        // asks the unit for its version
        bankProgressTimer = 4,   // copies the bank upload's progress into what the window's bar shows
        followTimer = 909,       // follows a preset change made on the unit
        openSavedTimer = 999,    // opens a preset saved into a folder once the folder has loaded
        sourceLoadTimer = 1000,  // recalls the current preset once a new folder source has loaded
        smartStartupTimer = 1001 // waits for the unit before asking its program number
    };

    /** The current source: 0 preset folder, 1 bank file, 2 the unit, 6 none. */
    enum SourceModes
    {
        presetFolderSource = 0,
        bankFileSource = 1,
        unitSource = 2,
        noSource = 6
    };

    static constexpr int numSlots = 384;
    static constexpr int presetsPerBank = 128;
    static constexpr int numEffectIds = 171;
    static constexpr int presetImageSize = 2060;  // first generation, one SysEx message
    static constexpr int presetImageSize2 = 6487; // second generation, 34 SysEx messages
    static constexpr int bankImageSize = 262156;  // first generation, 128 presets
    static constexpr int bankImageSize2 = 830336; // second generation, 128 x 6487
    static constexpr int effectImageSize = 4725;  // the largest effect image
    static constexpr int midiSendWords = 2060;    // the first-generation send buffer, one message byte a word

    // Bounds of the waits that depend on something outside the editor. A database that never finishes loading, a
    // unit that stops answering or a preset dump that is lost must not keep a timer running for ever.
    static constexpr double databaseWaitBoundMs = 30000.0; // a folder scan of a large library
    static constexpr double followBoundMs = 10000.0;       // the unit sends a preset within a second or two
    static constexpr double unitWaitBoundMs = 20000.0;     // the unit reads its cabinet names and global blocks
    static constexpr double storeWaitBoundMs = 30000.0;    // a transfer ends: a bank sync takes longer, then the
                                                           // edit buffer is sent with the next change

    PresetManager();
    ~PresetManager() override;

    // Sources -------------------------------------------------------------------------------------------------------
    /** Switches to the source of mode (0 folder, 1 bank file, 2 unit, 6 none); with browse the user picks the folder
        or bank file first. True when a source was opened through the dialog (and for the unit); false otherwise. */
    bool setSourceMode (int mode, bool browse = false);
    /** Opens path as the source of mode, after the confirmation, and recalls preset index + 1. */
    void setSourceFromPath (const juce::String& path, int mode, int index);
    /** Resets the 384 slots and opens the source's database. */
    void loadAllPresets();
    /** 384 for the unit, 128 for a bank file, the item count of a folder. */
    int getNumPresets();
    QMDBObject* getAssetFromSourceMode (int presetNumber);
    QMDBObject::AssetInfo* getAssetInfoFromSourceMode (int presetNumber);
    juce::String getPresetNameFromIndex (int presetNumber, bool fromSource);
    /** The unit bank cache's name of unit preset n; "(EMPTY)" when the cache holds no asset for it. */
    juce::String getPresetNameFromCacheIndex (int presetNumber);
    /** Makes db the source and opens its asset index (0-based). */
    void setSourceUsingDatabase (AssetDB* db, int index);
    /** The source button's text. */
    juce::String getSourceDescription();
    /** The start-up proper: default paths, then the remembered source (called by setFilter). */
    void initialize();

    // Images of the edit buffer -------------------------------------------------------------------------------------
    /** Builds the image of the edit buffer for slot presetNumber (1-based) into the temporary image of the model in
        use and, with toSlot, into the slot. False, with nothing built, outside 1 .. 384 or when the model refuses. */
    bool storePatch (int presetNumber, const juce::String& name, bool toSlot);
    void storeBufferToDatabase();
    /** Stores the edit buffer and adds its image as a new file to the snapshot folder; the argument is not used.
        False, with the user told why, when the file could not be written. */
    bool saveToSnapshots (int);
    bool showNewLocationDialog (int presetNumber);
    void setPresetSavePath (const juce::String& path) { presetSavePath = path; }
    void setPresetSaveName (const juce::String& name) { presetSaveName = name; }


    // Effect presets ------------------------------------------------------------------------------------------------
    /** The effect image of the grid's selected block (its valid length is getEffectImageSize()); an empty name means
        the block's type name. Null without a selected effect block. */
    uint8_t* getSysexDataFromCurrentlySelectedEffect (const juce::String& name);
    /** The valid length of the last effect image built, 0 before the first. */
    int getEffectImageSize() const noexcept { return effectImageLength; }
    /** Puts the effect asset at index (any kind) of db into the grid's selected block. */
    void setCurrentlySelectedBlockToEffect (AssetDB* db, int index);

    // Stores, recalls, bank upload ----------------------------------------------------------------------------------
    /** Stores the edited preset (presetNumber 1-based, -1 the current one) as type says; remote 0 or more lets a unit
        source save its own edit buffer. False, with the user told why, when nothing was stored (busy unit, no
        database, a cancelled dialog, a failed write). */
    bool storePreset (int presetNumber, int type, int remote);
    /** The same for a store the user chose (a menu item, a key): a busy unit is reported to the user once. A store
        the editor makes on its own into the unit's edit buffer (an audition, the grid's send) waits for the transfer
        instead and says nothing. */
    bool storePresetAskedByUser (int presetNumber, int type, int remote);
    /** Recalls presetNumber (1-based, -1 the current one) of the kind given; bank 0 or more is added as bank x 128 to
        the number asked of the unit. 1 when a request went to the unit, 0 when put off. */
    int recallPreset (int presetNumber, int type, int bank);
    /** The start-up's load of the preset in the unit's edit buffer (presetNumber 1-based): it shows unchanged, as
        nothing was edited yet, also when a busy unit puts the recall off. 1 when the unit was asked, 0 when put off. */
    int recallAtStartup (int presetNumber);
    /** The preset number that the last recall asked for (after -1 was replaced), -1 before the first. */
    int getRequestedRecall() const noexcept { return lastRecalledNumber; }
    int loadPresetBufferIntoSoftwareEditBuffer (int presetNumber, int source);
    void editPreset (const uint8_t* image, int presetNumber);
    void editPresetUsingDatabase (AssetDB* db, int index, bool numbered);
    /** Sends the current source's database into unit bank (0 A, 1 B, anything else C). */
    void sendBankToHardware (int bank);
    void buttonClicked (juce::Button* button) override;
    juce::AlertWindow* getProgressWindow() const noexcept { return progressWindow.get(); }

    // Document interface --------------------------------------------------------------------------------------------
    juce::String getDocumentTitle() override;
    juce::Result loadDocument (const juce::File& file) override;
    juce::Result saveDocument (const juce::File& file) override;
    juce::File getLastDocumentOpened() override;
    void setLastDocumentOpened (const juce::File& file) override;

    juce::String getName() const override { return "PresetManager"; }

    /** The filter's editor-mode flag; false while no filter is set. */
    bool editorMode() const noexcept;

    // Change state --------------------------------------------------------------------------------------------------
    bool hasChanged() const noexcept { return presetHasChanged; }
    bool wasLoaded() const noexcept { return presetWasLoaded; }
    bool hasEffectChanged (int effectId) const noexcept;
    bool hasglobalChanged (int index) const noexcept;

    /** A negative id clears every effect mark and library link; 0 .. 170 clears that one mark. */
    void ClearEffectChanged (int effectId) noexcept;

    void setEffectLibraryUID (int effectId, int uid) noexcept;
    int getEffectLibraryUID (int effectId) const noexcept; // -1 none, and for ids out of range

    /** Marks the edited preset changed (and the effect and global block, when above 0) or clears every mark. Nothing
        is broadcast. */
    void presetChanged (bool changed, int effectId, int globalIndex);

    /** Sets the change state and whether a freshly loaded preset is announced, then broadcasts. */
    void sendChange (bool changed, bool loaded);

    /** Renames the edited preset: the name goes into the edit buffer of the model in use and, while the editor talks to
        the unit and no upload runs, to the unit's edit buffer; the preset counts as changed. Nothing is broadcast. */
    void setPresetName (const juce::String& name);
    const juce::String& getPresetName() const noexcept { return presetName; }

    /** Recomputes both amp names through the model proxy and re-broadcasts the edit state (not as a load), so that
        listeners refresh what they show of the amps. The argument is not used. */
    void updateAmpName (unsigned);

    /** Marks the asset of preset number (1-based) as the one the editor holds, with or without unsaved changes, and
        clears the marks of every other asset in every database. The asset is looked up by the source: item n-1 with
        no source, item (n-1) mod 128 of a bank file or of the unit bank cache that holds n, the (n-1)-th preset of a
        folder. Nothing happens without a database. */
    void setPresetIsBeingEdited (int presetNumber, bool editing, bool changed);

    /** Counts the starts of preset loads (recalls, loads into the edit buffer, a preset the unit changed to by itself,
        a change of source or model) and the replacements of the unit's protocol. Work queued for the edited preset
        compares it to know whether the editor and the unit are still on that preset. */
    uint32_t getPresetLoadCount() const noexcept { return presetLoads; }
    void presetLoadStarted() noexcept { ++presetLoads; }
    /** Counts the edits of the preset (every change-state step that marks it changed). */
    uint32_t getEditCount() const noexcept { return edits; }

    int getCurrentPresetIndex() const noexcept { return currentPresetNumber; }
    void setCurrentPresetIndex (int presetNumber) noexcept { currentPresetNumber = presetNumber; }
    /** The preset number the strip shows and asks for next (1-based); the unit source takes its bank from it. */
    void setSelectedPresetNumber (int presetNumber) noexcept { selectedPresetNumber = presetNumber; }

    /** False while no source is open, else whether the edited preset is empty. */
    bool isEmptyPreset() const noexcept { return sourceMode == noSource ? false : emptyPreset; }
    void setEmptyPreset (bool empty) noexcept { emptyPreset = empty; }

    /** True for the numbers of the 384 slots, 1 .. 384. */
    static bool isPresetNumber (int presetNumber) noexcept { return presetNumber >= 1 && presetNumber <= numSlots; }

    /** True when count is 0 or less or none of the first count values is above 0. */
    static bool isPresetEmpty (const int* values, int count) noexcept;

    // Slots ---------------------------------------------------------------------------------------------------------
    /** State of the 0-based slot, or -1 out of range. */
    int getPresetState (int slot) const noexcept;

    /** bank -1: all 384 slots; 0, 1, 2: the 128 slots of that bank; anything else changes nothing. */
    void setPresetStates (int bank, int value) noexcept;

    /** Writes one state; a slot at or beyond the end appends one entry instead, a negative slot changes nothing. */
    void setPresetState (int slot, int value);

    /** The slot images of one generation (384 pointers, never null while the manager lives). A slot never written
        reads as an empty (all zero) image and takes no memory until it is written. */
    uint8_t* const* getPresetImages() noexcept { return presetImagePointers.data(); }
    uint8_t* const* getPresetImages2() noexcept { return presetImage2Pointers.data(); }
    juce::StringArray& getPresetNames() noexcept { return presetNames; }
    /** Empties every slot image of both generations; the pointers stay valid and the memory written goes back. */
    void clearPresetImages() noexcept;

    /** The image produced by the last store of each generation. */
    uint8_t* getTempImage() noexcept { return tempImage.data(); }
    uint8_t* getTempImage2() noexcept { return tempImage2.data(); }

    // Source database -----------------------------------------------------------------------------------------------
    /** The database of the current source (not counted), switched first where the source asks for it: the unit bank
        cache that holds the edited preset, or the temporary database with no source. Null while a folder or bank
        file has not been opened, or when no asset registry exists. */
    AssetDB* getCurrentlyLoadedDatabase();

    /** Makes the database of path (the source path when empty) the current one and listens to it. */
    void loadPresetsFromDB (const juce::String& path);

    /** Stops listening to the current database and lets it go. */
    void ClearDBs();

    /** The folder, the bank file, the unit bank cache of the selected preset, or "Select Source :". */
    juce::String getSourcePath();

    // Buffers that the stores, recalls and the model proxy work in --------------------------------------------------
    uint8_t* getEditBuff() noexcept { return editBuff.data(); }       // first-generation edit-buffer image, 2060 bytes
    uint8_t* getEditBuff2() noexcept { return editBuff2.data(); }     // second-generation edit-buffer image, 6487 bytes
    uint8_t* getDiskBuff2() noexcept { return diskBuff2.data(); }     // images read from disk, either generation
    uint8_t* getEmptyBank() noexcept { return emptyBank.data(); }     // a zeroed first-generation bank image
    uint8_t* getEmptyBank2() noexcept { return emptyBank2.data(); }   // a zeroed second-generation bank image
    /** Zeroes both empty bank images again (after a caller wrote into one). */
    void clearEmptyBanks() noexcept;
    uint8_t* getEffectImage() noexcept { return effectImage.data(); } // the effect image of the selected block
    int32_t* getMidiSendBuffer() noexcept { return midiSendBuffer.data(); } // first-generation send buffer
    /** The image last loaded into the edit buffer; null before the first load. */
    const uint8_t* getPresetBuffer() const noexcept { return presetBuffer; }
    void setPresetBuffer (const uint8_t* image) noexcept { presetBuffer = image; }

    /** What the model proxy borrows from this manager: the buffers above, the slot tables, the change broadcast that
        follows a parameter paste, and the amp names it computes. Valid while this manager lives. */
    ProtocolProxy::PresetSide makePresetSide();

    /** The model proxy. */
    static ProtocolProxy* getProxy() { return ProtocolProxy::getInstance(); }

    // Source and hand-overs -----------------------------------------------------------------------------------------
    int getSourceMode() const noexcept { return sourceMode; }

    /** Hands over the central state object (not owned) and copies the model number and SysEx id in use. */
    void setFilter (QorFxFilter* filterToUse);
    QorFxFilter* getFilter() const noexcept { return filter; }

    /** The unit's protocol object (not owned; re-attached when the protocol in use is replaced). */
    void setProtocol (iQorFxMidiProtocol* protocolToUse) noexcept { protocol = protocolToUse; }
    /** Stores the smart start-up keys (the source and preset to reopen) into the settings; the settings are written at
        once unless a ScopedImmediateSave of the caller holds the write. Done when the manager goes, and earlier by the
        main window's close, which writes the settings once. Message thread. */
    void writeSmartStartup();

    /** The protocol in use was replaced: fetch the new one and its transfer host from the connection manager and
        listen to both. */
    void changeMidiCallback() override;
    /** The connection manager deletes its protocols: forget the protocol and host, stop the timer that asks the
        unit for its version. */
    void midiReleased() override;

    /** Change messages of the current database, of the unit's protocol and of the transfer host. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** The manager's timers (TimerIds). */
    void timerCallback (int timerId) override;

    /** The smart start-up keys are written when the manager goes. */
    static constexpr const char* smartStartupKey = "QESmartStartup";
    static constexpr const char* smartStartupModeKey = "QESmartStartupMode";
    static constexpr const char* smartStartupIndexKey = "QESmartStartupIndex";
    static constexpr const char* smartStartupPathKey = "QESmartStartupPath";

    /** The transfer host listened to (not owned; replaced with the protocol). */
    iQorFxMidiProtocolHost* getTransferHost() const noexcept { return transferHost; }
    iQorFxMidiProtocol* getProtocol() const noexcept { return protocol; }

    const juce::String& getAmpName (int amp) const noexcept { return amp == 2 ? ampName2 : ampName; }

    int getModelNumber() const noexcept { return modelNumber; }
    int getSysexId() const noexcept { return sysexId; }

    // Flags that the sources, the recall and the unit's messages use.
    bool loadingPreset = false;
    bool presetChangeFromUnit = false;
    int unitPresetNumber = -2;
    bool dumpRetryPending = false;
    bool unitSourcePending = false;
    int targetPresetNumber = -1;
    juce::String presetSaveName, presetSavePath;
    bool smartStartupPending = false;
    int requestedPresetNumber = -1;
    int receivedPresetNumber = -1;
    bool storeOnDumpPending = false;
    bool unitIdentified = false;
    bool awaitingUnit = false;
    bool openAfterSave = false;
    int numPresets = -1;
    int selectedPresetNumber = 1;
    bool newLocationConfirmed = false;
    bool newLocationCancelled = false;
    bool storeAskedByUser = false; // the store under way was chosen by the user
    int pendingUnitStore = 0;      // the kind of a store into the unit's edit buffer put off by a busy unit, or 0
    iQorFxMidiProtocol::QFXVERSIONINFO versionInfo { -1, -1, -1, -1 };
    int lastRecallType = currentSource;
    int retryRecallType = unit2;
    bool retryIsStartup = false; // the recall put off by a busy unit is the start-up's
    juce::String presetFolderPath, presetFilePath, bankFilePath, cacheFolderPath, loadedAssetPath;

    /** The common step of every change of the edit state: marks the edited asset and sets the changed flag. */
    void setChangedState (bool changed);
    /** Marks the preset unchanged and clears the effect and global tables; nothing is broadcast. */
    void markUnchanged();
    /** The change broadcast of a load: marks stay, the tables are cleared when unchanged, announced as a load. */
    void broadcastLoad();
    int getPreviousSourceMode() const noexcept { return previousSourceMode; }
    bool isPresetChangedFlagSet() const noexcept { return presetHasChanged; }
    void setPresetWasLoaded (bool loaded) noexcept { presetWasLoaded = loaded; }
    void setPresetNameOnly (const juce::String& name) { presetName = name; }

    /** Starts a timer with a bound: the wait gives up once boundMs have passed on the clock. */
    void startBoundedTimer (int timerId, int intervalMs, double boundMs);
    /** True when the bounded wait of the timer has passed its bound. */
    bool hasTimerWaitedTooLong (int timerId) const;
    bool isTimerOn (int timerId) const { return isTimerRunning (timerId); }
    void startTimerWithId (int timerId, int intervalMs) { startTimer (timerId, intervalMs); }
    void stopTimerWithId (int timerId) { stopTimer (timerId); }

    /** The unit is busy for a store: a transfer holds the protocol's lock (or, with uploads counted, one runs). */
    bool isUnitBusy (bool countUploads);

private:
    friend class PresetSources;
    friend class PresetDocuments;
    friend class EffectPresets;
    friend class PresetStore;
    friend class PresetRecall;
    friend class PresetEvents;

    void clearTables() noexcept;
    void attachToUnit();
    void detachFromUnit();
    /** Lends the model proxy the images and the change notices it works with. */
    void lendBuffersToProxy();

    bool presetHasChanged = false;
    bool presetWasLoaded = false;
    int currentPresetNumber = 1;
    juce::String presetName;
    bool emptyPreset = true;
    int modelNumber = 1;
    int sysexId = 0;
    juce::String ampName, ampName2;
    int sourceMode = noSource;
    int previousSourceMode = noSource;
    int effectImageLength = 0;
    int lastRecalledNumber = -1;
    uint32_t presetLoads = 0;
    uint32_t edits = 0;
    std::map<int, double> timerDeadlines; // bounded timers: the clock time at which each gives up
    std::unique_ptr<juce::AlertWindow> progressWindow;
    std::unique_ptr<juce::TextButton> cancelButton;
    double* progressValue = nullptr; // written by the protocol's threads: read only through ProgressValue
    double shownBankProgress = 0.0;  // the copy that the bank-upload window's bar reads (message thread)

    QorFxFilter* filter = nullptr;
    iQorFxMidiProtocol* protocol = nullptr;
    iQorFxMidiProtocol* listenedProtocol = nullptr; // the protocol and host this manager listens to
    iQorFxMidiProtocolHost* transferHost = nullptr;

    // 384 images each, one block per generation; with the empty bank images the largest stores of the editor
    // (4.4 MB), mostly never written: their pages are taken only as slots are written.
    ZeroPageBuffer presetImageStore, presetImage2Store;
    std::array<uint8_t*, numSlots> presetImagePointers {};
    std::array<uint8_t*, numSlots> presetImage2Pointers {};
    juce::StringArray presetNames;
    std::vector<int> presetStates;
    std::array<int, numEffectIds> effectChanged {};
    std::array<int, numEffectIds> effectLibraryUID {};
    std::array<int, numEffectIds> globalChanged {};
    std::array<uint8_t, presetImageSize> tempImage {};
    std::array<uint8_t, presetImageSize2> tempImage2 {};
    std::vector<uint8_t> editBuff, editBuff2, diskBuff2, effectImage;
    std::vector<int32_t> midiSendBuffer;
    ZeroPageBuffer emptyBank, emptyBank2;
    const uint8_t* presetBuffer = nullptr;
    AssetDB::Ptr currentDatabase;

    // The helpers that do the work, made last and gone first.
    std::unique_ptr<PresetSources> sources;
    std::unique_ptr<PresetDocuments> documents;
    std::unique_ptr<EffectPresets> effects;
    std::unique_ptr<PresetStore> store;
    std::unique_ptr<PresetRecall> recall;
    std::unique_ptr<PresetEvents> events;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
