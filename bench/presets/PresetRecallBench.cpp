// Recalling a preset of a bank-file source into the edit buffer, as stepping through a bank does: the asset's image
// is checked, copied and received into the unit model, the edited asset is marked and a load is announced. Both
// generations, each with a bank of its own size in a scratch workspace.

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/BankImages.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "core/ProfileManager.h"
#include "core/SettingsKeys.h"
#include "framework/SafeFileWriter.h"
#include "presets/PresetManager.h"
#include "support/ExitCleanup.h"
#include "unitmodel2/Protocol2Effects.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace
{
juce::File benchWorkspace()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qe-bench-presets");
}

/** A bank file of the model in use, written into the scratch workspace. */
juce::File writeBank (int model)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    const auto root = benchWorkspace();
    root.createDirectory();
    std::fill (std::begin (gQOR_FX_DEFAULT_WORKSPACE_FOLDER), std::end (gQOR_FX_DEFAULT_WORKSPACE_FOLDER), '\0');
    root.getFullPathName().copyToUTF8 (gQOR_FX_DEFAULT_WORKSPACE_FOLDER, 1023);
    QMXMLParserHelper::getInstance()->repairWorkspaceFolders();
    ProfileManager::getInstance();


    gQOR_FX_MODEL_NUM = model;
    PROTOCOL2::initEffects();
    auto* utilities = AssetUtilities::getInstance();
    std::vector<uint8_t> bank;
    if (model == 3)
        bank = utilities->createEmptyAsset (SysexTypes::BANK2, 0, {});
    else
    {
        bank.resize ((size_t) BankImages::bankSize1);
        BankImages::startBank1 (bank, gQOR_FX_SYSEX_ID, model, 0);
        for (int slot = 0; slot < 128; ++slot)
            BankImages::putPresetInBank1 (
                bank, slot, utilities->createEmptyAsset (SysexTypes::PRESET, slot, "P " + juce::String (slot)));
        BankImages::finishBank1 (bank);
    }
    const auto file = root.getChildFile ("bank" + juce::String (model) + ".syx");
    SafeFileWriter::write (file, bank.data(), bank.size());
    return file;
}

void BM_RecallBankFilePreset (benchmark::State& state)
{
    const int model = (int) state.range (0);
    const auto file = writeBank (model);
    gQOR_FX_SMART_STARTUP = 0;
    PresetManager manager;
    manager.bankFilePath = file.getFullPathName();
    manager.setSourceMode (PresetManager::bankFileSource, false);
    if (manager.getCurrentlyLoadedDatabase() == nullptr || manager.getNumPresets() != 128)
    {
        state.SkipWithError ("the bank file did not open");
        return;
    }

    int preset = 0;
    for (auto _ : state)
    {
        manager.recallPreset (preset % 128 + 1, PresetManager::currentSource, -1);
        ++preset;
        manager.dispatchPendingMessages();
    }
    state.SetItemsProcessed (state.iterations());

    // Registered once everything process-wide exists (the databases' items included), so that the clean-up runs
    // before the leak checks of their classes at exit.
    static const bool cleanupRegistered = []
    {
        ExitCleanup::beforeTheManagersAtExit ([] { benchWorkspace().deleteRecursively(); });
        return true;
    }();
    juce::ignoreUnused (cleanupRegistered);
}
} // namespace

BENCHMARK (BM_RecallBankFilePreset)->Arg (1)->Arg (3)->Unit (benchmark::kMicrosecond);
