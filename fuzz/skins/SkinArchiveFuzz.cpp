// Feeds arbitrary bytes to the skin archive reader as a zip archive, and to the image and typeface checks directly.

#include "skins/SkinAssets.h"
#include "skins/SkinImageDecoder.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static juce::ScopedJuceInitialiser_GUI juce;

    juce::MemoryInputStream in (data, size, false);
    SkinAssets assets;
    if (assets.addArchive (in, true).wasOk())
    {
        assets.findTypeface ("a.stf", "_missing_font.stf");
        assets.findImage (juce::String ("a.png").hashCode64());
    }

    SkinImageDecoder::hasSaneHeader (data, size);
    SkinImageDecoder::decode (data, size);
    SkinAssets::isWellFormedTypeface (data, size);
    return 0;
}
