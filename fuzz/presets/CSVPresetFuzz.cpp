// CSV preset files as a user hands them over: both layouts' readers over any text, and whatever one of them takes
// written out again and read back.

#include "presets/CSVManager.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel2/Protocol2Effects.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const bool modelsReady = []
    {
        PROTOCOL1::initEffects();
        PROTOCOL2::initEffects();
        return true;
    }();
    juce::ignoreUnused (modelsReady);

    auto& csv = *CSVManager::getInstance();
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), static_cast<int> (size));

    std::vector<int> words (4096, 0);
    if (csv.readCSV2 (text, words).wasOk())
        csv.readCSV2 (csv.writeCSV2 (words), words);

    std::vector<uint8_t> image;
    csv.readCSV1 (text, image);
    return 0;
}
