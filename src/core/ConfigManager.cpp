/*
 * Loads the XML model configuration that belongs to the current unit model and answers lookups
 * from it. loadConfig and loadConfigQuietly differ only in how they report a failure: both run
 * loadCurrentConfig, which records the outcome, then loadCurrentConfigFile, which picks the file,
 * then loadDocument, which parses it and refreshes what depends on it. That last step fills the
 * name and version globals before it reloads the profile, sets up effects and compares the new
 * model with the previous one. A timer completes an incompatible model change once the cache
 * databases are ready. Lookups walk the kept XML tree on each call and cache nothing.
 */
#include "core/ConfigManager.h"

#include "AssetManager/database/AssetManager.h"

#include "core/EngineConstants.h"
#include "core/ModelNames.h"
#include "core/ProfileManager.h"
#include "core/RecentFilesSetting.h"
#include "core/SettingsKeys.h"
#include "core/UnitModelLock.h"
#include "framework/DialogService.h"
#include "framework/GuardedXml.h"
#include "framework/PlatformPaths.h"
#include "framework/SafeFileWriter.h"
#include "unitmodel2/Protocol2Effects.h"

#include <cstring>

int gXMLConfigRevision = 0;
int gXMLConfigVersion = 0;
int gXMLConfigMinor = 0;

QE_IMPLEMENT_SINGLETON (ConfigManager)

namespace
{
// A function-local static is built on first use, so the override is usable whatever order the
// static objects of other files are initialised in.
juce::File& documentFolderOverride()
{
    static juce::File folder;
    return folder;
}

// Returns the first direct child with this tag whose attribute equals value. A null parent gives
// null, so lookups can be chained without a check at each level. An absent attribute reads as 0,
// so a search for 0 also matches a child that lacks the attribute.
const juce::XmlElement* findChildWithIntAttribute (const juce::XmlElement* parent, const char* tag,
                                                   const char* attribute, int value)
{
    if (parent == nullptr)
        return nullptr;
    for (auto* child : parent->getChildWithTagNameIterator (tag))
        if (child->getIntAttribute (attribute) == value)
            return child;
    return nullptr;
}
} // namespace

ConfigManager::ConfigManager() = default;

ConfigManager::~ConfigManager()
{
    // The timer stops first, so no callback can reach members that are being torn down. Then an
    // early parse that no load took is given up.
    stopTimer();
    prepared.drop();
    clearSingletonInstance();
}

void ConfigManager::setDocumentFolder (const juce::File& folder)
{
    documentFolderOverride() = folder;
}

juce::String ConfigManager::getDocumentPath()
{
    if (documentFolderOverride() != juce::File())
        return documentFolderOverride().getFullPathName();
    const auto path =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getFullPathName();
    return path.isEmpty() ? juce::String (".") : path;
}

bool ConfigManager::loadConfig (bool reselectSource)
{
    const auto result = loadCurrentConfig (reselectSource);
    if (result.failed())
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Failed to open file...",
                                          "There was an error while trying to load the file:\n\n"
                                              + result.getErrorMessage());
    return result.wasOk();
}

bool ConfigManager::loadConfigQuietly (bool reselectSource)
{
    const auto result = loadCurrentConfig (reselectSource);
    if (result.wasOk())
        return true;

    // Failure texts separate path and reason with a blank line, which suits an alert but not a
    // log. "default.qorml\n\nThe file doesn't exist" becomes "default.qorml : The file doesn't
    // exist".
    const auto text = "No model configuration loaded: " + result.getErrorMessage().replace ("\n\n", " : ");
    juce::Logger::outputDebugString (text);
    if (juce::Logger::getCurrentLogger() != nullptr)
        juce::Logger::writeToLog (text + "\n");
    return false;
}

juce::Result ConfigManager::loadCurrentConfig (bool reselectSource)
{
    const auto result = loadCurrentConfigFile (reselectSource);
    // Both the shown and the quiet load pass through here, so getLastProblem covers either. A
    // direct call of loadDocument leaves it unchanged.
    lastProblem = result.failed() ? result.getErrorMessage() : juce::String();
    return result;
}

juce::Result ConfigManager::loadCurrentConfigFile (bool reselectSource)
{
    // Kept in a member because loadDocument, which acts on it, takes only the file. A direct call
    // of loadDocument therefore uses the value of the last load made through here.
    reselectSourceAfterReload = reselectSource;
    // getConfigFileFor has its own fallback to 3, but that only corrects the path. loadDocument
    // compares and records the global itself, so the global must be valid before it runs.
    if (gQOR_FX_MODEL_NUM < 0)
        UnitModelLock::setModelNumber (3);

    const auto file = getConfigFileFor (gQOR_FX_MODEL_NUM);
    // Returning before loadDocument is what keeps the earlier document in use, because
    // loadDocument discards it even when the new file turns out to be malformed.
    if (! file.existsAsFile())
        return juce::Result::fail (file.getFullPathName() + "\n\nThe file doesn't exist");

    const auto result = loadDocument (file);
    if (result.failed())
        return juce::Result::fail (file.getFullPathName() + "\n\n" + result.getErrorMessage());

    // Set only after success, so a failed load leaves the title and the recent files as they were.
    documentFile = file;
    setLastDocumentOpened (file);
    return juce::Result::ok();
}

juce::File ConfigManager::getConfigFileFor (int model)
{
    // The path is put together with backslashes throughout and converted for the platform once, at
    // the end.
    const auto path = getDocumentPath() + "\\Configs\\" + ModelNames::getNameFromModelNum (model < 0 ? 3 : model) + "\\"
                      + "default.qorml";
    return juce::File (PlatformPaths::toPlatformPath (path));
}

void ConfigManager::prepareConfig()
{
    prepareConfigFile (getConfigFileFor (gQOR_FX_MODEL_NUM));
}

void ConfigManager::prepareConfigFile (const juce::File& file)
{
    // The worker uses the same parser and size limit as the direct read in loadDocument, so both
    // routes accept and refuse the same files.
    prepared.start (file, [] (const juce::File& toRead, std::unique_ptr<juce::XmlElement>& parsed)
                    { return GuardedXml::parse (toRead, parsed, maxFileBytes); });
}

bool ConfigManager::isLoadedFor (int model, int firmwareMajor, int firmwareMinor) const noexcept
{
    // All three numbers start at -1, so without the null check a query for -1, -1, -1 would
    // succeed before anything was loaded.
    return configXml != nullptr && loadedModel == model && loadedFirmwareMajor == firmwareMajor
           && loadedFirmwareMinor == firmwareMinor;
}

juce::Result ConfigManager::loadDocument (const juce::File& file)
{
    std::unique_ptr<juce::XmlElement> parsed;
    // The early parse has one chance, the first load after it; the wait is bounded, after it the load parses itself.
    const auto preparedResult = prepared.take (file, preparedConfigWaitMs, parsed);
    // A value means that the worker's result was taken, not that the parse succeeded. A failed
    // early parse is reported below without reading the file a second time.
    lastLoadPrepared = preparedResult.has_value();
    const auto parseResult = lastLoadPrepared ? *preparedResult : GuardedXml::parse (file, parsed, maxFileBytes);
    // The old document goes before the result is checked, so after a failure the lookups find
    // nothing instead of answering with another model's data. Pointers taken from getConfigXml are
    // invalid from here on.
    configXml.reset();
    loadedModel = -1;

    if (parseResult.failed())
        return juce::Result::fail ("Not a valid Config file: " + parseResult.getErrorMessage());
    if (! parsed->hasTagName ("CONFIG"))
        return juce::Result::fail ("Not a valid Config file");

    configXml = std::move (parsed);
    const auto name = configXml->getStringAttribute ("name");
    // strncpy writes no terminator when the name fills the space it is given, so one byte is held
    // back and set to zero by hand.
    std::strncpy (gXMLConfigName, name.toRawUTF8(), sizeof (gXMLConfigName) - 1);
    gXMLConfigName[sizeof (gXMLConfigName) - 1] = 0;
    gXMLConfigRevision = configXml->getIntAttribute ("revision");
    gXMLConfigVersion = configXml->getIntAttribute ("majorVersion");
    gXMLConfigMinor = configXml->getIntAttribute ("minorVersion");

    // Runs after the document and the version globals are in place, so anything the profile load
    // reads from them is already new.
    if (auto* profiles = ProfileManager::getInstance())
        profiles->loadProfile();

    if (gQOR_FX_MODEL_NUM == 3)
    {
        // The lock is null until setModelLock supplies one; the effects are then initialised
        // without it.
        if (modelLock != nullptr)
        {
            const juce::ScopedLock sl (*modelLock);
            PROTOCOL2::initAllEffects();
        }
        else
        {
            PROTOCOL2::initAllEffects();
        }
    }

    // lastModel is -1 until a load succeeds, so the first load never counts as a change. Failed
    // loads don't update it: after model 1, a failed load and then model 3, the comparison is
    // between 1 and 3.
    if (lastModel >= 0 && lastModel != gQOR_FX_MODEL_NUM
        && ! ModelNames::isCurrentConfigCompatible (lastModel, gQOR_FX_MODEL_NUM))
    {
        // The unit's caches hold the other generation's images. Without an asset manager there are no cache
        // databases yet: it builds them for the model in use when it is made. The old caches go to the trash whole,
        // with any edit not yet sent to the unit.
        if (auto* assets = AssetManager::getInstanceWithoutCreating())
            if (const auto setAside = assets->reloadCacheDbs (true); setAside.failed())
                DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, oldCachesTitle,
                                                  setAside.getErrorMessage());
        // The source can only be re-selected once the databases are loaded, so timerCallback polls
        // for that every 500 ms. Starting a timer that already runs just restarts its interval.
        if (reselectSourceAfterReload)
            startTimer (500);
    }
    // Updated only after the comparison above, which needs the previous model.
    lastModel = gQOR_FX_MODEL_NUM;
    loadedModel = gQOR_FX_MODEL_NUM;
    loadedFirmwareMajor = gQOR_FX_FIRMWARE_VERSION_MAJOR;
    loadedFirmwareMinor = gQOR_FX_FIRMWARE_VERSION_MINOR;

    // The first successful load sends nothing; later ones do. The message is delivered
    // asynchronously, so listeners run after this load has returned.
    if (loadedOnce)
        sendChangeMessage();
    loadedOnce = true;
    return juce::Result::ok();
}

void ConfigManager::timerCallback()
{
    // Returning with the timer still running means another try at the next tick. An unset hook
    // counts as loaded.
    if (areCacheDatabasesLoaded != nullptr && ! areCacheDatabasesLoaded())
        return;
    // Stopped before the hook runs, so each start leads to one re-selection, even if the hook runs
    // a message loop of its own.
    stopTimer();
    if (reselectPresetSource != nullptr)
        reselectPresetSource();
}

juce::Result ConfigManager::saveDocument (const juce::File& file) const
{
    if (configXml == nullptr)
        return juce::Result::fail ("Couldn't write Config");
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    const auto written = SafeFileWriter::writeText (file, configXml->toString (format));
    return written.wasOk() ? written : juce::Result::fail ("Couldn't write Config\n" + written.getErrorMessage());
}

juce::String ConfigManager::getDocumentTitle() const
{
    // The disk is checked on each call, so the title falls back to "config" when the file has
    // since been removed. For "default.qorml" it is "default".
    return documentFile.existsAsFile() ? documentFile.getFileNameWithoutExtension() : juce::String ("config");
}

juce::File ConfigManager::getLastDocumentOpened() const
{
    return RecentFilesSetting::getFirst ("recentConfigFiles");
}

void ConfigManager::setLastDocumentOpened (const juce::File& file)
{
    RecentFilesSetting::add ("recentConfigFiles", file);
}

//==============================================================================
const juce::XmlElement* ConfigManager::findParameter (int typeID, int paramID) const
{
    if (configXml == nullptr)
        return nullptr;
    // A null result at either level passes through to the end. For typeID 5 and paramID 2, this
    // finds the EffectParameters element with typeID 5, then its EffectParameter child with id 2.
    const auto* lists = configXml->getChildByName ("EffectParameterLists");
    const auto* parameters = findChildWithIntAttribute (lists, "EffectParameters", "typeID", typeID);
    return findChildWithIntAttribute (parameters, "EffectParameter", "id", paramID);
}

juce::String ConfigManager::getParamNameFromParamID (int typeID, int paramID) const
{
    const auto* parameter = findParameter (typeID, paramID);
    return parameter != nullptr ? parameter->getStringAttribute ("name") : juce::String();
}

// Only the first list with this name is searched. If it lacks paramID the answer is empty, even
// when a later list of the same name has it.
juce::String ConfigManager::getParamNameFromParamID (const juce::String& typeName, int paramID) const
{
    if (configXml == nullptr)
        return {};
    const auto* lists = configXml->getChildByName ("EffectParameterLists");
    if (lists == nullptr)
        return {};
    for (auto* parameters : lists->getChildWithTagNameIterator ("EffectParameters"))
    {
        if (parameters->getStringAttribute ("name") != typeName)
            continue;
        const auto* parameter = findChildWithIntAttribute (parameters, "EffectParameter", "id", paramID);
        return parameter != nullptr ? parameter->getStringAttribute ("name") : juce::String();
    }
    return {};
}

// Limits are returned as the attribute's text, unparsed. An empty string means that the parameter
// or its attribute is absent, which differs from a limit of "0".
juce::String ConfigManager::getMinVal (int typeID, int paramID) const
{
    const auto* parameter = findParameter (typeID, paramID);
    return parameter != nullptr ? parameter->getStringAttribute ("minVal") : juce::String();
}

juce::String ConfigManager::getMaxVal (int typeID, int paramID) const
{
    const auto* parameter = findParameter (typeID, paramID);
    return parameter != nullptr ? parameter->getStringAttribute ("maxVal") : juce::String();
}

// The name is not tied to an effect: all lists are searched in document order and the first match
// wins, so a name shared by several effects gives the id from the earliest list. -1 means no
// match, while a match without an id gives 0.
int ConfigManager::getParamIDFromParamName (const juce::String& paramName) const
{
    if (configXml == nullptr)
        return -1;
    const auto* lists = configXml->getChildByName ("EffectParameterLists");
    if (lists == nullptr)
        return -1;
    for (auto* parameters : lists->getChildWithTagNameIterator ("EffectParameters"))
        for (auto* parameter : parameters->getChildWithTagNameIterator ("EffectParameter"))
            if (parameter->getStringAttribute ("name") == paramName)
                return parameter->getIntAttribute ("id");
    return -1;
}

int ConfigManager::getNumUserCabs() const
{
    const auto* pool = configXml != nullptr ? configXml->getChildByName ("CabPool") : nullptr;
    // A pool without the attribute also gives 0, so callers can't tell it from a missing pool.
    return pool != nullptr ? pool->getIntAttribute ("numUserCabs") : 0;
}

juce::String ConfigManager::getCabName (int cabID) const
{
    const auto* pool = configXml != nullptr ? configXml->getChildByName ("CabPool") : nullptr;
    const auto* cab = findChildWithIntAttribute (pool, "Cab", "id", cabID);
    return cab != nullptr ? cab->getStringAttribute ("name") : juce::String();
}
