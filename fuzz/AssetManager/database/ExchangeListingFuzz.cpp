// An exchange listing as downloaded: any bytes, read as the database reads a listing file. Whatever it names, no item
// may point outside the listing's folder.

#include "AssetManager/database/AssetDB.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto& folder = FuzzSupport::setUpOnce();
    static const bool withSysexFile = folder.getChildFile ("ok.syx").replaceWithText ("not really sysex");
    juce::ignoreUnused (withSysexFile);

    const auto listing = FuzzSupport::writeInput ("qorchange.qorml", data, size);
    AssetDB db;
    db.createDBFromPath (listing.getFullPathName());

    for (int i = 0; i < db.getNumItems(); ++i)
    {
        const auto path = db.getAssetInfo (i, AssetTypes::ANY)->path;
        if (path.isNotEmpty() && juce::File (path).getParentDirectory() != folder)
            __builtin_trap();
    }
    return 0;
}
