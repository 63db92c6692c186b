// Any file the user drops or keeps in a workspace: recognition, names, numbers, checksums, payload decoding and the
// asset record. The first input byte may also choose a known kind's exact length, so the kind-specific readers and
// writers see framed images of every kind.

#include "AssetManager/database/QMDBObject.h"

#include <cstddef>
#include <cstdint>

namespace
{
void exercise (std::vector<uint8_t> bytes)
{
    auto& utilities = *AssetUtilities::getInstance();
    const std::span<const uint8_t> view (bytes);

    utilities.getSysexType (view);
    utilities.getAssetType (view);
    AssetUtilities::getAssetProductVersionFromSysex (view);
    AssetUtilities::getSysexIDIntFromSysex (view);
    AssetUtilities::getSysexEffectID (view);
    AssetUtilities::getEffectVersionFromSysex (view);
    utilities.getAssetNameFromSysex (view);
    utilities.getAssetPresetNumberFromSysex (view);
    utilities.getAssetPresetIsFromEditBuffer (view);
    utilities.getAssetDataFromSysex (view);

    auto edited = bytes;
    utilities.setAssetNameInSysex ("Fuzzed name", edited);
    utilities.setAssetNumberInSysex (static_cast<int> (bytes.size() % 400), edited, bytes.size() % 2 == 0);
    utilities.updateAssetChecksumInSysex (edited);
    if (utilities.getSysexType (edited) != utilities.getSysexType (view))
        __builtin_trap(); // writing a name or number must never change what a file is

    auto record = std::make_unique<QMDBObject>();
    record->setSysexData (bytes.data(), static_cast<int> (bytes.size()), true, false);
    record->setSysexData (edited.data(), static_cast<int> (edited.size()), true, false);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes (data, data + size);
    exercise (bytes);

    if (size < 2)
        return 0;

    static constexpr size_t lengths[] = { 663, 689, 1687, 2060, 2145, 2157, 4725, 6487, 8204, 10904 };
    auto framed = std::vector<uint8_t> (data + 1, data + size);
    framed.resize (lengths[data[0] % std::size (lengths)], 0);
    framed.front() = 0xF0;
    framed.back() = 0xF7;
    exercise (std::move (framed));
    return 0;
}
