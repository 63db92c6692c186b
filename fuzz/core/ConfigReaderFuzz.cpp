// The model configuration document, which anyone may have edited beside the executable.

#include "FuzzSupport.h"
#include "core/SettingsKeys.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = FuzzSupport::writeInput ("config.qorml", data, size);
    gQOR_FX_MODEL_NUM = 3;
    auto* config = ConfigManager::getInstance();
    // The result is not looked at, so the lookups below also run after a document that was
    // refused.
    config->loadDocument (file);

    // Types run -1, 2, 5 up to 41 and parameters -1, 6, 13 up to 83, so both begin with an id
    // below zero.
    for (int type = -1; type < 42; type += 3)
        for (int param = -1; param < 90; param += 7)
        {
            config->getParamNameFromParamID (type, param);
            config->getMinVal (type, param);
            config->getMaxVal (type, param);
        }
    config->getParamNameFromParamID ("Amp", 3);
    config->getParamIDFromParamName ("Gain");
    config->getNumUserCabs();
    config->getCabName (1);
    return 0;
}
