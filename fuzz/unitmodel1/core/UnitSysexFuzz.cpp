// The first-generation unit side on messages from an editor: each chunk of the input up to an F7 byte is one message
// after the header F0 7D 00 00 (its first byte is the model byte, the next the function); a chunk that starts with
// 7F instead drives the grid's front-panel pages, one message a byte (high bit: the move page). After every step the
// grid must hold a block in every cell, each placed block in one cell only and marked placed.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/GridPages.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel1/core/SystemSettings.h"
#include "unitmodel1/core/UnitMidi.h"
#include "unitmodel1/effects/BlockTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

namespace
{
void checkGrid()
{
    std::set<const PROTOCOL1::BLOCK*> seen;
    for (int cell = 0; cell < PROTOCOL1::gridCells; ++cell)
    {
        const auto* block = PROTOCOL1::effects_grid[cell];
        if (block == nullptr)
            std::abort();
        if (block->type == 0)
            continue;
        if (block->inUse != 1 || ! seen.insert (block).second)
            std::abort();
        if (PROTOCOL1::patch.grid[cell][0] != block->id || (PROTOCOL1::patch.grid[cell][1] & ~15) != 0)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const bool built = []
    {
        PROTOCOL1::setUpFirstGenerationModel();
        return true;
    }();
    (void) built;

    // Every input starts from an empty grid with nothing placed.
    for (int cell = 0; cell < PROTOCOL1::gridCells; ++cell)
        PROTOCOL1::returnEffect (PROTOCOL1::effects_grid[cell]);
    PROTOCOL1::clearGrid();
    PROTOCOL1::refreshRoutes();
    PROTOCOL1::resetGridPages();
    PROTOCOL1::resetUnitMidi();
    PROTOCOL1::config[PROTOCOL1::configSysexIdWord] = 0x7D0000;
    PROTOCOL1::setUnitReplySink ([] (const std::vector<uint8_t>& reply)
                                 {
                                     if (reply.empty() || reply.front() != 0xF0 || reply.back() != 0xF7)
                                         std::abort();
                                 });

    size_t start = 0;
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] != 0xF7 && i + 1 != size)
            continue;
        const size_t end = data[i] == 0xF7 ? i : i + 1;
        if (end > start && data[start] == 0x7F)
        {
            for (size_t k = start + 1; k < end; ++k)
                if ((data[k] & 0x80) != 0)
                    PROTOCOL1::layout_gui_move (data[k] & 0x7F);
                else
                    PROTOCOL1::layout_gui_edit (data[k]);
        }
        else
        {
            std::vector<uint8_t> message { 0xF0, 0x7D, 0x00, 0x00 };
            message.insert (message.end(), data + start, data + end);
            message.push_back (0xF7);
            PROTOCOL1::midiSysexProc (message.data(), message.size());
        }
        checkGrid();
        start = i + 1;
    }
    PROTOCOL1::setUnitReplySink (nullptr);
    return 0;
}
