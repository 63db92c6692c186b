// Cost of repainting the editor's 1024 x 642 area with the effect editor showing the second-generation amplifier's
// first page in the shipped skin, as every repaint of the editor's lower band costs. The shipped configuration,
// profile and default skin are read from the source tree; the skin's pictures go into the image cache where the
// skin lookups find them.

#include "core/ConfigManager.h"
#include "core/QorFxFilter.h"
#include "core/QorFxMessage.h"
#include "core/SettingsKeys.h"
#include "effects/EffectsComponent.h"
#include "grid/GridFilterGraph.h"
#include "skins/SkinManager.h"

#include <benchmark/benchmark.h>

namespace
{
void addSkinPictures (const juce::File& archive)
{
    juce::ZipFile zip (archive);
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto name = zip.getEntry (i)->filename;
        if (! name.endsWithIgnoreCase (".png"))
            continue;
        std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (i));
        if (stream != nullptr)
            juce::ImageCache::addImageToCache (juce::ImageFileFormat::loadFrom (*stream), name.hashCode64());
    }
}

/** The editor's area with the effect editor in its place. */
struct Editor : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};
} // namespace

static void repaintEditorWithAmpPage (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File source (QE_SOURCE_DIR);
    gQOR_FX_MODEL_NUM = 3;
    ConfigManager::setDocumentFolder (source.getChildFile ("resources"));
    auto* configs = ConfigManager::getInstance();
    if (! configs->loadConfig (false))
    {
        state.SkipWithError ("the shipped configuration did not load");
        return;
    }
    GridFilterGraph::getInstance()->populateFilterList (*configs->getConfigXml());
    auto* skins = SkinManager::getInstance();
    skins->skinXML = juce::parseXML (source.getChildFile ("resources/Skins/QE.sqory"));
    addSkinPictures (source.getChildFile ("resources/Skins/QE.zip"));

    {
        QorFxFilter filter;
        Editor editor;
        editor.setSize (1024, 642);
        EffectsComponent effects (&filter, nullptr, configs, skins, nullptr, nullptr);
        editor.addAndMakeVisible (effects);
        effects.setBounds (0, 386, 1024, 642);
        effects.actionListenerCallback (juce::String (QorFxMessage::kMessage_GridFilterSelected) + "_106");

        juce::Image image (juce::Image::ARGB, 1024, 642, true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            editor.paintEntireComponent (g, true);
            benchmark::DoNotOptimize (image.getPixelData());
        }
    }
    skins->skinXML.reset();
    ConfigManager::setDocumentFolder ({});
}
BENCHMARK (repaintEditorWithAmpPage)->Unit (benchmark::kMillisecond);
