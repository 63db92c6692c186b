// Building the preset select menu of the unit: 384 coloured items with their icons in three bank sub-menus, as every
// click on the preset display's menu button does. The unit's preset cache is stood in for by one first-generation
// bank database read from memory.

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/BankImages.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "controlunit/PresetSelectMenu.h"
#include "core/SettingsKeys.h"
#include "support/ExitCleanup.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
AssetDB::Ptr bankDatabase()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    // The singletons the menu reaches are made first and go at exit, before the leak checks of their classes run.
    AssetUtilities::getInstance();
    QMXMLParserHelper::getInstance();
    static const bool cleanupRegistered = (ExitCleanup::deleteManagersAtExit(), true);
    juce::ignoreUnused (cleanupRegistered);
    gQOR_FX_MODEL_NUM = 1;
    auto* utilities = AssetUtilities::getInstance();
    std::vector<uint8_t> bank ((size_t) BankImages::bankSize1);
    BankImages::startBank1 (bank, gQOR_FX_SYSEX_ID, 1, 0);
    for (int slot = 0; slot < 128; ++slot)
        BankImages::putPresetInBank1 (
            bank, slot, utilities->createEmptyAsset (SysexTypes::PRESET, slot, "Preset " + juce::String (slot)));
    BankImages::finishBank1 (bank);

    AssetDB::Ptr db = new AssetDB();
    db->loadDBFromBankFile (bank.data(), (int) bank.size());
    return db;
}

void BM_BuildUnitPresetMenu (benchmark::State& state)
{
    auto db = bankDatabase();
    const PresetSelectMenu::Colours colours { juce::Colours::black, juce::Colours::white };
    // Every third preset missing from the cache, as after a partial sync.
    const auto lookup = [&db] (int index) -> QMDBObject*
    { return index % 3 == 2 ? nullptr : db->getAsset (index % 128, AssetTypes::ANY); };

    for (auto _ : state)
    {
        nyo::PopupMenu menu;
        benchmark::DoNotOptimize (PresetSelectMenu::build (menu, 2, db.get(), colours, lookup));
    }
    state.SetItemsProcessed (state.iterations() * PresetSelectMenu::unitPresets);
}
} // namespace

BENCHMARK (BM_BuildUnitPresetMenu)->Unit (benchmark::kMicrosecond);
