/*
 * Writes folders of generated presets and opens them as databases, so that asset benchmarks start
 * from known, fully loaded data. A benchmark fills a folder first, then opens it, and may show it
 * through the view.
 */
#include "AssetBenchSupport.h"

#include "AssetManager/database/AssetUtilities.h"
#include "framework/SafeFileWriter.h"

namespace AssetBench
{
void writePresets (const juce::File& folder, int count, const std::function<juce::String (int)>& nameOf,
                   const std::function<size_t (int)>& extraBytes)
{
    folder.createDirectory();
    auto* utilities = AssetUtilities::getInstance();
    for (int i = 0; i < count; ++i)
    {
        auto image = utilities->createEmptyAsset (SysexTypes::PRESET, i % 384, nameOf (i));
        if (extraBytes)
            image.resize (image.size() + extraBytes (i));
        SafeFileWriter::write (folder.getChildFile (juce::String (i).paddedLeft ('0', 5) + ".syx"), image.data(),
                               image.size());
    }
}

juce::String scrambledName (int i, int count)
{
    // 7919 is prime, so names repeat only when count is a multiple of it. With 1000 presets, 1
    // gives 919 and 3 gives 757.
    return "Preset " + juce::String ((i * 7919) % count);
}

AssetDB::Ptr openDatabase (const juce::File& folder)
{
    AssetDB::Ptr db = new AssetDB (folder.getFullPathName() + "/");
    // Loading is waited for without a time limit, with the message loop running meanwhile.
    while (! db->isLoaded)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return db;
}

ListOwner::ListOwner (std::unique_ptr<juce::XmlElement> viewXml, std::unique_ptr<juce::XmlElement> viewDocument)
  : document (std::move (viewDocument)),
    view (std::move (viewXml))
{
    addAndMakeVisible (list);
    setSize (1036, 680);
}
} // namespace AssetBench
