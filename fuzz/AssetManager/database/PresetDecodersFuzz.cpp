// Preset and cabinet images as the unit or a file hands them over: the second-generation decoders (counts,
// compressed stream, tone-match transport), the patch walks over the decoded words and the first-generation payload.

#include "AssetManager/database/AssetUtilities.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& utilities = *AssetUtilities::getInstance();

    std::vector<uint8_t> image (data, data + size);
    image.resize (AssetUtilities::presetImageSize2, 0);
    image.front() = 0xF0;
    image.back() = 0xF7;

    struct Patches
    {
        PROTOCOL2::PATCH patch2;
        PROTOCOL1::PATCH patch1;
    };
    auto patches = std::make_unique<Patches>();

    auto words = utilities.getPresetDataFromSysex2 (image);
    if (! words.empty())
    {
        utilities.getPatchInfo2 (words, patches->patch2);
        utilities.getEffectInfoFromPatchBuff2 (words, 170, PatchInfoIDs::IS_PRESENT);
        utilities.getEffectInfoFromPatchBuff2 (words, -1, PatchInfoIDs::LIST_END);
        utilities.getPatchInfo (words, patches->patch1);
        utilities.unlinkGlobalsFromAssetData (words, patches->patch2);

        // Whatever was decoded encodes again (or is refused as too large) without harm.
        utilities.createSysex2FromPresetData (words, static_cast<int> (size % 390) - 1, size % 3 == 0);
    }

    // The same bytes read as raw words, as a first-generation preset would carry them.
    std::vector<int> raw (data, data + size);
    raw.resize (AssetUtilities::presetWords2, 0);
    utilities.getPatchInfo2 (raw, patches->patch2);
    utilities.getPatchInfo (raw, patches->patch1);

    std::vector<uint8_t> cab (data, data + size);
    cab.resize (AssetUtilities::cabImageSize2, 0);
    utilities.getCabDataFromSysex2 (cab);
    return 0;
}
