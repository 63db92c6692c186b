/*
 * Recognises, encodes, decodes and edits the SysEx images of presets, banks, cabinets and effects
 * for two generations of units. getSysexType derives the kind from the frame, the function byte,
 * the length and partly the number byte, and the editing methods dispatch on its answer, so an
 * image needs its header before a name or number can be set. Encoding cuts words into 4-bit or
 * 7-bit groups and adds checksums; decoding reverses that, and unpackPatch2 and getPatchInfo
 * spread the words over patch structures. The replaceable callbacks are shared state under
 * seamLock, copied out before they are called.
 */
#include "AssetManager/database/AssetUtilities.h"

#include "core/ModelNames.h"
#include "core/ProfileManager.h"
#include "core/SettingsKeys.h"
#include "core/UnitModelLock.h"
#include "framework/DialogService.h"
#include "unitmodel2/Huffman.h"
#include "unitmodel2/Protocol2Params.h"
#include "unitmodel2/Protocol2Records.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <tuple>

QE_IMPLEMENT_SINGLETON (AssetUtilities)

namespace
{
// These bytes frame a MIDI system exclusive message. Everything between them has to stay below
// 0x80, which is why words are split into 4-bit or 7-bit groups throughout.
constexpr uint8_t startByte = 0xF0;
constexpr uint8_t endByte = 0xF7;
constexpr int secondGenerationModel = 3;

// Second-generation preset image: a start message, 32 data messages of 64 words, an end message.
constexpr int presetStartSize = 12;
// 202 = 8 header bytes + 64 words of 3 bytes + checksum + end byte. The whole image is 12 + 32 *
// 202 + 11 = 6487 bytes.
constexpr int presetDataSize = 202;
constexpr int presetEndSize = 11;
constexpr int presetMessages = 32;
constexpr int wordsPerPresetMessage = 64;
// The name takes one character a word in words 2 to 33, directly before the grid.
constexpr int nameWord = 2;
constexpr int patchStartWord = 34;
constexpr int compressedRoomEnd = 1024;  // the compressed stream lies in words 34 .. 1023
constexpr int toneMatchFirstWord = 3072; // the tone-match block's 1024 words, carried in words 1024 .. 2047
constexpr int compressingFormat = 512;   // word 0 from here on marks the compressing format
// Up to 2 * (2048 - 34) = 4028 bytes of patch words have to fit, once packed, into 2 * (1024 - 34)
// = 1980 bytes. The encoder refuses the preset when they do not.
constexpr int compressedRangeBytes = 2 * (AssetUtilities::transportedWords2 - patchStartWord);
constexpr int compressedRoomBytes = 2 * (compressedRoomEnd - patchStartWord);
// The grid's 48 cells of two words fill words 34 to 129; the records of modifiers and effects
// follow from here.
constexpr int firstRecordWord = 130;

// Second-generation cabinet image: a start message, 64 data messages of 32 words, an end message.
constexpr int cabStartSize = 11;
// 170 = 8 header bytes + 32 words of 5 bytes + checksum + end byte. Five groups carry a full
// 32-bit word, where the three groups of a preset word carry 21 bits.
constexpr int cabDataSize = 170;
constexpr int cabEndSize = 13;
constexpr int cabMessages = 64;
constexpr int wordsPerCabMessage = 32;

// Six header bytes and three bytes for numbers or a version come before the payload.
constexpr int firstGenerationPayloadStart = 9;

// The empty test has to come first, because front and back need an element. Callers that index
// further into the image add their own length tests.
bool isFramed (AssetUtilities::Bytes data) noexcept
{
    return ! data.empty() && data.front() == startByte && data.back() == endByte;
}

// Holds the function bytes of both generations: 3 and 4 are written into first-generation images,
// 0x77 into the start message of a second-generation one. Length, and for banks the model byte,
// tell them apart later.
bool isPresetFunction (uint8_t function) noexcept
{
    return function == 3 || function == 4 || function == 0x77;
}
bool isCabFunction (uint8_t function) noexcept
{
    return function == 10 || function == 0x7A;
}
bool isEffectFunction (uint8_t function) noexcept
{
    return function == 17 || function == 18;
}

// The value is taken as 64 bits, so a negative word fills its upper groups with sign bits. 300
// gives 44 in group 0 and 2 in group 1, since 44 + 2 * 128 = 300.
uint8_t group7 (int64_t value, int group) noexcept
{
    return static_cast<uint8_t> ((value >> (7 * group)) & 0x7F);
}

// Low group first; bit 7 of each byte is masked so that a damaged byte cannot spill into its
// neighbour. The result lies between 0 and 2097151, so a negative word written by write3 does not
// come back negative.
int read3 (const uint8_t* p) noexcept
{
    return (p[0] & 0x7F) | ((p[1] & 0x7F) << 7) | ((p[2] & 0x7F) << 14);
}

int read5 (const uint8_t* p) noexcept
{
    const auto low =
        static_cast<uint32_t> ((p[0] & 0x7F) | ((p[1] & 0x7F) << 7) | ((p[2] & 0x7F) << 14) | ((p[3] & 0x7F) << 21));
    // The fifth byte supplies bits 28 to 31, and its higher bits are shifted out. Working unsigned
    // keeps the shift defined: -1 is stored as five bytes of 0x7F and reads back as -1.
    return static_cast<int> (low | (static_cast<uint32_t> (p[4]) << 28));
}

// Keeps the low 21 bits of the value and drops the rest without notice.
void write3 (uint8_t* p, int value) noexcept
{
    for (int g = 0; g < 3; ++g)
        p[g] = group7 (value, g);
}

void write5 (uint8_t* p, int value) noexcept
{
    for (int g = 0; g < 4; ++g)
        p[g] = group7 (value, g);
    p[4] = static_cast<uint8_t> ((value >> 28) & 0x7F); // arithmetic shift: a negative word carries its sign bits
}

// Exclusive OR from the start byte up to the byte before the checksum, which sits second to last.
// It has to be taken after the last change to the message.
uint8_t frameChecksum (const uint8_t* message, size_t length) noexcept
{
    uint8_t sum = 0;
    for (size_t i = 0; i + 2 < length; ++i)
        sum ^= message[i];
    return static_cast<uint8_t> (sum & 0x7F);
}

/** Start byte, manufacturer identifier and model byte, then the function byte. */
void writeHeader (uint8_t* message, int sysexId, int model, uint8_t function) noexcept
{
    message[0] = startByte;
    // The identifier's three bytes are limited to 7 bits each; getSysexIDIntFromSysex joins them
    // again in the same order.
    message[1] = group7 (sysexId >> 16, 0);
    message[2] = group7 (sysexId >> 8, 0);
    message[3] = group7 (sysexId, 0);
    message[4] = static_cast<uint8_t> (model & 0x7F);
    message[5] = function;
}

void closeMessage (uint8_t* message, size_t length) noexcept
{
    message[length - 2] = frameChecksum (message, length);
    message[length - 1] = endByte;
}

/** A second-generation image: one start message, equal data messages and an end message. The data messages carry
    wordsPerMessage words in groupsPerWord 7-bit groups each from byte 8; the end message carries the exclusive OR of
    the words from byte 6. */
struct MessageLayout
{
    // The sizes depend on one another: dataSize is 8 + wordsPerMessage * groupsPerWord + 2, and
    // endSize is 6 + groupsPerWord + 2. Changing one alone would let words run over the checksum
    // or into the next message.
    int startSize, dataSize, dataCount, endSize;
    int wordsPerMessage, groupsPerWord;
    uint8_t startFunction, dataFunction, endFunction;

    int total() const noexcept { return startSize + dataSize * dataCount + endSize; }
    int dataOffset (int m) const noexcept { return startSize + dataSize * m; }
    int endOffset() const noexcept { return startSize + dataSize * dataCount; }

    /** True when every message starts with the start byte and ends with the end byte where the layout puts them. */
    bool isFramedAsLaidOut (const uint8_t* image) const noexcept
    {
        // Reads at computed offsets without a bounds test, so the caller must already know that
        // the image holds total() bytes.
        auto framed = [image] (int offset, int size)
        { return image[offset] == startByte && image[offset + size - 1] == endByte; };

        if (! framed (0, startSize) || ! framed (endOffset(), endSize))
            return false;
        for (int m = 0; m < dataCount; ++m)
            if (! framed (dataOffset (m), dataSize))
                return false;
        return true;
    }

    /** Writes the whole image: the start message with startBytes from byte 6, every data message, the end message,
        and the checksum of every message. */
    void writeImage (uint8_t* image, const int* words, std::initializer_list<uint8_t> startBytes) const noexcept
    {
        // Six header bytes stand before the start bytes, checksum and end byte after them. That
        // leaves 4 for the 12-byte preset start message and 3 for the 11-byte cabinet one.
        jassert (startBytes.size() == static_cast<size_t> (startSize - 8));
        // Second-generation images carry the default identifier, while the first-generation
        // encoders take the configured one through sysexIdSetting.
        const int id = gQOR_FX_DEFAULT_SYSEX_ID;
        writeHeader (image, id, secondGenerationModel, startFunction);
        std::copy (startBytes.begin(), startBytes.end(), image + 6);

        int sum = 0;
        for (int m = 0; m < dataCount; ++m)
        {
            auto* message = image + dataOffset (m);
            writeHeader (message, id, secondGenerationModel, dataFunction);
            // Bytes 6 and 7 are the word count in two 7-bit groups. getPresetDataFromSysex2 steps
            // through the image by this count, so it has to match the words that follow.
            message[6] = static_cast<uint8_t> (wordsPerMessage);
            message[7] = 0;
            for (int w = 0; w < wordsPerMessage; ++w)
            {
                const auto value = words[m * wordsPerMessage + w];
                writeWord (message, w, value);
                // The sum runs over the full words, while readWord later sees only the transported
                // bits. Both ways give the same end message, because exclusive OR treats every bit
                // by itself and the sum is cut to the same groups.
                sum ^= value;
            }
        }

        auto* end = image + endOffset();
        writeHeader (end, id, secondGenerationModel, endFunction);
        writeGroups (end + 6, sum);
        // The messages are closed last, because the end message's checksum also covers the sum
        // just written.
        closeAll (image);
    }

    /** Word w of data message m. */
    int readWord (const uint8_t* image, int m, int w) const noexcept
    {
        const auto* p = image + dataOffset (m) + 8 + groupsPerWord * w;
        return groupsPerWord == 3 ? read3 (p) : read5 (p);
    }

    void writeWord (uint8_t* message, int w, int value) const noexcept
    {
        writeGroups (message + 8 + groupsPerWord * w, value);
    }

    void writeGroups (uint8_t* p, int value) const noexcept
    {
        if (groupsPerWord == 3)
            write3 (p, value);
        else
            write5 (p, value);
    }

    void closeAll (uint8_t* image) const noexcept
    {
        closeMessage (image, static_cast<size_t> (startSize));
        for (int m = 0; m < dataCount; ++m)
            closeMessage (image + dataOffset (m), static_cast<size_t> (dataSize));
        closeMessage (image + endOffset(), static_cast<size_t> (endSize));
    }
};

// The first message's function byte lies at byte 5 of the whole image, so 0x77 here and 0x7A in
// the cabinet layout are what getSysexType recognises the two images by.
constexpr MessageLayout presetLayout { .startSize = presetStartSize,
                                       .dataSize = presetDataSize,
                                       .dataCount = presetMessages,
                                       .endSize = presetEndSize,
                                       .wordsPerMessage = wordsPerPresetMessage,
                                       .groupsPerWord = 3,
                                       .startFunction = 0x77,
                                       .dataFunction = 0x78,
                                       .endFunction = 0x79 };
constexpr MessageLayout cabLayout { .startSize = cabStartSize,
                                    .dataSize = cabDataSize,
                                    .dataCount = cabMessages,
                                    .endSize = cabEndSize,
                                    .wordsPerMessage = wordsPerCabMessage,
                                    .groupsPerWord = 5,
                                    .startFunction = 0x7A,
                                    .dataFunction = 0x7B,
                                    .endFunction = 0x7C };

/** Refreshes the word checksum of the end message and the checksum of every message of a second-generation image. */
bool refreshSecondGenerationImage (uint8_t* image, const MessageLayout& layout)
{
    // An image whose frames are not where the layout puts them is left untouched; otherwise
    // checksum bytes would be written into unrelated data.
    if (! layout.isFramedAsLaidOut (image))
        return false;

    int sum = 0;
    for (int m = 0; m < layout.dataCount; ++m)
        for (int w = 0; w < layout.wordsPerMessage; ++w)
            sum ^= layout.readWord (image, m, w);

    layout.writeGroups (image + layout.endOffset() + 6, sum);
    layout.closeAll (image);
    return true;
}

/** Checksum of first-generation messages and effect files: the payload from byte 9 to length - 4, read as nibble
    pairs (groupSize 2) or as 7-bit triplets (groupSize 3), exclusive-ORed and written as two nibbles. */
void refreshNibbleChecksum (AssetUtilities::MutableBytes image, int groupSize) noexcept
{
    // Takes off the nine bytes before the payload and the three after it, two checksum nibbles and
    // the end byte. The subtraction is unsigned, so the image must be at least 12 bytes long.
    const auto length = image.size();
    const auto payload = length - 3 - firstGenerationPayloadStart;
    const auto* p = image.data() + firstGenerationPayloadStart;

    int sum = 0;
    // A remainder smaller than a group is left out of the sum. A 663-byte effect has 651 payload
    // bytes, which make 325 pairs and one byte that does not count.
    for (size_t i = 0; i + static_cast<size_t> (groupSize) <= payload; i += static_cast<size_t> (groupSize))
        sum ^= groupSize == 2 ? (p[i] | (p[i + 1] << 4)) : (p[i] | (p[i + 1] << 7) | (p[i + 2] << 14));

    // Eight bits of the sum are kept, even when triplets made it wider. A sum of 0xA7 is stored as
    // 7, then 10.
    image[length - 3] = static_cast<uint8_t> (sum & 0x0F);
    image[length - 2] = static_cast<uint8_t> ((sum >> 4) & 0x0F);
}

int sysexIdSetting() noexcept
{
    return gQOR_FX_SYSEX_ID;
}

/** A new vector of size elements that fill writes, or an empty one when fill refuses. */
template <typename T, typename Fill>
std::vector<T> filledOrEmpty (int size, Fill&& fill)
{
    // The vector starts zeroed. Clearing it on refusal throws away what a failed decoder had
    // already written, so callers of the vector overloads recognise failure by an empty result.
    std::vector<T> result (static_cast<size_t> (size));
    if (! fill (std::span<T> (result)))
        result.clear();
    return result;
}

/** Where and how an image kind stores its name. */
struct NameLayout
{
    enum class Encoding
    {
        none,
        nibbles, // two nibbles a character, low nibble first
        groups3, // one data word a character: the character, then two zero groups
        cabWords // four characters a word, five 7-bit groups a word
    };

    Encoding encoding = Encoding::none;
    size_t offset = 0;

    // The image has to reach the end of the 32-character field: 32 * 2 or 32 * 3 bytes, or 8 words
    // of 5 bytes. The callers test for none separately, because 0 would pass any size comparison.
    size_t bytesNeeded() const noexcept
    {
        switch (encoding)
        {
            case Encoding::nibbles:
                return offset + 64;
            case Encoding::groups3:
                return offset + 96;
            case Encoding::cabWords:
                return offset + 40;
            case Encoding::none:
                break;
        }
        return 0;
    }
};

/** The unit models' blocks and the parameter profiles. */
/** The profile manager when one exists. These lookups never make it: a new one would hold no profile and answer as
    none does, and a decode on a database thread, or a manager's last write at shutdown, would make it after the
    managers are gone. */
ProfileManager* loadedProfiles()
{
    return ProfileManager::getInstanceWithoutCreating();
}

AssetUtilities::FixedBlockSource defaultFixedBlocks()
{
    // Counts come from the protocol tables by generation and effect id, defaults from the profile
    // by block name. An unknown id or generation has 0 parameters, and without a profile manager a
    // default is 0.
    AssetUtilities::FixedBlockSource source;
    source.parameterCount = [] (int generation, int effectId)
    {
        if (generation == 2)
            if (auto* block = PROTOCOL2::findEffect (effectId))
                return PROTOCOL2::getNumParams (*block);
        if (generation == 1)
            if (auto* block = PROTOCOL1::findEffect (effectId))
                return block->numParams;
        return 0;
    };
    source.parameterDefault = [] (int, const juce::String& blockName, int parameter)
    {
        auto* manager = loadedProfiles();
        return manager != nullptr ? static_cast<int> (manager->getParameterDefault (blockName, parameter, 0)) : 0;
    };

    return source;
}

/** The second-generation model's defaults and the parameter profile's. */
AssetUtilities::ProfileSource defaultProfiles()
{
    // parameterDefault2 asks the model, which is why unpackPatch2 calls it under the model lock.
    // The other two ask the profile manager and answer 0 or false while there is none.
    AssetUtilities::ProfileSource source;
    source.parameterDefault2 = [] (int effectId, int parameter)
    { return static_cast<int> (PROTOCOL2::getParamDefault (effectId, parameter)); };
    source.profileDefault = [] (int effectType, int parameter)
    {
        auto* manager = loadedProfiles();
        return manager != nullptr ? static_cast<int> (manager->getParameterDefault (effectType, parameter, 0)) : 0;
    };
    source.isLinearOrLog = [] (int effectType, int parameter)
    {
        // Folder scans decode on their own thread: this lookup must not touch the model configuration.
        auto* manager = loadedProfiles();
        const auto type = manager != nullptr ? manager->getParameterType (effectType, parameter) : juce::String();
        return type == "LIN" || type == "LOG";
    };
    return source;
}
} // namespace

//==============================================================================
AssetUtilities::AssetUtilities()
{
    typeNames = {
        { "Preset", AssetTypes::PRESET },      { "Effect", AssetTypes::EFFECT },  { "Cab", AssetTypes::CAB },
        { "Bank", AssetTypes::BANK },          { "(Unknown)", AssetTypes::FILE }, { "(Folder)", AssetTypes::FOLDER },
        { "(Favorite)", AssetTypes::FAVORITE }
    };

    // An empty source makes both setters install their defaults, so decoding has its callbacks
    // from construction on.
    setFixedBlockSource ({});
    setProfileSource ({});
}

AssetUtilities::~AssetUtilities()
{
    clearSingletonInstance();
}

//==============================================================================
int AssetUtilities::getSysexType (Bytes data) const noexcept
{
    // The size test also keeps the reads of bytes 4 to 6 below inside the image.
    if (! isFramed (data) || data.size() < 9)
        return SysexTypes::UNKNOWN;

    const auto length = data.size();
    const auto model = data[4];
    const auto function = data[5];
    const auto number = data[6];

    if (isPresetFunction (function))
    {
        // The function bytes are shared between kinds, so the length decides. First-generation
        // images need a fitting number byte as well: 0 or 1 for a preset, 2 or more for a bank.
        switch (length)
        {
            case presetImageSize2:
            case presetMessageSize2:
                return SysexTypes::PRESET2;
            case bankImageSize2:
                if (model != secondGenerationModel)
                    return SysexTypes::UNKNOWN;
                // The number byte belongs to the bank's first preset image. Only 3 means the
                // system bank, which is why setAssetNumberInSysex refuses to write that value.
                return number == 3 ? SysexTypes::SYSTEM2 : SysexTypes::BANK2;
            case bankImageSize1:
                return number >= 2 ? SysexTypes::BANK : SysexTypes::UNKNOWN;
            case presetImageSize1:
                return number <= 1 ? SysexTypes::PRESET : SysexTypes::UNKNOWN;
            default:
                return SysexTypes::UNKNOWN;
        }
    }

    if (isCabFunction (function))
    {
        if (length == cabImageSize1)
            return SysexTypes::CAB;
        if (length == cabImageSize2)
            return SysexTypes::CAB2;
        return SysexTypes::UNKNOWN;
    }

    if (isEffectFunction (function))
    {
        if (length == 663 || length == 689)
            return SysexTypes::EFFECT;
        if (length == 1687 || length == 2157)
            return SysexTypes::EFFECT2;
        if (length == 4725)
            return SysexTypes::TONEMATCH;
    }

    return SysexTypes::UNKNOWN;
}

int AssetUtilities::getAssetType (Bytes data) const noexcept
{
    switch (getSysexType (data))
    {
        case SysexTypes::PRESET2:
            // The shorter preset message shares the type PRESET2 but is filed as a plain file, in
            // line with the naming and numbering methods, which refuse it.
            return data.size() == presetImageSize2 ? AssetTypes::PRESET : AssetTypes::FILE;
        case SysexTypes::PRESET:
            return AssetTypes::PRESET;
        case SysexTypes::SYSTEM2:
            return AssetTypes::SYSTEM;
        case SysexTypes::BANK2:
        case SysexTypes::BANK:
            return AssetTypes::BANK;
        case SysexTypes::CAB:
        case SysexTypes::CAB2:
            return AssetTypes::CAB;
        case SysexTypes::EFFECT:
        case SysexTypes::EFFECT2:
        case SysexTypes::TONEMATCH:
            return AssetTypes::EFFECT;
        default:
            return AssetTypes::FILE;
    }
}

// Gives one size per kind; for effects it is the size createEmptyAsset builds. getSysexType also
// accepts 689 bytes as EFFECT and 2157 as EFFECT2, so this is no length test for existing images.
// Kinds without an entry, the system bank among them, give 0.
int AssetUtilities::getAssetSysexSize (int sysexType) noexcept
{
    switch (sysexType)
    {
        case SysexTypes::BANK:
            return bankImageSize1;
        case SysexTypes::PRESET:
            return presetImageSize1;
        case SysexTypes::EFFECT:
            return 663;
        case SysexTypes::CAB:
            return cabImageSize1;
        case SysexTypes::PRESET2:
            return presetImageSize2;
        case SysexTypes::CAB2:
            return cabImageSize2;
        case SysexTypes::EFFECT2:
            return 1687;
        case SysexTypes::TONEMATCH:
            return 4725;
        case SysexTypes::BANK2:
            return bankImageSize2;
        default:
            return 0;
    }
}

int AssetUtilities::getAssetProductFromSysex (Bytes data) noexcept
{
    // -1 means too short to hold a model byte. translateAsset then treats the file as one of an
    // unknown model and offers no switch.
    return data.size() > 4 ? data[4] : -1;
}

int AssetUtilities::getAssetProductVersionFromSysex (Bytes data) noexcept
{
    // In a preset image byte 20 is the first word of the first data message (12 + 8), so this
    // reads word 0, the format word. In a first-generation image word 0 stands at bytes 9 and 10
    // as two nibbles.
    if (data.size() > 22 && data[4] == secondGenerationModel)
        return read3 (data.data() + 20);
    if (data.size() > 10 && data[4] != secondGenerationModel)
        return data[9] | (data[10] << 4);
    return 0;
}

int AssetUtilities::getSysexIDIntFromSysex (Bytes data) noexcept
{
    // The start byte is optional, so a bare three-byte identifier is accepted too.
    const size_t first = (! data.empty() && data[0] == startByte) ? 1 : 0;
    if (data.size() < first + 3)
        return -1;
    return (data[first] << 16) | (data[first + 1] << 8) | data[first + 2];
}

int AssetUtilities::getSysexEffectID (Bytes data) noexcept
{
    // The id is word 33 of the effect's words, the one createSysexFromEffectData reads it from. As
    // triplets that word begins at byte 9 + 3 * 33 = 108, as nibble pairs at 9 + 2 * 33 = 75.
    const auto length = data.size();
    if (isFramed (data) && length > 110 && isEffectFunction (data[5])
        && (length == 1687 || length == 2157 || length == 4725))
        return data[108] | (data[109] << 7) | (data[110] << 14);

    if (length > 76)
        return data[75] | (data[76] << 4);
    return -1;
}

int AssetUtilities::getEffectVersionFromSysex (Bytes data) noexcept
{
    return data.size() > 8 ? data[8] : -1;
}

bool AssetUtilities::isCurrentConfigCompatible (int modelA, int modelB) noexcept
{
    return ModelNames::isCurrentConfigCompatible (modelA, modelB);
}

int AssetUtilities::getEffectDataSize (int effectId) noexcept
{
    // Counts words, not bytes. The file sizes follow from it: 3 * 715 + 12 = 2157 and, for the
    // tone match, 3 * 1571 + 12 = 4725, both lengths that getSysexType knows.
    return effectId == toneMatchId ? 1571 : 715;
}

int AssetUtilities::getEffectSysexSize (int effectId) noexcept
{
    return 3 * getEffectDataSize (effectId);
}

int AssetUtilities::getEffectSysexFileSize (int effectId) noexcept
{
    return getEffectSysexSize (effectId) + 12;
}

juce::String AssetUtilities::getNameFromModelNum (int model)
{
    return ModelNames::getNameFromModelNum (model);
}

juce::String AssetUtilities::getFileTypeNameFromType (int assetType) const
{
    for (const auto& entry : typeNames)
        if (entry.type == assetType)
            return entry.name;
    return "(Unknown)";
}

//==============================================================================
bool AssetUtilities::createSysex2FromPresetData (Words words, int number, bool toEditBuffer, MutableBytes image) const
{
    // The caller has to pass the full preset, not just the 2048 words that travel, because the
    // tone-match block is fetched from words 3072 to 4095.
    if (words.size() < static_cast<size_t> (presetWords2) || image.size() != static_cast<size_t> (presetImageSize2))
        return false;

    std::array<int, transportedWords2> t {};
    std::copy_n (words.begin(), transportedWords2, t.begin());
    // Word 1 travels as the length of the compressed stream, with 0 for none. A leftover value
    // here would make the decoder unpack plain words.
    t[1] = 0;

    // Compression and the tone-match transport belong to the compressing format alone, the format that the decoder
    // (and the unit) recognise by word 0, so whatever is encoded here decodes back to the same words.
    const bool editBuffer = toEditBuffer || number < 0;
    // Numbers past 383 are left out because the decoder expects this transport under bank bytes 0
    // to 2 and 127 alone.
    if (t[0] >= compressingFormat && (editBuffer || number <= 383)
        && getEffectInfoFromPatchBuff2 (words, toneMatchId, PatchInfoIDs::IS_PRESENT) != 0)
    {
        // LIST_END is at least 1024, so a larger value means that the list reaches into the words
        // the tone-match block needs. A list ending at 1200 gives 2 * (1200 - 34) = 2332 plain
        // bytes that must pack into 1980.
        const auto listEnd = getEffectInfoFromPatchBuff2 (words, -1, PatchInfoIDs::LIST_END);
        if (listEnd > compressedRoomEnd)
        {
            // Only the patch words before the list's end are compressed, as the unit does: two bytes per word, low
            // byte first. The decoder clears everything from the list's end on.
            const auto plainLength = 2 * (listEnd - patchStartWord);
            std::array<uint8_t, compressedRangeBytes> plain {};
            for (int w = patchStartWord; w < listEnd; ++w)
            {
                plain[static_cast<size_t> (2 * (w - patchStartWord))] = static_cast<uint8_t> (words[(size_t) w] & 0xFF);
                plain[static_cast<size_t> (2 * (w - patchStartWord) + 1)] =
                    static_cast<uint8_t> ((words[(size_t) w] >> 8) & 0xFF);
            }

            // Leaves room for input that grows when packed. The bytes past packedLength stay 0, so
            // copying the whole room below also clears what the stream does not fill.
            std::array<uint8_t, compressedRangeBytes + huffmanMaxOverheadBytes> packed {};
            const auto packedLength =
                Huffman_Compress (plain.data(), packed.data(), static_cast<unsigned int> (plainLength));
            if (packedLength > compressedRoomBytes)
                return false; // it would run into the tone-match words

            t[1] = packedLength;
            for (int w = patchStartWord; w < compressedRoomEnd; ++w)
            {
                const auto k = static_cast<size_t> (2 * (w - patchStartWord));
                t[(size_t) w] = packed[k] | (packed[k + 1] << 8);
            }
        }

        // The tone-match block takes over words 1024 to 2047. No part of the list is lost by that:
        // it either ended by word 1024 or is in the stream by now.
        std::copy_n (words.begin() + toneMatchFirstWord, transportedWords2 - compressedRoomEnd,
                     t.begin() + compressedRoomEnd);
    }

    // Bank 127 with preset 0 addresses the edit buffer. Otherwise the number is split into
    // quotient and remainder, which getAssetPresetNumberFromSysex puts together again.
    const uint8_t bank = editBuffer ? 127 : group7 (number / presetsPerBank, 0);
    const uint8_t preset = editBuffer ? 0 : static_cast<uint8_t> (number % presetsPerBank);
    presetLayout.writeImage (image.data(), t.data(), { bank, preset, 0x00, 0x10 });
    return true;
}

std::vector<uint8_t> AssetUtilities::createSysex2FromPresetData (Words words, int number, bool toEditBuffer) const
{
    return filledOrEmpty<uint8_t> (presetImageSize2, [&] (std::span<uint8_t> out)
                                   { return createSysex2FromPresetData (words, number, toEditBuffer, out); });
}

// Example: a list ending at word 1200 was packed from 2332 bytes. With 2332 firm and 2334 decoded
// bytes the candidates are 34 + 1166 = 1200 and 34 + 1167 = 1201; the walk over the first 1200
// words stops at 1200, so that is the end. An odd firm count is rounded up, because a list ends on
// a whole word.
int AssetUtilities::compressedListEnd (Words words, int firmBytes, int decodedBytes) const
{
    // The stream holds the words up to the list's end, the end mark excluded; the zero bits that pad its last byte
    // may decode to stray bytes after them, even onto the end mark. The end lies among the words that the doubtful
    // bytes after the firm ones reach: it is the one there at which the walk over the words before it ends.
    const auto firstCandidate = patchStartWord + (firmBytes + 1) / 2;
    const auto lastCandidate = std::min (transportedWords2, patchStartWord + decodedBytes / 2);
    // Candidates start at 1025 or later. The encoder does not compress a list that ends by 1024,
    // and at 1024 the clamp in LIST_END would also match lists that are shorter.
    for (int end = std::max (firstCandidate, compressedRoomEnd + 1); end <= lastCandidate; ++end)
        if (getEffectInfoFromPatchBuff2 (words.first ((size_t) end), -1, PatchInfoIDs::LIST_END) == end)
            return end;

    // No end there: the stream carries its end mark itself (this program's earlier images compressed every patch
    // word), or the walk stops early at an effect it does not know, where the encoder would stop as well.
    return getEffectInfoFromPatchBuff2 (words, -1, PatchInfoIDs::LIST_END);
}

// The order is fixed: gather the words, save the tone-match block, unpack the stream over it, find
// the list's end, then put the block at its own place. On false the span may hold a partial result
// that the caller has to discard; the vector overload does so itself.
bool AssetUtilities::getPresetDataFromSysex2 (Bytes image, std::span<int> words) const
{
    if (image.size() != static_cast<size_t> (presetImageSize2) || words.size() < static_cast<size_t> (presetWords2))
        return false;

    std::fill (words.begin(), words.end(), 0);

    size_t position = presetStartSize;
    size_t count = 0;
    for (int m = 0; m < presetMessages; ++m)
    {
        if (position + 8 > image.size())
            return false;

        // The messages announce their own word counts, so shorter ones are accepted as long as the
        // total stays within 2048 words and the data within the image. Words that do not arrive
        // stay 0.
        const auto inMessage = static_cast<size_t> ((image[position + 6] & 0x7F) + 128 * (image[position + 7] & 0x7F));
        if (count + inMessage > static_cast<size_t> (transportedWords2)
            || position + 8 + 3 * inMessage + 2 > image.size())
            return false;

        for (size_t w = 0; w < inMessage; ++w)
            words[count++] = read3 (image.data() + position + 8 + 3 * w);

        position += 8 + 3 * inMessage + 2;
    }

    const auto bank = image[6];
    if (words[0] < compressingFormat || ! (bank <= 2 || bank == 127))
        return true; // the older format travels as it is

    // Saved before unpacking, which overwrites words 1024 to 2047 where the block travelled.
    std::array<int, transportedWords2 - compressedRoomEnd> toneMatch {};
    std::copy_n (words.begin() + compressedRoomEnd, toneMatch.size(), toneMatch.begin());

    const bool compressed = words[1] != 0;
    if (compressed)
    {
        // The stream lies in words 34 .. 1023; it ends where its bits run out, and it may describe fewer bytes than
        // the patch range holds (the unit compresses only up to the end of the effect list).
        const auto streamLength = words[1];
        // The length is read from the image and drives the loop below, so one beyond the 1980
        // bytes of the room is refused first.
        if (streamLength < 0 || streamLength > compressedRoomBytes)
            return false;

        std::array<uint8_t, compressedRoomBytes> stream {};
        // Even stream bytes are the low half of a word, odd ones the high half, as the encoder
        // stored them: byte 3 is the high half of word 35.
        for (int k = 0; k < streamLength; ++k)
            stream[(size_t) k] =
                static_cast<uint8_t> ((words[(size_t) (patchStartWord + k / 2)] >> (8 * (k % 2))) & 0xFF);

        std::array<uint8_t, compressedRangeBytes> plain {};
        unsigned int firmLength = 0;
        const auto plainLength =
            Huffman_UncompressAvailable (stream.data(), plain.data(), static_cast<unsigned int> (streamLength),
                                         static_cast<unsigned int> (compressedRangeBytes), &firmLength);
        if (plainLength < 0)
            return false;

        // Writes the whole patch range and not just the decoded part, so that neither stream words
        // nor the travelling tone-match copy remain behind the list.
        for (int w = patchStartWord; w < transportedWords2; ++w)
        {
            const auto k = static_cast<size_t> (2 * (w - patchStartWord));
            words[(size_t) w] = plain[k] | (plain[k + 1] << 8);
        }
        words[1] = 0; // the stream's length describes the transport, not the preset

        const auto listEnd = compressedListEnd (words, static_cast<int> (firmLength), plainLength);
        // Every stream holds a list that ends past word 1024, so this also refuses a stream cut short of that.
        if (2 * (listEnd - patchStartWord) > plainLength)
            return false; // the list runs past the decoded bytes: the stream lost its tail
        // Without this, stray bytes decoded from the padding could be read as the key of one more
        // record.
        std::fill (words.begin() + listEnd, words.begin() + transportedWords2, 0);
    }

    // Can be asked only now: in a compressed preset the effect list is not readable until the
    // stream is unpacked.
    if (getEffectInfoFromPatchBuff2 (words, toneMatchId, PatchInfoIDs::IS_PRESENT) != 0)
    {
        std::copy (toneMatch.begin(), toneMatch.end(), words.begin() + toneMatchFirstWord);

        // Without compression words 1024 .. 2047 held only the tone-match copy: the patch ended before them.
        if (! compressed && getEffectInfoFromPatchBuff2 (words, -1, PatchInfoIDs::LIST_END) <= compressedRoomEnd)
            std::fill_n (words.begin() + compressedRoomEnd, transportedWords2 - compressedRoomEnd, 0);
    }

    return true;
}

std::vector<int> AssetUtilities::getPresetDataFromSysex2 (Bytes image) const
{
    return filledOrEmpty<int> (presetWords2, [&] (std::span<int> out) { return getPresetDataFromSysex2 (image, out); });
}

bool AssetUtilities::createSysex2FromCabData (Words words, int number, bool toEditBuffer, MutableBytes image) const
{
    if (words.size() < static_cast<size_t> (cabWords2) || image.size() != static_cast<size_t> (cabImageSize2))
        return false;

    // 127 stands for the edit buffer. A stored number keeps its low 7 bits, so 130 becomes 2.
    const uint8_t cab = toEditBuffer ? 127 : group7 (number, 0);
    cabLayout.writeImage (image.data(), words.data(), { cab, 0x00, 0x10 });
    return true;
}

std::vector<uint8_t> AssetUtilities::createSysex2FromCabData (Words words, int number, bool toEditBuffer) const
{
    return filledOrEmpty<uint8_t> (cabImageSize2, [&] (std::span<uint8_t> out)
                                   { return createSysex2FromCabData (words, number, toEditBuffer, out); });
}

bool AssetUtilities::getCabDataFromSysex2 (Bytes image, std::span<int> words) const
{
    if (image.size() != static_cast<size_t> (cabImageSize2) || words.size() < static_cast<size_t> (cabWords2))
        return false;

    std::fill (words.begin(), words.end(), 0);
    // Takes every word from its fixed place in the layout, whereas the preset decoder steps
    // through its messages by their announced counts.
    for (int m = 0; m < cabMessages; ++m)
        for (int w = 0; w < wordsPerCabMessage; ++w)
            words[static_cast<size_t> (m * wordsPerCabMessage + w)] = cabLayout.readWord (image.data(), m, w);
    return true;
}

std::vector<int> AssetUtilities::getCabDataFromSysex2 (Bytes image) const
{
    return filledOrEmpty<int> (cabWords2, [&] (std::span<int> out) { return getCabDataFromSysex2 (image, out); });
}

bool AssetUtilities::updateAssetChecksumInSysex (MutableBytes image) const
{
    const auto length = image.size();
    switch (getSysexType (image))
    {
        // The type also covers the shorter preset message, which does not have this layout, hence
        // the size test.
        case SysexTypes::PRESET2:
            return length == static_cast<size_t> (presetImageSize2)
                   && refreshSecondGenerationImage (image.data(), presetLayout);

        case SysexTypes::CAB2:
            return refreshSecondGenerationImage (image.data(), cabLayout);

        case SysexTypes::BANK2:
        case SysexTypes::SYSTEM2:
        {
            // Each preset image keeps its own checksums; one that is not laid out as a preset stays as it is.
            bool all = true;
            // The refresh stands before && so that it also runs for the images after a failed one.
            // The other way round, the first failure would leave the rest with stale checksums.
            for (int i = 0; i < presetsPerBank; ++i)
                all = refreshSecondGenerationImage (image.data() + presetImageSize2 * i, presetLayout) && all;
            return all;
        }

        case SysexTypes::PRESET:
        case SysexTypes::BANK:
        case SysexTypes::CAB:
        case SysexTypes::EFFECT:
            // A first-generation bank is a single message with a single checksum, unlike the
            // second-generation bank, which is a row of complete preset images.
            refreshNibbleChecksum (image, 2);
            return true;

        case SysexTypes::EFFECT2:
        case SysexTypes::TONEMATCH:
            refreshNibbleChecksum (image, 3); // effect files carry their words as 7-bit triplets
            return true;

        default:
            return false;
    }
}

//==============================================================================
std::vector<uint8_t> AssetUtilities::createSysexFromPresetData (Words words, int number) const
{
    if (words.size() < static_cast<size_t> (presetWords1))
        return {};

    std::vector<uint8_t> message (presetImageSize1);
    writeHeader (message.data(), sysexIdSetting(), gQOR_FX_MODEL_NUM, 3);
    const bool stored = number >= 0;
    message[6] = stored ? 1 : 0;
    // 200 is 0xC8: byte 7 becomes 0x48 and byte 8 becomes 0x0C. Reading back, 0x48 | (0x0C << 4)
    // is 0xC8 again, because the repeated bits agree.
    message[7] = stored ? group7 (number, 0) : 0; // bits 4 .. 6 repeat in byte 8; a SysEx byte stays below 0x80
    message[8] = stored ? group7 (number >> 4, 0) : 0;

    for (int i = 0; i < presetWords1; ++i)
    {
        // Two nibbles carry the low 8 bits of a word, low nibble first: 139 (0x8B) becomes 0x0B,
        // 0x08. Higher bits do not travel.
        message[(size_t) (firstGenerationPayloadStart + 2 * i)] = static_cast<uint8_t> (words[(size_t) i] & 0x0F);
        message[(size_t) (firstGenerationPayloadStart + 2 * i + 1)] =
            static_cast<uint8_t> ((words[(size_t) i] >> 4) & 0x0F);
    }

    refreshNibbleChecksum (message, 2);
    message.back() = endByte;
    return message;
}

std::vector<uint8_t> AssetUtilities::createSysexFromEffectData (Words words) const
{
    if (words.size() < 34)
        return {};

    // The effect id in word 33 decides how many words the file takes. That is why 34 words are
    // required before it is read, and the full count only after that.
    const int effectId = words[33];
    const auto count = static_cast<size_t> (getEffectDataSize (effectId));
    if (words.size() < count)
        return {};

    std::vector<uint8_t> file (static_cast<size_t> (getEffectSysexFileSize (effectId)));
    writeHeader (file.data(), sysexIdSetting(), gQOR_FX_MODEL_NUM, 0x12);
    file[6] = group7 (effectId, 0);
    file[7] = group7 (effectId, 1);
    // getEffectVersionFromSysex reads this byte, so it reports 2 for files written here.
    file[8] = 2;

    for (size_t i = 0; i < count; ++i)
        write3 (file.data() + firstGenerationPayloadStart + 3 * i, words[i]);

    refreshNibbleChecksum (file, 3);
    file.back() = endByte;
    return file;
}

// Gives the bare payload without header, checksum or end byte. Two bytes a word keep 8 bits, three
// keep 21, four keep 28, and five keep the whole word; other group sizes give an empty result.
std::vector<uint8_t> AssetUtilities::createSysexFromAssetData (Words words, int groupSize)
{
    if (groupSize < 2 || groupSize > 5)
        return {};

    std::vector<uint8_t> payload (words.size() * static_cast<size_t> (groupSize));
    auto* out = payload.data();
    for (const auto word : words)
    {
        if (groupSize == 2)
        {
            *out++ = static_cast<uint8_t> (word & 0x0F);
            *out++ = static_cast<uint8_t> ((word >> 4) & 0x0F);
        }
        else
        {
            for (int k = 0; k < groupSize; ++k)
                *out++ = group7 (word, k);
        }
    }
    return payload;
}

std::vector<int> AssetUtilities::getAssetDataFromSysex (Bytes image) const
{
    if (! isFramed (image) || image.size() < 10)
        return {};

    const auto length = image.size();
    const auto function = image[5];
    const auto model = image[4];
    const auto number = image[6];

    // Function byte and length select the payload's size in bytes and the bytes per word. A
    // combination that matches nothing leaves group at 0, and the result is empty.
    size_t payload = 0;
    int group = 0;
    if (isPresetFunction (function))
    {
        if (length == presetImageSize1 && number <= 1)
            std::tie (payload, group) = std::pair<size_t, int> (2048, 2);
        else if (length == bankImageSize1 && number >= 2)
            std::tie (payload, group) = std::pair<size_t, int> (262144, 2);
        else if (length == presetImageSize2 && model == secondGenerationModel)
            std::tie (payload, group) = std::pair<size_t, int> (4096, 3);
        else if (length == bankImageSize2 && model == secondGenerationModel)
            std::tie (payload, group) = std::pair<size_t, int> (524288, 3);
    }
    else if (function == 10 && length == cabImageSize1)
    {
        std::tie (payload, group) = std::pair<size_t, int> (8192, 2);
    }
    else if (isEffectFunction (function))
    {
        // Each payload is the file's length less 12 bytes, nine in front and three behind: 663 -
        // 12 = 651.
        switch (length)
        {
            case 663:
                std::tie (payload, group) = std::pair<size_t, int> (651, 2);
                break;
            case 689:
                std::tie (payload, group) = std::pair<size_t, int> (677, 2);
                break;
            case 1687:
                std::tie (payload, group) = std::pair<size_t, int> (1675, 3);
                break;
            case 2157:
                std::tie (payload, group) = std::pair<size_t, int> (2145, 3);
                break;
            case 4725:
                std::tie (payload, group) = std::pair<size_t, int> (4713, 3);
                break;
            default:
                break;
        }
    }

    if (group == 0 || firstGenerationPayloadStart + payload > length)
        return {};

    // The division drops an incomplete last group: 651 bytes in pairs give 325 words.
    std::vector<int> words (payload / static_cast<size_t> (group));
    const auto* p = image.data() + firstGenerationPayloadStart;
    for (auto& word : words)
    {
        word = group == 2 ? (p[0] | (p[1] << 4)) : (p[0] | (p[1] << 7) | (p[2] << 14));
        p += group;
    }
    return words;
}

void AssetUtilities::setFixedBlockSource (FixedBlockSource source)
{
    // The defaults come in only when both functions are missing. A source with one of them is kept
    // as given, and initIO takes 0 for whatever the other would supply.
    if (! source.parameterCount && ! source.parameterDefault)
        source = defaultFixedBlocks();
    const juce::ScopedLock sl (seamLock);
    fixedBlocks = std::move (source);
}

// Writes the records of three fixed blocks from word 130 on and returns the index after the last
// one. If the first two had 5 and 10 parameters, the blocks would start at 130, 137 and 149. Other
// kinds get 130 back, and their words stay as they are.
int AssetUtilities::initIO (int sysexType, std::span<int> words) const
{
    const int generation = sysexType == SysexTypes::PRESET ? 1 : (sysexType == SysexTypes::PRESET2 ? 2 : 0);
    if (generation == 0)
        return firstRecordWord;

    FixedBlockSource source;
    {
        const juce::ScopedLock sl (seamLock);
        source = fixedBlocks;
    }

    static constexpr std::pair<int, const char*> blocks[] = { { 139, "NoiseGate" },
                                                              { 140, "Output" },
                                                              { 141, "Controllers" } };
    size_t at = firstRecordWord;
    for (const auto& [effectId, blockName] : blocks)
    {
        const auto count = source.parameterCount ? std::max (0, source.parameterCount (generation, effectId)) : 0;
        // A block that does not fit ends the list and is not skipped, so the words hold an
        // unbroken chain of complete records.
        if (at + 2 + static_cast<size_t> (count) > words.size())
            break;

        words[at] = effectId;
        words[at + 1] = count;
        for (int i = 0; i < count; ++i)
            words[at + 2 + (size_t) i] =
                source.parameterDefault ? source.parameterDefault (generation, blockName, i) : 0;
        at += 2 + static_cast<size_t> (count);
    }
    return static_cast<int> (at);
}

std::vector<int> AssetUtilities::convertToInt (Bytes bytes)
{
    return { bytes.begin(), bytes.end() };
}

std::vector<uint8_t> AssetUtilities::convertToUint8 (Words words)
{
    std::vector<uint8_t> bytes (words.size());
    std::transform (words.begin(), words.end(), bytes.begin(), [] (int w) { return static_cast<uint8_t> (w & 0xFF); });
    return bytes;
}

// The header comes first, then the number, then the name, because both setters recognise the image
// by its header and refresh the checksum afterwards. An empty result means an unsupported kind or
// a failed encoding.
std::vector<uint8_t> AssetUtilities::createEmptyAsset (int sysexType, int number, const juce::String& name) const
{
    std::vector<uint8_t> image;

    auto frame = [&image] (int model, uint8_t function, int numberByte)
    {
        writeHeader (image.data(), sysexIdSetting(), model, function);
        image[6] = group7 (numberByte, 0);
        image.back() = endByte;
    };

    switch (sysexType)
    {
        case SysexTypes::PRESET:
        {
            std::vector<int> words (2048, 0);
            initIO (SysexTypes::PRESET, words);
            image = createSysexFromPresetData (words, number);
            break;
        }
        case SysexTypes::PRESET2:
        case SysexTypes::BANK2:
        {
            std::vector<int> words (presetWords2, 0);
            // Word 0 stays 0, below the compressing format, so the new preset travels
            // uncompressed.
            initIO (SysexTypes::PRESET2, words);
            if (sysexType == SysexTypes::PRESET2)
            {
                image = createSysex2FromPresetData (words, number, false);
                break;
            }

            const auto preset = createSysex2FromPresetData (words, presetsPerBank * number, false);
            if (preset.empty())
                return {};
            image.reserve (bankImageSize2);
            for (int i = 0; i < presetsPerBank; ++i)
                image.insert (image.end(), preset.begin(), preset.end());
            return image; // a bank has no name and keeps the number of its first preset
        }
        case SysexTypes::CAB2:
        {
            const std::vector<int> words (cabWords2, 0);
            image = createSysex2FromCabData (words, number & 0xFF, false);
            break;
        }
        case SysexTypes::BANK:
            image.assign (bankImageSize1, 0);
            // The number byte must be 2 or more for the image to be recognised as a bank, so bank
            // 0 is written as 2. It has to be there before setAssetNumberInSysex looks at the
            // image.
            frame (1, 4, number + 2);
            setAssetNumberInSysex (number, image, false);
            return image;
        case SysexTypes::CAB:
            image.assign (cabImageSize1, 0);
            frame (1, 10, number);
            setAssetNumberInSysex (number, image, false);
            return image;
        case SysexTypes::EFFECT:
        case SysexTypes::EFFECT2:
        case SysexTypes::TONEMATCH:
            // Effect function byte, so the new file is recognised as the effect it is; a second-generation kind
            // carries the second-generation model byte.
            image.assign (static_cast<size_t> (getAssetSysexSize (sysexType)), 0);
            frame (sysexType == SysexTypes::EFFECT ? 1 : secondGenerationModel, 18, 0);
            break;
        default:
            return {};
    }

    if (image.empty())
        return {};

    setAssetNumberInSysex (number, image, false);
    setAssetNameInSysex (name, image);
    return image;
}

//==============================================================================
namespace
{
// The offsets are word places: 26 = 12 + 8 + 3 * 2 is word 2 of a preset image, 19 = 11 + 8 is
// word 0 of a cabinet, 13 = 9 + 2 * 2 is word 2 in nibbles, and 9 is word 0 of an effect.
NameLayout nameLayoutOf (int sysexType, size_t length, bool framed)
{
    using E = NameLayout::Encoding;
    switch (sysexType)
    {
        case SysexTypes::PRESET2:
            // Only the 6487-byte image has its layout known; the 2145-byte preset message keeps its bytes.
            return length == AssetUtilities::presetImageSize2 ? NameLayout { E::groups3, 26 } : NameLayout {};
        case SysexTypes::EFFECT2:
        case SysexTypes::TONEMATCH:
            return { E::groups3, 9 };
        case SysexTypes::CAB2:
            return { E::cabWords, 19 };
        case SysexTypes::EFFECT:
            return { E::nibbles, 9 };
        case SysexTypes::PRESET:
        case SysexTypes::BANK:
        case SysexTypes::CAB:
            return { E::nibbles, 13 };
        case SysexTypes::BANK2:
        case SysexTypes::SYSTEM2:
            return {};
        default:
            // An unrecognised framed image may still show the name at the first generation's place; it is never
            // written there.
            return framed ? NameLayout { E::nibbles, 13 } : NameLayout {};
    }
}
} // namespace

juce::String AssetUtilities::getAssetNameFromSysex (Bytes image) const
{
    const auto layout = nameLayoutOf (getSysexType (image), image.size(), isFramed (image));
    if (layout.encoding == NameLayout::Encoding::none || image.size() < layout.bytesNeeded())
        return {};

    juce::String name;
    const auto* p = image.data() + layout.offset;

    if (layout.encoding == NameLayout::Encoding::cabWords)
    {
        // Eight words hold four characters each, lowest byte first. A zero character ends the name
        // before the field does.
        for (int w = 0; w < 8; ++w)
        {
            const auto word = static_cast<uint32_t> (read5 (p + 5 * w));
            for (int c = 0; c < 4; ++c)
            {
                const auto character = static_cast<juce::juce_wchar> ((word >> (8 * c)) & 0xFF);
                if (character == 0)
                    return name.trimEnd();
                name += juce::String::charToString (character);
            }
        }
        return name.trimEnd();
    }

    // Stops at 31 characters, since the writer keeps the 32nd for the closing zero. A character
    // outside 32 to 126 ends the name early, so zeros and foreign data are not shown.
    for (int i = 0; i < 31; ++i)
    {
        const int character = layout.encoding == NameLayout::Encoding::nibbles
                                  ? ((p[2 * i] | (p[2 * i + 1] << 4)) & 0x7F)
                                  : (p[3 * i] & 0x7F);
        if (character < 32 || character > 126)
            break;
        name += juce::String::charToString (static_cast<juce::juce_wchar> (character));
    }
    return name.trimEnd();
}

// Gives up to 31 characters, padded with blanks, and a closing zero; a longer name is cut.
// Characters beyond 7 bits are folded, not replaced: U+00E9 becomes 0x69, the letter i.
std::array<char, 32> AssetUtilities::getLegalPresetNameFromString (const juce::String& name)
{
    std::array<char, 32> legal;
    legal.fill (' ');
    legal[31] = 0;

    const auto trimmed = name.trimEnd(); // the characters are read from it below, so it must outlive the loop
    auto text = trimmed.getCharPointer();
    for (size_t i = 0; i < 31 && ! text.isEmpty(); ++i)
        legal[i] = static_cast<char> (text.getAndAdvance() & 0x7F);
    return legal;
}

bool AssetUtilities::setAssetNameInSysex (const juce::String& name, MutableBytes image) const
{
    const auto layout = nameLayoutOf (getSysexType (image), image.size(), false);
    if (layout.encoding == NameLayout::Encoding::none || image.size() < layout.bytesNeeded())
        return false;

    const auto legal = getLegalPresetNameFromString (name);
    auto* p = image.data() + layout.offset;

    // Writes the whole field, padding included, so nothing of a longer earlier name remains.
    for (size_t i = 0; i < legal.size(); ++i)
    {
        const auto character = static_cast<uint8_t> (legal[i]);
        switch (layout.encoding)
        {
            case NameLayout::Encoding::nibbles:
                p[2 * i] = character & 0x0F;
                p[2 * i + 1] = static_cast<uint8_t> (character >> 4);
                break;
            case NameLayout::Encoding::groups3:
                p[3 * i] = character;
                p[3 * i + 1] = 0;
                p[3 * i + 2] = 0;
                break;
            case NameLayout::Encoding::cabWords:
            case NameLayout::Encoding::none:
                break;
        }
    }

    if (layout.encoding == NameLayout::Encoding::cabWords)
    {
        for (size_t w = 0; w < 8; ++w)
        {
            // The first character goes into the lowest byte, matching the reader: the letters
            // "Room" give 0x6D6F6F52.
            uint32_t word = 0;
            for (size_t c = 0; c < 4; ++c)
                word |= static_cast<uint32_t> (static_cast<uint8_t> (legal[4 * w + c])) << (8 * c);
            write5 (p + 5 * w, static_cast<int> (word));
        }
    }

    return updateAssetChecksumInSysex (image);
}

int AssetUtilities::getAssetPresetNumberFromSysex (Bytes image) const
{
    switch (getSysexType (image))
    {
        case SysexTypes::PRESET2:
            if (image.size() != static_cast<size_t> (presetImageSize2))
                return -1;
            // Bank byte 127 marks the edit buffer, which has no preset number.
            return image[6] == 127 ? -1 : image[7] + presetsPerBank * image[6];
        case SysexTypes::CAB2:
        case SysexTypes::CAB:
        case SysexTypes::BANK2:
        case SysexTypes::SYSTEM2:
            return image[6];
        case SysexTypes::BANK:
            return image[6] - 2;
        case SysexTypes::PRESET:
        case SysexTypes::EFFECT:
        case SysexTypes::EFFECT2:
        case SysexTypes::TONEMATCH:
            return image[7] | (image[8] << 4);
        default:
            return -1;
    }
}

bool AssetUtilities::setAssetNumberInSysex (int number, MutableBytes image, bool toEditBuffer) const
{
    // The kind is taken before the number byte changes. The limits below keep the byte within
    // values that leave the image the same kind, which the checksum refresh at the end depends on.
    const auto type = getSysexType (image);
    switch (type)
    {
        case SysexTypes::PRESET2:
            if (image.size() != static_cast<size_t> (presetImageSize2))
                return false;
            if (toEditBuffer || number < 0)
            {
                image[6] = 127;
                image[7] = 0;
            }
            else
            {
                image[6] = group7 (number / presetsPerBank, 0);
                image[7] = static_cast<uint8_t> (number % presetsPerBank);
            }
            break;
        case SysexTypes::CAB2:
            image[6] = toEditBuffer ? 127 : group7 (number, 0);
            break;
        case SysexTypes::CAB:
            // Stored cabinets are written from 1 on, which leaves 0 for the edit buffer.
            image[6] = toEditBuffer ? 0 : group7 (number + 1, 0);
            break;
        case SysexTypes::BANK2:
            if (number < 0 || number > 2)
                return false; // 3 would turn the bank into the system bank
            image[6] = static_cast<uint8_t> (number);
            break;
        case SysexTypes::BANK:
            // 125 + 2 = 127 is the largest value that a 7-bit byte can hold.
            if (number < 0 || number > 125)
                return false;
            image[6] = static_cast<uint8_t> (number + 2);
            break;
        case SysexTypes::PRESET:
        case SysexTypes::EFFECT:
        case SysexTypes::EFFECT2:
        case SysexTypes::TONEMATCH:
        {
            // A negative number is stored as 0. Byte 6 is not touched here, so a first-generation
            // preset keeps its mark as stored or edit buffer whatever toEditBuffer says.
            const auto stored = std::max (0, number);
            image[7] = group7 (stored, 0);
            image[8] = group7 (stored >> 4, 0);
            break;
        }
        default:
            return false; // the system bank and unrecognised images keep their bytes
    }

    return updateAssetChecksumInSysex (image);
}

// The mark depends on the generation: number byte 127 in a second-generation image, 0 in a
// first-generation one. Banks, effects and unframed data give 0.
int AssetUtilities::getAssetPresetIsFromEditBuffer (Bytes image) const
{
    if (! isFramed (image) || image.size() < 9 || ! isPresetFunction (image[5]))
        return 0;
    if (image.size() == static_cast<size_t> (presetImageSize2))
        return image[6] == 127 ? 1 : 0;
    if (image.size() == static_cast<size_t> (presetImageSize1) && image[6] <= 1)
        return image[6] == 0 ? 1 : 0; // number byte 1 marks a stored preset, 0 the edit buffer
    return 0;
}

// Without numbering and offset, 5 gives "005", or "A005" with the letter. -1 is clamped to 0 but
// shown as a plain "0", without padding or offset.
juce::String AssetUtilities::formatPresetNumber (int number, bool withBankLetter, bool withDisplayOffset,
                                                 const PresetNumbering* numbering) const
{
    static constexpr int bankFile = 1, unitCabCache = 3;

    int n = juce::jlimit (0, 383, number);
    bool padded = true;
    if (numbering != nullptr)
    {
        // In a bank file the number counts from the bank's own start, so the presets of the banks
        // before it are added.
        if (numbering->editMode == bankFile && gQOR_FX_USE_ACTUAL_PRESET_NUMBERS_IN_BANK_FILES != 0)
            n += presetsPerBank * juce::jlimit (0, 2, numbering->bankNumber);
        if (numbering->editMode == unitCabCache)
        {
            padded = false;
            if (gQOR_FX_MODEL_NUM == 3)
                n += 1; // cabinets count from 1
        }
    }

    juce::String text (n);
    if (number != -1 && padded)
    {
        if (withDisplayOffset)
            text = juce::String (n + gQOR_FX_DISPLAY_OFFSET);
        if (text.length() < 3)
            text = text.paddedLeft ('0', 3);
    }

    if (! withBankLetter)
        return text;

    // The letter comes from n before the display offset, so the last preset of bank A stays under
    // A even when the offset shows it one higher. The limit of 25 ends the letters at Z.
    const auto letter = static_cast<juce::juce_wchar> ('A' + juce::jmin (25, n / presetsPerBank));
    return juce::String::charToString (letter) + text.substring (0, 4);
}

void AssetUtilities::setModelSwitch (ModelSwitch newSwitch)
{
    const juce::ScopedLock sl (seamLock);
    modelSwitch = std::move (newSwitch);
}

bool AssetUtilities::hasModelSwitch() const
{
    const juce::ScopedLock sl (seamLock);
    return modelSwitch.isUnitConnected != nullptr && modelSwitch.switchToModel != nullptr;
}

// Returns true when the image fits the configured model or the user agreed to switch to its model.
// A compatible file of the right length passes at once; a wrong length under the configured model
// is reported as invalid; what remains belongs to another model and leads to the offer or the
// warning. The call lasts as long as the user takes to answer.
bool AssetUtilities::translateAsset (Bytes image, int expectedLength, int configuredModel, bool offerModelChange) const
{
    const int model = getAssetProductFromSysex (image);
    auto isFirst = [] (int m) { return m == 0 || m == 1; };
    // Models 0 and 1 form one family and 3 the other. A model outside both is not incompatible
    // here, so it passes when its length is right.
    const bool incompatible = (isFirst (model) && configuredModel == 3) || (model == 3 && isFirst (configuredModel));

    if (static_cast<int64_t> (image.size()) == expectedLength)
    {
        if (! incompatible)
            return true;
    }
    else if (model == configuredModel)
    {
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, TRANS ("Error whilst loading..."),
                                          TRANS ("The file appears to be invalid!  Please check the source type."),
                                          "OK");
        return false;
    }

    ModelSwitch switcher;
    {
        const juce::ScopedLock sl (seamLock);
        switcher = modelSwitch;
    }

    // Only a model this editor knows is offered; a damaged model byte must never become the configuration.
    const bool knownModel = isFirst (model) || model == 3;
    const bool connected = switcher.isUnitConnected ? switcher.isUnitConnected() : false;
    // While a unit is connected no switch is offered, and the file goes on to the warning. Without
    // a connection callback the unit counts as not connected.
    if (offerModelChange && knownModel && switcher.switchToModel && ! connected)
    {
        const auto name = getNameFromModelNum (model);
        const auto question =
            "Would you like to change configuration to :\nQor-Fx " + name + "?\n"
            + "Note: This will rebuild the cache and discard unsaved edits...\nChange config to Qor-Fx " + name + " ?";
        if (! DialogService::get().showOkCancel (juce::MessageBoxIconType::WarningIcon,
                                                 "Wrong file type for current model config!", question))
            return false;

        switcher.switchToModel (model);
        return true;
    }

    if (gQOR_FX_EDIT_WARN_ON_ASSET_TRANSLATION != 0)
    {
        bool ignoreFiles = false; // the warning is on, so the toggle starts clear
        DialogService::get().showWithToggle (juce::MessageBoxIconType::WarningIcon, TRANS ("Error whilst loading..."),
                                             TRANS ("Wrong asset type for current model config!"),
                                             "Don't show me this warning again, just ignore these files.", ignoreFiles,
                                             "OK");
        // Ticking the box clears the setting, and from then on such files are refused without a
        // message.
        gQOR_FX_EDIT_WARN_ON_ASSET_TRANSLATION = ignoreFiles ? 0 : 1;
    }
    return false;
}

// The table is indexed by id - 100 and has 71 entries, so it and the range test have to change
// together. Id 139 is entry 39, "GTE"; ids outside the range give an empty name.
juce::String AssetUtilities::getEffectGridNameFromUID (int effectId)
{
    // clang-format off
    static constexpr const char* names[] = {
        "CPR", "CPR", "GEQ", "GEQ", "PEQ", "PEQ", "AMP", "AMP", "CAB", "CAB",   // 100 .. 109
        "REV", "REV", "DLY", "DLY", "MTD", "MTD", "CHO", "CHO", "FLG", "FLG",   // 110 .. 119
        "ROT", "ROT", "PHR", "PHR", "WAH", "WAH", "FRM", "VOL", "PAN", "PAN",   // 120 .. 129
        "PIT", "FIL", "FIL", "DRV", "DRV", "ENH", "FXL", "MIX", "MIX", "GTE",   // 130 .. 139
        "OUT", "LPR", "SND", "RTN", "SYN", "SYN", "VOC", "MGT", "XVR", "XVR",   // 140 .. 149
        "GTE", "GTE", "RNG", "PIT", "MBC", "MBC", "QCH", "QCH", "RES", "RES",   // 150 .. 159
        "GEQ", "GEQ", "PEQ", "PEQ", "FIL", "FIL", "VOL", "VOL", "VOL", "LPR",   // 160 .. 169
        "TMA"                                                                   // 170
    };
    // clang-format on
    if (effectId < 100 || effectId > 170)
        return {};
    return names[effectId - 100];
}

//==============================================================================
namespace
{
/** One step of the walk over the records of second-generation preset words. */
struct RecordWalk
{
    AssetUtilities::Words words;
    // A record is a key, a count and count values, so the next key lies at position + 2 + count.
    // The position is 64 bits wide because a damaged count near the int maximum would overflow an
    // int.
    int64_t position = 130;
    // Ends with the transported words at the latest, so the tone-match block from word 3072 on is
    // not taken for records.
    int64_t limit;

    explicit RecordWalk (AssetUtilities::Words w)
      : words (w),
        limit (std::min<int64_t> (static_cast<int64_t> (w.size()), AssetUtilities::transportedWords2))
    {
    }

    int word (int64_t index) const noexcept { return words[static_cast<size_t> (index)]; }

    /** Passes over the modifier records (keys 1 to 24). */
    void skipModifiers() noexcept
    {
        // A key counts only if its count word is inside the limit too, hence position + 1. A
        // negative count is taken as 0, so the walk still moves on by two words and comes to an
        // end.
        while (position + 1 < limit)
        {
            const auto key = word (position) & 0xFFF;
            if (key < 1 || key > 24)
                return;
            position += 2 + static_cast<int64_t> (std::max (0, word (position + 1)));
        }
    }

    static int effectIdOf (int key) noexcept
    {
        // The mask removes the second-set mark from bit 15 up: 0x8000 + 106 gives 106. When more
        // than 170 is left, the low byte is the id: 0x28B is 651 and gives 0x8B = 139.
        const auto id = key & 0xFFF;
        return id > 170 ? (key & 0xFF) : id;
    }
};

int layoutTypeOf (int effectId) noexcept
{
    return AssetUtilities::getEffectTypeIDFromUID2 (effectId);
}
} // namespace

// Walks to the record of effectId and answers what about it, or 0 when the effect is absent.
// LIST_END is answered after the loop, so it is asked for with -1, an id that no masked key can
// have.
int AssetUtilities::getEffectInfoFromPatchBuff2 (Words words, int effectId, int what) const
{
    RecordWalk walk (words);
    walk.skipModifiers();

    while (walk.position + 1 < walk.limit)
    {
        const auto key = walk.word (walk.position);
        if (key == 0)
            break;

        const auto id = RecordWalk::effectIdOf (key);
        // The fixed layout table knows the same ids as the effects pool, and it holds whether a block has two
        // parameter sets before the pool's blocks are set up.
        const auto* layout = PROTOCOL2::getBlockLayout (id);
        // An unknown id ends the walk like the end mark does, and LIST_END then reports this
        // place.
        if (layout == nullptr)
            break;
        const int hasXY = layout->sets - 1;

        const auto count = std::max (0, walk.word (walk.position + 1));
        if (id == effectId)
        {
            switch (what)
            {
                case PatchInfoIDs::PARAM_COUNT:
                    // The count covers both parameter sets: 40 values in a block with two sets are
                    // 20 parameters.
                    return count / (hasXY + 1);
                case PatchInfoIDs::CHANNEL:
                    return hasXY != 0 && (static_cast<uint32_t> (key) >> 15) != 0 ? 1 : 0;
                case PatchInfoIDs::IS_PRESENT:
                    return 1;
                case PatchInfoIDs::OFFSET:
                    return static_cast<int> (walk.position + 2);
                default:
                    return 0;
            }
        }

        walk.position += 2 + static_cast<int64_t> (count);
    }

    // The lower clamp reports a list that stops inside the compressed room as ending at 1024; the
    // upper one catches a last record whose count leads past word 2048.
    if (what == PatchInfoIDs::LIST_END)
        return static_cast<int> (juce::jlimit<int64_t> (compressedRoomEnd, transportedWords2, walk.position));
    return 0;
}

int AssetUtilities::getBypassParameter (int effectType, int model) noexcept
{
    return PROTOCOL2::getBypassParameter (effectType, model);
}

bool AssetUtilities::havePresetSettingsChanged (Bytes a, Bytes b) noexcept
{
    // One empty side is a change, two empty sides are not.
    if (a.empty() || b.empty())
        return ! (a.empty() && b.empty());

    const size_t end = gQOR_FX_MODEL_NUM == 3 ? 4096 : 2048;
    const auto endA = std::min (end, a.size());
    const auto endB = std::min (end, b.size());
    if (endA != endB)
        return true;
    // The first 68 bytes take no part, so images that differ there alone count as unchanged, and
    // so do differences past the end chosen above.
    return endA > 68 && ! std::equal (a.begin() + 68, a.begin() + static_cast<std::ptrdiff_t> (endA), b.begin() + 68);
}

//==============================================================================
void AssetUtilities::setModelLock (juce::CriticalSection* lock) noexcept
{
    // unpackPatch2 takes this lock while it reads defaults from the live model, and reads them
    // without a lock when none is installed. Only the pointer is handed over, so the lock has to
    // live for as long as it is installed.
    UnitModelLock::install (lock);
}

juce::CriticalSection* AssetUtilities::getModelLock() noexcept
{
    return UnitModelLock::get();
}

void AssetUtilities::setProfileSource (ProfileSource source)
{
    // As with the fixed blocks, a source with at least one function is kept as given; unpackPatch2
    // tests each function before it calls it.
    if (! source.parameterDefault2 && ! source.profileDefault && ! source.isLinearOrLog)
        source = defaultProfiles();
    const juce::ScopedLock sl (seamLock);
    profiles = std::move (source);
}

int* AssetUtilities::getEffectParamPointer2 (PROTOCOL2::PATCH* patch, int effectId, int channel) noexcept
{
    return PROTOCOL2::getEffectParamPointer2 (patch, effectId, channel);
}

int AssetUtilities::getEffectTypeIDFromUID2 (int effectId) noexcept
{
    const auto* block = PROTOCOL2::findEffect (effectId);
    return block != nullptr ? block->type : -1;
}

void AssetUtilities::getPatchInfo2 (Words words, PROTOCOL2::PATCH& patch) const
{
    unpackPatch2 (words, patch, false);
}

// Fills patch, then reduces the effect keys in the words themselves to the bare id, plus 32768
// when a second set is selected. Key 0x826A has 0x26A = 618 in its low 12 bits, so its id is 0x6A
// = 106, and in a block with two sets the key becomes 32874.
void AssetUtilities::unlinkGlobalsFromAssetData (std::span<int> words, PROTOCOL2::PATCH& patch) const
{
    unpackPatch2 (words, patch, true);

    RecordWalk walk (words);
    walk.skipModifiers();
    while (walk.position + 1 < walk.limit)
    {
        // A reference into the same memory that walk views. The key alone is rewritten; the count
        // beside it stays, so the walk still finds the next record.
        auto& key = words[static_cast<size_t> (walk.position)];
        if (key == 0)
            break;

        const auto id = RecordWalk::effectIdOf (key);
        const auto* layout = PROTOCOL2::getBlockLayout (id);
        const bool ySet = layout != nullptr && layout->sets == 2 && (static_cast<uint32_t> (key) >> 15) != 0;
        key = id + (ySet ? 32768 : 0);
        if (layout == nullptr)
            break; // an id no block has is left bare, and nothing after it is a record this knows

        walk.position += 2 + static_cast<int64_t> (std::max (0, walk.word (walk.position + 1)));
    }
}

// Lays the word list out at the patch's fixed places: header, name, grid, modifier slots, then the
// parameters of each block. When unlinking, the version is kept and ids above 170 are cut to their
// low byte. Otherwise older presets are brought up to date on the way: the version becomes 256,
// short records are completed and 8-bit values widened.
void AssetUtilities::unpackPatch2 (Words words, PROTOCOL2::PATCH& patch, bool unlinking) const
{
    // Cleared before the length test, so too short an input leaves an all-zero patch, and blocks
    // missing from the list read as 0.
    std::fill (std::begin (patch.words), std::end (patch.words), 0);
    if (words.size() < static_cast<size_t> (firstRecordWord))
        return;

    ProfileSource source;
    {
        const juce::ScopedLock sl (seamLock);
        source = profiles;
    }

    // Since a version of 255 or less is replaced here, the later test for 8-bit values has to look
    // at words[0] and not at version.
    const int version = unlinking || words[0] > 255 ? words[0] : 256;
    patch.words[PROTOCOL2::patchVersionWord] = version;
    patch.words[PROTOCOL2::patchCarriedWord] = unlinking || words[0] > 255 ? words[1] : 0;

    // The name changes from one character a word to packed bytes: 32 words fill 32 bytes, which is
    // eight words of the patch.
    auto* name = reinterpret_cast<uint8_t*> (patch.words + PROTOCOL2::patchNameWord);
    for (size_t c = 0; c < 32; ++c)
        name[c] = static_cast<uint8_t> (words[nameWord + c] & 0xFF);

    for (int cell = 0; cell < 2 * PROTOCOL2::numGridCells; ++cell)
    {
        // Of a cell's two words the first holds the effect id. Unlinking reduces that one alone,
        // and the second is copied as it is.
        auto value = words[(size_t) (patchStartWord + cell)];
        if (unlinking && cell % 2 == 0 && value > 170)
            value &= 0xFF;
        patch.words[PROTOCOL2::patchGridWord + cell] = value;
    }

    RecordWalk walk (words);
    const auto* initVals = PROTOCOL2::getModifierInitVals();
    while (walk.position + 1 < walk.limit)
    {
        const auto key = walk.word (walk.position) & 0xFFF;
        if (key < 1 || key > PROTOCOL2::numModifiers)
            break;

        const auto count = std::max (0, walk.word (walk.position + 1));
        // The loop condition puts the count word inside the limit, so the difference cannot be
        // negative. Settings past the stored ones take initial values: after a record of 10
        // values, the slot goes on with initVals[10].
        const auto available = static_cast<int> (std::min<int64_t> (count, walk.limit - walk.position - 2));
        auto* slot = patch.words + PROTOCOL2::patchModifierWord + (key - 1) * PROTOCOL2::modifierSlotWords;
        for (int v = 0; v < PROTOCOL2::modifierSlotWords; ++v)
            slot[v] = v < available ? walk.word (walk.position + 2 + v) : static_cast<int> (initVals[v]);
        walk.position += 2 + static_cast<int64_t> (count);
    }

    const bool eightBitValues = ! unlinking && words[0] != 0 && words[0] <= 255;
    while (walk.position + 1 < walk.limit)
    {
        const auto key = walk.word (walk.position);
        if (key == 0)
            break;

        const auto id = RecordWalk::effectIdOf (key);
        const auto* layout = PROTOCOL2::getBlockLayout (id);
        if (layout == nullptr)
            break;

        const int channels = layout->sets - 1;
        const auto* block = PROTOCOL2::findEffect (id);
        const int modelCount = block != nullptr ? PROTOCOL2::getNumParams (*block) : 0;
        // p is the number of parameters in a set: the model's count limited to the room in the
        // patch, or the whole room when the model reports none. A full record holds p values per
        // set, one set after the other.
        const int p = modelCount > 0 ? std::min (modelCount, layout->wordsPerSet) : layout->wordsPerSet;
        const int full = (channels + 1) * p;

        const auto stored = std::max (0, walk.word (walk.position + 1));
        // Values that the words really hold: a count never reads past the walk's end.
        const auto* values = words.data() + walk.position + 2;
        const auto readable = static_cast<int> (std::min<int64_t> (stored, walk.limit - walk.position - 2));

        // The link word keeps the low 12 bits of the key, which may be more than the id. Storing
        // the bare id is what cuts the link.
        patch.words[PROTOCOL2::patchLinkWordBase + id] = unlinking ? id : key & 0xFFF;
        patch.words[PROTOCOL2::patchSelectedSetBase + id] = channels == 1 && (static_cast<uint32_t> (key) >> 15) != 0;

        int* area[2] = { getEffectParamPointer2 (&patch, id, 0), getEffectParamPointer2 (&patch, id, 1) };
        auto put = [&] (int channel, int parameter, int value)
        {
            // Drops a parameter beyond the set's room, which would otherwise land in words that
            // belong to something else.
            if (parameter >= 0 && parameter < layout->wordsPerSet)
                area[channel][parameter] = value;
        };

        int count = stored;
        if (! unlinking && count != full)
        {
            // More than 200 values a set are not taken as parameters. count drops to 0 and
            // defaults fill the block, while stored still leads to the next record.
            if (count > 200 * (channels + 1))
                count = 0;

            // A record of exactly p values in a block with two sets holds the first set alone; it
            // is copied further down and the second set stays 0. With p = 20, 30 values mean 15 a
            // set: parameter 2 of the second set is values[17], and parameters 15 to 19 of both
            // sets take defaults.
            if (version > 255 && count < full && (channels == 0 || count != p))
            {
                // An older layout: each set has fewer parameters; the rest take their defaults, which come from the
                // live model: its lock is held for this record only, never across the whole decode.
                const int share = count / (channels + 1);
                std::optional<juce::ScopedLock> modelLocked;
                if (auto* modelLock = getModelLock())
                    modelLocked.emplace (*modelLock);
                for (int c = 0; c <= channels; ++c)
                    for (int j = 0; j < p; ++j)
                        put (c, j,
                             j < share && c * share + j < readable ? values[c * share + j]
                             : source.parameterDefault2            ? source.parameterDefault2 (id, j)
                                                                   : 0);
                walk.position += 2 + static_cast<int64_t> (stored);
                continue;
            }
        }

        // full keeps a longer record from running past its sets, and readable keeps a cut-off one
        // from reading past the words. Value j belongs to set j / p and is its parameter j % p.
        const int copied = std::min ({ count, full, readable });
        for (int j = 0; j < copied; ++j)
            put (j / p, j % p, values[j]);

        if (eightBitValues && source.isLinearOrLog)
        {
            // Presets with 8-bit values: linear and logarithmic parameters are widened to 16 bits.
            for (int j = 0; j < p; ++j)
            {
                if (j < readable && j < count)
                {
                    // The scaling maps 0 to 0, 128 to 32896 and 255 to 65535. It is done in 64
                    // bits because a stored word can be far larger than 255, and the product would
                    // then overflow an int.
                    if (source.isLinearOrLog (layoutTypeOf (id), j))
                        for (int c = 0; c <= channels; ++c)
                            put (c, j, static_cast<int> (static_cast<int64_t> (values[j]) * 65535 / 255));
                }
                else if (source.profileDefault)
                {
                    // A parameter that the record does not hold takes the profile's default in
                    // both sets.
                    for (int c = 0; c <= channels; ++c)
                        put (c, j, source.profileDefault (layoutTypeOf (id), j));
                }
            }
        }

        // Moves on by the stored count and not by count, which may have been set to 0 above.
        // Otherwise the next key would be read from among this record's values.
        walk.position += 2 + static_cast<int64_t> (stored);
    }
}

// The first-generation counterpart of unpackPatch2: the same record list, but each effect's values
// are copied to the place that its pool entry names, without defaults or widening. Too short an
// input leaves the patch cleared.
void AssetUtilities::getPatchInfo (Words words, PROTOCOL1::PATCH& patch) const
{
    patch = {};
    if (words.size() < static_cast<size_t> (firstRecordWord))
        return;

    // The pool gives an effect's place as a word index and a word count, so the patch is also
    // addressed as one row of 32-bit words. patchWords1 is the length of that row and bounds the
    // copies below.
    auto* base = reinterpret_cast<int32_t*> (&patch);
    static constexpr int patchWords1 = static_cast<int> (sizeof (PROTOCOL1::PATCH) / sizeof (int32_t));

    patch.format = words[0];
    patch.header = words[1];
    for (size_t c = 0; c < 32; ++c)
        patch.name[c] = static_cast<char> (words[nameWord + c] & 0xFF);
    for (int cell = 0; cell < 48; ++cell)
    {
        patch.grid[cell][0] = words[(size_t) (patchStartWord + 2 * cell)];
        patch.grid[cell][1] = words[(size_t) (patchStartWord + 2 * cell + 1)];
    }

    const auto limit = static_cast<int64_t> (std::min<size_t> (words.size(), presetWords1));
    int64_t at = firstRecordWord;
    const auto* initVals = PROTOCOL2::getModifierInitVals();
    static constexpr int modifierSlots = 17, modifierSettings = 13;

    while (at + 1 < limit)
    {
        const auto key = words[(size_t) at] & 0xFFF;
        if (key < 1 || key > 16)
            break;
        const auto count = std::max (0, words[(size_t) at + 1]);
        // Limits reading to the words that are there. A setting that is missing takes its initial
        // value from the model, except setting 0, which becomes 0.
        const auto readable = std::min<int64_t> (count, limit - at - 2);
        if (key - 1 < modifierSlots)
            for (int v = 0; v < modifierSettings; ++v)
                patch.modifiers[key - 1][v] = v < readable ? words[(size_t) (at + 2 + v)]
                                              : v >= 1     ? static_cast<int> (initVals[v])
                                                           : 0;
        at += 2 + static_cast<int64_t> (count);
    }

    while (at + 1 < limit)
    {
        const auto key = words[(size_t) at];
        if (key == 0)
            break;
        // An id that the pool does not have ends the walk, so effects listed after it keep their
        // zeros.
        const auto index = PROTOCOL1::poolIndexOfId (RecordWalk::effectIdOf (key));
        if (index < 0)
            break;

        const auto count = std::max (0, words[(size_t) at + 1]);
        const auto readable = std::min<int64_t> (count, limit - at - 2);
        const auto& entry = PROTOCOL1::pool[index];
        // An entry without a place inside the patch is passed over, but the position still moves
        // past its record, so the effects after it are found.
        if (entry.rawFirst >= 0 && entry.rawFirst + entry.rawWords <= patchWords1)
            for (int j = 0; j < entry.rawWords; ++j)
                base[entry.rawFirst + j] = j < readable ? words[(size_t) (at + 2 + j)] : 0;
        at += 2 + static_cast<int64_t> (count);
    }
}
