// Reading a settings file that holds many recent-file entries (as a list grown by hand or by another program would):
// the settings file opened, the unit the start predicts from the opened settings, and the settings opened and
// loaded, beside the floor of the guarded parse of the same file alone. Argument: the number of entries.

#include "core/EarlyStartReads.h"
#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "core/SettingsManager.h"
#include "framework/CredentialStore.h"
#include "framework/GuardedXml.h"

#include <benchmark/benchmark.h>

namespace
{
/** A settings file with the given number of "MRUPresetFiles" entries after a few ordinary keys. */
struct ManyEntriesFile
{
    explicit ManyEntriesFile (int entries)
    {
        juce::MemoryOutputStream text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
             << "  <VALUE name=\"DefaultProfile\" val=\"3\"/>\n  <VALUE name=\"windowX\" val=\"12\"/>\n";
        for (int i = 0; i < entries; ++i)
            text << "  <VALUE name=\"MRUPresetFiles" << i << "\" val=\"/p/" << i << ".syx\"/>\n";
        text << "</PROPERTIES>\n";
        temp.getFile().replaceWithText (text.toString());
    }
    juce::TemporaryFile temp { ".settings" };
    const juce::File& file() const { return temp.getFile(); }
};

juce::PropertiesFile::Options options()
{
    juce::PropertiesFile::Options o;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.millisecondsBeforeSaving = -1;
    o.doNotSave = true; // the file is read again by every run
    return o;
}

void BM_SettingsParseFloor (benchmark::State& state)
{
    const ManyEntriesFile settings ((int) state.range (0));
    for (auto _ : state)
    {
        std::unique_ptr<juce::XmlElement> root;
        benchmark::DoNotOptimize (GuardedXml::parse (settings.file(), root, SettingsFile::maxFileBytes).wasOk());
    }
}

void BM_SettingsFileOpen (benchmark::State& state)
{
    const ManyEntriesFile settings ((int) state.range (0));
    for (auto _ : state)
    {
        SettingsFile file (settings.file(), options());
        benchmark::DoNotOptimize (file.getAllProperties().size());
    }
}

void BM_SettingsPredictUnit (benchmark::State& state)
{
    const ManyEntriesFile settings ((int) state.range (0));
    SettingsFile file (settings.file(), options());
    for (auto _ : state)
        benchmark::DoNotOptimize (EarlyStartReads::predictUnit (file).model);
}

void BM_SettingsOpenAndLoad (benchmark::State& state)
{
    const ManyEntriesFile settings ((int) state.range (0));
    const auto savedModel = gQOR_FX_MODEL_NUM;
    for (auto _ : state)
    {
        SettingsFile file (settings.file(), options());
        SessionCredentialStore credentials;
        SettingsManager manager (file, credentials);
        manager.loadSettings();
    }
    gQOR_FX_MODEL_NUM = savedModel;
}
} // namespace

BENCHMARK (BM_SettingsParseFloor)->Arg (1000)->Arg (20000)->Arg (60000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SettingsFileOpen)->Arg (1000)->Arg (20000)->Arg (60000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SettingsPredictUnit)->Arg (1000)->Arg (20000)->Arg (60000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SettingsOpenAndLoad)->Arg (1000)->Arg (20000)->Arg (60000)->Unit (benchmark::kMillisecond);
