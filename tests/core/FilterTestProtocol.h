#pragma once

// A unit protocol for the central state object's tests: it can report itself busy (uploading) and records the grids
// and placements it is asked to send. Every other request does nothing.

#include "support/NullProtocol.h"

#include <algorithm>
#include <array>
#include <vector>

struct FilterTestProtocol final : NullProtocol
{
    void setGrid (const GRID* grid) override
    {
        std::array<GRID, 48> copy {};
        std::copy_n (grid, 48, copy.begin());
        grids.push_back (copy);
    }
    void placeEffect (int effectId, int position) override { placements.push_back ({ effectId, position }); }
    bool isUploading() override { return uploading; }
    void setParamSet (int index, bool on, bool) override { paramSets.push_back ({ index, on }); }
    bool gotMIDI() override { return true; }
    int getProtocol() override { return 2; }

    bool uploading = false;
    std::vector<std::array<GRID, 48>> grids;
    std::vector<std::pair<int, int>> placements;
    std::vector<std::pair<int, bool>> paramSets;
};
