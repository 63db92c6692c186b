#include "unitmodel1/core/SystemSettings.h"

#include "core/SettingsKeys.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/GlobalBlock.h"
#include "unitmodel1/core/ValueConversions.h"

#include <algorithm>

namespace PROTOCOL1
{
namespace
{
// config words of the controller list, in the unit's list order: input volume, out 1 and 2 volume, bypass, tempo
// tap, tuner, externals 1 .. 8, the ten looper controls, global bypass, volume up and down, then the 62 block
// bypass controls
int controllerWordOf (int item) noexcept
{
    if (item == 0)
        return 707;
    if (item >= 1 && item <= 5)
    {
        const int words[] = { 150, 151, 152, 154, 156 };
        return words[item - 1];
    }
    if (item >= 6 && item <= 13)
        return 157 + (item - 6);
    if (item >= 14 && item <= 23)
        return 673 + (item - 14);
    if (item == 24)
        return 275;
    if (item == 25 || item == 26)
        return 287 + (item - 25);
    if (item >= 27 && item < controllerItems)
        return 165 + (item - 27);
    return -1;
}
} // namespace

int controllerWord (int item) noexcept
{
    return controllerWordOf (item);
}

void io_init() noexcept
{
    config[153] = 0;
    config[155] = 120;
    config[18] = 35;
    config[265] = 0;
    config[266] = 255;
    config[267] = 0;
    config[268] = 255;
    config[269] = 0;
    config[270] = 1;
    for (int w = 271; w <= 274; ++w)
        config[w] = 0;
    config[configSysexIdWord] = gQOR_FX_DEFAULT_SYSEX_ID;
    for (int k = 0; k < 128; ++k)
        config[22 + k] = k;
    config[20] = 1;
    for (int item = 0; item < controllerItems; ++item)
        io_set_ctrl (item, actionSetInt, item + 10);
}

void io_set_ctrl (int item, int action, int value) noexcept
{
    const int word = controllerWordOf (item);
    if (word < 0)
        return;
    setMemberIntWrap (&config[word], action, value, 1, 130);
    if (action != actionReapply && action != actionSetInt)
        saveConfig();
}

void saveConfig() noexcept
{
    config[685] = config[1] >> 8;
}

void recallConfig (const int32_t* stored) noexcept
{
    if (stored == nullptr)
        return;
    for (int i = 0; i < configWords; ++i)
        config[i] = stored[i] & 0xFF;
    // the identifier is three bytes: cutting it to one would make the unit answer to a different maker
    config[configSysexIdWord] = stored[configSysexIdWord] & 0xFFFFFF;
    global_update (0);
    for (int item = 0; item < controllerItems; ++item)
        io_set_ctrl (item, actionReapply, 0);
    lcdWriteCmd (0x81, 0);
    lcdWriteCmd (0, static_cast<unsigned> (config[18]));
    config[1] = std::min (config[1] | (config[685] << 8), 383);
}
} // namespace PROTOCOL1
