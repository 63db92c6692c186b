#include "core/EarlyStartReads.h"

#include "core/ConfigManager.h"
#include "core/FilterStateRecord.h"
#include "core/ProfileManager.h"
#include "core/SettingsKeys.h"
#include "core/SettingsManager.h"
#include "core/SettingsStorage.h"
#include "framework/Base64Block.h"
#include "framework/GuardedXml.h"

namespace
{
/** The values of a settings document as the framework's property file reads them: each "VALUE" element's "val", or
    its first child element as text. */
juce::PropertySet readStoredValues (const juce::File& settingsFile)
{
    juce::PropertySet values;
    if (! settingsFile.existsAsFile())
        return values;

    std::unique_ptr<juce::XmlElement> root;
    if (GuardedXml::parse (settingsFile, root, SettingsStorage::maxSettingsFileBytes).failed()
        || ! root->hasTagName ("PROPERTIES"))
        return values; // the storage moves such a file aside: the start runs on defaults

    for (auto* value : root->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = value->getStringAttribute ("name");
        if (name.isEmpty())
            continue;
        const auto* child = value->getFirstChildElement();
        values.setValue (name, child != nullptr
                                   ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                   : value->getStringAttribute ("val"));
    }
    return values;
}
} // namespace

EarlyStartReads::Unit EarlyStartReads::predictUnit (const juce::File& settingsFile)
{
    const auto values = readStoredValues (settingsFile);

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

void EarlyStartReads::start (const juce::File& settingsFile)
{
    const auto unit = predictUnit (settingsFile);
    if (auto* config = ConfigManager::getInstance())
        config->prepareConfigFile (ConfigManager::getConfigFileFor (unit.model));
    if (auto* profiles = ProfileManager::getInstance())
        profiles->prepareProfileFile (
            ProfileManager::chooseProfileFileFor (unit.model, unit.firmwareMajor, unit.firmwareMinor));
}
