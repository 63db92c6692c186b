/*
 * Loads the effect profile that matches the connected model and firmware, and answers questions
 * about effect types, parameters, defaults, value names and cabinets. A load reads the document
 * into ProfileTables before it takes profileLock for writing, swaps the tables in and derives flat
 * per-type lists from them together with the configuration XML. Queries by name search the profile
 * tables under the read lock, while the short per-type queries index the derived lists. The two
 * generations differ throughout: the second nests parameters in variants of an Effect, the first
 * keeps them in one flat list at the root.
 */
#include "core/ProfileManager.h"

#include "core/ConfigManager.h"
#include "core/EngineConstants.h"
#include "core/ModelNames.h"
#include "core/RecentFilesSetting.h"
#include "core/SettingsKeys.h"
#include "framework/DialogService.h"
#include "framework/PlatformPaths.h"

#include <algorithm>
#include <cmath>

QE_IMPLEMENT_SINGLETON (ProfileManager)

namespace
{
// Bounds on what a profile document may make the reader walk; documents beyond them are cut, never trusted.
static constexpr int maxValueNames = 4096;

// clang-format off
const int modeDefaults[8][3] = {
    { 0, 65534, 0 }, { 0, 65534, 0 }, { 42631, 15927, 0 }, { 32767, 26079, 0 },
    { 32767, 26079, 0 }, { 32767, 26079, 0 }, { 42631, 45806, 0 }, { 0, 6351, 0 },
};
// clang-format on

const juce::XmlElement* configRoot()
{
    // Both the manager and its XML may be null early on, so callers check the root before they
    // look for a child and then answer as if the entry did not exist.
    auto* config = ConfigManager::getInstance();
    return config != nullptr ? config->getConfigXml() : nullptr;
}

const juce::XmlElement* configParameterList (int typeID)
{
    const auto* root = configRoot();
    const auto* lists = root != nullptr ? root->getChildByName ("EffectParameterLists") : nullptr;
    if (lists == nullptr)
        return nullptr;
    for (auto* parameters : lists->getChildWithTagNameIterator ("EffectParameters"))
        if (parameters->getIntAttribute ("typeID") == typeID)
            return parameters;
    return nullptr;
}

using Parameter = ProfileTables::Parameter;

int clampCount (int n)
{
    // Guards loops and allocations that run on a count from the document: -5 becomes 0 and 1000000
    // becomes 4096.
    return std::clamp (n, 0, maxValueNames);
}

/** The Parameter with that id in an Effect's first child element (its first Variant). */
const Parameter* parameterOfFirstChild (const ProfileTables::Effect& effect, int paramID)
{
    // Kind, unit and range of a second-generation parameter are taken from the first variant
    // alone. Lookups that depend on the variant, such as getParamVal, walk the children
    // themselves.
    return effect.children.empty() ? nullptr : ProfileTables::findParameter (effect.children.front(), paramID);
}

// The kind rules: minimum, maximum, real range and step of a profile Parameter.
double applyKindRules (const ProfileTables& tables, const Parameter& parameter, ParameterInfo& info,
                       const juce::String& minimumText)
{
    const double pmin = parameter.minimum;
    const double pmax = parameter.maximum;
    double step = 1.0;

    // 16B values are widened at both ends and the real range is in thousandths. With a minimum of
    // 50 and a maximum of 968, info.maximum is 1000 and realMaximum 1.0, while info.minimum is 20
    // and realMinimum 0.020. When the minimum's text is "OFF", info.minimum drops to 19, one step
    // below the real range, and realMinimum stays 0.020. This is why callers must have the minimum
    // text before they call this.
    if (info.paramType == "16B")
    {
        info.maximum = pmax + 32.0;
        info.minimum = minimumText == "OFF" ? pmin - 31.0 : pmin - 30.0;
        info.realMaximum = (pmax + 32.0) / 1000.0;
        info.realMinimum = (pmin - 31.0) / 1000.0 + 0.001;
    }
    else
    {
        info.minimum = info.realMinimum = pmin;
        info.maximum = info.realMaximum = pmax;
        if (info.paramType == "INT")
        {
            const int names = clampCount (parameter.numVals);
            // Names are appended, so the caller has to pass a ParameterInfo whose items are still
            // empty; a reused one would keep the old names in front and shift every index.
            info.items.ensureStorageAllocated (names);
            for (int n = 0; n < names; ++n)
                info.items.add (tables.getValueName (parameter, n));
            // The spacing of a list comes from its first two names read as numbers: "10" and "20"
            // give a step of 10. Names that don't begin with a number both read as 0 and give a
            // step of 0.
            if (tables.hasValueName (parameter, 0) && tables.hasValueName (parameter, 1))
                step =
                    tables.getValueName (parameter, 1).getIntValue() - tables.getValueName (parameter, 0).getIntValue();
        }
    }
    return step;
}

void applyCommonFields (const Parameter& parameter, ParameterInfo& info, double step)
{
    info.rangeFactor = 1.0;
    info.unit = parameter.unit;
    info.defaultValue = parameter.defaultValue;
    // The clamp keeps the power of ten finite and above zero whatever the document holds. A step
    // of 1 with precision 2 gives an interval of 0.01; a precision of 0 or less leaves the step as
    // it is.
    const int precision = std::clamp (parameter.precision, -30, 30);
    info.interval = precision > 0 ? step / std::pow (10.0, precision) : step;
}

void applyCorrections (ParameterInfo& info, bool multiTap)
{
    // A logarithmic scale can't begin at zero, so a zero minimum is lifted to a small positive
    // value chosen by the size of the range: a maximum of 10 gives 0.098, a maximum of 20000 gives
    // 0.001.
    if (info.paramType == "LOG" && info.minimum == 0.0)
        info.minimum = info.realMinimum = info.maximum <= 10.0 ? 0.098 : 0.001;
    // Parameters 0 to 3 of the multi-tap effect get a fixed range that replaces whatever the
    // profile says, including a minimum just lifted by the rule above.
    if (multiTap && info.paramID <= 3)
    {
        info.minimum = info.realMinimum = 10.0;
        info.maximum = info.realMaximum = 2000.0;
    }
    // An empty range would make any scaling by maximum minus minimum divide by zero. The real
    // range is left alone, so it still shows the single value of the profile.
    if (info.minimum == info.maximum)
    {
        info.minimum = 0.0;
        info.maximum = 1.0;
    }
}
} // namespace

ProfileManager::ProfileManager() = default;

ProfileManager::~ProfileManager()
{
    // Lets go of the early read while the object is still whole, before the singleton pointer is
    // cleared.
    prepared.drop();
    clearSingletonInstance();
}

bool ProfileManager::isSecondGeneration() noexcept
{
    return gQOR_FX_MODEL_NUM == 3;
}

juce::String ProfileManager::getDocumentPath() const
{
    return ConfigManager::getDocumentPath();
}

//==============================================================================
juce::File ProfileManager::chooseProfileFile() const
{
    return chooseProfileFileFor (gQOR_FX_MODEL_NUM, gQOR_FX_FIRMWARE_VERSION_MAJOR, gQOR_FX_FIRMWARE_VERSION_MINOR);
}

juce::File ProfileManager::chooseProfileFileFor (int model, int firmwareMajor, int firmwareMinor)
{
    // The configuration step makes an unset model 3 before it loads: the same choice here.
    const auto name = ModelNames::getNameFromModelNum (model < 0 ? 3 : model);
    // For firmware 2.1 this looks for the model's name followed by "_2_1.profile" in the model's
    // own folder, and falls back to default.profile there. The fallback is returned without a
    // check that it exists; loadProfileFile makes that check and reports it. The path is put
    // together with backslashes on every platform, so it has to go through toPlatformPath before
    // it becomes a File.
    const auto folder = ConfigManager::getDocumentPath() + "\\Profiles\\" + name + "\\";
    juce::File file (PlatformPaths::toPlatformPath (folder + name + "_" + juce::String (firmwareMajor) + "_"
                                                    + juce::String (firmwareMinor) + ".profile"));
    if (! file.existsAsFile())
        file = juce::File (PlatformPaths::toPlatformPath (folder + "default.profile"));
    return file;
}

void ProfileManager::prepareProfile()
{
    // Picks the file by the same rule as loadProfile, so the early read serves the load as long as
    // model and firmware don't change in between.
    prepareProfileFile (chooseProfileFile());
}

void ProfileManager::prepareProfileFile (const juce::File& file)
{
    // The reader captures nothing of this object: it fills tables of its own, and profileTables
    // stays untouched until loadProfileFile takes the result over.
    prepared.start (file, [] (const juce::File& toRead, std::unique_ptr<ProfileTables>& tables)
                    { return ProfileTables::read (toRead, tables); });
}

bool ProfileManager::isPreparedProfileReady() const
{
    return prepared.isReady();
}

// Shows the failure to the user itself, so callers need no message of their own. The recent files
// entry and the request for cabinet names follow a successful load only.
bool ProfileManager::loadProfile()
{
    const auto file = chooseProfileFile();
    const auto result = loadProfileFile (file);
    if (result.failed())
    {
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Failed to open file...",
                                          "There was an error while trying to load the file:\n\n"
                                              + file.getFullPathName() + "\n\n" + result.getErrorMessage());
        return false;
    }

    setLastDocumentOpened (file);
    // The hook may be unset, and it is called after loadProfileFile has returned, so profileLock
    // is no longer held and the hook may query this object.
    if (isSecondGeneration() && requestCabNamesFromUnit != nullptr)
        requestCabNamesFromUnit();
    return true;
}

juce::Result ProfileManager::loadProfileFile (const juce::File& file)
{
    // Leaves before anything is taken or replaced, so a missing file keeps the current profile and
    // the early read as they were.
    if (! file.existsAsFile())
        return juce::Result::fail ("The file doesn't exist");

    std::unique_ptr<ProfileTables> loaded;
    // The early read has one chance, the first load after it; the wait is bounded, after it the load reads itself.
    const auto preparedResult = prepared.take (file, preparedProfileWaitMs, loaded);
    // A prepared result counts even when it is a failure: the file is then not read a second time.
    // Only an empty optional leads to a read on this thread.
    lastLoadPrepared = preparedResult.has_value();
    const auto result = lastLoadPrepared ? *preparedResult : ProfileTables::read (file, loaded);

    // Lookups on other threads see the old profile or the new one whole, never a mix.
    const juce::ScopedWriteLock sl (profileLock);
    profileTables = std::move (loaded);
    if (result.failed())
        return result;

    // Reached after a good read only, with the write lock still held, so that title, tables and
    // derived lists change together for readers that take the lock.
    documentFile = file;
    rebuildTables();
    return juce::Result::ok();
}

// Swaps the document alone: documentFile and the lists made by rebuildTables are not updated here.
// Use loadProfileFile when the per-type lookups have to follow the new profile.
juce::Result ProfileManager::loadDocument (const juce::File& file)
{
    std::unique_ptr<ProfileTables> loaded;
    const auto result = ProfileTables::read (file, loaded);
    const juce::ScopedWriteLock sl (profileLock);
    profileTables = std::move (loaded);
    return result;
}

juce::Result ProfileManager::saveDocument (const juce::File& file) const
{
    // The read lock is held for the whole write, so a load on another thread can't replace the
    // tables while they are being written out.
    const juce::ScopedReadLock sl (profileLock);
    if (profileTables == nullptr)
        return juce::Result::fail ("Couldn't write Profile");
    const auto written = profileTables->writeSourceTo (file);
    return written.wasOk() ? written : juce::Result::fail ("Couldn't write Profile\n" + written.getErrorMessage());
}

bool ProfileManager::hasProfile() const
{
    const juce::ScopedReadLock sl (profileLock);
    return profileTables != nullptr;
}

juce::String ProfileManager::getDocumentTitle() const
{
    return documentFile.existsAsFile() ? documentFile.getFileNameWithoutExtension() : juce::String ("Profile");
}

juce::File ProfileManager::getLastDocumentOpened() const
{
    return RecentFilesSetting::getFirst ("recentProfileFiles");
}

void ProfileManager::setLastDocumentOpened (const juce::File& file)
{
    RecentFilesSetting::add ("recentProfileFiles", file);
}

// Call this with profileLock held for writing and profileTables set. The queries used below take
// the read lock again, which juce::ReadWriteLock grants to the thread that already holds the write
// lock.
void ProfileManager::rebuildTables()
{
    // Types 0 and 1 are the built-in "NULL" and "SHUNT" and have no entry in the profile, hence
    // the 2 added. A profile with 30 effect types gives 32, and the loops below cover types 2 to
    // 31. The cap at maxTypes bounds the lists whatever the document holds.
    const int numTypes = std::min (getNumEffectTypes() + 2, maxTypes);
    // Writes one entry and grows the list with zeros up to it, so entries can be set without
    // sizing the list first.
    const auto put = [] (std::vector<int>& list, int k, int value)
    {
        if ((int) list.size() <= k)
            list.resize ((size_t) k + 1, 0);
        list[(size_t) k] = value;
    };

    // Nothing of an earlier profile stays: a smaller one must not keep the types or cabinet names it lacks. The
    // lists shrink in place, so that the lock-free lookups of a type never meet memory that has been let go.
    const auto typesKept = (size_t) std::max (numTypes, 2);
    numParametersByType.resize (std::min (numParametersByType.size(), typesKept));
    typeParamIDByType.resize (std::min (typeParamIDByType.size(), isSecondGeneration() ? typesKept : 0));
    typeParamNameByType.removeRange (isSecondGeneration() ? (int) typesKept : 0, typeParamNameByType.size());
    cabNames.clear();

    put (numParametersByType, 0, 0);
    put (numParametersByType, 1, 0);
    for (int k = 2; k < numTypes; ++k)
        put (numParametersByType, k, getNumParameters (k, true));

    // Offsets of an earlier profile would point into the wrong place, so the per-type entries are
    // replaced before the two flat tables they index are emptied and refilled.
    typeTables.assign ((size_t) std::max (numTypes, 0), {});
    defaultTable.clear();
    stickyTable.clear();

    if (isSecondGeneration())
    {
        put (typeParamIDByType, 0, -1);
        put (typeParamIDByType, 1, -1);
        while (typeParamNameByType.size() < 2)
            typeParamNameByType.add ({});
        typeParamNameByType.set (0, "NULL");
        typeParamNameByType.set (1, "SHUNT");

        auto* config = ConfigManager::getInstance();
        for (int k = 2; k < numTypes; ++k)
        {
            const int typeParam = getTypeParamaterID (k);
            put (typeParamIDByType, k, typeParam);
            typeParamNameByType.set (k, config != nullptr ? config->getParamNameFromParamID (k, typeParam)
                                                          : juce::String());

            // The parameter count goes through the configuration's effect pool to find the type's
            // name, so a type that the pool lacks counts 0 and gets no defaults. Both caps bound
            // the memory a document can claim.
            const int n = std::min (getNumParameters (k, true), maxDefaultParams);
            const int variants = std::min (getNumVariants (k), maxVariants);
            if (n < 1)
                continue;

            const auto* effect = findEffect (k);

            auto& tables = typeTables[(size_t) k];
            tables.variants = std::max (variants, 0);
            tables.parameters = n;
            tables.defaultsAt = defaultTable.size();
            tables.stickyAt = stickyTable.size();
            // Each type owns a block of variants times n integers in one flat table. With n = 10
            // and a block at 200, parameter 4 of variant 2 sits at 200 + 2 * 10 + 4 = 224;
            // getDefaultFromTable computes the same index, so the two must change together.
            defaultTable.resize (defaultTable.size() + (size_t) tables.variants * (size_t) n, 0);
            stickyTable.resize (stickyTable.size() + (size_t) std::min (n, maxStickyParams), 0);

            // Marks the cells already written, so that when a variant or parameter id occurs twice
            // the first one in the document wins.
            std::vector<bool> seen ((size_t) maxVariants * (size_t) n, false);
            if (effect != nullptr)
                for (const auto& variant : effect->children)
                {
                    const int v = variant.variantID;
                    // The limit is the number of children, so ids have to run from 0 without gaps:
                    // with three children numbered 0, 1 and 5 the last one is skipped and row 2
                    // keeps its zeros.
                    if (v < 0 || v >= variants)
                        continue;
                    for (const auto& parameter : variant.parameters)
                    {
                        const int i = parameter.paramID;
                        if (i < 0 || i >= n || seen[(size_t) v * (size_t) n + (size_t) i])
                            continue;
                        seen[(size_t) v * (size_t) n + (size_t) i] = true;
                        const double value = parameter.defaultValue;
                        // Converting a double outside the range of int is undefined, so the value
                        // is clamped first, and NaN or infinity becomes 0. The fraction is cut
                        // off: 0.75 is stored as 0.
                        defaultTable[tables.defaultsAt + (size_t) v * (size_t) n + (size_t) i] =
                            std::isfinite (value) ? (int) std::clamp (value, -2.0e9, 2.0e9) : 0;
                    }
                }

            if (const auto* list = configParameterList (k))
                for (auto* parameter : list->getChildWithTagNameIterator ("EffectParameter"))
                {
                    const int i = parameter->getIntAttribute ("id");
                    // The sticky block holds at most maxStickyParams entries; ids past it are
                    // ignored here and isSticky answers false for them.
                    if (i >= 0 && i < std::min (n, maxStickyParams) && parameter->getBoolAttribute ("sticky"))
                        stickyTable[tables.stickyAt + (size_t) i] = 1;
                }
        }

        // The names of parameter 0 of type 6 serve twice: the counts of user and factory cabinets
        // come from their prefixes, and they stand in for any cabinet the configuration has no
        // name for. The total can't exceed the number of names, as no name begins with both
        // prefixes, so the index below stays in range.
        ParameterInfo selector;
        getParameterInfo (6, 0, selector);
        gQOR_FX_TAVO_NUM_CABS_USER = getNumUserCabs();
        gQOR_FX_TAVO_NUM_CABS_FACTORY = getNumFactoryCabs();
        gQOR_FX_TAVO_NUM_CABS_TOTAL = gQOR_FX_TAVO_NUM_CABS_USER + gQOR_FX_TAVO_NUM_CABS_FACTORY;
        for (int c = 0; c < gQOR_FX_TAVO_NUM_CABS_TOTAL; ++c)
        {
            auto cabName = config != nullptr ? config->getCabName (c) : juce::String();
            if (cabName.isEmpty())
                cabName = selector.items[c];
            while (cabNames.size() <= c)
                cabNames.add ({});
            cabNames.set (c, cabName);
        }
    }
    else
    {
        for (const auto& parameter : profileTables->getRootParameters())
        {
            if (parameter.effectType != "Cab" || parameter.paramID != 0)
                continue;
            // First-generation profiles carry no count that is used here: the cabinet names are
            // read until the first empty one, or until maxValueNames.
            for (int n = 0; n < maxValueNames && profileTables->getValueName (parameter, n).isNotEmpty(); ++n)
            {
                while (cabNames.size() <= n)
                    cabNames.add ({});
                cabNames.set (n, profileTables->getValueName (parameter, n));
            }
        }
    }
}

//==============================================================================
const ProfileTables::Effect* ProfileManager::findEffect (int typeID) const
{
    // The result points into profileTables, so the caller must hold profileLock for as long as it
    // uses the pointer. The same goes for the other find functions below.
    if (profileTables != nullptr)
        for (const auto& effect : profileTables->getEffects())
            if (effect.typeID == typeID)
                return &effect;
    return nullptr;
}

const Parameter* ProfileManager::findSecondGenParameter (int typeID, int paramID) const
{
    if (profileTables == nullptr)
        return nullptr;
    // The search goes on when an Effect of the right type lacks the parameter in its first child,
    // so a later Effect with the same typeID can still supply it. findEffect, by contrast, stops
    // at the first match.
    for (const auto& effect : profileTables->getEffects())
        if (effect.typeID == typeID)
            if (const auto* parameter = parameterOfFirstChild (effect, paramID))
                return parameter;
    return nullptr;
}

const Parameter* ProfileManager::findParameterByTypeName (const juce::String& typeName, int paramID) const
{
    if (profileTables == nullptr)
        return nullptr;
    if (isSecondGeneration())
    {
        for (const auto& effect : profileTables->getEffects())
            if (effect.effectType == typeName)
                if (const auto* parameter = parameterOfFirstChild (effect, paramID))
                    return parameter;
        return nullptr;
    }
    for (const auto& parameter : profileTables->getRootParameters())
        if (parameter.effectType == typeName && parameter.paramID == paramID)
            return &parameter;
    return nullptr;
}

bool ProfileManager::getParameterInfo (int typeID, int paramID, ParameterInfo& info) const
{
    const juce::ScopedReadLock sl (profileLock);
    if (! isSecondGeneration())
        return false;
    const auto* parameter = findSecondGenParameter (typeID, paramID);
    if (parameter == nullptr)
        return false;

    if (auto* config = ConfigManager::getInstance())
    {
        // The configuration's texts are fetched first because applyKindRules compares the minimum
        // text with "OFF". Without a configuration the caller's texts stay in place.
        info.minimumText = config->getMinVal (typeID, paramID);
        info.maximumText = config->getMaxVal (typeID, paramID);
    }
    info.numVals = parameter->numVals;
    info.paramType = parameter->paramType;
    const double step = applyKindRules (*profileTables, *parameter, info, info.minimumText);
    applyCommonFields (*parameter, info, step);
    info.paramID = parameter->paramID;
    info.modifierID = -1;
    applyCorrections (info, typeID == 9);
    return true;
}

bool ProfileManager::getParameterInfoByNames (const juce::String& typeName, const juce::String& paramName,
                                              ParameterInfo& info) const
{
    const auto* root = configRoot();
    const auto* lists = root != nullptr ? root->getChildByName ("EffectParameterLists") : nullptr;
    const juce::ScopedReadLock sl (profileLock);
    if (lists == nullptr || profileTables == nullptr)
        return false;

    // The configuration turns the names into an id, and the profile then supplies the values for
    // that id. An entry without a valid id ends the search with false, while one whose id the
    // profile lacks is passed over in favour of a later entry of the same name.
    for (auto* parameters : lists->getChildWithTagNameIterator ("EffectParameters"))
    {
        if (parameters->getStringAttribute ("name") != typeName)
            continue;
        const int bypassParam = parameters->getIntAttribute ("bypassParam", -1);

        for (auto* entry : parameters->getChildWithTagNameIterator ("EffectParameter"))
        {
            if (entry->getStringAttribute ("name") != paramName)
                continue;
            const int id = entry->getIntAttribute ("id", -1);
            if (id < 0)
                return false;
            const auto* parameter = findParameterByTypeName (typeName, id);
            if (parameter == nullptr)
                continue;

            // The text of the lowest value lives in the configuration for the second generation
            // and in the profile for the first; the "OFF" rule for 16B needs it either way.
            const auto minimumText = isSecondGeneration() ? entry->getStringAttribute ("minVal") : parameter->zeroVal;
            info.paramType = parameter->paramType;
            const double step = applyKindRules (*profileTables, *parameter, info, minimumText);
            applyCommonFields (*parameter, info, step);
            info.paramID = id;
            info.modifierID = entry->getIntAttribute ("modifierID");
            info.minimumText = minimumText;
            if (isSecondGeneration())
                info.maximumText = entry->getStringAttribute ("maxVal");

            if (isSecondGeneration() && bypassParam == id)
            {
                // The bypass parameter's modifier is moved up by 100, once: 5 becomes 105, and a
                // value already at 100 or above is kept.
                if (info.modifierID <= 99)
                    info.modifierID += 100;
                info.bypassFlag = 1;
            }
            else
            {
                info.bypassFlag = -1;
            }
            info.stringVals = entry->getBoolAttribute ("stringVals");
            applyCorrections (info, typeName == "MultiTap");
            return true;
        }
    }
    return false;
}

bool ProfileManager::getParameterInfo (const juce::String& typeName, const juce::String& paramName,
                                       ParameterInfo& info) const
{
    return getParameterInfoByNames (typeName, paramName, info);
}

// Translates the id into the configuration's name and hands over to the lookup by names, so both
// ways of asking give the same corrections and flags.
bool ProfileManager::getParameterInfo (const juce::String& typeName, int paramID, ParameterInfo& info) const
{
    const auto* root = configRoot();
    const auto* lists = root != nullptr ? root->getChildByName ("EffectParameterLists") : nullptr;
    if (lists == nullptr)
        return false;

    juce::String paramName;
    for (auto* parameters : lists->getChildWithTagNameIterator ("EffectParameters"))
        if (parameters->getStringAttribute ("name") == typeName)
            for (auto* entry : parameters->getChildWithTagNameIterator ("EffectParameter"))
                if (entry->getIntAttribute ("id") == paramID)
                    paramName = entry->getStringAttribute ("name"); // the last match wins
    return getParameterInfoByNames (typeName, paramName, info);
}

//==============================================================================
double ProfileManager::getParameterDefault (int typeID, int paramID, int variant) const noexcept
{
    // Answers from the flat table, where defaults are whole numbers. The overload by type name
    // reads the profile itself and keeps fractions: a default of 0.75 comes back as 0 here and as
    // 0.75 there.
    const juce::ScopedReadLock sl (profileLock);
    return getDefaultFromTable (typeID, variant, paramID);
}

double ProfileManager::getParameterDefault (const juce::String& typeName, int paramID, int variant) const
{
    const juce::ScopedReadLock sl (profileLock);
    if (profileTables == nullptr)
        return 0.0;
    // First-generation parameters have no variants, so the variant argument plays no part.
    if (! isSecondGeneration())
    {
        const auto* parameter = findParameterByTypeName (typeName, paramID);
        return parameter != nullptr ? parameter->defaultValue : 0.0;
    }
    for (const auto& effect : profileTables->getEffects())
    {
        if (effect.effectType != typeName)
            continue;
        for (const auto& v : effect.children)
            if (v.isVariant && v.variantID == variant)
                if (const auto* parameter = ProfileTables::findParameter (v, paramID))
                    return parameter->defaultValue;
    }
    return 0.0;
}

juce::String ProfileManager::getParameterType (int typeID, int paramID) const
{
    const juce::ScopedReadLock sl (profileLock);
    if (! isSecondGeneration())
        return {};
    const auto* parameter = findSecondGenParameter (typeID, paramID);
    return parameter != nullptr ? parameter->paramType : juce::String();
}

double ProfileManager::getParameterMaximum (int typeID, int paramID, int variant) const
{
    return getParamVal (typeID, paramID, variant, "maximum");
}

double ProfileManager::getParamVal (int typeID, int paramID, int variant, const juce::String& attribute) const
{
    const juce::ScopedReadLock sl (profileLock);
    if (! isSecondGeneration() || profileTables == nullptr)
        return 0.0;
    for (const auto& effect : profileTables->getEffects())
    {
        if (effect.typeID != typeID)
            continue;
        for (const auto& v : effect.children)
            if (v.isVariant && v.variantID == variant)
                if (const auto* parameter = ProfileTables::findParameter (v, paramID))
                    return profileTables->getAttributeAsDouble (*parameter, attribute);
    }
    return 0.0;
}

namespace
{
juce::StringArray menuValueNames (const ProfileTables& tables, const Parameter& parameter)
{
    juce::StringArray names;
    const int count = clampCount (parameter.numVals);
    // Stops at the first gap, so a menu may be shorter than numVals. The items in ParameterInfo
    // are different: they get an entry for each index up to the clamped count.
    for (int n = 0; n < count && tables.hasValueName (parameter, n); ++n)
        names.add (tables.getValueName (parameter, n));
    return names;
}

/** The id the editor's menus read: -1 for a Parameter without one. */
int menuId (const Parameter& parameter)
{
    return parameter.hasParamID ? parameter.paramID : -1;
}

const Parameter* menuParameter (const ProfileTables::Child& child, int paramID)
{
    // Goes by menuId, so a Parameter without an id is found by asking for -1 and is not mistaken
    // for parameter 0.
    for (const auto& parameter : child.parameters)
        if (menuId (parameter) == paramID)
            return &parameter;
    return nullptr;
}
} // namespace

juce::StringArray ProfileManager::getValueNames (const juce::String& typeName, int paramID) const
{
    const juce::ScopedReadLock sl (profileLock);
    if (profileTables == nullptr)
        return {};
    if (isSecondGeneration())
    {
        for (const auto& effect : profileTables->getEffects())
            if (effect.effectType == typeName && ! effect.children.empty())
                if (const auto* parameter = menuParameter (effect.children.front(), paramID))
                    return menuValueNames (*profileTables, *parameter);
        return {};
    }
    for (const auto& parameter : profileTables->getRootParameters())
        if (parameter.effectType == typeName && menuId (parameter) == paramID)
            return menuValueNames (*profileTables, parameter);
    return {};
}

juce::StringArray ProfileManager::getSubtypeValueNames (const juce::String& typeName, int paramID) const
{
    {
        // Searches all the variants of the type, not just the first, and takes the first hit. The
        // inner block ends the lock before the fallback, which takes it again for itself.
        const juce::ScopedReadLock sl (profileLock);
        if (profileTables == nullptr)
            return {};
        for (const auto& effect : profileTables->getEffects())
            if (effect.effectType == typeName)
                for (const auto& child : effect.children)
                    if (const auto* parameter = menuParameter (child, paramID))
                        return menuValueNames (*profileTables, *parameter);
    }
    return getValueNames (typeName, paramID);
}

juce::String ProfileManager::getAmpName (int index, int paramID) const
{
    const juce::ScopedReadLock sl (profileLock);
    if (index < 0 || paramID < 0 || profileTables == nullptr)
        return {};
    const auto* parameter = findParameterByTypeName ("Amp", paramID);
    return parameter != nullptr ? profileTables->getValueName (*parameter, index) : juce::String();
}

juce::String ProfileManager::getCabName (int index, bool fallBack) const
{
    if (index < 0)
        return {};
    // The hook has three outcomes: false goes on to the names from the profile, true with a name
    // returns that name, and true with an empty name returns nothing unless fallBack allows the
    // profile's name. It runs before profileLock is taken, so the hook is free to take locks of
    // its own.
    if (isSecondGeneration() && index < gQOR_FX_TAVO_NUM_CABS_TOTAL && getCachedCabName != nullptr)
    {
        juce::String cached;
        if (getCachedCabName (index, cached))
        {
            if (cached.isNotEmpty())
                return cached;
            if (! fallBack)
                return {};
        }
    }
    const juce::ScopedReadLock sl (profileLock);
    return index < cabNames.size() ? cabNames[index] : juce::String();
}

juce::String ProfileManager::getUserCabName (int index, bool fallBack) const
{
    // User cabinets follow the factory ones in the common numbering: with 20 factory cabinets user
    // cabinet 0 is index 20. The first generation has a fixed start at 10.
    return getCabName (index + (isSecondGeneration() ? gQOR_FX_TAVO_NUM_CABS_FACTORY : 10), fallBack);
}

int ProfileManager::getNumUserCabs() const
{
    ParameterInfo info;
    if (! isSecondGeneration() || ! getParameterInfo (6, 0, info))
        return 0;
    int count = 0;
    // numVals comes straight from the document while items was cut at maxValueNames, so the
    // smaller of the two bounds the loop.
    for (int n = 0; n < std::min (info.numVals, info.items.size()); ++n)
        count += info.items[n].startsWith ("USER") ? 1 : 0;
    return count;
}

int ProfileManager::getNumFactoryCabs() const
{
    ParameterInfo info;
    if (! isSecondGeneration() || ! getParameterInfo (6, 0, info))
        return 0;
    int count = 0;
    for (int n = 0; n < std::min (info.numVals, info.items.size()); ++n)
        count += info.items[n].startsWith ("FACTORY") ? 1 : 0;
    return count;
}

int ProfileManager::getNumVariants (int typeID) const
{
    const juce::ScopedReadLock sl (profileLock);
    const auto* effect = findEffect (typeID);
    // Counts the children of the first matching Effect, without asking whether each one is marked
    // as a variant.
    return effect != nullptr ? (int) effect->children.size() : 0;
}

int ProfileManager::getNumParameters (const juce::String& typeName) const
{
    const juce::ScopedReadLock sl (profileLock);
    if (profileTables == nullptr)
        return 0;
    if (isSecondGeneration())
    {
        // The second generation answers with the child count of the first variant; the first
        // generation counts the root parameters that carry the type's name.
        for (const auto& effect : profileTables->getEffects())
            if (effect.effectType == typeName)
                return effect.children.empty() ? 0 : effect.children.front().numChildren;
        return 0;
    }
    int count = 0;
    for (const auto& parameter : profileTables->getRootParameters())
        count += parameter.effectType == typeName ? 1 : 0;
    return count;
}

int ProfileManager::getNumParameters (int id, bool byTypeID) const
{
    const auto* root = configRoot();
    const auto* pool = root != nullptr ? root->getChildByName ("EffectPool") : nullptr;
    if (pool == nullptr)
        return 0;
    // The profile is searched by type name, so the pool is used to turn a pool id or a typeID into
    // that name. The first matching instance decides.
    for (auto* instance : pool->getChildWithTagNameIterator ("EffectPoolInstance"))
        if (instance->getIntAttribute (byTypeID ? "typeID" : "id") == id)
            return getNumParameters (instance->getStringAttribute ("type"));
    return 0;
}

int ProfileManager::getNumEffectTypes() const
{
    const juce::ScopedReadLock sl (profileLock);
    if (profileTables == nullptr)
        return 0;
    if (isSecondGeneration())
        return profileTables->getNumRootChildren();

    // Counts runs of equal typeIDs rather than distinct ones, which relies on the parameters being
    // grouped by type. A leading run of type 0 isn't counted: 0, 0, 5, 5, 7 gives 2, but 5, 7, 5
    // gives 3.
    int runs = 0;
    bool first = true;
    int previous = 0;
    for (const auto& parameter : profileTables->getRootParameters())
    {
        const int typeID = parameter.typeID;
        if ((first || typeID != previous) && ! (first && typeID == 0))
            ++runs;
        first = false;
        previous = typeID;
    }
    return runs;
}

int ProfileManager::getTypeParamaterID (int typeID) const
{
    if (isSecondGeneration())
    {
        // An unknown type gives -1, while a known type whose list names no type parameter gives 0,
        // the same as one whose type parameter has id 0.
        const auto* list = configParameterList (typeID);
        return list != nullptr ? list->getIntAttribute ("typeParam", 0) : -1;
    }

    const auto* root = configRoot();
    const auto* pool = root != nullptr ? root->getChildByName ("EffectPool") : nullptr;
    const auto* layouts = root != nullptr ? root->getChildByName ("EffectLayouts") : nullptr;
    if (pool == nullptr || layouts == nullptr)
        return -1;
    // The first generation takes a longer way: typeID to type name through the pool, type name to
    // its EditorControls, and the parameter name found there to an id. The first instance of the
    // type settles the answer, even when it has no layout.
    for (auto* instance : pool->getChildWithTagNameIterator ("EffectPoolInstance"))
    {
        if (instance->getIntAttribute ("typeID") != typeID)
            continue;
        const auto typeName = instance->getStringAttribute ("type");
        for (auto* controls : layouts->getChildWithTagNameIterator ("EditorControls"))
            if (controls->getStringAttribute ("name") == typeName)
            {
                auto* config = ConfigManager::getInstance();
                return config != nullptr
                           ? config->getParamIDFromParamName (controls->getStringAttribute ("typeParameter"))
                           : -1;
            }
        return -1;
    }
    return -1;
}

bool ProfileManager::getParameterIsStickyFromConfig (int typeID, int paramID) const
{
    if (! isSecondGeneration())
        return false;
    // Asks the configuration directly, so unlike isSticky it isn't limited to the first
    // maxStickyParams ids.
    if (const auto* list = configParameterList (typeID))
        for (auto* entry : list->getChildWithTagNameIterator ("EffectParameter"))
            if (entry->getIntAttribute ("id") == paramID)
                return entry->getBoolAttribute ("sticky");
    return false;
}

//==============================================================================
int ProfileManager::getNumParametersForType (int type) const noexcept
{
    return isTypeInTables (type) ? numParametersByType[(size_t) type] : 0;
}

bool ProfileManager::isTypeInTables (int type) const noexcept
{
    // Tells a type outside the lists from a known type with no parameters, since
    // getNumParametersForType gives 0 for both.
    return type >= 0 && type < (int) numParametersByType.size();
}

int ProfileManager::getTypeParamIDForType (int type) const noexcept
{
    // Types 0 and 1 hold -1 in the second generation; a type outside the list gives 0, which is
    // also a valid parameter id.
    return type >= 0 && type < (int) typeParamIDByType.size() ? typeParamIDByType[(size_t) type] : 0;
}

juce::String ProfileManager::getTypeParamNameForType (int type) const
{
    // An index outside the StringArray gives an empty string, so no check is needed.
    return typeParamNameByType[type];
}

int ProfileManager::getDefaultFromTable (int type, int variant, int paramID) const noexcept
{
    if (type < 0 || (size_t) type >= typeTables.size())
        return 0;
    const auto& tables = typeTables[(size_t) type];
    // The row length is this type's own parameter count, so an id past it would land in the next
    // variant's row; both indices are therefore checked before the position is computed. No lock
    // is taken here: getParameterDefault takes it before the call.
    if (variant < 0 || variant >= tables.variants || paramID < 0 || paramID >= tables.parameters)
        return 0;
    return defaultTable[tables.defaultsAt + (size_t) variant * (size_t) tables.parameters + (size_t) paramID];
}

bool ProfileManager::isSticky (int type, int paramID) const noexcept
{
    if (type < 0 || (size_t) type >= typeTables.size())
        return false;
    const auto& tables = typeTables[(size_t) type];
    if (paramID < 0 || paramID >= std::min (tables.parameters, maxStickyParams))
        return false;
    return stickyTable[tables.stickyAt + (size_t) paramID] != 0;
}

bool ProfileManager::getModeDefault (int row, int column, int& value) const noexcept
{
    // Columns 0 and 1 can be asked for, though the rows hold three numbers. Row 2, column 1 gives
    // 15927; on false the caller's value is left unchanged.
    if (row < 0 || row > 7 || column < 0 || column > 1)
        return false;
    value = modeDefaults[row][column];
    return true;
}
