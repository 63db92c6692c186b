#pragma once

// The model configuration of the current unit model: "Configs/<model name>/default.qorml" beside the executable, root
// "CONFIG" with the effect pool, the effect parameter lists, the cabinet pool and the editor controls. Loading reloads
// the parameter profiles and, for the second generation, re-initialises that model's effects. Every lookup answers as
// for an absent element while no configuration is loaded. The start-up has the document parsed on a worker thread
// early (prepareConfig); the load takes that parse when it is of the same file. Message thread.

#include "ManagerSingleton.h"
#include "core/iResourceManager.h"
#include "framework/PreparedFileRead.h"

#include <juce_events/juce_events.h>

#include <functional>

extern int gXMLConfigRevision; // "revision" of the loaded configuration
extern int gXMLConfigVersion;  // "majorVersion"
extern int gXMLConfigMinor;    // "minorVersion"

class ConfigManager : public iResourceManager, public juce::ChangeBroadcaster, private juce::Timer
{
    QE_DECLARE_SINGLETON (ConfigManager)

public:
    ConfigManager();
    ~ConfigManager() override;

    /** Loads the current model's document (a model below 0 becomes 3 first). False on failure, which is shown to the
        user; a missing file keeps the earlier document, a malformed one leaves none. */
    bool loadConfig (bool reselectSource);

    /** Loads as loadConfig does but shows nothing: a failure comes back with the path and the reason. */
    juce::Result loadCurrentConfig (bool reselectSource);

    /** Loads as loadConfig does, but a failure goes to the log and the console and is kept (getLastProblem) instead
        of being shown in a modal alert: for loads that a timer or the start-up begins, where a modal loop would let
        the same timer fire again inside it, or would stop the start before the window exists. */
    bool loadConfigQuietly (bool reselectSource);

    /** Why the last load failed (the path and the reason); empty after a successful one. */
    const juce::String& getLastProblem() const noexcept { return lastProblem; }

    /** Whether the document in use was loaded for this model and firmware (the firmware picks the profile). */
    bool isLoadedFor (int model, int firmwareMajor, int firmwareMinor) const noexcept;

    /** Parses a file as the configuration. Fails with "Not a valid Config file" for broken XML or another root; the
        earlier document is gone in both cases. Takes what prepareConfig parsed when it is of this file, unchanged
        since. */
    juce::Result loadDocument (const juce::File& file);

    /** The document the loads read for that model (3 for one below 0). Any thread. */
    static juce::File getConfigFileFor (int model);

    /** Starts parsing the document a load would read now on a worker thread, so that the configuration step of the
        start finds it parsed. Message thread. */
    void prepareConfig();

    /** Starts parsing file on a worker thread unless it is being parsed already; a parse of another file is dropped.
        Nothing is started for a file that does not exist. Message thread. */
    void prepareConfigFile (const juce::File& file);

    /** Whether the last loadDocument took the document prepareConfig parsed. */
    bool wasLastLoadPrepared() const noexcept { return lastLoadPrepared; }

    /** How long a load waits for the worker before it reads the file itself. */
    static constexpr int preparedConfigWaitMs = 3000;
    /** Configurations larger than this are refused before they are read, as profiles are: several times the largest a
        model's configuration reaches (about 0.3 MB), far below what would hold the start up for seconds. */
    static constexpr size_t maxFileBytes = 4 * 1024 * 1024;
    /** Title of the warning shown when the unit's old caches could not be set aside at a change of generation. */
    static constexpr const char* oldCachesTitle = "The unit's old banks were kept";
    /** Writes the document (UTF-8, lines wrapped at 60) through a checked temporary file. */
    juce::Result saveDocument (const juce::File& file) const;
    juce::String getDocumentTitle() const;
    juce::File getLastDocumentOpened() const;
    void setLastDocumentOpened (const juce::File& file);

    /** The root of the loaded document; null while none is loaded. Take it again after a change message. */
    const juce::XmlElement* getConfigXml() const noexcept { return configXml.get(); }

    juce::String getParamNameFromParamID (int typeID, int paramID) const;
    juce::String getParamNameFromParamID (const juce::String& typeName, int paramID) const;
    juce::String getMinVal (int typeID, int paramID) const;
    juce::String getMaxVal (int typeID, int paramID) const;
    int getParamIDFromParamName (const juce::String& paramName) const;
    int getNumUserCabs() const;
    juce::String getCabName (int cabID) const;

    /** The folder holding the executable ("." when that is empty), or the folder set for tests. Any thread. */
    static juce::String getDocumentPath();
    /** Reads "Configs" and "Profiles" below folder instead of the executable's folder (tests). Empty resets. */
    static void setDocumentFolder (const juce::File& folder);

    /** The lock that guards the unit models while a load re-initialises them (the processor's callback lock). */
    void setModelLock (const juce::CriticalSection* lock) noexcept { modelLock = lock; }
    const juce::CriticalSection* getModelLock() const noexcept { return modelLock; }

    /** Hooks of the preset source that an incompatible model change re-selects once the cache databases are loaded. */
    std::function<bool()> areCacheDatabasesLoaded;
    std::function<void()> reselectPresetSource;

    juce::String getName() const override { return "ConfigManager"; }

private:
    void timerCallback() override;
    juce::Result loadCurrentConfigFile (bool reselectSource);
    const juce::XmlElement* findParameter (int typeID, int paramID) const;

    std::unique_ptr<juce::XmlElement> configXml;
    bool loadedOnce = false;
    int lastModel = -1;
    int loadedModel = -1, loadedFirmwareMajor = -1, loadedFirmwareMinor = -1; // of the document in use
    bool reselectSourceAfterReload = false;
    juce::File documentFile;
    juce::String lastProblem;
    const juce::CriticalSection* modelLock = nullptr;
    PreparedFileRead<juce::XmlElement> prepared; // message thread
    bool lastLoadPrepared = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfigManager)
};
