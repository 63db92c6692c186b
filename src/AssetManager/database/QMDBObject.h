#pragma once

// QMDBObject: one asset of an asset database (a preset, bank, cabinet, effect, folder, favorite, drive or exchange
// listing entry): its SysEx bytes and the record AssetInfo of everything the asset lists show. The record keeps no
// decoded copy of the bytes: a library holds tens of thousands of these, so the parameter words are decoded on demand
// into the caller's buffer (preview, audition, edit, export) and the lists read only the summary. The bytes are an
// immutable buffer shared by every copy of the record (undo states, moves) and by the folder scan that read them;
// a write gives the record a buffer of its own, so a copy never changes when the record it came from does. The record's
// SysEx-based fields are rebuilt whenever the bytes change; the database layer fills the file, folder and exchange
// fields. A record has no lock: its database guards it, and it is used on the message
// thread or on its database's scanning thread.

#include "AssetManager/database/AssetUtilities.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <span>
#include <vector>

class QMDBObject
{
public:
    /** Everything the asset lists show about one asset, with the state flags the databases and views keep. */
    struct AssetInfo
    {
        juce::String path;                            // full path of the asset's file
        int assetType = AssetTypes::FILE;             // AssetTypes
        int sysexType = SysexTypes::UNKNOWN;          // SysexTypes
        juce::String assetName;                       // name stored in the SysEx
        juce::String polledAssetName { "(unknown)" }; // name last read from the unit for a cache entry
        juce::String userHandle;                      // exchange: uploading user
        int uid = 0;                                  // identifier of the item within its database
        int effectType = 0;                           // effect id of an effect asset
        juce::String fileName;                        // file name without folder
        int64_t fileSize = 0;                         // bytes; for SysEx assets the SysEx length
        juce::String fileType;                        // shown kind of file, set by the database loaders
        juce::Time dateModified;
        juce::Time dateCreated;
        int64_t volumeSize = 0; // bytes, of a drive
        int64_t volumeFree = 0; // bytes, of a drive
        bool isFolder = false;
        bool isBank = false;        // a bank file
        bool isBeingEdited = false; // the preset loaded in the editor
        bool isEdited = false;      // the editor holds unsaved changes of it
        bool isSelected = false;
        bool isSyncd = false;                // known to match the unit
        bool isChanged = false;              // bank state: differs from the unit
        bool isModified = false;             // the bytes changed since they were last written to the file
        int product = 257;                   // unit model of the SysEx, -1 with 4 bytes or fewer
        int productVersion = 0;              // format or firmware version read from the SysEx
        int presetNumber = 0;                // number stored in the SysEx, -1 for the edit buffer
        std::vector<int> effectsUsed { 0 };  // effect ids on the preset's grid, in grid order
        std::vector<int> ampsUsed { 0 };     // amplifier models of the amplifier blocks
        std::vector<int> cabsUsed { 0 };     // cabinets of the cabinet blocks
        std::vector<int> globalAmps { 0 };   // parameter 31 of each amplifier block or set
        int userGain = 0;                    // exchange: gain rating
        int userMix = 0;                     // exchange: mix rating
        std::vector<int> userCabsUsed { 0 }; // exchange: cabinets named by the uploader
        juce::String assetUrl;
        juce::String userAssetName;
        juce::String userSetup;
        juce::String description;
        juce::String guitarUsed;
        juce::String genre;
        juce::String artist;
        juce::String song;
        juce::String guitarist;
        int downloads = 0;
        int userUploads = 0;
        int rating = 0;
        juce::String clipUrl;
        juce::String userUrl;
        bool keeper = false;
        juce::Time dateUploaded;
        juce::XmlElement* nodeXml = nullptr; // the source-tree node this item stands for; not owned
    };

    /** SysEx bytes shared read-only between records; null stands for no bytes. Nobody writes into a buffer once it is
        shared: a change is a new buffer. */
    using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

    QMDBObject();
    /** A copy that shares the other record's bytes and re-derives every SysEx-based field. */
    QMDBObject (const QMDBObject& other);
    QMDBObject& operator= (const QMDBObject&) = delete;

    /** The bytes, empty when the record holds none. The reference stays valid until the record's bytes change. */
    const std::vector<uint8_t>& getSysexData() const noexcept { return sysexData != nullptr ? *sysexData : noBytes(); }
    /** The bytes as the shared buffer (null when there are none), for a holder that keeps them without a copy. */
    const Bytes& getSharedSysexData() const noexcept { return sysexData; }
    int getSysexLength() const noexcept { return static_cast<int> (getSysexData().size()); }
    /** Decodes the bytes' parameter words into `into`, whose storage is reused: 4096 words for a second-generation
        preset, 2048 for a cabinet, 128 x 4096 for a bank, an effect's or first-generation asset's own words. False,
        with `into` empty, when the bytes hold no words or one of a bank's presets is damaged. */
    bool getAssetData (std::vector<int>& into) const;
    /** Decodes preset slot (0 .. 127) of a second-generation bank into 4096 words; false for another kind of asset,
        a slot outside the bank, a short buffer or a damaged preset. */
    bool getBankPresetData (int slot, std::span<int> into) const;
    AssetInfo* getAssetInfo() noexcept { return &info; }
    const AssetInfo* getAssetInfo() const noexcept { return &info; }

    /** Copies every field of source. */
    void setAssetInfo (const AssetInfo* source);

    /** Stores a copy of the bytes, classifies and decodes them, refreshes the record when asked and the bytes are
        new or changed, and, with writeFile, writes changed bytes to the record's path. A failed write is returned
        and leaves isModified set, so the change is not forgotten. */
    juce::Result setSysexData (const uint8_t* data, int length, bool updateInfo, bool writeFile);
    /** setSysexData, taking a shared buffer as it is (no copy); null stands for no bytes. */
    juce::Result setSysexData (Bytes bytes, bool updateInfo, bool writeFile);
    /** setSysexData, taking over the vector's storage (no copy). */
    juce::Result setSysexData (std::vector<uint8_t>&& bytes, bool updateInfo, bool writeFile);

    /** Refills the SysEx-based fields from the stored bytes. */
    void updateInfoFromData();

private:
    static const std::vector<uint8_t>& noBytes() noexcept;
    void classify();
    void listPatchContents (const std::function<const int*(int effectId, int set, int minimumWords)>& parameters);

    AssetInfo info;
    Bytes sysexData;
    AssetUtilities* utilities = nullptr;

    JUCE_LEAK_DETECTOR (QMDBObject)
};
