#pragma once

// The parameter profile of the unit in use ("PROFILE" documents under "Profiles" beside the executable) and the one
// place that answers questions about effect parameters: descriptions for the widgets, defaults and sticky flags for the
// second-generation unit model, amplifier and cabinet names, counts. Two layouts: second generation (model 3: Effect /
// Variant / Parameter) and first generation (Parameter elements directly under the root). The document is not kept: a
// load reads it into ProfileTables, builds the model's tables from them and drops it. The start-up has the profile read
// on a worker thread early (prepareProfile); the load takes that read when it is of the same file.
// Loads run on the message thread. The lookups that read the profile take a read lock that a load holds for writing
// while it swaps the new tables in, so they may also run on another thread (the asset decoders on a database's
// scanning thread).

#include "ManagerSingleton.h"
#include "core/ProfileTables.h"
#include "core/iResourceManager.h"
#include "framework/PreparedFileRead.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <vector>

/** Full description of one effect parameter; the caller owns it and passes it in empty. */
struct ParameterInfo
{
    double defaultValue = 0.0; // raw unit value
    double minimum = 0.0;      // bottom of the widget's value range
    double maximum = 0.0;
    double realMinimum = 0.0; // bottom of the shown range
    double realMaximum = 0.0;
    double interval = 0.0;    // step of the value
    double rangeFactor = 0.0; // always 1.0 as filled here
    juce::String unit;
    juce::String paramType; // "INT", "LIN", "LOG", "16B" and others
    int paramID = 0;
    int modifierID = -1;     // modifier slot that drives the parameter; -1 when none
    juce::StringArray items; // value names of an "INT" parameter
    juce::String minimumText;
    juce::String maximumText;
    int bypassFlag = 0;      // 1 bypass parameter, -1 not, untouched by the lookup by type id
    int numVals = 0;         // filled by the lookup by type id only
    bool stringVals = false; // filled by the name lookups only
};

class ProfileManager : public iResourceManager
{
    QE_DECLARE_SINGLETON (ProfileManager)

public:
    ProfileManager();
    ~ProfileManager() override;

    static constexpr int maxTypes = 107;
    static constexpr int maxVariants = 128;
    static constexpr int maxDefaultParams = 200;
    static constexpr int maxStickyParams = 1056;

    /** Chooses the profile of the current model and firmware ("<name>_<major>_<minor>.profile", else "default.profile"
        in "Profiles/<name>"), loads it and rebuilds the tables. False when none loaded: a missing file keeps the
        earlier profile; a document that is not a profile leaves none. The failure is shown to the user through the
        dialog service. */
    bool loadProfile();

    /** Loads one profile file without dialogs and rebuilds the tables; the result carries the reason of a failure.
        Takes the tables prepareProfile read when they are of this file, unchanged since. */
    juce::Result loadProfileFile (const juce::File& file);

    /** The file loadProfile chooses for the current model (3 while none is set) and firmware. */
    juce::File chooseProfileFile() const;

    /** The file loadProfile chooses for that model (3 for one below 0) and firmware. Any thread. */
    static juce::File chooseProfileFileFor (int model, int firmwareMajor, int firmwareMinor);

    /** Starts reading the file loadProfile would choose now on a worker thread, so that the configuration step finds
        it read. Message thread. */
    void prepareProfile();

    /** Starts reading file on a worker thread unless it is being read already; a read of another file is dropped.
        Nothing is started for a file that does not exist. Message thread. */
    void prepareProfileFile (const juce::File& file);

    /** Whether prepareProfile's worker has finished reading (false when none was started). */
    bool isPreparedProfileReady() const;

    /** Whether the last load took the tables prepareProfile read. */
    bool wasLastLoadPrepared() const noexcept { return lastLoadPrepared; }

    /** How long a load waits for the worker before it reads the file itself. */
    static constexpr int preparedProfileWaitMs = 3000;

    /** Reads a file as a profile: ok only for a "PROFILE" root. The earlier profile is dropped first; the model's
        tables are not rebuilt. */
    juce::Result loadDocument (const juce::File& file);
    /** Writes the profile in use as it was loaded (its file's bytes, checked unchanged) through a checked temporary
        file. */
    juce::Result saveDocument (const juce::File& file) const;
    juce::String getDocumentTitle() const;
    juce::File getLastDocumentOpened() const;
    void setLastDocumentOpened (const juce::File& file);

    /** Whether a profile is loaded. Any thread. */
    bool hasProfile() const;

    //==============================================================================
    /** Any thread. */
    bool getParameterInfo (int typeID, int paramID, ParameterInfo& info) const;
    bool getParameterInfo (const juce::String& typeName, const juce::String& paramName, ParameterInfo& info) const;
    bool getParameterInfo (const juce::String& typeName, int paramID, ParameterInfo& info) const;

    /** The entry of the defaults table; 0 outside its bounds. Any thread. */
    double getParameterDefault (int typeID, int paramID, int variant) const noexcept;
    /** Any thread. */
    double getParameterDefault (const juce::String& typeName, int paramID, int variant) const;
    /** The value type ("INT", "LIN", "LOG", ...) of a second-generation parameter; empty when there is none. Unlike
        getParameterInfo it reads nothing of the model configuration. Any thread. */
    juce::String getParameterType (int typeID, int paramID) const;
    double getParameterMaximum (int typeID, int paramID, int variant) const;
    double getParamVal (int typeID, int paramID, int variant, const juce::String& attribute) const;

    /** The value names of a parameter as the effect editor's menus list them: "item0" onwards, up to the first name
        missing or numVals (at most 4096). Second generation: of the first Effect named typeName whose first child
        holds the parameter; first generation: of the first Parameter of that effect type and id. Any thread. */
    juce::StringArray getValueNames (const juce::String& typeName, int paramID) const;
    /** As getValueNames, from the first Parameter with that id in any child of the Effects named typeName; when none
        holds it, getValueNames. Any thread. */
    juce::StringArray getSubtypeValueNames (const juce::String& typeName, int paramID) const;

    juce::String getAmpName (int index, int paramID) const;
    juce::String getCabName (int index, bool fallBack) const;
    juce::String getUserCabName (int index, bool fallBack) const;
    int getNumUserCabs() const;
    int getNumFactoryCabs() const;
    int getNumVariants (int typeID) const;
    int getNumParameters (const juce::String& typeName) const;
    int getNumParameters (int id, bool byTypeID) const;
    int getNumEffectTypes() const;
    int getTypeParamaterID (int typeID) const;
    bool getParameterIsStickyFromConfig (int typeID, int paramID) const;

    juce::String getDocumentPath() const;
    juce::String getName() const override { return "ProfileManager"; }

    //==============================================================================
    // The tables the second-generation unit model reads while it initialises effects and changes their types.

    /** Parameter count of type k; 0 beyond the table. */
    int getNumParametersForType (int type) const noexcept;
    /** Whether type k lies within the tables built from the profile. */
    bool isTypeInTables (int type) const noexcept;
    /** Id of type k's type parameter; -1 for none; 0 beyond the table. */
    int getTypeParamIDForType (int type) const noexcept;
    /** Name of type k's type parameter ("NULL", "SHUNT" for 0 and 1). */
    juce::String getTypeParamNameForType (int type) const;
    /** Raw default of (type, variant, parameter); 0 outside the table. */
    int getDefaultFromTable (int type, int variant, int paramID) const noexcept;
    /** The configuration's sticky flag of (type, parameter); false outside the table. */
    bool isSticky (int type, int paramID) const noexcept;
    /** The amplifier-model default of parameter 71 (column 0) or 70 (column 1) for amp parameter 69 = row. False when
        the row is outside 0 .. 7. */
    bool getModeDefault (int row, int column, int& value) const noexcept;

    /** Hooks of the unit's transfer host: its cached cabinet names and a request to read them all from the unit. Null
        while no unit protocol is in use. */
    std::function<bool (int index, juce::String& name)> getCachedCabName;
    std::function<void()> requestCabNamesFromUnit;
    bool areCabinetNameHooksInstalled() const noexcept
    {
        return getCachedCabName != nullptr && requestCabNamesFromUnit != nullptr;
    }

private:
    const ProfileTables::Parameter* findSecondGenParameter (int typeID, int paramID) const;
    const ProfileTables::Parameter* findParameterByTypeName (const juce::String& typeName, int paramID) const;
    const ProfileTables::Effect* findEffect (int typeID) const;
    bool getParameterInfoByNames (const juce::String& typeName, const juce::String& paramName,
                                  ParameterInfo& info) const;
    static bool isSecondGeneration() noexcept;
    void rebuildTables();

    mutable juce::ReadWriteLock profileLock; // written while a profile loads, read by the any-thread lookups
    std::unique_ptr<const ProfileTables> profileTables; // null while no profile is loaded
    PreparedFileRead<ProfileTables> prepared;           // message thread
    bool lastLoadPrepared = false;
    std::vector<int> numParametersByType;
    std::vector<int> typeParamIDByType;
    /** Where one type's defaults and sticky flags sit in the tables, sized by what the loaded profile holds. */
    struct TypeTables
    {
        size_t defaultsAt = 0; // first of variants x parameters defaults, [variant][parameter]
        size_t stickyAt = 0;   // first of parameters sticky flags
        int variants = 0;
        int parameters = 0;
    };
    std::vector<TypeTables> typeTables; // by type
    std::vector<int> defaultTable;
    juce::StringArray typeParamNameByType;
    std::vector<uint8_t> stickyTable;
    juce::StringArray cabNames;
    juce::File documentFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProfileManager)
};
