// The shipped model configurations and parameter profiles (resources/Configs and resources/Profiles), read the way
// the editor reads them beside its executable.

#include "ConfigGenerator.h"

#include "core/ConfigManager.h"
#include "core/EngineConstants.h"
#include "core/ProfileManager.h"
#include "core/SettingsKeys.h"
#include "grid/GridFilterGraph.h"
#include "unitmodel1/core/ParameterNames.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Records.h"

#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace
{
// The macro comes from the build and should hold an absolute path, as juce::File expects.
// ShippedModel hands the folder to the ConfigManager, while the comparison with the generator
// reads the files below it directly.
const juce::File resources (QE_SHIPPED_RESOURCES);

struct Model
{
    // Goes into gQOR_FX_MODEL_NUM. The value 3 selects the PROTOCOL2 branches of these tests; the
    // other numbers take the first-generation branches.
    int number;
    const char* name;
    // The number of EffectPoolInstance elements expected in the configuration, and also the length
    // of the list the grid must build from them.
    int poolSize;
};

// Two tests take models[2] for Tavo by position, so a new row belongs after it, or those indices
// must change with it.
constexpr Model models[] = { { 0, "Orla", 69 }, { 1, "Brio", 69 }, { 3, "Tavo", 71 } };

/** Loads a model's shipped documents as the editor does at start-up; any dialog fails the test. */
class ShippedModel
{
public:
    // The folder and the model globals are set before loadConfig, so that the load runs for this
    // model and from the shipped resources. The old values of the globals are already saved by
    // then, because the member initialisers run before this body.
    explicit ShippedModel (const Model& model)
    {
        ConfigManager::setDocumentFolder (resources);
        gQOR_FX_MODEL_NUM = model.number;
        gQOR_FX_FIRMWARE_VERSION_MAJOR = 1;
        gQOR_FX_FIRMWARE_VERSION_MINOR = 0;
        // Tavo's blocks are set up before the load. The test of the blocks' defaults reads the
        // patch straight after construction, with no set-up call of its own.
        if (model.number == 3)
            PROTOCOL2::initEffects();
        // The result is only stored here: GoogleTest's ASSERT macros return from the enclosing
        // function and cannot be used in a constructor. Each test therefore has to check loaded
        // itself.
        loaded = ConfigManager::getInstance()->loadConfig (false);
    }

    // Puts back the process-wide state, so the next model in a loop or the next test does not
    // inherit this one's number. The document folder goes back to an empty File, not to a
    // remembered earlier folder.
    ~ShippedModel()
    {
        ConfigManager::setDocumentFolder ({});
        gQOR_FX_MODEL_NUM = savedModel;
        gQOR_FX_FIRMWARE_VERSION_MAJOR = savedMajor;
        gQOR_FX_FIRMWARE_VERSION_MINOR = savedMinor;
    }

    // Dereferences the manager's document without a check, so it may be called only once loaded
    // has been asserted. The reference points into the manager and is not a copy.
    const juce::XmlElement& config() const { return *ConfigManager::getInstance()->getConfigXml(); }

    // As a member it is built before the constructor's body and destroyed after the destructor's
    // body, so it covers the whole load.
    ScriptedDialogsScope dialogs; // nothing scripted: a dialog fails the test
    bool loaded = false;

private:
    // These initialisers read the globals before the constructor's body overwrites them. Moving
    // the model set-up into an earlier member's initialiser would save the new values instead of
    // the old ones.
    int savedModel = gQOR_FX_MODEL_NUM, savedMajor = gQOR_FX_FIRMWARE_VERSION_MAJOR,
        savedMinor = gQOR_FX_FIRMWARE_VERSION_MINOR;
};

// Returns the first direct child that has both the tag and the name, or null. A null parent also
// gives null, so a lookup in a section that is absent fails in the caller's assertion and not with
// a crash.
const juce::XmlElement* childWithName (const juce::XmlElement* parent, const char* tag, const juce::String& name)
{
    if (parent != nullptr)
        for (const auto* child : parent->getChildWithTagNameIterator (tag))
            if (child->getStringAttribute ("name") == name)
                return child;
    return nullptr;
}

/** The controls that need no parameter of the profile: meters, controller listeners and, on the second generation,
    the pitch key menu, which borrows the description of the first voice. */
bool needsNoProfileEntry (const juce::XmlElement& control, int model)
{
    const auto type = control.getStringAttribute ("type");
    // The pitch key exemption is tied to model 3. On model 1 PITCH_TONIC does have an entry of its
    // own, which the special parameters test finds at ID 81.
    return type == "meter" || type == "midiControllerListener"
           || (model == 3 && control.getStringAttribute ("parameterName") == "PITCH_TONIC");
}
} // namespace

TEST (ShippedConfigs, EveryModelLoadsWithoutADialog)
{
    for (const auto& model : models)
    {
        SCOPED_TRACE (model.name);
        ShippedModel shipped (model);
        // A failed load ends the whole test, so the models after it are not tried; the message
        // carries the manager's last problem.
        ASSERT_TRUE (shipped.loaded) << ConfigManager::getInstance()->getLastProblem();
        EXPECT_EQ (shipped.config().getStringAttribute ("name"), model.name);
        EXPECT_TRUE (ProfileManager::getInstance()->hasProfile());
        EXPECT_TRUE (shipped.dialogs.dialogs.getShown().empty());
    }
}

// Walks from each pool instance to the EditorControls and EffectParameters elements named after
// its type, then down through variants, pages, sections and rows to the single controls. Each name
// a control carries must be known to the place that supplies it: the profile or the PROTOCOL1 name
// table.
TEST (ShippedConfigs, EveryControlOfEveryPageResolvesAgainstTheProfile)
{
    for (const auto& model : models)
    {
        SCOPED_TRACE (model.name);
        ShippedModel shipped (model);
        ASSERT_TRUE (shipped.loaded);
        auto* profiles = ProfileManager::getInstance();
        auto* configs = ConfigManager::getInstance();
        const auto& config = shipped.config();
        const auto* layouts = config.getChildByName ("EffectLayouts");
        const auto* lists = config.getChildByName ("EffectParameterLists");

        int instances = 0, controls = 0;
        for (const auto* instance :
             config.getChildByName ("EffectPool")->getChildWithTagNameIterator ("EffectPoolInstance"))
        {
            // Counts instances, not types. A type that occurs twice in the pool has its pages
            // walked twice, and its controls are counted twice as well.
            ++instances;
            const auto type = instance->getStringAttribute ("type");
            SCOPED_TRACE (type);
            const auto* editor = childWithName (layouts, "EditorControls", type);
            // Must be fatal, since editor is dereferenced a few lines below.
            ASSERT_NE (editor, nullptr);
            ASSERT_NE (childWithName (lists, "EffectParameters", type), nullptr);

            for (const auto* name : { "typeParameter", "subtypeParameter" })
            {
                // An empty or absent attribute means that the effect names no such parameter, and
                // this is accepted. A name that is given must resolve to 0 or more; 0 is a real
                // ID, as DISTORT_TYPE shows.
                if (editor->getStringAttribute (name).isNotEmpty())
                {
                    EXPECT_GE (configs->getParamIDFromParamName (editor->getStringAttribute (name)), 0) << name;
                }
            }

            for (const auto* variant : editor->getChildByName ("EffectVariants")->getChildIterator())
                for (const auto* page : variant->getChildIterator())
                    for (const auto* section : page->getChildIterator())
                        for (const auto* row : section->getChildIterator())
                            for (const auto* control : row->getChildIterator())
                            {
                                // Counted before the exemption below, so meters and listeners also
                                // go towards the minimum checked at the end.
                                ++controls;
                                const auto parameter = control->getStringAttribute ("parameterName");
                                const auto controlType = control->getStringAttribute ("type");
                                SCOPED_TRACE (parameter + " " + controlType);
                                ParameterInfo info;
                                if (needsNoProfileEntry (*control, model.number))
                                    continue;
                                // First-generation toggles are looked up by name in PROTOCOL1's
                                // global parameters and not in the profile. The test is on part of
                                // the type string, so it covers each control type that contains
                                // "toggle".
                                if (model.number != 3 && controlType.contains ("toggle"))
                                {
                                    EXPECT_GE (PROTOCOL1::getGlobalParameterIDFromName (parameter), 0);
                                }
                                else
                                {
                                    EXPECT_TRUE (profiles->getParameterInfo (type, parameter, info));
                                }
                                // Both attributes are optional, but one that is present must name
                                // a parameter of the same effect type.
                                for (const auto* other : { "lock", "secondaryParameterName" })
                                {
                                    if (control->hasAttribute (other))
                                    {
                                        EXPECT_TRUE (profiles->getParameterInfo (
                                            type, control->getStringAttribute (other), info))
                                            << other;
                                    }
                                }
                                // A toggle group is looked up in PROTOCOL1's names whatever the
                                // model, unlike the control's own parameter.
                                if (control->hasAttribute ("toggleGroup"))
                                {
                                    EXPECT_GE (PROTOCOL1::getGlobalParameterIDFromName (
                                                   control->getStringAttribute ("toggleGroup")),
                                               0);
                                }
                            }
        }
        EXPECT_EQ (instances, model.poolSize);
        // Guards against an empty walk: if the nested loops met no rows, none of the expectations
        // inside them would run and the test would pass without checking anything.
        EXPECT_GT (controls, 500);
    }
}

TEST (ShippedConfigs, TypeParametersAmplifiersAndCabinetsAreFound)
{
    for (const auto& model : models)
    {
        SCOPED_TRACE (model.name);
        ShippedModel shipped (model);
        ASSERT_TRUE (shipped.loaded);
        auto* profiles = ProfileManager::getInstance();
        const auto* lists = shipped.config().getChildByName ("EffectParameterLists");

        // Type 5 is the amplifier on each model, and its model choice is parameter 0, the same ID
        // that the special parameters test expects for DISTORT_TYPE.
        EXPECT_EQ (profiles->getTypeParamaterID (5), 0) << "the amplifier's model";
        for (const auto* list : lists->getChildWithTagNameIterator ("EffectParameters"))
        {
            const auto typeID = list->getIntAttribute ("typeID");
            // Only Tavo's lists are compared with the profile here, and only from type ID 2
            // upwards; lists below that are passed over.
            if (model.number == 3 && typeID >= 2)
            {
                EXPECT_EQ (profiles->getTypeParamaterID (typeID), list->getIntAttribute ("typeParam"))
                    << list->getStringAttribute ("name");
            }
        }

        EXPECT_TRUE (profiles->getAmpName (0, 0).isNotEmpty());
        EXPECT_TRUE (profiles->getAmpName (1, 0).isNotEmpty());
        EXPECT_TRUE (profiles->getCabName (0, true).isNotEmpty());
        if (model.number == 3)
        {
            // Cabinet numbers start at 0 and run through the factory cabinets first: 0 to 69 are
            // FACTORY 1 to FACTORY 70, and 70 is USER 1. The total is 70 + 50 = 120, and the
            // ConfigManager must agree on the 50.
            EXPECT_EQ (profiles->getNumFactoryCabs(), 70);
            EXPECT_EQ (profiles->getNumUserCabs(), 50);
            EXPECT_EQ (gQOR_FX_TAVO_NUM_CABS_TOTAL, 120);
            EXPECT_EQ (profiles->getCabName (0, true), "FACTORY 1");
            EXPECT_EQ (profiles->getCabName (70, true), "USER 1");
            EXPECT_EQ (ConfigManager::getInstance()->getNumUserCabs(), 50);
        }
        else
        {
            // On the first generation the user cabinets start at number 10 of the common list, so
            // user cabinet 0 and cabinet 10 must give the same name.
            EXPECT_EQ (profiles->getUserCabName (0, true), profiles->getCabName (10, true));
        }
    }
}

TEST (ShippedConfigs, SpecialParametersKeepTheirNamesAndKinds)
{
    // Each row holds the model number, effect type, parameter ID, name and kind. An empty kind
    // means that the kind is not compared.
    const std::tuple<int, const char*, int, const char*, const char*> cases[] = {
        { 0, "Amp", 0, "DISTORT_TYPE", "INT" },
        { 1, "Amp", 31, "DISTORT_GLOBALAMP", "INT" },
        { 1, "Pitch", 81, "PITCH_TONIC", "INT" },
        { 0, "MultiTap", 74, "MULTITAP_FBKSEND", "" },
        { 3, "Amp", 0, "DISTORT_TYPE", "INT" },
        { 3, "Amp", 20, "DISTORT_PRESENCE", "" },
        { 3, "Amp", 69, "DISTORT_MODE", "INT" },
        { 3, "Amp", 70, "DISTORT_MODEDEPTH", "LIN" },
        { 3, "Amp", 71, "DISTORT_MODETONE", "LIN" },
        { 3, "Cab", 0, "CABINET_TYPEL", "INT" },
        { 3, "Pitch", 45, "PITCH_CUSTOMNOTES", "" },
        { 3, "Pitch", 46, "PITCH_NOTE2", "INT" },
        { 3, "MultiTap", 76, "MULTITAP_FBKSEND", "" },
        { 3, "MultiTap", 84, "MULTITAP_NUMTAPS", "" },
        { 3, "Controllers", 32, "CONTROLLERS_TEMPO", "INT" },
        { 3, "Controllers", 33, "CONTROLLERS_TEMPOTOUSE", "INT" },
        { 3, "Controllers", 53, "CONTROLLERS_AUTODELAY", "INT" },
        { 3, "Controllers", 75, "CONTROLLERS_LFO1RUN", "INT" },
        { 3, "Controllers", 1, "CONTROLLERS_LFO1FREQ", "LOG" },
        { 3, "Looper", 11, "LOOPER_RECORD", "INT" },
        { 3, "Looper", 17, "LOOPER_HALF", "INT" },
        { 3, "ToneMatch", 5, "TONEMATCH_MATCH", "INT" },
        { 3, "Filter", 1, "FILTER_FREQ", "LOG" },
    };
    for (const auto& model : models)
    {
        ShippedModel shipped (model);
        ASSERT_TRUE (shipped.loaded);
        for (const auto& [number, type, id, name, kind] : cases)
        {
            // The table mixes the models, so each is loaded once and takes only its own rows.
            if (number != model.number)
                continue;
            SCOPED_TRACE (juce::String (model.name) + " " + type + " " + juce::String (id));
            // The check goes both ways: the configuration turns the ID into the name, then the
            // profile turns that name back into an entry that must carry the same ID.
            EXPECT_EQ (ConfigManager::getInstance()->getParamNameFromParamID (juce::String (type), id), name);
            ParameterInfo info;
            ASSERT_TRUE (ProfileManager::getInstance()->getParameterInfo (type, juce::String (name), info));
            EXPECT_EQ (info.paramID, id);
            if (*kind != 0)
            {
                EXPECT_EQ (info.paramType, kind);
            }
        }
    }

    // The multi-delay's first times always read 10 .. 2000, whatever the profile says.
    ShippedModel tavo (models[2]);
    ParameterInfo time;
    // This lookup goes by numbers, type 9 and parameter 0, where the table above uses names.
    ASSERT_TRUE (ProfileManager::getInstance()->getParameterInfo (9, 0, time));
    EXPECT_DOUBLE_EQ (time.minimum, 10.0);
    EXPECT_DOUBLE_EQ (time.maximum, 2000.0);
    for (const auto* setting : { "MOD_CTRTLID", "MOD_AUTOENGAGE", "MOD_PCRESET" })
        EXPECT_GE (ConfigManager::getInstance()->getParamIDFromParamName (setting), 0) << setting;
    // The loop before this accepts any known ID; these lines pin the exact ones, so a renumbered
    // setting fails even though its name still resolves.
    EXPECT_EQ (ConfigManager::getInstance()->getParamIDFromParamName ("MOD_AUTOENGAGE"), 10);
    EXPECT_EQ (ConfigManager::getInstance()->getParamIDFromParamName ("MOD_PCRESET"), 11);
    EXPECT_EQ (ConfigManager::getInstance()->getParamIDFromParamName ("MOD_CTRTLID"), 0);
}

TEST (ShippedConfigs, TheGridOffersOneInstancePerPoolEntry)
{
    for (const auto& model : models)
    {
        SCOPED_TRACE (model.name);
        ShippedModel shipped (model);
        ASSERT_TRUE (shipped.loaded);
        GridFilterGraph grid;
        grid.populateFilterList (shipped.config());
        // Equal length together with a hit for each pool ID below means that the grid neither
        // drops nor adds an entry, provided the pool's IDs are distinct.
        EXPECT_EQ (grid.getFilterListSize(), model.poolSize);
        for (const auto* instance :
             shipped.config().getChildByName ("EffectPool")->getChildWithTagNameIterator ("EffectPoolInstance"))
        {
            const auto id = instance->getIntAttribute ("id");
            const auto* offered = grid.getFilterListFilterByUID (id);
            ASSERT_NE (offered, nullptr) << id;
        }
    }
}

// Compares the patch left by Tavo's set-up and load, word by word, with the profile's default
// tables for a selection of blocks.
TEST (ShippedConfigs, TheSecondGenerationsBlocksStartFromTheProfilesDefaults)
{
    ShippedModel shipped (models[2]);
    ASSERT_TRUE (shipped.loaded);
    auto* profiles = ProfileManager::getInstance();
    const auto* patch = PROTOCOL2::getPatch();

    int compared = 0;
    for (const int id : { 100, 106, 108, 110, 112, 114, 116, 130, 133, 147, 154 })
    {
        const auto* block = PROTOCOL2::findEffect (id);
        const auto* layout = PROTOCOL2::getBlockLayout (id);
        ASSERT_NE (block, nullptr);
        const auto typeParam = profiles->getTypeParamIDForType (block->type);
        // Defaults depend on the block's selected type, so the type is first read from the patch
        // itself. A block without a type parameter gets a negative typeParam and uses variant 0.
        const int variant = typeParam >= 0 ? patch[layout->firstWord + typeParam] : 0;
        ASSERT_GT (block->numParams, 0) << id;
        EXPECT_EQ (block->numParams, profiles->getNumParametersForType (block->type));
        for (int p = 0; p < block->numParams; ++p)
        {
            // Parameters 70 and 71 of type 5 are DISTORT_MODEDEPTH and DISTORT_MODETONE in the
            // table of special parameters.
            if (block->type == 5 && (p == 70 || p == 71))
                continue; // the amplifier mode's own defaults
            // The type parameter is looked up under variant 0, because its value is what selects
            // the variant; using that variant for it would be circular. The other parameters use
            // the selected variant.
            const int expected = p == typeParam ? profiles->getDefaultFromTable (block->type, 0, p)
                                                : profiles->getDefaultFromTable (block->type, variant, p);
            EXPECT_EQ (patch[layout->firstWord + p], expected) << "effect " << id << " parameter " << p;
            ++compared;
        }
    }
    // Shows that the loops really compared a fair number of words.
    EXPECT_GT (compared, 300);
}

TEST (ShippedConfigs, TheConfigurationsAreWhatTheTablesGive)
{
    // The profiles take minutes to regenerate (qe_configgen_tests); the configurations are checked here at once.
    for (const auto& target : configgen::modelTargets)
    {
        // Reads the file directly, for example Configs/<name>/default.qorml, without ShippedModel
        // or the managers.
        const auto shipped =
            resources.getChildFile ("Configs").getChildFile (target.name).getChildFile ("default.qorml");
        // Compares whole texts, so a difference in spacing or attribute order fails too. A missing
        // file reads as an empty string and also ends as a mismatch.
        EXPECT_EQ (configgen::toDocumentText (
                       *configgen::buildConfiguration (target, configgen::descriptionOf (target.generation))),
                   shipped.loadFileAsString())
            << target.name;
    }
}

TEST (ShippedConfigs, TextsFitTheirWidgetsAndEveryGraphDrawsACurve)
{
    // A tab is cut past nine characters; a packed word of switches is no control; a first-generation page shows no
    // graph its model cannot draw. (The controls' names are measured in the skin's font against their label boxes by
    // the effect editor's test of every shipped page: a count of characters says little of mixed-case words.)
    constexpr int longestTab = 9;
    const juce::StringArray firstGenerationCurves { "FilterGraph", "PEQGraph", "SPKRGraph", "ControllersGraph1",
                                                    "ControllersGraph2" };
    for (const auto& model : models)
    {
        SCOPED_TRACE (model.name);
        ShippedModel shipped (model);
        ASSERT_TRUE (shipped.loaded);
        const auto* layouts = shipped.config().getChildByName ("EffectLayouts");
        ASSERT_NE (layouts, nullptr);
        // Goes through all the layouts, including any that no pool instance refers to; the test of
        // the controls reaches layouts only through the pool.
        for (const auto* editor : layouts->getChildIterator())
            for (const auto* variant : editor->getChildByName ("EffectVariants")->getChildIterator())
                for (const auto* page : variant->getChildIterator())
                {
                    const auto where = editor->getStringAttribute ("name") + " / " + page->getStringAttribute ("name");
                    EXPECT_LE (page->getStringAttribute ("name").length(), longestTab) << where;
                    // A page without a monitor passes, and the pages of model 3 are not held to
                    // this list.
                    if (model.number != 3 && page->hasAttribute ("monitor"))
                    {
                        EXPECT_TRUE (firstGenerationCurves.contains (page->getStringAttribute ("monitor"))) << where;
                    }
                    for (const auto* section : page->getChildIterator())
                        for (const auto* row : section->getChildIterator())
                            for (const auto* control : row->getChildIterator())
                            {
                                // A control without a parameterName gives an empty string here,
                                // which passes.
                                EXPECT_FALSE (control->getStringAttribute ("parameterName").endsWith ("_FLAGS"))
                                    << where;
                            }
                }
    }
}
