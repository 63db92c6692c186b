#include "core/EarlyStartReads.h"

#include "core/ConfigManager.h"
#include "core/FilterStateRecord.h"
#include "core/ProfileManager.h"
#include "core/SettingsKeys.h"
#include "core/SettingsManager.h"
#include "framework/Base64Block.h"

EarlyStartReads::Unit EarlyStartReads::predictUnit (const juce::PropertySet& values)
{
    // The settings are loaded first (their model key; the firmware is not a setting and starts at its default)...
    Unit unit { 3, FilterStateRecord::defaultFirmwareMajor, FilterStateRecord::defaultFirmwareMinor };
    std::size_t count = 0;
    const auto* ints = getIntSettingKeys (count);
    for (std::size_t i = 0; i < count; ++i)
        if (ints[i].variable == &gQOR_FX_MODEL_NUM)
            unit.model = SettingsManager::readIntSetting (values, ints[i]);

    // ... then the unit settings of the restored central state win over them.
    juce::MemoryBlock state;
    if (Base64Block::decode (values.getValue (FilterStateRecord::settingsKey), state) && state.getSize() > 0)
        if (const auto restored = FilterStateRecord::readUnitSettings (state.getData(), (int) state.getSize()))
            unit = { restored->modelNum, restored->firmwareMajor, restored->firmwareMinor };
    return unit;
}

void EarlyStartReads::start (const juce::PropertySet& settings)
{
    const auto unit = predictUnit (settings);
    if (auto* config = ConfigManager::getInstance())
        config->prepareConfigFile (ConfigManager::getConfigFileFor (unit.model));
    if (auto* profiles = ProfileManager::getInstance())
        profiles->prepareProfileFile (
            ProfileManager::chooseProfileFileFor (unit.model, unit.firmwareMajor, unit.firmwareMinor));
}
