#pragma once

// AssetUtilities: what a block of SysEx bytes is (preset, bank, cabinet, effect or nothing known, of which unit
// generation), recognised by its frame, function byte, number byte and exact length; the encoders and decoders of
// both generations' images; the names and numbers stored inside images; the model check of incoming assets.
//
// Every result is owned by the caller: encoders return new byte vectors or fill a caller's buffer, decoders return
// new word vectors or fill a caller's buffer, and nothing points into storage shared between calls. So recognition,
// the image codecs, names and numbers may run on any thread (the MIDI input thread decodes presets while the message
// thread encodes). What reads the unit models or the parameter profiles (initIO, createEmptyAsset, the patch
// unpacking) runs where the models are written: on the message thread, or holding the processor's callback lock.
// translateAsset shows dialogs: message thread. Decoders check every length, count and index they take from an image
// and refuse an image that does not hold what they need.

#include "core/ManagerSingleton.h"
#include "core/iResourceManager.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel2/Protocol2Records.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

/** Asset kinds as the asset lists show them (bit values, also the defines of the asset-manager skin). */
namespace AssetTypes
{
enum Type : int
{
    BANK = 1,
    PRESET = 2,
    EFFECT = 4,
    CAB = 8,
    SYSTEM = 16, // the second-generation system bank
    FILE = 32,   // a file that is not a recognised asset
    FOLDER = 64,
    FAVORITE = 128,
    DRIVE = 256,
    CDROM = 512,
    REMOVABLE = 1024,
    ANY = 2048 // filter value that lets every kind pass
};
}

/** SysEx message kinds (bit values). */
namespace SysexTypes
{
enum Type : int
{
    BANK = 1,        // first-generation bank, 262156 bytes
    PRESET = 2,      // first-generation preset, 2060 bytes
    EFFECT = 4,      // first-generation effect, 663 or 689 bytes
    CAB = 8,         // first-generation user cabinet, 8204 bytes
    PRESET2 = 16,    // second-generation preset, 6487 bytes (also a 2145-byte preset message)
    CAB2 = 32,       // second-generation user cabinet, 10904 bytes
    EFFECT2 = 64,    // second-generation effect file, 1687 or 2157 bytes
    TONEMATCH = 128, // second-generation tone-match effect file, 4725 bytes
    BANK2 = 256,     // second-generation bank of 128 presets, 830336 bytes
    SYSTEM2 = 512,   // second-generation system bank, 830336 bytes
    UNKNOWN = 1024   // not a recognised SysEx asset
};
}

/** What getEffectInfoFromPatchBuff2 tells about one effect record of second-generation preset words. */
namespace PatchInfoIDs
{
enum Type : int
{
    PARAM_COUNT = 0,
    CHANNEL = 1,
    LIST_END = 3,
    IS_PRESENT = 4,
    OFFSET = 5
};
}

/** How a database numbers its presets, for formatPresetNumber. */
struct PresetNumbering
{
    int editMode = 0;   // the database's edit mode: 1 bank file, 3 unit cabinet cache, others plain
    int bankNumber = 0; // the bank a bank file stands for, 0 .. 2
};

class AssetUtilities final : public iResourceManager
{
public:
    QE_DECLARE_SINGLETON (AssetUtilities)

    ~AssetUtilities() override;

    juce::String getName() const override { return "AssetUtilities"; }

    using Bytes = std::span<const uint8_t>;
    using MutableBytes = std::span<uint8_t>;
    using Words = std::span<const int>;

    static constexpr int presetImageSize1 = 2060;
    static constexpr int bankImageSize1 = 262156;
    static constexpr int cabImageSize1 = 8204;
    static constexpr int presetImageSize2 = 6487; // 12 + 32 x 202 + 11
    static constexpr int presetMessageSize2 = 2145;
    static constexpr int bankImageSize2 = 830336; // 128 x 6487
    static constexpr int cabImageSize2 = 10904;   // 11 + 64 x 170 + 13
    static constexpr int presetWords1 = 1024;
    static constexpr int presetWords2 = 4096;
    static constexpr int transportedWords2 = 2048;
    static constexpr int cabWords2 = 2048;
    static constexpr int presetsPerBank = 128;
    static constexpr int toneMatchId = 170;

    //==============================================================================
    // Recognition and sizes. Any thread.

    /** The AssetTypes kind of a whole file or message. */
    int getAssetType (Bytes data) const noexcept;
    /** The SysexTypes kind of a whole file or message. */
    int getSysexType (Bytes data) const noexcept;
    /** The byte length of a message of a SysexTypes kind; 0 for SYSTEM2, UNKNOWN and values that are no kind. */
    static int getAssetSysexSize (int sysexType) noexcept;
    /** The model byte, or -1 when there are 4 bytes or fewer. */
    static int getAssetProductFromSysex (Bytes data) noexcept;
    /** The format or firmware version read from the first data word; 0 when the image is too short to hold it. */
    static int getAssetProductVersionFromSysex (Bytes data) noexcept;
    /** The three bytes after an optional start byte as one integer, first byte highest; -1 when too short. */
    static int getSysexIDIntFromSysex (Bytes data) noexcept;
    /** The effect id stored in an effect message (its data word 33); -1 when the message is too short. */
    static int getSysexEffectID (Bytes data) noexcept;
    /** Byte 8 of an effect message; -1 when too short. */
    static int getEffectVersionFromSysex (Bytes data) noexcept;
    /** False for a first-generation model against the second generation and the reverse. */
    static bool isCurrentConfigCompatible (int modelA, int modelB) noexcept;
    /** Words of one effect's data: 1571 for the tone-match block 170, else 715. */
    static int getEffectDataSize (int effectId) noexcept;
    /** Payload bytes of an effect message: 4713 for 170, else 2145. */
    static int getEffectSysexSize (int effectId) noexcept;
    /** Bytes of a whole effect file: 4725 for 170, else 2157. */
    static int getEffectSysexFileSize (int effectId) noexcept;
    /** "Orla", "Brio", "Vetu 101", "Tavo", else "Unknown". */
    static juce::String getNameFromModelNum (int model);
    /** The display name of an AssetTypes kind; "(Unknown)" for kinds without one. */
    juce::String getFileTypeNameFromType (int assetType) const;

    //==============================================================================
    // Second-generation preset and cabinet images. Any thread.

    /** Encodes 4096 preset words into a 6487-byte image. number is the slot 0 .. 383 (higher numbers address the
        system bank); -1 or toEditBuffer addresses the edit buffer. Returns false, leaving image unspecified, when
        words holds fewer than 4096 words, image is not 6487 bytes, or the compressed patch does not fit its room. */
    bool createSysex2FromPresetData (Words words, int number, bool toEditBuffer, MutableBytes image) const;
    /** The same into a new vector; empty when encoding fails. */
    std::vector<uint8_t> createSysex2FromPresetData (Words words, int number, bool toEditBuffer) const;
    /** Decodes a 6487-byte image into 4096 words (all cleared first). A compressed stream is decoded until its bits
        run out, and every patch word from the effect list's end on is cleared. False for an image of another length,
        a data message whose count or position runs past the image or past 2048 words, or a compressed stream that is
        longer than its room, has a damaged tree or ends before its effect list does. */
    bool getPresetDataFromSysex2 (Bytes image, std::span<int> words) const;
    /** The same into a new vector; empty when the image is refused. */
    std::vector<int> getPresetDataFromSysex2 (Bytes image) const;

    /** Encodes 2048 cabinet words into a 10904-byte image; false when the sizes do not fit. */
    bool createSysex2FromCabData (Words words, int number, bool toEditBuffer, MutableBytes image) const;
    std::vector<uint8_t> createSysex2FromCabData (Words words, int number, bool toEditBuffer) const;
    /** Decodes a 10904-byte image into 2048 words; false for another length. */
    bool getCabDataFromSysex2 (Bytes image, std::span<int> words) const;
    std::vector<int> getCabDataFromSysex2 (Bytes image) const;

    /** Brings every checksum of an image up to date after bytes in it changed, in place. Returns false, leaving the
        image untouched, for an image whose kind carries no checksum this knows or whose messages are not where its
        kind puts them. */
    bool updateAssetChecksumInSysex (MutableBytes image) const;

    //==============================================================================
    // First-generation images, effect files, conversions and empty assets. Any thread.

    /** A 2060-byte first-generation preset message of the first 1024 words; empty when fewer are given. */
    std::vector<uint8_t> createSysexFromPresetData (Words words, int number) const;
    /** An effect file of 715 words (1571 when word 33 is 170); empty when fewer words are given. */
    std::vector<uint8_t> createSysexFromEffectData (Words words) const;
    /** A payload without frame: each word as groupSize bytes, 2 as two nibbles, 3 to 5 as 7-bit groups. Empty for a
        group size outside 2 .. 5. */
    static std::vector<uint8_t> createSysexFromAssetData (Words words, int groupSize);
    /** The payload words of a recognised first-generation, effect or raw second-generation image; empty when the
        image is not one of those. */
    std::vector<int> getAssetDataFromSysex (Bytes image) const;
    /** Appends the records of the input, output and controllers blocks from word 130 of preset words of
        kind PRESET (first generation) or PRESET2. Returns the word after the last record, or 130 when none. */
    int initIO (int sysexType, std::span<int> words) const;
    /** Each byte as one word 0 .. 255. */
    static std::vector<int> convertToInt (Bytes bytes);
    /** The low 8 bits of each word. */
    static std::vector<uint8_t> convertToUint8 (Words words);
    /** The default image of a kind with the given number and name; empty for kinds without a size. */
    std::vector<uint8_t> createEmptyAsset (int sysexType, int number, const juce::String& name) const;

    /** Parameter counts and defaults of the three fixed blocks (139 input, 140 output, 141 controllers) that initIO
        writes. generation is 1 or 2; blockName "NoiseGate", "Output" or "Controllers". */
    struct FixedBlockSource
    {
        std::function<int (int generation, int effectId)> parameterCount;
        std::function<int (int generation, const juce::String& blockName, int parameter)> parameterDefault;
    };
    /** Replaces the source of initIO's counts and defaults: by default the unit models' blocks and the parameter
        profiles; tests install their own, and an empty source puts the defaults back. */
    void setFixedBlockSource (FixedBlockSource source);

    //==============================================================================
    // Names, numbers and model checks.

    /** The name stored in an image; empty for images without one. Any thread. */
    juce::String getAssetNameFromSysex (Bytes image) const;
    /** Writes the legal form of name into the image and refreshes its checksums. False, image untouched, for images
        without a name. Any thread. */
    bool setAssetNameInSysex (const juce::String& name, MutableBytes image) const;
    /** The name without trailing white space, 7-bit characters, at most 31, padded with blanks, byte 31 zero. */
    static std::array<char, 32> getLegalPresetNameFromString (const juce::String& name);
    /** The number stored in an image, -1 for the edit buffer and for images without a number. Any thread. */
    int getAssetPresetNumberFromSysex (Bytes image) const;
    /** Writes a number (or the edit-buffer mark) and refreshes the checksums. False, image untouched, for images
        without a number. Any thread. */
    bool setAssetNumberInSysex (int number, MutableBytes image, bool toEditBuffer) const;
    /** 1 when a preset image comes from the unit's edit buffer (for a first-generation preset: its byte 6). */
    int getAssetPresetIsFromEditBuffer (Bytes image) const;
    /** The shown text of a preset number; numbering may be null. Message thread (reads settings). */
    juce::String formatPresetNumber (int number, bool withBankLetter, bool withDisplayOffset,
                                     const PresetNumbering* numbering) const;

    /** True when the image may be used with configuredModel, possibly after the user agreed to switch the model.
        Tells the user why not through DialogService. Message thread. */
    bool translateAsset (Bytes image, int expectedLength, int configuredModel, bool offerModelChange) const;

    /** What translateAsset needs of the rest of the editor to offer a model switch; the app installs it once the
        MIDI and preset managers exist. Without it no switch is offered. */
    struct ModelSwitch
    {
        std::function<bool()> isUnitConnected;
        std::function<void (int model)> switchToModel; // model, configuration, preset manager and protocol
    };
    void setModelSwitch (ModelSwitch modelSwitch);
    /** Whether a model switch is installed. */
    bool hasModelSwitch() const;

    /** The three-letter grid name of an effect id; empty outside the table. */
    static juce::String getEffectGridNameFromUID (int effectId);

    //==============================================================================
    // Patch information of second-generation preset words.

    /** Answers about the effect record of effectId without unpacking; see PatchInfoIDs. Reads at most the first
        2048 words. */
    int getEffectInfoFromPatchBuff2 (Words words, int effectId, int what) const;
    /** Unpacks 4096 second-generation preset words into a patch record (cleared first). Reads at most the first
        2048 words' records and never writes outside the record. */
    void getPatchInfo2 (Words words, PROTOCOL2::PATCH& patch) const;
    /** Unpacks 1024 first-generation preset words into a first-generation patch record (cleared first). */
    void getPatchInfo (Words words, PROTOCOL1::PATCH& patch) const;
    /** The parameter block of an effect (set 0 = X, 1 = Y for two-set blocks) inside a patch record; null for ids
        outside 100 .. 170. */
    static int* getEffectParamPointer2 (PROTOCOL2::PATCH* patch, int effectId, int channel) noexcept;
    /** Rewrites every effect record's id word to its bare id (plus 32768 for a selected Y set), dropping its
        global-block link, and fills patch from the words. */
    void unlinkGlobalsFromAssetData (std::span<int> words, PROTOCOL2::PATCH& patch) const;
    /** The effect type of a second-generation effect id, -1 for an unknown id. */
    static int getEffectTypeIDFromUID2 (int effectId) noexcept;

    /** Parameter defaults and value kinds of the parameter profiles, which the unpacking of older presets needs. */
    struct ProfileSource
    {
        /** Default of a parameter of a second-generation effect id (fills records of older layouts). */
        std::function<int (int effectId, int parameter)> parameterDefault2;
        /** Default of a parameter of an effect type, from the parameter profile. */
        std::function<int (int effectType, int parameter)> profileDefault;
        /** True when the profile gives the parameter the value type "LIN" or "LOG" (8-bit values are widened). */
        std::function<bool (int effectType, int parameter)> isLinearOrLog;
    };
    /** Replaces the profile answers (by default the second-generation model's and ProfileManager's); an empty
        source puts the defaults back. */
    void setProfileSource (ProfileSource source);

    /** The lock that guards the live unit models (the processor's), or null when there is none. Decoding reads the
        live second-generation model for the defaults of older presets, possibly on a folder-scan thread, and holds
        this lock only while it fills one such record. The processor installs it while it exists. */
    static void setModelLock (juce::CriticalSection* lock) noexcept;
    static juce::CriticalSection* getModelLock() noexcept;

    /** The index of an effect type's bypass parameter for a model, -1 when it has none. */
    static int getBypassParameter (int effectType, int model) noexcept;
    /** True when two preset images of the configured model differ in their settings. */
    static bool havePresetSettingsChanged (Bytes a, Bytes b) noexcept;

private:
    AssetUtilities();

    template <typename>
    friend class ManagerSingletonHolder;

    struct TypeName
    {
        juce::String name;
        int type;
    };

    std::vector<TypeName> typeNames;
    void unpackPatch2 (Words words, PROTOCOL2::PATCH& patch, bool unlinking) const;
    /** Where the effect list of freshly decompressed preset words ends, given how many decoded bytes surely belong
        to the stream's data and how many were decoded in all. */
    int compressedListEnd (Words words, int firmBytes, int decodedBytes) const;

    FixedBlockSource fixedBlocks;
    ProfileSource profiles;
    ModelSwitch modelSwitch;
    mutable juce::CriticalSection seamLock; // guards the seams above

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AssetUtilities)
};
