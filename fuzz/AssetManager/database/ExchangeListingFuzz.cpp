// An exchange listing as downloaded: any XML, any attributes. Whatever it names, no item may point outside the
// listing's folder.

#include "AssetManager/database/AssetDB.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qe-fuzz-listing");
        f.createDirectory();
        f.getChildFile ("ok.syx").replaceWithText ("not really sysex");
        return f;
    }();

    const juce::String text (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (data)), size);
    AssetDB db;
    db.listingFilePath = folder.getChildFile ("qorchange.qorml").getFullPathName();
    db.loadDBFromXML (juce::parseXML (text));

    for (int i = 0; i < db.getNumItems(); ++i)
    {
        const auto path = db.getAssetInfo (i, AssetTypes::ANY)->path;
        if (path.isNotEmpty() && juce::File (path).getParentDirectory() != folder)
            __builtin_trap();
    }
    return 0;
}
