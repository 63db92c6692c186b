#include "unitmodel1/core/SystemSettings.h"
#include "ModelFixture.h"
#include "core/SettingsKeys.h"

#include <vector>

using namespace PROTOCOL1;

TEST_F (FirstGenModel, SystemSettingsDefaults)
{
    io_init();
    EXPECT_EQ (config[controllerWord (0)], 10) << "INPUT VOLUME";
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (config[157 + k], 16 + k);
    EXPECT_EQ (config[155], 120);
    EXPECT_EQ (config[22 + 100], 100);
    EXPECT_EQ (config[configSysexIdWord], gQOR_FX_DEFAULT_SYSEX_ID);
    EXPECT_EQ (config[controllerWord (88)], 98);
    EXPECT_EQ (controllerWord (89), -1);
}

TEST_F (FirstGenModel, ControllerNumbersWrap)
{
    io_init();
    const int word = controllerWord (3);
    config[word] = 130;
    io_set_ctrl (3, 7, 0);
    EXPECT_EQ (config[word], 1);
    io_set_ctrl (3, 8, 0);
    EXPECT_EQ (config[word], 130);
}

TEST_F (FirstGenModel, RecallConfigKeepsTheWholeSysexIdAndRebuildsThePresetNumber)
{
    io_init();
    std::vector<int32_t> stored (configWords, 0);
    for (int w = 0; w < configWords; ++w)
        stored[static_cast<size_t> (w)] = config[w];
    stored[configSysexIdWord] = 0x123456;
    stored[1] = 300 & 0xFF;
    stored[685] = 300 >> 8;
    recallConfig (stored.data());
    EXPECT_EQ (config[configSysexIdWord], 0x123456);
    EXPECT_EQ (config[1], 300);

    stored[1] = 0xFF;
    stored[685] = 3;
    recallConfig (stored.data());
    EXPECT_EQ (config[1], 383) << "limited to the last preset";
    recallConfig (nullptr);
}
