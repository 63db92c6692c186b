#pragma once

#include "unitmodel1/core/Controllers.h"

#include "BuiltBlocksFixture.h"

/** The built blocks at a tempo of 120 BPM, with the controllers' LFO 1 at a rate no block parameter gives. */
class BuiltBlocksAt120 : public BuiltBlocks
{
protected:
    void SetUp() override
    {
        BuiltBlocks::SetUp();
        saved = PROTOCOL1::ctrlinfo;
        PROTOCOL1::ctrlinfo.tempo = 120;
        PROTOCOL1::ctrlinfo.lfo1.rate = 3.21f;
    }
    void TearDown() override
    {
        PROTOCOL1::ctrlinfo = saved;
        BuiltBlocks::TearDown();
    }

private:
    PROTOCOL1::CTRLINFO saved {};
};
