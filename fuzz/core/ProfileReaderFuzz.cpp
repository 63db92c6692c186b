// The parameter profile document, which anyone may have edited beside the executable; read against a small fixed
// configuration so the tables are built from what the profile claims.

#include "FuzzSupport.h"
#include "core/ProfileManager.h"
#include "core/ProfileTables.h"
#include "core/SettingsKeys.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Params.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The pool names type 9, MultiTap, but no parameter list describes it, so a lookup on it meets a
// type the configuration knows only from the pool. Cab differs from Amp in having a typeParam of
// -1 and limits written as words.
const char* const configText = R"(<CONFIG name="fuzz">
  <EffectPool>
    <EffectPoolInstance id="106" typeID="5" type="Amp"/>
    <EffectPoolInstance id="108" typeID="6" type="Cab"/>
    <EffectPoolInstance id="114" typeID="9" type="MultiTap"/>
  </EffectPool>
  <EffectParameterLists>
    <EffectParameters typeID="5" name="Amp" typeParam="0" bypassParam="28">
      <EffectParameter id="0" name="Type" sticky="false"/><EffectParameter id="1" name="Gain" sticky="true"/>
      <EffectParameter id="28" name="Bypass" modifierID="3"/>
    </EffectParameters>
    <EffectParameters typeID="6" name="Cab" typeParam="-1">
      <EffectParameter id="0" name="Cab" minVal="OFF" maxVal="MAX"/>
    </EffectParameters>
  </EffectParameterLists>
  <CabPool numUserCabs="2"><Cab id="0" name="Mine"/></CabPool>
  <EffectLayouts><EditorControls name="Amp" typeParameter="Type"/></EffectLayouts>
</CONFIG>)";
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The static runs the lambda on the first input only. Later inputs reuse the loaded
    // configuration and replace just the profile.
    static const bool configured = []
    {
        const auto file = FuzzSupport::writeInput ("fuzz.qorml", reinterpret_cast<const uint8_t*> (configText),
                                                   std::strlen (configText));
        gQOR_FX_MODEL_NUM = 3;
        PROTOCOL2::initEffects();
        return ConfigManager::getInstance()->loadDocument (file).wasOk();
    }();
    juce::ignoreUnused (configured);

    // The first byte picks the layout: odd reads the first-generation form.
    gQOR_FX_MODEL_NUM = size > 0 && (data[0] & 1) != 0 ? 1 : 3;
    // The whole input is written, the layout byte included: a document that opens with '<' (0x3C,
    // even) is read as model 3, one that opens with a tab (0x09, odd) as model 1.
    const auto file = FuzzSupport::writeInput ("fuzz.profile", data, size);

    // The fast reader of plain documents must agree with the framework's parser on every input.
    std::unique_ptr<ProfileTables> fast, reference;
    const auto fastResult = ProfileTables::read (file, fast, true);
    const auto referenceResult = ProfileTables::read (file, reference, false);
    // Error text, presence of tables and their contents must all match. The presence test has to
    // come before the comparison: once it has passed, a non-null fast means reference is non-null
    // too and can be dereferenced.
    if (fastResult.getErrorMessage() != referenceResult.getErrorMessage() || (fast == nullptr) != (reference == nullptr)
        || (fast != nullptr && ! fast->holdsSameAs (*reference)))
        std::abort();

    auto* profile = ProfileManager::getInstance();
    profile->loadProfileFile (file);

    // The parameters asked for are -1, 2, 5 up to 29, which passes over the configured ids 0, 1
    // and 28; those are reached by name in the next loop.
    for (int type = 0; type < 12; ++type)
        for (int param = -1; param < 32; param += 3)
        {
            ParameterInfo info;
            profile->getParameterInfo (type, param, info);
            profile->getParameterDefault (type, param, param);
            profile->getDefaultFromTable (type, param, param);
            profile->isSticky (type, param);
        }
    // Each name is asked of both effects, so half the pairs, such as Gain on Cab, are not in the
    // configuration.
    for (const char* name : { "Type", "Gain", "Bypass", "Cab" })
    {
        ParameterInfo info;
        profile->getParameterInfo ("Amp", name, info);
        profile->getParameterInfo ("Cab", name, info);
    }
    ParameterInfo byId;
    profile->getParameterInfo ("MultiTap", 2, byId);
    profile->getAmpName (2, 0);
    profile->getCabName (3, true);
    profile->getUserCabName (1, false);
    profile->getNumEffectTypes();
    profile->getTypeParamaterID (5);

    // What the second-generation model reads from the tables.
    gQOR_FX_MODEL_NUM = 3;
    // 106 is the Amp instance of the configuration above. Its list there holds ids 0, 1 and 28, so
    // 69 is a parameter the configuration does not describe.
    PROTOCOL2::initEffect (106, false);
    PROTOCOL2::setParamVal (106, 0, 2.0f);
    PROTOCOL2::setParamVal (106, 69, 3.0f);
    return 0;
}
