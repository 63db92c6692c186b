// Cost of the effect page: building the second-generation amplifier's first page from the shipped configuration and
// skin (what every block selection costs), and the idle refresh of a page whose values did not change (what the
// multi-delay and looper timers cost every few hundred milliseconds).

#include "core/ConfigManager.h"
#include "core/QorFxFilter.h"
#include "core/SettingsKeys.h"
#include "effects/EffectsLayoutManager.h"
#include "skins/SkinManager.h"
#include "unitmodel2/Protocol2Effects.h"

#include "support/ExitCleanup.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr unsigned amp = 106;

/** The shipped second-generation documents and a layout manager with the amplifier loaded. */
struct AmpPage
{
    AmpPage()
    {
        gQOR_FX_MODEL_NUM = 3;
        PROTOCOL2::initEffects();
        const auto resources = juce::File (QE_SOURCE_DIR).getChildFile ("resources");
        ConfigManager::setDocumentFolder (resources);
        auto* configs = ConfigManager::getInstance();
        loaded = configs != nullptr && configs->loadConfig (false)
                 && skins.loadDocument (resources.getChildFile ("Skins/QE.sqory")).wasOk();
        if (! loaded)
            return;
        manager = std::make_unique<EffectsLayoutManager> (&filter, configs, &skins);
        manager->setBounds (0, 0, 1024, 256);
        manager->loadLayoutForEffectID (amp, EffectsLayoutManager::kSource_None);
    }

    QorFxFilter filter;
    SkinManager skins;
    std::unique_ptr<EffectsLayoutManager> manager;
    bool loaded = false;
};

/** Made once and deleted at exit before the managers. Its skin manager is one of the objects deleted at shutdown, so
    the page must be gone before they are: deleting them would otherwise free the page's member. */
AmpPage& ampPage()
{
    static AmpPage* const page = []
    {
        auto* made = new AmpPage();
        ExitCleanup::beforeTheManagersAtExit ([] { delete page; });
        return made;
    }();
    return *page;
}

void buildAmpPage (benchmark::State& state)
{
    auto& page = ampPage();
    if (! page.loaded || page.manager == nullptr || ! page.manager->isPageBuilt())
    {
        state.SkipWithError ("the shipped documents did not load");
        return;
    }
    for (auto _ : state)
    {
        page.manager->loadLayoutForVariant (0, false);
        benchmark::DoNotOptimize (page.manager->getNumChildComponents());
    }
    state.counters["widgets"] = (double) page.manager->getPageWidgets().size();
}

void refreshUnchangedPage (benchmark::State& state)
{
    auto& page = ampPage();
    if (! page.loaded || page.manager == nullptr || ! page.manager->isPageBuilt())
    {
        state.SkipWithError ("the shipped documents did not load");
        return;
    }
    for (auto _ : state)
        page.manager->updateParametersFromFilter();
    state.counters["widgets"] = (double) page.manager->getPageWidgets().size();
}
} // namespace

BENCHMARK (buildAmpPage)->Unit (benchmark::kMillisecond);
BENCHMARK (refreshUnchangedPage)->Unit (benchmark::kMicrosecond);
