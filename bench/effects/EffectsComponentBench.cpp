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
#include "skins/SkinableComponentList.h"

#include "support/ExitCleanup.h"
#include "support/RepaintBench.h"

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

/** Built once for every run of the benchmark: the managers are process-wide and are made only once. */
struct AmpPage
{
    AmpPage()
    {
        const juce::File source (QE_SOURCE_DIR);
        gQOR_FX_MODEL_NUM = 3;
        ConfigManager::setDocumentFolder (source.getChildFile ("resources"));
        auto* configs = ConfigManager::getInstance();
        loaded = configs->loadConfig (false);
        if (! loaded)
            return;
        GridFilterGraph::getInstance()->populateFilterList (*configs->getConfigXml());
        auto* skins = SkinManager::getInstance();
        skins->skinXML = juce::parseXML (source.getChildFile ("resources/Skins/QE.sqory"));
        addSkinPictures (source.getChildFile ("resources/Skins/QE.zip"));

        editor.setSize (1024, 642);
        effects = std::make_unique<EffectsComponent> (&filter, nullptr, configs, skins, nullptr, nullptr);
        editor.addAndMakeVisible (*effects);
        effects->setBounds (0, 386, 1024, 642);
        effects->actionListenerCallback (juce::String (QorFxMessage::kMessage_GridFilterSelected) + "_106");

        // One repaint now, so that the font and glyph caches exist before the clean-up at exit is registered.
        juce::Image image (juce::Image::ARGB, 1024, 642, true);
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    }

    ~AmpPage()
    {
        effects.reset();
        if (auto* skins = SkinManager::getInstanceWithoutCreating())
            skins->skinXML.reset();
        ConfigManager::setDocumentFolder ({});
        SkinableComponentList::deleteInstance();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    QorFxFilter filter;
    Editor editor;
    std::unique_ptr<EffectsComponent> effects;
    bool loaded = false;
};

static void repaintEditorWithAmpPage (benchmark::State& state)
{
    // Made once and deleted at exit, before the managers it was built on and the leak checks of their classes.
    static AmpPage* const made = []
    {
        auto* page = new AmpPage();
        ExitCleanup::beforeTheManagersAtExit ([] { delete made; });
        return page;
    }();
    auto& page = *made;
    if (! page.loaded)
    {
        state.SkipWithError ("the shipped configuration did not load");
        return;
    }
    RepaintBench::paintEveryIteration (state, page.editor);
}
BENCHMARK (repaintEditorWithAmpPage)->Unit (benchmark::kMillisecond);
