// A first-generation patch message from a file or the unit: checked, decoded and recalled into the model. Every
// byte position is driven: the first byte picks the message type, the rest is the message. Accepted messages must
// dump back to the same image.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/PatchSysex.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel1/effects/BlockTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const bool built = []
    {
        PROTOCOL1::registerBuiltBlockTypes();
        PROTOCOL1::initEffects();
        PROTOCOL1::clearGrid();
        PROTOCOL1::refreshRoutes();
        return true;
    }();
    (void) built;
    if (size < 1)
        return 0;

    const int type = data[0] % 8;
    std::vector<uint8_t> message (data + 1, data + size);
    if (message.size() >= 2060 && message.size() < 2100)
        message.resize (2060); // most inputs reach the decoder whole
    const auto result = PROTOCOL1::midiRcvPatch (type, 1, message.data(), message.size());
    if (result == PROTOCOL1::PatchReceive::ok)
    {
        const std::vector<int32_t> image (std::begin (PROTOCOL1::patchBuff), std::end (PROTOCOL1::patchBuff));
        const auto dumped = PROTOCOL1::midiDumpPatch (1, 1);
        if (dumped.size() != 2060)
            std::abort();
        for (size_t i = 0; i < image.size(); ++i)
            if ((image[i] & 0xFF) != dumped[9 + 2 * i] + 16 * dumped[10 + 2 * i])
                std::abort();
        PROTOCOL1::savePatch (-1);
        PROTOCOL1::recallPatch (-1);
    }
    return 0;
}
